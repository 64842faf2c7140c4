/*
 * Runs the window for a player's stored items and gold, kept as one grid per tab over a
 * client-side copy of the bank. Clicks enter through LButtonUp, which switches tabs, opens the
 * money box or lifts and drops items through the shared cursor. Deposits and gold requests set
 * m_bPending and change the bank copy when the server's answer arrives, while moves inside the
 * warehouse are shown as soon as the request is sent. An item's index encodes tab and cell, and
 * ReloadItemList can rebuild the grids from those indexes at any time. Grid cells point at records
 * owned by the bank, so they must be emptied before the bank drops an entity.
 */
#include "client/windows/items/ware_house.h"

#include <utility>

#include "client/base/client_log.h"
#include "client/base/config_settings.h"
#include "client/base/key_state.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "netlib/priv_data.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "platform/win_messages.h"

namespace {

constexpr float kCellWh = 33.0f;
constexpr Rgba kTabRefusalWh = Rgba::kLilac;
constexpr Rgba kGoldLineWh{240, 212, 50, 255};
constexpr Rgba kMovedWh = Rgba::kYellow;
constexpr Rgba kFaultWh = Rgba::kScarlet;
constexpr Rgba kFreeUpWh{250, 250, 40, 255};

// An amount in full, grouped by thousands, for a text's %d.
std::string AmountWh(uint64_t value) {
    return GroupThousands(std::to_string(value));
}

}  // namespace

CWareHouse::CWareHouse(GUI_MainGame& main)
    : CGameWindowBase({.width = kWidth, .height = kHeight}), m_Main(main), m_World(main) {
    // Two boxes per tab: the one that is shown and clicked, and a second that holds an item whose
    // cell is already taken. They share the main window's cursor item, which is what lets an item
    // lifted in one tab be dropped in another.
    for (int32_t tab = 0; tab < kTabs; ++tab) {
        m_Grids[static_cast<size_t>(tab)] = std::make_unique<CItemBox>(m_World, main.Item());
        m_Overlaps[static_cast<size_t>(tab)] = std::make_unique<CItemBox>(m_World, main.Item());
    }
    m_Bank.SetProfileWriter([this](const std::string& line) { Profile(line); });
}

CWareHouse::~CWareHouse() {
    // The writer captures this, so it is taken away before the members are destroyed. Otherwise a
    // line written while the bank is being torn down would call into a window that is already
    // partly gone.
    m_Bank.SetProfileWriter(nullptr);
}

// The hundreds digits hold the tab plus one and the last two digits the cell. Index 347 gives tab
// 2, cell 47, while 348 would be cell 48 and is refused, as 48 cells end at 47. The highest valid
// index is 1547; anything under 100, including 0, has no place.
std::optional<BankPlace> CWareHouse::PlaceOfIndex(int32_t index) {
    if (index < 100) return std::nullopt;
    const int32_t tab = index / 100 - 1;
    const int32_t cell = CellOfIndex(tab, index);
    if (tab >= kTabs || cell >= kCellsPerTab) return std::nullopt;
    return BankPlace{tab, cell};
}

// Null when there is no avatar yet, so callers test the result before they read or set gold.
TPrivData* CWareHouse::OwnPrivData() {
    CAvatarEntity* avatar = GetGameClient().GetMyAvatarEntity();
    return avatar ? GetSessionHost().GetAvatarPrivData(avatar) : nullptr;
}

GUIItem& CWareHouse::Cursor() {
    return m_Main.Item();
}

void CWareHouse::Profile(const std::string& line) {
    m_World.ProfileLine(line);
}

void CWareHouse::InfoLine(const std::string& text, const Rgba& rgba) {
    GetSessionHost().AddInfoLine(0, text, rgba);
}

// Window and layout.

