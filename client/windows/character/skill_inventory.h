#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "client/base/request_wait.h"
#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "client/windows/character/skill_report.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"
#include "client/windows/window_roles.h"
#include "client/world/skill_index.h"

class GUI_MainGame;
class TPrivData;

/// The skill book: six pages of six cells mirroring the game client's skill entities by their skill
/// index, the skill in use, the moves and the throw-away of skills, level-ups and the charge of every
/// learned skill. Its grids point at the entities' records only until the next rebuild.
class SkillInventory : public CGameWindowBase,
                       public ISkillInventory,
                       public IHiddenItems,
                       public IHeldItemReturn,
                       public ISkillBookPages {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_SKILLINVENTORY,
                                                .passes = gui_passes::All.HoverQuietOutside(),
                                                .family = WindowFamily::SkillInventory,
                                                .hiddenItems = HiddenItemBox::SkillBook,
                                                .heldItemSource = GUIItem::kFromSkillBook};
    static constexpr int32_t kBoxID = GUIItem::kFromSkillBook;
    static constexpr int32_t kPages = skill_index::kPages;
    static constexpr int32_t kCells = skill_index::kCellsPerPage;

    explicit SkillInventory(GUI_MainGame& main);
    ~SkillInventory() override;

    // CGameWindow.
    void Create() override { Init(); }
    void UpdateLayout(bool reset) override { SetLayout(reset); }
    void Open() override { Show(false); }
    bool Close(bool keep) override;
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    bool OnMouseMove(int32_t x, int32_t y) override { return IsOverFreeGround(x, y); }
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    void Init();
    void SetLayout(bool reset);
    void Show(bool nearStore) override;
    /// 1 when the click was used.
    int32_t LButtonUp(int32_t x, int32_t y);
    bool IsOverFreeGround(int32_t x, int32_t y);

    // ISkillInventory.
    int32_t GetSkillPage(int32_t skillID) override;
    int32_t PageToSelectIndex(int32_t page) override { return page + 1; }
    void SetUseSkill(int16_t skillIndex) override;
    int32_t GetUseSkillID() override;
    CSkillEntity* GetUseSkillEntity() override;
    bool CheckUseSkillMP() override;
    void OnSkillExp(int16_t skillIndex, int32_t exp) override;
    void OnDropSkill(int16_t tempUUID) override;
    bool PushTSkill(const TSkill& skill) override;
    void ResetItemList() override;
    void CancelHeldSkill() override;
    void RefreshSelectSkills() override;
    void ClearDropPending() override { m_DropWait.End(); }
    void SetHiddenSkills(int32_t count) override { m_nHidden = count; }
    void UpdateSkillCharge(float seconds) override;

    // The roles.
    int32_t HiddenItemCount() override { return m_nHidden; }
    void ResetHiddenItemCount() override { m_nHidden = 0; }
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;

    // Contents.
    TSkill* GetUseSkill() override;
    int16_t GetUseSkillIndex() const override { return m_nUseSkill; }
    /// A throw-away waits for its answer, and when none comes for as long as a synchronous request waits.
    bool IsDropPending() const;
    /// Back into its own cell, unlocked, resting in the book.
    bool RePushSkill(TSkill* skill) override;
    bool PushSkill(TSkill* skill) override;
    /// Into its own cell, locked, lent to the box (8 barter, 20 duel stake, 22 skill upgrade).
    bool PushSkillLocked(TSkill* skill, int32_t boxID) override;
    bool RemoveSkill(const TSkill& skill) override;
    bool RemoveSkillAt(int32_t index, int32_t skillID) override;
    bool RemoveSkillByUUID(int32_t index, int16_t tempUUID) override;
    int32_t FindEmptyCell(int32_t skillID);
    int32_t GetEmptySkillIndex(int32_t x, int32_t y, int32_t skillID) override;
    int32_t GetSkillIDAt(int32_t index) override;
    void CheckUseSkillRemoved(int32_t index) override;
    /// 1 when the skill levelled up.
    int32_t LevelUpSkill(int32_t index);
    void ResetSkillBook();
    void ReloadSkillList() override;

    // Moves.
    int32_t MoveHeldSkill(int32_t x, int32_t y);
    bool PickSkill(int32_t x, int32_t y);
    int32_t DropHeldObject(int32_t x, int32_t y);
    /// A skill held from the NPC store dropped on the book: bought, the cursor and the store's pick emptied.
    int32_t BuyHeldSkill();
    /// A skill just lifted with Ctrl held is sold at once to the open NPC store.
    void OnCtrlClick();
    void DropSkill();
    void SwapSelectSkillIndex(int32_t page, int32_t a, int32_t b);

    CItemBox& Page(int32_t page) override { return *m_Pages[static_cast<size_t>(page)]; }
    /// The grid cell of a skill index, checked; null for an index that names no cell.
    const CItemCell* CellOfIndex(int32_t index);
    /// The same, after a rebuild when a record the book showed was freed.
    const CItemCell* LiveCellOfIndex(int32_t index);
    /// A record the book showed was freed: the book is rebuilt from the skill entities.
    void DropStaleCells() override;
    /// The toolbar's skill slot: the skill in use, not a basic attack, is the tooltip target (kind 12)
    /// while nothing is held.
    void UpdateUseSkillTip() override;
    /// The screen point inside a cell.
    GUIPoint CellPoint(int32_t page, int32_t cell);
    bool IsOnPages(int32_t x, int32_t y);
    /// The weapon page of the weapon in hand, whose tab is drawn chosen; -1 with no weapon.
    int32_t ChosenPage();
    CSkillReport& Report() { return m_Report; }
    /// Whether the last draw blended the frame (the interface-blend setting).
    bool IsTitleBlended() const { return m_bTitleBlended; }
    /// The drawer the book draws its grids with; tests hand a recording one.
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

private:
    /// The six grids, once.
    void MakeGrids();
    int32_t OwnClass();
    TPrivData* OwnPrivData();
    int32_t WeaponType();
    GUIItem& Cursor();
    bool IsHeldByTradingGrid(int32_t box);
    /// Places a record in its cell; false (nothing placed) when the place or the grid refuses.
    bool Place(TSkill* skill, int32_t owner, bool locked);
    void SkillError();
    void Trace(const std::string& line);
    void UpdateHover();
    void DrawTabs();
    int32_t Height() const;
    /// Under the NPC store the book opened from; during a barter under the inventory when it fits the
    /// screen, else left of the barter window.
    void PlaceBesideTrade(bool nearStore);

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    CGameSkillReportSource m_ReportSource;
    CSkillReport m_Report{m_ReportSource};
    ITooltipReport* m_pPreviousReport = nullptr;
    std::array<std::unique_ptr<CItemBox>, kPages> m_Pages;
    CRequestWait m_DropWait;
    int16_t m_nUseSkill = 0;
    int32_t m_nHidden = 0;
    CGUIWindow m_Title;
    bool m_bTitleBlended = false;
    std::array<CGUIWindow, kPages * kCells> m_CellBacks;
    std::array<CGUIWindow, kPages> m_Tabs;
    CLogInButton m_CloseButton;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;

public:
    int32_t GetBuySkillIndex(int32_t x, int32_t y, int32_t skillID) override;
};
