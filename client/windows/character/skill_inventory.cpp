/*
 * Shows the own skills in rows of cells, one row per page, and handles lifting, moving, selling,
 * dropping and choosing them. The skill entities in the game client are the source: a skill's id
 * and index decide its cell, and ResetItemList refills the pages from them after a change. The
 * cells point at records owned by those entities, so code about to use such a record first lets
 * DropStaleCells rebuild a page that has lost one. Moves are written to the local records right
 * after the request goes out. The skill in use is stored as an index, not as a pointer, so moves
 * have to renumber it.
 */
#include "client/windows/character/skill_inventory.h"

#include <cmath>

#include "client/base/chat_type.h"
#include "client/base/client_log.h"
#include "client/base/key_state.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/engine/draw_text.h"
#include "client/engine/draw_tool.h"
#include "client/fx/event_system.h"
#include "client/gui/frame_pair.h"
#include "client/gui/gui_host.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "platform/win_messages.h"

namespace {

using skill_index::SkillPlace;

// The element of the avatar's appearance and costume where SetUseSkill stores the id of the skill
// in use.
constexpr int32_t kBookUseSkillElement = 12;
constexpr int32_t kBookCellPixels = 32;
// One more than the cell height, which leaves a gap of one pixel between the rows.
constexpr int32_t kBookRowPitch = 33;
constexpr int32_t kBookTitleHeight = 22;
// These numbers name the grid a skill lies in. The first three are compared both with an entity's
// kind and with the source of the held object, the last three only with the source.
constexpr int32_t kBookBarterBox = 8;
constexpr int32_t kBookStakeBox = 20;
constexpr int32_t kBookUpgradeBox = 22;
constexpr int32_t kBookStoreBox = 6;
constexpr int32_t kBookOtherStandBox = 19;
constexpr int32_t kBookOwnStandBox = 18;
/// The dark laid over the tabs of the pages not in hand.
constexpr uint8_t kOtherTabShade = 110;
constexpr Rgba kChosenTabEdge{236, 210, 140, 255};

/// The row of a class's weapon tabs in the tab picture.
int32_t BookTabRow(int32_t ownClass) {
    // The tabs are tiles of 128 pixels. Row 256 is missing here because SetLayout takes the tabs
    // of the pages without a weapon from it.
    switch (ownClass) {
        case 2:
            return 128;
        case 3:
            return 384;
        default:
            return 0;
    }
}

}  // namespace

// Puts the book's own skill report into the shared cursor and remembers the one before it. The
// pages get their boxes here but no cells yet; MakeGrids adds those.
SkillInventory::SkillInventory(GUI_MainGame& main)
    : CGameWindowBase({.width = 224}), m_Main(main), m_World(main) {
    for (auto& page : m_Pages) page = std::make_unique<CItemBox>(m_World, main.Item());
    m_pPreviousReport = main.Item().SkillReport();
    main.Item().SetSkillReport(&m_Report);
}

SkillInventory::~SkillInventory() {
    // The cursor points into this object, so the pointer must go with it. If another report has
    // been set since, that one stays.
    if (m_Main.Item().SkillReport() == &m_Report) m_Main.Item().SetSkillReport(m_pPreviousReport);
}

int32_t SkillInventory::OwnClass() {
    return m_World.OwnTribe();
}

// Null until the own avatar exists, so callers have to check.
TPrivData* SkillInventory::OwnPrivData() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
}

int32_t SkillInventory::WeaponType() {
    return GetSessionHost().GetActiveWeaponKind();
}

GUIItem& SkillInventory::Cursor() {
    return m_Main.Item();
}

// Tells whether a skill of this kind is tied up in another grid and must be shown locked. The
// barter box counts only while its window is open: a skill still marked with it after the window
// has closed appears free again.
bool SkillInventory::IsHeldByTradingGrid(int32_t box) {
    return (box == kBookBarterBox && m_Main.IsShown(WINDOW_BARTER)) || box == kBookStakeBox ||
           box == kBookUpgradeBox;
}

void SkillInventory::Trace(const std::string& line) {
    m_World.ProfileLine(line);
}

void SkillInventory::SkillError() {
    m_Main.ErrorBox().Show(kTextSkillErrorRelog, 1);
}

// Window and layout.

void SkillInventory::Init() {
    m_bShow = 0;
    m_DropWait.End();
    m_Title.SetTexID("skill_list.shd");
    for (CGUIWindow& back : m_CellBacks) {
        back.SetTexID("skill_slot_back.shd");
        back.EnableAlpha();
        back.SetAlpha(0.7f);
    }
    for (CGUIWindow& tab : m_Tabs) tab.SetTexID("wepon_select_icon.shd");
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_SKILLINVENTORY);
    m_CloseButton.SetNormal();
    // MakeGrids skips pages that have cells, so the old ones go first; otherwise they would keep
    // their former setup.
    for (int32_t page = 0; page < kPages; ++page) Page(page).DestroyCells();
    MakeGrids();
    SetLayout(true);
}

// May be called at any time, since it touches only pages without cells. Each page is told the
// index of its first cell, from which the grid counts on.
void SkillInventory::MakeGrids() {
    for (int32_t page = 0; page < kPages; ++page) {
        if (Page(page).GetCellCount() > 0) continue;
        Page(page).Create(kBookCellPixels, kCells, 1, static_cast<float>(ScaleX(kBookCellPixels)),
                          static_cast<float>(ScaleY(kBookCellPixels)), 0, 0,
                          static_cast<int16_t>(skill_index::GetPageBaseIndex(page)), kBoxID);
    }
}

