/*
 * Presents the bag as paged grids whose cells point at the item records held by the client's item
 * entities; a reload clears the grids and refills them from those entities. An item's index
 * encodes its place as (page + 1) * 1000 + cell, and a second grid per page takes items whose cell
 * is already filled. A click lifts an item onto the cursor shared with the other windows, and a
 * drop is routed by the window the item came from. Moves, uses and drops are sent to the server,
 * with pending flags holding back a second use or world drop. Potion totals are cached per page,
 * so code that changes the bag counts them again.
 */
#include "client/windows/items/carry_box.h"
#include "client/windows/items/item_window_proc.h"

#include <climits>
#include <cmath>
#include <iterator>
#include <set>

#include "client/base/avatar_states.h"
#include "client/base/chat_type.h"
#include "client/base/client_log.h"
#include "client/base/config_settings.h"
#include "client/base/key_state.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/character_windows.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/window_roles.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "platform/win_messages.h"

namespace {

// Width and height of a grid cell, handed to the grids as it is, while their corner goes through
// ScaleX and ScaleY first.
constexpr float kCell = 33.0f;

}  // namespace

// The grids exist from construction, both sets sharing the main window's cursor item, but they
// have no layout until Create runs. ReloadItemList checks m_bCreated for that reason.
CCarryBox::CCarryBox(GUI_MainGame& main) : CGameWindowBase({.width = 221}), m_Main(main), m_World(main) {
    for (int32_t page = 0; page < kPages; ++page) {
        m_Pages[static_cast<size_t>(page)] = std::make_unique<CItemBox>(m_World, main.Item());
        m_Overlaps[static_cast<size_t>(page)] = std::make_unique<CItemBox>(m_World, main.Item());
    }
}

CCarryBox::~CCarryBox() = default;

// Splits a bag index into page and cell: 2015 lies on page 1, and 2015 - 2 * 1000 gives cell 15.
// Indices below 1000, such as the worn ring slots 21 and 22, are not in the bag and give nullopt,
// as do a page or cell past the end. Callers rely on this check before they index the page arrays.
std::optional<BagPlace> CCarryBox::PlaceOfIndex(int32_t index) {
    if (index < 1000) return std::nullopt;
    const int32_t page = PageOfIndex(index);
    if (page >= kPages) return std::nullopt;
    const int32_t cell = index - (page + 1) * 1000;
    if (cell >= kCellsPerPage) return std::nullopt;
    return BagPlace{page, cell};
}

GUIItem& CCarryBox::Cursor() {
    return m_Main.Item();
}

// Null while there is no own avatar entity, so callers have to test the result.
TPrivData* CCarryBox::OwnPrivData() {
    CAvatarEntity* avatar = GetGameClient().GetMyAvatarEntity();
    return avatar ? GetSessionHost().GetAvatarPrivData(avatar) : nullptr;
}

// Returns -1 while the own data is unknown, which differs from 0 usable pages. The upper clamp to
// kPages keeps loops over the result inside the page arrays; loops that start at 0 simply do
// nothing for -1.
int32_t CCarryBox::UsablePages() {
    const TPrivData* data = OwnPrivData();
    if (!data) return -1;
    const int32_t pages = data->GetMaxInventorySlot();
    return pages < 0 ? 0 : (pages > kPages ? kPages : pages);
}

// Null for an index outside the bag, so the index of a worn item can be passed without a check
// beforehand.
CItemBox* CCarryBox::PageOf(int32_t index) {
    const std::optional<BagPlace> place = PlaceOfIndex(index);
    return place ? m_Pages[static_cast<size_t>(place->page)].get() : nullptr;
}

// Window and layout.

void CCarryBox::Create() {
    SetDropPending(false);
    SetUsePending(false);
    m_fAlpha = 0.7f;
    m_nPage = 0;
    // The bag starts directly to the right of the inventory window, at that window's scaled width.
    const GUIPoint beside = m_Main.Families().Inventory().Origin();
    m_nX = beside.x + ScaleX(IInventoryWindow::kWidth);
    m_nY = beside.y;
    for (int32_t page = 0; page < kPages; ++page) {
        // Index of the page's first cell, 1000 for page 0 and 2000 for page 1. Both the page and
        // its overlap grid get the same base and corner, so a cell number means the same place in
        // either.
        const auto base = static_cast<int16_t>(IndexOfCell(page, 0));
        for (auto* grids : {&m_Pages, &m_Overlaps})
            (*grids)[static_cast<size_t>(page)]->Create(33, kColumns, kRows, kCell, kCell, m_nX + ScaleX(4),
                                                        m_nY + ScaleY(27), base, kBoxID);
    }
    m_Frame.SetTexID("CarryBoxImg2.shd");
    m_BackFrame.SetTexID("CarryBoxImg1.shd");
    // The frames are the top-left part of their sheets; the page strips and the fold strip lie beside and
    // below it.
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame}) frame->SetUVRect(0, 0, 884, 1376);
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_PageStrip.SetTexID("CarryBoxImg1.shd");
    m_SideStrip.SetTexID("CarryBoxImg1.shd");
    m_SideStrip.SetButtonRect(812, 0, 812, 0, 812, 0, 72, 1376);
    m_CloseButton.SetTexID("inventorybackimg_cash1.shd");
    m_CloseButton.SetButtonRect(820, 1656, 802, 1656, 0, 1728, 48, 48);
    // These two carry the inventory window's id, since that window decides whether the bag is
    // shown and unfolded.
    for (CLogInButton* b : {&m_SideStrip, &m_CloseButton}) b->SetOwnerID(WINDOW_INVENTORY);
    SetPos(m_nX, m_nY);
    // Must be set before the reload below, which returns at once while it is false.
    m_bCreated = true;
    ReloadItemList(0);
    UnstackBox().CreateAt(m_nX, m_nY);
}

// The split box is a separate window part that the bag drives: the bag places it, draws it, passes
// clicks to it and closes it.
IUnstackBox& CCarryBox::UnstackBox() {
    return m_Main.RoleOf<IUnstackBox>(WINDOW_PART_UNSTACKBOX);
}

// Placing the bag again at its present corner works out the scaled sizes and offsets anew; the
// reset flag makes no difference here.
void CCarryBox::UpdateLayout(bool) {
    SetPos(m_nX, m_nY);
}

// Lays out the whole bag from its top-left corner. In unscaled units the tab strip takes 22 rows,
// and the frame starts at 23 and is 344 high, so the bag ends at 367, the lower bound that
// IsOnGrid uses. A new part has to be placed here as well, or it stays behind when the bag moves.
void CCarryBox::SetPos(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_nWidth = ScaleX(221);
    m_PageStrip.SetPos(x, y);
    m_PageStrip.SetSize(ScaleX(221), ScaleY(22));
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame}) {
        frame->SetPos(x, y + ScaleY(23));
        frame->SetSize(ScaleX(221), ScaleY(344));
    }
    // The fold strip fills the right edge of the frame: 203 + 18 is the full width of 221.
    PlaceAt(m_SideStrip, x + ScaleX(203), y + ScaleY(23), ScaleX(18), ScaleY(344));
    PlaceAt(m_CloseButton, x + ScaleX(203), y + ScaleY(4), ScaleX(12), ScaleY(12));
    // Pages and overlap grids move together, hidden pages included. FindSpaceAt depends on this,
    // because it tests one screen point against several pages.
    for (auto* grids : {&m_Pages, &m_Overlaps}) {
        for (auto& grid : *grids) {
            grid->SetPos(x + ScaleX(4), y + ScaleY(27));
            grid->SetCellSize(33, kCell, kCell);
        }
    }
    // The split box moves with the bag's corner.
    UnstackBox().UpdateLayout(x, y);
}

