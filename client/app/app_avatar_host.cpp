/*
 * Answers the questions avatar entities ask by passing each one on to the game client, the game
 * data, the settings or the application, looked up again at every call. The object holds no state
 * of its own, so an answer reflects those owners at the moment of asking. The work done here is
 * the translation between the two sides: missing sessions and entities become null, false, -1 or
 * zeros, ids change signedness, and float positions become whole units for the effect sounds.
 * Requests travel the other way through the same accessors, to the network client, the particle
 * manager, the sound admin and the window families.
 */
#include "client/app/app_avatar_host.h"

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/client_log.h"
#include "client/base/config_settings.h"
#include "client/engine/frame.h"
#include "client/engine/terrain.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/fx/cal_sound.h"
#include "client/fx/sound_admin.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/window_families.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/monster_entity.h"
#include "client/world/picking.h"
#include "client/world/skill_entity.h"
#include "netlib/item_records.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"

// While this is false, the avatar and monster lookups below find nothing and give their null,
// false or -1 answers.
bool CAppAvatarHost::HasClientSession() {
    return GetGameClient().GetClientSession() != nullptr;
}

uint32_t CAppAvatarHost::GetMachineID() {
    return GetGameClient().GetMachineID();
}

CAvatarEntity* CAppAvatarHost::FindAvatarEntity(uint32_t id) {
    CClientSession* session = GetGameClient().GetClientSession();
    return session ? session->FindAvatarEntity(id) : nullptr;
}

namespace {

// Shared by the monster queries below. Null covers both a missing session and an id the session
// does not find, so each caller tests the result before using it.
CMonsterEntity* FindMonster(uint32_t id) {
    const CClientSession* session = GetGameClient().GetClientSession();
    return session ? session->FindMonEntity(id) : nullptr;
}

}  // namespace

// Three answers, not two: -1 when no such monster is found, 0 when it is dead, 1 when it is alive.
// A plain truth test would take the -1 of an unknown monster for alive.
int CAppAvatarHost::GetMonsterAlive(uint32_t id) {
    const CMonsterEntity* monster = FindMonster(id);
    if (!monster) return -1;
    return monster->IsDead() ? 0 : 1;
}

// On false, `pos` is left as the caller had it, so the result must be checked before the
// coordinates are read.
bool CAppAvatarHost::GetMonsterPos(uint32_t id, float pos[3]) {
    const CMonsterEntity* monster = FindMonster(id);
    // A monster whose record is gone has no position to aim at.
    if (!monster || !monster->GetTMonster()) return false;
    const CNTVector p = monster->GetMonPos();
    pos[0] = p.x;
    pos[1] = p.y;
    pos[2] = p.z;
    return true;
}

// The pointer leads into the monster entity itself: it must not be deleted, and it is valid only
// as long as that entity lives.
fx::CParticle* CAppAvatarHost::GetMonsterParticle(uint32_t id) {
    CMonsterEntity* monster = FindMonster(id);
    return monster ? &monster->m_Particle : nullptr;
}

// Takes the target before its kind, while the particle manager is given the kind first; both are
// int32_t, so the compiler would not notice a swap. A script id with no script starts nothing.
void CAppAvatarHost::StartEntityEffect(int32_t scriptID, uint32_t from, int32_t target, int32_t kind) {
    // An avatar is the particle manager's entity kind 1.
    CGameData& data = GetGameData();
    if (const CEff3DScript* script = data.m_Eff3DScriptProp.GetScript(scriptID))
        data.m_ParticleManager.StartEntityEffect(*script, 1, static_cast<int32_t>(from), kind, target, 0.0f,
                                                 0.0f, 0.0f);
}

CAvatarEntity* CAppAvatarHost::GetMyAvatarEntity() {
    return GetGameClient().GetMyAvatarEntity();
}

// Picks the client call for the request kind. `skill` is dropped for the two plain attacks, and
// the buff request sends the target alone, without weapon or skill. There is no default case, so a
// new kind sends nothing until it gets one here.
void CAppAvatarHost::SendAttack(EAvatarAttackRequest kind, uint32_t target, int32_t weapon, int32_t skill) {
    CGameClient& client = GetGameClient();
    switch (kind) {
        case EAvatarAttackRequest::AttackMonster:
            client.CS_Avatar_AttackMonster(target, weapon);
            break;
        case EAvatarAttackRequest::SkillAttackMonster:
            client.CS_Avatar_SkillAttackMonster(target, weapon, skill);
            break;
        case EAvatarAttackRequest::SkillMagicMonster:
            client.CS_Avatar_SkillMagicMonster(target, weapon, skill);
            break;
        case EAvatarAttackRequest::AttackAvatar:
            client.CS_Avatar_AttackAvatar(target, weapon);
            break;
        case EAvatarAttackRequest::SkillAttackAvatar:
            client.CS_Avatar_SkillAttackAvatar(target, weapon, skill);
            break;
        case EAvatarAttackRequest::SkillMagicAvatar:
            client.CS_Avatar_SkillMagicAvatar(target, weapon, skill);
            break;
        case EAvatarAttackRequest::SkillBuffAvatar:
            client.CS_Avatar_SkillBuffAvatar(target);
            break;
    }
}

