/*
 * Gives the options window access to the live application settings, sound, duel flag and display.
 * Settings are handed out by reference, so changes made through LiveSettings or FullScreenActive
 * take effect in the application object at once, while WriteConfig also saves them. After a
 * display switch, AfterDisplaySwitch brings graphics and layouts back in line.
 */
#include "client/app/app_option_host.h"

#include "client/app/corvane.h"
#include "client/app/gl_base.h"
#include "client/app/simple_engine.h"
#include "client/fx/sound_admin.h"
#include "client/gui/gui_window_id.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/session/window_families.h"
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
    // The caller may pass the very object LiveSettings returned; comparing addresses skips copying
    // it onto itself. Otherwise only the settings part of the application object is replaced, and
    // the rest stays as it was.
    if (&settings != static_cast<CConfigSettings*>(&app)) static_cast<CConfigSettings&>(app) = settings;
    app.WriteConfig();
}

fx::CSoundAdmin* CAppOptionHost::SoundAdmin() {
    return &GetGameData().GetSoundAdmin();
}

// The avatar is asked for only while a client session exists.
void CAppOptionHost::StopAvatarLoopSound() {
    CGameClient& client = GetGameClient();
    if (!client.GetClientSession()) return;
    if (CAvatarEntity* me = client.GetMyAvatarEntity()) me->StopLoopSound();
}

void CAppOptionHost::SetDiscordEnabled(bool on) {
    GetGameClient().GetDiscordManager().SetEnabled(on);
}

bool CAppOptionHost::GetPvPFlag() {
    CWindowFamilies& w = GetWindowFamilies();
    return w.PlayerKill().GetPPK();
}

void CAppOptionHost::ChangePPK(bool on) {
    GetWindowFamilies().PlayerKill().ChangePPK(on);
}

void CAppOptionHost::RebuildInfoBox() {
    CCorvane& app = GetApp();
    app.GameScreen().GetInfoBox().Rebuild();
}

void CAppOptionHost::SetOptionButtonPressed(bool pressed) {
    CCorvane& app = GetApp();
    app.GameScreen().GetMainGame().ToolBar().SetOptionButtonPressed(pressed);
}

std::vector<platform::DisplayMode> CAppOptionHost::DisplayModes() {
    return GetDisplayModeList();
}

bool CAppOptionHost::IsExitWindowShown() {
    CCorvane& app = GetApp();
    return app.GameScreen().GetMainGame().IsShown(WINDOW_EXIT);
}

// The display wrapper is kept and built anew only when the application's window is a different
// one. This host owns it, so the returned pointer holds until such a rebuild or the host's end.
// Without a window the answer is null.
COptionDisplay* CAppOptionHost::Display() {
    platform::GameWindow* window = GetApp().GetWindow();
    if (!window) return nullptr;
    if (m_pDisplayWindow != window) {
        m_pDisplay = std::make_unique<CWindowDisplay>(*window);
        m_pDisplayWindow = window;
    }
    return m_pDisplay.get();
}

// The graphics context comes first, then the resize, and the layouts last, so that the windows are
// laid out after the new size has been applied.
void CAppOptionHost::AfterDisplaySwitch() {
    CCorvane& app = GetApp();
    app.ReInitGL();
    app.Resize();
    CSimpleEngine& screen = app.GameScreen();
    screen.GetMainGame().RebuildLayout();
    screen.GetNoticeWnd().ResetLayout();
}
