/*
 * Drives the option window's display panel by clicks against a fake host and a fake screen, and
 * compares the screen calls, the live settings and the saved settings with a table. The panel's
 * Apply only leaves a request behind; RunPendingDisplaySwitch carries it out, so each case clicks
 * first, checks that the screen is untouched, and then runs the switch. A second test covers
 * leaving the panel without Apply. Both work on the fixture's one window and host, so what a case
 * sets on the host must be put back before the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "option_fixture.h"

namespace guitest {
namespace {

// The modes gathered at start-up, narrowest first.
const std::vector<platform::DisplayMode> kModes = {
    {1024, 768, 32, 60, 0}, {1600, 900, 32, 60, 0}, {1920, 1080, 32, 60, 0}};

// One row of the switch table: the screen's behaviour and the clicks going in, the calls and
// settings expected out.
struct SwitchCase {
    const char* name;
    std::vector<platform::DisplayMode> modes;
    bool fullScreen;
    /// The list entry chosen in the panel; -1 for none.
    int32_t entry;
    // Sizes the fake screen turns down, matched by width and height alone: {1920, 1080} refuses
    // both 1920x1080x24@75 and the fallback 1920x1080x32@0.
    std::set<std::pair<int, int>> refused;
    bool restoreFails;
    // The exact calls in order, since the whole list is compared; a mode reads as width x height x
    // depth @ rate.
    std::vector<std::string> displayCalls;
    /// The size the live settings end at, and the depth.
    int32_t width, height, bpp;
    /// The switch took a mode.
    bool switched;
};

class OptionDisplayTest : public OptionTest {};

// The first try uses the live depth and rate, here 24 and 75, while the fallbacks ask for depth 32
// and rate 0. With entry 1 and 1600x900 refused, the next try is 1920x1080x32@0, and if that fails
// too, 1024x768x32@0.
TEST_F(OptionDisplayTest, TheSwitchFallsBackWidestThenNarrowestAndSavesTheLastModeTried) {
    const SwitchCase cases[] = {
        {"the chosen mode taken",
         kModes,
         true,
         2,
         {},
         false,
         {"mode 1920x1080x24@75", "bounds 0,0 1920x1080"},
         1920,
         1080,
         24,
         true},
        {"no entry chosen: the current size",
         kModes,
         true,
         -1,
         {},
         false,
         {"mode 1366x768x24@75", "bounds 0,0 1366x768"},
         1366,
         768,
         24,
         true},
        {"refused: the widest listed mode",
         kModes,
         true,
         1,
         {{1600, 900}},
         false,
         {"mode 1600x900x24@75", "mode 1920x1080x32@0", "bounds 0,0 1920x1080"},
         1920,
         1080,
         32,
         true},
        {"refused twice: the narrowest listed mode",
         kModes,
         true,
         1,
         {{1600, 900}, {1920, 1080}},
         false,
         {"mode 1600x900x24@75", "mode 1920x1080x32@0", "mode 1024x768x32@0", "bounds 0,0 1024x768"},
         1024,
         768,
         32,
         true},
        {"every try refused: the window stays, the last mode tried is saved",
         kModes,
         true,
         2,
         {{1920, 1080}, {1024, 768}},
         false,
         {"mode 1920x1080x24@75", "mode 1920x1080x32@0", "mode 1024x768x32@0"},
         1024,
         768,
         32,
         false},
        {"an empty list has no fallback: the size tried is saved",
         {},
         true,
         -1,
         {{1366, 768}},
         false,
         {"mode 1366x768x24@75"},
         1366,
         768,
         24,
         false},
        {"windowed: the desktop mode back and a captioned window",
         kModes,
         false,
         0,
         {},
         false,
         {"restore", "bounds 0,28 1024x768"},
         1024,
         768,
         24,
         true},
        {"windowed: the restore tried twice, the window left",
         kModes,
         false,
         -1,
         {},
         true,
         {"restore", "restore"},
         1366,
         768,
         24,
         true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset comes first because it replaces the live record, which would wipe the depth and
        // rate set below. It leaves the mode list and the screen alone, so those are replaced by
        // hand.
        optionHost.Reset();
        optionHost.live.m_nBpp = 24;
        optionHost.live.m_nHz = 75;
        optionHost.modes = c.modes;
        optionHost.display = FakeDisplay{};
        optionHost.display.refused = c.refused;
        optionHost.display.restoreFails = c.restoreFails;
        // Start in the opposite window mode, so that the click on the wanted one is a real change.
        optionHost.fullScreenActive = c.fullScreen ? 0 : 1;
        optionHost.live.m_bFullScreen = optionHost.fullScreenActive;
        CreateAndShow();
        option.SelectTab(CGUI_Option::kHigh);
        // Through the panel: Change, the window mode, an entry, the panel's Apply.
        Click(option.m_High.m_Change);
        Click(c.fullScreen ? option.m_High.m_FullScreen : option.m_High.m_Windowed);
        // Entries follow the order of the mode list, so entry 2 is 1920x1080; with -1 the size
        // stays at the 1366x768 that Reset gave.
        if (c.entry >= 0) Click(option.m_High.m_Entries[static_cast<size_t>(c.entry)]->button);
        Click(option.m_High.m_PanelApply);
        EXPECT_FALSE(option.m_High.IsPanelOpen());
        EXPECT_TRUE(optionHost.display.calls.empty()) << "the switch waits for the end of the frame";

        option.RunPendingDisplaySwitch();
        EXPECT_EQ(optionHost.display.calls, c.displayCalls);
        EXPECT_EQ(optionHost.live.m_nWidth, c.width);
        EXPECT_EQ(optionHost.live.m_nHeight, c.height);
        EXPECT_EQ(optionHost.live.m_nBpp, c.bpp);
        // The switch uses up the chosen entry, whether or not a mode was taken.
        EXPECT_EQ(optionHost.live.m_nResolutionIndex, -1);
        // The host is told exactly once, however many modes were tried or refused.
        EXPECT_EQ(std::count(optionHost.calls.begin(), optionHost.calls.end(), "after switch"), 1);
        // Saved in every case, a refused full-screen switch too: config.ini gets the last mode tried.
        ASSERT_EQ(optionHost.written.size(), 1u);
        EXPECT_EQ(optionHost.written[0].m_nWidth, c.width);
        EXPECT_EQ(optionHost.written[0].m_nHeight, c.height);
        EXPECT_EQ(optionHost.written[0].m_nBpp, c.bpp);
        EXPECT_EQ(optionHost.written[0].m_bFullScreen, c.fullScreen ? 1 : 0);
        if (!c.switched) {
            // Looks for calls that begin with "bounds" in the expected list, which was already
            // found equal to the recorded one.
            EXPECT_EQ(std::count_if(c.displayCalls.begin(), c.displayCalls.end(),
                                    [](const std::string& call) { return call.rfind("bounds", 0) == 0; }),
                      0)
                << "the window is neither moved nor resized";
        }
        // One request, one switch.
        option.RunPendingDisplaySwitch();
        EXPECT_EQ(optionHost.display.calls.size(), c.displayCalls.size());
        option.Close();
    }
}

TEST_F(OptionDisplayTest, ThePanelsCancelAndCloseKeepTheirDocumentedEffects) {
    optionHost.modes = kModes;
    CreateAndShow();
    option.SelectTab(CGUI_Option::kHigh);
    // Must hold before going on, as the entries are indexed up to 2 below.
    ASSERT_EQ(option.m_High.m_Entries.size(), 3u);
    EXPECT_EQ(option.m_High.m_Entries[2]->button.m_Label.m_strText, "1920x1080");

    // An entry, then Cancel: nothing is chosen any more; Windowed is not undone by Cancel.
    optionHost.fullScreenActive = 1;
    Click(option.m_High.m_Change);
    Click(option.m_High.m_Entries[0]->button);
    EXPECT_EQ(optionHost.live.m_nResolutionIndex, 0);
    Click(option.m_High.m_Windowed);
    Click(option.m_High.m_PanelCancel);
    EXPECT_EQ(optionHost.live.m_nResolutionIndex, -1);
    EXPECT_EQ(option.m_High.m_nSelected, -1);
    EXPECT_EQ(optionHost.fullScreenActive, 0);
    EXPECT_EQ(optionHost.live.m_bFullScreen, 0);
    // Cancel leaves no request, so the end of the frame has nothing to switch.
    EXPECT_FALSE(option.TakeDisplaySwitchRequest());

    // An entry chosen and the window closed: the live choice stays for the next panel Apply.
    Click(option.m_High.m_Change);
    Click(option.m_High.m_Entries[1]->button);
    Click(option.m_Close);
    EXPECT_EQ(optionHost.live.m_nResolutionIndex, 1);
    // Covers the Cancel above as well: nothing has cleared the list since the test began.
    EXPECT_TRUE(optionHost.written.empty());
}

}  // namespace
}  // namespace guitest
