/*
 * Carries what the NPC windows that borrow items from the bag have in common: recipe pages and the
 * cycle of lending, sending and giving back. A lent item lies in a grid here while the bag keeps
 * it locked under m_nLendBoxID. CollectSent gathers the placed items for a request; afterwards
 * RemoveOfferedItems deletes what m_Sent lists, while ReturnItems puts items back in the bag. Show
 * and CloseWindow also open and close the inventory, and BeginDraw closes the window once its NPC
 * is out of reach.
 */
#include "client/windows/items/npc_item_window.h"

#include <algorithm>
#include <utility>

#include "client/base/config_settings.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/item_windows.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/priv_data.h"
#include "platform/text_format.h"

namespace {}  // namespace

// The recipe pages.

CRecipePages::CRecipePages(CGameItemBoxWorld& world, GUIItem& cursor, int32_t pages) {
    // Each page is a pair of grids with the same index: what the player placed, and the view of
    // what the recipe wants. The other methods rely on both lists having the same length.
    for (int32_t page = 0; page < pages; ++page) {
        m_Placed.push_back(std::make_unique<CItemBox>(world, cursor));
        m_Views.push_back(std::make_unique<CItemBox>(world, cursor));
    }
}

void CRecipePages::Create(int32_t cellPixels, int32_t columns, int32_t rows, float cellW, float cellH,
                          int32_t x, int32_t y, int32_t boxID) {
    for (int32_t page = 0; page < Count(); ++page) {
        // Bases continue from page to page: with 6 columns and 4 rows the pages start at 0, 24 and
        // 48. The last base must fit an int16_t.
        const auto base = static_cast<int16_t>(page * columns * rows);
        Placed(page).Create(cellPixels, columns, rows, cellW, cellH, x, y, base, boxID);
        View(page).Create(cellPixels, columns, rows, cellW, cellH, x, y, base, boxID);
    }
}

void CRecipePages::SetPos(int32_t x, int32_t y) {
    for (int32_t page = 0; page < Count(); ++page) {
        Placed(page).SetPos(x, y);
        View(page).SetPos(x, y);
    }
}

void CRecipePages::SetCellSize(int32_t cellPixels, float cellW, float cellH) {
    for (int32_t page = 0; page < Count(); ++page) {
        Placed(page).SetCellSize(cellPixels, cellW, cellH);
        View(page).SetCellSize(cellPixels, cellW, cellH);
    }
}

void CRecipePages::ClearView() {
    for (int32_t page = 0; page < Count(); ++page) View(page).ClearAll();
    m_nViewPages = 0;
}

// Puts the id on the first page with room for it. On failure it returns -1 and leaves page at
// Count(), one past the last, so page is valid only with a cell of 0 or more.
int32_t CRecipePages::AddViewItem(int32_t id, int32_t& page) {
    for (page = 0; page < Count(); ++page) {
        CItemBox& view = View(page);
        const int32_t cell = view.FindEmptySpace(id);
        if (cell < 0) continue;
        view.PushItem(static_cast<int16_t>(cell), id, nullptr, nullptr, -1, 0);
        // Only ever grows: an item on page 1 makes it 2, and a later small item that fits on page
        // 0 leaves it at 2.
        m_nViewPages = std::max(m_nViewPages, page + 1);
        return cell;
    }
    return -1;
}

void CRecipePages::WriteText() {
    m_strText = platform::FormatText("%d / %d", m_nPage + 1, m_nViewPages);
    m_Label.SetText(m_strText);
}

void CRecipePages::SetPage(int32_t page) {
    // Page 0 is accepted even with an empty view. With 2 view pages, 0 and 1 pass; -1 and 2 are
    // ignored and the current page stays.
    if (page < 0 || page >= std::max(1, m_nViewPages) || page >= Count()) return;
    m_nPage = page;
    WriteText();
}

// Page arrows are carried out here, but a recipe arrow is only reported through recipeStep for the
// caller to act on. True with a step of 0 means a page arrow took the click, even if there was no
// further page.
bool CRecipePages::ClickArrows(int32_t x, int32_t y, int32_t& recipeStep) {
    recipeStep = 0;
    if (PrevRecipe().CheckClick(x, y)) {
        recipeStep = -1;
    } else if (NextRecipe().CheckClick(x, y)) {
        recipeStep = +1;
    } else if (PrevPage().CheckClick(x, y)) {
        SetPage(m_nPage - 1);
    } else if (NextPage().CheckClick(x, y)) {
        SetPage(m_nPage + 1);
    } else {
        return false;
    }
    return true;
}