void CWareHouse::Create() {
    m_bPending = 0;
    m_nTab = m_nFirstTab = 0;
    // The position given here is provisional. Layout(true) at the end of Create works out m_nX and
    // m_nY and then moves the boxes and the money box to match.
    for (int32_t tab = 0; tab < kTabs; ++tab) {
        for (auto* grids : {&m_Grids, &m_Overlaps})
            (*grids)[static_cast<size_t>(tab)]->Create(33, kColumns, kRows, kCellWh, kCellWh,
                                                       m_nX + ScaleX(19), m_nY + ScaleY(50),
                                                       static_cast<int16_t>(tab * kCellsPerTab), kBoxID);
    }
    m_Frame.SetTexID("warehouse02.shd");
    m_BackFrame.SetTexID("warehouse01.shd");
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Title.SetTextID(671);
    m_Gold.SetNumberFormat(true);
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_MoneyButton.SetTexID("warehouse01.shd");
    m_MoneyButton.SetButtonRect(64, 1280, 0, 1648, 128, 1648, 128, 128);
    for (int32_t tab = 0; tab < kTabs; ++tab) {
        CLogInButton& b = m_TabButtons[static_cast<size_t>(tab)];
        b.SetTexID("whnumbers.shd");
        // The tab pictures lie side by side in the texture, 160 apart, with three rows per tab:
        // tab 3 takes its pictures from x 480 at y 0, 170 and 330.
        b.SetButtonRect(160 * tab, 0, 160 * tab, 170, 160 * tab, 330, 160, 160);
        b.SetOwnerID(WINDOW_WAREHOUSE);
    }
    m_ScrollLeft.SetTexID("itemupgrade01.shd");
    m_ScrollLeft.SetButtonRect(0, 1991, 0, 1993, 72, 1988, 34, 53);
    m_ScrollRight.SetTexID("itemupgrade01.shd");
    m_ScrollRight.SetButtonRect(36, 1991, 36, 1993, 108, 1988, 34, 53);
    for (CLogInButton* b : {&m_Close, &m_MoneyButton, &m_ScrollLeft, &m_ScrollRight})
        b->SetOwnerID(WINDOW_WAREHOUSE);
    m_MoneyBox.Create(m_nX, m_nY + ScaleY(kHeight));
    // Must be cleared before the call below: the first layout pass uses slightly different values
    // from later ones for the gold text and the left scroll button.
    m_bLaidOut = false;
    Layout(true);
}

// A reset computes the default position. Otherwise the window follows a drag, and false means that
// it did not move and nothing was placed again, which keeps the call in each OnDraw cheap.
bool CWareHouse::Layout(bool reset) {
    if (reset) {
        const GUIState& state = GetGUIHost().State();
        // Counts back from the right screen edge: the inventory's width, a gap of 221 units, then
        // this window's own width, so that both windows fit side by side.
        m_nX = state.width - ScaleX(IInventoryWindow::kWidth) - ScaleX(221) - ScaleX(kWidth);
        m_nY = ScaleY(64);
    } else if (!FollowDrag()) {
        return false;
    }
    ScaleFrame(kWidth, kHeight);
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame}) {
        frame->SetTexRect(0, 0, 1016, 1472);
        PlaceAt(*frame, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    PlaceAt(m_Title, m_nX, m_nY + ScaleY(1), m_nWidth, ScaleY(22));
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_Close, m_nX + closeX, m_nY + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_MoneyButton, m_nX + ScaleX(16), m_nY + ScaleY(320), ScaleX(32), ScaleY(32));
    PlaceAt(m_Gold, m_nX + ScaleX(53), m_nY + ScaleY(m_bLaidOut ? 329 : 327), ScaleX(130), ScaleY(19));
    for (auto* grids : {&m_Grids, &m_Overlaps})
        for (auto& grid : *grids) {
            grid->SetPos(m_nX + ScaleX(19), m_nY + ScaleY(50));
            grid->SetCellSize(33, kCellWh, kCellWh);
        }
    PlaceTabButtons();
    if (m_bLaidOut) {
        m_ScrollLeft.SetNormalRect(0, 1992, 34, 53);
        m_ScrollLeft.SetOverRect(0, 1995, 34, 53);
    }
    PlaceAt(m_ScrollLeft, m_nX + ScaleX(15), m_nY + ScaleY(32), ScaleX(12), ScaleY(12));
    PlaceAt(m_ScrollRight, m_nX + ScaleX(207), m_nY + ScaleY(32), ScaleX(12), ScaleY(12));
    m_MoneyBox.UpdateLayout(m_nX, m_nY + m_nHeight);
    // The drag area stops where the close button starts, so pressing that button does not begin a
    // drag.
    SetDragArea(closeX, ScaleY(22));
    m_bLaidOut = true;
    return true;
}

// Positions are relative to the first visible tab, so this must run again after each change of
// m_nFirstTab. Tabs scrolled out of view get positions outside the row as well, which is harmless
// because drawing and clicking go through the visible ones alone.
void CWareHouse::PlaceTabButtons() {
    for (int32_t tab = 0; tab < kTabs; ++tab) {
        int32_t x = ScaleX(30) + ScaleX(16) * (tab - m_nFirstTab);
        // Buttons from tab 10 on are pushed further right, one extra step per tab: tab 10 by one
        // step of ScaleX(1.75), tab 12 by three.
        if (tab >= 10) x += ScaleX(1.75f) * (tab - 9);
        PlaceAt(m_TabButtons[static_cast<size_t>(tab)], m_nX + x, m_nY + ScaleY(30), ScaleX(16), ScaleY(16));
    }
}

bool CWareHouse::IsOnGrid(int32_t x, int32_t y) {
    // The left and top edges belong to the area, the right and bottom edges do not.
    return x >= m_nX + ScaleX(19) && y >= m_nY + ScaleY(50) && x < m_nX + ScaleX(213) &&
           y < m_nY + ScaleY(310);
}

void CWareHouse::SetPage(int32_t tab) {
    // An out-of-range tab leaves the current one shown. Grid() indexes its array without a check,
    // so m_nTab has to stay within the tabs.
    if (tab >= 0 && tab < m_nTabCount) m_nTab = tab;
}

