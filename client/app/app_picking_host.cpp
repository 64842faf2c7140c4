/*
 * Answers the picking code's questions and carries out what a click asks for, by passing each call
 * on to the game client, its session, the game data or the application's windows. Nothing is kept
 * between calls: session, application and own avatar are looked up anew each time. The lookups in
 * the session's lists give 0 or null while there is no session, so picking can run its loops
 * without asking first. The skill questions read the application's skill in use and fall back to 0
 * or false when there is none.
 */
#include "client/app/app_picking_host.h"

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/chat_type.h"
#include "client/base/key_state.h"
#include "client/base/rgba.h"
#include "client/engine/collision.h"
#include "client/fx/particle.h"
#include "client/fx/sound_admin.h"
#include "client/gui/gui_window_id.h"
#include "client/session/chat_host.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/window_families.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/game_data.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/skill_entity.h"
#include "client/world/spawn_list.h"
#include "client/world/world_item_entity.h"
#include "platform/string_table.h"
#include "platform/win_messages.h"

namespace {
// The two particles that mark a walk goal on the ground.
constexpr int32_t kGroundMarkPresets[] = {2, 3};

CClientSession* Session() {
    return GetGameClient().GetClientSession();
}

// Gives the raw pointer in slot i, or null when i is out of range: with three entries, 0 to 2
// reach a slot, while -1 and 3 give null. The container keeps ownership, so the pointer is good
// only as long as the entry stays. The return type names v[0] without evaluating it, which makes
// an empty list harmless.
template <class Vec>
auto At(const Vec& v, int32_t i) -> decltype(v[0].get()) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)].get() : nullptr;
}
}  // namespace

bool CAppPickingHost::HasClientSession() {
    return Session() != nullptr;
}

CAvatarEntity* CAppPickingHost::GetMyAvatar() {
    return GetGameClient().GetMyAvatarEntity();
}

CAvtMySM* CAppPickingHost::GetMyAvatarSM() {
    return GetGameClient().GetMyAvatarSM();
}

// The count is the number of slots, so a slot holding null counts too; a loop from 0 to the count
// must still test what GetAvatarAt returns. The monster, item and NPC pairs work the same way.
int32_t CAppPickingHost::GetAvatarCount() {
    return Session() ? static_cast<int32_t>(Session()->GetAvatars().size()) : 0;
}

CAvatarEntity* CAppPickingHost::GetAvatarAt(int32_t i) {
    return Session() ? At(Session()->GetAvatars(), i) : nullptr;
}

int32_t CAppPickingHost::GetMonsterCount() {
    return Session() ? static_cast<int32_t>(Session()->GetMonsters().size()) : 0;
}

CMonsterEntity* CAppPickingHost::GetMonsterAt(int32_t i) {
    return Session() ? At(Session()->GetMonsters(), i) : nullptr;
}

int32_t CAppPickingHost::GetWorldItemCount() {
    return Session() ? static_cast<int32_t>(Session()->GetWorldItems().size()) : 0;
}

CWorldItemEntity* CAppPickingHost::GetWorldItemAt(int32_t i) {
    return Session() ? At(Session()->GetWorldItems(), i) : nullptr;
}

// Looks up by the avatar's id, not by the list index that GetAvatarAt takes; the two must not be
// mixed.
CAvatarEntity* CAppPickingHost::FindAvatar(uint32_t id) {
    return Session() ? Session()->FindAvatarEntity(id) : nullptr;
}

CMonsterEntity* CAppPickingHost::FindMonster(uint32_t id) {
    return Session() ? Session()->FindMonEntity(id) : nullptr;
}

CWorldItemEntity* CAppPickingHost::FindWorldItem(uint32_t id) {
    return Session() ? Session()->FindWorldItemEntity(id) : nullptr;
}

int32_t CAppPickingHost::GetNpcCount() {
    return Session() ? static_cast<int32_t>(Session()->GetNPCs().size()) : 0;
}

