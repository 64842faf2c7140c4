#include "client/app/app_option_host.h"

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/fx/sound_admin.h"
#include "client/gui/gui_window_id.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"

CConfigSettings& CAppOptionHost::LiveSettings() {
    return GetApp();
}

int32_t& CAppOptionHost::FullScreenActive() {
    return GetApp().m_bFullScreenActive;
}

void CAppOptionHost::WriteConfig(const CConfigSettings& settings) {
    CCorvane& app = GetApp();
    if (&settings != static_cast<CConfigSettings*>(&app)) static_cast<CConfigSettings&>(app) = settings;
    app.WriteConfig();
}

fx::CSoundAdmin* CAppOptionHost::SoundAdmin() {
    return &GetGameData().GetSoundAdmin();
}

void CAppOptionHost::StopAvatarLoopSound() {
    CGameClient& client = GetGameClient();
    if (!client.GetClientSession()) return;
    if (CAvatarEntity* me = client.GetMyAvatarEntity()) me->StopLoopSound();
}

void CAppOptionHost::SetDiscordEnabled(bool on) {
    GetGameClient().GetDiscordManager().SetEnabled(on);
}

bool CAppOptionHost::IsExitWindowShown() {
    CSimpleEngine* engine = GetApp().m_SimpleEngine.get();
    return engine && engine->GetMainGame().IsShown(WINDOW_EXIT);
}

COptionDisplay* CAppOptionHost::Display() {
    platform::GameWindow* window = GetApp().GetWindow();
    if (!window) return nullptr;
    if (m_pDisplayWindow != window) {
        m_pDisplay = std::make_unique<CWindowDisplay>(*window);
        m_pDisplayWindow = window;
    }
    return m_pDisplay.get();
}

void CAppOptionHost::AfterDisplaySwitch() {
    CCorvane& app = GetApp();
    app.ReInitGL();
    app.Resize();
    if (!app.m_SimpleEngine) return;
    app.m_SimpleEngine->GetMainGame().RebuildLayout();
    app.m_SimpleEngine->GetNoticeWnd().ResetLayout();
}
