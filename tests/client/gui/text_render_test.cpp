/*
 * Checks the text overlay's arithmetic and layout without drawing: the averaged ping, the on/off
 * flags set by command arguments, and the text and position of each line that Layout returns.
 * Flags and samples live in the overlay object, while the server name, screen size and frame rate
 * come from the fixture's host and frame, so a test sets those before it asks for the layout. The
 * demo patch number is also held equal to the version the overlay shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/gui/text_render.h"
#include "tests/client/gui/gui_fixture.h"
#include "tools/demo_fileserver/demo_content.h"

namespace {

using guitest::GuiTest;

// The demo's launcher brings the installation up to its one patch and says "Client is up to date! - Version
// N"; the client then shows "Ver: N" of its build: one number, so the player reads one version.
TEST(DemoVersion, TheDemoPatchIsTheVersionTheClientShows) {
    EXPECT_EQ(demo::kPatchVersion, CTextRender::kVersion);
}

// In the fourth case both quartiles are 100, so the fences close on 100, the 5000 falls outside
// and the mean stays 100. Ten to a hundred has no outlier and gives 550 / 10 = 55; the last case
// holds the same values shuffled, so callers need not sort.
TEST_F(GuiTest, PingIsTheMeanInsideTheQuartileFences) {
    struct Case {
        std::vector<int64_t> samples;
        double ping;
    } cases[] = {
        {{}, 0.0},
        {{42}, 42.0},
        {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 100.0},
        {{100, 100, 100, 100, 100, 100, 100, 100, 100, 5000}, 100.0},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 55.0},
        {{100, 20, 80, 40, 60, 30, 90, 10, 70, 50}, 55.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CTextRender::RobustMean(c.samples), c.ping) << c.samples.size();
}

TEST_F(GuiTest, PingStartsAtAHundredAndKeepsTheLastTenSamples) {
    CTextRender overlay;
    EXPECT_DOUBLE_EQ(overlay.GetPing(), 100.0);
    // Fifteen samples go in and the oldest five drop out, leaving 60 to 150 with a mean of 1050 /
    // 10 = 105. The initial 100 is no sample, or it would shift this mean.
    for (int64_t v = 10; v <= 150; v += 10) overlay.AddPingSample(v);
    ASSERT_EQ(overlay.m_Samples.size(), 10u);
    EXPECT_EQ(overlay.m_Samples.front(), 60);
    EXPECT_DOUBLE_EQ(overlay.GetPing(), 105.0);
}

// An argument without a digit, such as an empty one or " on", must leave the flag as it was, so
// both starting values appear among the cases.
TEST_F(GuiTest, ChatFlagsFollowTheDigitsOfTheArgument) {
    struct Case {
        uint8_t before;
        const char* arg;
        uint8_t after;
    } cases[] = {{0, " 1", 1}, {1, " 0", 0}, {1, "", 1}, {0, " on", 0}, {1, " 10", 1}, {0, "x0", 0}};
    for (const Case& c : cases) {
        uint8_t flag = c.before;
        CTextRender::ApplyFlagCommand(flag, c.arg);
        EXPECT_EQ(flag, c.after) << c.arg;
    }
}

TEST_F(GuiTest, TheFlagCommandSwitchesTheOverlaysLines) {
    struct Case {
        const char* line;
        // A pointer to member lets one loop switch a different flag in each round.
        uint8_t CTextRender::*flag;
        std::string shown;
    } cases[] = {{"version", &CTextRender::m_bVersion, "Ver: 1307"},
                 {"frame rate", &CTextRender::m_bFPS, "FPS : 0.00"},
                 {"server", &CTextRender::m_bServer, "Ash"}};
    host.m_State.serverName = "Ash";
    auto shows = [](const CTextRender& overlay, const std::string& text) {
        for (const auto& line : overlay.Layout())
            if (line.text == text) return true;
        return false;
    };
    for (const Case& c : cases) {
        CTextRender overlay;
        ASSERT_TRUE(shows(overlay, c.shown)) << c.line;
        CTextRender::ApplyFlagCommand(overlay.*c.flag, " 0");
        EXPECT_FALSE(shows(overlay, c.shown)) << c.line;
        // Three lines show by default because the ping line starts switched off; with one hidden,
        // two remain.
        EXPECT_EQ(overlay.Layout().size(), 2u) << "the other lines stay";
        CTextRender::ApplyFlagCommand(overlay.*c.flag, "");
        EXPECT_FALSE(shows(overlay, c.shown)) << "no digit leaves it as it is";
        CTextRender::ApplyFlagCommand(overlay.*c.flag, " 1");
        EXPECT_TRUE(shows(overlay, c.shown)) << c.line;
    }
}

TEST_F(GuiTest, OverlayLinesSitInTheTopRightCornerForTheScale) {
    CTextRender overlay;
    overlay.m_bPing = 1;
    host.m_State.serverName = "Ash";
    frame.m_fFPS = 59.5f;
    struct Case {
        int32_t width;
        // The ping line has no column here because it shares the x of the frame rate line.
        int32_t version, fps, server;
    } cases[] = {{1024, 714, 764, 614}, {1366, 1054, 1104, 954}, {1920, 1482, 1552, 1341}};
    for (const Case& c : cases) {
        host.SetScreen(c.width, 768);
        const auto lines = overlay.Layout();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].x, c.version) << c.width;
        EXPECT_EQ(lines[1].x, c.fps) << c.width;
        EXPECT_EQ(lines[2].x, c.server) << c.width;
        EXPECT_EQ(lines[3].x, c.fps) << c.width;
    }
    const auto lines = overlay.Layout();
    EXPECT_EQ(lines[0].text, "Ver: 1307");
    EXPECT_EQ(lines[1].text, "FPS : 59.50");
    EXPECT_EQ(lines[2].text, "Ash");
    EXPECT_EQ(lines[3].text, "Ping : 100 ms");
    // Ping sits 14 pixels below the version line, 25 against 11, which keeps it clear of the frame
    // rate at the same x.
    EXPECT_EQ(lines[0].y, 11);
    EXPECT_EQ(lines[3].y, 25);

    overlay.m_bVersion = 0;
    overlay.m_bServer = 0;
    overlay.m_bPing = 0;
    // Hidden lines are left out of the result altogether, so the indexes of the later lines move
    // up: the frame rate goes from 1 to 0.
    ASSERT_EQ(overlay.Layout().size(), 1u);
    EXPECT_EQ(overlay.Layout()[0].text, "FPS : 59.50");
}

}  // namespace
