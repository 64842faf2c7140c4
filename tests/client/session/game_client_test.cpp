/*
 * Exercises the game client's handling of a lost connection, its sessions, account avatars, warp
 * flags, leaving the game and the server's error messages. Tests on SessionTest call the client
 * directly, while those on ConnectedTest talk to a test server and pump the client's queue on the
 * test thread, because the end of a connection takes effect only when it is dispatched there. The
 * host stands for the application: the tests set its state and exit flag, then read back the
 * questions, sounds and live avatars it counted. Loops share one client and host, so each case
 * sets or resets what it depends on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "client/base/client_log.h"
#include "client/session/result_table.h"
#include "netlib/world_records.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/patience.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using sessiontest::ConnectedTest;
using sessiontest::SessionTest;

// The server closes the connection; the frame's dispatch on this thread is where the end is acted on.
TEST_F(ConnectedTest, ALostConnectionIsActedOnInTheFrameByApplicationState) {
    // State 6 asks a question, states 2, 3 and 9 show the message box, and state 0 does neither. A
    // close by the client itself, a missing application or a raised exit flag silences them.
    struct Case {
        const char* what;
        bool hasApp;
        int32_t state;
        bool clientDisconnect;
        bool exitFlag;
        // Purpose 1000 is the disconnect question itself, which is not asked twice. Any other
        // purpose, such as 176, is replaced by it.
        int32_t questionOpen;  // the purpose the question box is open for, -1 none
        bool question;         // the disconnect question opens
        bool box;              // the connection-ended message shows
    } cases[] = {
        {"in game", true, 6, false, false, -1, true, false},
        {"in game, question already open", true, 6, false, false, 1000, false, false},
        {"in game, another question open", true, 6, false, false, 176, true, false},
        {"server select", true, 0, false, false, -1, false, false},
        {"login", true, 2, false, false, -1, false, true},
        {"avatar select", true, 3, false, false, -1, false, true},
        {"warp", true, 9, false, false, -1, false, true},
        {"closed by the client itself", true, 2, true, false, -1, false, false},
        {"no application", false, 2, false, false, -1, false, false},
        {"program ending", true, 6, false, true, -1, false, false},
    };
    // One connection is already counted when the loop begins, so the first reconnect waits for an
    // accepted count of 2.
    int accepted = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses up its connection, so the following one has to make its own.
        if (!Client().IsReceiving()) {
            Client().Disconnect();  // the ended connection's socket is released first
            ASSERT_TRUE(Client().ConnectToServer());
            ASSERT_TRUE(server.WaitForClient(testsupport::kPatience, ++accepted));
        }
        box.Close();
        host.m_bHasApp = c.hasApp;
        host.m_nAppState = c.state;
        host.m_bExit = c.exitFlag;
        host.m_nQuestionPurpose = c.questionOpen;
        host.questions = 0;
        // An empty thread id equals that of no running thread, so a match below means the host was
        // called during this case.
        host.lastThread = {};
        Client().SetClientDisconnect(c.clientDisconnect);

        server.CloseClient();
        ASSERT_TRUE(PumpUntil([&] { return !Client().IsReceiving(); }));
        // Receiving may stop after the last pump has run, so one more dispatch makes sure that the
        // queued end is acted on.
        Client().ProcessQueuedMessageFromServer();

        EXPECT_EQ(host.questions, c.question ? 1 : 0);
        if (c.question) {
            EXPECT_EQ(host.m_nQuestionText, 379);
            EXPECT_EQ(host.m_nQuestionMode, 1);
            EXPECT_EQ(host.m_nQuestionPurpose, 1000);
        }
        EXPECT_EQ(box.IsShow(), c.box);
        // The receiving side may notice the end elsewhere, but the host must be called on the
        // thread that dispatches.
        if (c.question || c.box) {
            EXPECT_EQ(host.lastThread, std::this_thread::get_id());
        }
        if (c.box) {
            EXPECT_EQ(box.GetMsgID(), 1000);
            EXPECT_EQ(box.GetText(), LoadTextStringCopy(231));
            EXPECT_TRUE(box.IsCriticalMsg());
            // Closing it ends the program.
            EXPECT_TRUE(box.Close());
            EXPECT_TRUE(host.m_bExit);
        } else {
            // Without a box the end of the connection leaves the exit flag as the case set it,
            // even when the question opens.
            EXPECT_EQ(host.m_bExit, c.exitFlag);
        }
        // Reported once: later frames say nothing more.
        host.questions = 0;
        // The question count was set to zero just before, so a second report of the same end would
        // show up as 1.
        Client().ProcessQueuedMessageFromServer();
        EXPECT_EQ(host.questions, 0);
    }
}

// An end of the connection that nothing on this side asked for is logged as an abnormal one, with the line
// of the screen it met; one this side asked for (a screen's own close, the game's exit, leaving the game) is
// logged as neither.
TEST_F(ConnectedTest, OnlyAnEndThisSideDidNotAskForIsLoggedAsAbnormal) {
    constexpr std::string_view kFirst = "비정상적으로 서버와의 연결이 끊어졌습니다. - EndGame()";
    // The line that goes with application state 0, which this test keeps throughout. An abnormal
    // end has to log both lines, any other end neither.
    constexpr std::string_view kServerSelect = "서버로부터 네트웤이 끊어졌다-EndGame() 2";
    testsupport::TempDir dir;
    CClientLog ring;
    // Makes this log the installed one for the length of the test. The directory is declared
    // before the log, so it is destroyed after it.
    CScopedInstall<CClientLog> ringScope{ring};
    enum class End { kServerCloses, kScreenCloses, kProgramEnds, kLeaveGame, kServerClosedFirst };
    const struct {
        const char* what;
        End end;
        bool abnormal;
    } cases[] = {
        {"the server closes it", End::kServerCloses, true},
        {"a screen closes it silently", End::kScreenCloses, false},
        {"the program ends and closes it", End::kProgramEnds, false},
        {"the game is left", End::kLeaveGame, false},
        {"the server had closed it before the client's own close", End::kServerClosedFirst, true},
        {"the server closes the next one", End::kServerCloses, true},
    };
    int accepted = 1;
    host.m_bHasApp = true;
    host.m_nAppState = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!Client().IsReceiving()) {
            Client().Disconnect();  // the ended connection's socket is released first
            ASSERT_TRUE(Client().ConnectToServer());
            ASSERT_TRUE(server.WaitForClient(testsupport::kPatience, ++accepted));
        }
        ring.Close();
        // The same file name serves all cases, and the checks rely on it starting empty: the
        // second case expects none of the lines that the first one wrote.
        ASSERT_TRUE(ring.Open((dir.path() / "ring.txt").string()));
        switch (c.end) {
            case End::kServerCloses:
                server.CloseClient();
                break;
            case End::kScreenCloses:
                // The flag has to be set before the close, since it is what marks the end as the
                // client's own.
                Client().SetClientDisconnect(true);
                Client().Disconnect();
                break;
            case End::kProgramEnds:
                // The raised exit flag alone is enough to make the close an expected one; the
                // client's disconnect flag stays down.
                host.m_bExit = true;
                Client().Disconnect();
                break;
            case End::kLeaveGame:
                // ExitGame sets the client's disconnect flag itself, so nothing has to be set
                // here.
                Client().ExitGame();
                break;
            case End::kServerClosedFirst: {
                // The end is not dispatched yet when the client closes too.
                server.CloseClient();
                const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
                // Sleeps instead of pumping, because a pump would dispatch the end and the case
                // needs it still waiting in the queue.
                while (Client().IsReceiving() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(1ms);
                ASSERT_FALSE(Client().IsReceiving());
                // Neither flag is set, so the client's own close does not turn the server's
                // earlier one into an expected end.
                Client().Disconnect();
                break;
            }
        }
        ASSERT_TRUE(PumpUntil([&] { return !Client().IsReceiving(); }));
        Client().ProcessQueuedMessageFromServer();
        // Closed before reading, so that what was logged is in the file.
        ring.Close();
        std::ifstream in(dir.path() / "ring.txt", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(log.find(kFirst) != std::string::npos, c.abnormal) << log;
        EXPECT_EQ(log.find(kServerSelect) != std::string::npos, c.abnormal) << log;
        // Some of the cases leave these flags raised, and they would hide an abnormal end in the
        // next one.
        Client().SetClientDisconnect(false);
        host.m_bExit = false;
    }
}

TEST_F(SessionTest, SessionsComeAndGoOneAtATimeAndLeaveTheWorldInTheOwnAvatarsRecord) {
    CGameClient& client = Client();
    EXPECT_EQ(client.GetClientSession(), nullptr);
    client.DeleteClientSession();  // nothing there: nothing happens
    EXPECT_EQ(client.GetClientSession(), nullptr);

    CAvatarEntity* me = host.NewAvatar();
    ASSERT_TRUE(client.AddMyAvatar(1, me));
    // The world number is written to the record of this avatar, so it has to be set before a
    // session ends.
    client.SetMyAvatarEntity(me);
    client.CreateClientSession(7);
    CClientSession* first = client.GetClientSession();
    ASSERT_NE(first, nullptr);
    // A second one replaces the first, which is freed rather than left behind.
    client.CreateClientSession(8);
    ASSERT_NE(client.GetClientSession(), nullptr);
    EXPECT_EQ(client.GetWorldID(), 8);
    // A session writes its world when it goes, not when it starts: replacing 7 by 8 records 7, and
    // 8 follows once the second session is deleted.
    EXPECT_EQ(host.GetAvatarRecord(me)->GetJoinedSessionID(), 7);

    client.DeleteClientSession();
    EXPECT_EQ(client.GetClientSession(), nullptr);
    EXPECT_EQ(host.GetAvatarRecord(me)->GetJoinedSessionID(), 8);
}

TEST_F(SessionTest, AccountAvatarsKeepTheirSlotsAndEveryOneIsFreedOnce) {
    CGameClient& client = Client();
    CAvatarEntity* a = host.NewAvatar();
    CAvatarEntity* b = host.NewAvatar();
    CAvatarEntity* taken = host.NewAvatar();
    EXPECT_TRUE(client.AddMyAvatar(0, a));
    EXPECT_TRUE(client.AddMyAvatar(2, b));
    // A slot that is taken keeps its avatar; the newcomer is freed, not leaked.
    EXPECT_FALSE(client.AddMyAvatar(0, taken));
    EXPECT_EQ(client.FindMyAvatar(0), a);
    EXPECT_EQ(client.GetMyAvatarCount(), 2);
    // Three avatars were made and the refused one is already freed. AddMyAvatar takes ownership
    // even when it returns false, so the caller must not use or free that avatar afterwards.
    EXPECT_EQ(host.liveAvatars, 2);

    client.SetMyAvatarEntity(b);
    client.DeleteMyAvatar(2);
    EXPECT_EQ(client.GetMyAvatarEntity(), nullptr);  // never left pointing at a freed avatar
    EXPECT_EQ(client.FindMyAvatar(2), nullptr);
    client.DeleteMyAvatar(1);  // absent: nothing
    EXPECT_EQ(host.liveAvatars, 1);

    client.SetMyAvatarEntity(a);
    // Clearing the list also drops the pointer to the own avatar, as deleting a single slot does.
    client.ClearAvatarList();
    EXPECT_EQ(client.GetMyAvatarEntity(), nullptr);
    EXPECT_EQ(client.GetMyAvatarCount(), 0);
    EXPECT_EQ(host.liveAvatars, 0);

    // What is left when the object goes is freed with it.
    {
        CGameClient other;
        // Installs this client in place of the fixture's. The scope is destroyed first, so the
        // client is already uninstalled when its destructor frees the avatar and the session.
        CScopedInstall<CGameClient> scope(other);
        other.AddMyAvatar(1, host.NewAvatar());
        other.CreateClientSession(3);
    }
    EXPECT_EQ(host.liveAvatars, 0);
}

TEST_F(SessionTest, AWarpArmedAgainOverwritesTheFirstAndTheFlagsAreTheVirtualSlots) {
    CGameClient& client = Client();
    EXPECT_TRUE(client.RequestWarp(3, 10.0f, 1.0f, -20.0f, 1));
    // No error is reported for arming twice. World, position and flag all come from this second
    // call, so nothing of world 3 remains.
    EXPECT_TRUE(client.RequestWarp(5, 7.0f, 0.0f, 9.0f, 0));
    EXPECT_TRUE(host.m_bWarpArmed);
    EXPECT_EQ(host.m_nWarpWorld, 5);
    EXPECT_EQ(host.m_vWarpPos.x, 7.0f);
    EXPECT_EQ(host.m_vWarpPos.z, 9.0f);
    EXPECT_EQ(host.m_bWarpFlag, 0);

    // The return value is 0 although the flag gets set, so success has to be read from the IsWarp
    // calls.
    EXPECT_EQ(client.SetWarpOutFlag(), 0u);
    EXPECT_EQ(client.SetWarpInFlag(12345), 0u);
    EXPECT_TRUE(client.IsWarpOutFlag());
    EXPECT_TRUE(client.IsWarpInFlag());
    client.ClearWarpFlags();
    EXPECT_FALSE(client.IsWarpOutFlag() || client.IsWarpInFlag());

    EXPECT_EQ(client.GetWarehouseSlots(), 2);
    EXPECT_FALSE(client.IsPremium());
    // The item can be read even though the client is not premium.
    EXPECT_EQ(client.GetPremiumItem().GetItemID(), 332005);
    EXPECT_EQ(client.GetPremiumItem().GetItemIndex(), 32);
}

TEST_F(ConnectedTest, LeavingTheGameStopsSoundsLeavesTheSessionFreesEverythingAndDisconnects) {
    CGameClient& client = Client();
    CAvatarEntity* me = host.NewAvatar();
    client.AddMyAvatar(0, me);
    client.SetMyAvatarEntity(me);
    client.CreateClientSession(4);
    client.SetLastLogon("account", "secret");

    // One call does the whole teardown; the checks below need no pump, only a wait for what the
    // server sees.
    client.ExitGame();
    EXPECT_EQ(host.soundStops, 1);
    EXPECT_TRUE(server.WaitForReceived(1008, 1, testsupport::kPatience));  // the session was left
    EXPECT_EQ(client.GetClientSession(), nullptr);
    EXPECT_EQ(host.liveAvatars, 0);
    EXPECT_EQ(client.GetMyAvatarEntity(), nullptr);
    EXPECT_TRUE(client.GetLastPassword().empty());
    // Only the password is forgotten; the account name stays.
    EXPECT_EQ(client.GetLastAccount(), "account");
    // The connection's end that follows is the game's own.
    EXPECT_TRUE(client.IsClientDisconnect());
    EXPECT_TRUE(server.WaitForClientGone(testsupport::kPatience));
}

TEST_F(ConnectedTest, TheServersErrorAndDisconnectReachThePlayerByApplicationState) {
    // The error message reports its code.
    host.m_pWindows = &windows;
    // The message carries the result code as a 32-bit integer. Code 5 shows text 43, and the
    // windows are told of it too.
    server.Push(testserver::BuildMessage(29001, [](CNTPacket& p) { p << static_cast<int32_t>(5); }));
    ASSERT_TRUE(AllPushedDispatched());
    ASSERT_TRUE(box.IsShow());
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(43));
    EXPECT_EQ(windows.ReportedResults(), std::vector<GS_RESULT>{5});
    host.m_pWindows = nullptr;

    struct Case {
        bool hasApp;
        int32_t state;
        int32_t questionOpen;
        bool question;
        bool box;
        bool exits;
    } cases[] = {
        {true, 6, -1, true, false, true},    {true, 6, 1000, false, false, true},
        {true, 0, -1, false, false, true},   {true, 3, -1, false, true, true},
        {false, 3, -1, false, false, false},
    };
    // The exit flag goes up as soon as the message is handled, whether a question, a box or
    // nothing is shown; only without an application does it stay down.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.hasApp);
        // Closing a message that ends the session raises the exit flag, so the flag is reset after
        // this and not before. Otherwise the box of state 3 would spoil the last case.
        box.Close();
        host.m_bHasApp = c.hasApp;
        host.m_nAppState = c.state;
        host.m_nQuestionPurpose = c.questionOpen;
        host.m_bExit = false;
        host.questions = 0;
        // The session is there to be removed: its disappearance is the sign that the message was
        // handled, also in cases that show nothing.
        Client().CreateClientSession(2);
        // Sounds add up over the cases, so the check compares against this count: one more when
        // the box opens, none for a question.
        const size_t before = host.sounds.size();
        server.Push(testserver::BuildMessage(29002));
        ASSERT_TRUE(PumpUntil([&] { return Client().GetClientSession() == nullptr; }));
        EXPECT_EQ(host.questions, c.question ? 1 : 0);
        if (c.question) {
            // A disconnect sent by the server asks with text 231, a connection that simply ends
            // with text 379.
            EXPECT_EQ(host.m_nQuestionText, 231);
        }
        EXPECT_EQ(box.IsShow(), c.box);
        if (c.box) {
            EXPECT_EQ(box.GetMsgID(), 1000);
        }
        EXPECT_EQ(host.sounds.size(), before + (c.box ? 1 : 0));
        EXPECT_EQ(host.m_bExit, c.exits);
    }
}

}  // namespace