void CWareHouse::ScrollTabs(int32_t step) {
    // The first visible tab stays between 0 and 5, since 15 tabs less 10 visible ones leave 5. A
    // step right from 5 gives 6, and 6 + 10 exceeds 15, so it falls back to 5. The size of the
    // step is ignored; its sign alone counts.
    if (step > 0) {
        m_nFirstTab += 1;
        if (m_nFirstTab + kVisibleTabs > kTabs) m_nFirstTab = kTabs - kVisibleTabs;
    } else {
        m_nFirstTab = m_nFirstTab > 0 ? m_nFirstTab - 1 : 0;
    }
    PlaceTabButtons();
}

void CWareHouse::Show() {
    if (m_Main.IsShown(WINDOW_EXIT) || m_bShow) return;
    m_Main.MenuProc().PushMenu(WINDOW_WAREHOUSE);
    m_bShow = 1;
    // A request left open from an earlier showing must not block this one, as a set flag makes
    // deposits, moves and gold requests return at once.
    m_bPending = 0;
    m_Main.Families().Inventory().Show();
    ReloadItemList();
    GetGUIHost().SetMouseMessage(7);
}

void CWareHouse::StartFromAvatar() {
    Close(false);
}

bool CWareHouse::Close(bool keepInventory) {
    // An item on the cursor keeps the window open, and false tells the caller so. With
    // keepInventory false the inventory, which Show opened, is closed too.
    if (Cursor().IsHolding()) return false;
    if (m_MoneyBox.IsShow()) m_MoneyBox.Close();
    m_Main.MenuProc().RemoveMenu(WINDOW_WAREHOUSE);
    m_Main.MenuProc().RemoveMenu(WINDOW_WAREHOUSE2);
    m_bShow = 0;
    m_bPending = 0;
    if (!keepInventory) m_Main.CloseShown(WINDOW_INVENTORY, false);
    GetGUIHost().SetMouseMessage(7);
    return true;
}

bool CWareHouse::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // The money box hangs below the frame, outside its rectangle, so it needs a test of its own.
    return m_Frame.HitTest(x, y) || m_MoneyBox.HitTest(x, y);
}

bool CWareHouse::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // While the money box is open it takes the click, and the tabs, buttons and grid below do not
    // react.
    if (m_MoneyBox.IsShow()) {
        if (!m_MoneyBox.OnLButtonUp(x, y)) return false;
        OnMoneyInput();
        return true;
    }
    // Closing and the money box are out of reach while an item is held. Tabs and scroll buttons
    // stay active, so the item can be carried to another tab.
    if (!Cursor().IsHolding()) {
        if (m_Close.CheckClick(x, y)) {
            Close(false);
            return true;
        }
        if (m_MoneyButton.CheckClick(x, y)) {
            OpenMoneyInput();
            return true;
        }
    }
    // A tab click does not return here. It falls through to the grid test, which fails because the
    // tab row lies above the grid.
    for (int32_t tab = m_nFirstTab; tab < m_nFirstTab + kVisibleTabs && tab < kTabs; ++tab)
        if (m_TabButtons[static_cast<size_t>(tab)].CheckClick(x, y)) SetPage(tab);
    if (m_ScrollRight.CheckClick(x, y)) {
        ScrollTabs(+1);
        return true;
    }
    if (m_ScrollLeft.CheckClick(x, y)) {
        ScrollTabs(-1);
        return true;
    }
    if (!IsOnGrid(x, y)) return false;
    if (Cursor().IsHolding()) {
        OnDropHeldItem(x, y);
        return false;
    }
    if (PickUpItemAt(x, y)) {
        CKeyState* keys = m_Main.Keyboard().KeyState();
        // With Ctrl down the item just lifted goes straight on to the bag. It has to be on the
        // cursor first, and -1, -1 stands for no mouse position.
        if (keys && keys->IsDown(VK_CONTROL)) m_Main.Families().CarryBox().WithdrawHeldBankItem(-1, -1);
    }
    return false;
}

// Permission.

void CWareHouse::RefuseTab(const std::string& text) {
    GetSessionHost().PlayEffectSound("error.wav");
    // An empty text means that the sound alone tells of the refusal.
    if (!text.empty()) InfoLine(text, kTabRefusalWh);
}

