/*
 * Runs the six scroll cells as a view of the client's item entities, whose item indexes 901 to 906
 * name the cells. Clicks lift and drop items through the cursor shared with the other windows, and
 * a drop on another cell is sent to the server before the item's own index changes. A use lifts
 * the scroll, sends the request and empties the cursor, so the scroll is then in neither place.
 * OnUseQuickSlot ends the wait this starts and applies the result.
 */
#include "client/windows/character/quick_slot.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "client/base/client_log.h"
#include "client/base/key_state.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_item.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/window_roles.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "netlib/item_records.h"
#include "netlib/saturating.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "platform/win_messages.h"

namespace {

constexpr int32_t kQuickFirstBuffSlot = 23;
constexpr int32_t kQuickLastBuffSlot = 32;
// The highest scroll id, itself included, that AutoPlaceItem puts on the bar.
constexpr int32_t kQuickAutoPlaceScrollLimit = 1000;
// The position in this list is the cell, so the order of the keys must match the cells from left
// to right.
constexpr int32_t kQuickKeys[CQuickSlot::kCells] = {VK_F1,     VK_F1 + 1, VK_F1 + 2,
                                                    VK_F1 + 3, VK_F1 + 4, VK_F1 + 5};

// The kind is the id without its last four digits: 331500 / 10000 = 33 is a scroll.
bool IsScrollID(int32_t id) {
    return GUIItem::IsItemID(id) && id / 10000 == CQuickSlot::kScrollKind;
}

void QuickTrace(const std::string& line) {
    WriteTraceLine(line.c_str());
}

}  // namespace

// The grid keeps working through m_World, so m_World has to stay declared before m_Grid: members
// are built in the order of declaration.
CQuickSlot::CQuickSlot(GUI_MainGame& main) : m_Main(main), m_World(main), m_Grid(m_World, main.Item()) {}

CQuickSlot::~CQuickSlot() = default;

void CQuickSlot::CreateAt(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Grid.Create(kCellPixels, kCells, 1, static_cast<float>(kCellPixels), static_cast<float>(kCellPixels),
                  x + 2, y, kFirstIndex, kBoxID);
}

// The first call also builds the grid, so it may come before Create. CreateAt uses unscaled sizes,
// which is why the scaled cell size and position are set afterwards in either case.
void CQuickSlot::SetPosition(int32_t x, int32_t y) {
    if (m_Grid.GetCellCount() == 0) CreateAt(x, y);
    m_nX = x;
    m_nY = y;
    m_Grid.SetCellSize(kCellPixels, static_cast<float>(ScaleX(kCellPixels)),
                       static_cast<float>(ScaleY(kCellPixels)));
    m_Grid.SetPos(x + ScaleX(2), y);
}

void CQuickSlot::OnDraw() {
    m_Grid.OnDraw(*m_pDrawer, false);
}

bool CQuickSlot::HitTest(int32_t x, int32_t y) {
    return m_Grid.GetIndexFromPos(x, y) >= 0;
}

int32_t CQuickSlot::GetItemID(int32_t cell) const {
    if (cell < 0 || cell >= kCells || !m_Grid.HasItem(cell)) return -1;
    return m_Grid.GetCellID(cell);
}

// Rebuilds the cells from the item entities. An item at index 903 goes to cell 2; items with other
// indexes belong elsewhere and are passed over.
void CQuickSlot::SetDataList() {
    m_Grid.UnSelect();
    m_Grid.ClearAll();
    for (const auto& [uuid, entity] : GetGameClient().GetItemEntities()) {
        TItem* item = entity ? entity->GetItem() : nullptr;
        if (!item || !GUIItem::IsItemID(item->GetItemID())) continue;
        const int32_t index = item->GetItemIndex();
        if (index < kFirstIndex || index >= kFirstIndex + kCells) continue;
        // Lifted out of its slot, the item is on the cursor until it is put down: the slot stays empty.
        if (m_Main.Item().IsHeldFrom(kBoxID, *item)) continue;
        if (m_Grid.PushItem(static_cast<int16_t>(GetSlotFromIndex(index)), item->GetItemID(), item, nullptr))
            continue;
        QuickTrace(platform::FormatText("quick slot %d: item index %d, item %d not placed",
                                        GetSlotFromIndex(index), index, item->GetItemID()));
        m_Main.ErrorBox().Show(kTextItemErrorRelog, 1);
    }
}

// With something on the cursor a click means a drop, whatever the cell holds; only an empty hand
// lifts.
void CQuickSlot::OnClickSlot(int32_t cell) {
    if (m_Main.Item().IsHolding()) {
        DropHeldItem(cell);
        return;
    }
    if (m_Grid.SelectItem(cell)) m_Grid.PickUpItem(kBoxID, -1, false);
}

// Only items from the bag or from the bar itself are taken. Anything else stays on the cursor and
// gives the error sound.
void CQuickSlot::DropHeldItem(int32_t cell) {
    GUIItem& cursor = m_Main.Item();
    if (cursor.IsHoldFrom(GUIItem::kFromCarryBox))
        PlaceItem(cell);
    else if (cursor.IsHoldFrom(kBoxID))
        MoveItem(cell);
    else
        GetSessionHost().PlayEffectSound("error.wav");
}