bool CRecipePages::StepRecipe(const CShortList* list, int32_t& index, int32_t step) {
    if (!list || list->empty()) return false;
    // Happens before the range check, so a step that fails at either end also returns to the first
    // page.
    m_nPage = 0;
    const int32_t next = index + step;
    if (next < 0 || static_cast<size_t>(next) >= list->size()) return false;
    // A negative entry marks the end of the list. With {12, 40, -1}, stepping +1 from index 1 sets
    // index to 0 and returns false, so false does not mean that index is unchanged.
    if ((*list)[static_cast<size_t>(next)] < 0) {
        index = 0;
        return false;
    }
    index = next;
    return true;
}

// Compares ids cell by cell on all pages, so the right item in the wrong cell fails, and so does
// an extra one. Only ids are compared, not amounts.
bool CRecipePages::MatchesView() {
    int32_t placed = 0;
    for (int32_t page = 0; page < Count(); ++page) {
        CItemBox& grid = Placed(page);
        CItemBox& view = View(page);
        for (int32_t n = 0; n < grid.GetCellCount(); ++n)
            if (grid.GetCellID(n) != view.GetCellID(n)) return false;
        placed += grid.GetItemCount();
    }
    // Empty grids match an empty view, so at least one placed item is required.
    return placed > 0;
}

void CRecipePages::Clear() {
    for (int32_t page = 0; page < Count(); ++page) {
        for (CItemBox* grid : {&Placed(page), &View(page)}) {
            grid->UnSelect();
            grid->ClearAll();
        }
    }
    m_nPage = 0;
    m_nViewPages = 0;
}

void CRecipePages::CollectSent(std::vector<int16_t>& uuids, std::vector<CItemRef>& sent, bool oncePerUUID) {
    for (int32_t page = 0; page < Count(); ++page) {
        CItemBox& grid = Placed(page);
        for (int32_t n = 0; n < grid.GetCellCount(); ++n) {
            TItem* item = grid.GetItem(n);
            // An item that covers several cells is taken at its anchor cell only; otherwise a 2 by
            // 2 item would be sent four times.
            if (!item || !grid.HasItem(n) || grid.GetAnchorIndex(n) != n) continue;
            const int16_t uuid = item->GetTempUUID();
            // Ids already in the list when the call starts count as duplicates too, as the lists
            // are appended to and never cleared here.
            if (oncePerUUID && std::find(uuids.begin(), uuids.end(), uuid) != uuids.end()) continue;
            uuids.push_back(uuid);
            sent.push_back(item);
        }
    }
}

// The window.

CNpcItemWindow::CNpcItemWindow(GUI_MainGame& main, int32_t windowID, int32_t boxID)
    : m_Main(main), m_World(main), m_nWindowID(windowID), m_nLendBoxID(boxID) {}

CNpcItemWindow::~CNpcItemWindow() = default;

ICarryBox& CNpcItemWindow::Bag() {
    return m_Main.Families().CarryBox();
}

GUIItem& CNpcItemWindow::Cursor() {
    return m_Main.Item();
}

TPrivData* CNpcItemWindow::OwnPriv() {
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetTPrivData() : nullptr;
}

bool CNpcItemWindow::HasGold(const TPrivData* own, int32_t cost) {
    // A negative cost wraps to a huge unsigned value, -1 to 18446744073709551615, and so is
    // refused instead of passing as free.
    return own && own->GetGold() >= static_cast<uint64_t>(static_cast<int64_t>(cost));
}

bool CNpcItemWindow::HitTest(int32_t x, int32_t y) {
    return m_bShow && m_Frame.HitTest(x, y);
}

void CNpcItemWindow::CreateButtons(CLogInButton& action, int32_t actionText) {
    // The close picture every window shares holds its looks at 168 x 72; a smaller cut shows only a corner.
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    const std::pair<CLogInButton*, int32_t> labelled[] = {{&action, actionText}, {&m_Retry, kTextTryAgain}};
    for (const auto& [button, text] : labelled) {
        button->SetTexID("public_message.shd");
        button->SetButtonRect(0, 1120, 308, 1120, 616, 1120, 308, 80);
        button->m_Label.SetTextID(text);
    }
    for (CLogInButton* b : {&m_Close, &action, &m_Retry}) b->SetOwnerID(m_nWindowID);
}