// Derives the place of all parts from m_nX and m_nY. With reset the book goes to its default
// place; without it the current corner is kept, which lets dragging and PlaceBesideTrade simply
// change the corner and lay out again.
void SkillInventory::SetLayout(bool reset) {
    const GUIState& screen = GetGUIHost().State();
    m_nWidth = ScaleX(7 * kBookCellPixels);
    m_nHeight = Height();
    if (reset) {
        m_nX = screen.width - ScaleX(221) - ScaleX(253) - m_nWidth;
        m_nY = ScaleY(215) + 64;
    }
    m_Title.SetPos(m_nX, m_nY);
    m_Title.SetSize(m_nWidth, ScaleY(kBookTitleHeight));
    m_CloseButton.SetRect(static_cast<float>(m_nX + m_nWidth - ScaleX(42)), static_cast<float>(m_nY + 2),
                          42.0f, 18.0f);
    const int32_t cell = ScaleX(kBookCellPixels);
    const int32_t cellH = ScaleY(kBookCellPixels);
    const int32_t ownClass = OwnClass();
    for (int32_t page = 0; page < kPages; ++page) {
        // At scale 1 the first row starts 24 pixels below the top and page 2 at 24 + 2 * 33 = 90.
        const int32_t rowY = m_nY + ScaleY(24) + page * ScaleY(kBookRowPitch);
        CGUIWindow& tab = m_Tabs[static_cast<size_t>(page)];
        tab.SetPos(m_nX, rowY);
        tab.SetSize(cell, cellH);
        // The weapon tabs depend on the class. The remaining pages look the same for all classes
        // and count their tiles from 0 again.
        if (page < skill_index::kWeaponPages)
            tab.SetUVRect(page * 128, BookTabRow(ownClass), 128, 128);
        else
            tab.SetUVRect((page - skill_index::kWeaponPages) * 128, 256, 128, 128);
        for (int32_t c = 0; c < kCells; ++c) {
            CGUIWindow& back = m_CellBacks[static_cast<size_t>(page * kCells + c)];
            // The first column belongs to the tab, so cell 0 starts one cell width to the right.
            back.SetPos(m_nX + cell + c * cell, rowY);
            back.SetSize(cell, cellH);
        }
        Page(page).SetCellSize(kBookCellPixels, static_cast<float>(cell), static_cast<float>(cellH));
        Page(page).SetPos(m_nX + cell, rowY);
    }
}

// Gives a point 5 pixels inside the cell rather than its corner.
GUIPoint SkillInventory::CellPoint(int32_t page, int32_t cell) {
    const GUIPoint p = Page(page).GetCellPos(cell);
    return {p.x + 5, p.y + 5};
}

bool SkillInventory::HitTest(int32_t x, int32_t y) {
    return m_bShow && x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + Height();
}

// The area of the cells alone: the title and the column of tabs are left out, so clicks there
// neither lift nor drop a skill.
bool SkillInventory::IsOnPages(int32_t x, int32_t y) {
    const int32_t left = m_nX + ScaleX(kBookCellPixels);
    const int32_t top = m_nY + ScaleY(25);
    return x >= left && x < left + ScaleX(6 * kBookCellPixels) && y >= top &&
           y < top + ScaleY(kPages * kBookRowPitch);
}

// Only a skill lifted from the book itself can be dropped on the ground, and the visible book does
// not count as ground.
bool SkillInventory::IsOverFreeGround(int32_t x, int32_t y) {
    if (!Cursor().IsHoldFrom(kBoxID)) return false;
    if (x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + Height() && m_bShow) return false;
    // While the own stand asks for a price the held skill is spoken for: the ground takes nothing.
    CItemWindowProc proc(m_Main);
    return !proc.IsStorePriceInputOpen() && proc.IsPointFree(x, y);
}

int32_t SkillInventory::Height() const {
    return ScaleY(23 + kPages * kBookRowPitch);
}

void SkillInventory::PlaceBesideTrade(bool nearStore) {
    const GUIState& screen = GetGUIHost().State();
    CWindowFamilies& families = m_Main.Families();
    // The place below the store is set first and an open barter window overrides it.
    if (nearStore) {
        const GUIPoint store = families.Trade().Origin();
        m_nX = store.x;
        m_nY = store.y + ScaleY(ITrade::kHeight);
    }
    if (!m_Main.IsShown(WINDOW_BARTER)) return;
    const GUIPoint inventory = families.Inventory().Origin();
    const int32_t under = inventory.y + ScaleY(IInventoryWindow::kHeight);
    // The book goes under the inventory if it fits there. With the inventory ending at 600 and a
    // book 221 high, a screen of 768 is too low, and the book goes to the left of the barter
    // window instead.
    if (under + Height() <= screen.height) {
        m_nX = inventory.x;
        m_nY = under;
    } else {
        const GUIPoint barter = families.Barter().Origin();
        m_nX = barter.x - m_nWidth;
        m_nY = barter.y;
    }
}

void SkillInventory::Show(bool nearStore) {
    Trace(platform::FormatText("skill show-a %d %d", m_nX, m_nY));
    // A second call while the book is open leaves its place alone.
    if (m_Main.IsShown(WINDOW_EXIT) || m_bShow) return;
    PlaceBesideTrade(nearStore);
    // The corner has just changed, and the grids must follow it before the book is drawn or
    // clicked.
    SetLayout(false);
    m_Main.MenuProc().PushMenu(WINDOW_SKILLINVENTORY);
    m_bShow = 1;
    ResetItemList();
    GetGUIHost().SetMouseMessage(7);
    Trace("skill show-b");
}