void CAppAvatarHost::NetTrace(const std::string&) {
    // The library's trace entry point writes nowhere.
}

int CAppAvatarHost::GetAvatarAttackEffect() {
    return GetConfigSettings().m_nAvatarAttackEffect;
}

int CAppAvatarHost::GetShadowOption() {
    return GetConfigSettings().m_nShadow;
}

int CAppAvatarHost::GetLightOption() {
    return GetConfigSettings().m_nLight;
}

bool CAppAvatarHost::GetStencilOption() {
    return GetConfigSettings().m_bStencil != 0;
}

bool CAppAvatarHost::GetHPMPBarOption() {
    return GetConfigSettings().m_bHPMPBar != 0;
}

// Zero and negative values both count as off, unlike the settings tested against zero.
bool CAppAvatarHost::GetEffectSoundOn() {
    return GetConfigSettings().m_nEffectSound > 0;
}

bool CAppAvatarHost::IsInterfaceHidden() {
    return GetApp().m_bHideInterface != 0;
}

bool CAppAvatarHost::IsInGame() {
    return GetApp().m_nAppState == GAME_PLAY_STATE;
}

float CAppAvatarHost::GetFrameTime() {
    return GetFrame().GetFrameStep();
}

void CAppAvatarHost::PlayEffectSound(const std::string& name) {
    GetGameData().GetSoundAdmin().PlayEffectSound(name);
}

int32_t CAppAvatarHost::PlayNaturalSoundAt(const std::string& name, float x, float y, float z) {
    return GetGameData().GetSoundAdmin().PlaySoundAt(name, 1, x, y, z, 1);
}

bool CAppAvatarHost::GetNaturalSoundOn() {
    return GetConfigSettings().m_bNaturalSound != 0;
}

CTexture* CAppAvatarHost::GetBankTexture(const std::string& name) {
    return GetGameData().GetTextureBank().Find(name);
}

// Does the same bank lookup as GetBankTexture.
CTexture* CAppAvatarHost::LoadPicture(const std::string& name) {
    return GetGameData().GetTextureBank().Find(name);
}

void CAppAvatarHost::GetOwnBars(int32_t& hp, int32_t& maxHP, int32_t& mp, int32_t& maxMP) {
    // Cleared before the lookups, so without an own avatar or its private data the caller gets
    // four zeros, and must not divide by a maximum unchecked.
    hp = maxHP = mp = maxMP = 0;
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TPrivData* priv = me ? me->GetTPrivData() : nullptr;
    if (!priv) return;
    // The current values are saturated into the signed 32-bit range instead of wrapping to a
    // negative bar; the maxima are assigned without that step.
    hp = SaturatingCast<int32_t>(priv->GetHP());
    maxHP = priv->GetMaxHP();
    mp = SaturatingCast<int32_t>(priv->GetMP());
    maxMP = priv->GetMaxMP();
}

void CAppAvatarHost::StopSound(int32_t source) {
    GetGameData().GetSoundAdmin().GetEffectSound().Del(source);
}

void CAppAvatarHost::MoveSound(int32_t source, float x, float y, float z) {
    // An avatar the server put nowhere leaves its sound where it was.
    const auto ix = engine::WholeUnits(x), iy = engine::WholeUnits(y), iz = engine::WholeUnits(z);
    // All three coordinates must convert before any is dereferenced; one failure skips the whole
    // move.
    if (ix && iy && iz) GetGameData().GetSoundAdmin().GetEffectSound().MoveSource(source, *ix, *iy, *iz);
}

// Height is passed as 0, so only x and z decide. A coordinate that does not convert counts as
// inaudible.
bool CAppAvatarHost::IsAudible(float x, float z) {
    const auto ix = engine::WholeUnits(x), iz = engine::WholeUnits(z);
    return ix && iz && GetGameData().GetSoundAdmin().GetEffectSound().IsAudible(*ix, 0, *iz);
}

int32_t CAppAvatarHost::PlaySoundIndex(int32_t index, bool loop, float x, float y, float z) {
    const auto ix = engine::WholeUnits(x), iy = engine::WholeUnits(y), iz = engine::WholeUnits(z);
    // Turned away before the sound admin is reached: a negative index or an unusable coordinate
    // gives -1.
    if (index < 0 || !ix || !iy || !iz) return -1;
    return GetGameData().GetSoundAdmin().GetEffectSound().Add(index, loop ? 1 : 0, *ix, *iy, *iz);
}

void CAppAvatarHost::DecWeaponDurability() {
    CCorvane& app = GetApp();
    app.GameScreen().GetMainGame().Item().DecWeaponDurability();
}

