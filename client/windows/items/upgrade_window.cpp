/*
 * Carries the shared course of an upgrade, from the object in the key slot to the materials sent
 * with the request. LookUpRecipe turns that object and the recipe index into a record, FillViews
 * lays out the wanted materials, and CheckReady compares the placed ones with them cell by cell.
 * The material and view grids must therefore keep the same size, position and numbering. Clicks go
 * through LButtonUp to the buttons first and then to the window's own pick and drop methods. On
 * closing or retrying, placed objects are handed back before the grids are cleared.
 */
#include "client/windows/items/upgrade_window.h"

#include <algorithm>
#include <string>

#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/session/item_windows.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/item_entity.h"
#include "client/world/upgrade_list.h"
#include "netlib/priv_data.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr float kCell = 33.0f;
constexpr Rgba kMatch = Rgba::kNavyVeil;
// The low fourth value, the alpha, leaves the object visible under the tint.
constexpr Rgba kMismatch{109, 45, 51, 91};

}  // namespace

CUpgradeWindow::CUpgradeWindow(GUI_MainGame& main, int32_t boxID, int32_t windowID)
    : CGameWindowBase({.width = kWidth, .height = kHeight}),
      m_Main(main),
      m_World(main),
      m_nBoxID(boxID),
      m_nWindowID(windowID) {
    // The grids are built with m_World, which is declared before them and so is constructed
    // earlier and destroyed later than they are.
    for (auto* slot : {&m_pKey, &m_pResult, &m_pRing})
        *slot = std::make_unique<CItemBox>(m_World, main.Item());
    for (auto* grids : {&m_Materials, &m_Views})
        for (auto& grid : *grids) grid = std::make_unique<CItemBox>(m_World, main.Item());
}

CUpgradeWindow::~CUpgradeWindow() = default;

ICarryBox* CUpgradeWindow::Bag() {
    return &m_Main.Families().CarryBox();
}

GUIItem& CUpgradeWindow::Cursor() {
    return m_Main.Item();
}

int16_t CUpgradeWindow::RingChance(int32_t ringID) const {
    const auto it = m_RingChances.find(ringID);
    return it == m_RingChances.end() ? 0 : it->second;
}

// Chances are in tenths of a percent, keyed by item id in three runs: 340001 to 340009, 340011 to
// 340019 and 340021 to 340030. For example, 340012 gets kSecond[1] = 210, which is 21%. The third
// run has ten entries and needs its own loop; its last two share 880.
void CUpgradeWindow::FillRingChances() {
    static constexpr int16_t kFirst[] = {90, 180, 270, 360, 450, 550, 640, 730, 820};
    static constexpr int16_t kSecond[] = {120, 210, 300, 380, 490, 580, 670, 760, 850};
    static constexpr int16_t kThird[] = {150, 240, 330, 430, 520, 610, 700, 790, 880, 880};
    m_RingChances.clear();
    for (int32_t n = 0; n < 9; ++n) {
        m_RingChances[340001 + n] = kFirst[n];
        m_RingChances[340011 + n] = kSecond[n];
    }
    for (int32_t n = 0; n < 10; ++n) m_RingChances[340021 + n] = kThird[n];
}

// Without a recipe the last text is returned unchanged. Both numbers are cut to whole percent by
// integer division: a recipe value of 655 with ring 340001 in the slot gives "65% (9%)".
std::string CUpgradeWindow::ChanceLabel() {
    if (!m_pRecipe) return m_strChance;
    const int32_t chance = m_pRecipe->m_nValue16;
    const CItemCell* ring = Ring().Cell(Ring().GetSingleItemIndex());
    // An empty slot, or a ring the table does not list, shows the recipe's chance alone.
    if (ring && m_RingChances.contains(ring->m_nID))
        return platform::FormatText("%d%% (%d%%)", chance / 10, RingChance(ring->m_nID) / 10);
    return platform::FormatText("%d%%", chance / 10);
}

