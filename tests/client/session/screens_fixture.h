/*
 * Lets tests drive the front-end screens without the real application. The host logs what a screen
 * asks for as strings in call order, and the test object installs that host, the toolkit host, the
 * mouse record, the message box and a client for as long as it lives. A test sets input through
 * the helpers, lets the screen process it and reads the log or the screen's state.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/base/key_state.h"
#include "client/gui/console_input.h"
#include "client/gui/mouse_message.h"
#include "client/session/session_host.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "tests/client/session/session_fixture.h"

namespace sessiontest {

/// The recording host, also keeping what the front-end screens and the exit window ask of the application.
class ScreensHost : public RecordingHost {
public:
    // The result is the address of the stored TAvatar under another type. It serves only as a
    // handle and must not be dereferenced as an entity.
    CAvatarEntity* NewAccountAvatar(const TAvatar& avatar, const TPrivData&) override {
        ++liveAvatars;
        return reinterpret_cast<CAvatarEntity*>(&records.emplace_back(avatar));
    }
    void StopAllBgm() override { calls.push_back("stop music"); }
    void ResetBankBalance() override { calls.push_back("bank reset"); }
    void ClearParty() override { calls.push_back("party cleared"); }
    void ClearItemBuffs() override { calls.push_back("buffs cleared"); }
    void OpenHelp() override { calls.push_back("help"); }
    void SetMenuButtonPressed(bool pressed) override {
        calls.push_back(pressed ? "menu pressed" : "menu normal");
    }

    std::vector<std::string> calls;
};

/// A session test over the screens' host, with a mouse message record and a text-input line the toolkit
/// host hands out.
class ScreensTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the objects exist before the scopes
    // that install them, and the scopes are undone first at the end.
    ScreensTest()
        : m_hostScope(host),
          m_guiScope(gui),
          m_frameScope(frame),
          m_textScope(text),
          m_boxScope(box),
          m_mouseScope(mouse),
          m_client(std::make_unique<CGameClient>()),
          m_clientScope(*m_client) {
        platform::InstallEmbeddedStringTable();
        gui.input = &input;
        input.InitIME(200);
    }
    ~ScreensTest() override { m_client->Disconnect(); }

    CGameClient& Client() { return *m_client; }
    /// A left-button release at the point, as the window procedure records it.
    void Release(int32_t x, int32_t y) {
        gui.m_State.mouseX = x;
        gui.m_State.mouseY = y;
        mouse.m_nType = CMessage::kLeftRelease;
    }
    void MoveTo(int32_t x, int32_t y) {
        gui.m_State.mouseX = x;
        gui.m_State.mouseY = y;
        // This overwrites a release that has not been processed yet, so process the screen between
        // Release and MoveTo.
        mouse.m_nType = CMessage::kNone;
    }
    void Type(const std::string& text) {
        // Each byte becomes one event, and the cast keeps bytes above 127 from turning negative
        // where char is signed.
        for (char c : text)
            input.OnEvent(ConsoleEvent{ConsoleEvent::kChar, static_cast<uint8_t>(c), {}, false});
    }

    ScreensHost host;
    guitest::FakeHost gui;
    CFrame frame;
    gDrawText text;
    testsupport::ScopedPlainOverlay overlay;
    CErrorMsgWnd box;
    CMessage mouse;
    CConsoleInput input;

private:
    CScopedInstall<CSessionHost> m_hostScope;
    ScopedGUIHost m_guiScope;
    CScopedInstall<CFrame> m_frameScope;
    CScopedInstall<gDrawText> m_textScope;
    CScopedInstall<CErrorMsgWnd> m_boxScope;
    CScopedInstall<CMessage> m_mouseScope;
    std::unique_ptr<CGameClient> m_client;
    CScopedInstall<CGameClient> m_clientScope;
};

}  // namespace sessiontest