bool SkillInventory::Close(bool) {
    // A lifted skill has left its cell and needs the book to come back to, so the book stays open
    // while the cursor holds anything.
    if (Cursor().IsHolding()) return false;
    m_Main.MenuProc().RemoveMenu(WINDOW_SKILLINVENTORY);
    GetGUIHost().SetMouseMessage(7);
    m_bShow = 0;
    // A purchase dropped on the book and still unanswered is forgotten with the book.
    m_Main.Families().Trade().ClearBuyRequest();
    return true;
}

// Returns 1 when the click belonged to the book. A drop on the ground still returns 0.
int32_t SkillInventory::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return 0;
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return 1;
    }
    if (IsOnPages(x, y)) {
        if (Cursor().IsHolding())
            DropHeldObject(x, y);
        else if (PickSkill(x, y))
            OnCtrlClick();
        return 1;
    }
    if (!m_Main.IsShown(WINDOW_BARTER) && IsOverFreeGround(x, y)) DropSkill();
    return 0;
}

void SkillInventory::OnDraw() {
    if (!m_bShow) return;
    // The grids are about to read the records behind their cells, so lost ones are cleared out
    // before anything is drawn.
    DropStaleCells();
    // The title bar left of the close button drags the book.
    SetDragArea(m_nWidth, ScaleY(23 + kPages * kBookRowPitch), m_nWidth - ScaleX(42),
                ScaleY(kBookTitleHeight));
    FollowDrag();
    // FollowDrag may have moved the corner, so images and grids are placed again in the same
    // frame.
    SetLayout(false);
    const GUIState& state = GetGUIHost().State();
    m_bTitleBlended = IsInterfaceBlendOn();
    if (m_bTitleBlended)
        m_Title.DrawAlpha();
    else
        m_Title.Draw();
    GetDrawText().DrawStringInRect(LoadTextStringCopy(kTextSkillList), static_cast<float>(m_nX + 8),
                                   static_cast<float>(m_nY + 3), static_cast<float>(m_nX + m_nWidth - 44),
                                   static_cast<float>(m_nY + ScaleY(kBookTitleHeight)), Rgba::kWhite.data(),
                                   nullptr, nullptr, 0);
    m_CloseButton.Update(state.mouseX, state.mouseY);
    for (CGUIWindow& back : m_CellBacks) back.DrawAlpha();
    DrawTabs();
    for (auto& page : m_Pages) page->OnDraw(*m_pDrawer, false);
    UpdateHover();
}

// The page of the weapon in hand is the one the attacks take their skill from: its tab stands out in a gold
// frame, the other tabs shaded.
void SkillInventory::DrawTabs() {
    const int32_t chosen = ChosenPage();
    CDrawTool draw;
    for (int32_t page = 0; page < kPages; ++page) {
        CGUIWindow& tab = m_Tabs[static_cast<size_t>(page)];
        tab.DrawAlpha();
        if (page != chosen)
            draw.FillRect(tab.m_nX, tab.m_nY, tab.m_nX + tab.m_nW, tab.m_nY + tab.m_nH, 0, 0, 0,
                          kOtherTabShade);
    }
    // Without a weapon page in use all tabs stay shaded and none gets a frame.
    if (chosen < 0) return;
    const CGUIWindow& tab = m_Tabs[static_cast<size_t>(chosen)];
    const int32_t x = tab.m_nX, y = tab.m_nY, w = tab.m_nW, h = tab.m_nH, edge = 2;
    const Rgba& gold = kChosenTabEdge;
    // Four strips of 2 pixels, drawn inside the tab so that they do not cover its neighbours.
    draw.FillRect(x, y, x + w, y + edge, gold[0], gold[1], gold[2], gold[3]);
    draw.FillRect(x, y + h - edge, x + w, y + h, gold[0], gold[1], gold[2], gold[3]);
    draw.FillRect(x, y, x + edge, y + h, gold[0], gold[1], gold[2], gold[3]);
    draw.FillRect(x + w - edge, y, x + w, y + h, gold[0], gold[1], gold[2], gold[3]);
}

// Weapon kind 11 is page 0 and 12 is page 1. Kinds that lead outside the weapon pages give -1.
int32_t SkillInventory::ChosenPage() {
    const int32_t page = WeaponType() - 11;
    return page >= 0 && page < skill_index::kWeaponPages ? page : -1;
}

// Names the skill under the mouse to the cursor, which shows the tooltip. Nothing is reported
// while something is being carried.
void SkillInventory::UpdateHover() {
    if (Cursor().IsHolding()) return;
    const GUIState& state = GetGUIHost().State();
    if (!IsOnPages(state.mouseX, state.mouseY)) return;
    for (auto& page : m_Pages) {
        const CItemCell* cell = page->Cell(page->GetItemIndexAt(state.mouseX, state.mouseY));
        // A skill without a template has nothing to tell.
        if (cell && cell->m_nID > 0 && m_World.FindSkillTemplate(cell->m_nID))
            Cursor().SetReportID(cell->m_nID, kBoxID, nullptr, cell->m_pSkill);
    }
}

// Places.

const CItemCell* SkillInventory::CellOfIndex(int32_t index) {
    const std::optional<SkillPlace> place = skill_index::PlaceOfIndex(index);
    if (!place) return nullptr;
    return Page(place->page).Cell(place->cell);
}

// Use this instead of CellOfIndex when the record behind the cell is going to be read. The call
// may rebuild the pages, so a cell pointer fetched earlier should not be used after it.
const CItemCell* SkillInventory::LiveCellOfIndex(int32_t index) {
    DropStaleCells();
    return CellOfIndex(index);
}

// Gives the tool bar's skill its tooltip under its own source number. Basic attacks have no record
// in the book and therefore get none.
void SkillInventory::UpdateUseSkillTip() {
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding()) return;
    const int32_t id = GetUseSkillID();
    TSkill* skill = GetUseSkill();
    if (!skill_index::IsSkillID(id) || skill_index::IsBasicAttack(id) || !skill) return;
    cursor.SetReportID(id, CSkillReport::kToolBarSkill, nullptr, skill);
}