// The text and colour are stored beside the drawn message for MessageText and MessageColour, so a
// change that bypasses this method would leave them out of step with the screen.
void CUpgradeWindow::SetMessage(const std::string& text, const Rgba& rgba) {
    m_strMessage = text;
    m_MessageColour = rgba;
    m_Message.SetText(text);
    m_Message.SetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Closing and clearing.

bool CUpgradeWindow::Close(bool) {
    if (Cursor().IsHolding()) return false;
    if (!CanHandBack(false)) return false;
    Hide();
    return true;
}

void CUpgradeWindow::Hide() {
    // A hidden window has nothing to hand back, and the inventory the player opened stays open.
    if (!m_bShow) return;
    m_Main.MenuProc().RemoveMenu(m_nWindowID);
    m_bShow = 0;
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    // ReturnPlaced has to come before ResetWindow, since it needs the placed objects that the
    // reset clears from the grids.
    ReturnPlaced();
    ResetWindow();
    CloseCompanions();
    // Comes last, so that bag cells still locked under this box id after the hand-back are freed
    // as well.
    if (ICarryBox* bag = Bag()) bag->ReleaseItemsOfBox(m_nBoxID);
}

void CUpgradeWindow::ClearCommon() {
    for (int32_t page = 0; page < 2; ++page) {
        for (CItemBox* grid : {&Views(page), &Materials(page)}) {
            grid->UnSelect();
            grid->ClearAll();
        }
    }
    for (CItemBox* grid : {&Key(), &Result(), &Ring()}) {
        grid->UnSelect();
        grid->ClearAll();
    }
    m_ResultName.SetText("");
    m_KeyName.SetText("");
    m_Cost.SetText("");
    m_nRecipeIndex = 0;
    m_nPage = 0;
    m_bReady = 0;
    m_ItemMaterials.clear();
    m_SkillMaterials.clear();
    m_pEntry = nullptr;
    SetMessage(LoadTextStringCopy(kTextBringHaisRing), Rgba::kWhite);
}

// Handles items only: cells holding a skill have no m_pItem and are skipped. With checked set, an
// item the bag does not take stays in its grid; without it the item leaves the grid either way.
void CUpgradeWindow::ReturnItemsTo(ICarryBox& bag, bool checked, const std::vector<CItemBox*>& grids) {
    for (CItemBox* grid : grids) {
        for (int32_t n = 0; n < grid->GetCellCount(); ++n) {
            const CItemCell* cell = grid->Cell(n);
            if (!cell || !cell->m_bOccupied || cell->m_nID <= 0 || !cell->m_pItem) continue;
            TItem* item = cell->m_pItem;
            // The item is still in the bag in its lent cell, so that entry is taken out before the
            // item is inserted again.
            bag.RemoveItem(item);
            if (bag.InsertItemChecked(item) || !checked) grid->PopItem(n);
        }
    }
}

// Putting objects down and moving them inside the window.

bool CUpgradeWindow::PushLent(CItemBox& grid, int32_t cell) {
    GUIItem& cursor = Cursor();
    TItem* item = cursor.GetHoldItem();
    TSkill* skill = cursor.GetHoldSkill();
    const int32_t id = cursor.GetHoldID();
    if (cell < 0 || !grid.PushItem(static_cast<int16_t>(cell), id, item, skill, -1, 0)) return false;
    if (skill) {
        LendSkill(*skill);
    } else if (item) {
        if (ICarryBox* bag = Bag()) bag->PushItemLocked(item, m_nBoxID);
    }
    cursor.PlayItemSound(id);
    return true;
}

// A negative x or y means there is no point, and the grid is searched for a free place instead.
int32_t CUpgradeWindow::MoveCell(CItemBox& grid, int32_t x, int32_t y) {
    return x < 0 || y < 0 ? grid.FindEmptySpace(Cursor().GetHoldID()) : grid.GetIndexFromPos(x, y);
}

int32_t CUpgradeWindow::MaterialMoveCell(int32_t x, int32_t y, int32_t& page) {
    page = m_nPage;
    if (x >= 0 && y >= 0) return Materials(page).GetIndexFromPos(x, y);
    const int32_t id = Cursor().GetHoldID();
    int32_t cell = Materials(page).FindEmptySpace(id);
    if (cell < 0) {
        // Moves to the other page, 0 to 1 or 1 to 0. Only the caller's page changes; m_nPage, and
        // with it the page on screen, stays. If the other page is full too, the result is
        // negative.
        page = 1 - page;
        cell = Materials(page).FindEmptySpace(id);
    }
    return cell;
}

// A false result has two meanings that tried separates: false if there was no cell or the push
// failed, true if the place was covered and the exchange was not possible or did not succeed.
bool CUpgradeWindow::MoveHeldInto(CItemBox& grid, int32_t cell, bool* tried) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    if (tried) *tried = false;
    if (cell < 0) return false;
    if (grid.IsEmptySpace(cell, id)) {
        if (!grid.PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), cursor.GetHoldSkill(), -1,
                           0))
            return false;
        grid.UnSelect();
        cursor.ResetItem();
        return true;
    }
    if (tried) *tried = true;
    // An exchange needs one object to swap with; a negative index means there is none to take.
    const int32_t other = grid.GetOverlapItemIndex(cell, id);
    if (other < 0 || !grid.CanChangeItem(cell, other, id)) return false;
    return grid.ExchangeItem(m_nBoxID, cell, other);
}

