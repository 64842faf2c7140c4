/*
 * Runs the login screen against a test server living in the same test and checks three sides of
 * each logon: the screen and its message box, what the client keeps, and what the server received.
 * The fixture passes the server's messages to a scripted world that answers them, so a call of
 * Login returns with the answer already applied. Tests either write the two texts straight into
 * the screen or type them through the input line, where Draw and OnKeys must follow each other as
 * in real frames. Connection, avatars, kept logon and message box outlive one logon, so a test
 * that logs on again resets what its next step depends on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "client/base/client_log.h"
#include "client/session/login.h"
#include "client/session/result_table.h"
#include "client/session/sel_server.h"
#include "netlib/net_io.h"
#include "platform/string_table.h"
#include "tests/client/session/screens_fixture.h"
#include "tests/support/client_folders.h"
#include "tests/support/patience.h"
#include "tools/fixtures/server_list_writer.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/world_script.h"

namespace {

using namespace std::chrono_literals;
using sessiontest::ScreensTest;

constexpr const char* kAccount = "demo";
// The log tests search for exactly this text, so it must not occur in anything else the run
// writes. Its 13 characters also fit inside the text object itself in the common standard
// libraries, which the search for left-over copies relies on.
constexpr const char* kPassword = "Hx7-sesame-41";
// Used as a template argument for the typed request as well as for counting received messages, so
// it has to stay a compile-time constant.
constexpr uint16_t kLogonType = 1002;
constexpr uint16_t kHeartBeat = 1021;

/// The login screen against the test server's small world, whose demo account has kPassword. The logs of
/// the run go to a temporary folder, which is also the working folder.
class LoginTest : public ScreensTest {
protected:
    // Settings is static because it is called before the fixture's members are complete. The
    // server is declared ahead of the world and so already exists when the world takes it.
    LoginTest() : world(server, Settings()) {
        // Only the fixture's server is linked to the world script. The tests that create a silent
        // or a busy server of their own have no such link and script the answer themselves.
        server.SetOnMessage([this](const testserver::ClientMessage& m) { world.OnRequest(m); });
        // The file lies below the temporary root, so AllLogs finds it without knowing its name.
        ring.Open((folders.root() / "ring.log").string());
        profile.SetEnabled(true);
    }
    static testserver::WorldSettings Settings() {
        testserver::WorldSettings s;
        s.account = kAccount;
        s.password = kPassword;
        s.step = 0ms;
        return s;
    }
    void SetUp() override {
        // The fixture's own server is the default target. A test that wants a dead, silent or busy
        // one replaces just the port before it logs on.
        Client().SetServerAddr("127.0.0.1");
        Client().SetServerPort(server.GetPort());
        login.m_ConnectPause = 0ms;
        login.SetKeyState(&keys);
        login.Create();
    }
    // Skips the typing and sets both texts on each call, which is necessary because a logon
    // empties them. The result is that of Login, and true does not prove a logon: empty boxes give
    // true as well.
    bool LogOn(const std::string& account, const std::string& password) {
        login.m_strAccount = account;
        login.m_strPassword = password;
        return login.Login();
    }
    /// Every file the run wrote below the temporary folder, read whole.
    std::string AllLogs() {
        std::string all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folders.root())) {
            // The iterator also yields directories, which cannot be read as a stream.
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            // The empty braces stand for the end-of-stream iterator, so the file is appended up to
            // its last byte. Binary mode keeps those bytes unchanged for the search.
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }

    // Members are destroyed in reverse order, so the folder is declared first: it outlives the log
    // that keeps a file open in it.
    clienttest::ClientFolders folders;
    CClientLog ring;
    CClientProgile profile;
    // The scopes come after the objects they install, and therefore end before those objects do.
    CScopedInstall<CClientLog> ringScope{ring};
    CScopedInstall<CClientProgile> profileScope{profile};
    testserver::TestServer server;
    testserver::WorldScript world;
    // The login screen holds a pointer to this key state, so it is declared before the screen and
    // outlives it.
    CKeyState keys;
    CLOGIN login;
};

TEST_F(LoginTest, ALogonWithTheRightPasswordMakesTheAvatarsAndMovesToAvatarSelect) {
    host.m_nAppState = kAppStateLogin;
    EXPECT_TRUE(LogOn(kAccount, kPassword));
    EXPECT_EQ(host.m_nAppState, kAppStateAvatarSelect);
    EXPECT_EQ(Client().GetMachineID(), testserver::WorldScript::kOwnMachineID);
    // One avatar per returned avatar, keyed by the slot the server gave it (the world script uses 1 and 2).
    EXPECT_EQ(Client().GetMyAvatarCount(), 2);
    ASSERT_NE(Client().FindMyAvatar(1), nullptr);
    ASSERT_NE(Client().FindMyAvatar(2), nullptr);
    // Comparing the whole list checks the order of the two calls and also that the host got no
    // further one.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stop music", "bank reset"}));
    // The boxes are empty, the password kept for a quick relog only now.
    EXPECT_TRUE(login.m_strAccount.empty());
    EXPECT_TRUE(login.m_strPassword.empty());
    EXPECT_EQ(Client().GetLastAccount(), kAccount);
    EXPECT_EQ(Client().GetLastPassword(), kPassword);
    // The logon carried the build number of the settings.
    ASSERT_TRUE(server.WaitForReceived(kLogonType, 1, testsupport::kPatience));
    // The wait above makes sure that at least one logon has arrived, so the loop fills this
    // request. With several it would hold the last one.
    CSRequest<kLogonType> sent;
    for (const auto& m : server.GetReceived())
        if (m.type == kLogonType) {
            ASSERT_TRUE(testserver::ReadClientRequest<kLogonType>(m, sent));
        }
    EXPECT_EQ(sent.version, 1307);
    EXPECT_EQ(std::string(sent.account), kAccount);

    // The password reached no log of the run.
    WriteRingLog("end of logon");
    const std::string logs = AllLogs();
    // The marker was written last. Finding it shows that the logs were really collected up to the
    // end, without which the search for the password would also succeed on empty files.
    EXPECT_NE(logs.find("end of logon"), std::string::npos);
    EXPECT_EQ(logs.find(kPassword), std::string::npos);
}

TEST_F(LoginTest, NoCopyOfThePasswordIsLeftInTheScreenOnceTheLogonIsSent) {
    // Short passwords live inside the text objects themselves: a copy left behind a cleared text is there
    // (all but its first byte, which the clearing overwrote).
    auto holds = [](const void* object, size_t size, const std::string& secret) {
        // Looks at the object's own bytes only. Memory the object merely points to, such as the
        // heap buffer of a long text, is not searched.
        const std::string bytes(static_cast<const char*>(object), size);
        // The secret needs at least two characters: an empty one makes substr(1) throw, and a
        // single one leaves an empty text, which is found everywhere.
        return bytes.find(secret.substr(1)) != std::string::npos;
    };
    struct Case {
        const char* name;
        std::string password;
        // Also the expected result of Login, since the world knows just the one password.
        bool accepted;
    };
    const Case cases[] = {{"accepted", kPassword, true},
                          {"refused", "Qw9-wrong-77", false},
                          {"longer than the text objects hold", std::string(40, 'p') + "-Zk4", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.m_nAppState = kAppStateLogin;
        // Each case begins without a connection. The flag is set first, so that Disconnect already
        // finds it.
        Client().SetClientDisconnect(true);
        Client().Disconnect();
        ASSERT_EQ(LogOn(kAccount, c.password), c.accepted);
        EXPECT_FALSE(holds(&login, sizeof login, c.password));
        EXPECT_TRUE(login.m_strPassword.empty());
        // Kept whatever the answer, for a quick relog; wiped whole when let go.
        EXPECT_EQ(Client().GetLastPassword(), c.password);
        // Until this call the client holds the password rightly, so its bytes can be searched only
        // afterwards.
        Client().WipeLastPassword();
        EXPECT_FALSE(holds(&Client(), sizeof(CGameClient), c.password));
        // The refused cases leave their message open, which must not carry over into the next
        // case.
        box.Reset();
    }
}

TEST_F(LoginTest, ServerSelectionHandsTheChannelToTheLoginWhichConnectsAndLogsOn) {
    // The list names the test server's address; its port is the game port setting.
    std::ofstream(folders.WorkDir() / "slst")
        << fixtures::WriteServerList(fixtures::ConventionalServerGroups(1, 2));
    // With address and port cleared, the later connection can only succeed through what the server
    // selection fills in.
    Client().SetServerAddr("");
    Client().SetServerPort(0);
    CSELSERVER screen;
    screen.m_Settings.gamePort = server.GetPort();
    screen.Create();
    screen.LoadServerList();
    host.m_nAppState = kAppStateServerSelect;
    ASSERT_FALSE(screen.Groups().empty());
    // The second channel is indexed below, so a shorter list has to end the test here.
    ASSERT_GE(screen.Groups()[0]->m_vecChannel.size(), 2u);
    const RectF g = screen.Groups()[0]->m_btnGroup.m_Rect;
    // Two pixels inside the corner, so that the cast to whole pixels cannot put the click outside
    // the button.
    Release(static_cast<int32_t>(g.left) + 2, static_cast<int32_t>(g.top) + 2);
    screen.Process();
    // Read after the frame that handled the click on the group, not together with the group's
    // rectangle.
    const RectF c = screen.Groups()[0]->m_vecChannel[1]->m_btnChannel.m_Rect;
    Release(static_cast<int32_t>(c.left) + 2, static_cast<int32_t>(c.top) + 2);
    screen.Process();
    MoveTo(0, 0);
    screen.Process();
    ASSERT_EQ(host.m_nAppState, kAppStateLogin);
    // Choosing a channel opens no connection. The count goes from 0 to 1 only with the logon
    // below.
    EXPECT_EQ(server.GetAcceptedCount(), 0);

    EXPECT_TRUE(LogOn(kAccount, kPassword));
    EXPECT_EQ(server.GetAcceptedCount(), 1);
    EXPECT_EQ(host.m_nAppState, kAppStateAvatarSelect);
    EXPECT_EQ(Client().GetMyAvatarCount(), 2);
}

TEST_F(LoginTest, AWrongPasswordIsReportedAndTheScreenStaysUsableOnTheSameConnection) {
    host.m_nAppState = kAppStateLogin;
    const GS_RESULT noMatch = testserver::WorldScript::kNoMatchPassword;
    EXPECT_FALSE(LogOn(kAccount, "wrong"));
    EXPECT_EQ(host.m_nAppState, kAppStateLogin);
    ASSERT_TRUE(box.IsShow());
    // The box carries the server's result code as its id, while its text comes from a separate
    // entry of the string table.
    EXPECT_EQ(box.GetMsgID(), static_cast<int32_t>(noMatch));
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(43));
    EXPECT_TRUE(login.m_strPassword.empty());
    // The attempt is kept for a quick relog whatever its answer; the boxes keep nothing.
    EXPECT_EQ(Client().GetLastAccount(), kAccount);
    EXPECT_EQ(Client().GetLastPassword(), "wrong");
    EXPECT_TRUE(Client().IsConnected());
    box.Close();

    // The second try goes over the open connection, and its keep-alive thread is the first one.
    EXPECT_TRUE(LogOn(kAccount, kPassword));
    EXPECT_EQ(host.m_nAppState, kAppStateAvatarSelect);
    // One accepted connection after two logons proves that the refusal left the first one open.
    EXPECT_EQ(server.GetAcceptedCount(), 1);
    EXPECT_EQ(Client().GetKeepAliveStarts(), 1);
    EXPECT_TRUE(Client().IsKeepAliveRunning());
    // The first heartbeat goes out at once.
    EXPECT_TRUE(server.WaitForReceived(kHeartBeat, 1, testsupport::kPatience));

    // Disconnecting before the logs are read puts whatever the closing writes into the search too.
    Client().SetClientDisconnect(true);
    Client().Disconnect();
    EXPECT_FALSE(Client().IsKeepAliveRunning());
    EXPECT_EQ(AllLogs().find(kPassword), std::string::npos);
    // This is an everyday word, so a log line that uses it for something else would fail the check
    // as well.
    EXPECT_EQ(AllLogs().find("wrong"), std::string::npos);
}

TEST_F(LoginTest, ALostConnectionEndsItsKeepAliveAndTheNextConnectionGetsItsOwn) {
    ASSERT_TRUE(LogOn(kAccount, kPassword));
    ASSERT_TRUE(Client().IsKeepAliveRunning());
    server.CloseClient();
    // The receiving ends on its own time after the server closes, hence the polling. At the
    // deadline the loop simply gives up, so a hang becomes a failed check below.
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
    while (Client().IsReceiving() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // The frame's dispatch hears of the end and joins the thread.
    Client().ProcessQueuedMessageFromServer();
    EXPECT_FALSE(Client().IsKeepAliveRunning());
    // The count is of starts, not of running threads: it stays 1 after the thread has ended and
    // reaches 2 with the next connection.
    EXPECT_EQ(Client().GetKeepAliveStarts(), 1);
    box.Close();

    Client().SetClientDisconnect(true);
    Client().Disconnect();
    Client().ClearAvatarList();
    host.m_nAppState = kAppStateLogin;
    ASSERT_TRUE(LogOn(kAccount, kPassword));
    EXPECT_EQ(server.GetAcceptedCount(), 2);
    EXPECT_EQ(Client().GetKeepAliveStarts(), 2);
}

TEST_F(LoginTest, AServerThatIsDownShowsTheMaintenanceTextAndTheScreenStays) {
    uint16_t closedPort = 0;
    {
        // The server lives just long enough to be given a port. Once it is destroyed nothing of
        // the test listens there, so connecting is refused.
        testserver::TestServer gone;
        closedPort = gone.GetPort();
    }
    Client().SetServerPort(closedPort);
    host.m_nAppState = kAppStateLogin;
    EXPECT_FALSE(LogOn(kAccount, kPassword));
    EXPECT_EQ(host.m_nAppState, kAppStateLogin);
    ASSERT_TRUE(box.IsShow());
    // 55 is the id of the box and 48 the entry of its text; the two numbers are independent of
    // each other.
    EXPECT_EQ(box.GetMsgID(), 55);
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(48));
    EXPECT_TRUE(login.m_strAccount.empty());
    EXPECT_TRUE(login.m_strPassword.empty());
    EXPECT_EQ(Client().GetKeepAliveStarts(), 0);
    box.Close();

    // Once the server is reachable the same screen logs on.
    Client().SetServerPort(server.GetPort());
    EXPECT_TRUE(LogOn(kAccount, kPassword));
}

// The system's socket calls, with the connection attempts counted.
class CountingConnects : public CSocketCalls {
public:
    int Connect(int fd, const sockaddr* address, socklen_t length) override {
        // Counted before the call is passed on, so a refused attempt counts like a successful one.
        ++connects;
        return CSocketCalls::Connect(fd, address, length);
    }
    int connects = 0;
};

TEST_F(LoginTest, TheLogOnTriesTwiceToReachAServerThatRefuses) {
    uint16_t closedPort = 0;
    {
        testserver::TestServer gone;
        closedPort = gone.GetPort();
    }
    // The client keeps a pointer to this local object, so it must be detached before the test
    // returns.
    CountingConnects calls;
    Client().SetSocketCalls(&calls);
    Client().SetServerPort(closedPort);
    host.m_nAppState = kAppStateLogin;
    // The result is stored instead of checked at once. An assertion that left the test here would
    // skip the detaching below.
    const bool loggedOn = LogOn(kAccount, kPassword);
    // Nothing of the refused connections is left to use the counting calls.
    Client().SetSocketCalls(nullptr);
    EXPECT_FALSE(loggedOn);
    EXPECT_FALSE(Client().IsConnected());
    // The first attempt and one more; a further retry would raise the count to 3.
    EXPECT_EQ(calls.connects, 2);
    EXPECT_EQ(box.GetMsgID(), 55);
    box.Close();
}

TEST_F(LoginTest, NoReplyWithinTheTimeOutIsAFailure) {
    testserver::TestServer silent;
    silent.ScriptReply(kLogonType, testserver::ReplyScript{10002, {}, 0ms, true});
    Client().SetServerPort(silent.GetPort());
    // Login waits this long before it gives up, so the test takes at least 300 ms.
    Client().SetReplyTimeout(300ms);
    host.m_nAppState = kAppStateLogin;
    EXPECT_FALSE(LogOn(kAccount, kPassword));
    EXPECT_EQ(host.m_nAppState, kAppStateLogin);
    ASSERT_TRUE(box.IsShow());
    // A missing answer has its own id, different from the 55 of a server that could not be
    // reached.
    EXPECT_EQ(box.GetMsgID(), 3);
    EXPECT_EQ(Client().GetMyAvatarCount(), 0);
}

TEST_F(LoginTest, AnEmptyBoxSendsNothingAndAnEmptyPasswordNeverBorrowsTheLineTypedBefore) {
    struct Case {
        const char* what;
        std::string account;
        std::string password;
    } cases[] = {{"empty password", kAccount, ""}, {"empty account", "", kPassword}, {"both empty", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty box is no failure: Login returns true, yet shows nothing and sends nothing. The
        // connection and the request count below tell this apart from a real logon.
        EXPECT_TRUE(LogOn(c.account, c.password));
        EXPECT_FALSE(box.IsShow());
        EXPECT_TRUE(login.m_strAccount.empty());
        EXPECT_TRUE(login.m_strPassword.empty());
    }
    EXPECT_FALSE(Client().IsConnected());

    EXPECT_EQ(server.CountReceived(kLogonType), 0u);

    // A password typed and entered within one frame is taken from the line's last entry.
    host.m_nAppState = kAppStateLogin;
    Type(kAccount);
    // Draw is what moves the typed text from the input line into the box with the focus.
    login.Draw(1.0f);
    // The three flags are Escape, Tab and Enter, in that order.
    login.OnKeys(false, true, false);
    login.Draw(1.0f);
    Type("wrong");
    // The Enter character reaches the line before any Draw has taken the text over, so the
    // password box is still empty when the key arrives. The logon must then use the line's
    // finished entry.
    input.OnEvent(ConsoleEvent{ConsoleEvent::kChar, 13, {}, false});
    login.OnKeys(false, false, true);
    ASSERT_TRUE(server.WaitForReceived(kLogonType, 1, testsupport::kPatience));
    ASSERT_TRUE(box.IsShow());
    box.Close();
    // The refused password is gone from the line: Enter in the empty box sends nothing.
    EXPECT_STREQ(input.GetLastText(), "");
    // This round types the account only. Had the line kept its old entry, the Enter below would
    // send it as the password.
    Type(kAccount);
    login.Draw(1.0f);
    login.OnKeys(false, true, false);
    login.Draw(1.0f);
    login.OnKeys(false, false, true);
    // Still the one logon from before, so the second Enter sent nothing.
    EXPECT_EQ(server.CountReceived(kLogonType), 1u);
    EXPECT_EQ(host.m_nAppState, kAppStateLogin);
}

TEST_F(LoginTest, AccountTabPasswordEnterSendsOneLogonWithBothTexts) {
    host.m_nAppState = kAppStateLogin;
    Type(kAccount);
    login.Draw(1.0f);
    // Enter in the account box only moves the focus; the box that gets it starts empty.
    login.OnKeys(false, false, true);
    EXPECT_TRUE(login.m_editPassword.HasFocus());
    login.OnKeys(false, true, false);
    EXPECT_TRUE(login.m_editAccount.HasFocus());
    login.Draw(1.0f);
    // Going back to the account box empties it too, which is why the account is typed a second
    // time.
    EXPECT_TRUE(login.m_strAccount.empty());
    Type(kAccount);
    login.Draw(1.0f);
    login.OnKeys(false, true, false);
    login.Draw(1.0f);
    Type(kPassword);
    login.Draw(1.0f);
    // The box shows one star per byte; Escape does nothing.
    EXPECT_EQ(login.m_editPassword.GetText(), std::string(std::string(kPassword).size(), '*'));
    login.OnKeys(true, false, false);
    EXPECT_EQ(login.m_strPassword, kPassword);
    login.OnKeys(false, false, true);
    // Enter was pressed twice, but the first press only moved the focus.
    EXPECT_EQ(server.CountReceived(kLogonType), 1u);
    EXPECT_EQ(host.m_nAppState, kAppStateAvatarSelect);
}

TEST_F(LoginTest, TheTextInputLineTakesAtMost32Bytes) {
    login.FocusPassword();
    Type(std::string(40, 'p'));
    login.Draw(1.0f);
    // The surplus is cut off and the entry is still accepted: of 40 typed bytes 32 remain.
    EXPECT_EQ(login.m_strPassword, std::string(32, 'p'));
}

TEST_F(LoginTest, AQuickRelogLogsOnWithTheKeptAccountAndOnlySuccessEndsIt) {
    struct Case {
        const char* what;
        std::string keptPassword;
        bool serverUp;
        int32_t state;
        // Whether the quick relog is still armed after the first frame. Only an accepted logon
        // disarms it.
        bool quickAfter;
        size_t logonsNextFrame;  // once the box was closed
    } cases[] = {
        {"kept account logs on", kPassword, true, kAppStateAvatarSelect, false, 0},
        {"refused password", "stale", true, kAppStateLogin, true, 1},
        {"server down", kPassword, false, kAppStateLogin, true, 0},
        {"nothing kept", "", true, kAppStateLogin, true, 0},
    };
    uint16_t closedPort = 0;
    {
        testserver::TestServer gone;
        closedPort = gone.GetPort();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one client, so connection, avatars and box are put back before each of
        // them.
        Client().SetClientDisconnect(true);
        Client().Disconnect();
        Client().ClearAvatarList();
        box.Close();
        host.m_nAppState = kAppStateLogin;
        Client().SetServerPort(c.serverUp ? server.GetPort() : closedPort);
        Client().SetLastLogon(kAccount, c.keptPassword);
        Client().SetQuickRelog(true);

        // The first frame of the screen logs on without any typing.
        login.OnKeyDown();
        EXPECT_EQ(host.m_nAppState, c.state);
        EXPECT_EQ(Client().IsQuickRelog(), c.quickAfter);
        EXPECT_EQ(Client().GetLastAccount(), kAccount);
        EXPECT_EQ(Client().GetLastPassword(), c.keptPassword);
        // Still armed, the next frame with the box closed tries again.
        const bool shown = box.IsShow();
        box.Close();
        // Taken after the first frame, so that the difference below counts the second frame alone.
        const size_t sent = server.CountReceived(kLogonType);
        login.OnKeyDown();
        // With the server down the second frame tries as well, but nothing reaches this server, so
        // that case adds 0 while the refused password adds 1.
        EXPECT_EQ(server.CountReceived(kLogonType), sent + c.logonsNextFrame);
        // A failure shown in the first frame must be shown again as long as the relog is armed.
        // After a success the box stays closed.
        EXPECT_EQ(box.IsShow(), shown && c.quickAfter) << "the failure is told again";
        Client().SetQuickRelog(false);
    }
}

TEST_F(LoginTest, AQuickRelogRefusedWithNineGoesBackToServerSelect) {
    testserver::TestServer busy;
    CSRequest<kLogonType> refusal;
    refusal.status = 9;
    // The fixture's world would accept this logon, so a separate server answers with status 9.
    testserver::ScriptRequestReply<kLogonType>(busy, refusal);
    Client().SetServerPort(busy.GetPort());
    Client().SetLastLogon(kAccount, kPassword);
    Client().SetQuickRelog(true);
    host.m_nAppState = kAppStateLogin;
    // Both boxes are empty here. The armed quick relog supplies the kept account and password,
    // where otherwise nothing would be sent.
    EXPECT_FALSE(login.Login());
    EXPECT_EQ(host.m_nAppState, kAppStateServerSelect);
    ASSERT_TRUE(box.IsShow());
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(87));
    EXPECT_FALSE(Client().IsConnected());
    EXPECT_FALSE(Client().IsKeepAliveRunning());
    EXPECT_TRUE(Client().IsQuickRelog()) << "choosing a channel again logs on at once";
    EXPECT_EQ(Client().GetLastPassword(), kPassword);
}

TEST_F(LoginTest, TheCloseButtonReturnsToServerSelectAndClosesTheConnectionSilently) {
    // A refused logon leaves the connection open, which gives the close button something to close.
    ASSERT_TRUE(LogOn(kAccount, "wrong") == false);
    box.Close();
    host.m_nAppState = kAppStateLogin;
    const RectF r = login.m_btnClose.m_Rect;
    Release(static_cast<int32_t>(r.left) + 1, static_cast<int32_t>(r.top) + 1);
    // The click only takes effect with the next drawn frame.
    login.Draw(1.0f);
    EXPECT_EQ(host.m_nAppState, kAppStateServerSelect);
    EXPECT_FALSE(Client().IsConnected());
    EXPECT_FALSE(Client().IsKeepAliveRunning());
    EXPECT_TRUE(Client().IsClientDisconnect());
}

}  // namespace
