#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/gui/window_record.h"
#include "client/windows/items/upgrade_window.h"
#include "client/windows/window_roles.h"

class GUI_MainGame;
class CNpcTemplate;
class TItem;

/// The refine window (14): the item to refine in the target grid, the recipe the NPC knows for it with
/// its result, cost, chance and greyed materials, the materials the player lays over them, and an
/// optional Hai's Ring. Placed items stay locked in their bag cells under box 11; the Refine button sends
/// the request and waits for the outcome.
class CItemUpgrade : public CUpgradeWindow,
                     public IReturnCheck,
                     public IHeldItemReturn,
                     public IBagQuickMove,
                     public IRefineWindow {
public:
    static constexpr int32_t kBoxID = 11;
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_ITEMUPGRADE,
                                                .passes = gui_passes::All,
                                                .heldItemSource = kBoxID,
                                                .worldClick = {.holdsItems = true},
                                                .avatarStart = true};

    /// The outcomes the server reports.
    static constexpr uint32_t kRefined = 0;
    static constexpr uint32_t kSavedByRing = 85;
    static constexpr uint32_t kDestroyed = 77;
    static constexpr uint32_t kKept = 78;

    explicit CItemUpgrade(GUI_MainGame& main);
    ~CItemUpgrade() override;

    // CGameWindow.
    void Create() override;
    void Open() override { Show(1); }
    bool HitTest(int32_t x, int32_t y) override;

    // IReturnCheck: the world takes a click only while what comes back fits.
    bool CanReturnItems() override { return CanReturnItems(false, false); }
    // IHeldItemReturn: a cancelled drag from the window goes back where it was lifted.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;
    // IBagQuickMove: a Ctrl-click in the bag adds the item as a material.
    void TakeQuickMovedItem() override { AddMaterialFromInventory(-1, -1); }

    // IRefineWindow.
    void SetActiveNpcID(int16_t npcID) override;
    void Show(uint8_t mode) override;
    bool IsShow() override { return CUpgradeWindow::IsShow(); }
    void UpdateRecipe() override;

    bool CanReturnItems(bool targetOnly, bool report);
    void UnSelectAll();
    bool AddMaterialFromInventory(int32_t x, int32_t y);
    void RequestUpgrade() override;
    /// Removes the used-up items from the bag and the game client, then resets the window.
    void DeleteUpgradeItem(TItem* target, TItem* ring);

    // What the window shows, for its owner and its tests.
    CItemBox& Target() { return Key(); }
    uint8_t RingMode() const { return m_bRingMode; }
    int16_t NpcID() const { return m_nGroup; }
    std::string GoldText() { return m_Cost.ShownText(); }
    std::string ChanceText() const { return m_strChance; }
    std::string TargetName() { return m_KeyName.GetText(); }
    bool IsOnTargetArea(int32_t x, int32_t y) const { return IsOnArea(m_KeyArea, x, y); }
    /// Which frame textures the last draw used.
    const std::vector<std::string>& DrawnFrames() const { return m_DrawnFrames; }

private:
    // CUpgradeWindow.
    const CUpgradeTables& Recipes() const override;
    bool RingSlotInUse() const override { return m_bRingMode != 0; }
    int32_t DefaultTop() const override { return 64; }
    void LayoutParts(bool building) override;
    void DrawFrames() override;
    void DrawGrids(int32_t mx, int32_t my) override;
    void UpdateTooltip() override;
    bool CanHandBack(bool keyOnly) override { return CanReturnItems(keyOnly, true); }
    void ReturnPlaced() override;
    void ResetWindow() override;
    void ShowRecipe() override { UpdateRecipe(); }
    bool AcceptsMaterial(int32_t id) override;
    void DropHeld(int32_t x, int32_t y) override;
    void PickUpAt(int32_t x, int32_t y) override;
    void CloseCompanions() override;
    void CloseOutOfReach() override;
    const char* RequestLine() const override { return "아이템 조합신청"; }
    const char* RetryLine(bool start) const override {
        return start ? "아이템 조합 다시하기 -- start" : "아이템 조합 다시하기 -- end";
    }

    void ClearMaterialView();
    void UpdateTargetName();
    bool MoveHeldToMaterials(int32_t x, int32_t y);
    bool MoveHeldToTarget(int32_t x, int32_t y);
    bool MoveHeldToRingSlot(int32_t x, int32_t y);
    bool SetTargetFromInventory(int32_t x, int32_t y);
    bool SetRingFromInventory(int32_t x, int32_t y);
    void ApplyOutcome(uint32_t result, uint64_t gold, int32_t refineRoll, int32_t ringRoll, TItem* target,
                      TItem* ring);

    const CNpcTemplate* m_pNpc = nullptr;
    CGUIWindow m_PlainFrame;
    CGUIWindow m_PlainBackFrame;
    uint8_t m_bRingMode = 1;
    std::vector<std::string> m_DrawnFrames;
};