int32_t SkillInventory::GetSkillPage(int32_t skillID) {
    return skill_index::GetSkillPage(OwnClass(), skillID);
}

// The one way a skill enters a page. The class, the id and the index together decide the cell, and
// a taken cell is never overwritten, so a caller that moves or relocks a skill has to remove it
// first.
bool SkillInventory::Place(TSkill* skill, int32_t owner, bool locked) {
    if (!skill) return false;
    const std::optional<SkillPlace> place =
        skill_index::PlaceOfSkill(OwnClass(), skill->GetSkillID(), skill->GetSkillIndex());
    if (!place) return false;
    CItemBox& grid = Page(place->page);
    const auto cell = static_cast<int16_t>(place->cell);
    const int32_t id = skill->GetSkillID();
    const CItemCell* at = grid.Cell(cell);
    if (!at || at->m_bOccupied) return false;
    bool placed = false;
    if (m_World.FindSkillTemplate(id))
        placed = grid.PushItem(cell, id, nullptr, skill, owner, locked ? 1 : 0);
    else
        // Without a template the cell is taken all the same, but shows no icon.
        placed = grid.MarkArea(cell, id, nullptr, skill, locked ? 1 : 0);
    return placed;
}

bool SkillInventory::PushTSkill(const TSkill& record) {
    const int32_t id = record.GetSkillID();
    const int32_t index = record.GetSkillIndex();
    int32_t page = GetSkillPage(id);
    // For a skill of the shared page the id does not settle the page; its index does.
    if (page == skill_index::kSharedPage) page = skill_index::GetPageOfIndex(index);
    Trace(platform::FormatText("skill PushTSkill %d %d %d", page, index, id));
    if (!skill_index::IsSkillID(id) || id == 0 || index <= 0 || page < 0) return false;
    // The record passed in serves only to find the entity. The cell has to point at the entity's
    // own record, which lives on after this call.
    CSkillEntity* entity = GetGameClient().FindSkillEntity(record.GetTempUUID());
    TSkill* skill = entity ? entity->GetSkill() : nullptr;
    // A skill outside the six pages, or whose cell is taken, is told and not placed.
    if (!skill || !Place(skill, kBoxID, false)) {
        SkillError();
        return false;
    }
    return true;
}

// Does the same for a record that is already at hand, but leaves it to the caller to report a
// failure.
bool SkillInventory::PushSkill(TSkill* skill) {
    if (!skill || !skill_index::IsSkillID(skill->GetSkillID())) return false;
    return Place(skill, kBoxID, false);
}

bool SkillInventory::RePushSkill(TSkill* skill) {
    if (!skill) return false;
    // The cell is cleared only if it holds this very skill, for instance as a locked copy. If
    // another skill has taken the cell, that one stays and the placing below fails with a message.
    if (const CItemCell* at = CellOfIndex(skill->GetSkillIndex()); at && at->m_pSkill == skill)
        RemoveSkill(*skill);
    if (Place(skill, kBoxID, false)) return true;
    Trace(platform::FormatText("***** Error on return during exchange, incorrect Index, Item ID %d %d %d",
                               skill_index::GetAbs_Index(skill_index::GetPageOfIndex(skill->GetSkillIndex()),
                                                         skill->GetSkillIndex()),
                               skill->GetSkillIndex(), skill->GetSkillID()));
    m_Main.ErrorBox().Show(kTextItemErrorRelog, 1);
    return false;
}

// Shows the skill in its own cell as locked and belonging to the given box. The free copy must be
// removed first, or Place would find the cell taken.
bool SkillInventory::PushSkillLocked(TSkill* skill, int32_t boxID) {
    if (!skill) return false;
    RemoveSkill(*skill);
    return Place(skill, boxID, true);
}

// True only if something was really taken out.
bool SkillInventory::RemoveSkill(const TSkill& skill) {
    const std::optional<SkillPlace> place = skill_index::PlaceOfIndex(skill.GetSkillIndex());
    if (!place) return false;
    return Page(place->page).PopItem(place->cell) > 0;
}

// Works from plain numbers, without a record. True means that the numbers name a valid cell, not
// that a skill was in it.
bool SkillInventory::RemoveSkillAt(int32_t index, int32_t skillID) {
    int32_t page = GetSkillPage(skillID);
    if (page == skill_index::kSharedPage) page = skill_index::GetPageOfIndex(index);
    if (page < 0 || page >= kPages) return false;
    const int32_t cell = skill_index::GetAbs_Index(page, index);
    if (cell < 0 || cell >= kCells) return false;
    Page(page).PopItem(cell);
    return true;
}

// The index only has to belong to some page; the search itself goes by uuid through all pages, so
// it also finds a skill that lies in another cell.
bool SkillInventory::RemoveSkillByUUID(int32_t index, int16_t tempUUID) {
    if (skill_index::GetPageOfIndex(index) < 0) return false;
    for (auto& page : m_Pages)
        if (page->PopSkillByUUID(tempUUID)) return true;
    return false;
}

int32_t SkillInventory::FindEmptyCell(int32_t skillID) {
    const int32_t page = GetSkillPage(skillID);
    if (page < 0 || page >= kPages) return -1;
    for (int32_t cell = 0; cell < kCells; ++cell)
        if (!Page(page).HasItem(cell)) return cell;
    return -1;
}

