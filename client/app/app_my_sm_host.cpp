/*
 * Connects the own avatar's state machine to the game client, its session, the window families and
 * the game screen. The entity searches go through the client session, which may be absent, and
 * they then answer null as they do for an unknown id. Questions about the skill in use go to the
 * skill book's family, and requests such as bearing again go straight to the game client.
 */
#include "client/app/app_my_sm_host.h"

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/session/window_families.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/monster_entity.h"
#include "client/world/picking.h"
#include "client/world/skill_entity.h"
#include "client/world/world_item_entity.h"
#include "netlib/nt_vector.h"

CAvatarEntity* CAppMySMHost::GetMyAvatarEntity() {
    return GetGameClient().GetMyAvatarEntity();
}

bool CAppMySMHost::HasClientSession() {
    return GetGameClient().GetClientSession() != nullptr;
}

// Null covers both a missing session and an id the session does not find; HasClientSession tells
// the two apart.
CMonsterEntity* CAppMySMHost::FindMonster(uint32_t id) {
    CClientSession* session = GetGameClient().GetClientSession();
    return session ? session->FindMonEntity(id) : nullptr;
}

CAvatarEntity* CAppMySMHost::FindAvatar(uint32_t id) {
    CClientSession* session = GetGameClient().GetClientSession();
    return session ? session->FindAvatarEntity(id) : nullptr;
}

CWorldItemEntity* CAppMySMHost::FindWorldItem(uint32_t id) {
    CClientSession* session = GetGameClient().GetClientSession();
    return session ? session->FindWorldItemEntity(id) : nullptr;
}

// The id names the entity in the world, while the hand also needs the item id, which is read from
// that entity. If the entity is gone by now, nothing is picked up.
void CAppMySMHost::PickupWorldItem(int32_t id) {
    CWorldItemEntity* item = FindWorldItem(static_cast<uint32_t>(id));
    CCorvane& app = GetApp();
    if (!item) return;
    // The hand refuses while it holds something and checks the room in the carry box or the skill book.
    app.GameScreen().GetMainGame().Item().PickupWorldItem(item->GetItemID(), id);
}

void CAppMySMHost::CloseAllWindows() {
    CCorvane& app = GetApp();
    app.GameScreen().GetMainGame().Keyboard().CloseAllWindows();
}

// The kind is read before the change is cleared, since clearing first would lose it. Each call
// uses up the pending change, so the caller must keep the result.
int32_t CAppMySMHost::TakePendingWeapon() {
    CCorvane& app = GetApp();
    GUI_Keyboard& keyboard = app.GameScreen().GetMainGame().Keyboard();
    const int32_t kind = keyboard.PendingWeapon();
    keyboard.ClearWeaponChange();
    return kind;
}

float CAppMySMHost::GetFrameTime() {
    return GetFrame().GetFrameStep();
}

GS_RESULT CAppMySMHost::BearAgain(int16_t worldID, CNTVector& position) {
    return GetGameClient().CS_BearAgain(worldID, position);
}

// Without a session there are no scope entities to clear, and the call does nothing.
void CAppMySMHost::ClearScopeEntities() {
    if (CClientSession* session = GetGameClient().GetClientSession()) session->ClearScopeEntities();
}

void CAppMySMHost::BearAndEnterSession() {
    GetGameClient().CS_BearAndEnterSession();
}

namespace {

/// The skill in use, through the skill book's family; null when none is in use.
CSkillEntity* UseSkill() {
    CWindowFamilies& w = GetWindowFamilies();
    return w.SkillInventory().GetUseSkillEntity();
}

}  // namespace

bool CAppMySMHost::CheckUseSkillMP() {
    CWindowFamilies& w = GetWindowFamilies();
    return w.SkillInventory().CheckUseSkillMP();
}

bool CAppMySMHost::HasUseSkillEntity() {
    return UseSkill() != nullptr;
}

// No skill in use counts as not charged.
bool CAppMySMHost::IsUseSkillCharged() {
    const CSkillEntity* skill = UseSkill();
    return skill && skill->IsCharged();
}

// The kind is narrowed to 16 bits, so it must fit in an int16_t.
void CAppMySMHost::ChooseWeapon(int32_t kind) {
    // The weapon kinds 11 to 14 are the equipment slots of the four weapons.
    GetGameClient().ChooseWeapon(static_cast<int16_t>(kind));
}
