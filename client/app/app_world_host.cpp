#include "client/app/app_world_host.h"

#include "client/app/corvane.h"
#include "client/app/services_session.h"
#include "client/base/client_log.h"
#include "client/engine/font_face.h"
#include "client/engine/frame.h"
#include "client/session/client_file_checker.h"

bool CAppMapServices::HasClientSession() {
    return GetGameClient().GetClientSession() != nullptr;
}

void CAppMapServices::CreateNPCEntity(const CObject& object) {
    if (CClientSession* session = GetGameClient().GetClientSession()) session->CreateNPCEntity(object);
}

float CAppMapServices::GetFrameStep() {
    return GetFrame().GetFrameStep();
}

int CAppMapServices::GetLightSetting() {
    return GetApp().m_nLight;
}

int CAppMapServices::FindEffectSound(const std::string& name) {
    return GetGameData().GetSoundAdmin().FindEffectSound(name);
}

CTextureBank* CAppMapServices::GetGameTextureBank() {
    return &GetGameData().GetTextureBank();
}

void CAppGameDataLoader::KeepAlive() {
    GetGameClient().UpdateFrame();
}

int CAppGameDataLoader::GetEnterWorldID() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me && me->GetTAvatar() ? me->GetTAvatar()->GetCurZoneID() : 0;
}

float CAppGameDataLoader::GetCameraDistance() {
    const CCorvane& app = GetApp();
    return app.m_SimpleEngine ? app.m_SimpleEngine->m_fCameraDist : CGameDataFiles::GetCameraDistance();
}

void RouteFontLogToRingLog() {
    SetFontLogSink([](std::string_view line) { WriteRingLog(line); });
}

bool CAppGameDataLoader::CheckDataFile(std::string_view file) {
    if (CClientFileChecker* checker = CSingleObject<CClientFileChecker>::Installed()) {
        checker->EnsureFileList();
        checker->CheckFile(std::string(file));
    }
    return true;
}