int32_t SkillInventory::GetEmptySkillIndex(int32_t x, int32_t y, int32_t skillID) {
    const int32_t page = GetSkillPage(skillID);
    if (page < 0 || page >= kPages) return -1;
    int32_t column = x, row = y;
    const int32_t under = Page(page).PointToCell(column, row);
    // The cell under the mouse is preferred. If it is taken, or the point is not on this page, the
    // first free cell of the page is used.
    if (under >= 0 && under < kCells && !Page(page).HasItem(under))
        return skill_index::GetIndexOfCell(page, under);
    const int32_t free = FindEmptyCell(skillID);
    return free < 0 ? -1 : skill_index::GetIndexOfCell(page, free);
}

int32_t SkillInventory::GetSkillIDAt(int32_t index) {
    const CItemCell* at = LiveCellOfIndex(index);
    // The id comes without its sign, so -1 can only mean that nothing is there.
    return at && at->m_bOccupied ? std::abs(at->m_nID) : -1;
}

// Rebuilds.

void SkillInventory::ResetItemList() {
    // The session may fill the book before the scene made it.
    MakeGrids();
    // All pages are emptied before the first skill is placed, so two skills that have exchanged
    // indexes do not block each other.
    for (auto& page : m_Pages) page->ClearAll();
    const int32_t ownClass = OwnClass();
    for (const auto& [uuid, entity] : GetGameClient().GetSkillEntities()) {
        TSkill* skill = entity ? entity->GetSkill() : nullptr;
        if (!skill) continue;
        const int32_t id = skill->GetSkillID();
        const int32_t index = skill->GetSkillIndex();
        // Skills that have no page for this class are left out without a message.
        if (!skill_index::IsSkillID(id) || index <= 0 || skill_index::GetSkillPage(ownClass, id) < 0)
            continue;
        const int32_t owner = entity->m_nKind;
        const bool locked = IsHeldByTradingGrid(owner);
        // A locked skill that finds no cell is not an error: it is tied up in another grid. Only a
        // free skill that cannot be placed is reported.
        if (Place(skill, owner, locked) || locked) continue;
        Trace(
            platform::FormatText("if(!ItemList[_slot].PushItem(GetAbs_Index(_slot,itemIndex),SkillID,NULL,"
                                 "ptSkill,itemIndex)) %d %d",
                                 index, id));
        SkillError();
    }
    // The pop-up list and the avatar's values both depend on the skills, so they are renewed with
    // the book.
    m_Main.Families().SkillPopList().SetViewList();
    if (CAvatarEntity* me = GetGameClient().GetMyAvatarEntity()) me->UpdateItemOptionParam();
}

void SkillInventory::DropStaleCells() {
    // A record freed behind the book's back has emptied its cell: the book is rebuilt from what the game
    // client holds now.
    for (const auto& page : m_Pages) {
        if (!page || !page->LostRecords()) continue;
        ResetItemList();
        // One rebuild covers all pages, so the first page with a loss ends the search.
        return;
    }
}

// Checks the skill chosen for each weapon page. A choice whose skill no longer exists, or which
// lies in another grid than the book, goes back to 0, the basic attack.
void SkillInventory::RefreshSelectSkills() {
    Trace("Setting skill index");
    TPrivData* own = OwnPrivData();
    if (!own) return;
    for (int16_t slot = 1; slot <= skill_index::kWeaponPages; ++slot) {
        const int16_t index = own->GetSelectSkillIndex(slot);
        const CSkillEntity* entity = index > 0 ? GetGameClient().FindSkillEntityByIndex(index) : nullptr;
        if (entity && entity->m_nKind == kBoxID) {
            Trace(platform::FormatText("InsertSkillEntityFromUID %d", slot));
            continue;
        }
        own->SetSelectSkillIndex(slot, 0);
    }
    // The slots count from 1, so the first weapon kind reads slot 1. Only the slot of the weapon
    // in hand becomes the skill in use.
    SetUseSkill(
        own->GetSelectSkillIndex(static_cast<int16_t>(WeaponType() - skill_index::kFirstWeaponType + 1)));
    m_Main.Families().SkillPopList().SetViewList();
}

void SkillInventory::ResetSkillBook() {
    ResetItemList();
    RefreshSelectSkills();
}

void SkillInventory::ReloadSkillList() {
    // The selection belongs to the cell the held skill was lifted from, and the rebuild below
    // replaces that cell's content.
    if (TSkill* held = Cursor().GetHoldSkill())
        if (const auto place = skill_index::PlaceOfIndex(held->GetSkillIndex())) Page(place->page).UnSelect();
    ResetItemList();
    RefreshSelectSkills();
}

// The skill in use.

void SkillInventory::SetUseSkill(int16_t skillIndex) {
    // The index is stored even if its entity is not there yet. The appearance is then left as it
    // was, and a later call with the same index can complete it.
    m_nUseSkill = skillIndex;
    int32_t id = 0;
    if (skillIndex != 0) {
        const CSkillEntity* entity = GetGameClient().FindSkillEntityByIndex(skillIndex);
        if (!entity || !entity->GetSkill()) {
            Trace("CSkillEntity *pSE ==NULL");
            return;
        }
        id = entity->GetSkill()->GetSkillID();
    } else {
        // Index 0 stands for no chosen skill and gives the basic attack of the class with the
        // current weapon.
        id = skill_index::GetDefaultSkill(OwnClass(), WeaponType());
    }
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TAvatar* record = me ? GetSessionHost().GetAvatarRecord(me) : nullptr;
    if (!record) {
        Trace("CAvatarEntity *pAE ==NULL");
        return;
    }
    record->SetAppearanceElement(kBookUseSkillElement, id);
    // The costume keeps its own copy of the element, which is updated only while the costume is
    // displayed.
    if (record->GetCostumeDisplay()) record->SetCostumeElement(kBookUseSkillElement, id);
    Trace(platform::FormatText("pTAvt->SetAppearanceElement(ITEM_USESKILL,SkillID); %d", id));
}

