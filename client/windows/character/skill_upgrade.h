#pragma once

#include <cstdint>
#include <string>

#include "client/gui/window_record.h"
#include "client/windows/items/upgrade_window.h"
#include "client/windows/window_roles.h"

class GUI_MainGame;
class ISkillInventory;
class TItem;
class TSkill;

/// The skill harmony window (32): a learned skill in the skill slot, the recipe the NPC knows for it with
/// its result, cost, chance and greyed materials, the items and skills the player lays over them, and an
/// optional Hai's Ring. Placed objects stay in their bag and book cells, locked under box 22; the Refine
/// button sends the request and waits for the outcome.
class CSkillUpgrade : public CUpgradeWindow,
                      public IReturnCheck,
                      public IHeldItemReturn,
                      public IBagQuickMove,
                      public ISkillHarmony {
public:
    static constexpr int32_t kBoxID = 22;
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_SKILLUPGRADE,
                                                .passes = gui_passes::All,
                                                .heldItemSource = kBoxID,
                                                .worldClick = {.holdsItems = true},
                                                .avatarStart = true};

    /// The outcomes the server reports; kNoReply stands for a request that got no answer.
    static constexpr uint32_t kHarmonized = 0;
    static constexpr uint32_t kHarmonizedNew = 85;
    static constexpr uint32_t kDestroyed = 77;
    static constexpr uint32_t kKept = 78;
    static constexpr uint32_t kNoReply = 3;

    explicit CSkillUpgrade(GUI_MainGame& main);
    ~CSkillUpgrade() override;

    // CGameWindow.
    void Create() override;
    void Open() override { Show(); }
    bool HitTest(int32_t x, int32_t y) override;

    // IReturnCheck: the world takes a click only while what comes back fits.
    bool CanReturnItems() override { return CheckReturn(false, false); }
    // IHeldItemReturn: a cancelled drag from the window goes back to the kind of slot it was lifted from.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;
    // IBagQuickMove: a Ctrl-click in the bag adds the item as a material.
    void TakeQuickMovedItem() override { PushMaterial(-1, -1); }

    /// False, closing the window, for an NPC without a template or without a harmony group.
    bool SetActiveStore(int16_t npcNumber) override;
    void Show();
    bool CheckReturn(bool skillSlotOnly, bool report);
    bool PushMaterial(int32_t x, int32_t y);
    void RebuildView();
    void RequestUpgrade() override;
    /// Takes the used-up objects out of the book, the bag and the game client, then clears the window. An
    /// object whose entity is already gone is passed over; the others still go.
    void ConsumeMaterials(TSkill* skill, TItem* ring);

    // What the window shows, for its owner and its tests.
    CItemBox& SkillSlot() { return Key(); }
    int16_t GroupNumber() const { return m_nGroup; }
    std::string CostText() { return m_Cost.ShownText(); }
    std::string SkillName() { return m_KeyName.GetText(); }
    bool IsOnSkillArea(int32_t x, int32_t y) const { return IsOnArea(m_KeyArea, x, y); }

private:
    // CUpgradeWindow.
    const CUpgradeTables& Recipes() const override;
    int32_t DefaultTop() const override;
    void LayoutParts(bool building) override;
    void DrawFrames() override;
    void DrawGrids(int32_t mx, int32_t my) override;
    void UpdateTooltip() override;
    bool CanHandBack(bool keyOnly) override { return CheckReturn(keyOnly, true); }
    void ReturnPlaced() override;
    void ResetWindow() override;
    void ShowRecipe() override { RebuildView(); }
    bool AcceptsMaterial(int32_t id) override;
    /// A skill given to the window is locked in its book cell and stops being the skill in use.
    void LendSkill(TSkill& skill) override;
    void DropHeld(int32_t x, int32_t y) override;
    void PickUpAt(int32_t x, int32_t y) override;
    void CloseCompanions() override;
    const char* RequestLine() const override { return "skill harmony request"; }
    const char* RetryLine(bool start) const override {
        return start ? "skill harmony try again -- start" : "skill harmony try again -- end";
    }

    void ClearView();
    bool PutSkillInSlot(int32_t x, int32_t y);
    bool PushProtectionAt(int32_t x, int32_t y);
    bool PushSkill(int32_t x, int32_t y);
    bool PushToMaterialPage(int32_t x, int32_t y);
    bool PushProtectionItem(int32_t x, int32_t y);
    void ApplyOutcome(uint32_t result, uint64_t gold, const CUpgradeRecord& record, TSkill* skill,
                      TItem* ring);
    void RebuildBook();
    ISkillInventory& Book();

    CGUIWindow m_SkillPicture;
    CGUIWindow m_ResultPicture;
};