void CAppAvatarHost::StartEmitterAt(int32_t emitterID, float x, float y, float z) {
    CParticleAI* emitter = GetGameData().m_ParticleManager.FindEmitter(emitterID);
    if (!emitter) return;
    // A point anchor: the emitter stays where it was started, following no entity.
    EffectAnchor at;
    at.x = x, at.y = y, at.z = z;
    // The one anchor serves as source and target alike, and is set before Activate so the emitter
    // starts at the given point.
    emitter->SetSourceTarget(at, at);
    emitter->Activate();
}

void CAppAvatarHost::ResetKeyboard() {
    CCorvane& app = GetApp();
    app.GameScreen().GetMainGame().Keyboard().Init();
}

bool CAppAvatarHost::HasUseSkillEntity() {
    return GetApp().UseSkillEntity() != nullptr;
}

// False also when there is no skill entity at all; HasUseSkillEntity tells the two cases apart.
bool CAppAvatarHost::IsUseSkillCharged() {
    const CSkillEntity* skill = GetApp().UseSkillEntity();
    return skill && skill->IsCharged();
}

void CAppAvatarHost::ResetUseSkillCharge() {
    if (CSkillEntity* skill = GetApp().UseSkillEntity()) skill->ResetCharge();
}

void CAppAvatarHost::SetLastPvpTime() {
    CCorvane& app = GetApp();
    app.GameFamilies().PlayerKill().SetLastPvpTime();
}

// The party and duel families take signed ids, so the cast keeps the bits but not the value for
// large ones: 4294967295 arrives as -1.
bool CAppAvatarHost::IsPartyMember(uint32_t avatarID) {
    CCorvane& app = GetApp();
    return app.GameFamilies().Party().IfMyPartyMember(static_cast<int32_t>(avatarID));
}

bool CAppAvatarHost::IsDuelOpponent(uint32_t avatarID) {
    CCorvane& app = GetApp();
    return app.GameFamilies().PkInterface().IsOpponent(static_cast<int32_t>(avatarID));
}

void CAppAvatarHost::DrawPartyHPBar(uint32_t avatarID) {
    CCorvane& app = GetApp();
    app.GameFamilies().Party().DrawMemberHPBar(static_cast<int32_t>(avatarID));
}

void CAppAvatarHost::DrawDuelHPBar(uint32_t avatarID) {
    CCorvane& app = GetApp();
    app.GameFamilies().PkInterface().DrawDuelHPBar(static_cast<int32_t>(avatarID));
}

int32_t CAppAvatarHost::GetActiveWeaponItem() {
    CCorvane& app = GetApp();
    return app.GameFamilies().Inventory().GetActiveWeaponItemID();
}

int32_t CAppAvatarHost::GetActiveWeaponKind() {
    CCorvane& app = GetApp();
    return app.GameFamilies().Inventory().GetActiveWeaponKind();
}

// 0 stands for an empty slot, and also for an item whose option id is 0.
int32_t CAppAvatarHost::GetEquipmentOptionID(int32_t equipIndex) {
    CCorvane& app = GetApp();
    const TItem* item = app.GameFamilies().Inventory().GetEquipItem(equipIndex);
    return item ? item->GetItemOptionID() : 0;
}

void CAppAvatarHost::GetBonusCellItems(int32_t six[6], int32_t two[2]) {
    // Zeroed first, so cells the inventory does not fill read as 0. The array sizes in the
    // signature are not enforced; the caller must supply room for six and two.
    for (int i = 0; i < 6; ++i) six[i] = 0;
    two[0] = two[1] = 0;
    CCorvane& app = GetApp();
    app.GameFamilies().Inventory().GetBonusCellItems(six, two);
}

void CAppAvatarHost::ClearAttackStarted() {
    GetPicking().m_bAttackStarted = 0;
}

// The tag belongs to the key and follows the name: "Abc" is looked up as "Abc[GM]".
bool CAppAvatarHost::IsGMNickname(const std::string& nickname) {
    return GetGameData().GetTextureBank().FindStaffName(nickname + "[GM]") != nullptr;
}

// Returns the type stored with the "[HELPER]" entry, or 0 when the name has none.
int CAppAvatarHost::GetHelperLevel(const std::string& nickname) {
    const StaffNameEntry* entry = GetGameData().GetTextureBank().FindStaffName(nickname + "[HELPER]");
    return entry ? entry->m_nType : 0;
}

// Here the tag goes in front, unlike in the lookup key: "Abc" is shown as "[GM]Abc" once "Abc[GM]"
// is found.
std::string CAppAvatarHost::GetChatName(const std::string& name) {
    return IsGMNickname(name) ? "[GM]" + name : name;
}

// Called on the class, so no chat box object is needed.
float CAppAvatarHost::GetBalloonTime(ChatType chatType) {
    return CChatBox::GetBalloonTime(chatType);
}
