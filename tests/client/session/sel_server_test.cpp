#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <utility>

#include "client/session/sel_server.h"
#include "tests/client/session/screens_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/server_list_writer.h"

namespace {

using sessiontest::ScreensTest;

/// The screen over a list of two groups of three channels, the channel addresses 10.0.<g>.<c>.
class SelServerTest : public ScreensTest {
protected:
    void SetUp() override {
        auto groups = fixtures::ConventionalServerGroups(2, 3);
        for (size_t g = 0; g < groups.size(); ++g)
            for (size_t c = 0; c < groups[g].channels.size(); ++c)
                groups[g].channels[c].address = "10.0." + std::to_string(g + 1) + "." + std::to_string(c + 1);
        WriteList(fixtures::WriteServerList(groups));
        screen.Create();
        screen.LoadServerList();
    }
    void WriteList(const std::string& text) {
        std::ofstream(dir.path() / "slst", std::ios::trunc) << text;
        screen.m_ListPath = dir.path() / "slst";
    }
    static std::pair<int32_t, int32_t> Centre(const RectF& r) {
        return {static_cast<int32_t>((r.left + r.right) / 2), static_cast<int32_t>((r.top + r.bottom) / 2)};
    }
    void ClickGroup(size_t g) {
        const auto [x, y] = Centre(screen.Groups()[g]->m_btnGroup.m_Rect);
        Release(x, y);
        screen.Process();
    }
    void ClickChannel(size_t g, size_t c) {
        const auto [x, y] = Centre(screen.Groups()[g]->m_vecChannel[c]->m_btnChannel.m_Rect);
        Release(x, y);
        screen.Process();
    }

