#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/help_msg.h"
#include "client/gui/static_text.h"
#include "client/gui/window_record.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"

class GUI_MainGame;
class CCarryBox;
class CNpcTemplate;
class CUpgradeRecord;
struct CUpgradeEntry;
class TItem;

/// The refine window (14): the item to refine in the target grid, the recipe the NPC knows for it with
/// its result, cost, chance and greyed materials, the materials the player lays over them, and an
/// optional Hai's Ring. Placed items stay locked in their bag cells under box 11; the Refine button sends
/// the request and waits for the outcome.
class CItemUpgrade : public CGameWindow, public IReturnCheck, public IHeldItemReturn, public IBagQuickMove {
public:
    static constexpr int32_t kBoxID = 11;
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_ITEMUPGRADE,
                                                .passes = gui_passes::All,
                                                .heldItemSource = kBoxID,
                                                .worldClick = {.holdsItems = true}};
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 485;
    static constexpr int32_t kMaterialCells = 24;
    static constexpr int32_t kRingKind = 34;

    /// The outcomes the server reports.
    static constexpr uint32_t kRefined = 0;
    static constexpr uint32_t kSavedByRing = 85;
    static constexpr uint32_t kDestroyed = 77;
    static constexpr uint32_t kKept = 78;

    explicit CItemUpgrade(GUI_MainGame& main);
    ~CItemUpgrade() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset); }
    bool IsShow() override { return m_bShow != 0; }
    void Open() override { Show(1); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IReturnCheck: the world takes a click only while what comes back fits.
    bool CanReturnItems() override { return CanReturnItems(false, false); }
    // IHeldItemReturn: a cancelled drag from the window goes back where it was lifted.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;
    // IBagQuickMove: a Ctrl-click in the bag adds the item as a material.
    void TakeQuickMovedItem() override { AddMaterialFromInventory(-1, -1); }

    bool Layout(bool reset);
    void SetActiveNpcID(int16_t npcID);
    void Show(uint8_t mode);
    bool CanReturnItems(bool targetOnly, bool report);
    bool LButtonUp(int32_t x, int32_t y);
    void UnSelectAll();
    bool AddMaterialFromInventory(int32_t x, int32_t y);
    void UpdateRecipe();
    void RequestUpgrade();
    /// Removes the used-up items from the bag and the game client, then resets the window.
    void DeleteUpgradeItem(TItem* target, TItem* ring);

    // What the window shows, for its owner and its tests.
    CItemBox& Target() { return *m_pTarget; }
    CItemBox& Result() { return *m_pResult; }
    CItemBox& Ring() { return *m_pRing; }
    CItemBox& Materials(int32_t page) { return *m_Materials[static_cast<size_t>(page & 1)]; }
    CItemBox& Views(int32_t page) { return *m_Views[static_cast<size_t>(page & 1)]; }
    bool IsReady() const { return m_bReady != 0; }
    int32_t GetPage() const { return m_nPage; }
    int32_t RecipeIndex() const { return m_nRecipeIndex; }
    const CUpgradeRecord* CurrentRecipe() const { return m_pRecipe; }
    uint8_t RingMode() const { return m_bRingMode; }
    int16_t NpcID() const { return m_nNpcID; }
    const std::string& MessageText() const { return m_strMessage; }
    const std::array<uint8_t, 4>& MessageColour() const { return m_MessageColour; }
    std::string GoldText() { return m_Gold.ShownText(); }
    std::string ChanceText() const { return m_strChance; }
    std::string TargetName() { return m_TargetName.GetText(); }
    std::string ResultName() { return m_ResultName.GetText(); }
    CLogInButton& RefineButton() { return m_Refine; }
    CLogInButton& RetryButton() { return m_Retry; }
    CLogInButton& CloseButton() { return m_Close; }
    CLogInButton& NextRecipeButton() { return m_NextRecipe; }
    CLogInButton& PrevRecipeButton() { return m_PrevRecipe; }
    CLogInButton& NextPageButton() { return m_NextPage; }
    CLogInButton& PrevPageButton() { return m_PrevPage; }
    /// The ring's chance in tenths of a percent; 0 for an id the table does not list.
    int16_t RingChance(int32_t ringID) const;
    /// The chance label's text for the current recipe and ring.
    std::string ChanceLabel();
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }
    bool IsOnTargetArea(int32_t x, int32_t y) const;
    bool IsOnMaterialArea(int32_t x, int32_t y) const;
    bool IsOnRingArea(int32_t x, int32_t y) const;
    /// Which frame textures the last draw used.
    const std::vector<std::string>& DrawnFrames() const { return m_DrawnFrames; }

