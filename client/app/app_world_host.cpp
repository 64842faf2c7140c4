#include "client/app/app_world_host.h"

#include "client/app/corvane.h"
#include "client/app/services_session.h"
#include "client/base/client_log.h"
#include "client/engine/font_face.h"
#include "client/engine/frame.h"

bool CAppMapServices::HasClientSession() {
    CGameClient* client = GetGameClient();
    return client && client->GetClientSession();
}

float CAppMapServices::GetFrameStep() {
    return GetFrame().GetFrameStep();
}

int CAppMapServices::GetLightSetting() {
    return GetApp().m_nLight;
}

void RouteFontLogToRingLog() {
    SetFontLogSink([](std::string_view line) { WriteRingLog(line); });
}