// Premium players may use each tab. Others need an NPC and one of the first five tabs, and the
// tab's number must be within their warehouse slots. The check applies to the shown tab, so it
// must run before a request that names m_nTab.
bool CWareHouse::CheckTabPermission() {
    if (GetGameClient().IsPremium()) return true;
    if (m_nNpcID != 0 && m_nTab <= 4) {
        const int32_t number = m_nTab + 1;
        if (number <= GetGameClient().GetWarehouseSlots()) return true;
        // Indexed by tab, which the test for m_nTab <= 4 keeps inside the five entries. With 2
        // slots, tab index 3 is number 4 and the text names level 80. The zeros of the first two
        // tabs give no text, just the sound.
        static constexpr int32_t kLevelOfTab[] = {0, 0, 40, 80, 120};
        const int32_t level = kLevelOfTab[m_nTab];
        RefuseTab(level
                      ? platform::FormatText(
                            "Warehouse tab %d will be available once you've reached level %d.", number, level)
                      : std::string());
        return false;
    }
    RefuseTab(m_nNpcID == 0 ? std::string("Only premium users can do that.")
                            : LoadTextStringCopy(kTextPremiumTabsOnly));
    return false;
}

// Items.

int32_t CWareHouse::PickUpItemAt(int32_t x, int32_t y) {
    CItemBox& grid = Grid(m_nTab);
    if (!grid.SelectItemAt(x, y)) return 0;
    // kBoxID is recorded as the source of the held item. OnDropHeldItem later uses it to tell a
    // move inside the warehouse from a deposit.
    return grid.PickUpItem(kBoxID, -1, false) ? 1 : 0;
}

int32_t CWareHouse::OnDropHeldItem(int32_t x, int32_t y) {
    switch (Cursor().GetHoldSource()) {
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextEquipable, 1);
            break;
        case GUIItem::kFromCarryBox:
            DepositHeldItem(x, y);
            break;
        case kBoxID:
            MoveHeldItem(x, y);
            break;
        default:
            GetSessionHost().PlayEffectSound("error.wav");
            break;
    }
    return 0;
}

int32_t CWareHouse::DepositHeldItem(int32_t x, int32_t y) {
    if (m_bPending) return 0;
    GUIItem& cursor = Cursor();
    TItem* item = cursor.GetHoldItem();
    const int32_t id = cursor.GetHoldID();
    if (!item) return 0;
    CItemBox& grid = Grid(m_nTab);
    // Negative coordinates, as sent by TakeQuickMovedItem, ask for the first free space that fits
    // the item instead of the cell under the mouse.
    const int32_t cell = x >= 0 && y >= 0 ? grid.GetDropIndex(x, y, id) : grid.FindEmptySpace(id);
    if (cell < 0) return 0;
    // Without room the item simply stays on the cursor, but a refused tab sends it back to the
    // bag.
    if (!CheckTabPermission()) {
        m_Main.Families().CarryBox().ReturnHeldItem();
        return 0;
    }
    struct_BankItemParam param;
    param.m_nTempUUID = item->GetTempUUID();
    param.m_nIndex = static_cast<int16_t>(IndexOfCell(m_nTab, cell));
    // If the request cannot be sent, the cursor keeps the item and no request is pending. Once it
    // is sent, the cursor is emptied and the grid is left alone, because DepositAnswer puts the
    // stored record in its cell.
    if (GetGameClient().CS_Deposit_Item(param) != GS_SUCCESS) return 0;
    cursor.PlayItemSound(id);
    cursor.ResetItem();
    m_bPending = 1;
    return 1;
}

// Unlike a deposit, a move fills the grid first and does not wait for an answer. It returns 1 when
// the item was put down or exchanged, and 0 when nothing changed place.
int32_t CWareHouse::MoveHeldItem(int32_t x, int32_t y) {
    if (m_bPending) return 0;
    GUIItem& cursor = Cursor();
    TItem* held = cursor.GetHoldItem();
    const int32_t id = cursor.GetHoldID();
    CItemBox& grid = Grid(m_nTab);
    int32_t cell = -1;
    if (x >= 0 && y >= 0) {
        cell = grid.GetIndexFromPos(x, y);
    } else {
        // Without a mouse position the item's own cell is preferred, provided its tab is shown and
        // the cell is still free. The index then stays the same and no request goes out.
        const std::optional<BankPlace> own = held ? PlaceOfIndex(held->GetItemIndex()) : std::nullopt;
        if (own && own->tab == m_nTab && grid.IsEmptySpace(own->cell, id))
            cell = own->cell;
        else
            cell = grid.FindEmptySpace(id);
    }
    if (cell < 0) return 0;
    if (!CheckTabPermission()) {
        // The put-back reads the item from the cursor, so it has to come before the reset.
        PutBackHeldItem();
        cursor.ResetItem();
        return 0;
    }
    Profile(platform::FormatText("창고 내에서의 이동 %d %d %d", m_nTab, cell, id));
    const int32_t index = IndexOfCell(m_nTab, cell);
    if (grid.IsEmptySpace(cell, id)) {
        if (!grid.PushItem(static_cast<int16_t>(cell), id, held, nullptr, -1, 0)) return 0;
        cursor.PlayItemSound(id);
        // An unchanged index skips the request: an item from tab 0, cell 5 has index 105, and
        // putting it back there needs no word to the server.
        if (held && held->GetItemIndex() != index && !RelocateItem(held->GetTempUUID(), index)) {
            // The server was not told: the item leaves the cell again and stays on the cursor.
            grid.PopItem(cell);
            DumpToProfile();
            return 0;
        }
        if (const std::optional<BankPlace> own = held ? PlaceOfIndex(held->GetItemIndex()) : std::nullopt)
            Grid(own->tab).UnSelect();
        cursor.ResetItem();
        DumpToProfile();
        return 1;
    }
    // The target is occupied from here on. The drop goes ahead if the box names an item to
    // exchange and allows the exchange; otherwise the cursor keeps what it holds.
    const int32_t other = grid.GetOverlapItemIndex(cell, id);
    if (other < 0 || !grid.CanChangeItem(cell, other, id)) return 0;
    // Read before the exchange and the relocation, since RelocateItem overwrites the index. The
    // comparison below needs the old value to tell a real move from a drop onto the same place.
    const int32_t oldIndex = held ? held->GetItemIndex() : 0;
    const bool exchanged = grid.ExchangeItem(kBoxID, cell, other);
    if (exchanged && held && index != oldIndex) {
        RelocateItem(held->GetTempUUID(), index);
        cursor.PlayItemSound(id);
    } else if (exchanged) {
        Profile(platform::FormatText("교환이긴 한데 같은 자리이다 %d %d", oldIndex, index));
    } else {
        Profile(platform::FormatText("창고 내에서의 실패 %d %d %d", cell, other, id));
    }
    return exchanged ? 1 : 0;
}

