#pragma once

#include <memory>

#include "client/fx/sound_admin.h"
#include "client/windows/option/option_host.h"

/// The options window's way to the application: the application object's settings and window mode, its
/// window for the display switch, the game data's sound manager, the game client's rich presence and own
/// avatar, and the window manager of the scene engine.
class CAppOptionHost : public COptionHost {
public:
    CConfigSettings& LiveSettings() override;
    int32_t& FullScreenActive() override;
    void WriteConfig(const CConfigSettings& settings) override;
    fx::CSoundAdmin* SoundAdmin() override;
    void StopAvatarLoopSound() override;
    bool GetPvPFlag() override;
    void ChangePPK(bool on) override;
    void SetDiscordEnabled(bool on) override;
    void RebuildInfoBox() override;
    bool IsExitWindowShown() override;
    void SetOptionButtonPressed(bool pressed) override;
    std::vector<platform::DisplayMode> DisplayModes() override;
    COptionDisplay* Display() override;
    void AfterDisplaySwitch() override;

private:
    std::unique_ptr<CWindowDisplay> m_pDisplay;
    const platform::GameWindow* m_pDisplayWindow = nullptr;
};
