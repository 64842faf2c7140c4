/*
 * Carries out scroll results: requests a warp, or turns a scroll item into repair mode or an entry
 * on the buff strip. The scroll's slot decides whether the strip is involved, and DeleteItemEntity
 * then takes the item out of the bag. The cursor and the strip are dealt with before that
 * deletion.
 */
#include "client/windows/items/scroll_proc.h"

#include <string>

#include "client/base/client_log.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "netlib/item_records.h"

int32_t CScrollProc::UseScroll(int32_t mapID, int32_t x, int32_t z) {
    m_Main.Families().CashPortal().ResetReturnPoint();
    GetGameClient().RequestWarp(static_cast<int16_t>(mapID), static_cast<float>(x), 0.0f,
                                static_cast<float>(z), 0);
    return 1;
}

void CScrollProc::DeleteItemEntity(int16_t tempUUID) {
    GUIItem& cursor = m_Main.Item();
    CItemEntity* entity = GetGameClient().FindItemEntity(tempUUID);
    if (!entity) return;
    // Nothing may keep pointing at the record that goes with its entity.
    if (cursor.GetHoldItem() && cursor.GetHoldItem() == entity->GetItem()) cursor.ResetItem();
    m_Main.Families().CarryBox().DeleteItem(tempUUID, true);
}

void CScrollProc::ApplyScrollResult(int16_t tempUUID, const CScrollItemTemplate* scroll, TItem* item) {
    if (!scroll || !item) return;
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(item->GetItemID());
    if (!t) return;
    // A positive usage time becomes the count, otherwise the maximum durability does: 30 and 5
    // give 30, 0 and 5 give 5.
    item->SetItemCount(t->m_nUsageTime > 0 ? t->m_nUsageTime : t->m_nMaxDurability);
    const int16_t kind = scroll->m_nSlot;
    if (kind == kNoBuffSlot) {
        if (t->m_nScrollID == kRepairScroll) m_Main.RepairTool().SetRepairMode(true);
        DeleteItemEntity(tempUUID);
        return;
    }
    // The strip keeps slots 23 to 32 only: any other kind would write outside it.
    if (kind < kFirstBuffSlot || kind > kLastBuffSlot) {
        WriteRingLog("scroll kind " + std::to_string(kind) + " takes no buff slot: item " +
                     std::to_string(item->GetItemID()));
        return;
    }
    IItemBuffWnd& strip = m_Main.Families().ItemBuff();
    if (const TItem* before = strip.GetBuffItem(kind); before && before->GetTempUUID() != 0) {
        const int16_t previous = before->GetTempUUID();
        // When the strip already holds this same id, the deletion at the end covers it.
        if (previous != tempUUID) DeleteItemEntity(previous);
    }
    // The strip gets the item before the deletion, since item may be that entity's own record and
    // must not be read afterwards.
    strip.SetBuffItem(tempUUID, kind, item->GetItemID(), *item);
    DeleteItemEntity(tempUUID);
}
