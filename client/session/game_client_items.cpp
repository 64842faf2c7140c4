#include <cstdint>
#include <string>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/gui/gui_item.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/priv_host.h"
#include "client/session/priv_messages.h"
#include "client/session/result_table.h"
#include "client/session/window_families.h"
#include "client/session/worn_looks.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_template.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/world_item_entity.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"

// The own items and skills, and items picked up from the ground.

namespace {

constexpr Rgba kRefineColour{102, 255, 153, 255};
constexpr int16_t kLastWornIndex = 10;
constexpr int kWeaponElement = 11;
constexpr int16_t kFirstJewelCell = 15;
constexpr int16_t kLastJewelCell = 20;

/// The name of an item template, empty without one.
std::string ItemName(int32_t itemID) {
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(itemID);
    return t ? std::string(t->m_strName) : std::string();
}

/// The equipment cells whose items' ring bonuses the inventory sums.
bool IsRingBonusCell(int16_t index) {
    return index == 3 || index == 5 || index == 9 || index == 21 || index == 22;
}

}  // namespace

GS_RESULT CGameClient::SC_PickupItem(std::int32_t& worldItemID, TItem& item) {
    privmsg::Trace("SC_PickupItem");
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    const uint32_t id = static_cast<uint32_t>(worldItemID);
    if (!m_pClientSession->FindWorldItemEntity(id)) return GS_FAILURE;
    // A skill record for an item pick-up is not the thing on the ground: it stays there.
    if (!GUIItem::IsItemID(item.GetItemID())) return GS_SUCCESS;
    GetPrivHost().OnPickupItem(item.GetItemID(), item);
    m_pClientSession->DelWorldItemEntity(id);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_PickupSkill(std::int32_t& worldItemID, TSkill& skill) {
    privmsg::Trace("SC_PickupSkill");
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    const uint32_t id = static_cast<uint32_t>(worldItemID);
    if (!m_pClientSession->FindWorldItemEntity(id)) return GS_FAILURE;
    if (!GUIItem::IsSkillID(skill.GetSkillID())) return GS_SUCCESS;
    GetPrivHost().OnPickupSkill(skill.GetSkillID(), skill);
    m_pClientSession->DelWorldItemEntity(id);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Get_Gold(std::int32_t& worldItemID, std::uint64_t& gold) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    const uint32_t id = static_cast<uint32_t>(worldItemID);
    const CWorldItemEntity* money = m_pClientSession->FindWorldItemEntity(id);
    if (!money || !money->GetWorldItem()) return GS_FAILURE;
    GetPrivHost().OnPickupDien(money->GetWorldItem()->GetWorldItemCount(), gold);
    m_pClientSession->DelWorldItemEntity(id);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_DropItem(std::int16_t& tempUUID) {
    privmsg::TraceValue("undropitem", tempUUID);
    CWindowFamilies& w = GetWindowFamilies();
    w.CarryBox().DeleteItem(tempUUID, false);
    w.CarryBox().SetDropPending(false);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_DropSkill(std::int16_t& tempUUID) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    GetWindowFamilies().SkillInventory().OnDropSkill(tempUUID);
    GetPrivHost().ClearSkillDropPending();
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Use_Item(std::int16_t& tempUUID) {
    if (tempUUID == 0) {
        // The windows waiting for an answer stop waiting: the same path a reported result takes.
        if (CSessionHost& host = GetSessionHost(); host.HasWindows()) host.Windows().ClearPendingRequests();
        return GS_FAILURE;
    }
    CItemEntity* entity = FindItemEntity(tempUUID);
    if (!entity) return GS_FAILURE;
    GetWindowFamilies().CarryBox().OnUseItem(entity);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_RepairItem(std::int16_t& tempUUID, std::uint64_t& gold) {
    if (CSessionHost& host = GetSessionHost(); host.HasWindows()) host.Windows().ClearRepairPending();
    CItemEntity* entity = FindItemEntity(tempUUID);
    if (!entity || !entity->GetItem()) return GS_FAILURE;
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(entity->GetItem()->GetItemID());
    if (!t) return GS_FAILURE;
    entity->GetItem()->SetItemCount(t->m_nMaxDurability);
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!own) return GS_FAILURE;
    // The line tells what the repair took: the Dien the server's gold is down by. A repair that took
    // nothing (the scroll's) tells only that the item is whole again.
    const uint64_t before = own->GetGold();
    const uint64_t paid = before > gold ? before - gold : 0;
    own->SetGold(gold);
    CSessionHost& host = GetSessionHost();
    if (paid > 0)
        host.AddInfoLine(0, privmsg::Text(387, t->m_strName, std::to_string(paid)), Rgba::kSage);
    else
        host.AddInfoLine(0, privmsg::Text(478, t->m_strName, privmsg::Text(265)), Rgba::kSage);
    host.PlayEffectSound("ItemSoundweapon01.wav");
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Refine_Success(std::int16_t machineID) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CAvatarEntity* avatar = m_pClientSession->FindAvatarEntity(static_cast<uint16_t>(machineID));
    if (!avatar || !avatar->GetTAvatar()) return GS_FAILURE;
    const CNTVector pos = avatar->GetAvtPos();
    GetPrivHost().PlayRefineEvent(pos.x, pos.y, pos.z);
    const std::string nickname(static_cast<const char*>(avatar->GetTAvatar()->GetNickname()));
    GetSessionHost().AddChatLine(ChatType::kSystem, privmsg::Text(639, nickname), kRefineColour, "");
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Lose_Items(std::vector<std::int16_t>& tempUUIDs, std::int32_t gold) {
    CSessionHost& host = GetSessionHost();
    CWindowFamilies& windows = GetWindowFamilies();
    bool worn = false, jewel = false, ring = false;
    for (const int16_t tempUUID : tempUUIDs) {
        const CItemEntity* entity = FindItemEntity(tempUUID);
        if (!entity || !entity->GetItem()) continue;
        const TItem& item = *entity->GetItem();
        host.AddInfoLine(0, privmsg::Text(792, ItemName(item.GetItemID())), Rgba::kSage);
        // The avatar stops wearing it now, not when something else next changes its looks.
        if (m_pMyAvatarEntity && TakeOffWornLook(*m_pMyAvatarEntity, item.GetItemIndex(), item.GetItemID())) {
            const int16_t index = item.GetItemIndex();
            worn = true;
            jewel = jewel || (index >= kFirstJewelCell && index <= kLastJewelCell);
            ring = ring || IsRingBonusCell(index);
        }
        windows.CarryBox().DeleteItem(tempUUID, true);
    }
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    // The cells let go of the items with their entities; the bonuses are summed from what is still worn.
    if (worn && own) {
        // A collection lacks the lost jewel.
        if (jewel) own->UpdateParamByJewelry(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        if (ring) windows.Inventory().UpdateRingParam();
        m_pMyAvatarEntity->UpdateItemOptionParam();
    }
    if (gold < 0 || !own) return GS_SUCCESS;
    const uint64_t now = static_cast<uint64_t>(static_cast<int64_t>(gold));
    host.AddInfoLine(0, privmsg::Text(791, SaturatingSub<int32_t>(own->GetGold(), now)), Rgba::kSage);
    own->SetGold(now);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Give_Items(std::vector<TItem>& items, std::uint64_t& gold, CString& text) {
    CSessionHost& host = GetSessionHost();
    for (const TItem& item : items) {
        // A record under a TempUUID the bag or the warehouse holds is refused with its one trace line: no
        // item shows twice.
        TItem* given = AddOwnItem(item, "SC_Give_Items");
        if (!given) return GS_FAILURE;
        GetWindowFamilies().CarryBox().AddItem(item.GetItemID(), given, -1, -1);
        const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(item.GetItemID());
        if (!t) {
            privmsg::TraceValues("Error!! SC_Give_Items", item.GetItemIndex(), item.GetItemID());
            return GS_FAILURE;
        }
        host.AddInfoLine(0, privmsg::Text(383, t->m_strName), Rgba::kSage);
    }
    if (TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
        own && own->GetGold() != gold) {
        host.AddInfoLine(0, privmsg::Text(163, SaturatingSub<int32_t>(gold, own->GetGold())), Rgba::kSage);
        own->SetGold(gold);
    }
    if (!text.IsEmpty())
        GetErrorMsgWnd().ShowText(
            std::string(static_cast<const char*>(text), static_cast<size_t>(text.GetLength())),
            privmsg::kBoxOK);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Load_Items(std::vector<TItem>& items, std::uint8_t value) {
    TAvatar* record = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTAvatar() : nullptr;
    const TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!record || !own) return GS_FAILURE;
    CWindowFamilies& windows = GetWindowFamilies();
    for (const TItem& item : items) {
        // A record whose TempUUID the bag or the warehouse holds already is left out: it dresses nothing.
        if (!AddOwnItem(item, "SC_Load_Items")) continue;
        const int16_t index = item.GetItemIndex();
        if (index <= kLastWornIndex) record->SetAppearanceElement(index, item.GetItemID());
        if (index == own->GetUseWeaponIndex()) record->SetAppearanceElement(kWeaponElement, item.GetItemID());
    }
    // The list may come after the scene has started and the windows were filled: the worn cells, the bag,
    // its potion counts, the quick slots and the item-buff strip show what it brought from the first frame
    // on, as after a reload; what the player holds outside its cell stays where it is held.
    windows.Inventory().ReloadEquipList();
    windows.CarryBox().ReloadItemList(0);
    // The rings', the jewels' and the options' bonuses are read from the worn cells, so they are summed
    // again once the cells are: the list brings no private data that would carry them.
    windows.Inventory().UpdateJewelryCollection(false, false);
    m_pMyAvatarEntity->UpdateItemOptionParam();
    if (value == 1) GetPrivHost().PostHiddenItemErrors();
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Load_Skills(std::vector<TSkill>& skills, std::uint8_t value) {
    for (const TSkill& skill : skills) AddSkillEntity(new TSkill(skill));
    if (value == 1) GetPrivHost().SetHiddenSkills(1);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Load_Goods(std::vector<TGoods>& goods, std::uint8_t) {
    CWindowFamilies& w = GetWindowFamilies();
    for (const TGoods& entry : goods) w.PrivateStoreData().AddGoods(entry);
    return GS_SUCCESS;
}