// The recipe.

const CUpgradeRecord* CUpgradeWindow::LookUpRecipe(const CUpgradeEntry** entryOut) const {
    // The key slot must hold exactly one object; an empty slot gives -1 and ends the lookup.
    const int32_t id = m_pKey->GetItemCount() == 1 ? m_pKey->GetSingleItemID() : -1;
    if (id <= 0) return nullptr;
    const CUpgradeTables& data = Recipes();
    const CUpgradeGroup* group = data.FindGroup(m_nGroup);
    if (!group || group->m_Entries.empty()) return nullptr;
    const CUpgradeEntry* entry = data.FindEntry(m_nGroup, id);
    if (!entry) return nullptr;
    // Set before the recipe index is checked, so a caller can get the entry even when the returned
    // record is null. NextRecipe relies on the entry alone.
    if (entryOut) *entryOut = entry;
    if (m_nRecipeIndex < 0 || static_cast<size_t>(m_nRecipeIndex) >= entry->nIDs.size()) return nullptr;
    return data.FindRecord(entry->nIDs[static_cast<size_t>(m_nRecipeIndex)]);
}

bool CUpgradeWindow::FillViews(const CUpgradeRecord& record) {
    for (int32_t n = 0; n < 10; ++n) {
        // m_nValues[0] is the cost, so the material ids start one place later than their counts:
        // m_nValues[1] goes with m_nShorts[0], and m_nValues[10] with m_nShorts[9]. A pair with a
        // count of 0 or less is skipped before its id is tested.
        const int32_t id = record.m_nValues[n + 1];
        const int32_t count = record.m_nShorts[n];
        if (count <= 0) continue;
        if (!AcceptsMaterial(id)) return false;
        for (int32_t unit = 0; unit < count; ++unit) AddMaterialView(id);
    }
    return true;
}

// Fills page 0 first and goes to page 1 only when the first has no place for this id. The views
// carry no item or skill record, just the id.
void CUpgradeWindow::AddMaterialView(int32_t id) {
    for (int32_t page = 0; page < 2; ++page) {
        CItemBox& view = Views(page);
        const int32_t cell = view.FindEmptySpace(id);
        if (cell >= 0) {
            view.PushItem(static_cast<int16_t>(cell), id, nullptr, nullptr, -1, 0);
            return;
        }
    }
}

