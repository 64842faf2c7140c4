#pragma once

#include <cstdint>
#include <vector>

#include "client/base/config_settings.h"
#include "platform/sdl_window.h"

namespace fx {
class CSoundAdmin;
}

/// The settings block the options window edits: the settings of config.ini and the three values that
/// live beside them in the live record but are never saved.
struct COptionSettings : CConfigSettings {
    /// The graphics page shows its resolution panel.
    uint8_t m_bResolutionPanel = 0;
    /// The own avatar's PvP flag.
    uint8_t m_bPvP = 0;
    /// The system message list re-wraps its lines after the next Apply.
    uint8_t m_bRebuildInfoBox = 0;
};

/// The screen as the platform's window layer switches it.
class COptionDisplay {
public:
    virtual ~COptionDisplay() = default;
    /// A full-screen mode of this size (depth and rate when not 0); false when the display refuses it.
    virtual bool ChangeDisplayMode(int width, int height, int bitsPerPixel, int refreshRate) = 0;
    /// Back to the desktop's mode in a window; false when the display stays as it was.
    virtual bool RestoreDisplayMode() = 0;
    virtual void SetBounds(int x, int y, int width, int height) = 0;
    virtual bool IsFullscreen() = 0;
};

/// The display switch on the game's own window.
class CWindowDisplay : public COptionDisplay {
public:
    explicit CWindowDisplay(platform::GameWindow& window) : m_Window(window) {}
    bool ChangeDisplayMode(int width, int height, int bitsPerPixel, int refreshRate) override;
    bool RestoreDisplayMode() override;
    void SetBounds(int x, int y, int width, int height) override;
    bool IsFullscreen() override { return m_Window.IsFullscreen(); }

private:
    platform::GameWindow& m_Window;
};

/// What the options window reaches outside the toolkit: the live settings and config.ini, the sound
/// manager, the screen, and the game objects of the layers above (PvP flag, rich presence, the own
/// avatar's loop sound, the system message list, the exit window and the tool bar's button). The
/// application implements every method.
class COptionHost {
public:
    virtual ~COptionHost() = default;

    /// The live settings record.
    virtual CConfigSettings& LiveSettings() = 0;
    /// The window mode in force (1 full screen, 0 windowed).
    virtual int32_t& FullScreenActive() = 0;
    /// Saves the live settings to config.ini.
    virtual void WriteConfig(const CConfigSettings& settings) = 0;

    /// The sound manager; null while it does not exist.
    virtual fx::CSoundAdmin* SoundAdmin() = 0;
    /// Stops the own avatar's running loop sound, when there is a session, an own avatar and a loop.
    virtual void StopAvatarLoopSound() = 0;

    virtual bool GetPvPFlag() = 0;
    virtual void ChangePPK(bool on) = 0;
    /// Turns the rich presence on or off at once.
    virtual void SetDiscordEnabled(bool on) = 0;
    virtual void RebuildInfoBox() = 0;
    virtual bool IsExitWindowShown() = 0;
    /// The tool bar's options button: pressed while the window is open.
    virtual void SetOptionButtonPressed(bool pressed) = 0;

    /// The display modes gathered at start-up, by width.
    virtual std::vector<platform::DisplayMode> DisplayModes() = 0;
    /// The screen to switch; null when there is no window.
    virtual COptionDisplay* Display() = 0;
    /// After a display switch: GL set-up again, the viewport and the layout of every window.
    virtual void AfterDisplaySwitch() = 0;
};