// Falls back to the basic attack when the index is below 100 or its cell is empty, so callers get
// an id to work with even without a chosen skill.
int32_t SkillInventory::GetUseSkillID() {
    const CItemCell* at = m_nUseSkill > 99 ? LiveCellOfIndex(m_nUseSkill) : nullptr;
    if (at && at->m_bOccupied && skill_index::IsSkillID(at->m_nID)) return at->m_nID;
    return skill_index::GetDefaultSkill(OwnClass(), WeaponType());
}

// Unlike GetUseSkillID this has no fallback: null means that the basic attack is in use.
TSkill* SkillInventory::GetUseSkill() {
    const CItemCell* at = m_nUseSkill > 99 ? LiveCellOfIndex(m_nUseSkill) : nullptr;
    return at && at->m_bOccupied ? at->m_pSkill : nullptr;
}

CSkillEntity* SkillInventory::GetUseSkillEntity() {
    const CItemCell* at = m_nUseSkill > 99 ? LiveCellOfIndex(m_nUseSkill) : nullptr;
    return at && at->m_bOccupied ? at->m_pSkillEntity : nullptr;
}

// To be told when a skill leaves its index. If it was the one in use, the basic attack is chosen
// in its place.
void SkillInventory::CheckUseSkillRemoved(int32_t index) {
    if (index == m_nUseSkill) GetGameClient().ChooseSkill(0);
}

bool SkillInventory::CheckUseSkillMP() {
    const int32_t id = GetUseSkillID();
    // Basic attacks also give false, so false does not by itself mean that the mana is too low.
    if (skill_index::IsBasicAttack(id)) return false;
    const CSkillTemplate* t = m_World.FindSkillTemplate(id);
    if (!t) return false;
    return m_Main.Families().AvatarInfo().GetMP() >= t->m_fMPCost;
}

// Experience and charge.

void SkillInventory::OnSkillExp(int16_t skillIndex, int32_t exp) {
    const CItemCell* at = LiveCellOfIndex(skillIndex);
    if (!at || !at->m_bOccupied || !at->m_pSkill) return;
    const CSkillTemplate* t = m_World.FindSkillTemplate(at->m_pSkill->GetSkillID());
    if (!t) return;
    at->m_pSkill->SetSkillExp(exp);
    // The level rises once the goal is reached: with a goal of 500, 499 is only stored and 500 or
    // 520 moves on. LevelUpSkill then sets the experience to 0, so the surplus 20 is not carried
    // over. It also rebuilds the pages, so the cell must not be used after it.
    if (!skill_index::IsSkillID(t->m_nNextSkillID) || exp < t->m_nExpGoal) return;
    LevelUpSkill(skillIndex);
    if (CAvatarEntity* me = GetGameClient().GetMyAvatarEntity()) {
        const CNTVector pos = me->GetAvtPos();
        fx::GetEventSystem().PlayEventAtPos(pos.x, pos.y, pos.z, 0, 0, 1, 0);
    }
}

int32_t SkillInventory::LevelUpSkill(int32_t index) {
    const CItemCell* at = LiveCellOfIndex(index);
    TSkill* skill = at && at->m_bOccupied ? at->m_pSkill : nullptr;
    if (!skill) {
        Trace(platform::FormatText("Skill up for non-existent level %d", index));
        return 0;
    }
    const int32_t id = skill->GetSkillID();
    // Ids whose last four digits are zero have no levels: 20000 is turned away, 20001 is not.
    if (id % 10000 == 0) {
        Trace("Level up for default skill");
        return 0;
    }
    const CSkillTemplate* old = m_World.FindSkillTemplate(id);
    if (!old) return 0;
    const std::string oldName(old->m_strName);
    // The same record takes on the next id and keeps its uuid and its index, so the skill stays in
    // its cell.
    skill->SetSkillID(old->m_nNextSkillID);
    skill->SetSkillExp(0);
    const CSkillTemplate* next = m_World.FindSkillTemplate(skill->GetSkillID());
    if (!next) return 0;
    GetSessionHost().AddChatLine(
        ChatType::kSystem,
        platform::FormatText(LoadTextStringCopy(kTextHardWorkBecame), oldName, std::string(next->m_strName)),
        Rgba::kSkyBlue, "");
    ResetItemList();
    // The index in use is unchanged but now stands for a new id, which has to be written into the
    // appearance again.
    if (index == m_nUseSkill) SetUseSkill(static_cast<int16_t>(index));
    return 1;
}

// Adds the elapsed seconds to the charge of each skill in the book and stops at the skill's own
// time: 4.9 plus 0.2 with a limit of 5 gives 5. Skills tied up in another grid do not charge.
void SkillInventory::UpdateSkillCharge(float seconds) {
    const int32_t ownClass = OwnClass();
    for (const auto& [uuid, entity] : GetGameClient().GetSkillEntities()) {
        const TSkill* skill = entity ? entity->GetSkill() : nullptr;
        if (!skill || !skill_index::IsSkillID(skill->GetSkillID()) || skill->GetSkillIndex() <= 0) continue;
        if (skill_index::GetSkillPage(ownClass, skill->GetSkillID()) < 0) continue;
        if (IsHeldByTradingGrid(entity->m_nKind)) continue;
        const CSkillTemplate* t = m_World.FindSkillTemplate(skill->GetSkillID());
        if (!t || t->m_fSkill_Time <= 0.0f) continue;
        entity->m_fSkillCharge = std::min(entity->m_fSkillCharge + seconds, t->m_fSkill_Time);
    }
}

// Moves.