// The folded state belongs to the inventory window; the bag keeps no copy that could differ from
// it.
bool CCarryBox::IsExpanded() {
    return m_Main.Families().Inventory().IsCarryBoxOpen();
}

// ToggleExpand flips the state, so without the test a call on a folded bag would unfold it.
void CCarryBox::Fold() {
    IInventoryWindow& inventory = m_Main.Families().Inventory();
    if (inventory.IsCarryBoxOpen()) inventory.ToggleExpand();
}

// Gates hover, lifts, drops and right clicks alike. The near edges count as inside and the far
// edges as outside.
bool CCarryBox::IsOnGrid(int32_t x, int32_t y) {
    // Folded away, the grid is not there to take a drop or a lift.
    if (!IsExpanded()) return false;
    return x >= m_nX + 7 && y >= m_nY + 29 && x < m_nX + ScaleX(266) && y < m_nY + ScaleY(367);
}

// A page that is out of range or not usable is ignored and the current one stays. While the own
// data is unknown UsablePages gives -1, so no page can be chosen.
void CCarryBox::SetPage(int32_t page) {
    if (page >= 0 && page < kPages && page < UsablePages()) m_nPage = page;
}

void CCarryBox::LogUsablePages() {
    const int32_t pages = UsablePages();
    for (int32_t page = 0; page < pages; ++page) Page(page).LogItemList(page);
}

bool CCarryBox::IsShow() {
    // The bag follows the inventory window: each time it is asked it opens or closes to match the window (a
    // close is refused while something is held, as the bag's own close is).
    const bool inventoryShown = m_Main.IsShown(WINDOW_INVENTORY);
    if (inventoryShown && !m_bShow)
        Show();
    else if (!inventoryShown && m_bShow)
        Close(false);
    // Read after the matching above: when Close was refused because something is held, the bag
    // still reports itself as shown and the next call tries again.
    return m_bShow != 0;
}

// Does nothing when already shown. Opening also clears both pending flags, so a request left
// unanswered earlier cannot block the bag.
void CCarryBox::Show() {
    if (m_bShow) return;
    SetDropPending(false);
    SetUsePending(false);
    m_bShow = 1;
    ReloadItemList(0);
    LogUsablePages();
    GetGUIHost().SetMouseMessage(7);
}

// Returns false without changing anything while the cursor holds something or the bag is already
// hidden. Code that wants the bag closed after a failed move therefore has to empty the cursor
// first, as MoveHeldItem does.
bool CCarryBox::Close(bool) {
    if (Cursor().IsHolding() || !m_bShow) return false;
    m_bShow = 0;
    m_Main.Families().Trade().ClearRequests();
    SetDropPending(false);
    ReloadItemList(0);
    LogUsablePages();
    GetGUIHost().SetMouseMessage(7);
    // The split box works on a stack of this bag, so it does not outlive it on screen.
    if (IUnstackBox& unstack = UnstackBox(); unstack.IsShow()) unstack.Close(false);
    return true;
}

// The split box is asked first because it can be open while the bag is folded away, when the bag's
// own frame no longer counts.
bool CCarryBox::HitTest(int32_t x, int32_t y) {
    if (UnstackBox().HitTest(x, y)) return true;
    if (!m_bShow || !IsExpanded()) return false;
    return m_Frame.HitTest(x, y) || m_PageStrip.HitTest(x, y);
}

// Moves nothing: it answers whether an item from the bag is held over a point that neither the bag
// nor another window covers. LButtonUp uses it to decide on a drop into the world.
bool CCarryBox::OnMouseMove(int32_t x, int32_t y) {
    return Cursor().IsHoldFrom(kBoxID) && !HitTest(x, y) && CItemWindowProc(m_Main).IsPointFree(x, y);
}

void CCarryBox::OnDraw() {
    DrawBag();
    // Also while the bag is folded away.
    if (IUnstackBox& unstack = UnstackBox(); unstack.IsShow()) unstack.OnDraw();
}

void CCarryBox::DrawBag() {
    // Cleared before the early return, so a hidden or folded bag does not keep the frames of its
    // last drawing.
    m_DrawnFrames = {};
    if (!m_bShow || !IsExpanded()) return;
    // The tab pictures lie in rows of 88 below the 1376 high frame, one row for each selected
    // page. Page 2 takes its row from 1376 + 2 * 88 = 1552.
    m_PageStrip.SetTexRect(0, 1376 + 88 * m_nPage, 884, 88);
    m_PageStrip.SetSize(ScaleX(221), ScaleY(22));
    m_PageStrip.Draw();
    m_DrawnFrames = DrawFramePair(m_BackFrame, m_Frame);
    const GUIState& state = GetGUIHost().State();
    CItemBox& page = Page(m_nPage);
    // In repair mode the worn items show their wear instead of the drop preview.
    if (m_Main.RepairTool().IsRepairing()) {
        page.DrawLowCountWarnings(*m_pDrawer);
    } else if (Cursor().IsHolding()) {
        // While something is held the cells get a background, and the area it would take is
        // previewed only with the mouse over the grid.
        page.DrawCellBack(*m_pDrawer);
        if (IsOnGrid(state.mouseX, state.mouseY)) page.DrawDropArea(*m_pDrawer, state.mouseX, state.mouseY);
    }
    // Drawn before the page itself, so items sharing a cell lie under the ones that hold it.
    OverlapPage(m_nPage).DrawItemList(*m_pDrawer, true);
    page.DrawItemList(*m_pDrawer, false);
    m_SideStrip.Update(state.mouseX, state.mouseY);
    // Reports the item under the mouse to the cursor for its description, but not while something
    // is being carried.
    if (!Cursor().IsHolding() && IsOnGrid(state.mouseX, state.mouseY)) {
        // The point may hit no item, so the cell, its id and its record are tested before use.
        const int32_t anchor = page.GetItemIndexAt(state.mouseX, state.mouseY);
        const CItemCell* cell = page.Cell(anchor);
        if (cell && cell->m_nID > 0 && cell->m_pItem)
            Cursor().SetReportID(cell->m_nID, 1, cell->m_pItem, nullptr);
    }
}

// Returns 1 when the click was used up by the split box, a tab, folding or a successful drop.
// Lifting, repairing and world drops return 0. While a use is pending the click is ignored, so the
// item awaiting the server's answer stays where it is.
int32_t CCarryBox::LButtonUp(int32_t x, int32_t y) {
    if (IsUsePending()) return 0;
    if (IUnstackBox& unstack = UnstackBox(); unstack.IsShow() && unstack.Click(x, y)) return 1;
    if (!m_bShow) return 0;
    if (IsExpanded()) {
        // The page tabs: 48 pixels each along the strip.
        if (y >= m_nY && y < m_nY + ScaleY(22) && x >= m_nX && x < m_nX + 4 * ScaleX(48)) {
            // At scale 1 a click 100 pixels from the left edge gives 100 / 48 = 2, the third page.
            // SetPage ignores a tab whose page is not usable, yet the click still counts as
            // handled.
            SetPage((x - m_nX) / ScaleX(48));
            return 1;
        }
        if (m_SideStrip.CheckClick(x, y) || m_CloseButton.CheckClick(x, y)) {
            Fold();
            return 1;
        }
    }
    // Outside the grid a click can only throw a held bag item into the world, and only where no
    // window lies and the drop is allowed.
    if (!IsOnGrid(x, y)) {
        if (Cursor().IsHoldFrom(kBoxID) && OnMouseMove(x, y) && CItemWindowProc(m_Main).CanDropHeldItem())
            DropItem();
        return 0;
    }
    // Tested before repair mode, so something already held is put down first.
    if (Cursor().IsHolding()) return OnDropHeldItem(x, y);
    if (m_Main.RepairTool().IsRepairing()) {
        RepairItemAt(x, y);
        return 0;
    }
    // The lift comes first because both follow-ups work on the cursor. With Ctrl down the item
    // goes to an open window or the quick slots; with Shift down the split box opens, unless
    // nothing is held any more.
    if (PickUpItemAt(x, y, false)) {
        QuickMoveItem();
        OpenUnstackBox();
    }
    return 0;
}

