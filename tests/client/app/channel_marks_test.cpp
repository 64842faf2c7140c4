#include <gtest/gtest.h>

#include <vector>

#include "client/gui/gui_host.h"
#include "client/session/game_client.h"
#include "client/session/server_list.h"
#include "netlib/small_records.h"
#include "tests/client/app/app_fixture.h"
#include "tools/testserver/test_server.h"

namespace {

class ChannelMarksTest : public clienttest::AppTest {
protected:
    ChannelMarksTest() : AppTest(Display::kNone) {}

    const sServerChannel* Channel(int16_t id) { return m_app->m_pSelServer->FindChannel(id); }
};

// The server's list of running channels reaches the server-select screen the application shows: listed
// channels open with their load, the others stay closed, and an id the screen does not know ends the list.
TEST_F(ChannelMarksTest, TheServerListMarksTheScreensChannels) {
    if (IsSkipped() || HasFatalFailure()) return;
    ServerGroupList& groups = m_app->m_pSelServer->Groups();
    groups.clear();
    ASSERT_TRUE(
        ParseServerList(
            "1\n1 Demo 4\n101 - 127.0.0.1 A\n102 - 127.0.0.1 B\n103 - 127.0.0.1 C\n104 - 127.0.0.1 D\n",
            groups)
            .complete);
    m_app->m_pSelServer->MarkAllChannels();

    std::vector<sGS> servers{{101, 40}, {103, 7}};
    EXPECT_EQ(GetGameClient().SC_GS_List(servers), GS_SUCCESS);
    struct Row {
        int16_t id;
        uint8_t available;
        int16_t load;
    };
    // 102 is 101's partner channel and shows its load.
    for (const Row& row : {Row{101, 1, 40}, Row{102, 1, 40}, Row{103, 1, 7}, Row{104, 0, 0}}) {
        SCOPED_TRACE(row.id);
        ASSERT_NE(Channel(row.id), nullptr);
        EXPECT_EQ(Channel(row.id)->m_bAvailable, row.available);
        EXPECT_EQ(Channel(row.id)->m_nLoad, row.load);
    }

    std::vector<sGS> unknown{{101, 3}, {250, 9}, {103, 11}};
    EXPECT_NE(GetGameClient().SC_GS_List(unknown), GS_SUCCESS);
    EXPECT_EQ(Channel(101)->m_nLoad, 3);
    EXPECT_EQ(Channel(103)->m_bAvailable, 0);
}

// The overlay's server line names the channel in use: the one the game client is connected to, and none
// once the connection is closed again (back at the server selection), though the screen keeps the name.
TEST_F(ChannelMarksTest, TheServerLineNamesTheChannelOnlyWhileItIsConnected) {
    if (IsSkipped() || HasFatalFailure()) return;
    m_app->m_pSelServer->m_strChannelName = "Demo-1";
    EXPECT_EQ(GetGUIHost().State().serverName, "") << "a channel chosen, nothing connected yet";
    const auto server = ConnectToTestServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(GetGUIHost().State().serverName, "Demo-1");
    GetGameClient().Disconnect();
    EXPECT_EQ(GetGUIHost().State().serverName, "") << "the connection closed";
}

}  // namespace