// The item's index changes only once the request has gone out. On false the item is untouched, so
// the caller just has to undo its own change to the grid.
bool CQuickSlot::SendMove(TItem& item, int32_t cell) {
    struct_ItemMoveParam param;
    param.m_nTempUUID = item.GetTempUUID();
    param.m_nIndex = static_cast<int16_t>(GetIndexFromSlot(cell));
    if (GetGameClient().CS_Move_QuickSlot(param) != GS_SUCCESS) return false;
    item.SetItemIndex(param.m_nIndex);
    return true;
}

// The cell is filled first, because a grid that refuses the item must not cause a request. Until
// the send has succeeded the cursor keeps the item, so a failed send loses nothing.
void CQuickSlot::PlaceItem(int32_t cell) {
    GUIItem& cursor = m_Main.Item();
    const int32_t id = cursor.GetHoldID();
    TItem* item = cursor.GetHoldItem();
    if (!item || !IsScrollID(id) || cell < 0 || cell >= kCells) return;
    if (!m_Grid.PushItem(static_cast<int16_t>(cell), id, item, nullptr)) return;
    if (!SendMove(*item, cell)) {
        // Nothing went out: the cell stays as the server knows it.
        m_Grid.PopItem(cell);
        return;
    }
    cursor.PlayItemSound(id);
    cursor.ResetItem();
}

// Puts the held scroll into the first free cell. With a full bar, or a scroll over the limit,
// nothing happens and the item stays held.
void CQuickSlot::AutoPlaceItem() {
    const int32_t id = m_Main.Item().GetHoldID();
    if (!IsScrollID(id)) return;
    const CItemTemplate* t = m_World.FindItemTemplate(id);
    if (!t || t->m_nScrollID > kQuickAutoPlaceScrollLimit) return;
    for (int32_t cell = 0; cell < kCells; ++cell) {
        if (m_Grid.HasItem(cell)) continue;
        PlaceItem(cell);
        return;
    }
}

int32_t CQuickSlot::MoveItem(int32_t target) {
    GUIItem& cursor = m_Main.Item();
    const int32_t id = cursor.GetHoldID();
    TItem* item = cursor.GetHoldItem();
    if (!item || !cursor.IsHoldFrom(kBoxID)) return 0;
    // Lifting an item does not change its index, so the index still tells which cell it came from.
    const int32_t own = GetSlotFromIndex(item->GetItemIndex());
    if (target < 0) target = m_Grid.IsEmptySpace(own, id) ? own : m_Grid.FindEmptySpace(id);
    if (target < 0 || target >= kCells) return 0;
    if (m_Grid.IsEmptySpace(target, id)) {
        if (!m_Grid.PushItem(static_cast<int16_t>(target), id, item, nullptr)) return 0;
        // The server already has the item at this index, so putting it back needs no request.
        if (target == own) {
            QuickTrace(platform::FormatText("quick slot: item %d back on its own cell %d", id, target));
        } else if (!SendMove(*item, target)) {
            m_Grid.PopItem(target);
            return 0;
        } else {
            cursor.PlayItemSound(id);
        }
        m_Grid.UnSelect();
        cursor.ResetItem();
        return 1;
    }
    // The target is occupied: the two items change places, if the grid allows it for the one item
    // found there.
    const int32_t under = m_Grid.GetOverlapItemIndex(target, id);
    if (under < 0 || !m_Grid.CanChangeItem(target, under, id)) return 0;
    if (!m_Grid.ExchangeItem(kBoxID, target, under)) {
        QuickTrace(platform::FormatText("quick slot: exchange of item %d on cell %d failed", id, target));
        return 0;
    }
    // The lifted item rides on the cursor; the held one now lies on the target.
    if (target != own && SendMove(*item, target)) cursor.PlayItemSound(id);
    return 1;
}

bool CQuickSlot::IsWaiting() const {
    return m_UseWait.IsWaiting();
}

bool CQuickSlot::CanUse() {
    if (IsWaiting() || GetSessionHost().GetAppState() != kAppStatePlay) return false;
    return CItemWindowProc(m_Main).CheckTeleport();
}

// Goes from the item to its scroll record through the scroll id in the item's template. The range
// is checked before the cast, because 40000 would turn into -25536 and name another record.
const CScrollItemTemplate* CQuickSlot::ScrollOf(int32_t itemID) {
    const CItemTemplate* t = m_World.FindItemTemplate(itemID);
    if (!t || t->m_nScrollID < INT16_MIN || t->m_nScrollID > INT16_MAX) return nullptr;
    return GetGameData().m_ItemProp.GetScrollItemTemplate(static_cast<int16_t>(t->m_nScrollID));
}

