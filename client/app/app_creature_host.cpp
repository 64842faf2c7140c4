#include "client/app/app_creature_host.h"

#include "client/app/corvane.h"
#include "client/app/services_session.h"
#include "client/base/client_log.h"
#include "client/engine/draw_text.h"
#include "client/engine/texture_bank.h"
#include "client/fx/event_system.h"
#include "client/fx/sound_admin.h"

bool CAppCreatureHost::HasClientSession() {
    return GetGameClient().GetClientSession() != nullptr;
}

void CAppCreatureHost::PlayEventOnEntity(uint32_t entityID, int32_t list, int32_t characterID, int32_t code) {
    fx::GetEventSystem().PlayEventOnEntity(static_cast<int32_t>(entityID), list, characterID, code, 0);
}

const CEffectTemplate* CAppCreatureHost::FindParticlePreset(int32_t id) {
    return GetGameData().m_EffectProp.Find(id);
}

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
    WriteRingLog(text);
    GetApp().SetExitFlag();
}
