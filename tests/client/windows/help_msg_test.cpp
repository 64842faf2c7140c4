#include "client/windows/community/help_msg.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "client/engine/gl_overlay.h"
#include "client/gui/gui_host.h"
#include "client/windows/gui_main_game.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/client/windows/stand_in_main_game.h"
#include "tests/support/gl_readback.h"

namespace {

class HelpMsgTest : public guitest::GuiTest {
protected:
    // Looks the window up in the main game by its type on each call. The tests rely on a CHelpMsg
    // being there, as the pointer is dereferenced directly.
    CHelpMsg& Help() { return *main.WindowOf<CHelpMsg>(); }
    StandInMainGame main;
};

TEST_F(HelpMsgTest, TheLowerImageFollowsTheScreenHeightAndALayoutResetGoesHome) {
    struct Case {
        int32_t screenHeight;
        int32_t windowHeight;
    };
    // 600 is the last height with the short lower picture: 512 + 13 = 525. From 601 on the window
    // is 512 + 155 = 667 high.
    for (const Case& c : {Case{600, 525}, Case{601, 667}, Case{480, 525}, Case{1000, 667}}) {
        host.m_State.height = c.screenHeight;
        Help().Create();
        // Moves the window away first, so that the zeros below show the reset at work.
        Help().MoveTo(200, 100);
        Help().UpdateLayout(true);
        EXPECT_EQ(Help().Height(), c.windowHeight) << c.screenHeight;
        EXPECT_EQ(Help().X(), 0);
        EXPECT_EQ(Help().Y(), 0);
    }
}

TEST_F(HelpMsgTest, OpensForTheManagerUnlessTheExitWindowIsShownAndClosesByItsButton) {
    Help().Create();
    main.StandIn(WINDOW_EXIT)->m_bShow = true;
    main.OpenWindow(WINDOW_HELPMSG);
    EXPECT_FALSE(main.IsShown(WINDOW_HELPMSG));
    main.StandIn(WINDOW_EXIT)->m_bShow = false;
    main.OpenWindow(WINDOW_HELPMSG);
    EXPECT_TRUE(main.IsShown(WINDOW_HELPMSG));
    EXPECT_EQ(testsupport::Last(main.MenuProc().Order()), WINDOW_HELPMSG);
    EXPECT_TRUE(Help().HitTest(449, 666));
    EXPECT_FALSE(Help().HitTest(450, 10));

    Help().OnLButtonUp(300, 10);  // on the picture, not the button
    EXPECT_TRUE(Help().IsShow());
    Help().OnLButtonUp(410, 5);
    EXPECT_FALSE(Help().IsShow());
    // Closing must also take the id out of the manager's window order, not merely hide the window.
    const auto& order = main.MenuProc().Order();
    EXPECT_EQ(std::count(order.begin(), order.end(), WINDOW_HELPMSG), 0);
}

TEST_F(HelpMsgTest, ThePicturesAreSizedAndOnlyTheyTakeTheClick) {
    struct Case {
        int32_t screenHeight;
        int32_t lowerHeight;
    };
    for (const Case& c : {Case{600, 13}, Case{601, 155}}) {
        SCOPED_TRACE(c.screenHeight);
        host.SetScreen(1360, c.screenHeight);
        Help().Create();
        main.OpenWindow(WINDOW_HELPMSG);
        EXPECT_EQ(Help().m_Upper.GetRectSize().x, 450);
        EXPECT_EQ(Help().m_Upper.GetRectSize().y, 512);
        EXPECT_EQ(Help().m_Lower.GetRectPos().y, 512);
        EXPECT_EQ(Help().m_Lower.GetRectSize().x, 450);
        EXPECT_EQ(Help().m_Lower.GetRectSize().y, c.lowerHeight);
        // First row below the window. For a height of 600 it is 525, so y = 524 hits and y = 525
        // misses.
        const int32_t bottom = 512 + c.lowerHeight;
        for (const auto& [x, y, inside] : {std::tuple{0, 0, true},
                                           {449, 511, true},
                                           {449, bottom - 1, true},
                                           {450, 10, false},
                                           {10, bottom, false},
                                           {-1, 10, false}})
            EXPECT_EQ(Help().HitTest(x, y), inside) << x << "," << y;
        Help().Close(false);
    }
}

TEST_F(HelpMsgTest, TheTitleStripLeftOfTheCloseButtonDragsTheWindowAndItsPictures) {
    host.SetScreen(1360, 1000);
    Help().Create();
    main.OpenWindow(WINDOW_HELPMSG);
    const auto press = [&](int32_t x, int32_t y) {
        host.m_State.leftButtonDown = true;
        host.m_State.mouseMessage = SEL_LEFTMOUSEDOWN;
        host.m_State.mouseX = x;
        host.m_State.mouseY = y;
        Help().OnDraw();
        // Replaces the press message, so the draws in moveAndRelease see a held button but no new
        // press.
        host.m_State.mouseMessage = 7;
    };
    // The first draw moves the window with the button still down; the second sees it up and ends
    // the drag.
    const auto moveAndRelease = [&](int32_t x, int32_t y) {
        host.m_State.mouseX = x;
        host.m_State.mouseY = y;
        Help().OnDraw();
        host.m_State.leftButtonDown = false;
        Help().OnDraw();
    };
    // On the close button's end of the strip: no drag.
    press(440, 10);
    moveAndRelease(540, 110);
    EXPECT_EQ(Help().X(), 0);
    // Below the strip: no drag either.
    press(100, 30);
    moveAndRelease(200, 130);
    EXPECT_EQ(Help().Y(), 0);
    press(100, 10);
    // The window moves by the mouse's way, not to the mouse: (300, 110) - (100, 10) = (200, 100).
    moveAndRelease(300, 110);
    EXPECT_EQ(Help().X(), 200);
    EXPECT_EQ(Help().Y(), 100);
    EXPECT_EQ(Help().m_Upper.GetRectPos().x, 200);
    EXPECT_EQ(Help().m_Lower.GetRectPos().y, 100 + 512);
    EXPECT_TRUE(Help().HitTest(200 + 449, 100 + 666));
    EXPECT_FALSE(Help().HitTest(199, 100));
    // The close button went along.
    Help().OnLButtonUp(200 + 410, 100 + 5);
    EXPECT_FALSE(Help().IsShow());
}

TEST_F(HelpMsgTest, ADarkBackingLiesUnderTheWholeWindow) {
    texturetest::GLWindow window = texturetest::MakeGLWindow(1360, 768);
    if (!window) GTEST_SKIP() << "no display for a GL context";
    glViewport(0, 0, 1360, 768);
    host.SetScreen(1360, 768);
    Help().Create();
    main.OpenWindow(WINDOW_HELPMSG);
    // The window now covers x 100 to 549 and y 50 to 716.
    Help().MoveTo(100, 50);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GetOverlay2D().BeginOrtho2D(false);
    Help().OnDraw();
    GetOverlay2D().EndOrtho2D();
    const std::vector<uint8_t> px = testsupport::ReadPixelsTopRowFirst(1360, 768);
    const auto red = [&](int x, int y) {
        // Four bytes a pixel with red first, so (101, 51) is read at (51 * 1360 + 101) * 4 =
        // 277844.
        return static_cast<int>(px[(static_cast<size_t>(y) * 1360 + x) * 4]);
    };
    // Black at 50 of 255 over white; the pictures are not loaded here, so the backing shows alone.
    for (const auto& [x, y] : {std::pair{101, 51}, {300, 400}, {549, 716}})
        EXPECT_NEAR(red(x, y), 205, 2) << x << "," << y;
    // One pixel outside each of the four edges, where the white must be untouched.
    for (const auto& [x, y] : {std::pair{99, 300}, {550, 300}, {300, 49}, {300, 717}})
        EXPECT_EQ(red(x, y), 255) << x << "," << y;
}

}  // namespace
