#include "client/app/app_engine_host.h"

#include <string>

#include "client/app/corvane.h"
#include "client/base/client_log.h"

void CAppEngineHost::AddLoadedBytes(int32_t bytes) {
    CCorvane* app = GetApp();
    if (!app) return;
    app->m_nLoadedBytes += bytes;
    app->UpdateLoadingScreen();
}

int32_t CAppEngineHost::GetAppState() const {
    const CCorvane* app = GetApp();
    return app ? app->m_nAppState : -1;
}

// The data-file check belongs to the session layer, which is not built yet.
void CAppEngineHost::CheckClientFile(const std::string&) {}

void CAppEngineHost::Trace(std::string_view line) {
    WriteTraceLine(std::string(line).c_str());
}

CRenderContext& CAppEngineHost::GetRenderContext() {
    return GetApp()->GetRenderContext();
}