void CUpgradeWindow::NextRecipe() {
    const CUpgradeEntry* entry = nullptr;
    LookUpRecipe(&entry);
    if (!entry) return;
    // Stops at the last recipe without wrapping: with three ids the index goes 0, 1, 2 and stays
    // at 2.
    if (static_cast<size_t>(m_nRecipeIndex + 1) < entry->nIDs.size()) {
        ++m_nRecipeIndex;
        ShowRecipe();
    }
}

void CUpgradeWindow::PrevRecipe() {
    if (m_nRecipeIndex - 1 >= 0) {
        --m_nRecipeIndex;
        ShowRecipe();
    }
}

// Decides whether the placed materials cover the recipe exactly. Gold is tested first, and a
// shortage opens the error box on each call, so this is not a silent query.
bool CUpgradeWindow::CheckReady() {
    const CUpgradeRecord* record = LookUpRecipe();
    if (!record) return false;
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TPrivData* own = me ? me->GetTPrivData() : nullptr;
    const int64_t cost = record->m_nValues[0];
    // The negative test comes before the cast, because a negative cost would turn into a huge
    // unsigned number.
    if (!own || cost < 0 || own->GetGold() < static_cast<uint64_t>(cost)) {
        m_Main.ErrorBox().Show(kTextNotEnoughDien, 1);
        return false;
    }
    int32_t placed = 0;
    for (int32_t page = 0; page < 2; ++page) {
        CItemBox& grid = Materials(page);
        CItemBox& view = Views(page);
        for (int32_t n = 0; n < grid.GetCellCount(); ++n) {
            // Position counts as well as kind: the right material in the wrong cell fails, and so
            // does an extra object where the view is empty. If three units are wanted and two are
            // placed, the third cell differs and the answer is false.
            if (grid.GetCellID(n) != view.GetCellID(n)) return false;
            // Only the anchor cell counts, so an object covering several cells adds one. The count
            // matters when both grids are empty: all cells match then, yet nothing was placed.
            if (grid.HasItem(n) && grid.GetAnchorIndex(n) == n) ++placed;
        }
    }
    return placed > 0;
}

// Buttons.

void CUpgradeWindow::Retry() {
    m_World.ProfileLine(RetryLine(true));
    ReturnPlaced();
    ResetWindow();
    m_World.ProfileLine(RetryLine(false));
}

// Refine, Retry and Close react only with an empty cursor, while the recipe and page arrows also
// work with an object held, so it can be carried to the other page. The result is true only for a
// button; picking up or dropping returns false.
bool CUpgradeWindow::LButtonUp(int32_t x, int32_t y) {
    const bool holding = Cursor().IsHolding();
    if (!holding) {
        // Ready is tested before the click, as OnDraw shows the button only in that state.
        if (m_bReady && m_Refine.CheckClick(x, y)) {
            if (CanHandBack(true)) {
                m_World.ProfileLine(RequestLine());
                RequestUpgrade();
            }
            return true;
        }
        if (m_Retry.CheckClick(x, y)) {
            if (CanHandBack(false)) Retry();
            return true;
        }
        if (m_Close.CheckClick(x, y)) {
            if (CanHandBack(false)) Close(false);
            return true;
        }
    }
    // The arrows exist only when there is a choice of at least two recipes; OnDraw uses the same
    // condition.
    if (m_pEntry && m_pEntry->nIDs.size() >= 2) {
        if (m_PrevRecipe.CheckClick(x, y)) {
            PrevRecipe();
            return true;
        }
        if (m_NextRecipe.CheckClick(x, y)) {
            NextRecipe();
            return true;
        }
    }
    if (m_PrevPage.CheckClick(x, y)) {
        m_nPage = 0;
        return true;
    }
    if (m_NextPage.CheckClick(x, y)) {
        m_nPage = 1;
        return true;
    }
    if (holding)
        DropHeld(x, y);
    else
        PickUpAt(x, y);
    return false;
}

