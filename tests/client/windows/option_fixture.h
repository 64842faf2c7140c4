#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/gui/mouse_message.h"
#include "client/windows/option/gui_option.h"
#include "platform/string_table.h"
#include "tests/client/gui/gui_fixture.h"

namespace guitest {

/// A screen that refuses the full-screen sizes a test names and records every call.
class FakeDisplay : public COptionDisplay {
public:
    bool ChangeDisplayMode(int w, int h, int bpp, int hz) override {
        calls.push_back("mode " + std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(bpp) +
                        "@" + std::to_string(hz));
        if (refused.count({w, h})) return false;
        fullscreen = true;
        return true;
    }
    bool RestoreDisplayMode() override {
        calls.push_back("restore");
        if (restoreFails) return false;
        fullscreen = false;
        return true;
    }
    void SetBounds(int x, int y, int w, int h) override {
        calls.push_back("bounds " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
                        "x" + std::to_string(h));
    }
    bool IsFullscreen() override { return fullscreen; }

    std::set<std::pair<int, int>> refused;
    bool restoreFails = false;
    bool fullscreen = false;
    std::vector<std::string> calls;
};

/// The options window's way out, as a fake: a live record of its own, config.ini writes kept in a list,
/// the game objects' calls recorded.
class FakeOptionHost : public COptionHost {
public:
    FakeOptionHost() { Reset(); }
    /// Back to a fresh live record (1366 x 768, the built-in values) with nothing recorded.
    void Reset() {
        m_Live = CConfigSettings{};
        m_Live.m_nWidth = 1366;
        m_Live.m_nHeight = 768;
        m_nFullScreenActive = 0;
        written.clear();
        calls.clear();
        pvp = false;
        exitShown = false;
    }
    CConfigSettings& LiveSettings() override { return m_Live; }
    int32_t& FullScreenActive() override { return m_nFullScreenActive; }
    void WriteConfig(const CConfigSettings& s) override { written.push_back(s); }
    fx::CSoundAdmin* SoundAdmin() override { return sound; }
    void StopAvatarLoopSound() override { calls.push_back("stop loop sound"); }
    bool GetPvPFlag() override { return pvp; }
    void ChangePPK(bool on) override {
        calls.push_back(on ? "pvp on" : "pvp off");
        pvp = on;
    }
    void SetDiscordEnabled(bool on) override { calls.push_back(on ? "discord on" : "discord off"); }
    void RebuildInfoBox() override { calls.push_back("rebuild info box"); }
    bool IsExitWindowShown() override { return exitShown; }
    void SetOptionButtonPressed(bool pressed) override {
        calls.push_back(pressed ? "tool button pressed" : "tool button normal");
    }
    std::vector<platform::DisplayMode> DisplayModes() override { return modes; }
    COptionDisplay* Display() override { return &display; }
    void AfterDisplaySwitch() override { calls.push_back("after switch"); }

    CConfigSettings m_Live;
    int32_t m_nFullScreenActive = 0;
    CConfigSettings& live = m_Live;
    int32_t& fullScreenActive = m_nFullScreenActive;
    std::vector<CConfigSettings> written;
    std::vector<std::string> calls;
    std::vector<platform::DisplayMode> modes;
    FakeDisplay display;
    fx::CSoundAdmin* sound = nullptr;
    bool pvp = false;
    bool exitShown = false;
};

/// An options window built for a 1360 x 768 screen over the fake host, with the texts it shows and a
/// mouse record of its own.
class OptionTest : public GuiTest {
public:
    OptionTest() {
        platform::InstallStringTable(
            "560\tHigh Detail\n561\tDefault Detail\n562\tLow Detail\n565\tEnvironment Music\n566\tApply\n"
            "602\tResolution\n605\tShadow\n606\tHi\n607\tMid\n608\tLow\n609\tOff\n610\tInterface Blending\n"
            "611\tOn\n614\tStencil\n615\tAvatar-attack Effect\n616\tEnvironment "
            "Effect\n617\tLight\n633\tOption\n"
            "764\tDecline party invites\n765\tDecline trade requests\n766\tBlock out whispers\n767\tShout\n"
            "768\tBlock out shouts\n769\tDefault\n771\tUser settings\n");
        host.m_State.mouseX = -100;
        host.m_State.mouseY = -100;
    }
    ~OptionTest() override { platform::UninstallStringTable(); }

    /// Builds the window as the scene set-up does and opens it.
    void CreateAndShow() {
        option.Create();
        option.Show();
    }
    /// A left click in the middle of a control, as the window manager hands it over.
    int32_t Click(const CGUIWindow& control) {
        const RectF& r = control.m_Rect;
        return option.OnClick(static_cast<int32_t>((r.left + r.right) / 2),
                              static_cast<int32_t>((r.top + r.bottom) / 2));
    }

    CMessage record;
    FakeOptionHost optionHost;
    CGUI_Option option{optionHost};

private:
    CScopedInstall<CMessage> m_recordScope{record};
};

}  // namespace guitest