private:
    void ResetWindow();
    void ClearMaterialView();
    void UpdateTooltip();
    void OnDropHeldItem(int32_t x, int32_t y);
    bool MoveHeldToMaterials(int32_t x, int32_t y);
    bool MoveHeldToTarget(int32_t x, int32_t y);
    bool MoveHeldToRingSlot(int32_t x, int32_t y);
    bool SetTargetFromInventory(int32_t x, int32_t y);
    bool SetRingFromInventory(int32_t x, int32_t y);
    bool PushFromInventory(CItemBox& grid, int32_t cell);
    void AddMaterialView(int32_t id);
    bool SetViewList(int32_t id, int32_t count);
    bool SetMaterialViews(const CUpgradeRecord& record);
    bool CheckReady();
    void UpdateTargetName();
    void Retry();
    void NextRecipe();
    void PrevRecipe();
    bool PickUpItemAt(int32_t x, int32_t y);
    void ReturnItems();
    bool ExchangeIn(CItemBox& grid, int32_t cell);
    void SetMessage(const std::string& text, const std::array<uint8_t, 4>& rgba);
    /// The recipe record at the recipe index for the target, with the entry it came from; null when any
    /// step of the lookup fails.
    const CUpgradeRecord* LookUpRecipe(const CUpgradeEntry** entry = nullptr) const;
    void ApplyOutcome(uint32_t result, uint64_t gold, int32_t refineRoll, int32_t ringRoll, TItem* target,
                      TItem* ring);
    void FillRingChances();
    void LayoutParts(bool building);
    void DrawFrames();

    CCarryBox* Bag();
    GUIItem& Cursor();

    struct Area {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    int32_t m_nWidth = kWidth;
    int32_t m_nHeight = kHeight;
    int16_t m_nNpcID = 0;
    const CNpcTemplate* m_pNpc = nullptr;
    float m_fAlpha = 0.7f;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    CStaticText m_Title;
    CStaticText m_NpcName;
    CGUIWindow m_Portrait;
    std::unique_ptr<CItemBox> m_pTarget;
    std::unique_ptr<CItemBox> m_pResult;
    std::unique_ptr<CItemBox> m_pRing;
    std::array<std::unique_ptr<CItemBox>, 2> m_Materials;
    std::array<std::unique_ptr<CItemBox>, 2> m_Views;
    CGUIWindow m_Frame;
    CGUIWindow m_BackFrame;
    CGUIWindow m_PlainFrame;
    CGUIWindow m_PlainBackFrame;
    uint8_t m_bRingMode = 1;
    CLogInButton m_Refine;
    CLogInButton m_Retry;
    CLogInButton m_Close;
    CLogInButton m_NextRecipe;
    CLogInButton m_PrevRecipe;
    CLogInButton m_NextPage;
    CLogInButton m_PrevPage;
    std::string m_strMessage;
    std::array<uint8_t, 4> m_MessageColour{255, 255, 255, 255};
    CStaticText m_Message;
    CStaticText m_Gold;
    CStaticText m_Chance;
    std::string m_strChance = "0%";
    CStaticText m_TargetName;
    CStaticText m_ResultName;
    uint8_t m_bShow = 0;
    int16_t m_nPage = 0;
    GUI_MoveWindow m_Move;
    HelpMsg m_RingHint;
    const CUpgradeEntry* m_pEntry = nullptr;
    int32_t m_nRecipeIndex = 0;
    uint8_t m_bReady = 0;
    std::vector<TItem*> m_Consumed;
    std::map<int32_t, int16_t> m_RingChances;
    const CUpgradeRecord* m_pRecipe = nullptr;
    Area m_TargetArea;
    Area m_MaterialArea;
    Area m_RingArea;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
    std::vector<std::string> m_DrawnFrames;
};
