#include "client/app/app_engine_host.h"

#include <string>

#include "client/app/corvane.h"
#include "client/base/client_log.h"

void CAppEngineHost::AddLoadedBytes(int32_t bytes) {
    CCorvane& app = GetApp();
    app.m_nLoadedBytes += bytes;
    app.UpdateLoadingScreen();
}

int32_t CAppEngineHost::GetAppState() const {
    return GetApp().m_nAppState;
}

// The data-file check belongs to the session layer, which is not built yet.
void CAppEngineHost::CheckClientFile(const std::string&) {}

CTextureBank* CAppEngineHost::GetTextureBank() {
    return &GetGameData().GetTextureBank();
}

void CAppEngineHost::Trace(std::string_view line) {
    WriteTraceLine(std::string(line).c_str());
}

void CAppLoadProgress::AddLoadedBytes(int32_t bytes) {
    CCorvane& app = GetApp();
    app.m_nLoadedBytes += bytes;
    app.UpdateLoadingScreen();
}

void CAppLoadProgress::Log(std::string_view line) {
    WriteRingLog(line);
}

CRenderContext& CAppEngineHost::GetRenderContext() {
    if (m_pContext) return *m_pContext;
    return GetApp().GetRenderContext();
}
