/*
 * Clicks the exit window's buttons and compares what each choice leaves behind with a table row:
 * the calls the host recorded, the session, the avatars, the kept password and the leave message
 * at the test server. Enter builds the world a choice acts on and empties the call records, and
 * Click releases the mouse on one button. Host, client and server live through the whole loop, so
 * state is reset for each case and the server's count is compared with an earlier reading. Two
 * further tests cover opening the window and its layout at two screen sizes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "client/session/exit_wnd.h"
#include "tests/client/session/screens_fixture.h"
#include "tests/support/patience.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;
using sessiontest::ScreensTest;

// The message number whose arrivals at the test server show whether a choice left the session.
constexpr uint16_t kLeaveSession = 1008;

/// The exit window in a world: an open session, two account avatars and a kept logon, over a connection
/// to the test server unless a case has none (then leaving the session cannot be sent).
class ExitWndTest : public ScreensTest {
protected:
    void Enter(bool connected) {
        if (connected) {
            Client().SetServerAddr("127.0.0.1");
            Client().SetServerPort(server.GetPort());
            // Read before connecting, so the wait below is for this connection and not for one of
            // an earlier case: with 2 accepted so far it waits for 3.
            const int accepted = server.GetAcceptedCount() + 1;
            ASSERT_TRUE(Client().ConnectToServer());
            ASSERT_TRUE(server.WaitForClient(testsupport::kPatience, accepted));
        }
        Client().AddMyAvatar(0, host.NewAvatar());
        Client().AddMyAvatar(1, host.NewAvatar());
        Client().CreateClientSession(3);
        Client().SetLastLogon("demo", "kept-secret");
        host.m_nAppState = kAppStatePlay;
        window.Create();
        window.Open();
        // Open itself records a menu call and a push, so the records are emptied after it. A
        // case's list then holds only what the click caused.
        host.calls.clear();
        gui.calls.clear();
    }
    // The value of the choice is the index of its button. The point lies 2 pixels inside the top
    // left corner, so it still hits the button after the float edges are cut to whole pixels.
    void Click(CExitWnd::Choice choice) {
        const RectF& r = window.m_Button[static_cast<size_t>(choice)].m_Rect;
        window.OnLButtonUp(static_cast<int32_t>(r.left) + 2, static_cast<int32_t>(r.top) + 2);
    }

    testserver::TestServer server;
    CExitWnd window;
};

TEST_F(ExitWndTest, EachOfTheSixChoicesDoesWhatItSays) {
    struct Case {
        const char* what;
        CExitWnd::Choice choice;
        bool connected;
        bool shownAfter;
        std::vector<std::string> calls;  // what the application was asked, after the window's own menu call
        int32_t worldSwitch;
        int32_t saves;
        bool exit;
        bool quickRelog;
        bool sessionKept;
        int16_t avatarsKept;
        bool passwordKept;
        bool leaveSent;
    } cases[] = {
        {"help",
         CExitWnd::kHelp,
         true,
         false,
         {"menu normal", "help"},
         0,
         0,
         false,
         false,
         true,
         2,
         true,
         false},
        {"select server",
         CExitWnd::kSelectServer,
         true,
         false,
         {"menu normal", "party cleared"},
         1,
         1,
         false,
         false,
         false,
         0,
         false,
         true},
        {"select avatar",
         CExitWnd::kSelectAvatar,
         true,
         false,
         {"menu normal", "party cleared", "buffs cleared"},
         2,
         1,
         false,
         false,
         false,
         2,
         true,
         true},
        {"game exit", CExitWnd::kGameExit, true, true, {}, 0, 1, true, false, true, 2, true, false},
        {"cancel", CExitWnd::kCancel, true, false, {"menu normal"}, 0, 0, false, false, true, 2, true, false},
        {"quick server select",
         CExitWnd::kQuickServerSelect,
         true,
         false,
         {"party cleared", "menu normal"},
         1,
         1,
         false,
         true,
         false,
         0,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These outlive a case, so a value left by the previous choice would otherwise count for
        // this one.
        host.m_nWorldSwitch = 0;
        host.m_nSettingsSaved = 0;
        host.m_bExit = false;
        Client().SetQuickRelog(false);
        Enter(c.connected);
        // The server's count runs on over all cases, so only the difference tells: if one leave
        // has arrived before this case, the check below waits for the second.
        const size_t leavesBefore = server.CountReceived(kLeaveSession);

        Click(c.choice);
        EXPECT_EQ(window.IsShow(), c.shownAfter);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(host.m_nWorldSwitch, c.worldSwitch);
        EXPECT_EQ(host.m_nSettingsSaved, c.saves);
        EXPECT_EQ(host.m_bExit, c.exit);
        // Quick server select is the one row that sets this flag, and also the one that drops the
        // avatars yet keeps the password.
        EXPECT_EQ(Client().IsQuickRelog(), c.quickRelog);
        EXPECT_EQ(Client().GetClientSession() != nullptr, c.sessionKept);
        EXPECT_EQ(Client().GetMyAvatarCount(), c.avatarsKept);
        EXPECT_EQ(Client().GetLastPassword().empty(), !c.passwordKept);
        if (c.leaveSent)
            EXPECT_TRUE(server.WaitForReceived(kLeaveSession, leavesBefore + 1, testsupport::kPatience));
        else
            EXPECT_EQ(server.CountReceived(kLeaveSession), leavesBefore);

        // Back to a clean client for the next case.
        Client().SetClientDisconnect(true);
        Client().Disconnect();
        // Help, game exit and cancel keep the session, so it is removed here; after the other
        // choices there is none and the call does nothing.
        Client().DeleteClientSession();
        Client().ClearAvatarList();
        // Game exit leaves the window open, so it is closed here for the next case.
        window.Close(false);
        if (c.connected) {
            // The next case connects only after the server has seen this client go, so two
            // connections do not overlap.
            ASSERT_TRUE(server.WaitForClientGone(testsupport::kPatience));
        }
    }
}

TEST_F(ExitWndTest, OpeningTakesThePendingClickAndIsRefusedWhileAnItemIsHeld) {
    window.Create();
    gui.m_State.itemHeld = true;
    window.Open();
    EXPECT_FALSE(window.IsShow());
    gui.m_State.itemHeld = false;
    mouse.SetMessage(CMessage::kLeftPress, 10, 10);
    window.Open();
    EXPECT_TRUE(window.IsShow());
    // The records are not cleared between the two calls of Open, so a single push also proves that
    // the refused one pushed nothing.
    EXPECT_EQ(gui.calls, (std::vector<std::string>{"push 17"}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"menu pressed"}));
    // The press that was waiting when the window opened is used up, so it cannot be read again as
    // a click in the window.
    EXPECT_FALSE(mouse.IsLClick());
    EXPECT_EQ(mouse.m_nType, CMessage::kNone);
}

TEST_F(ExitWndTest, TheLayoutDoublesOnADoubleSizeScreen) {
    struct Case {
        int32_t w, h;
        int32_t frameW, frameH, buttonW, buttonH, rowStep;
    } cases[] = {{1360, 768, 114, 198, 102, 25, 32}, {2720, 1536, 228, 396, 204, 50, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        gui.SetScreen(c.w, c.h);
        window.Create();
        EXPECT_EQ(window.m_Frame.m_nW, c.frameW);
        EXPECT_EQ(window.m_Frame.m_nH, c.frameH);
        // The frame is centred: at 1360 wide the left edge is 680 - 57 = 623, and at 2720 it is
        // 1360 - 114 = 1246.
        EXPECT_EQ(window.Origin().x, c.w / 2 - c.frameW / 2);
        EXPECT_EQ(window.Origin().y, c.h / 2 - c.frameH / 2);
        const RectF& b0 = window.m_Button[0].m_Rect;
        const RectF& b1 = window.m_Button[1].m_Rect;
        EXPECT_EQ(b0.right - b0.left, static_cast<float>(c.buttonW));
        EXPECT_EQ(b0.bottom - b0.top, static_cast<float>(c.buttonH));
        // The step is the button's height plus a gap, and both double: 25 + 7 = 32 becomes 50 + 14
        // = 64.
        EXPECT_EQ(b1.top - b0.top, static_cast<float>(c.rowStep));
    }
}

}  // namespace
