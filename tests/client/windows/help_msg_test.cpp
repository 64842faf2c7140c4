#include "client/windows/community/help_msg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/windows/gui_main_game.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/client/windows/stand_in_main_game.h"

namespace {

class HelpMsgTest : public guitest::GuiTest {
protected:
    CHelpMsg& Help() { return *main.WindowOf<CHelpMsg>(); }
    StandInMainGame main;
};

TEST_F(HelpMsgTest, TheLowerImageFollowsTheScreenHeightAndALayoutResetGoesHome) {
    struct Case {
        int32_t screenHeight;
        int32_t windowHeight;
    };
    for (const Case& c : {Case{600, 525}, Case{601, 667}, Case{480, 525}, Case{1000, 667}}) {
        host.m_State.height = c.screenHeight;
        Help().Create();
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
    EXPECT_EQ(main.MenuProc().Order().back(), WINDOW_HELPMSG);
    EXPECT_TRUE(Help().HitTest(449, 666));
    EXPECT_FALSE(Help().HitTest(450, 10));

    Help().OnLButtonUp(300, 10);  // on the picture, not the button
    EXPECT_TRUE(Help().IsShow());
    Help().OnLButtonUp(410, 5);
    EXPECT_FALSE(Help().IsShow());
    const auto& order = main.MenuProc().Order();
    EXPECT_EQ(std::count(order.begin(), order.end(), WINDOW_HELPMSG), 0);
}

}  // namespace
