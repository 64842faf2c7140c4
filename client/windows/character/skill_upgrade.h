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
class SkillInventory;
class TItem;
class TSkill;

/// The skill harmony window (32): a learned skill in the skill slot, the recipe the NPC knows for it with
/// its result, cost, chance and greyed materials, the items and skills the player lays over them, and an
/// optional Hai's Ring. Placed objects stay in their bag and book cells, locked under box 22; the Refine
/// button sends the request and waits for the outcome.
class CSkillUpgrade : public CGameWindow, public IReturnCheck, public IHeldItemReturn, public IBagQuickMove {
public:
    static constexpr int32_t kBoxID = 22;
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_SKILLUPGRADE,
                                                .passes = gui_passes::All,
                                                .heldItemSource = kBoxID,
                                                .worldClick = {.holdsItems = true}};
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 485;
    static constexpr int32_t kMaterialCells = 24;
    static constexpr int32_t kRingKind = 34;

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
    void UpdateLayout(bool reset) override { Layout(reset); }
    bool IsShow() override { return m_bShow != 0; }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IReturnCheck: the world takes a click only while what comes back fits.
    bool CanReturnItems() override { return CheckReturn(false, false); }
    // IHeldItemReturn: a cancelled drag from the window goes back to the kind of slot it was lifted from.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;
    // IBagQuickMove: a Ctrl-click in the bag adds the item as a material.
    void TakeQuickMovedItem() override { PushMaterial(-1, -1); }

    bool Layout(bool reset);
    void SetActiveStore(int16_t npcNumber);
    void Show();
    bool CheckReturn(bool skillSlotOnly, bool report);
    bool LButtonUp(int32_t x, int32_t y);
    bool PushMaterial(int32_t x, int32_t y);
    void RebuildView();
    void RequestUpgrade();
    /// Takes the used-up objects out of the book, the bag and the game client, then clears the window. An
    /// object whose entity is already gone is passed over; the others still go.
    void ConsumeMaterials(TSkill* skill, TItem* ring);

    // What the window shows, for its owner and its tests.
    CItemBox& SkillSlot() { return *m_pSkill; }
    CItemBox& Result() { return *m_pResult; }
    CItemBox& Ring() { return *m_pRing; }
    CItemBox& Materials(int32_t page) { return *m_Materials[static_cast<size_t>(page & 1)]; }
    CItemBox& Views(int32_t page) { return *m_Views[static_cast<size_t>(page & 1)]; }
    bool IsReady() const { return m_bReady != 0; }
    int32_t GetPage() const { return m_nPage; }
    int32_t RecipeIndex() const { return m_nRecipeIndex; }
    const CUpgradeRecord* CurrentRecipe() const { return m_pRecipe; }
    int16_t GroupNumber() const { return m_nGroup; }
    const std::string& MessageText() const { return m_strMessage; }
    const std::array<uint8_t, 4>& MessageColour() const { return m_MessageColour; }
    std::string CostText() { return m_Cost.ShownText(); }
    std::string SkillName() { return m_SkillName.GetText(); }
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
    bool IsOnSkillArea(int32_t x, int32_t y) const;
    bool IsOnMaterialArea(int32_t x, int32_t y) const;
    bool IsOnRingArea(int32_t x, int32_t y) const;

private:
    void ClearAll();
    void ReturnAll();
    void ClearView();
    void UpdateHover();
    void DropHeldObject(int32_t x, int32_t y);
    bool PutSkillInSlot(int32_t x, int32_t y);
    bool PushProtectionAt(int32_t x, int32_t y);
    bool PushSkill(int32_t x, int32_t y);
    bool PushToMaterialPage(int32_t x, int32_t y);
    bool PushProtectionItem(int32_t x, int32_t y);
    /// Lends the held object to a cell of a grid: the grid takes it and its own cell is locked.
    bool PushLent(CItemBox& grid, int32_t cell);
    void AddMaterialView(int32_t id);
    bool SetViewList(int32_t id, int32_t count);
    bool CheckRecipe(const CUpgradeRecord& record);
    bool ComputeReady();
    void Retry();
    void NextRecipe();
    void PrevRecipe();
    bool PickObject(int32_t x, int32_t y);
    bool ExchangeIn(CItemBox& grid, int32_t cell);
    void SetMessage(const std::string& text, const std::array<uint8_t, 4>& rgba);
    /// The recipe at the recipe index for the placed skill, with the entry it came from; null when any step
    /// of the lookup fails.
    const CUpgradeRecord* LookUpRecipe(const CUpgradeEntry** entry = nullptr) const;
    void ApplyOutcome(uint32_t result, uint64_t gold, const CUpgradeRecord& record, TSkill* skill,
                      TItem* ring);
    /// A skill given to the window stops being the skill in use.
    void GiveUpUseSkill(const TSkill* skill);
    void RebuildBook();
    void FillRingChances();
    void LayoutParts();

    CCarryBox* Bag();
    SkillInventory* Book();
    GUIItem& Cursor();

    struct Area {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    int32_t m_nWidth = kWidth;
    int32_t m_nHeight = kHeight;
    int16_t m_nGroup = 0;
    float m_fAlpha = 0.7f;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    CStaticText m_Title;
    CStaticText m_NpcName;
    CGUIWindow m_Portrait;
    std::unique_ptr<CItemBox> m_pSkill;
    std::unique_ptr<CItemBox> m_pResult;
    std::unique_ptr<CItemBox> m_pRing;
    std::array<std::unique_ptr<CItemBox>, 2> m_Materials;
    std::array<std::unique_ptr<CItemBox>, 2> m_Views;
    CGUIWindow m_Frame;
    CGUIWindow m_BackFrame;
    CGUIWindow m_SkillPicture;
    CGUIWindow m_ResultPicture;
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
    CStaticText m_Cost;
    CStaticText m_Chance;
    std::string m_strChance = "0%";
    CStaticText m_SkillName;
    CStaticText m_ResultName;
    uint8_t m_bShow = 0;
    int16_t m_nPage = 0;
    GUI_MoveWindow m_Move;
    HelpMsg m_RingHint;
    const CUpgradeEntry* m_pEntry = nullptr;
    int32_t m_nRecipeIndex = 0;
    uint8_t m_bReady = 0;
    /// A material sent with the last request: where it lies and its TempUUID, so it can be taken out after
    /// the answer without reading a record whose entity may be gone.
    struct Sent {
        int16_t index = 0;
        int16_t uuid = 0;
    };
    std::vector<Sent> m_ItemMaterials;
    std::vector<Sent> m_SkillMaterials;
    std::map<int32_t, int16_t> m_RingChances;
    const CUpgradeRecord* m_pRecipe = nullptr;
    Area m_SkillArea;
    Area m_MaterialArea;
    Area m_RingArea;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