void CNpcItemWindow::PlaceAtDefault() {
    const GUIState& state = GetGUIHost().State();
    // Counts back from the right edge: inventory width, a further 221 scaled units, then this
    // window's own width.
    m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - PlacedWidth();
    m_nY = 64;
}

// Without a reset the parts are placed again only if a drag moved the window; the result tells
// whether they were.
bool CNpcItemWindow::Layout(bool reset) {
    if (reset) {
        PlaceAtDefault();
    } else if (!FollowDrag()) {
        return false;
    }
    LayoutParts();
    return true;
}

// Opening and closing.

void CNpcItemWindow::SetActiveNpcID(int16_t npcID) {
    m_nNpcID = npcID;
    m_pNpc = GetGameData().m_NPCProp.GetNpcTemplate(npcID);
    if (!m_pNpc) {
        Close(false);
        return;
    }
    ShowNpc(*m_pNpc);
}

void CNpcItemWindow::Show() {
    if (m_Main.IsShown(WINDOW_EXIT) || m_bShow) return;
    m_Main.MenuProc().PushMenu(m_nWindowID);
    // Set before the inventory opens, so code run by that opening already sees this window as
    // shown.
    m_bShow = 1;
    m_Main.OpenWindow(WINDOW_INVENTORY);
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    RefreshView();
}

void CNpcItemWindow::CloseWindow() {
    // Must come before ClearGrids, since emptied grids no longer tell which items to give back.
    ReturnOfferedItems();
    ClearGrids();
    ForgetOnClose();
    m_Main.MenuProc().RemoveMenu(m_nWindowID);
    // Cleared before the inventory is closed, so whatever that close sets off finds this window
    // already closed.
    m_bShow = 0;
    m_Main.Window(WINDOW_INVENTORY).Close(false);
    // The lent items carry the box id, not the window id.
    Bag().ReleaseItemsOfBox(m_nLendBoxID);
    GetGUIHost().SetMouseMessage(CMessage::kNone);
}

void CNpcItemWindow::ResetWindow() {
    ReturnOfferedItems();
    ClearGrids();
    RefreshView();
}

// True means that a button took the click, even when HasRoomBack then stopped its action. All
// three buttons need that room, and none reacts while an item is held.
bool CNpcItemWindow::ClickButtons(int32_t x, int32_t y, CLogInButton& action, bool withAction) {
    if (Cursor().IsHolding()) return false;
    if (withAction && action.CheckClick(x, y)) {
        if (HasRoomBack()) Act();
    } else if (m_Retry.CheckClick(x, y)) {
        if (HasRoomBack()) ResetWindow();
    } else if (m_Close.CheckClick(x, y)) {
        if (HasRoomBack()) Close(false);
    } else {
        return false;
    }
    return true;
}

void CNpcItemWindow::ReturnItems(std::span<CItemBox* const> grids) {
    ICarryBox& bag = Bag();
    for (CItemBox* grid : grids) {
        for (int32_t n = 0; n < grid->GetCellCount(); ++n) {
            TItem* item = grid->GetItem(n);
            if (!item || !grid->HasItem(n) || grid->GetAnchorIndex(n) != n) continue;
            // A lent item still has its locked entry in the bag, so that entry is removed before
            // the item is inserted afresh.
            bag.RemoveItem(item);
            bag.InsertItem(item);
            grid->PopItem(n);
        }
    }
}

void CNpcItemWindow::RemoveOfferedItems() {
    CGameClient& client = GetGameClient();
    ICarryBox& bag = Bag();
    // An item the server took while the request waited for its answer was freed then: its entry is empty.
    for (const CItemRef& sent : m_Sent) {
        const TItem* item = sent;
        if (!item) continue;
        // Copied out first, because the item may be gone once the bag has deleted it, and the
        // entity still has to be removed by this id.
        const int16_t uuid = item->GetTempUUID();
        bag.DeleteItemByUUID(item->GetItemIndex(), uuid);
        client.PopItemEntity(uuid);
    }
    m_Sent.clear();
    ClearGrids();
}

// Placing.