// Contents.

void CCarryBox::ReloadItemList(int32_t) {
    // Grids not laid out yet would refuse every item as placed on a filled cell: the scene's start fills
    // them from the item entities.
    if (!m_bCreated) return;
    // Both sets are emptied before anything is placed, otherwise items would collide with their
    // own former cells and land in the overlap grids.
    for (int32_t page = 0; page < kPages; ++page) {
        Page(page).ClearAll();
        OverlapPage(page).ClearAll();
    }
    PlaceFromEntities();
    CountPotions();
    // The quick slots and the buff strip show the same item records, so they are refreshed with
    // the bag.
    m_Main.Families().QuickSlot().SetDataList();
    PutOnItemBuffStrip();
}

// Brings the strip in line with what is worn. Indices 21 and 22 are the rings, linked to the live
// records; 23 to 30 are handed over as set entries; a premium account adds one more that has no
// item entity behind it.
void CCarryBox::PutOnItemBuffStrip() {
    IItemBuffWnd* strip = &m_Main.Families().ItemBuff();
    CGameClient& client = GetGameClient();
    // The rings' entries point at the client's records: a ring no longer worn must not stay linked.
    for (int32_t slot : {21, 22}) strip->ClearBuffItem(slot);
    for (const auto& [uuid, entity] : client.GetItemEntities()) {
        TItem* item = entity ? entity->GetItem() : nullptr;
        if (!item || !GUIItem::IsItemID(item->GetItemID())) continue;
        const int32_t index = item->GetItemIndex();
        if (index == 21 || index == 22)
            strip->LinkBuffItem(item->GetTempUUID(), index, item->GetItemID(), item);
        else if (index >= 23 && index <= 30)
            strip->SetBuffItem(item->GetTempUUID(), index, item->GetItemID(), *item);
    }
    CAvatarEntity* me = client.GetMyAvatarEntity();
    const TAvatar* record = me ? me->GetTAvatar() : nullptr;
    // Without premium or an own avatar record there is nothing to add, and the entries made above
    // stand.
    if (!client.IsPremium() || !record) return;
    // The premium item comes from the client, not from the entity list, so the own user and avatar
    // index are filled in here before it goes under its fixed ids.
    TItem premium = client.GetPremiumItem();
    premium.SetUserIndex(record->GetUserIndex());
    premium.SetAvatarIndex(record->GetAvatarIndex());
    strip->SetBuffItem(CGameClient::kPremiumTempUUID, CGameClient::kPremiumItemIndex,
                       CGameClient::kPremiumItemID, premium);
}

// Puts the item entities with a bag index into their cells. Worn items have no bag place and are
// skipped, as are records without an item id. Run it on emptied grids.
void CCarryBox::PlaceFromEntities() {
    for (const auto& [uuid, entity] : GetGameClient().GetItemEntities()) {
        TItem* item = entity ? entity->GetItem() : nullptr;
        if (!item || !GUIItem::IsItemID(item->GetItemID())) continue;
        const std::optional<BagPlace> place = PlaceOfIndex(item->GetItemIndex());
        if (!place || item->GetItemID() == 0) continue;
        // A stack lifted from its cell stays on the cursor, wherever it is carried next (the own stand's
        // price box too): the cursor gives it back to a cell when the player lets go.
        if (Cursor().IsHeldFrom(kBoxID, *item)) continue;
        const auto cell = static_cast<int16_t>(place->cell);
        // A positive slot position names the window the item is lent to and becomes the cell's
        // owner; otherwise the bag owns it.
        const int32_t owner = entity->GetSlotPos() > 0 ? entity->GetSlotPos() : kBoxID;
        // An item an open trading window shows stays in its cell, greyed and fixed.
        if (CItemWindowProc(m_Main).IsItemInTradeWindow(*entity)) {
            // The last argument locks the cell. The item keeps its place visibly while another
            // window shows it, and the loop moves on even if the push fails.
            Page(place->page).PushItem(cell, item->GetItemID(), item, nullptr, owner, 1);
            continue;
        }
        // Three steps for one cell: the page, then the overlap grid, then the hidden count with a
        // message. If three one-cell items share index 1005, the first goes on the page, the
        // second under it, and the third is only reported. It keeps its entity, so it is out of
        // sight but not lost.
        if (Page(place->page).PushItem(cell, item->GetItemID(), item, nullptr, owner, 0)) continue;
        if (OverlapPage(place->page).PushItem(cell, item->GetItemID(), item, nullptr, owner, 0)) continue;
        ++m_nHidden;
        ChatLine(LoadTextStringCopy(kTextItemOnFilledInventory), Rgba::kRed);
        GetSessionHost().PlayEffectSound("error.wav");
    }
}

// Returns true without doing anything for an item whose slot is not a bag page, since there is
// nothing for the bag to show. If its own cell refuses it, the first free place is taken and the
// server is told through AddItemAt.
bool CCarryBox::InsertItemChecked(TItem* item) {
    if (!item || !GUIItem::IsItemID(item->GetItemID())) return false;
    const int32_t slot = item->GetItemSlotIndex();
    if (slot < 1 || slot > kPages) return true;
    const std::optional<BagPlace> place = PlaceOfIndex(item->GetItemIndex());
    if (!place) return false;
    if (Page(place->page).PushItem(static_cast<int16_t>(place->cell), item->GetItemID(), item, nullptr))
        return true;
    return AddItemAt(item->GetItemID(), item, -1, -1);
}

// Tries just the page the item's index names, first the normal grid and then the overlap grid. The
// index does not change and the server is not asked.
bool CCarryBox::InsertItemAnyPage(TItem* item) {
    if (!item || !GUIItem::IsItemID(item->GetItemID())) return false;
    const std::optional<BagPlace> place = PlaceOfIndex(item->GetItemIndex());
    if (!place) return false;
    const auto cell = static_cast<int16_t>(place->cell);
    return Page(place->page).PushItem(cell, item->GetItemID(), item, nullptr) ||
           OverlapPage(place->page).PushItem(cell, item->GetItemID(), item, nullptr);
}

// Shows an item in its own cell as lent to the window given as owner. False for a null item, an
// index outside the bag or a cell that refuses it.
bool CCarryBox::PushItemLocked(TItem* item, int32_t owner) {
    if (!item) return false;
    const std::optional<BagPlace> place = PlaceOfIndex(item->GetItemIndex());
    return place &&
           Page(place->page)
               .PushItem(static_cast<int16_t>(place->cell), item->GetItemID(), item, nullptr, owner, 1);
}

// Negative coordinates mean no particular point, so the first free place is used. An item still
// standing in the bag has to be removed first, as PlaceHeldItem does, or its old cell stays
// filled.
bool CCarryBox::AddItemAt(int32_t itemID, TItem* item, int32_t x, int32_t y) {
    const int32_t target = x >= 0 && y >= 0 ? FindSpaceAt(x, y, itemID) : FindEmptySpace(itemID);
    const std::optional<BagPlace> place = PlaceOfIndex(target);
    if (!place) return false;
    if (!Page(place->page).PushItem(static_cast<int16_t>(place->cell), itemID, item, nullptr)) return false;
    // The server hears of the move only when the place really changes; an item returning to its
    // own cell costs no request.
    if (item && item->GetItemIndex() != target) ReLocateItem(item->GetTempUUID(), target);
    return true;
}

