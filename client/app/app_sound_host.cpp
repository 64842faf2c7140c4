#include "client/app/app_sound_host.h"

#include <string>

#include "client/app/corvane.h"
#include "client/base/client_log.h"

bool CAppSoundHost::IsWaveOn() const {
    return GetApp().m_bWave;
}

bool CAppSoundHost::IsNaturalSoundOn() const {
    return GetApp().m_bNaturalSound;
}

bool CAppSoundHost::IsInGame() const {
    return GetApp().m_nAppState == GAME_PLAY_STATE;
}

bool CAppSoundHost::GetMapBgmName(std::string& name) const {
    CMapTileProp* map = GetGameData().GetMapTileProp();
    if (!map) return false;
    name = map->GetBgmName();
    return true;
}

bool CAppSoundHost::GetMyAvatarPos(float& x, float& z) const {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    if (!me || !me->GetTAvatar()) return false;
    const CNTVector pos = me->GetAvtPos();
    x = pos.x;
    z = pos.z;
    return true;
}

bool CAppSoundHost::HasClientSession() const {
    return GetGameClient().GetClientSession() != nullptr;
}

void CAppSoundHost::AddLoadedBytes(int32_t bytes) {
    CCorvane& app = GetApp();
    app.m_nLoadedBytes += bytes;
    app.UpdateLoadingScreen();
}

int CAppSoundHost::ReloadLoadingPicture(const std::string& path) {
    CCorvane& app = GetApp();
    if (!app.m_LogoTex) return 0;
    app.m_LogoTex->Release();
    app.m_LogoTex->Load(path);
    app.m_nLoadingImageCount = app.m_LogoTex->GetFrameCount();
    return app.m_nLoadingImageCount;
}

void CAppSoundHost::SetLoadingFrame(int frame) {
    GetApp().m_nLoadingImage = frame;
}

void CAppSoundHost::Trace(std::string_view line) {
    WriteTraceLine(std::string(line).c_str());
}