void CNpcItemWindow::OnDropHeldItem(int32_t x, int32_t y) {
    // Only bag items and this window's own lent items can be placed. Worn items get an error text
    // and other sources a sound, and in both cases the item stays in the hand.
    const int32_t source = Cursor().GetHoldSource();
    if (source == GUIItem::kFromEquipment) {
        m_Main.ErrorBox().Show(kTextEquipable, 1);
    } else if (source == GUIItem::kFromCarryBox) {
        DropFromBag(x, y);
    } else if (source == m_nLendBoxID) {
        DropOwnItem(x, y);
    } else {
        GetSessionHost().PlayEffectSound("error.wav");
    }
}

// The grid is filled before the bag entry is locked, so a cell that refuses the item leaves the
// bag untouched. The cursor is left for the caller to empty.
bool CNpcItemWindow::LendHeldItem(CItemBox& grid, int32_t cell) {
    GUIItem& cursor = Cursor();
    TItem* item = cursor.GetHoldItem();
    if (cell < 0 || !grid.PushItem(static_cast<int16_t>(cell), cursor.GetHoldID(), item, nullptr, -1, 0))
        return false;
    Bag().PushItemLocked(item, m_nLendBoxID);
    return true;
}

bool CNpcItemWindow::LendAt(CItemBox& grid, int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    // Kept in a local because the id is needed for the sound and the cell search, and the cursor
    // is emptied at the end.
    const int32_t id = cursor.GetHoldID();
    if (!LendHeldItem(grid, x < 0 || y < 0 ? grid.FindEmptySpace(id) : grid.GetDropIndex(x, y, id)))
        return false;
    cursor.PlayItemSound(id);
    cursor.ResetItem();
    UpdateOfferState(true);
    return true;
}

// Moves an item that is already lent, so the bag is not touched. The cursor is not emptied after
// kPut; the caller acts on the result. kNotExchanged means a swap was allowed but failed, kNone
// that the item could not go there at all.
CNpcItemWindow::Placed CNpcItemWindow::PlaceOwnItem(CItemBox& grid, int32_t cell) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    if (cell < 0) return Placed::kNone;
    if (grid.IsEmptySpace(cell, id))
        return grid.PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), nullptr, -1, 0)
                   ? Placed::kPut
                   : Placed::kNone;
    const int32_t other = grid.GetOverlapItemIndex(cell, id);
    if (other < 0 || !grid.CanChangeItem(cell, other, id)) return Placed::kNone;
    return grid.ExchangeItem(m_nLendBoxID, cell, other) ? Placed::kExchanged : Placed::kNotExchanged;
}

// Drawing.

bool CNpcItemWindow::BeginDraw(bool blendFrame) {
    if (!m_bShow) return false;
    Layout(false);
    // Checked on every draw, so walking away closes the window without any input. False tells the
    // caller to draw nothing more.
    if (IsServedNpcOutOfReach(m_nNpcID)) {
        CloseOutOfReach();
        return false;
    }
    // Without blending only the back frame is drawn, and blendFrame has no effect.
    if (!GetConfigSettings().m_bInterfaceBlend) {
        m_BackFrame.Draw();
        return true;
    }
    m_BackFrame.DrawAlpha();
    if (blendFrame) {
        m_Frame.DrawAlpha();
    } else {
        m_Frame.Draw();
    }
    return true;
}

// withAction has to match the value given to ClickButtons, or a button left out here could still
// be clicked.
void CNpcItemWindow::DrawButtons(CLogInButton& action, bool withAction, int32_t mx, int32_t my) {
    for (CLogInButton* b : {&action, &m_Retry}) {
        if (b == &action && !withAction) continue;
        b->Update(mx, my);
        b->m_Label.DrawText(1);
    }
    m_Close.Update(mx, my);
}

void CNpcItemWindow::DrawGhosts(CItemBox& grid) {
    // Tests for an id and not for an item, because view cells are filled with a null item by
    // AddViewItem.
    for (int32_t n = 0; n < grid.GetCellCount(); ++n)
        if (grid.HasId(n) && grid.GetAnchorIndex(n) == n) grid.DrawItem(*m_pDrawer, n, true);
}

// False for a missing or empty cell, so the caller can try another grid. Without withItem only the
// id is reported.
bool CNpcItemWindow::ReportCell(CItemBox& grid, int32_t n, bool withItem, int32_t source) {
    const CItemCell* cell = grid.Cell(n);
    if (!cell || cell->m_nID <= 0) return false;
    Cursor().SetReportID(cell->m_nID, source, withItem ? cell->m_pItem : nullptr, nullptr);
    return true;
}