// Unlike AddItemAt, this prefers the cell the item's index already names and looks elsewhere only
// when that is taken. It also counts the potions again.
bool CCarryBox::PutItem(int32_t itemID, TItem* item, int32_t x, int32_t y) {
    int32_t target = -1;
    bool own = false;
    if (item) {
        const std::optional<BagPlace> place = PlaceOfIndex(item->GetItemIndex());
        // Staying in the own cell needs no request to the server, which is what the flag records.
        if (place && Page(place->page).IsEmptySpace(place->cell, itemID)) {
            target = item->GetItemIndex();
            own = true;
        }
    }
    if (!own) target = x >= 0 && y >= 0 ? FindSpaceAt(x, y, itemID) : FindEmptySpace(itemID);
    const std::optional<BagPlace> place = PlaceOfIndex(target);
    if (!place) return false;
    if (!Page(place->page).PushItem(static_cast<int16_t>(place->cell), itemID, item, nullptr, kBoxID))
        return false;
    if (!own && item && !ReLocateItemByUUID(item->GetTempUUID(), target)) return false;
    CountPotions();
    return true;
}

// Takes the item out of its cell but leaves its entity alone. The temporary id is compared, not
// just the place, so another item that has since moved into that cell is not removed.
bool CCarryBox::RemoveItem(TItem* item) {
    if (!item) return false;
    const std::optional<BagPlace> place = PlaceOfIndex(item->GetItemIndex());
    if (!place) return false;
    CItemBox& page = Page(place->page);
    const TItem* there = page.GetItem(place->cell);
    if (!there || there->GetTempUUID() != item->GetTempUUID()) return false;
    return page.PopItem(place->cell) > 0;
}

// The index only decides whether this is a bag item; the pages are then searched by id, so the
// item is found even when it is shown away from its index. The overlap grids are not searched, and
// callers clear those themselves.
bool CCarryBox::DeleteByUUID(int32_t itemIndex, int16_t tempUUID) {
    if (PageOfIndex(itemIndex) < 0) return false;
    for (int32_t page = 0; page < kPages; ++page)
        if (Page(page).PopItemByUUID(tempUUID)) return true;
    return false;
}

// Removes an item for good. Taking the entity out of the client's list makes this function its
// owner, so the record stays readable while the cells are cleared. An unknown id does nothing.
void CCarryBox::DeleteItem(int16_t tempUUID, bool quiet) {
    std::unique_ptr<CItemEntity> entity = GetGameClient().PopItemEntity(tempUUID);
    if (!entity) return;
    TItem* item = entity->GetItem();
    const int32_t id = item ? item->GetItemID() : 0;
    const CItemTemplate* t = m_World.FindItemTemplate(id);
    if (!t) {
        // Without its template the item still leaves the bag and is freed; only the drop line is skipped.
        m_World.ProfileLine("Error! temp_item NULL " + std::to_string(id));
    } else if (!quiet) {
        SystemLine(kTextYouDrop, std::string(t->m_strName), Rgba::kCoral);
    }
    if (item) DeleteByUUID(item->GetItemIndex(), tempUUID);
    // Also from the overlap pages: an item shown there is gone too.
    for (int32_t page = 0; page < kPages; ++page) OverlapPage(page).PopItemByUUID(tempUUID);
    // Frees the record, and must come after the grids have let go of it because their cells point
    // at it.
    entity.reset();
    CountPotions();
}

// Called when a window gives its items back. The slot position has to be set before the reload,
// which reads it to choose each cell's owner.
void CCarryBox::ReleaseItemsOfBox(int32_t boxID) {
    for (const auto& [uuid, entity] : GetGameClient().GetItemEntities())
        if (entity && entity->GetSlotPos() == boxID) entity->SetSlotPos(kBoxID);
    // The lent cells were placed locked; the bag takes them back unlocked.
    ReloadItemList(0);
}

// Handles the server's answer to a withdrawal that WithdrawHeldBankItem started. The pending flag
// is cleared first, so a failure further down does not block the next withdrawal.
bool CCarryBox::DrawBankItem(const struct_SC_BankItemParam& param) {
    m_Main.Families().WareHouse().SetDrawPending(false);
    m_Main.Families().WareHouse().OnItemWithdrawn(param.m_nTempUUID);
    CGameClient& client = GetGameClient();
    auto* copy = new TItem(param.m_Item);
    const int16_t uuid = copy->GetTempUUID();
    if (!client.AddItemEntity(copy)) return false;
    // Looked up again by id so that the cell points at the record the entity holds.
    CItemEntity* entity = client.FindItemEntity(uuid);
    TItem* item = entity ? entity->GetItem() : nullptr;
    const std::optional<BagPlace> place = item ? PlaceOfIndex(item->GetItemIndex()) : std::nullopt;
    if (!place) return false;
    if (!Page(place->page).PushItem(static_cast<int16_t>(place->cell), item->GetItemID(), item, nullptr))
        return false;
    // Ids from 310000 to 319999 give 31 here, the range treated as potions; other items leave the
    // totals unchanged.
    if (item->GetItemID() / 10000 == 31) CountPotions();
    return true;
}

// Room.

int32_t CCarryBox::FindEmptySpace(int32_t itemID) {
    // The result is a bag index, not a cell: cell 3 on page 1 comes back as 2003. It is -1 when
    // the usable pages are full or not known yet.
    const int32_t pages = UsablePages();
    for (int32_t page = 0; page < pages; ++page) {
        const int32_t cell = Page(page).FindEmptySpace(itemID);
        if (cell >= 0) return IndexOfCell(page, cell);
    }
    return -1;
}

// Finds a place near a drop point. The visible page is preferred and the others follow in order,
// so a drop on a full page can land on one that is not in view. Returns a bag index, or -1.
int32_t CCarryBox::FindSpaceAt(int32_t x, int32_t y, int32_t itemID) {
    const int32_t pages = UsablePages();
    if (pages < 0) return -1;
    // The page in view is tried only while it is among the usable ones.
    if (m_nPage < pages) {
        const int32_t cell = Page(m_nPage).GetDropIndex(x, y, itemID);
        if (cell >= 0) return IndexOfCell(m_nPage, cell);
    }
    for (int32_t page = 0; page < pages; ++page) {
        const int32_t cell = Page(page).GetDropIndex(x, y, itemID);
        if (cell >= 0) return IndexOfCell(page, cell);
    }
    return -1;
}

// Same search order as FindEmptySpace, but with the page's test for a result item.
int32_t CCarryBox::FindFreeSpace(int32_t itemID) {
    const int32_t pages = UsablePages();
    for (int32_t page = 0; page < pages; ++page) {
        const int32_t cell = Page(page).FindFreeSpaceForResult(itemID);
        if (cell >= 0) return IndexOfCell(page, cell);
    }
    return -1;
}

// Marks the area the item would take at a bag index; false for an index outside the bag.
// ClearReservedSpace releases the marks on every page, usable or not.
bool CCarryBox::ReserveSpace(int32_t bagIndex, int32_t itemID) {
    const std::optional<BagPlace> place = PlaceOfIndex(bagIndex);
    return place && Page(place->page).ReserveArea(place->cell, itemID);
}

void CCarryBox::ClearReservedSpace() {
    for (auto& page : m_Pages) page->ClearReservations();
}