CNPCEntity* CAppPickingHost::GetNpcAt(int32_t i) {
    return Session() ? At(Session()->GetNPCs(), i) : nullptr;
}

CNPCEntity* CAppPickingHost::FindNpc(uint32_t id) {
    return Session() ? Session()->FindNPCEntity(id) : nullptr;
}

bool CAppPickingHost::IsAltDown() {
    // The leading :: picks the free function; without it the call would find this method again and
    // recurse without end.
    return ::IsAltDown();
}

bool CAppPickingHost::IsShiftDown() {
    return IsAsyncKeyDown(VK_SHIFT);
}

void CAppPickingHost::SetCursorType(int32_t type) {
    // Without a mouse object the request is dropped, not remembered for later.
    if (GetApp().m_pMouse) GetApp().m_pMouse->SetCursorType(type);
}

void CAppPickingHost::PlayEffectSound(const std::string& name) {
    GetGameData().GetSoundAdmin().PlayEffectSound(name);
}

void CAppPickingHost::AddInfoLine(const std::string& text, const Rgba& rgba) {
    CCorvane& app = GetApp();
    app.GameScreen().GetMainGame().HotKeyActions().AddSystemMessage(text, rgba);
}

void CAppPickingHost::AddChatLine(ChatType chatType, const std::string& text, const Rgba& rgba) {
    CCorvane& app = GetApp();
    app.GameScreen().GetChatBox().AddChatMessage(chatType, text, rgba, "");
}

bool CAppPickingHost::IsAvatarActionsShown() {
    CCorvane& app = GetApp();
    return app.GameScreen().GetMainGame().IsShown(WINDOW_AVATARRELATION);
}

// The target is set before the menu opens, and the position after it. With the pointer at (400,
// 300) the menu goes to (450, 200).
void CAppPickingHost::OpenAvatarActions(uint32_t id) {
    CCorvane& app = GetApp();
    IAvatarRelaction& menu = app.GameFamilies().AvatarRelaction();
    menu.SetTargetAvatar(static_cast<int32_t>(id));
    menu.Open();
    // Beside the clicked avatar, up and right of the pointer.
    menu.SetPosition(app.m_nMouseX + 50, app.m_nMouseY - 100);
}

void CAppPickingHost::CloseOtherStore() {
    CCorvane& app = GetApp();
    IOtherPrivateStore& store = app.GameFamilies().OtherPrivateStore();
    if (store.IsShow()) store.Close(true);
}

void CAppPickingHost::OpenOtherStore(uint32_t avatarID) {
    CCorvane& app = GetApp();
    IOtherPrivateStore& store = app.GameFamilies().OtherPrivateStore();
    store.RequestCatalogue(static_cast<int32_t>(avatarID));
    store.Show();
}

void CAppPickingHost::OpenNpcService(int32_t npcTemplateID) {
    CCorvane& app = GetApp();
    app.GameFamilies().NpcInterface().Open(npcTemplateID);
}

void CAppPickingHost::CloseClickPopups() {
    CCorvane& app = GetApp();
    // Called for its effect alone: whatever it answers is not passed on, so it cannot hold back
    // the click.
    app.GameScreen().GetMainGame().CanRClickWorld();
}

// Two ids are at work: objectID names the one thing lying in the world, and the entity found with
// it supplies the item id that the hand also needs. An object that has left the session by now, or
// a missing session, ends the request silently. The skill flag plays no part, so skills and items
// take the same path.
void CAppPickingHost::RequestPickup(int32_t objectID, bool /*skill*/) {
    CClientSession* session = GetGameClient().GetClientSession();
    CWorldItemEntity* item =
        session ? session->FindWorldItemEntity(static_cast<uint32_t>(objectID)) : nullptr;
    CCorvane& app = GetApp();
    if (!item) return;
    // The hand checks the room for it and sends the request.
    app.GameScreen().GetMainGame().Item().PickupWorldItem(item->GetItemID(), objectID);
}

