#include "client/app/app_effect_host.h"

#include "client/app/corvane.h"

bool CAppEffectHost::HasSession() const {
    CGameClient* client = GetGameClient();
    return client && client->GetClientSession();
}

void CAppEffectHost::PlayEffectSound(const std::string& name) {
    const CCorvane* app = GetApp();
    if (app && !app->m_bWave) return;
    CGameData* data = GetGameData();
    if (CSoundAdmin* sound = data ? data->GetSoundAdmin() : nullptr) sound->PlayEffectSound(name);
}

void CAppEffectHost::PlaySoundAt(const std::string& name, float x, float y, float z) {
    CGameData* data = GetGameData();
    if (CSoundAdmin* sound = data ? data->GetSoundAdmin() : nullptr) sound->PlaySoundAt(name, 0, x, y, z, 0);
}