// The item is looked up in the bank by its id, so nothing outside the bank can be moved. This
// neither checks nor sets m_bPending, and it does not touch the grids: the caller has to keep the
// cells in step.
int32_t CWareHouse::RelocateItem(int16_t uuid, int32_t index) {
    CItemEntity* entity = m_Bank.FindItemEntity(uuid);
    TItem* item = entity ? entity->GetItem() : nullptr;
    if (!item) {
        Profile(platform::FormatText("아이템 엔티티를 찾을 수가 없다 %d", uuid));
        return 0;
    }
    const int32_t old = item->GetItemIndex();
    Profile(platform::FormatText("창고에서의 이동 %d %d %d", old, index, uuid));
    struct_BankItemParam param;
    param.m_nTempUUID = uuid;
    param.m_nIndex = static_cast<int16_t>(index);
    if (GetGameClient().CS_RelocateItemInBank(param) != GS_SUCCESS) {
        Profile("창고에서의 이동 실패 ");
        return 0;
    }
    // The local index changes only after the request was sent, so a failed send leaves the item
    // recorded at its old place.
    item->SetItemIndex(static_cast<int16_t>(index));
    Profile(platform::FormatText("창고에서의 이동 결과 %d %d", old, index));
    DumpToProfile();
    Cursor().PlayItemSound(Cursor().GetHoldID());
    return 1;
}

// Goes by the item's recorded index, not by the shown tab, so it also works after the player has
// switched tabs. If the cell has been taken, the tab's second grid keeps the item. The cursor is
// not emptied here; that is left to the caller.
void CWareHouse::PutBackHeldItem() {
    TItem* item = Cursor().GetHoldItem();
    const std::optional<BankPlace> place = item ? PlaceOfIndex(item->GetItemIndex()) : std::nullopt;
    if (!place) return;
    if (!Grid(place->tab).PushHeldItem(place->cell)) OverlapGrid(place->tab).PushHeldItem(place->cell);
}

// MoveHeldItem can fail in two ways. After a refused tab it has already put the item back and
// emptied the cursor, so the holding test prevents a second put-back. With a request pending or no
// free space the cursor still holds the item, and it returns to its recorded cell.
void CWareHouse::ReturnHeldItem(int32_t, TItem*, TSkill*) {
    // The cursor still holds the item here and is emptied after.
    if (!MoveHeldItem(-1, -1) && Cursor().IsHolding()) PutBackHeldItem();
}

bool CWareHouse::Place(CItemEntity& entity) {
    TItem* item = entity.GetItem();
    if (!item) return false;
    const std::optional<BankPlace> place = PlaceOfIndex(item->GetItemIndex());
    if (!place) return false;
    const auto cell = static_cast<int16_t>(place->cell);
    // The second grid is tried when the first refuses the cell. Items there are neither drawn nor
    // clickable, because OnDraw and PickUpItemAt use the first grid.
    return Grid(place->tab).PushItem(cell, item->GetItemID(), item, nullptr, -1, 0) ||
           OverlapGrid(place->tab).PushItem(cell, item->GetItemID(), item, nullptr, -1, 0);
}