// The request and its outcome.

void CUpgradeWindow::CollectMaterials(std::vector<int16_t>& items, std::vector<int16_t>& skills) {
    m_ItemMaterials.clear();
    m_SkillMaterials.clear();
    // Two pages of 24 cells give at most 48 entries, so lists that start empty do not grow beyond
    // this.
    items.reserve(50);
    skills.reserve(50);
    for (int32_t page = 0; page < 2; ++page) {
        CItemBox& grid = Materials(page);
        for (int32_t n = 0; n < grid.GetCellCount(); ++n) {
            if (!grid.HasItem(n)) continue;
            if (TItem* item = grid.GetItem(n)) {
                const int16_t uuid = item->GetTempUUID();
                // An object covering several cells is met once per cell, and its TempUUID must go
                // out once. Items and skills are compared within their own lists only, so an item
                // and a skill may share a number.
                if (std::find(items.begin(), items.end(), uuid) != items.end()) continue;
                items.push_back(uuid);
                m_ItemMaterials.push_back({item->GetItemIndex(), uuid});
            } else if (TSkill* skill = grid.GetSkill(n)) {
                const int16_t uuid = skill->GetTempUUID();
                if (std::find(skills.begin(), skills.end(), uuid) != skills.end()) continue;
                skills.push_back(uuid);
                m_SkillMaterials.push_back({skill->GetSkillIndex(), uuid});
            }
        }
    }
}

// The bag cell is cleared whether or not the entity still exists; the result speaks only of the
// entity.
bool CUpgradeWindow::DeleteItem(int16_t index, int16_t uuid) {
    if (ICarryBox* bag = Bag()) bag->DeleteItemByUUID(index, uuid);
    return GetGameClient().PopItemEntity(uuid) != nullptr;
}

// Layout and drawing.

void CUpgradeWindow::PlaceAtDefault() {
    const GUIState& state = GetGUIHost().State();
    m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - ScaleX(kWidth);
    m_nY = DefaultTop();
}

bool CUpgradeWindow::Layout(bool reset) {
    if (reset)
        PlaceAtDefault();
    else if (!FollowDrag())
        return false;
    LayoutParts(false);
    return true;
}

// The key and result slots are not created here, so each window has to create its own.
void CUpgradeWindow::CreateCommon() {
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Portrait.SetTexID("npc1000.shd");
    m_Title.SetTextID(494);
    m_NpcName.SetText("NPC");
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_PrevRecipe.SetTexID("itemupgrade01.shd");
    m_PrevRecipe.SetButtonRect(0, 1988, 0, 1988, 72, 1988, 32, 52);
    m_NextRecipe.SetTexID("itemupgrade01.shd");
    m_NextRecipe.SetButtonRect(36, 1988, 36, 1988, 108, 1988, 32, 52);
    m_PrevPage.SetTexID("itemupgrade01.shd");
    m_PrevPage.SetButtonRect(0, 1992, 0, 1992, 72, 1992, 33, 53);
    m_NextPage.SetTexID("itemupgrade01.shd");
    m_NextPage.SetButtonRect(37, 1991, 37, 1991, 109, 1991, 33, 53);
    for (CLogInButton* b : {&m_Refine, &m_Retry}) {
        b->SetTexID("public_message.shd");
        b->SetButtonRect(0, 1120, 308, 1120, 616, 1120, 308, 80);
    }
    m_Refine.m_Label.SetTextID(479);
    m_Retry.m_Label.SetTextID(kTextTryAgain);
    for (CLogInButton* b :
         {&m_Refine, &m_Retry, &m_Close, &m_NextRecipe, &m_PrevRecipe, &m_NextPage, &m_PrevPage})
        b->SetOwnerID(m_nWindowID);
    m_Cost.SetNumberFormat(true);
    m_Cost.SetColor(255, 255, 255);
    m_KeyName.SetColor(255, 248, 103);
    m_ResultName.SetColor(255, 248, 103);
    m_RingHint.SetTextID(551, true);
    m_strChance = "0%";
    SetMessage(LoadTextStringCopy(kTextBringHaisRing), Rgba::kWhite);
    FillRingChances();
    const auto cellW = static_cast<float>(ScaleX(kCell));
    const auto cellH = static_cast<float>(ScaleY(kCell));
    Ring().Create(ScaleX(kCell), 1, 1, cellW, cellH, 0, 0, 0, m_nBoxID);
    for (int32_t page = 0; page < 2; ++page) {
        // Cell numbers run on across the pages: page 0 starts at 0 and page 1 at 24. The 6 by 4
        // grids below must stay in step with kMaterialCells, or the ranges would overlap or leave
        // gaps.
        const int16_t first = static_cast<int16_t>(page * kMaterialCells);
        Materials(page).Create(ScaleX(kCell), 6, 4, cellW, cellH, 0, 0, first, m_nBoxID);
        Views(page).Create(ScaleX(kCell), 6, 4, cellW, cellH, 0, 0, first, m_nBoxID);
    }
}