bool SkillInventory::PickSkill(int32_t x, int32_t y) {
    for (int32_t page = 0; page < kPages; ++page) {
        CItemBox& grid = Page(page);
        if (!grid.SelectItemAt(x, y)) continue;
        // The id is read before the lift, which takes the skill out of its cell.
        const int32_t id = grid.GetSelectedID();
        if (!grid.PickUpItem(kBoxID, page, false)) {
            grid.UnSelect();
            return false;
        }
        Cursor().PlayItemSound(id);
        return true;
    }
    return false;
}

// Sells the skill that was just lifted if Ctrl is down and the store is open; otherwise it simply
// stays on the cursor.
void SkillInventory::OnCtrlClick() {
    CKeyState* keys = m_Main.Keyboard().KeyState();
    if (!keys || !keys->IsDown(VK_CONTROL) || !m_Main.IsShown(WINDOW_STORE)) return;
    m_Main.Families().Trade().SellHeldSkill();
}

int32_t SkillInventory::BuyHeldSkill() {
    GUIItem& cursor = Cursor();
    ITrade& store = m_Main.Families().Trade();
    // The id has to be handed to the store before the cursor is emptied.
    store.BuySkill(cursor.GetHoldID());
    cursor.ResetItem();
    store.ClearPickedGoods();
    return 1;
}

// Where the object came from decides what a drop means: a move within the book, a purchase, goods
// from a stand, or a skill coming back. Sources not listed leave it on the cursor.
int32_t SkillInventory::DropHeldObject(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    switch (cursor.GetHoldSource()) {
        case kBoxID:
            return MoveHeldSkill(x, y);
        case kBookStoreBox:
            if (m_Main.IsShown(WINDOW_BARTER)) {
                m_Main.ErrorBox().Show(kTextNoBuyInTrade, 1);
                return 0;
            }
            if (GUIItem::IsItemID(cursor.GetHoldID())) {
                m_Main.ErrorBox().Show(kTextSkillsOnly, 1);
                cursor.ResetItem();
                return 0;
            }
            return BuyHeldSkill();
        case kBookOwnStandBox:
            if (!GUIItem::IsSkillID(cursor.GetHoldID()) || GUIItem::IsItemID(cursor.GetHoldID())) return 0;
            m_Main.Families().PrivateStore().GoodsToSkill(x, y);
            return 1;
        case kBookOtherStandBox:
            // Items bought from a stand go to the bag, never to the book.
            if (!GUIItem::IsSkillID(cursor.GetHoldID()) || GUIItem::IsItemID(cursor.GetHoldID())) return 0;
            m_Main.Families().OtherPrivateStore().BuyHeldGoods(x, y);
            return 1;
        // A skill coming back from an offer, a stake or an upgrade goes to the cell its own index
        // names, not to the one under the mouse.
        case kBookBarterBox:
        case kBookStakeBox:
        case kBookUpgradeBox: {
            TSkill* skill = cursor.GetHoldSkill();
            if (!skill) return 0;
            RePushSkill(skill);
            cursor.PlayItemSound(cursor.GetHoldID());
            cursor.ResetItem();
            return 1;
        }
        default:
            return 0;
    }
}

int32_t SkillInventory::MoveHeldSkill(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    TSkill* held = cursor.GetHoldSkill();
    if (!held) return 0;
    if (CItemWindowProc(m_Main).IsStorePriceInputOpen()) return 0;
    const auto giveBack = [&] {
        RePushSkill(held);
        cursor.ResetItem();
    };
    // While a barter is open the skills are not rearranged: the held one returns to its old cell
    // and nothing is sent.
    if (m_Main.IsShown(WINDOW_BARTER)) {
        RePushSkill(held);
        cursor.PlayItemSound(cursor.GetHoldID());
        cursor.ResetItem();
        return 0;
    }
    const int32_t sourceIndex = held->GetSkillIndex();
    const std::optional<SkillPlace> source = skill_index::PlaceOfIndex(sourceIndex);
    if (!source) {
        cursor.ResetItem();
        return 0;
    }
    std::optional<SkillPlace> target;
    // A negative coordinate asks for the first free cell on the skill's own page instead of a
    // point.
    if (x < 0 || y < 0) {
        for (int32_t cell = 0; cell < kCells && !target; ++cell)
            if (!Page(source->page).HasItem(cell)) target = SkillPlace{source->page, cell};
    } else {
        for (int32_t page = 0; page < kPages && !target; ++page) {
            int32_t column = x, row = y;
            const int32_t cell = Page(page).PointToCell(column, row);
            if (cell >= 0 && cell < kCells) target = SkillPlace{page, cell};
        }
    }
    // A point between or beside the cells changes nothing, and the skill stays on the cursor.
    if (!target) return 0;
    const int32_t targetIndex = skill_index::GetIndexOfCell(target->page, target->cell);
    cursor.PlayItemSound(cursor.GetHoldID());
    if (!skill_index::IsAllowedMove(*source, *target)) {
        giveBack();
        return 0;
    }
    CItemBox& grid = Page(target->page);
    if (!grid.HasItem(target->cell)) {
        Trace(platform::FormatText("\n Server item move %d->%d\n", sourceIndex, targetIndex));
        GetGameClient().CS_ReLocateSkill(held->GetTempUUID(), static_cast<int16_t>(targetIndex));
        Trace(platform::FormatText("pGC->CS_ReLocateSkill(sindex,dindex); %d %d", sourceIndex, targetIndex));
        // The rebuild below places skills by their index, so the new index must be set before it,
        // and the chosen indexes are renumbered while both numbers are at hand.
        held->SetSkillIndex(static_cast<int16_t>(targetIndex));
        Trace(platform::FormatText("\n Item move %d->%d\n", sourceIndex, targetIndex));
        SwapSelectSkillIndex(target->page, sourceIndex, targetIndex);
        Page(source->page).UnSelect();
        cursor.ResetItem();
        ResetItemList();
        return 1;
    }
    const CItemCell* at = grid.Cell(target->cell);
    TSkill* other = at ? at->m_pSkill : nullptr;
    // A skill that is locked or belongs to another grid cannot be displaced; the held one stays in
    // hand.
    if (!other || at->m_bLocked || (at->m_pSkillEntity && at->m_pSkillEntity->m_nKind != kBoxID)) return 0;
    // The skill goes back while it still has its old index, because RePushSkill finds the cell
    // through it.
    giveBack();
    GetGameClient().CS_ReLocateSkill(held->GetTempUUID(), static_cast<int16_t>(targetIndex));
    Trace(platform::FormatText("pGC->CS_ReLocateSkill(sindex,dindex); %d %d", sourceIndex, targetIndex));
    // One request names only the held skill. The client carries out the other half of the exchange
    // itself: with 101 and 103, both records swap numbers before the rebuild.
    other->SetSkillIndex(static_cast<int16_t>(sourceIndex));
    held->SetSkillIndex(static_cast<int16_t>(targetIndex));
    SwapSelectSkillIndex(target->page, sourceIndex, targetIndex);
    ResetItemList();
    return 1;
}