    testsupport::TempDir dir;
    CSELSERVER screen;
};

TEST_F(SelServerTest, AChannelClickHandsItsAddressAndTheGamePortToTheLoginScreen) {
    // On a 1360 x 768 screen the panel's origin is (598, 264); group rows 35 apart from 45 below it.
    ASSERT_EQ(screen.Groups().size(), 2u);
    EXPECT_EQ(screen.m_nLeft, 598);
    EXPECT_EQ(screen.m_nTop, 264);
    EXPECT_EQ(screen.Groups()[0]->m_btnGroup.m_Rect.top, 264.0f + 45.0f);
    EXPECT_EQ(screen.Groups()[1]->m_btnGroup.m_Rect.top, 264.0f + 80.0f);
    EXPECT_EQ(screen.Groups()[1]->m_btnGroup.m_Rect.left, 598.0f + 18.0f);

    ClickGroup(1);
    EXPECT_EQ(screen.m_nState, CSELSERVER::kChannelList);
    EXPECT_EQ(screen.m_nSelGroup, 1);
    EXPECT_EQ(mouse.m_nType, CMessage::kNone);
    // The first group click opens every channel of every group with the marked load.
    for (const auto& g : screen.Groups())
        for (const auto& c : g->m_vecChannel) {
            EXPECT_EQ(c->m_bAvailable, 1);
            EXPECT_EQ(c->m_nLoad, CSELSERVER::kMarkedLoad);
        }
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(screen.Groups()[1]->m_vecChannel[static_cast<size_t>(j)]->m_btnChannel.m_Rect.top,
                  264.0f + 90.0f + 23.0f * static_cast<float>(j));

    ClickChannel(1, 1);
    EXPECT_EQ(screen.m_nState, CSELSERVER::kChannelChosen);
    EXPECT_EQ(host.m_nAppState, kAppStateServerSelect);
    EXPECT_TRUE(Client().IsClientDisconnect());

    MoveTo(0, 0);
    screen.Process();
    EXPECT_STREQ(Client().GetServerAddr(), "10.0.2.2");
    EXPECT_EQ(Client().GetServerPort(), 20000u);
    EXPECT_EQ(screen.m_nServerID, 202);
    EXPECT_STREQ(static_cast<const char*>(screen.m_strChannelName), "G2-2");
    EXPECT_EQ(host.m_nAppState, kAppStateLogin);
    EXPECT_EQ(host.m_fFadeAlpha, 0.0f);
    EXPECT_EQ(screen.m_nState, CSELSERVER::kGroupList);
    EXPECT_FALSE(Client().IsClientDisconnect());
    // No connection is made here: the login screen connects.
    EXPECT_FALSE(Client().IsConnected());
}

TEST_F(SelServerTest, TheGamePortIsASetting) {
    screen.m_Settings.gamePort = 24000;
    ClickGroup(0);
    ClickChannel(0, 2);
    screen.Process();
    EXPECT_EQ(Client().GetServerPort(), 24000u);
    EXPECT_STREQ(Client().GetServerAddr(), "10.0.1.3");
}

TEST_F(SelServerTest, OnlyOpenChannelsTakeClicksAndMarkingWaitsTwoSeconds) {
    ClickGroup(0);
    // The server's status list closed every channel; a second group click within two seconds only
    // switches the open group.
    screen.ResetChannelStates();
    ClickGroup(1);
    EXPECT_EQ(screen.m_nSelGroup, 1);
    ASSERT_GE(screen.Groups().size(), 2u);
    ASSERT_FALSE(screen.Groups()[1]->m_vecChannel.empty());
    EXPECT_EQ(screen.Groups()[1]->m_vecChannel[0]->m_bAvailable, 0);
    ClickChannel(1, 0);
    EXPECT_EQ(screen.m_nState, CSELSERVER::kChannelList);
    // A click beside every button changes nothing.
    Release(5, 5);
    screen.Process();
    EXPECT_EQ(screen.m_nState, CSELSERVER::kChannelList);
    EXPECT_EQ(mouse.m_nType, CMessage::kLeftRelease);
}

TEST_F(SelServerTest, TheExitButtonEndsTheProgramFromTheGroupList) {
    const auto [x, y] = Centre(screen.m_btnExit.m_Rect);
    // The exit row lies 185 below the origin.
    EXPECT_EQ(screen.m_btnExit.m_Rect.top, 264.0f + 185.0f);
    Release(x, y);
    screen.Process();
    EXPECT_TRUE(host.m_bExit);
    // The end of the connection that follows is the game's own, no lost one.
    EXPECT_TRUE(Client().IsClientDisconnect());
    EXPECT_EQ(screen.m_nState, CSELSERVER::kGroupList);
}

TEST_F(SelServerTest, ChannelsAreFoundByIdAndNamedByPosition) {
    // The second group lists 215 first and 202 second.
    WriteList("2 1 A 1 101 - h A1  2 B 2 215 - h B15 202 - h B2");
    screen.LoadServerList();
    struct Case {
        int16_t id;
        const char* found;  // the name of the channel FindChannel returns, null for none
        const char* name;   // GetServerName
    } cases[] = {
        {215, "B15", ""},  // position 14 does not exist
        {202, "B2", "B2"},   {201, nullptr, "B15"}, {101, "A1", "A1"},
        {102, nullptr, ""},  {5, nullptr, ""},  // group index -1
        {-101, nullptr, ""},                    // negative id
        {999, nullptr, ""},                     // group index 8
        {100, nullptr, ""},                     // channel index -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const sServerChannel* channel = screen.FindChannel(c.id);
        if (c.found) {
            ASSERT_NE(channel, nullptr);
            EXPECT_STREQ(static_cast<const char*>(channel->m_strName), c.found);
        } else {
            EXPECT_EQ(channel, nullptr);
        }
        EXPECT_EQ(screen.GetServerName(c.id), c.name);
    }
}

TEST_F(SelServerTest, TheLoadMarkerColourFollowsTheLoad) {
    struct Case {
        int16_t load;
        std::array<uint8_t, 3> colour;
    } cases[] = {
        {30000, {0, 255, 0}},   {-7, {111, 111, 255}},  {0, {111, 111, 255}}, {50, {111, 111, 255}},
        {51, {0, 255, 0}},      {100, {0, 255, 0}},     {101, {255, 255, 0}}, {250, {255, 255, 0}},
        {251, {255, 100, 100}}, {400, {255, 100, 100}}, {401, {255, 0, 0}},   {29999, {255, 0, 0}},
    };
    ASSERT_FALSE(screen.Groups().empty());
    ASSERT_GE(screen.Groups()[0]->m_vecChannel.size(), 3u);
    auto& channels = screen.Groups()[0]->m_vecChannel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        channels[2]->m_nLoad = c.load;
        EXPECT_EQ(screen.LoadColour(0, 2), c.colour);
    }
    // The second channel shows the first one's load, none while the first is closed.
    channels[0]->m_bAvailable = 1;
    channels[0]->m_nLoad = 20;
    channels[1]->m_nLoad = 300;
    EXPECT_EQ(screen.LoadColour(0, 1), (std::array<uint8_t, 3>{111, 111, 255}));
    channels[0]->m_nLoad = 300;
    channels[1]->m_nLoad = 20;
    EXPECT_EQ(screen.LoadColour(0, 1), (std::array<uint8_t, 3>{255, 100, 100}));
    channels[0]->m_bAvailable = 0;
    EXPECT_EQ(screen.LoadColour(0, 1), (std::array<uint8_t, 3>{111, 111, 255}));
}

}  // namespace
