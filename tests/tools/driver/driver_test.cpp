/*
 * Runs the driver against a TestServer living in the test process and compares the lines it
 * reports and its exit result with what the server received. In the fixture tests a client message
 * goes from the driver to the server, through the message callback into the DemoWorld, and
 * whatever comes back ends up as printed lines. Two further tests only parse command lines, one
 * checks the server's own waiting rule that the others lean on, and the last starts the built
 * program as a separate process. The callback has to be set before a driver connects, or the world
 * would not see the requests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/driver/driver_lines.h"
#include "tools/driver/driver.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"

namespace {

using drivertest::HasLine;
using drivertest::Joined;

// Gives each test its own server, world and log capture, so counts of received messages start from
// zero.
class DriverTest : public ::testing::Test {
protected:
    testserver::TestServer m_server;
    // Constructed from m_server, so it must stay declared after it: members are initialised in
    // declaration order.
    testserver::DemoWorld m_world{m_server};
    testsupport::NetLogCapture m_log;

    void SetUp() override {
        m_server.SetOnMessage([this](const testserver::ClientMessage& m) { m_world.OnRequest(m); });
    }

    // Both timeouts start at the full test patience, so a slow machine does not fail a run; a test
    // that expects a timeout shortens the one it needs.
    driver::DriverOptions Options() {
        driver::DriverOptions options;
        options.port = m_server.GetPort();
        options.account = "demo";
        options.password = "Pw-41d2";
        options.replyTimeout = testsupport::kPatience;
        options.waitTimeout = testsupport::kPatience;
        return options;
    }

    // Takes the options by reference and not by copy, because a test looks at what the run left in
    // them afterwards. Returns the driver's result: 0 when everything went through, 1 when a
    // logon, a request or a wait failed.
    int Run(driver::DriverOptions& options, std::vector<std::string>& lines) {
        return driver::RunDriver(options, [&](const std::string& line) { lines.push_back(line); });
    }
};

TEST_F(DriverTest, LogsOnListsTheAvatarsChatsAndPrintsThePushedLine) {
    driver::DriverOptions options = Options();
    options.chat = "hello there";
    options.waitFor = {"SC_Chat_Result", "SC_OtherAvatar_Chat"};
    std::vector<std::string> lines;
    EXPECT_EQ(Run(options, lines), 0) << Joined(lines);

    EXPECT_TRUE(HasLine(lines, "CS_Logon: result 0, status 0, machine id 1")) << Joined(lines);
    EXPECT_TRUE(HasLine(lines, "avatar 0: \"Aldric\", index 1, template 1, id 1, level 50, gold 320000"));
    EXPECT_TRUE(HasLine(lines, "avatar 1: \"Sefa\", index 2, template 3, id 1, level 3, gold 150"));
    EXPECT_TRUE(HasLine(lines, "SC_Chat_Result(result=0)")) << Joined(lines);
    EXPECT_TRUE(HasLine(lines, "SC_OtherAvatar_Chat(machineID=2, text=\"Well met, traveller!\")"))
        << Joined(lines);

    // The server got the account and password as the protocol carries them, and the chat line.
    const auto received = m_server.GetReceived();
    // The template argument is the message number, the same one CountReceived and WaitForReceived
    // take: 1002 is the logon, 2002 the chat.
    CSRequest<1002> logon;
    CSRequest<2002> chat;
    bool gotLogon = false;
    bool gotChat = false;
    for (const auto& m : received) {
        // Once a message has matched, the short circuit stops further reads, so logon and chat
        // keep the first match.
        gotLogon = gotLogon || testserver::ReadClientRequest<1002>(m, logon);
        gotChat = gotChat || testserver::ReadClientRequest<2002>(m, chat);
    }
    ASSERT_TRUE(gotLogon);
    EXPECT_STREQ(logon.account, "demo");
    EXPECT_STREQ(logon.password, "Pw-41d2");
    ASSERT_TRUE(gotChat);
    EXPECT_STREQ(chat.text.GetString(), "hello there");

    // The run empties the caller's password; the next two checks look for it in the captured log
    // and in the printed lines.
    EXPECT_TRUE(options.password.empty());
    EXPECT_FALSE(m_log.Contains("Pw-41d2"));
    EXPECT_EQ(Joined(lines).find("Pw-41d2"), std::string::npos);
}

TEST_F(DriverTest, ARefusedLogonEndsWithAFailure) {
    CSRequest<1002> refused;
    refused.status = 5;
    // Scripted before the run, since the driver logs on as soon as it starts.
    testserver::ScriptRequestReply<1002>(m_server, refused);
    driver::DriverOptions options = Options();
    options.chat = "never sent";
    std::vector<std::string> lines;
    EXPECT_EQ(Run(options, lines), 1);
    EXPECT_TRUE(HasLine(lines, "the server refused the logon")) << Joined(lines);
    // A chat text was set, so a count of zero shows that the run stopped at the logon.
    EXPECT_EQ(m_server.CountReceived(2002), 0u);
}

TEST_F(DriverTest, SendsRequestsByNameAndRefusesBadOnes) {
    // Pairs a request with the exact line it must print. Commas part the fields of a record and
    // semicolons the records: "0,1001,310101,0,2,5;0,1000,10001,0,1,1" is two items, the first
    // with temp UUID 2 and count 5, the second with item ID 10001. An empty argument is an empty
    // list, while "0,1001" is refused for having two fields of six.
    struct Case {
        driver::NamedRequest request;
        std::string line;
    } cases[] = {
        {{"CS_NPC_Buff", {"3"}}, "CS_NPC_Buff: result 0 (gold=0, status=0)"},
        {{"CS_Shout", {"big words"}}, "CS_Shout: result 0"},
        {{"CS_Deposit_Item", {"5,104"}}, "CS_Deposit_Item: result 0"},
        {{"CS_Dealing", {"2", "0,1001,310101,0,2,5;0,1000,10001,0,1,1", "", "1000", "0"}},
         "CS_Dealing: result 0"},
        {{"CS_Dealing", {"2", "0,1001", "", "0", "0"}},
         "CS_Dealing: items: the record takes 6 comma-separated fields (usage: CS_Dealing partnerID items "
         "skills "
         "gold value)"},
        {{"CS_NPC_Buff", {}}, "CS_NPC_Buff: too few arguments (usage: CS_NPC_Buff buff)"},
        {{"CS_NPC_Buff", {"70000"}},
         "CS_NPC_Buff: buff: \"70000\" is not a number of the argument's range "
         "(usage: CS_NPC_Buff buff)"},
        {{"CS_Set_BankPassword", {"1111", "2222"}},
         "CS_Set_BankPassword: password1 is a secret and is not taken from the command line (usage: "
         "CS_Set_BankPassword password1 password2)"},
        {{"CS_HeartBeat", {}}, "CS_HeartBeat is sent by the connection itself"},
        {{"CS_Nothing", {}}, "no request is named CS_Nothing"},
    };
    driver::DriverOptions options = Options();
    // All cases go through a single run, so a refused request must not keep the later ones from
    // being handled; it only turns the final result into 1.
    for (const Case& c : cases) options.requests.push_back(c.request);
    std::vector<std::string> lines;
    EXPECT_EQ(Run(options, lines), 1) << "some requests were refused";
    for (const Case& c : cases) EXPECT_TRUE(HasLine(lines, c.line)) << c.line << "\n" << Joined(lines);

    // The driver may end before the server has read its last requests.
    ASSERT_TRUE(m_server.WaitForReceived(3004, 1, testsupport::kPatience));
    CSRequest<3004> deposit;
    bool got = false;
    for (const auto& m : m_server.GetReceived()) got = got || testserver::ReadClientRequest<3004>(m, deposit);
    ASSERT_TRUE(got);
    EXPECT_EQ(deposit.param.m_nTempUUID, 5);
    EXPECT_EQ(deposit.param.m_nIndex, 104);
    // A list of records: each one's fields, the records apart.
    ASSERT_TRUE(m_server.WaitForReceived(4004, 1, testsupport::kPatience));
    CSRequest<4004> offer;
    // Needs no found flag: the other CS_Dealing case is refused before sending, so one 4004
    // message is expected, and the size check below fails if none was read.
    for (const auto& m : m_server.GetReceived()) testserver::ReadClientRequest<4004>(m, offer);
    ASSERT_EQ(offer.items.size(), 2u);
    EXPECT_EQ(offer.items[0].GetTempUUID(), 2);
    EXPECT_EQ(offer.items[0].GetItemCount(), 5);
    EXPECT_EQ(offer.items[1].GetItemID(), 10001);
    EXPECT_TRUE(offer.skills.empty());
    EXPECT_EQ(offer.gold, 1000u);
    EXPECT_EQ(m_server.CountReceived(3015), 0u);
}

TEST_F(DriverTest, AMessageThatNeverComesFailsTheRun) {
    driver::DriverOptions options = Options();
    options.waitFor = {"SC_Information"};
    // This wait is meant to run out, so its length is added to the test's time in full.
    options.waitTimeout = std::chrono::milliseconds(200);
    std::vector<std::string> lines;
    EXPECT_EQ(Run(options, lines), 1);
    EXPECT_TRUE(HasLine(lines, "timed out waiting for SC_Information")) << Joined(lines);
}

TEST(DriverArgs, ThePasswordIsNeverTakenFromTheCommandLine) {
    driver::DriverOptions options;
    std::string error;
    EXPECT_FALSE(
        driver::ParseDriverArgs({"--port", "5", "--account", "a", "--password", "x"}, options, error));
    // The error must point the user to the environment variable that is read instead.
    EXPECT_NE(error.find("ORVIK_PASSWORD"), std::string::npos);
}

TEST(DriverArgs, ARequestTakesTheArgumentsUpToTheNextOption) {
    driver::DriverOptions options;
    std::string error;
    ASSERT_TRUE(driver::ParseDriverArgs({"--port", "5", "--request", "CS_BuyItem", "1", "2", "3", "--account",
                                         "a", "--request", "CS_Guild_Leave"},
                                        options, error))
        << error;
    ASSERT_EQ(options.requests.size(), 2u);
    EXPECT_EQ(options.requests[0].name, "CS_BuyItem");
    // The list ends at "--account", which is then parsed as an option again; the second request
    // ends with the command line and gets no arguments.
    EXPECT_EQ(options.requests[0].args, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(options.requests[1].args.empty());
    EXPECT_EQ(options.account, "a");
    // A fresh object, because the earlier one already holds port 5 and could hide the missing
    // option.
    driver::DriverOptions noPort;
    EXPECT_FALSE(driver::ParseDriverArgs({"--account", "a"}, noPort, error));
}

// A test reads what the world made of a request once the wait for it returns.
TEST(TestServerWait, ARequestCountsOnceTheMessageCallbackIsThroughWithIt) {
    testserver::TestServer server;
    // Works as a gate: the callback blocks on the future until the test sets the promise, which
    // holds the message half handled for as long as the checks need.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // Atomic because the callback runs on another thread than the test, which goes on while the
    // callback is blocked.
    std::atomic<bool> handled{false};
    server.SetOnMessage([&](const testserver::ClientMessage&) {
        released.wait();
        handled = true;
    });
    testsupport::RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    CNTPacket chat = testserver::BuildMessage(2002, [](CNTPacket& p) { p << uint32_t{7}; });
    ASSERT_EQ(client.SendToServer(chat), CNetIO::kComplete);
    // Received, and held in the callback: not yet counted.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return server.CountReceived(2002) == 1; }));
    // CountReceived already gives 1 here, but WaitForReceived counts only messages whose callback
    // has returned. The zero timeout makes it answer at once.
    EXPECT_FALSE(server.WaitForReceived(2002, 1, std::chrono::milliseconds(0)));
    release.set_value();
    EXPECT_TRUE(server.WaitForReceived(2002, 1, testsupport::kPatience));
    // Checked without a further wait: the callback sets the flag before it returns, so a
    // successful wait implies it.
    EXPECT_TRUE(handled);
}

// The installed program against the demo world: the password comes from the environment.
TEST(DriverProgram, RunsAgainstTheTestServerWithThePasswordFromTheEnvironment) {
    testserver::TestServer server;
    testserver::DemoWorld world(server);
    server.SetOnMessage([&](const testserver::ClientMessage& m) { world.OnRequest(m); });
    // Passed to the program as XDG_STATE_HOME, so its log lands here and not in the user's own
    // state folder.
    testsupport::TempDir state;
    const std::string port = std::to_string(server.GetPort());
    // The option takes a plain number of milliseconds, so the patience is converted whatever unit
    // it is declared in.
    const std::string patienceMs =
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::kPatience).count());

    const testsupport::ProgramRun run =
        testsupport::RunProgram("tools/driver/orvik-driver",
                                {"--port", port, "--account", "demo", "--chat", "hi", "--wait-for",
                                 "SC_OtherAvatar_Chat", "--timeout-ms", patienceMs},
                                {"ORVIK_PASSWORD=Pw-env-77", "XDG_STATE_HOME=" + state.path().string()});
    const std::string& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output;
    EXPECT_NE(output.find("SC_OtherAvatar_Chat(machineID=2, text=\"Well met, traveller!\")"),
              std::string::npos)
        << output;

    // Its day log went to the state folder, without the password.
    std::string logs;
    // With an error code, a folder that cannot be opened gives an empty walk instead of an
    // exception, and the emptiness check below reports it.
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(state.path(), ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        logs.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Without this, the password check would also pass when no log had been written at all.
    EXPECT_FALSE(logs.empty());
    EXPECT_EQ(logs.find("Pw-env-77"), std::string::npos);
}

}  // namespace