void CUpgradeWindow::PlaceCommonParts(int32_t costY) {
    // Comes first, because the frames, the title and the close button are placed from the scaled
    // width and height.
    ScaleFrame(kWidth, kHeight);
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame}) {
        frame->SetTexRect(0, 0, 1016, 1940);
        PlaceAt(*frame, x, y, m_nWidth, m_nHeight);
    }
    PlaceAt(m_Title, x, y, m_nWidth, ScaleY(22));
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_Close, x + closeX, y + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_NpcName, x + ScaleX(19), y + ScaleY(40), ScaleX(222), ScaleY(12));
    PlaceAt(m_Portrait, x + ScaleX(19), y + ScaleY(66), ScaleX(69), ScaleY(72));
    m_Message.SetRect(x + ScaleX(94), y + ScaleY(65), ScaleX(136), ScaleY(72));
    // The box grows with the lines its text needs at its width.
    m_Message.SetText(m_Message.GetText());
    PlaceAt(m_KeyName, x + ScaleX(12), y + ScaleY(153), ScaleX(100), ScaleY(15));
    PlaceAt(m_ResultName, x + ScaleX(144), y + ScaleY(153), ScaleX(100), ScaleY(15));
    Ring().SetPos(x + ScaleX(111), y + ScaleY(193));
    for (int32_t page = 0; page < 2; ++page) {
        // Materials and views share one origin, so a placed object covers the greyed one in the
        // same cell, just as CheckReady and TintPlaced compare them by index.
        Materials(page).SetPos(x + ScaleX(29), y + ScaleY(291));
        Views(page).SetPos(x + ScaleX(29), y + ScaleY(291));
    }
    // The cells grow with the frame they are painted on, as the click areas do.
    for (CItemBox* grid : {&Ring(), &Materials(0), &Materials(1), &Views(0), &Views(1)})
        grid->SetCellSize(ScaleX(kCell), static_cast<float>(ScaleX(kCell)),
                          static_cast<float>(ScaleY(kCell)));
    PlaceAt(m_PrevPage, x + ScaleX(11), y + ScaleY(354), ScaleX(8), ScaleY(13));
    PlaceAt(m_NextPage, x + ScaleX(236), y + ScaleY(354), ScaleX(8), ScaleY(13));
    PlaceAt(m_Cost, x + ScaleX(103), y + ScaleY(costY), ScaleX(125), ScaleY(13));
    PlaceAt(m_Refine, x + ScaleX(26), y + ScaleY(458), ScaleX(77), ScaleY(20));
    PlaceAt(m_Refine.m_Label, x + ScaleX(26), y + ScaleY(458), ScaleX(77), ScaleY(20));
    PlaceAt(m_Retry, x + ScaleX(154), y + ScaleY(458), ScaleX(77), ScaleY(20));
    PlaceAt(m_Retry.m_Label, x + ScaleX(154), y + ScaleY(458), ScaleX(77), ScaleY(20));
    // The drag strip ends where the close button begins, at 254 - 42 = 212 unscaled, so a press on
    // the button does not start a drag.
    SetDragArea(closeX, ScaleY(22));
}

