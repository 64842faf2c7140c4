/*
 * Connects the engine and the template loaders to the application object, the game data and the
 * logs. Both classes add the bytes they are told of to one counter and refresh the loading screen
 * after each addition.
 */
#include "client/app/app_engine_host.h"

#include <string>

#include "client/app/corvane.h"
#include "client/base/client_log.h"
#include "client/session/client_file_checker.h"
#include "client/world/game_data.h"

void CAppEngineHost::AddLoadedBytes(int32_t bytes) {
    CCorvane& app = GetApp();
    app.m_nLoadedBytes += bytes;
    app.UpdateLoadingScreen();
}

ETextureLoadPhase CAppEngineHost::GetTextureLoadPhase() const {
    const int32_t state = GetApp().m_nAppState;
    // Any state other than these two gives None.
    return state == GAME_LOADING_STATE ? ETextureLoadPhase::Interface
           : state == GAME_INIT_STATE  ? ETextureLoadPhase::Game
                                       : ETextureLoadPhase::None;
}

void CAppEngineHost::CheckClientFile(const std::string& path) {
    CClientFileChecker& checker = GetClientFileChecker();
    // The list has to be there before ListedPath turns the path into the form that CheckFile gets.
    checker.EnsureFileList();
    checker.CheckFile(checker.ListedPath(path));
}

CTextureBank* CAppEngineHost::GetTextureBank() {
    return &GetGameData().GetTextureBank();
}

bool CAppEngineHost::GetAvatarSkeletonName(int16_t templateID, std::string& name) {
    const CAvtTemplate* t = GetGameData().GetAvatarTemplate(templateID);
    // On false, name is left as it was.
    if (!t) return false;
    name = t->m_strBoneName;
    return true;
}

void CAppEngineHost::Trace(std::string_view line) {
    // A string_view need not end in a null character, so it is copied before c_str() is taken.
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

CTextureUploader& CAppEngineHost::GetTextureUploader() {
    const CCorvane& app = GetApp();
    return app.m_pRoutedUploads ? *app.m_pRoutedUploads : m_Uploader;
}

CRenderContext& CAppEngineHost::GetRenderContext() {
    CCorvane& app = GetApp();
    // A routed context takes precedence over the application's own.
    return app.m_pRoutedContext ? *app.m_pRoutedContext : app.GetRenderContext();
}