void SkillInventory::SwapSelectSkillIndex(int32_t page, int32_t a, int32_t b) {
    // The skill in use follows its skill on every page, also on the pages without a selected skill.
    const int16_t use = m_nUseSkill;
    if (TPrivData* own = OwnPrivData(); own && page >= 0 && page < skill_index::kWeaponPages) {
        const auto slot = static_cast<int16_t>(page + 1);
        const int16_t selected = own->GetSelectSkillIndex(slot);
        // With a = 101 and b = 103, a chosen 101 becomes 103 and a chosen 103 becomes 101; other
        // choices stay. The else matters, since a second plain test would turn the new value back.
        if (selected == a)
            own->SetSelectSkillIndex(slot, static_cast<int16_t>(b));
        else if (selected == b)
            own->SetSelectSkillIndex(slot, static_cast<int16_t>(a));
    }
    // 0 means the basic attack and is not a place in the book, so it takes no part in the
    // exchange.
    if (use != 0 && use == a)
        SetUseSkill(static_cast<int16_t>(b));
    else if (use != 0 && use == b)
        SetUseSkill(static_cast<int16_t>(a));
}

bool SkillInventory::IsDropPending() const {
    return m_DropWait.IsWaiting();
}

// Asks the server to drop the held skill, one at a time. The cursor is emptied at once, but the
// entity stays until OnDropSkill brings the answer.
void SkillInventory::DropSkill() {
    if (IsDropPending()) return;
    GUIItem& cursor = Cursor();
    TSkill* held = cursor.GetHoldSkill();
    if (!held) return;
    GetGameClient().CS_DropSkill(held->GetTempUUID());
    m_DropWait.Start();
    Trace(platform::FormatText("Drop skill %d", held->GetTempUUID()));
    cursor.PlayItemSound(cursor.GetHoldID());
    cursor.ResetItem();
}

void SkillInventory::OnDropSkill(int16_t tempUUID) {
    // Ends the wait before the lookup, so an answer about an unknown skill does not block further
    // drops.
    m_DropWait.End();
    // The entity leaves the client's list but lives on in this pointer, because its name and its
    // index are still needed below.
    std::unique_ptr<CSkillEntity> entity = GetGameClient().GetSkillEntities().count(tempUUID)
                                               ? GetGameClient().PopSkillEntity(tempUUID)
                                               : nullptr;
    TSkill* skill = entity ? entity->GetSkill() : nullptr;
    if (!skill) {
        Trace(platform::FormatText("DropSkill_Proc if(pOriginSE == NULL)  %d", tempUUID));
        return;
    }
    const CSkillTemplate* t = m_World.FindSkillTemplate(skill->GetSkillID());
    GetSessionHost().AddInfoLine(
        0,
        platform::FormatText(LoadTextStringCopy(kTextYouDrop), t ? std::string(t->m_strName) : std::string()),
        Rgba::kCoral);
    // The book's cell is cleared while the record still lives; the hand, an offer, a stake, the stand and
    // the tooltips that still show it let go of it as the entity frees it.
    RemoveSkillAt(skill->GetSkillIndex(), skill->GetSkillID());
    entity.reset();
    // Besides refilling the pages this also resets a weapon's choice that named the dropped skill.
    ResetSkillBook();
}

// Puts a skill lifted from the book back into its cell. Objects from other grids are left to their
// own windows.
void SkillInventory::CancelHeldSkill() {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(kBoxID)) return;
    if (TSkill* skill = cursor.GetHoldSkill()) RePushSkill(skill);
    cursor.ResetItem();
}

void SkillInventory::ReturnHeldItem(int32_t, TItem*, TSkill* skill) {
    if (skill) RePushSkill(skill);
}

// Returns the index a bought skill should get at this point, or -1 if its page has no suitable
// cell.
int32_t SkillInventory::GetBuySkillIndex(int32_t x, int32_t y, int32_t skillID) {
    int32_t page = GetSkillPage(skillID);
    // A point off the shared page's cells buys into the page after it.
    if (page == skill_index::kSharedPage && Page(page).GetIndexFromPos(x, y) < 0) page = 5;
    const int32_t cell = page >= 0 && page < kPages ? Page(page).GetDropIndex(x, y, skillID) : -1;
    return cell < 0 ? -1 : skill_index::GetIndexOfCell(page, cell);
}