void CUpgradeWindow::OnDraw() {
    if (!m_bShow) return;
    Layout(false);
    // Tested on each drawn frame, so walking away from the NPC is noticed without a separate
    // timer. Nothing more is drawn in that frame.
    if (IsServedNpcOutOfReach(m_nGroup)) {
        CloseOutOfReach();
        return;
    }
    DrawFrames();
    const GUIState& state = GetGUIHost().State();
    const int32_t mx = state.mouseX;
    const int32_t my = state.mouseY;
    m_Title.DrawText(1);
    if (m_bReady) {
        m_Refine.Update(mx, my);
        m_Refine.m_Label.DrawText(1);
    }
    m_Retry.Update(mx, my);
    m_Retry.m_Label.DrawText(1);
    m_Close.Update(mx, my);
    if (m_pEntry && m_pEntry->nIDs.size() >= 2) {
        m_PrevRecipe.Update(mx, my);
        m_NextRecipe.Update(mx, my);
    }
    m_PrevPage.Update(mx, my);
    m_NextPage.Update(mx, my);
    m_Portrait.Draw();
    m_NpcName.DrawText(1);
    m_Message.Draw();
    m_Cost.DrawText(2);
    m_KeyName.DrawText(1);
    m_ResultName.DrawText(1);
    // The grids come after the controls and before the ring hint, which would otherwise be painted
    // over.
    DrawGrids(mx, my);
    // The hint is for an empty ring slot only, and it stays away while an object is being carried.
    if (RingSlotInUse() && !Cursor().IsHolding() && Ring().GetSingleItemIndex() < 0 &&
        m_RingHint.IsInHotRect(mx, my)) {
        m_RingHint.SetPos(mx + 15, my - 7);
        m_RingHint.Draw(0, Rgba::kWhite.data());
    }
    UpdateTooltip();
}

void CUpgradeWindow::TintPlaced(bool matchesToo) {
    CItemBox& page = Materials(m_nPage);
    CItemBox& view = Views(m_nPage);
    for (int32_t n = 0; n < page.GetCellCount(); ++n) {
        // Only anchor cells are tinted, so an object covering several cells is not tinted once for
        // each of them.
        if (!page.HasItem(n) || page.GetAnchorIndex(n) != n) continue;
        if (page.GetCellID(n) != view.GetCellID(n))
            page.FillCell(*m_pDrawer, n, kMismatch);
        else if (matchesToo)
            page.FillCell(*m_pDrawer, n, kMatch);
    }
}

// The label is built anew at each draw, so a ring put in or taken out shows at once without any
// notice to this window.
void CUpgradeWindow::DrawChance() {
    if (!m_pRecipe) return;
    m_strChance = ChanceLabel();
    m_Chance.SetText(m_strChance);
    m_Chance.DrawText(1);
}

// View cells hold an id without a record, so they get a tooltip target only with byIdAlone set.
// True means an object lies under the point, even if it had no record and the target was left as
// it was.
bool CUpgradeWindow::ReportAt(CItemBox& grid, int32_t x, int32_t y, bool byIdAlone) {
    const CItemCell* cell = grid.Cell(grid.GetItemIndexAt(x, y));
    if (!cell || cell->m_nID <= 0) return false;
    if (byIdAlone)
        Cursor().SetReportID(cell->m_nID, m_nBoxID, nullptr, nullptr);
    else if (cell->m_pItem || cell->m_pSkill)
        Cursor().SetReportID(cell->m_nID, m_nBoxID, cell->m_pItem, cell->m_pSkill);
    return true;
}
