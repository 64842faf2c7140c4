// Keys that move the typing between boxes or end it (Tab, Enter) read in order with the text typed around
// them, however slowly the frames come: the program's own login and avatar creation screens and the chat
// line, driven as the main loop drives them, with all the typing arriving before one frame. The line end
// comes as the Return key or as the Linefeed key that pasted text and typing tools send for a newline.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "client/session/avatar_select.h"
#include "client/session/game_client.h"
#include "client/session/login.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/guild_create.h"
#include "client/world/avatar_entity.h"
#include "netlib/cstring.h"
#include "platform/sdl_messages.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/patience.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"
#include "tools/testserver/world_script.h"

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kLogonRequest = 1002;
constexpr uint16_t kCreateRequest = 1003;
constexpr uint16_t kChatRequest = 2002;

class TypingKeysAppTest : public clienttest::AppTest {
protected:
    TypingKeysAppTest() : AppTest(Display::kNone) { m_services.realScreens = true; }
    void SetUp() override {
        AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_server.SetOnMessage([this](const testserver::ClientMessage& m) { m_world.OnRequest(m); });
        CGameClient& client = GetGameClient();
        client.SetServerAddr("127.0.0.1");
        client.SetServerPort(m_server.GetPort());
        client.SetReplyTimeout(testsupport::kPatience);
        ASSERT_NE(m_app->GetLogin(), nullptr);
        m_app->GetLogin()->m_ConnectPause = 0ms;
        // The keyboard is read only while the window has the focus.
        m_app->m_bFocus = 1;
    }
    void TearDown() override {
        m_server.SetOnMessage({});
        AppTest::TearDown();
    }
    static testserver::WorldSettings Settings() {
        testserver::WorldSettings s;
        s.step = 0ms;
        return s;
    }
    /// Passes of the main loop: what is queued goes to the window procedure, then a frame runs.
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            Pump();
            Step();
        }
    }
    static void Press(int vk) {
        platform::SynthesizeKey(vk, true);
        platform::SynthesizeKey(vk, false);
    }
    /// The interface's part of each frame in the playing state, as the world's frame runs it (a world
    /// without a map draws none).
    void InterfaceFrames(int frames) {
        GUI_MainGame& main = m_app->GameScreen().GetMainGame();
        for (int i = 0; i < frames; ++i) {
            Pump();
            main.Drawer().OnFrame();
            m_app->m_KeyState.Poll();
        }
    }
    /// The request of the type the server received last, read as its row.
    template <uint16_t Type>
    bool LastReceived(CSRequest<Type>& out) {
        bool found = false;
        for (const testserver::ClientMessage& m : m_server.GetReceived())
            if (m.type == Type) found = testserver::ReadClientRequest<Type>(m, out);
        return found;
    }

    testserver::TestServer m_server;
    testserver::WorldScript m_world{m_server, Settings()};
};

/// A way the player ends a line.
struct LineEnd {
    const char* name;
    /// Sends the key's press and release; false when the display has no such key.
    std::function<bool()> press;
};

void PrintTo(const LineEnd& end, std::ostream* out) {
    *out << end.name;
}

std::string LineEndName(const ::testing::TestParamInfo<LineEnd>& info) {
    return info.param.name;
}

class TypingLineEndAppTest : public TypingKeysAppTest, public ::testing::WithParamInterface<LineEnd> {
protected:
    void SetUp() override {
        TypingKeysAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The Linefeed key comes from the X display's keyboard.
        if (std::string(GetParam().name) == "Linefeed" && !std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the test script starts Xvfb)";
    }
    static void PressLineEnd() {
        ASSERT_TRUE(GetParam().press()) << "the display's keyboard has no such key";
    }
};

INSTANTIATE_TEST_SUITE_P(LineEnds, TypingLineEndAppTest,
                         ::testing::Values(LineEnd{"Return",
                                                   [] {
                                                       platform::SynthesizeKey(VK_RETURN, true);
                                                       platform::SynthesizeKey(VK_RETURN, false);
                                                       return true;
                                                   }},
                                           LineEnd{"Linefeed",
                                                   [] {
                                                       return platform::SynthesizeXKey(
                                                                  platform::kXKeyLinefeed, true) &&
                                                              platform::SynthesizeXKey(
                                                                  platform::kXKeyLinefeed, false);
                                                   }}),
                         LineEndName);

// Account, Tab, password and the line end typed within one frame log on with exactly what was typed; typed a
// key a frame, the same.
TEST_P(TypingLineEndAppTest, AccountTabPasswordAndLineEndTypedWithinOneFrameLogOnWithWhatWasTyped) {
    if (IsSkipped() || HasFatalFailure()) return;
    for (const bool oneFrame : {true, false}) {
        SCOPED_TRACE(oneFrame ? "within one frame" : "a key a frame");
        m_app->m_nAppState = GAME_LOGIN_STATE;
        m_app->GetLogin()->Create();
        RunFrames(2);
        const size_t before = m_server.CountReceived(kLogonRequest);
        const auto type = [&](const char* text) {
            platform::SynthesizeTextInput(text);
            if (!oneFrame) RunFrames(1);
        };
        type("demo");
        Press(VK_TAB);
        if (!oneFrame) RunFrames(1);
        type("demo");
        PressLineEnd();
        // The logon waits for its answer within the frame that sends it: a few frames settle it.
        RunFrames(6);
        ASSERT_EQ(m_server.CountReceived(kLogonRequest), before + 1) << "no logon, or more than one";
        CSRequest<kLogonRequest> logon;
        ASSERT_TRUE(LastReceived(logon));
        EXPECT_EQ(std::string(logon.account), "demo");
        EXPECT_EQ(std::string(logon.password), "demo");
        EXPECT_EQ(m_app->m_nAppState, GAME_AVATAR_SELECT_STATE);
        GetGameClient().ClearAvatarList();
    }
}