// Answers 1 or -1, not a place: 1 means some stack of this id is still below the limit. That
// promises room for one more piece, not for a whole stack.
int32_t CCarryBox::CanStackItem(int32_t itemID) {
    if (!CItemBox::IsStackableID(itemID)) return -1;
    const int32_t pages = UsablePages();
    for (int32_t page = 0; page < pages; ++page) {
        for (int32_t n = 0; n < kCellsPerPage; ++n) {
            const CItemCell* cell = Page(page).Cell(n);
            if (cell->m_bOccupied && cell->m_nID == itemID && cell->m_pItem &&
                cell->m_pItem->GetItemCount() < kStackLimit)
                return 1;
        }
    }
    return -1;
}

// Moves.

bool CCarryBox::ReLocateItem(int16_t tempUUID, int32_t bagIndex) {
    // Sends the new place and changes the local index at once, without waiting for an answer. The
    // grids are left to the caller.
    CGameClient& client = GetGameClient();
    CItemEntity* entity = client.FindItemEntity(tempUUID);
    if (!entity) return false;
    client.CS_ReLocateItemInInventory(tempUUID, static_cast<int16_t>(bagIndex));
    if (!entity->GetItem()) return false;
    entity->GetItem()->SetItemIndex(static_cast<int16_t>(bagIndex));
    return true;
}

// Does the same as ReLocateItem but takes the entity out of the client's map and puts it back.
// Returns false when the entity is unknown or holds no item, which callers treat as a failed move.
bool CCarryBox::ReLocateItemByUUID(int16_t tempUUID, int32_t bagIndex) {
    CGameClient& client = GetGameClient();
    std::unique_ptr<CItemEntity> entity = client.PopItemEntity(tempUUID);
    if (!entity) return false;
    client.CS_ReLocateItemInInventory(tempUUID, static_cast<int16_t>(bagIndex));
    TItem* item = entity->GetItem();
    if (item) item->SetItemIndex(static_cast<int16_t>(bagIndex));
    // Hands the entity back to the map. Skipping this would destroy it here, while grid cells
    // still point at its record.
    client.InsertItemIntoMap(entity.release(), tempUUID);
    return item != nullptr;
}

// Drops a bag item back on the page in view, either into free space or by changing places with one
// item that is in the way. Returns 0 when nothing changed and the item stays on the cursor.
int32_t CCarryBox::MoveHeldItem(int32_t x, int32_t y) {
    // While the own stand asks for a price the held item is spoken for.
    if (CItemWindowProc(m_Main).IsStorePriceInputOpen()) return 0;
    GUIItem& cursor = Cursor();
    CItemBox& page = Page(m_nPage);
    const int32_t cell = page.GetIndexFromPos(x, y);
    if (cell < 0) return 0;
    const int32_t id = cursor.GetHoldID();
    TItem* held = cursor.GetHoldItem();
    if (page.IsEmptySpace(cell, id)) {
        if (!page.PushItem(static_cast<int16_t>(cell), id, held, nullptr)) return 0;
        cursor.PlayItemSound(id);
        page.UnSelect();
        cursor.ResetItem();
        const int32_t index = IndexOfCell(m_nPage, cell);
        // No request is sent when the item returns to its old cell. The cursor was emptied just
        // before, which lets Close succeed; it refuses while something is held.
        if (held && held->GetItemIndex() != index && !ReLocateItemByUUID(held->GetTempUUID(), index))
            Close(false);
        return 1;
    }
    // Reached when the area is taken. A negative result or a refused exchange leaves both items as
    // they were.
    const int32_t other = page.GetOverlapItemIndex(cell, id);
    if (other < 0 || !page.CanChangeItem(cell, other, id)) return 0;
    if (!page.ExchangeItem(kBoxID, cell, other)) return 0;
    // Uses the pointer read before the exchange, because the exchange works on the cursor itself.
    // On success the cursor is not emptied here, unlike in the free-space case.
    if (held && !ReLocateItemByUUID(held->GetTempUUID(), IndexOfCell(m_nPage, cell))) {
        cursor.ResetItem();
        Close(false);
        return 1;
    }
    cursor.PlayItemSound(id);
    return 1;
}

// Lifts the item under the point onto the cursor with the bag as its source, which later drops use
// to choose their route. Refused while a request is pending or the own barter offer is out.
int32_t CCarryBox::PickUpItemAt(int32_t x, int32_t y, bool keep) {
    if (CItemWindowProc(m_Main).IsRequestPending()) return 0;
    // The own offer is out: what it holds and what the bag holds stay as the partner saw them.
    if (m_Main.Families().Barter().IsOfferAccepted()) {
        m_Main.ErrorBox().Show(kTextNoMoveAfterAccept, 1);
        return 0;
    }
    CItemBox& page = Page(m_nPage);
    if (!page.SelectItemAt(x, y)) return 0;
    return page.PickUpItem(kBoxID, -1, keep) ? 1 : 0;
}

// Finds the page from the item's own index, not from the page in view, so it works after a change
// of tabs. The cursor is not emptied; callers do that afterwards.
bool CCarryBox::PutBackHeldItem() {
    TItem* item = Cursor().GetHoldItem();
    CItemBox* page = item ? PageOf(item->GetItemIndex()) : nullptr;
    return page && page->PushBackHeldItem();
}

// Acts only on items lifted from the bag, and empties the cursor even when the cell would not take
// the item back; the item still has its entity.
void CCarryBox::ReturnHeldItem() {
    if (!Cursor().IsHoldFrom(kBoxID)) return;
    PutBackHeldItem();
    Cursor().ResetItem();
}

void CCarryBox::ReturnHeldItem(int32_t, TItem*, TSkill*) {
    // The cursor empties itself after this.
    PutBackHeldItem();
}

// Clears the selection on the page the held item belongs to, which need not be the visible one.
void CCarryBox::UnSelectHeldPage() {
    TItem* item = Cursor().GetHoldItem();
    if (CItemBox* page = item ? PageOf(item->GetItemIndex()) : nullptr) page->UnSelect();
}

// Entry point for drops on the bag. The treasure window is updated after a drop that changed
// nothing, too.
int32_t CCarryBox::OnDropHeldItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHolding() || !CItemWindowProc(m_Main).CanDropOnInventory()) return 0;
    const int32_t result = PlaceHeldItem(x, y);
    // Any change of the bag can make the treasure's result fit or not.
    if (INpcBoundWindow& treasure = m_Main.RoleOf<INpcBoundWindow>(WINDOW_TREASURE); treasure.IsShow())
        treasure.UpdateOfferState(false);
    return result;
}

// Chooses the route by the window the held item came from. A source without a case returns 0 and
// the item stays on the cursor.
int32_t CCarryBox::PlaceHeldItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    switch (cursor.GetHoldSource()) {
        case GUIItem::kFromCarryBox:
            return MoveHeldItem(x, y);
        case GUIItem::kFromEquipment:
            return UnequipHeldItem(x, y);
        case 8:
        case 11:
        case 16:
        case 20:
        case 21:
        case 22: {
            TItem* item = cursor.GetHoldItem();
            const int32_t id = cursor.GetHoldID();
            const int32_t source = cursor.GetHoldSource();
            // A lent item still occupies its locked cell, so that is freed first; otherwise the
            // item could not go back to the place it came from. If no place is found the item
            // remains on the cursor.
            RemoveItem(item);
            if (!AddItemAt(id, item, x, y)) return 0;
            cursor.PlayItemSound(id);
            cursor.ResetItem();
            // Lent, its cell was locked and left out of the potion counts; back in the bag it counts again.
            CountPotions();
            // What the refine window shows depends on what it still holds.
            if (source == GUIItem::kFromRefine) {
                IRefineWindow& refine = m_Main.RoleOf<IRefineWindow>(WINDOW_ITEMUPGRADE);
                if (refine.IsShow()) refine.UpdateRecipe();
            }
            return 1;
        }
        case GUIItem::kFromStore:
            return OnDropStoreGoods(x, y);
        case 15:
            return WithdrawHeldBankItem(x, y);
        case 17:
            return MoveFromQuickSlot(x, y);
        case 18:
            m_Main.Families().PrivateStore().GoodsToItem(x, y);
            return 1;
        case 19:
            // Skills bought from a stand go to the skill book, never to the bag.
            if (!GUIItem::IsItemID(cursor.GetHoldID())) return 0;
            m_Main.Families().OtherPrivateStore().BuyHeldGoods(x, y);
            return 1;
        default:
            return 0;
    }
}