void CWareHouse::RepairOverlap(CItemEntity& entity) {
    TItem* item = entity.GetItem();
    if (!item) return;
    const int32_t id = item->GetItemID();
    // Without premium the search stays in the first two tabs, the ones that CheckTabPermission
    // ties to no level.
    const int32_t tabs = GetGameClient().IsPremium() ? kTabs : 2;
    for (int32_t tab = 0; tab < tabs; ++tab) {
        const int32_t cell = Grid(tab).FindEmptySpace(id);
        if (cell < 0) continue;
        // The message counts tabs from one but slots from zero: tab 1, cell 12 becomes index 212
        // and reads Tab (2) Slot (12). Only the index changes here and no grid is filled, which is
        // why the player is asked to reopen the window.
        if (RelocateItem(item->GetTempUUID(), IndexOfCell(tab, cell))) {
            InfoLine(platform::FormatText("Overlapped item in Warehouse moved to Tab (%d) Slot (%d)", tab + 1,
                                          cell),
                     kMovedWh);
            InfoLine("Close warehouse and open again so it is displayed.", kMovedWh);
        } else {
            InfoLine("Error when correcting item overlap in warehouse. Contact support if this persists.",
                     kFaultWh);
        }
        // The first tab with room settles the matter, even if the request failed; later tabs are
        // not tried.
        return;
    }
    // Reached when no permitted tab has room. The size tells the player how many cells must be
    // cleared in one block.
    const CellSize size = Grid(0).GetItemSize(id);
    InfoLine("An item has been placed on top of a filled warehouse space.", kFaultWh);
    InfoLine(platform::FormatText("Please free up a space of (%dx%d) and reopen to fix.", size.w, size.h),
             kFreeUpWh);
}

void CWareHouse::Clear() {
    // A held warehouse item points into the bank too, so the cursor lets go before the entities
    // are destroyed. An item held from elsewhere stays on the cursor.
    if (Cursor().IsHoldFrom(kBoxID)) Cursor().ResetItem();
    for (auto* grids : {&m_Grids, &m_Overlaps})
        for (auto& grid : *grids) grid->ClearAll();
    m_Bank.Clear();
}

// Rebuilds the grids from the bank copy without changing which items it holds. Entries without a
// record, with an invalid item id or with index 0 are skipped.
void CWareHouse::ReloadItemList() {
    Profile("Set the client's warehouse data in the box - start.");
    for (auto* grids : {&m_Grids, &m_Overlaps})
        for (auto& grid : *grids) {
            grid->UnSelect();
            grid->ClearAll();
        }
    std::vector<CItemEntity*> overlapped;
    for (const auto& [uuid, entity] : m_Bank.Items()) {
        TItem* item = entity ? entity->GetItem() : nullptr;
        if (!item || !GUIItem::IsItemID(item->GetItemID()) || item->GetItemIndex() == 0) continue;
        // Lifted from its cell, the item rides on the cursor until it is put down: the cell stays empty.
        if (Cursor().IsHeldFrom(kBoxID, *item)) continue;
        const int32_t index = item->GetItemIndex();
        const std::optional<BankPlace> place = PlaceOfIndex(index);
        Profile(platform::FormatText("Put items in the warehouse %d %d %d %d", place ? place->tab : -1,
                                     place ? place->cell : -1, index, item->GetItemID()));
        if (!Place(*entity)) overlapped.push_back(entity.get());
    }
    // Repairs wait until the other items have been placed. Done inside the loop, the search could
    // take a cell for free that a later item is about to fill.
    for (CItemEntity* entity : overlapped) RepairOverlap(*entity);
    Profile("Set the client's warehouse data in the box - end -");
    DumpToProfile();
}

void CWareHouse::DumpToProfile() {
    // Leaves early when no profile is being written, which saves walking all 15 tabs of 48 cells
    // after each move.
    if (!GetClientProfile().ReadyToWrite()) return;
    Profile(platform::FormatText("현재 잡고 있는 Select Uitem %d", Cursor().GetHoldID()));
    Profile("**창고 ItemList** start");
    int32_t listed = 0;
    for (int32_t tab = 0; tab < kTabs; ++tab) {
        CItemBox& grid = Grid(tab);
        for (int32_t j = 0; j < kCellsPerTab; ++j) {
            const CItemCell* cell = grid.Cell(j);
            // An item can cover several cells, and it is listed once, at its anchor cell.
            if (!cell || !cell->m_bOccupied || cell->m_nAnchor != j) continue;
            ++listed;
            if (cell->m_nID <= 0 || !cell->m_pItem) {
                Profile(platform::FormatText("    slot ,temID %d %d", j, cell->m_nID));
                continue;
            }
            const int32_t index = cell->m_pItem->GetItemIndex();
            // Marks a record whose index disagrees with the cell that shows it: an item in tab 0,
            // cell 5 must carry 105.
            if (index != IndexOfCell(tab, j)) Profile(platform::FormatText("Error! %d %d", j, index));
            Profile(platform::FormatText("    slot  Index ,uid , temID %d %d %d %d", j, index,
                                         cell->m_pItem->GetTempUUID(), cell->m_nID));
        }
    }
    Profile(platform::FormatText("**창고 ItemList** end 총계 %d", listed));
}

// Answers of the server.