void CAppPickingHost::PrintSpawnList(float x, float y, float z) {
    GetGameClient().GetSpawnList().PrintAt(x, y, z);
}

void CAppPickingHost::MarkGroundClick(float x, float z) {
    // The height comes from the collision data at (x, z); y starts at 0 so that it has a defined
    // value whatever GetHeight does.
    float y = 0.0f;
    engine::GetCollision().GetHeight(x, &y, z);
    // Played once: the mark fades while the avatar walks there.
    for (int32_t preset : kGroundMarkPresets)
        GetGameData().m_WorldParticle.SpawnPreset(OPENGLVECTOR3{x, y, z}, preset, false);
}

namespace {

constexpr int32_t kBasicAttackStep = 100000;

}  // namespace

// 0 stands both for no skill in use and for a skill whose attack type is 0; HasUseSkillEntity
// tells the two apart.
int32_t CAppPickingHost::GetUseSkillAttackType() {
    const CSkillEntity* skill = GetApp().UseSkillEntity();
    return skill ? skill->GetAttackType() : 0;
}

int32_t CAppPickingHost::GetUseSkillTargetFlags() {
    const CSkillEntity* skill = GetApp().UseSkillEntity();
    return skill ? skill->GetTargetFlags() : 0;
}

bool CAppPickingHost::HasUseSkillEntity() {
    return GetApp().UseSkillEntity() != nullptr;
}

// Works on the id the skill inventory holds, not on the skill entity the neighbouring methods
// read. An id of 300000 leaves remainder 0 and counts as basic, 300012 leaves 12 and does not; id
// 0 also leaves 0, so this can be true while HasUseSkillEntity is false.
bool CAppPickingHost::IsBasicAttack() {
    CCorvane& app = GetApp();
    return app.GameFamilies().SkillInventory().GetUseSkillID() % kBasicAttackStep == 0;
}

bool CAppPickingHost::CheckUseSkillMP() {
    CCorvane& app = GetApp();
    return app.GameFamilies().SkillInventory().CheckUseSkillMP();
}

bool CAppPickingHost::IsUseSkillCharged() {
    const CSkillEntity* skill = GetApp().UseSkillEntity();
    return skill && skill->IsCharged();
}

bool CAppPickingHost::IsPartyMember(uint32_t id) {
    CCorvane& app = GetApp();
    return app.GameFamilies().Party().IfMyPartyMember(static_cast<int32_t>(id));
}

bool CAppPickingHost::IsDuelOpponent(uint32_t id) {
    CCorvane& app = GetApp();
    return app.GameFamilies().PkInterface().IsOpponent(static_cast<int32_t>(id));
}

// More than a question: for an item it empties the hand as a side effect, so call it only when a
// pick-up is really meant.
bool CAppPickingHost::HasRoomFor(int32_t templateID) {
    CCorvane& app = GetApp();
    CWindowFamilies& f = app.GameFamilies();
    // Skills leave here, before the hand is touched. Page 0 is a valid page, hence the test
    // against 0 and not for non-zero.
    if (CWorldItemEntity::IsSkillID(templateID)) return f.SkillInventory().GetSkillPage(templateID) >= 0;
    ICarryBox& carry = f.CarryBox();
    // Must come before the search: returned afterwards, the held item could take the very place
    // just found.
    carry.ReturnHeldItem();
    // The two answers read differently: a place is an index, where 0 is valid, while a stack
    // result of 0 means no.
    return carry.FindEmptySpace(templateID) >= 0 || carry.CanStackItem(templateID) > 0;
}

void CAppPickingHost::ShowErrorText(int32_t textID) {
    CCorvane& app = GetApp();
    app.GameScreen().GetMainGame().ErrorBox().Show(textID, 0);
}

void CAppPickingHost::NetTrace(const char*) {
    // The library's trace entry point writes nowhere.
}
