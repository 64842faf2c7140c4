/*
 * Keeps the player's item and skill entities in two maps that own them, and changes equipment,
 * weapon and skill through server requests. The add functions take over a raw pointer and destroy
 * the newcomer if its key is in use; the find functions lend a pointer, and the pop functions hand
 * ownership out. Putting on, taking off and choosing follow one path: local checks, the CS_
 * request, and only after GS_SUCCESS the appearance, the item indices and the private data. The
 * rest builds the records of a newly created avatar and derives the warehouse slot count from the
 * highest avatar level.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "client/base/client_log.h"
#include "client/gui/gui_item.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/session/window_families.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_template.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/skill_entity.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"

// The own avatar's items and skills, kept by the TempUUID the server names them with; putting equipment
// on and taking it off, and choosing the weapon and skill in use, through the server.

namespace {

// Local refusals use the same GS_RESULT numbering as server answers, so ShowResult can tell either
// kind.
constexpr GS_RESULT kResultLowStamina = 57;
constexpr GS_RESULT kResultLowKi = 58;
constexpr GS_RESULT kResultLowPlyometric = 59;
constexpr GS_RESULT kResultLowDex = 60;
constexpr GS_RESULT kResultLowInt = 61;
constexpr GS_RESULT kResultLowPower = 62;
constexpr GS_RESULT kResultNotEnoughLevel = 44;
constexpr GS_RESULT kResultNoUseAvatar = 63;
constexpr GS_RESULT kResultNoUseItem = 64;
constexpr GS_RESULT kResultNotNow = 67;
// Slots 11 to 14 hold weapons. Subtracting 11 gives the skill page of a weapon, 0 to 3.
constexpr int16_t kFirstWeaponSlot = 11;
constexpr int16_t kLastWeaponSlot = 14;
// Below 11 an equipment slot and its appearance element share one number, so this value is
// compared with both.
constexpr int kCostumeElement = 5;
// The four weapon slots share this one element: it shows whichever weapon is in use.
constexpr int kWeaponElement = 11;
constexpr int kSkillElement = 12;
constexpr int16_t kFirstSkillIndex = 100;
constexpr int16_t kLastSkillIndex = 1000;
// Returned by ChooseSkill when the server accepted the skill but its page is negative, so callers
// can tell it from 0 (nothing chosen) and 1 (done).
constexpr int kPageRefused = 3;

void ProfileLine(const char* text) {
    GetClientProfile().WriteLine(text);
}

void ProfileKey(const char* text, int key) {
    GetClientProfile().WriteValue(text, key);
}

void ProfileValues(const char* text, int a, int b, int c) {
    GetClientProfile().WriteValues4(text, a, b, c);
}

void ProfileTime(const char* text) {
    GetClientProfile().WriteTime(text);
}

/// What the own avatar shows in hand or as its skill; the costume shows it too while it is displayed.
void ShowInLook(TAvatar& record, int element, int32_t id) {
    record.SetAppearanceElement(element, id);
    if (record.GetCostumeDisplay()) record.SetCostumeElement(element, id);
}

// Lends the entity, which the map goes on owning, or gives null. It logs nothing on a miss, unlike
// FindItemEntity and FindSkillEntity built on it.
template <class Entity>
Entity* FindIn(const std::map<int16_t, std::unique_ptr<Entity>>& map, int16_t key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.get();
}

template <class Entity>
std::unique_ptr<Entity> PopFrom(std::map<int16_t, std::unique_ptr<Entity>>& map, int16_t key) {
    const auto it = map.find(key);
    if (it == map.end()) return nullptr;
    // The pointer is moved out before the erase; erasing first would destroy the entity and
    // invalidate the iterator.
    std::unique_ptr<Entity> entity = std::move(it->second);
    map.erase(it);
    return entity;
}

/// The first requirement of the template the private data falls short of, in the order they are told.
GS_RESULT MissingRequirement(const CItemTemplate& t, const TPrivData& own) {
    // The comparisons are strict, so a value equal to the requirement passes: level 40 meets a
    // required level of 40. Only the first shortfall is returned, so reordering these lines
    // changes which message the player sees.
    if (t.m_fReqStamina > own.GetStaminar()) return kResultLowStamina;
    if (t.m_fReqKi > own.GetKI()) return kResultLowKi;
    if (t.m_fReqSense > own.GetPlyometric()) return kResultLowPlyometric;
    if (t.m_nReqLevel > own.GetLevel()) return kResultNotEnoughLevel;
    if (t.m_fReqDex > own.GetDexterity()) return kResultLowDex;
    if (t.m_fReqInt > own.GetIntellect()) return kResultLowInt;
    if (t.m_fReqStr > own.GetPower()) return kResultLowPower;
    return GS_SUCCESS;
}

}  // namespace

// Takes ownership of the record, which lives and dies with its entity. After false the caller must
// not touch the pointer again.
bool CGameClient::AddItemEntity(TItem* item) {
    if (!item) {
        ProfileLine("bool CGameClient::AddItemEntity(TItem *pItem) pItem=NULL");
        return false;
    }
    const int16_t key = item->GetTempUUID();
    auto entity = std::make_unique<CItemEntity>();
    // The template is null for an unknown item ID, and the entity is stored all the same;
    // CanPutonItem and TakeoffItem therefore test for it.
    entity->SetItem(item, GetGameData().m_ItemProp.GetItemTemplate(item->GetItemID()));
    // The first entity of a TempUUID stays: windows already show it. The newcomer goes with its record, and
    // the refusal keeps the caller from placing it beside the first.
    if (!m_mapItemEntity.try_emplace(key, std::move(entity)).second) {
        // try_emplace leaves its argument unmoved when the key exists, so the entity still holds
        // the record here and it can be read until the function returns.
        ProfileValues("AddItemEntity TempUUID in use", key, item->GetItemID(), item->GetItemIndex());
        return false;
    }
    return true;
}

// Tells who already holds a TempUUID, asking the bag before the warehouse. An item on its way out
// of one holder is not counted there: with leaving set to the bag and 7, item 7 in the bag is
// passed over, and the answer is kNone unless the warehouse holds a 7 too.
OwnItemHolder CGameClient::HolderOfItemID(int16_t tempUUID, LeavingItem leaving) {
    const auto heldBy = [&](OwnItemHolder holder, bool holds) {
        return holds && !(leaving.from == holder && leaving.tempUUID == tempUUID);
    };
    if (heldBy(OwnItemHolder::kBag, m_mapItemEntity.count(tempUUID) != 0)) return OwnItemHolder::kBag;
    if (heldBy(OwnItemHolder::kWarehouse, GetWindowFamilies().BankData().HoldsItem(tempUUID)))
        return OwnItemHolder::kWarehouse;
    return OwnItemHolder::kNone;
}

// The path serves only as the start of the log line, for example "SC_Load_Items TempUUID in the
// bag".
bool CGameClient::AcceptsItemID(const TItem& record, const char* path, LeavingItem leaving) {
    const OwnItemHolder holder = HolderOfItemID(record.GetTempUUID(), leaving);
    if (holder == OwnItemHolder::kNone) return true;
    const std::string line =
        std::string(path) +
        (holder == OwnItemHolder::kBag ? " TempUUID in the bag" : " TempUUID in the warehouse");
    ProfileValues(line.c_str(), record.GetTempUUID(), record.GetItemID(), record.GetItemIndex());
    return false;
}

// Stores a copy of the record, made only once both holders are known to be free of its TempUUID.
// The returned pointer belongs to the map's entity and lasts no longer than it does; null means
// refused.
TItem* CGameClient::AddOwnItem(const TItem& record, const char* path) {
    if (!AcceptsItemID(record, path) || !AddItemEntity(new TItem(record))) return nullptr;
    return m_mapItemEntity.at(record.GetTempUUID())->GetItem();
}

// Owns the entity from the first line, so a refused one is destroyed on return. The key is the
// argument and is not read from the record; the two must agree, since TakeoffItem looks entities
// up by the record's own TempUUID.
bool CGameClient::InsertItemIntoMap(CItemEntity* entity, int16_t tempUUID) {
    std::unique_ptr<CItemEntity> owned(entity);
    if (!owned) return false;
    if (!m_mapItemEntity.try_emplace(tempUUID, std::move(owned)).second) {
        ProfileKey("InsertItemIntoMap 넣을 인벤토리에 아이템 UID가 있다", tempUUID);
        return false;
    }
    return true;
}

// A miss is logged, so code for which a miss is ordinary should not probe with this.
CItemEntity* CGameClient::FindItemEntity(int16_t tempUUID) const {
    CItemEntity* entity = FindIn(m_mapItemEntity, tempUUID);
    if (!entity) ProfileKey("FindItemEntity 아이템을 찾지 못했다", tempUUID);
    return entity;
}

// Scans the whole map, as item indices are not keys; if two items shared an index, the one with
// the lower TempUUID would be found. A non-null result has a record, which PutonItem and
// ChooseWeapon rely on when they use GetItem() unchecked.
CItemEntity* CGameClient::FindItemEntityByIndex(int16_t itemIndex) const {
    for (const auto& [key, entity] : m_mapItemEntity)
        if (entity->GetItem() && entity->GetItem()->GetItemIndex() == itemIndex) return entity.get();
    return nullptr;
}

// The caller becomes the owner, and dropping the result destroys the entity. A miss gives null
// without a log line.
std::unique_ptr<CItemEntity> CGameClient::PopItemEntity(int16_t tempUUID) {
    return PopFrom(m_mapItemEntity, tempUUID);
}

// Destroys the entities, so pointers lent earlier by the find functions or AddOwnItem dangle
// afterwards.
void CGameClient::ClearItemEntities() {
    m_mapItemEntity.clear();
}

// Takes ownership of the record as AddItemEntity does, but refuses null without logging it.
bool CGameClient::AddSkillEntity(TSkill* skill) {
    if (!skill) return false;
    const int16_t key = skill->GetTempUUID();
    auto entity = std::make_unique<CSkillEntity>(GetGameData().m_SkillProp);
    entity->SetSkill(skill);
    entity->m_nKind = CSkillEntity::kKindSkill;
    // As for items: the first entity stays, the newcomer goes with its record.
    if (!m_mapSkillEntity.try_emplace(key, std::move(entity)).second) {
        ProfileValues("AddSkillEntity TempUUID in use", key, skill->GetSkillID(), skill->GetSkillIndex());
        return false;
    }
    return true;
}

// Same contract as InsertItemIntoMap: the entity is consumed whether or not it is stored.
bool CGameClient::InsertSkillIntoMap(CSkillEntity* entity, int16_t tempUUID) {
    std::unique_ptr<CSkillEntity> owned(entity);
    if (!owned) return false;
    if (!m_mapSkillEntity.try_emplace(tempUUID, std::move(owned)).second) {
        ProfileKey("InsertSkillIntoMap 넣을 인벤토리 위치에 아이템이 있다", tempUUID);
        return false;
    }
    return true;
}

CSkillEntity* CGameClient::FindSkillEntity(int16_t tempUUID) const {
    CSkillEntity* entity = FindIn(m_mapSkillEntity, tempUUID);
    if (!entity) ProfileKey("FindSkillEntity 아이템을 찾지 못했다", tempUUID);
    return entity;
}

// Entities without a record are skipped, so ChooseSkill may use GetSkill() on the result
// unchecked.
CSkillEntity* CGameClient::FindSkillEntityByIndex(int16_t skillIndex) const {
    for (const auto& [key, entity] : m_mapSkillEntity)
        if (entity->GetSkill() && entity->GetSkill()->GetSkillIndex() == skillIndex) return entity.get();
    return nullptr;
}

std::unique_ptr<CSkillEntity> CGameClient::PopSkillEntity(int16_t tempUUID) {
    std::unique_ptr<CSkillEntity> entity = PopFrom(m_mapSkillEntity, tempUUID);
    if (!entity) ProfileKey("PopSkillEntity 인벤토리 위치의 아이템을 찾지 못했다", tempUUID);
    return entity;
}

void CGameClient::ClearSkillEntities() {
    m_mapSkillEntity.clear();
}

// Refusals the player can act on open the error window; a missing template, avatar or record only
// returns false.
bool CGameClient::CanPutonItem(const CItemEntity& entity, int16_t slot) {
    const CItemTemplate* t = entity.GetItemTemplate();
    if (!t) return false;
    const auto refuse = [](GS_RESULT code) {
        GetErrorMsgWnd().ShowResult(code, CErrorMsgWnd::kTypeOK);
        return false;
    };
    // Kinds below 11 fit only the slot of the same number, while weapon kinds fit any slot from 11
    // up. Kind 3 goes into slot 3 but not 12; kind 12 may go into slot 11 but not 5.
    const int32_t kind = t->m_nKind;
    if ((kind < kFirstWeaponSlot && slot != kind) || (slot < kFirstWeaponSlot && kind >= kFirstWeaponSlot))
        return refuse(kResultNoUseItem);
    if (!m_pMyAvatarEntity) return false;
    CSessionHost& host = GetSessionHost();
    const TPrivData* own = host.GetAvatarPrivData(m_pMyAvatarEntity);
    const TAvatar* record = host.GetAvatarRecord(m_pMyAvatarEntity);
    if (!own || !record) return false;
    // Tribe 0 marks an item that any avatar may wear.
    if (t->m_nTribe != 0 && t->m_nTribe != record->GetAvatarTemplateID()) return refuse(kResultNoUseAvatar);
    if (const GS_RESULT missing = MissingRequirement(*t, *own); missing != GS_SUCCESS) return refuse(missing);
    if (host.IsVending()) return refuse(kResultNotNow);
    return true;
}

// Puts the item held in the hand into slot. checkSlot is used only for the local check, and
// previousIndex is the cell that an item replaced in slot moves to. Returns 1 when worn, 0 when
// nothing changed.
int CGameClient::PutonItem(int16_t previousIndex, int16_t slot, int16_t checkSlot) {
    CSessionHost& host = GetSessionHost();
    GUIItem* hand = host.GetHeldItem();
    if (!hand || !hand->IsHolding() || !hand->GetHoldItem()) return 0;
    const int16_t key = hand->GetHoldItem()->GetTempUUID();
    CItemEntity* held = FindIn(m_mapItemEntity, key);
    if (!held || !CanPutonItem(*held, checkSlot)) return 0;

    // Preset to failure, so a request that leaves the status unfilled is not taken for success.
    std::uint32_t status = GS_FAILURE;
    CS_PutonItem(key, slot, status);
    if (status != GS_SUCCESS) {
        GetErrorMsgWnd().ShowResult(status, CErrorMsgWnd::kTypeOK);
        return 0;
    }
    // Must run before the held item receives slot as its index, or the scan could find the held
    // item instead of the one it replaces. With previousIndex 30 and slot 3, the old occupant of 3
    // gets 30 and the held item gets 3.
    CItemEntity* replaced = FindItemEntityByIndex(slot);
    if (replaced == held) replaced = nullptr;
    if (replaced) replaced->GetItem()->SetItemIndex(previousIndex);
    hand->ResetItem();
    held->GetItem()->SetItemIndex(slot);

    if (TAvatar* record = host.GetAvatarRecord(m_pMyAvatarEntity)) {
        // A weapon changes the look only in the active weapon slot: one put into 13 while 12 is
        // active is stored but not shown.
        if (slot < kFirstWeaponSlot || slot == host.GetActiveWeaponKind()) {
            const int element = slot < kFirstWeaponSlot ? slot : kFirstWeaponSlot;
            record->SetAppearanceElement(element, held->GetItem()->GetItemID());
            if (element == kCostumeElement) host.UpdateCostume(m_pMyAvatarEntity);
        }
    }
    // The replaced item already carries previousIndex here, so the carry box receives it with its
    // new cell.
    if (replaced) host.InsertIntoCarryBox(replaced->GetItem());
    return 1;
}

// Whatever can fail locally is tested before the request, because once the server has agreed the
// local state has to follow.
int CGameClient::TakeoffItem(TItem* item, int16_t targetIndex) {
    if (!item) return 0;
    CItemEntity* entity = FindIn(m_mapItemEntity, item->GetTempUUID());
    if (!entity) {
        ProfileLine("if(!pOriginIE){");
        return 0;
    }
    if (!entity->GetItemTemplate()) return 0;
    if (!m_pMyAvatarEntity) {
        ProfileLine("if(pAE == NULL)");
        return 0;
    }
    CSessionHost& host = GetSessionHost();
    TAvatar* record = host.GetAvatarRecord(m_pMyAvatarEntity);
    // A non-null template also proves that the record is non-null, which is why the record is used
    // below without another test.
    const CAvtTemplate* avatarTemplate =
        record ? GetGameData().GetAvatarTemplate(record->GetAvatarTemplateID()) : nullptr;
    if (!avatarTemplate) {
        ProfileLine("if(pAvtTemplate == NULL)");
        return 0;
    }
    // Only a request that went out changes what the player sees: otherwise the item would show as taken
    // off while the server still has it worn.
    if (!IsReceiving() || CS_TakeoffItem(item->GetTempUUID(), targetIndex) != GS_SUCCESS) return 0;

    // Read before SetItemIndex overwrites it; the old slot decides which look goes back to its
    // default.
    const int16_t from = item->GetItemIndex();
    if (from >= 1 && from < kFirstWeaponSlot) {
        const size_t element = static_cast<size_t>(from);
        // Elements count from 1 and the template's looks from 0, so slot 3 restores m_Looks[2]. A
        // slot past the end of the list gets 0.
        const int32_t look =
            element <= avatarTemplate->m_Looks.size() ? avatarTemplate->m_Looks[element - 1] : 0;
        record->SetAppearanceElement(from, look);
        if (from == kCostumeElement) host.UpdateCostume(m_pMyAvatarEntity);
    } else if (from > kFirstWeaponSlot && from <= kLastWeaponSlot) {
        // Emptying one of slots 12 to 14 while it is in use makes slot 11 the weapon in use;
        // emptying an idle one leaves the choice alone.
        TPrivData* own = host.GetAvatarPrivData(m_pMyAvatarEntity);
        if (own && own->GetUseWeaponIndex() == from) own->SetUseWeaponIndex(kFirstWeaponSlot);
    }
    item->SetItemIndex(targetIndex);
    return 1;
}

// Returns null when the avatar limit is reached, the template is unknown or AddMyAvatar refuses
// the slot.
CAvatarEntity* CGameClient::AddCreatedAvatar(int16_t templateID, const CString& nickname, int16_t slot) {
    if (GetMyAvatarCount() >= static_cast<int16_t>(kMaxAvatars)) return nullptr;
    const CAvtTemplate* t = GetGameData().GetAvatarTemplate(templateID);
    if (!t) return nullptr;

    auto record = std::make_unique<TAvatar>();
    record->SetID(GetMachineID());
    record->SetAvatarIndex(slot);
    record->SetType(1);
    record->SetAvatarTemplateID(templateID);
    record->SetAppearance(t->m_Looks);
    record->SetNickname(nickname);
    record->GetDRVector()->SetPos(CNTVector(t->m_fHomeX, 0.0f, t->m_fHomeZ));
    record->SetJoinedSessionID(static_cast<int16_t>(t->m_nHomeWorld));
    record->SetPremium(IsPremium());

    auto data = std::make_unique<TPrivData>();
    data->SetUseWeaponIndex(kFirstWeaponSlot);
    // The template's six values are read by position: power, intellect, stamina, dexterity,
    // plyometric, KI.
    data->SetPower(static_cast<float>(t->m_nValues[0]));
    data->SetIntellect(static_cast<float>(t->m_nValues[1]));
    data->SetStaminar(static_cast<float>(t->m_nValues[2]));
    data->SetDexterity(static_cast<float>(t->m_nValues[3]));
    data->SetPlyometric(static_cast<float>(t->m_nValues[4]));
    data->SetKI(static_cast<float>(t->m_nValues[5]));
    data->SetAtkReDivision(0);
    // Needs KI set first: a KI of 20 gives 20 * 0.25 + 3 = 8. The cast clamps to the int16_t range
    // instead of wrapping.
    data->SetDefReDivision(SaturatingCast<int16_t>(data->GetKI() * 0.25f + 3.0f));
    data->SetIntellectReDivision(0);
    // In this order: the maxima are taken before the level is raised to 1.
    data->UpdateHPRecovery();
    data->UpdateMaxHP(templateID);
    data->UpdateMaxMP(templateID);
    data->UpdateMaxSP(templateID);
    data->UpdateMPRecovery();
    // The current values start full, so they can be set only after the maxima are computed.
    data->SetHP(static_cast<float>(data->GetMaxHP()));
    data->SetMP(static_cast<float>(data->GetMaxMP()));
    data->SetSP(static_cast<float>(data->GetMaxSP()));
    data->SetExp(0);
    data->SetLevel(1);

    auto* avatar = new CAvatarEntity();
    avatar->SetTPrivData(data.release());
    avatar->SetTAvatar(record.release());
    return AddMyAvatar(slot, avatar) ? avatar : nullptr;
}

CAvatarEntity* CGameClient::AddCreatedAvatarWithGold(int16_t templateID, const CString& nickname,
                                                     int16_t slot, uint64_t gold) {
    CAvatarEntity* avatar = AddCreatedAvatar(templateID, nickname, slot);
    if (avatar && avatar->GetTPrivData()) avatar->GetTPrivData()->SetGold(gold);
    return avatar;
}

int CGameClient::ChooseDefaultSkill() {
    if (!m_pMyAvatarEntity) return 0;
    // Zero goes out in place of a skill's TempUUID to select no skill.
    int16_t none = 0;
    if (!IsReceiving() || CS_ChooseSkill(none) != GS_SUCCESS) return 0;
    CSessionHost& host = GetSessionHost();
    if (TAvatar* record = host.GetAvatarRecord(m_pMyAvatarEntity))
        record->SetAppearanceElement(kSkillElement, 0);
    // Clears the skill remembered for the active weapon's page as well, so ChooseWeapon does not
    // bring the old one back.
    const int32_t slot = host.PageToSelectIndex(host.GetActiveWeaponKind() - kFirstWeaponSlot);
    if (TPrivData* own = host.GetAvatarPrivData(m_pMyAvatarEntity))
        own->SetSelectSkillIndex(static_cast<int16_t>(slot), 0);
    host.SetUseSkill(0);
    ProfileLine("ChooseDefaultSkill");
    return 1;
}

// Accepts indices 100 to 1000 inclusive; 0 means the default skill, and other values return 0
// without a request.
int CGameClient::ChooseSkill(int16_t skillIndex) {
    if (skillIndex < kFirstSkillIndex || skillIndex > kLastSkillIndex)
        return skillIndex == 0 ? ChooseDefaultSkill() : 0;
    if (!m_pMyAvatarEntity) {
        ProfileKey("CAvatarEntity *pAE == NULL", skillIndex);
        return 0;
    }
    CSessionHost& host = GetSessionHost();
    TAvatar* record = host.GetAvatarRecord(m_pMyAvatarEntity);
    if (!record) {
        ProfileKey("TAvatar *pTAvt == NULL", skillIndex);
        return 0;
    }
    const CSkillEntity* entity = FindSkillEntityByIndex(skillIndex);
    if (!entity) return 0;
    int16_t key = entity->GetSkill()->GetTempUUID();
    if (!IsReceiving() || CS_ChooseSkill(key) != GS_SUCCESS) {
        ProfileLine("DWORD dwResult = CS_ChooseSkill(ItemIndex); dwResult != GS_SUCCESS");
        return 0;
    }
    ProfileLine("DWORD dwResult = CS_ChooseSkill(ItemIndex); dwResult == GS_SUCCESS");

    const int32_t skillID = entity->GetSkill()->GetSkillID();
    ShowInLook(*record, kSkillElement, skillID);
    // By now the server and the look have the new skill; a negative page leaves only the
    // remembered index and the skill in use as they were.
    int32_t page = host.GetSkillPage(skillID);
    if (page < 0) return kPageRefused;
    // This page value stands for the page of the active weapon: with slot 13 active it becomes 13
    // - 11 = 2.
    if (page == kSkillPageOfWeapon) page = host.GetActiveWeaponKind() - kFirstWeaponSlot;
    const int32_t slot = host.PageToSelectIndex(page);
    // Stored per page slot, where ChooseWeapon later reads it back.
    if (TPrivData* own = host.GetAvatarPrivData(m_pMyAvatarEntity))
        own->SetSelectSkillIndex(static_cast<int16_t>(slot), skillIndex);
    host.SetUseSkill(skillIndex);
    ProfileValues("스킬 선택 , ItemIndex , skill_TabIndex ", skillID, skillIndex, slot);
    return 1;
}

// Makes the weapon worn in slot 11 to 14 the one in use; an empty slot returns 0 without asking
// the server.
int CGameClient::ChooseWeapon(int16_t weaponSlot) {
    if (weaponSlot < kFirstWeaponSlot || weaponSlot > kLastWeaponSlot) return 0;
    if (!m_pMyAvatarEntity) {
        ProfileKey("CAvatarEntity *pAE==NULL", weaponSlot);
        return 0;
    }
    CSessionHost& host = GetSessionHost();
    TAvatar* record = host.GetAvatarRecord(m_pMyAvatarEntity);
    if (!record) return 0;
    const CItemEntity* entity = FindItemEntityByIndex(weaponSlot);
    if (!entity) {
        ProfileKey("ItemEntity *pIE==NULL", weaponSlot);
        return 0;
    }
    const int16_t key = entity->GetItem()->GetTempUUID();
    if (!IsReceiving() || CS_ChooseWeapon(key) != GS_SUCCESS) {
        ProfileKey("DWORD dwResult = CS_ChooseWeapon(ItemIndex) !GS_SUCCESS", key);
        return 0;
    }
    ProfileLine("DWORD dwResult = CS_ChooseWeapon(ItemIndex) GS_SUCCESS");

    const int32_t itemID = entity->GetItem()->GetItemID();
    ProfileKey("무기선택 ", itemID);
    ShowInLook(*record, kWeaponElement, itemID);
    TPrivData* own = host.GetAvatarPrivData(m_pMyAvatarEntity);
    if (own) own->SetUseWeaponIndex(weaponSlot);
    host.SetWeaponKind(weaponSlot);
    // Each weapon kind remembers its own skill: the one last chosen with it comes back.
    const int32_t page = weaponSlot - kFirstWeaponSlot;
    const int32_t slot = host.PageToSelectIndex(page);
    // Without private data there is no remembered skill, and 0 selects none.
    const int16_t skillIndex = own ? own->GetSelectSkillIndex(static_cast<int16_t>(slot)) : 0;
    host.SetUseSkill(skillIndex);
    host.RebuildSkillPopList();

    char line[160];
    std::snprintf(line, sizeof line,
                  "SC_Choose_Weapon :: ItemID %d, ItemIndex %d, skill_TabIndex %d, skill_index %d", itemID,
                  weaponSlot, page, skillIndex);
    ProfileTime(line);
    return 1;
}

// Returns the new slot count only when it has grown, otherwise -1. With a top level of 85 and 3
// slots it stores and returns 4; a second call returns -1.
int32_t CGameClient::UpdateWarehouseSlots() {
    CSessionHost& host = GetSessionHost();
    int32_t top = 0;
    for (const auto& [slot, avatar] : m_mapMyAvatar)
        if (const TPrivData* data = host.GetAvatarPrivData(avatar))
            top = std::max<int32_t>(top, data->GetLevel());
    // Below level 40 the count is set to 2 whatever it was before; from 40 up it can only rise.
    if (top < 40) {
        m_nWarehouseSlots = 2;
        return -1;
    }
    // Levels 40 to 79 give 3 slots, 80 to 119 give 4, and 120 or more give 5.
    const int32_t count = top >= 120 ? 5 : top >= 80 ? 4 : 3;
    if (m_nWarehouseSlots >= count) return -1;
    m_nWarehouseSlots = count;
    return count;
}