void CWareHouse::AddItem(const TItem& item) {
    if (GetGameClient().AcceptsItemID(item, "CS_Get_BankBalance")) m_Bank.AddItem(item);
}

int32_t CWareHouse::DepositAnswer(const struct_SC_DepositItemParam& param) {
    // Cleared before the checks, so that an answer which is then rejected does not leave the
    // window locked.
    m_bPending = 0;
    CGameClient& client = GetGameClient();
    if (!client.GetMyAvatarEntity()) return 0;
    // The stored record may take the id of the bag item it stores, no other: a stored item or another bag
    // item under its id keeps it, and the deposited item stays the bag's, shown in its cell again.
    if (!client.AcceptsItemID(param.m_Item, "SC_Deposit_Item", {OwnItemHolder::kBag, param.m_nTempUUID})) {
        m_Main.Families().CarryBox().ReloadItemList(0);
        return 0;
    }
    if (!client.PopItemEntity(param.m_nTempUUID)) return 0;
    // The bag shows the entity's record: the cell goes before the entity.
    m_Main.Families().CarryBox().ReloadItemList(0);
    if (!m_Bank.AddItem(param.m_Item)) return 0;
    // Looked up under the stored record's own id. param.m_nTempUUID is the id the item had in the
    // bag, and the two may differ.
    CItemEntity* stored = m_Bank.FindItemEntity(param.m_Item.GetTempUUID());
    TItem* item = stored ? stored->GetItem() : nullptr;
    const std::optional<BankPlace> place = item ? PlaceOfIndex(item->GetItemIndex()) : std::nullopt;
    // An answer whose place in its tab is taken stops here: the item is in the bank, and the next rebuild
    // of the grids places it, hides it in the tab's second grid, moves it or reports it.
    if (!place || !Grid(place->tab)
                       .PushItem(static_cast<int16_t>(place->cell), item->GetItemID(), item, nullptr, -1, 0))
        return 0;
    // The server sends the new balance, not the cost, so it replaces the old value; the charge
    // below is for the message alone.
    if (TPrivData* own = OwnPrivData()) own->SetGold(param.m_nGold);
    if (param.m_nCharge > 0)
        InfoLine(platform::FormatText(LoadTextStringCopy(kTextWarehouseCharge),
                                      AmountWh(static_cast<uint64_t>(param.m_nCharge))),
                 kTabRefusalWh);
    // Integer division picks the item ids 310000 to 319999. Such an item has just left the bag, so
    // the bag's potion count must be taken again.
    if (param.m_Item.GetItemID() / 10000 == 31) m_Main.Families().CarryBox().CountPotions();
    return 1;
}

void CWareHouse::OnItemWithdrawn(int16_t uuid) {
    // Only the id is known here, so both grids of each tab are searched. They let go before the
    // bank drops the entity, because their cells point at its record.
    for (auto* grids : {&m_Grids, &m_Overlaps})
        for (auto& grid : *grids) grid->PopItemByUUID(uuid);
    m_Bank.PopItemEntity(uuid);
}

int32_t CWareHouse::DepositGoldAnswer(const struct_SC_DepositBankParam& param) {
    m_bPending = 0;
    if (!GetGameClient().GetMyAvatarEntity()) return 0;
    if (TPrivData* own = OwnPrivData()) own->SetGold(param.m_nGold);
    // The answer carries totals, so the old balance must be read before it is overwritten to find
    // the amount for the message.
    const uint64_t old = m_Bank.GetGold();
    m_Bank.SetGold(param.m_nBankGold);
    // From 1000 to 1500 shows 500. A new total below the old one shows 0, as the unsigned
    // subtraction would otherwise wrap round to a huge number.
    const uint64_t added = param.m_nBankGold >= old ? param.m_nBankGold - old : 0;
    InfoLine(platform::FormatText(LoadTextStringCopy(kTextDeposited), AmountWh(added)), kGoldLineWh);
    if (param.m_nCharge != 0)
        InfoLine(platform::FormatText(LoadTextStringCopy(kTextWarehouseCharge), AmountWh(param.m_nCharge)),
                 kTabRefusalWh);
    return 1;
}

int32_t CWareHouse::DrawGoldAnswer(const struct_SC_BankParam& param) {
    m_bPending = 0;
    if (!GetGameClient().GetMyAvatarEntity()) return 0;
    if (TPrivData* own = OwnPrivData()) own->SetGold(param.m_nGold);
    const uint64_t old = m_Bank.GetGold();
    m_Bank.SetGold(param.m_nBankGold);
    // The reverse of a deposit: from 1500 to 1000 shows 500, and a total that has grown shows 0
    // instead of wrapping.
    const uint64_t taken = old >= param.m_nBankGold ? old - param.m_nBankGold : 0;
    InfoLine(platform::FormatText(LoadTextStringCopy(kTextWithdrawn), AmountWh(taken)), kGoldLineWh);
    return 1;
}

// Gold.

