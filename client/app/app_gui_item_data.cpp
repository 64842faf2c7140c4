/*
 * Answers the questions and carries out the requests of the held item by passing them on to the
 * game data, the game client, the session host and the window families. Nothing is cached here:
 * templates, entities and windows are looked up again at each call, so an answer is only as
 * current as that call. Failed template and entity lookups become neutral values such as an empty
 * string, 0 or -1, so callers need no null checks for them. Item and skill ids share some entry
 * points and are told apart by GUIItem::IsSkillID.
 */
#include "client/app/app_gui_item_data.h"

#include "client/base/chat_type.h"
#include "client/base/client_log.h"
#include "client/base/rgba.h"
#include "client/base/single_object.h"
#include "client/engine/texture_bank.h"
#include "client/session/game_client.h"
#include "client/session/priv_messages.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"

namespace {

// Both ends belong to the range, so the search in FindEmptySkillCell covers 901 slots. The last
// value must stay below the int16_t maximum, or the loop counter there could not pass it and end
// the loop.
constexpr int16_t kFirstSkillSlot = 100;
constexpr int16_t kLastSkillSlot = 1000;

// The skill entity at a slot, or null, which FindEmptySkillCell takes as a free slot. The slot is
// narrowed to 16 bits, so it must fit in an int16_t.
CSkillEntity* SkillAt(int32_t slot) {
    return GetGameClient().FindSkillEntityByIndex(static_cast<int16_t>(slot));
}

}  // namespace

bool CAppGUIItemData::HasItemTemplate(int32_t id) {
    return GetGameData().m_ItemProp.GetItemTemplate(id) != nullptr;
}

std::string CAppGUIItemData::ItemName(int32_t id) {
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(id);
    return t ? std::string(t->m_strName) : std::string();
}

std::string CAppGUIItemData::ItemIcon(int32_t id) {
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(id);
    return t ? std::string(t->m_strIcon) : std::string();
}

// The count is taken from the template's maximum durability; an unknown id gives 0.
int32_t CAppGUIItemData::ItemDefaultCount(int32_t id) {
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(id);
    return t ? t->m_nMaxDurability : 0;
}

std::string CAppGUIItemData::SkillIcon(int32_t id) {
    const CSkillTemplate* t = GetGameData().m_SkillProp.GetSkillTemplate(id);
    return t ? std::string(t->m_strIcon) : std::string();
}

bool CAppGUIItemData::IsTextureRegistered(const std::string& name) {
    return GetGameData().GetTextureBank().Find(name) != nullptr;
}

// Both outputs are zeroed first, so an id without a template reports 0 by 0. A skill id with a
// template takes one cell and returns before the item lookup, so it is never read as an item id.
// An item whose template is 2 cells wide and 3 high gives columns 2 and rows 3.
void CAppGUIItemData::GetItemSize(int32_t id, int32_t& columns, int32_t& rows) {
    columns = rows = 0;
    if (GUIItem::IsSkillID(id)) {
        if (GetGameData().m_SkillProp.GetSkillTemplate(id)) columns = rows = 1;
        return;
    }
    if (const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(id)) {
        columns = t->m_nCellWidth;
        rows = t->m_nCellHeight;
    }
}

TItem* CAppGUIItemData::ActiveWeapon() {
    // The equipment cell of the weapon kind in use is the kind's own number.
    return m_Main.Families().Inventory().GetEquipItem(m_Main.Families().Inventory().GetActiveWeaponKind());
}

// The window rules object is built for this one question and dropped again, so it can keep no
// state between calls.
bool CAppGUIItemData::IsStorePriceInputOpen() {
    return CItemWindowProc(m_Main).IsStorePriceInputOpen();
}

void CAppGUIItemData::PlaySound(const std::string& name) {
    GetSessionHost().PlayEffectSound(name);
}

void CAppGUIItemData::AddChatLine(const std::string& text, const Rgba& rgba) {
    GetSessionHost().AddChatLine(ChatType::kSystem, text, rgba, std::string());
}

// Returns -1 in two cases: the skill book reports a negative page for this skill, or every slot in
// the range is taken. Otherwise the lowest free slot wins: with 100 and 101 taken and 102 free,
// the result is 102.
int32_t CAppGUIItemData::FindEmptySkillCell(int32_t skillID) {
    if (m_Main.Families().SkillInventory().GetSkillPage(skillID) < 0) return -1;
    for (int16_t slot = kFirstSkillSlot; slot <= kLastSkillSlot; ++slot)
        if (!SkillAt(slot)) return slot;
    return -1;
}

int32_t CAppGUIItemData::FindCarryBoxSpace(int32_t itemID) {
    return m_Main.Families().CarryBox().FindEmptySpace(itemID);
}

int32_t CAppGUIItemData::CanStackItem(int32_t itemID) {
    return m_Main.Families().CarryBox().CanStackItem(itemID);
}

// The cast keeps the bits of the id, so a negative uid goes out as a large unsigned number, for
// example -1 as 4294967295.
void CAppGUIItemData::SendPickupItem(int32_t uid) {
    GetGameClient().CS_PickupItem(static_cast<uint32_t>(uid));
}

void CAppGUIItemData::SendPickupSkill(int32_t uid) {
    uint32_t id = static_cast<uint32_t>(uid);
    GetGameClient().CS_PickupSkill(id);
}

void CAppGUIItemData::ShowError(int32_t stringID) {
    m_Main.ErrorBox().Show(stringID, 1);
}

void CAppGUIItemData::TraceLine(const std::string& line) {
    GetClientProfile().WriteLine(line.c_str());
}

void CAppGUIItemData::AddInfoLine(int16_t type, const std::string& text, const Rgba& rgba) {
    GetSessionHost().AddInfoLine(type, text, rgba);
}

int32_t CAppGUIItemData::MyAvatarTemplate() {
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetAvatarTemplateID() : 0;
}

// An empty slot and an entity that carries no skill both give -1, so the caller cannot tell them
// apart.
int32_t CAppGUIItemData::SkillTempUUIDAt(int32_t slot) {
    const CSkillEntity* entity = SkillAt(slot);
    return entity && entity->GetSkill() ? entity->GetSkill()->GetTempUUID() : -1;
}

// Both values are narrowed to 16 bits before sending and must fit. This only sends the request;
// the local slots are changed by SwapSkillSlots.
void CAppGUIItemData::SendReLocateSkill(int32_t tempUUID, int32_t slot) {
    int16_t source = static_cast<int16_t>(tempUUID);
    int16_t destination = static_cast<int16_t>(slot);
    GetGameClient().CS_ReLocateSkill(source, destination);
}

// Both entities are fetched before either index is written, so the lookup for b cannot pick up the
// skill that has just been given that index. With a = 100 and b = 105, the skill at 100 gets index
// 105 and the one at 105 gets 100. If one slot is empty, the other skill simply moves.
void CAppGUIItemData::SwapSkillSlots(int32_t a, int32_t b) {
    CSkillEntity* first = SkillAt(a);
    CSkillEntity* second = SkillAt(b);
    if (first && first->GetSkill()) first->GetSkill()->SetSkillIndex(static_cast<int16_t>(b));
    if (second && second->GetSkill()) second->GetSkill()->SetSkillIndex(static_cast<int16_t>(a));
}
