/*
 * Answers what monsters and NPCs ask of the world around them. Entities are looked up by id in the
 * client session, and a missing session or entity comes back as null or false, so callers have to
 * test the answer. Effects, marks, textures and sounds go to the game data's managers, while the
 * sound switch and the light setting are read from the application object. Nothing is stored here,
 * so each answer holds for the moment of the call.
 */
#include "client/app/app_creature_host.h"

#include "client/app/corvane.h"
#include "client/base/client_log.h"
#include "client/engine/draw_text.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/fx/event_system.h"
#include "client/fx/sound_admin.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/monster_entity.h"
#include "netlib/nt_vector.h"
#include "netlib/world_records.h"

namespace {

// The particle manager's kinds of the entity an effect runs from or to.
constexpr int32_t kEffectKindAvatar = 1;
constexpr int32_t kEffectKindMonster = 2;

}  // namespace

bool CAppCreatureHost::HasClientSession() {
    return GetGameClient().GetClientSession() != nullptr;
}

// The id is cast to unsigned for the session's look-up without a range test, so -1 is searched as
// 4294967295.
CAvatarEntity* CAppCreatureHost::FindAvatarEntity(int32_t id) {
    CClientSession* session = GetGameClient().GetClientSession();
    return session ? session->FindAvatarEntity(static_cast<uint32_t>(id)) : nullptr;
}

CMonsterEntity* CAppCreatureHost::FindMonsterEntity(int32_t id) {
    CClientSession* session = GetGameClient().GetClientSession();
    return session ? session->FindMonEntity(static_cast<uint32_t>(id)) : nullptr;
}

bool CAppCreatureHost::IsHoveredOrTarget(int32_t monsterID) {
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    // Negative ids are refused first, so that an avatar with a negative hover or target id,
    // meaning none, can't match one.
    if (!me || monsterID < 0) return false;
    // Target kind 1 marks a monster here, unlike the effect kinds above, where 1 is the avatar.
    // The kind has to be tested with the id, or a target of another kind with the same number
    // would match.
    return me->GetHoverMonsterID() == monsterID ||
           (me->GetTargetKind() == 1 && me->GetTargetID() == monsterID);
}

// The pointer leads into the entity itself, so it must not outlive the avatar.
fx::CParticle* CAppCreatureHost::GetAvatarParticles(int32_t id) {
    CAvatarEntity* avatar = FindAvatarEntity(id);
    return avatar ? &avatar->m_Particle : nullptr;
}

// Unlike the avatar's particles this is never null: it is the address of a member of the game
// data.
fx::CParticle* CAppCreatureHost::GetWorldParticles() {
    return &GetGameData().m_WorldParticle;
}

void CAppCreatureHost::StartEntityEffect(int32_t scriptID, int32_t sourceID, int32_t targetAvatarID,
                                         const float pos[3]) {
    CGameData& data = GetGameData();
    // An unknown script id starts nothing. The kinds are fixed, so sourceID is taken as a
    // monster's id and targetAvatarID as an avatar's.
    if (const CEff3DScript* script = data.m_Eff3DScriptProp.GetScript(scriptID))
        data.m_ParticleManager.StartEntityEffect(*script, kEffectKindMonster, sourceID, kEffectKindAvatar,
                                                 targetAvatarID, pos[0], pos[1], pos[2]);
}

bool CAppCreatureHost::GetAvatarPos(int32_t id, float pos[3]) {
    CAvatarEntity* avatar = FindAvatarEntity(id);
    // On false pos keeps its old values, so the caller must not read it without testing the
    // result.
    if (!avatar || !avatar->GetTAvatar()) return false;
    const CNTVector p = avatar->GetAvtPos();
    pos[0] = p.x;
    pos[1] = p.y;
    pos[2] = p.z;
    return true;
}

void CAppCreatureHost::PlayEventOnEntity(uint32_t entityID, int32_t list, int32_t characterID, int32_t code) {
    fx::GetEventSystem().PlayEventOnEntity(static_cast<int32_t>(entityID), list, characterID, code, 0);
}

void CAppCreatureHost::AddMark(float x, float y, float z, int32_t amount, int32_t type) {
    GetGameData().m_DrawMarks.AddMark(x, y, z, amount, type);
}

const CEffectTemplate* CAppCreatureHost::FindParticlePreset(int32_t id) {
    return GetGameData().m_EffectProp.Find(id);
}

// Only reports the switch; the sound methods below don't test it themselves, so a caller that
// honours the setting has to ask first.
bool CAppCreatureHost::IsWaveOn() {
    return GetApp().m_bWave;
}

bool CAppCreatureHost::IsAudible(int x, int y, int z) {
    return GetGameData().GetSoundAdmin().GetEffectSound().IsAudible(x, y, z);
}

int CAppCreatureHost::AddMonsterSound(fx::CSoundOwner* owner, int soundID, int x, int y, int z) {
    return GetGameData().GetSoundAdmin().GetEffectSound().Add_MONSTER(owner, soundID, x, y, z);
}

int CAppCreatureHost::AddSound(int soundID, int x, int y, int z) {
    return GetGameData().GetSoundAdmin().GetEffectSound().Add(soundID, x, y, z);
}

void CAppCreatureHost::DelSound(int slot) {
    GetGameData().GetSoundAdmin().GetEffectSound().Del(slot);
}

CTexture* CAppCreatureHost::FindEffectTexture(const char* name) {
    return GetGameData().m_EffectTextures.GetTexture(name);
}

CTexture* CAppCreatureHost::FindShadowTexture() {
    return GetGameData().GetTextureBank().Find("entity_shadow.shd");
}

int CAppCreatureHost::GetLightSetting() {
    return GetApp().m_nLight;
}

void CAppCreatureHost::DrawPlateText(const char* text, int x, int y, uint8_t r, uint8_t g, uint8_t b,
                                     bool outlined) {
    GetDrawText().DrawStringColored(text, x, y, r, g, b, 255, outlined ? 1 : 0, true);
}

void CAppCreatureHost::ReportFatal(const char* text) {
    // The text is logged before the exit flag is set, so the reason is on record when the
    // application ends.
    WriteRingLog(text);
    GetApp().SetExitFlag();
}