bool CQuickSlot::StrongerEffectActive(const CScrollItemTemplate& scroll, bool& known) {
    known = true;
    // Only the strip's own slots hold an active effect; a slot a scroll record names past them is empty.
    if (scroll.m_nSlot < kQuickFirstBuffSlot || scroll.m_nSlot > kQuickLastBuffSlot) return false;
    const TItem* active = m_Main.Families().ItemBuff().GetBuffItem(scroll.m_nSlot);
    if (!active || active->GetItemID() <= 0) return false;
    const CScrollItemTemplate* activeScroll = ScrollOf(active->GetItemID());
    if (!activeScroll) {
        known = false;
        return true;
    }
    // One strength is enough to refuse: an active 5, 0 blocks a new 3, 9 because 5 >= 3. Strengths
    // of 0 on the active scroll are passed over, or 0 >= 0 would block scrolls that do not touch
    // that value.
    for (size_t n = 0; n < std::size(scroll.m_nStrength); ++n) {
        const int16_t now = activeScroll->m_nStrength[n];
        if (now > 0 && now >= scroll.m_nStrength[n]) return true;
    }
    return false;
}

// The use goes through the cursor, because UseHeld reads the item from there. That is why a cursor
// already holding something ends it, and why the checks of the scroll come before the lift.
void CQuickSlot::UseSlot(int32_t cell) {
    if (!CanUse()) return;
    CItemWindowProc(m_Main).CloseNpcWindows();
    const int32_t id = GetItemID(cell);
    const CScrollItemTemplate* scroll = id > 0 ? ScrollOf(id) : nullptr;
    if (!scroll) return;
    bool known = true;
    if (StrongerEffectActive(*scroll, known)) {
        if (known) m_Main.ErrorBox().ShowText("Stronger effect exists already.", 1);
        return;
    }
    if (m_Main.Item().IsHolding()) return;
    if (!m_Grid.SelectItem(cell) || !m_Grid.PickUpItem(kBoxID, -1, false)) return;
    UseHeld();
    m_Grid.UnSelect();
}

bool CQuickSlot::UseHeld() {
    GUIItem& cursor = m_Main.Item();
    TItem* item = cursor.GetHoldItem();
    const CItemTemplate* t = item ? m_World.FindItemTemplate(cursor.GetHoldID()) : nullptr;
    if (!t) return false;
    // Tribe 0 in the template fits every class.
    if (t->m_nTribe != 0 && t->m_nTribe != m_World.OwnTribe()) {
        m_Main.ErrorBox().Show(kTextWrongRace, 1);
        return false;
    }
    if (cursor.GetHoldID() == kNameChangeItem) {
        // The name-change window spends the item only when the server renamed the avatar.
        const int16_t itemID = item->GetTempUUID();
        CItemWindowProc(m_Main).CancelHeldItem();
        m_Main.RoleOf<INameChange>(WINDOW_NAMECHANGE).SetItemIndex(itemID);
        m_Main.OpenWindow(WINDOW_NAMECHANGE);
        return true;
    }
    struct_QuickItemParam param;
    param.m_nTempUUID = item->GetTempUUID();
    GetGameClient().CS_Use_QuickSlot(param);
    // From here CanUse refuses further uses until the answer arrives or the wait is cleared.
    m_UseWait.Start();
    cursor.ResetItem();
    return true;
}

// Handles at most one key per call, the lowest cell first. The key message is cleared before the
// use so that it cannot fire again, and true means the key was consumed even if the scroll was
// refused.
bool CQuickSlot::ProcessKey() {
    if (m_Main.IsShown(WINDOW_BARTER)) return false;
    CKeyState* keys = m_Main.Keyboard().KeyState();
    if (!keys) return false;
    for (int32_t cell = 0; cell < kCells; ++cell) {
        if (!keys->IsKeyMessage(kQuickKeys[cell])) continue;
        keys->ClearKeyMessage(kQuickKeys[cell]);
        UseSlot(cell);
        return true;
    }
    return false;
}

void CQuickSlot::OnUseQuickSlot(struct_QuickItemParam& param) {
    // The wait ends before anything is looked up, so an answer about an item that is gone still
    // frees the bar.
    m_UseWait.End();
    CItemEntity* entity = GetGameClient().FindItemEntity(param.m_nTempUUID);
    TItem* item = entity ? entity->GetItem() : nullptr;
    const CScrollItemTemplate* scroll = item ? ScrollOf(item->GetItemID()) : nullptr;
    if (!scroll) return;
    // The used item left the bar when it was lifted for the use; a refill since may have put it back.
    m_Grid.PopItemByUUID(param.m_nTempUUID);
    if (scroll->m_nSlot == kTeleportSlot) {
        // The bag may show the record again (a reload since the use): it goes with the entity.
        m_Main.ScrollProc().DeleteItemEntity(param.m_nTempUUID);
        m_Main.ScrollProc().UseScroll(param.m_nZoneID, SaturatingCast<int32_t>(param.m_vPos.x),
                                      SaturatingCast<int32_t>(param.m_vPos.z));
        return;
    }
    m_Main.ScrollProc().ApplyScrollResult(param.m_nTempUUID, scroll, item);
}