void CWareHouse::OpenMoneyInput() {
    // The chat box may have been installed after the warehouse was built.
    m_MoneyBox.SetChat(&m_Main.ChatActions());
    // A second click on the money button leaves an open box, and what was typed into it, as it is.
    if (m_MoneyBox.IsShow()) return;
    // The box gets the addresses of the mode and amount fields, which OnMoneyInput reads once a
    // click in the box was accepted.
    m_MoneyBox.Bind(&m_nMoneyMode, &m_nMoneyAmount);
    m_MoneyBox.SetTexts(LoadTextStringCopy(528), LoadTextStringCopy(529), LoadTextStringCopy(530));
    m_MoneyBox.Open();
}

// The box's first choice deposits and its second withdraws; with another mode nothing is sent and
// the fields stay as they are.
void CWareHouse::OnMoneyInput() {
    if (m_nMoneyMode == CInputDienBox::kFirst)
        DepositGold();
    else if (m_nMoneyMode == CInputDienBox::kSecond)
        DrawBankGold();
    else
        return;
    // Reset even when the request was refused, so that a later click cannot send the same amount
    // again.
    m_nMoneyAmount = 0;
    m_nMoneyMode = -1;
}

bool CWareHouse::DepositGold() {
    if (m_bPending || m_nMoneyAmount == 0) return false;
    const TPrivData* own = OwnPrivData();
    // Missing player data counts as too little gold. The comparison is with the gold the player
    // carries, and a refusal here sends nothing to the server.
    if (!own || own->GetGold() < m_nMoneyAmount) {
        m_Main.ErrorBox().Show(kTextShortOfDien, 1);
        return false;
    }
    m_bPending = 1;
    uint64_t amount = m_nMoneyAmount;
    return GetGameClient().CS_Deposit_Gold(amount) == GS_SUCCESS;
}

bool CWareHouse::DrawBankGold() {
    if (m_bPending || m_nMoneyAmount == 0) return false;
    // Compared with the bank copy's balance, since this gold comes out of the warehouse.
    if (m_Bank.GetGold() < m_nMoneyAmount) {
        m_Main.ErrorBox().Show(kTextNotEnoughStored, 1);
        return false;
    }
    m_bPending = 1;
    uint64_t amount = m_nMoneyAmount;
    return GetGameClient().CS_DrawBankGold(amount) == GS_SUCCESS;
}

// Drawing.

void CWareHouse::OnDraw() {
    if (!m_bShow) return;
    // Runs before the drawing so that a dragged window and its parts appear at the new position in
    // the same frame.
    Layout(false);
    // Away from the inventory the warehouse belongs to its NPC: a player without premium who walks off
    // leaves it.
    if (!GetGameClient().IsPremium() && IsServedNpcOutOfReach(m_nNpcID)) {
        Close(false);
        return;
    }
    if (GetConfigSettings().m_bInterfaceBlend) {
        m_BackFrame.DrawAlpha();
        m_Frame.DrawAlpha();
    } else {
        m_BackFrame.Draw();
    }
    m_Title.DrawText(1);
    // Taken from the bank copy in each frame, so the answer handlers need not refresh the text.
    m_Gold.SetText(std::to_string(m_Bank.GetGold()));
    m_Gold.DrawText(2);
    const GUIState& state = GetGUIHost().State();
    m_Close.Update(state.mouseX, state.mouseY);
    m_MoneyButton.Update(state.mouseX, state.mouseY);
    for (int32_t tab = m_nFirstTab; tab < m_nFirstTab + kVisibleTabs && tab < kTabs; ++tab) {
        CLogInButton& b = m_TabButtons[static_cast<size_t>(tab)];
        if (tab == m_nTab)
            b.DrawClick();
        else
            b.Update(state.mouseX, state.mouseY);
    }
    CItemBox& grid = Grid(m_nTab);
    // The cell backing and the drop area go under the items, so they are drawn before the item
    // list.
    if (Cursor().IsHolding()) {
        grid.DrawCellBack(*m_pDrawer);
        if (IsOnGrid(state.mouseX, state.mouseY)) grid.DrawDropArea(*m_pDrawer, state.mouseX, state.mouseY);
    }
    grid.DrawItemList(*m_pDrawer, false);
    if (m_MoneyBox.IsShow()) m_MoneyBox.OnDraw();
    // With an empty cursor, the item under the mouse is reported to the cursor object together
    // with its source box. Empty cells and cells without a record report nothing.
    if (!Cursor().IsHolding() && IsOnGrid(state.mouseX, state.mouseY)) {
        const CItemCell* cell = grid.Cell(grid.GetItemIndexAt(state.mouseX, state.mouseY));
        if (cell && cell->m_nID > 0 && cell->m_pItem)
            Cursor().SetReportID(cell->m_nID, kBoxID, cell->m_pItem, nullptr);
    }
    m_ScrollLeft.Update(state.mouseX, state.mouseY);
    m_ScrollRight.Update(state.mouseX, state.mouseY);
}
