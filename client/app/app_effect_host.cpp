#include "client/app/app_effect_host.h"

#include "client/app/corvane.h"

bool CAppEffectHost::HasSession() const {
    return GetGameClient().GetClientSession() != nullptr;
}

void CAppEffectHost::PlayEffectSound(const std::string& name) {
    // Effects may play before the application object is built (tests) and then follow no setting.
    const CCorvane* app = FindApp();
    if (app && !app->m_bWave) return;
    GetGameData().GetSoundAdmin().PlayEffectSound(name);
}

void CAppEffectHost::PlaySoundAt(const std::string& name, float x, float y, float z) {
    GetGameData().GetSoundAdmin().PlaySoundAt(name, 0, x, y, z, 0);
}