// The drop point is ignored: a purchase names only the goods, not a cell.
int32_t CCarryBox::OnDropStoreGoods(int32_t, int32_t) {
    return BuyHeldGoods() ? 1 : 0;
}

// Buys the goods on the cursor from the open store. During a barter, a pending request or with the
// store closed they stay on the cursor; goods that are not items are also taken off it.
bool CCarryBox::BuyHeldGoods() {
    GUIItem& cursor = Cursor();
    if (CItemWindowProc(m_Main).IsBarterActive()) {
        m_Main.ErrorBox().Show(kTextNoBuyInTrade, 1);
        return false;
    }
    ITrade& trade = m_Main.Families().Trade();
    if (trade.IsRequestPending()) return false;
    if (!m_Main.IsShown(WINDOW_STORE)) return false;
    if (!GUIItem::IsItemID(cursor.GetHoldID())) {
        m_Main.ErrorBox().Show(kTextItemsOnly, 1);
        cursor.ResetItem();
        return false;
    }
    // The id has to be read before the cursor is reset on the next line.
    trade.BuyItem(cursor.GetHoldID());
    cursor.ResetItem();
    trade.ClearPickedGoods();
    CountPotions();
    return true;
}

void CCarryBox::NoRoom() {
    m_Main.ErrorBox().Show(kTextNoInventoryRoom, 1);
}

// Takes off worn equipment into the page in view only; unlike FindSpaceAt it does not turn to
// other pages.
int32_t CCarryBox::UnequipHeldItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    TItem* item = cursor.GetHoldItem();
    const int32_t id = cursor.GetHoldID();
    if (!item) return 0;
    const int32_t cell = Page(m_nPage).GetDropIndex(x, y, id);
    // A full page has no cell for it: taking it off to a taken cell would show it nowhere.
    if (cell < 0) {
        NoRoom();
        return 0;
    }
    // Kept because the record's index is overwritten below, while the worn cell must be cleared by
    // its old number.
    const int16_t from = item->GetItemIndex();
    const int32_t index = IndexOfCell(m_nPage, cell);
    // Nothing on screen changes unless the client accepted the request, so a refusal leaves the
    // item worn and held.
    if (!TakeoffHeldItem(index)) return 0;
    m_Main.Families().Inventory().ClearEquipCell(from);
    item->SetItemIndex(static_cast<int16_t>(index));
    Page(m_nPage).PushItem(static_cast<int16_t>(cell), id, item, nullptr);
    cursor.PlayItemSound(id);
    cursor.ResetItem();
    return 1;
}