// On the creation screen the name typed and the line end within one frame create the avatar under that
// name.
TEST_P(TypingLineEndAppTest, ANameAndLineEndTypedWithinOneFrameCreateTheAvatarUnderThatName) {
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(GetGameClient().ConnectToServer());
    ASSERT_TRUE(m_server.WaitForClient(testsupport::kPatience));
    // An account without avatars: the screen starts in the creation mode.
    m_app->m_nAppState = GAME_AVATAR_SELECT_STATE;
    RunFrames(2);
    CAvatarSelect* screen = m_app->m_pAvtSelect.get();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->m_nMode, CAvatarSelect::kModeCreate);
    // The third nation picked, its act played: the name window stands open.
    screen->m_nNation = 3;
    screen->m_bNationPicked = 1;
    ASSERT_NE(screen->m_pNationModel[2], nullptr);
    screen->m_pNationModel[2]->SetCurAni(2);
    RunFrames(2);
    platform::SynthesizeTextInput("Brannoc");
    PressLineEnd();
    RunFrames(6);
    CSRequest<kCreateRequest> create;
    ASSERT_TRUE(LastReceived(create)) << "no creation request";
    EXPECT_EQ(std::string(create.avatarName), "Brannoc");
    EXPECT_EQ(create.value, 3);
    EXPECT_EQ(create.avatarSlot, 1);
}

// The guild creation window reads Tab at its release: a name, Tab and a password typed within one frame
// still fill the two boxes apart, also when the password's first key goes down before Tab is let go.
TEST_F(TypingKeysAppTest, AGuildNameTabAndPasswordTypedWithinOneFrameFillTheirOwnBoxes) {
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    m_app->GameScreen().CSimpleEngine::StartScene();
    GUI_MainGame& main = m_app->GameScreen().GetMainGame();
    CGuildCreate* create = main.WindowOf<CGuildCreate>();
    ASSERT_NE(create, nullptr);
    create->Create();
    struct Case {
        const char* name;
        std::function<void()> tabAndPassword;
    };
    const Case cases[] = {
        {"Tab let go before the password",
         [] {
             Press(VK_TAB);
             platform::SynthesizeTextInput("7391");
         }},
        // A fast typist's next key goes down before Tab is let go.
        {"the password begun while Tab is held",
         [] {
             platform::SynthesizeKey(VK_TAB, true);
             platform::SynthesizeTextInput("7");
             platform::SynthesizeKey(VK_TAB, false);
             platform::SynthesizeTextInput("391");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        create->OpenMode(true, -1);
        create->FocusName();
        InterfaceFrames(2);
        ASSERT_EQ(create->GetFocus(), CGuildCreate::kName);
        platform::SynthesizeTextInput("Greenwardens");
        c.tabAndPassword();
        InterfaceFrames(6);
        EXPECT_EQ(create->Name(), "Greenwardens");
        EXPECT_EQ(create->GetFocus(), CGuildCreate::kPassword);
        EXPECT_TRUE(create->HoldsPassword());
        create->Close(false);
    }
}

// In the world, the line end that starts the chat input, a line and the line end that sends it, all typed
// within one frame, send that line.
TEST_P(TypingLineEndAppTest, ALineTypedBetweenTwoLineEndsWithinOneFrameIsSentAsChat) {
    if (IsSkipped() || HasFatalFailure()) return;
    CAvatarEntity* me = EnterPlayingWorld(1);
    ASSERT_NE(me, nullptr);
    me->GetTAvatar()->SetNickname(CString("Aldric"));
    ASSERT_TRUE(GetGameClient().ConnectToServer());
    ASSERT_TRUE(m_server.WaitForClient(testsupport::kPatience));
    m_app->GameScreen().CSimpleEngine::StartScene();
    CChatBox& box = m_app->GameScreen().GetChatBox();
    InterfaceFrames(2);
    ASSERT_TRUE(m_app->GameScreen().GetMainGame().IsShown(WINDOW_CHATBOX));
    ASSERT_FALSE(box.IsChatInput());
    PressLineEnd();
    platform::SynthesizeTextInput("well met");
    PressLineEnd();
    InterfaceFrames(8);
    ASSERT_TRUE(ReceivedOnceAllSent(m_server, kChatRequest, 1)) << "no chat line sent";
    CSRequest<kChatRequest> chat;
    ASSERT_TRUE(LastReceived(chat));
    EXPECT_EQ(std::string(chat.text), "well met");
    EXPECT_EQ(m_server.CountReceived(kChatRequest), 1u);
}

}  // namespace