// Requests the removal and then brings stats, weapon and lists in line with it. It does not touch
// the grids or the cursor; UnequipHeldItem does that after a true result.
bool CCarryBox::TakeoffHeldItem(int32_t bagIndex) {
    TItem* item = Cursor().GetHoldItem();
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* own = OwnPrivData();
    if (!me || !own || !item || !GUIItem::IsItemID(item->GetItemID())) return false;
    // Read before the request, since the checks below need the slot the item was worn in.
    const int16_t slot = item->GetItemIndex();
    if (GetGameClient().TakeoffItem(item, static_cast<int16_t>(bagIndex)) != 1) return false;
    // The worn bonuses are worked out again without the item.
    own->UpdateParamByJewelry(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    // Ring values restart from 0, jewelry values from 1. Both resets have to precede the two
    // updates below, which work on the remaining equipment.
    own->UpdateParamByRing(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    IInventoryWindow& inventory = m_Main.Families().Inventory();
    inventory.UpdateJewelryCollection(false, false);
    me->UpdateItemOptionParam();
    if (GUIItem::IsWeaponKind(slot)) {
        // Taking off the weapon in use switches to the first weapon kind; taking off another one
        // leaves the active weapon alone. The pop lists are rebuilt in both cases.
        if (slot == inventory.GetActiveWeaponKind()) {
            m_Main.Keyboard().ChangeWeapon(IInventoryWindow::kFirstWeapon);
            inventory.SetClientDefaultWeapon();
        }
        m_Main.Families().WeponPopList().SetViewList();
        m_Main.Families().SkillPopList().SetViewList();
    }
    // The strip's ring entry points at the item record, so it is cleared once the ring is no
    // longer worn.
    if (IInventoryWindow::IsRingSlot(slot)) m_Main.Families().ItemBuff().ClearBuffItem(slot);
    return true;
}

// Returns an item from the quick slots to the bag, perhaps on a page that is not in view.
int32_t CCarryBox::MoveFromQuickSlot(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    TItem* item = cursor.GetHoldItem();
    const int32_t id = cursor.GetHoldID();
    if (!item) return 0;
    const int32_t target = FindSpaceAt(x, y, id);
    const std::optional<BagPlace> place = PlaceOfIndex(target);
    // No place: the bag index 0 is nowhere, so nothing is asked of the server.
    if (!place) {
        NoRoom();
        return 0;
    }
    struct_ItemMoveParam param;
    param.m_nTempUUID = item->GetTempUUID();
    param.m_nIndex = static_cast<int16_t>(target);
    // Grid and index change only after the request went out successfully; on failure the item
    // stays on the cursor.
    if (GetGameClient().CS_Move_QuickSlot(param) != GS_SUCCESS) return 0;
    Page(place->page).PushItem(static_cast<int16_t>(place->cell), id, item, nullptr);
    item->SetItemIndex(static_cast<int16_t>(target));
    cursor.PlayItemSound(id);
    cursor.ResetItem();
    return 1;
}

// Requests a withdrawal but puts nothing in the bag: DrawBankItem does that when the item arrives.
// One withdrawal runs at a time. Without room it returns 0 and the item stays held.
int32_t CCarryBox::WithdrawHeldBankItem(int32_t x, int32_t y) {
    IWareHouse& wareHouse = m_Main.Families().WareHouse();
    if (wareHouse.IsDrawPending()) return 0;
    GUIItem& cursor = Cursor();
    TItem* item = cursor.GetHoldItem();
    const int32_t id = cursor.GetHoldID();
    if (!item) return 0;
    const int32_t target = x >= 0 && y >= 0 ? FindSpaceAt(x, y, id) : FindEmptySpace(id);
    if (!PlaceOfIndex(target)) return 0;
    // Away from an NPC the warehouse gives out no recovery potions, and anything else only to premium
    // accounts.
    if (wareHouse.GetNpcID() == 0) {
        // Potions of kind 3 escape the potion rule, but away from an NPC they still need a premium
        // account like other items.
        const bool potion = id >= 310000 && id <= 319999 && CItemBox::GetPotionKind(id) != 3;
        if (potion || !GetGameClient().IsPremium()) {
            GetSessionHost().PlayEffectSound("error.wav");
            if (potion)
                ChatLineInfo("Withdraw not allowed", Rgba::kSalmon);
            else
                ChatLineInfo("Only premium users can do that.", Rgba::kLilac);
            // The warehouse takes the item back while the cursor still holds it, so the reset must
            // follow.
            wareHouse.PutBackHeldItem();
            cursor.ResetItem();
            return 0;
        }
    }
    struct_BankItemParam param;
    param.m_nTempUUID = item->GetTempUUID();
    param.m_nIndex = static_cast<int16_t>(target);
    if (GetGameClient().CS_DrawBankItem(param) != GS_SUCCESS) return 0;
    cursor.PlayItemSound(id);
    cursor.ResetItem();
    wareHouse.SetDrawPending(true);
    return 1;
}

// Asks the server to drop the held item. Cell and entity are not deleted here; DeleteItem does
// that. The pending flag blocks a second drop until it is cleared.
void CCarryBox::DropItem() {
    m_World.ProfileLine("dropitem");
    if (IsDropPending()) return;
    GUIItem& cursor = Cursor();
    TItem* item = cursor.GetHoldItem();
    if (!item || !m_World.FindItemTemplate(cursor.GetHoldID())) return;
    GetGameClient().CS_DropItem(item->GetTempUUID());
    cursor.PlayItemSound(cursor.GetHoldID());
    cursor.ResetItem();
    SetDropPending(true);
}

// With Ctrl down, hands a freshly lifted item to another window. True means the key was meant for
// this, even if the item remains on the cursor.
bool CCarryBox::QuickMoveItem() {
    CKeyState* keys = m_Main.Keyboard().KeyState();
    if (!keys || !keys->IsDown(VK_CONTROL) || !Cursor().IsHoldFrom(kBoxID)) return false;
    // The order is a priority: with both the warehouse and the barter open, the warehouse gets the
    // item because it comes first.
    static constexpr int32_t kTakers[] = {WINDOW_STORE,        WINDOW_ITEMUPGRADE, WINDOW_WAREHOUSE,
                                          WINDOW_TREASURE,     WINDOW_GAMBLE,      WINDOW_OTHERPRIVATESTORE,
                                          WINDOW_PRIVATESTORE, WINDOW_PKINTERFACE, WINDOW_BARTER,
                                          WINDOW_SKILLUPGRADE};
    for (int32_t id : kTakers) {
        if (!m_Main.IsShown(id)) continue;
        // The stands and the duel take nothing this way; the item stays on the cursor.
        if (id == WINDOW_OTHERPRIVATESTORE || id == WINDOW_PRIVATESTORE || id == WINDOW_PKINTERFACE)
            return true;
        m_Main.RoleOf<IBagQuickMove>(id).TakeQuickMovedItem();
        return true;
    }
    // With none of these windows open the item goes to the quick slots.
    m_Main.Families().QuickSlot().AutoPlaceItem();
    return true;
}

// With Shift down, turns a lift into a split. The stack goes back to its cell first, so it is
// whole in the bag while the player picks an amount.
bool CCarryBox::OpenUnstackBox() {
    GUIItem& cursor = Cursor();
    CKeyState* keys = m_Main.Keyboard().KeyState();
    TItem* item = cursor.GetHoldItem();
    if (!keys || !keys->IsDown(VK_SHIFT) || !item || !CItemBox::IsStackableID(cursor.GetHoldID()))
        return false;
    PutBackHeldItem();
    IUnstackBox& unstack = UnstackBox();
    // The split box receives the temporary id and the count, not the record, and has to have them
    // before it is shown.
    unstack.SetStack(item->GetTempUUID(), static_cast<int16_t>(item->GetItemCount()));
    cursor.ResetItem();
    unstack.Show();
    return true;
}

// Applies one confirmed use: a stack of 5 becomes 4, and the last piece leaves the bag. The
// pending flag is cleared even for a null entity, so the next use is not blocked.
void CCarryBox::OnUseItem(CItemEntity* entity) {
    TItem* item = entity ? entity->GetItem() : nullptr;
    if (item && item->GetItemCount() > 1) {
        item->SetItemCount(item->GetItemCount() - 1);
    } else if (item) {
        const int16_t uuid = item->GetTempUUID();
        DeleteByUUID(item->GetItemIndex(), uuid);
        for (int32_t page = 0; page < kPages; ++page) OverlapPage(page).PopItemByUUID(uuid);
        // The returned entity is dropped at once, which destroys it. The cells have to be cleared
        // before this, and the id was copied for the same reason.
        GetGameClient().PopItemEntity(uuid);
    }
    CountPotions();
    SetUsePending(false);
}

// Lifts the blocks on using and dropping without touching any item.
void CCarryBox::ClearPendingRequests() {
    SetDropPending(false);
    SetUsePending(false);
}

// Potions.

void CCarryBox::CountPotions() {
    // Refreshes the totals that GetHPPotionCount and GetMPPotionCount add up. Call it after
    // changing the bag, or those give old numbers.
    const int32_t pages = UsablePages();
    for (int32_t page = 0; page < pages; ++page) Page(page).CountPotions();
}

// Returns -1 while the own data is unknown and 0 when there are none; the use functions treat both
// as no potion.
int32_t CCarryBox::GetHPPotionCount() {
    const int32_t pages = UsablePages();
    if (pages < 0) return -1;
    int32_t total = 0;
    // The saturating sum stops at the largest value. A wrapped one could turn negative and read as
    // no potions.
    for (int32_t page = 0; page < pages; ++page)
        total = SaturatingAdd<int32_t>(total, Page(page).GetHPPotionTotal());
    return total;
}

int32_t CCarryBox::GetMPPotionCount() {
    const int32_t pages = UsablePages();
    if (pages < 0) return -1;
    int32_t total = 0;
    for (int32_t page = 0; page < pages; ++page)
        total = SaturatingAdd<int32_t>(total, Page(page).GetMPPotionTotal());
    return total;
}

// Searches in page order, so potions on earlier pages are used up first.
TItem* CCarryBox::FindPotion(int32_t kind) {
    const int32_t pages = UsablePages();
    for (int32_t page = 0; page < pages; ++page)
        if (TItem* item = Page(page).FindPotion(kind)) return item;
    return nullptr;
}

// Using potions.

namespace {

// Messages for one potion kind: text ids for having none and for a bar already full, with the
// colour of the latter.
struct PotionTexts {
    int32_t none;
    int32_t full;
    Rgba fullColour;
};

constexpr Rgba kNoPotionColour{237, 195, 244, 255};
// Compared with an item id divided by 10000, so ids from 330000 to 339999 count as scrolls.
constexpr int32_t kScrollKind = 33;
constexpr int32_t kFirstBuffSlot = 23;
constexpr int32_t kLastBuffSlot = 32;
constexpr const char* kTextStrongerEffect = "Stronger effect exists already.";

// Kind 1 stands for HP; any other value gets the MP texts, as in IsFull and the counts.
PotionTexts TextsOf(int32_t kind) {
    return kind == 1 ? PotionTexts{212, 213, {255, 153, 153, 255}}
                     : PotionTexts{214, 215, {102, 153, 255, 255}};
}

}  // namespace

bool CCarryBox::IsDead() {
    return m_Main.HotKeyActions().ConceptState() == avatar_state::kDeath;
}

bool CCarryBox::IsFull(int32_t kind) {
    IAvatarInfoWnd& info = m_Main.Families().AvatarInfo();
    return kind == 1 ? info.GetHP() >= info.GetMaxHP() : info.GetMP() >= info.GetMaxMP();
}

// Sends a use straight from the bag without the cursor. It first checks that the client still has
// the item, since a pending flag set for an unknown item would block later uses.
bool CCarryBox::SendUse(const TItem& item) {
    if (!GetGameClient().FindItemEntity(item.GetTempUUID())) return false;
    SetUsePending(true);
    GetGameClient().CS_Use_Item(item.GetTempUUID());
    GetSessionHost().PlayEffectSound("ItemSoundpotion01.wav");
    return true;
}

// The hotkey route. It needs no open bag, takes the first potion of the kind and returns true only
// when a use was sent.
bool CCarryBox::UsePotionKey(int32_t kind) {
    if (IsUsePending()) return false;
    const PotionTexts texts = TextsOf(kind);
    if (CItemWindowProc(m_Main).IsBarterActive()) {
        m_Main.ErrorBox().Show(kTextNoItemUseInTrade, 1);
        return false;
    }
    if (Cursor().IsHolding()) {
        // A held item is put back and the key press refused, so the player has to press again.
        Cursor().RestoreItem();
        m_Main.ErrorBox().Show(kTextNoPotionWhileHolding, 1);
        return false;
    }
    // The totals are cached, so they are renewed before the decision.
    CountPotions();
    if ((kind == 1 ? GetHPPotionCount() : GetMPPotionCount()) <= 0) {
        SystemLine(texts.none, "", kNoPotionColour);
        return false;
    }
    if (IsDead()) return false;
    TItem* potion = FindPotion(kind);
    if (!potion) return false;
    if (IsFull(kind)) {
        SystemLine(texts.full, "", texts.fullColour);
        return false;
    }
    return SendUse(*potion);
}

// The right-click route. False means the click was not used, and OnRButtonUp goes on to the next
// possibility.
bool CCarryBox::UsePotionAt(int32_t x, int32_t y, int32_t kind) {
    if ((kind == 1 ? GetHPPotionCount() : GetMPPotionCount()) <= 0 || IsUsePending() || Cursor().IsHolding())
        return false;
    CItemBox& page = Page(m_nPage);
    const int32_t cell = page.GetOccupiedIndexAt(x, y);
    if (cell < 0 || CItemBox::GetPotionKind(page.GetIdAtPoint(x, y)) != kind || IsDead()) return false;
    if (IsFull(kind)) {
        SystemLine(TextsOf(kind).full, "", TextsOf(kind).fullColour);
        return false;
    }
    if (CItemWindowProc(m_Main).IsBarterActive()) {
        m_Main.ErrorBox().Show(kTextNoItemUseInTrade, 1);
        return false;
    }
    // If the lift is refused the cursor stays empty, and UsePotion then returns without sending
    // anything.
    PickUpItemAt(x, y, true);
    UsePotion();
    return true;
}

// Uses the potion on the cursor. The stack is not reduced here but in OnUseItem, after the
// server's answer.
void CCarryBox::UsePotion() {
    TItem* item = Cursor().GetHoldItem();
    if (!item || IsUsePending()) return;
    if (!GetGameClient().GetMyAvatarEntity()) {
        m_World.ProfileLine("UsePotion if(!pMyAE)");
        return;
    }
    SetUsePending(true);
    GetGameClient().CS_Use_Item(item->GetTempUUID());
    const int32_t pages = UsablePages();
    for (int32_t page = 0; page < pages; ++page) Page(page).UnSelect();
    Cursor().ResetItem();
    GetSessionHost().PlayEffectSound("ItemSoundpotion01.wav");
}

// Tells whether an active effect in the scroll's slot forbids using it. The known flag turns false
// when the active item has no scroll record: the answer is still yes, but UseScrollAt then refuses
// without a message.
bool CCarryBox::IsStrongerEffectActive(const CScrollItemTemplate& scroll, bool& known) {
    known = true;
    // Only the strip's own slots hold an active effect; a slot a scroll record names outside them is empty.
    if (scroll.m_nSlot < kFirstBuffSlot || scroll.m_nSlot > kLastBuffSlot) return false;
    const TItem* active = m_Main.Families().ItemBuff().GetBuffItem(scroll.m_nSlot);
    if (!active) return false;
    const CItemTemplate* t = m_World.FindItemTemplate(active->GetItemID());
    const CScrollItemTemplate* activeScroll = t ? ScrollOf(*t) : nullptr;
    if (!activeScroll) {
        known = false;
        return true;
    }
    for (size_t n = 0; n < std::size(scroll.m_nStrength); ++n) {
        const int16_t now = activeScroll->m_nStrength[n];
        // One value is enough to refuse, and a tie refuses too. With active strengths 5 and 0
        // against a new 3 and 10, 5 >= 3 blocks the scroll although its second value is higher.
        // Active values of 0 or less are skipped.
        if (now > 0 && now >= scroll.m_nStrength[n]) return true;
    }
    return false;
}

// The range is checked before the cast, since an id such as 65537 would turn into 1 and find a
// different scroll.
const CScrollItemTemplate* CCarryBox::ScrollOf(const CItemTemplate& t) {
    if (t.m_nScrollID < INT16_MIN || t.m_nScrollID > INT16_MAX) return nullptr;
    return GetGameData().m_ItemProp.GetScrollItemTemplate(static_cast<int16_t>(t.m_nScrollID));
}

// Uses a scroll by lifting it onto the cursor and letting the quick slots use the held item. False
// when the point holds no scroll or the use is refused.
bool CCarryBox::UseScrollAt(int32_t x, int32_t y) {
    IQuickSlot& quickSlot = m_Main.Families().QuickSlot();
    if (!quickSlot.CanUse()) return false;
    CItemBox& page = Page(m_nPage);
    if (page.GetOccupiedIndexAt(x, y) < 0) return false;
    const int32_t id = page.GetIdAtPoint(x, y);
    const CItemTemplate* t = id / 10000 == kScrollKind ? m_World.FindItemTemplate(id) : nullptr;
    const CScrollItemTemplate* scroll = t ? ScrollOf(*t) : nullptr;
    if (!scroll) return false;
    // NPC windows close as soon as a valid scroll is clicked, even if a stronger effect then
    // refuses it.
    CItemWindowProc(m_Main).CloseNpcWindows();
    bool known = true;
    if (IsStrongerEffectActive(*scroll, known)) {
        if (known) m_Main.ErrorBox().ShowText(kTextStrongerEffect, 1);
        return false;
    }
    if (Cursor().IsHolding() || !page.SelectItemAt(x, y)) return false;
    page.PickUpItem(kBoxID, -1, false);
    quickSlot.UseHeldItem();
    page.UnSelect();
    return true;
}

// Repairs an item where it lies, without lifting it. True means an item was found, not that the
// repair went through.
bool CCarryBox::RepairItemAt(int32_t x, int32_t y) {
    CItemBox& page = Page(m_nPage);
    const CItemCell* cell = page.Cell(page.GetItemIndexAt(x, y));
    if (!cell || cell->m_nID <= 0 || !cell->m_pItem) return false;
    m_Main.RepairTool().TryRepair(kBoxID, cell->m_nID, cell->m_pItem, x, y);
    return true;
}

void CCarryBox::OnRButtonUp(int32_t x, int32_t y) {
    if (!m_bShow || !IsOnGrid(x, y)) return;
    // Both potion attempts start from the cached totals. A refusal, such as a full bar, falls
    // through, and the later attempts turn the item down by its kind.
    CountPotions();
    if (UseHPPotionAt(x, y) || UseMPPotionAt(x, y)) return;
    UseScrollAt(x, y);
}

// Messages.

void CCarryBox::SystemLine(int32_t textID, const std::string& arg, const Rgba& rgba) {
    const std::string text = LoadTextStringCopy(textID);
    // Without an argument the text is shown as loaded and skips formatting.
    GetSessionHost().AddInfoLine(0, arg.empty() ? text : platform::FormatText(text, arg), rgba);
}

void CCarryBox::ChatLineInfo(const std::string& text, const Rgba& rgba) {
    GetSessionHost().AddInfoLine(0, text, rgba);
}

// Writes to the chat as a system message, while SystemLine and ChatLineInfo write to the info
// lines.
void CCarryBox::ChatLine(const std::string& text, const Rgba& rgba) {
    GetSessionHost().AddChatLine(ChatType::kSystem, text, rgba, "");
}
