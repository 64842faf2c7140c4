#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win_messages.h"
#include "tests/support/checked_access.h"
#include "window_manager_fixture.h"

namespace guitest {
namespace {

using Ids = std::vector<int32_t>;

// The last id in the list is the front window. One cursor serves both directions: MoveFirstMenu
// with GetNextMenu walks back to front, MoveLastMenu with GetPrevMenu front to back. -1 stands for
// both an empty list and the end of a walk, which is what the loops here stop on.
TEST(MenuProcTest, PushRemoveAndWalksShareOneCursor) {
    struct Case {
        const char* name;
        Ids pushes;
        Ids removes;
        Ids order;
    };
    const Case cases[] = {
        {"push appends", {9, 23, 34}, {}, {9, 23, 34}},
        {"push of the front id changes nothing", {9, 23, 23}, {}, {9, 23}},
        {"push of an id further back moves it to the end", {9, 23, 34, 9}, {}, {23, 34, 9}},
        {"remove takes the id out", {9, 23, 34}, {23}, {9, 34}},
        {"remove of an absent id changes nothing", {9, 23}, {5}, {9, 23}},
    };
    for (const Case& c : cases) {
        GUI_MenuProc menu;
        for (int32_t id : c.pushes) menu.PushMenu(id);
        for (int32_t id : c.removes) menu.RemoveMenu(id);
        EXPECT_EQ(menu.Order(), c.order) << c.name;
    }

    GUI_MenuProc menu;
    EXPECT_EQ(menu.GetTopMenu(), -1);
    menu.MoveFirstMenu();
    EXPECT_EQ(menu.GetNextMenu(), -1);
    for (int32_t id : {1, 2, 3}) menu.PushMenu(id);
    EXPECT_EQ(menu.GetTopMenu(), 3);

    Ids forward;
    menu.MoveFirstMenu();
    for (int32_t id = menu.GetNextMenu(); id != -1; id = menu.GetNextMenu()) forward.push_back(id);
    EXPECT_EQ(forward, (Ids{1, 2, 3}));
    Ids backward;
    menu.MoveLastMenu();
    for (int32_t id = menu.GetPrevMenu(); id != -1; id = menu.GetPrevMenu()) backward.push_back(id);
    EXPECT_EQ(backward, (Ids{3, 2, 1}));

    // Opening or closing a window in the middle of a walk ends it.
    for (const bool open : {true, false}) {
        // The first round walks onto 3, then pushing 7 gives {1, 2, 3, 7}; the second walks onto
        // 7, then removing 1 gives {2, 3, 7}. Both changes make the next step return -1, although
        // windows remain ahead of the cursor. The click walks below depend on this.
        menu.MoveLastMenu();
        EXPECT_NE(menu.GetPrevMenu(), -1);
        if (open)
            menu.PushMenu(7);
        else
            menu.RemoveMenu(1);
        EXPECT_EQ(menu.GetPrevMenu(), -1) << open;
    }
    // Bringing the front window to the front changes nothing: the walk goes on where it was, both ways.
    menu.MoveLastMenu();
    ASSERT_EQ(menu.GetPrevMenu(), 7);
    // 7 is already in front of {2, 3, 7}, so the list does not change and the cursor keeps its
    // place; the walk then still yields 3 and 2.
    menu.PushMenu(7);
    Ids rest;
    for (int32_t id = menu.GetPrevMenu(); id != -1; id = menu.GetPrevMenu()) rest.push_back(id);
    EXPECT_EQ(rest, (Ids{3, 2}));
    menu.MoveFirstMenu();
    ASSERT_EQ(menu.GetNextMenu(), 2);
    menu.PushMenu(7);
    EXPECT_EQ(menu.GetNextMenu(), 3);
    EXPECT_EQ(menu.Order(), (Ids{2, 3, 7}));
}

TEST(WindowPassTableTest, ExceptionsByIdAsThePassesList) {
    StandInMainGame main;
    const auto PassesOf = [&main](int32_t id) { return main.Passes(id); };
    struct Case {
        int32_t id;
        bool press, hover, click, rightClick, close;
    };
    // The columns after the id are press, hover, click, rightClick and close. Window 9, for
    // example, is left out of presses and right clicks but takes part in hover, click and close;
    // 21, 31 and 33 take part in none of the five.
    const Case cases[] = {
        {1, true, true, true, true, true},       {9, false, true, true, false, true},
        {20, false, true, true, false, false},   {26, false, true, true, true, true},
        {29, true, true, true, true, false},     {34, true, false, false, false, false},
        {35, true, true, true, false, false},    {37, false, true, true, false, false},
        {41, true, true, true, false, false},    {21, false, false, false, false, false},
        {31, false, false, false, false, false}, {33, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const WindowPasses p = PassesOf(c.id);
        EXPECT_EQ(p.press, c.press) << c.id;
        EXPECT_EQ(p.hover, c.hover) << c.id;
        EXPECT_EQ(p.click, c.click) << c.id;
        EXPECT_EQ(p.rightClick, c.rightClick) << c.id;
        EXPECT_EQ(p.close, c.close) << c.id;
    }
    // For these ids the area is tested before the click handler runs, so a window that closes or
    // hides itself in its handler still takes the click. For a window such as 5 the test comes
    // after the handler and sees what the handler did.
    for (int32_t id : {19, 22, 24, 25, 26, 27}) EXPECT_TRUE(PassesOf(id).hitTestBeforeClick) << id;
    EXPECT_FALSE(PassesOf(5).hitTestBeforeClick);
    // 0 and 42 are checked as ids that have no window, so a caller can tell a missing window from
    // one with its passes turned off.
    EXPECT_FALSE(PassesOf(0).exists);
    EXPECT_FALSE(PassesOf(42).exists);
}

class ClickRoutingTest : public ManagerTest {};

// Each case sets up its windows, sends one click and checks the result, the calls that must and
// must not appear, and the order afterwards. Handlers run front to back whether or not the point
// lies on their window; the area decides who takes the click and moves to the front.
TEST_F(ClickRoutingTest, LeftClicksGoToTheFrontMostWindowUnderThePoint) {
    struct Case {
        const char* name;
        // Gets the test as a parameter, so the table's functions can open windows and set handlers
        // through the public members of the fixture.
        std::function<void(ClickRoutingTest&)> setup;
        int32_t x, y;
        int32_t result;
        std::vector<std::string> calls;
        std::vector<std::string> notCalled;
        Ids order;
        // False in every case: the click is used up even when the result is -1 and nobody took it.
        bool clickLeftPending;
    };
    const Case cases[] = {
        {"front of two overlapping takes it and stays in front",
         [](ClickRoutingTest& t) {
             t.Open(5, 0, 0, 100, 100);
             t.Open(11, 50, 50, 100, 100);
         },
         60,
         60,
         1,
         {"11 click 60,60"},
         {"5 click 60,60"},
         {5, 11},
         false},
        {"back window outside the overlap comes to the front",
         [](ClickRoutingTest& t) {
             // (10, 10) lies on 5 alone. The handler of 11 still runs first because 11 is in
             // front, but its area misses; 5 then takes the click and moves to the end of the
             // list, giving {11, 5}.
             t.Open(5, 0, 0, 100, 100);
             t.Open(11, 50, 50, 100, 100);
         },
         10,
         10,
         1,
         {"11 click 10,10", "5 click 10,10"},
         {},
         {11, 5},
         false},
        {"an empty spot: every handler ran, the click belongs to the world",
         [](ClickRoutingTest& t) {
             // No window takes the click, so the order stays as it was although both handlers and
             // the tool bar's were called.
             t.Open(5, 0, 0, 100, 100);
             t.Open(11, 50, 50, 100, 100);
         },
         500,
         500,
         -1,
         {"11 click 500,500", "5 click 500,500", "toolbar click 500,500"},
         {},
         {5, 11},
         false},
        {"a window closing itself in its handler ends the walk; the tool bar still gets the click",
         [](ClickRoutingTest& t) {
             t.Open(5, 0, 0, 100, 100);
             t.Open(11, 0, 0, 100, 100);
             // Closing takes 11 out of the order list, which ends the walk before 5 is reached.
             // The area test comes after the handler and finds 11 closed, so the result is -1
             // although the point also lies on 5.
             t.W(11).m_OnClick = [&t] { t.W(11).Close(false); };
         },
         10,
         10,
         -1,
         {"11 click 10,10", "11 close", "toolbar click 10,10"},
         {"5 click 10,10"},
         {5},
         false},
        {"a handler opening a window elsewhere ends the walk without taking the click",
         [](ClickRoutingTest& t) {
             t.Open(5, 0, 0, 100, 100);
             t.Open(11, 200, 200, 10, 10);
             // Opening 24 changes the order list and so ends the walk. 11 lies at (200, 200) and
             // misses the point, and 5, which lies under it, is not asked.
             t.W(11).m_OnClick = [&t] { t.main.OpenWindow(24); };
         },
         10,
         10,
         -1,
         {"11 click 10,10", "24 open", "toolbar click 10,10"},
         {"5 click 10,10", "24 click 10,10"},
         {5, 11, 24},
         false},
        {"a handler raising another window over its own point still takes the click and comes forward",
         [](ClickRoutingTest& t) {
             t.Open(5, 0, 0, 100, 100);
             t.Open(11, 0, 0, 100, 100);
             t.W(24).SetRect(300, 300, 10, 10);
             // The walk ends here as well, but 11 still covers the point after its handler, so it
             // takes the click. It is then moved to the front, past the 24 it has just opened: {5,
             // 11, 24} becomes {5, 24, 11}.
             t.W(11).m_OnClick = [&t] { t.main.OpenWindow(24); };
         },
         10,
         10,
         1,
         {"11 click 10,10", "24 open"},
         {"5 click 10,10", "toolbar click 10,10"},
         {5, 24, 11},
         false},
        {"the tool bar under the point takes a click a closing handler ended the walk on",
         [](ClickRoutingTest& t) {
             // An ended walk does not end the event: the tool bar is still asked and takes the
             // click, so the result is 1 with no window left open.
             static_cast<CStandInToolBar&>(t.main.ToolBar()).m_Rect = {0, 0, 100, 100};
             t.Open(11, 0, 0, 100, 100);
             t.W(11).m_OnClick = [&t] { t.W(11).Close(false); };
         },
         10,
         10,
         1,
         {"11 click 10,10", "11 close", "toolbar click 10,10"},
         {},
         {},
         false},
        {"the party window tests its area first: closing itself it still takes the click",
         [](ClickRoutingTest& t) {
             t.Open(5, 0, 0, 100, 100);
             t.Open(24, 0, 0, 100, 100);
             // 24 is one of the windows whose area is tested first, so the hit was settled before
             // it closed. Compare window 11 above, which loses the click by doing the same.
             t.W(24).m_OnClick = [&t] { t.W(24).Close(false); };
         },
         10,
         10,
         1,
         {"24 click 10,10", "24 close"},
         {"5 click 10,10", "toolbar click 10,10"},
         {5},
         false},
        {"the warehouse tests its area before a handler that hides it",
         [](ClickRoutingTest& t) {
             t.Open(5, 0, 0, 100, 100);
             t.Open(19, 0, 0, 100, 100);
             // Clearing m_bShow leaves the order list alone, unlike Close, so 19 is still listed
             // afterwards. The hit was found before the handler hid it, so 5 gets nothing.
             t.W(19).m_OnClick = [&t] { t.W(19).m_bShow = false; };
         },
         10,
         10,
         1,
         {"19 click 10,10"},
         {"5 click 10,10"},
         {5, 19},
         false},
        {"a plain window hidden by its handler passes the click on",
         [](ClickRoutingTest& t) {
             t.Open(5, 0, 0, 100, 100);
             t.Open(11, 0, 0, 100, 100);
             // Hiding does not touch the order list, so the walk goes on. The area test after the
             // handler fails for the hidden 11, and 5 takes the click and moves forward.
             t.W(11).m_OnClick = [&t] { t.W(11).m_bShow = false; };
         },
         10,
         10,
         1,
         {"11 click 10,10", "5 click 10,10"},
         {},
         {11, 5},
         false},
        {"the quest window's one-shot flag takes the click without reordering",
         [](ClickRoutingTest& t) {
             t.Open(39, 0, 0, 100, 100);
             t.Open(5, 200, 200, 100, 100);
             // The point (500, 500) is outside both windows; the flag alone makes 39 take the
             // click. 39 stays behind 5, where an area hit would have raised it.
             t.W(39).m_bOneShot = true;
         },
         500,
         500,
         1,
         {"39 click 500,500"},
         {"toolbar click 500,500"},
         {39, 5},
         false},
        {"the duel timer takes a click on its area without a handler",
         [](ClickRoutingTest& t) { t.Open(29, 0, 0, 100, 100); },
         10,
         10,
         1,
         {},
         {"29 click 10,10"},
         {29},
         false},
        {"inventory missed, carry box hit: id 8 comes to the front",
         [](ClickRoutingTest& t) {
             t.Open(8, 0, 0, 50, 50);
             // Window 8 itself ends at 50, so (110, 110) misses it and hits the carry box at 100
             // to 150. The box has no id of its own in the order list: the hit raises id 8 past 5.
             t.main.CarryBoxStandIn().SetRect(100, 100, 50, 50);
             t.main.CarryBoxStandIn().m_bShow = true;
             t.Open(5, 300, 300, 10, 10);
         },
         110,
         110,
         1,
         {"8 click 110,110", "8 click 110,110"},
         {},
         {5, 8},
         false},
        {"the error box takes a click on its buttons before any window",
         [](ClickRoutingTest& t) {
             t.Open(5, 0, 0, 100, 100);
             auto& box = static_cast<CStandInErrorBox&>(t.main.ErrorBox());
             box.m_bShow = true;
             // The box covers part of 5, and (10, 10) lies on both. The error box is asked before
             // the walk starts, so 5 gets no call and the order does not change.
             box.m_Rect = {0, 0, 50, 50};
         },
         10,
         10,
         1,
         {"error click 10,10"},
         {"5 click 10,10"},
         {5},
         false},
        {"the tool bar takes a click on it after the windows",
         [](ClickRoutingTest& t) {
             static_cast<CStandInToolBar&>(t.main.ToolBar()).m_Rect = {0, 700, 1360, 68};
             t.Open(5, 0, 0, 100, 100);
         },
         10,
         710,
         1,
         {"5 click 10,710", "toolbar click 10,710"},
         {},
         {5},
         false},
    };
    for (const Case& c : cases) {
        ClickRoutingTest& t = *this;
        for (int32_t id : Order())
            if (main.StandIn(id)) W(id).m_bShow = false;
        main.MenuProc().Clear();
        main.CarryBoxStandIn().m_bShow = false;
        static_cast<CStandInErrorBox&>(main.ErrorBox()).m_bShow = false;
        static_cast<CStandInToolBar&>(main.ToolBar()).m_Rect = {0, 0, 0, 0};
        // Handlers and flags outlive a case. Left in place, a closing handler from an earlier case
        // would run again in a later one, so they are cleared on all windows, not just the open
        // ones.
        for (int32_t id = 1; id <= kMaxWindowID; ++id)
            if (main.StandIn(id)) {
                W(id).m_OnClick = nullptr;
                W(id).m_bOneShot = false;
            }
        c.setup(t);
        // Cleared after the set-up, because its opens are logged too and would pass for calls made
        // by the click, such as the "24 open" some cases expect.
        ClearLog();
        Click(c.x, c.y);
        EXPECT_EQ(main.OnLButtonDown(c.x, c.y), c.result) << c.name;
        for (const std::string& call : c.calls) EXPECT_TRUE(Called(call)) << c.name << ": " << call;
        for (const std::string& call : c.notCalled) EXPECT_FALSE(Called(call)) << c.name << ": " << call;
        EXPECT_EQ(Order(), c.order) << c.name;
        EXPECT_EQ(record.IsLClick(), c.clickLeftPending) << c.name;
    }
}

// The press pass runs before the click pass in the same event. In both cases the press handler of
// 11 opens 24, which ends the press walk before 5 is asked; whether 11 then takes the press
// decides if the click pass follows.
TEST_F(ClickRoutingTest, APressHandlerThatOpensAWindowLetsTheClickPassRunInTheSameEvent) {
    struct Case {
        const char* name;
        bool takesPress;
        int32_t result;
        std::vector<std::string> calls;
        Ids order;
    };
    // Declined: the click pass walks {5, 11, 24} from the front, 24 at (300, 300) misses, 11 takes
    // the click and moves up, giving {5, 24, 11}. Taken: no click pass runs, and the press itself
    // does not raise 11, so 24 stays in front.
    const Case cases[] = {
        {"declined press that opened a window: the walk ends, the click pass takes it",
         false,
         1,
         {"11 press 10,10", "24 open", "24 click 10,10", "11 click 10,10"},
         {5, 24, 11}},
        {"a taken press ends the event", true, 1, {"11 press 10,10", "24 open"}, {5, 11, 24}},
    };
    for (const Case& c : cases) {
        for (int32_t id : Order())
            if (main.StandIn(id)) W(id).m_bShow = false;
        main.MenuProc().Clear();
        Open(5, 0, 0, 100, 100);
        Open(11, 0, 0, 100, 100);
        W(24).SetRect(300, 300, 10, 10);
        W(11).m_bTakesPress = c.takesPress;
        W(11).m_OnPress = [this] { main.OpenWindow(24); };
        // No release is recorded here; the press alone already leaves a click pending, which the
        // click pass of the first case uses.
        record.OnLButtonDown(10, 10);
        ClearLog();
        EXPECT_EQ(main.OnLButtonDown(10, 10), c.result) << c.name;
        std::vector<std::string> calls;
        for (const std::string& call : Calls())
            if (call.find(" hover") == std::string::npos) calls.push_back(call);
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(Order(), c.order) << c.name;
        W(11).m_OnPress = nullptr;
    }
}

TEST_F(ClickRoutingTest, PressesGoFrontToBackAndTheQuestWindowsComeForward) {
    Open(39, 0, 0, 100, 100);
    Open(9, 0, 0, 100, 100);
    Open(5, 0, 0, 100, 100);
    W(5).m_bTakesPress = false;
    record.OnLButtonDown(10, 10);
    ClearLog();
    EXPECT_EQ(main.OnLButtonDown(10, 10), 1);
    // The character window declined, the minimap has no press pass, the quest window took it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"5 press 10,10", "39 press 10,10"}));
    // The list was {39, 9, 5}. Taking the press moves 39 to the end, where a plain window such as
    // 11 in the test above keeps its place.
    EXPECT_EQ(Order(), (Ids{9, 5, 39}));
    EXPECT_TRUE(record.IsLClick()) << "the press leaves the click for the release";
}

TEST_F(ClickRoutingTest, ModalBoxesTakeEveryClick) {
    Open(5, 0, 0, 100, 100);
    auto& box = static_cast<CStandInErrorBox&>(main.ErrorBox());

    // The disconnect notice: only the question box sees the click; nothing reaches windows or the world.
    main.QuestDlgBox().OpenDlg("lost", 1, CQuestDlgBox::kDisconnect);
    ASSERT_TRUE(main.Mouse().IsModal());
    ClearLog();
    Click(10, 10);
    // The point lies on window 5, yet the result is -1 and the click is used up. The world is
    // closed as well, so -1 alone does not mean the world may have the click; CanClickWorld has to
    // agree.
    EXPECT_EQ(main.OnLButtonDown(10, 10), -1);
    EXPECT_TRUE(Calls("5 ").empty());
    EXPECT_FALSE(record.IsLClick());
    EXPECT_FALSE(main.CanClickWorld());
    // Closed first, so that the next part sees the error box as the one modal box.
    main.QuestDlgBox().Close();

    // A connection-ending error: the error box gets the click wherever it lies.
    box.m_bShow = true;
    box.m_bCritical = true;
    // Far from the click at (10, 10): with m_bCritical set the box takes the click without an area
    // hit.
    box.m_Rect = {600, 600, 10, 10};
    ClearLog();
    Click(10, 10);
    EXPECT_EQ(main.OnLButtonDown(10, 10), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"error click 10,10"}));
    EXPECT_FALSE(main.CanClickWorld());

    // Without a pending click nothing happens at all.
    ClearLog();
    // The call before used up the click, so this one has nothing to route, even with the modal box
    // still shown.
    EXPECT_EQ(main.OnLButtonDown(10, 10), -1);
    EXPECT_TRUE(Calls().empty());
    // The box is still shown; taking m_bCritical away is enough to end the modal state.
    box.m_bCritical = false;
    EXPECT_FALSE(main.Mouse().IsModal());
}

TEST_F(ClickRoutingTest, RightClicks) {
    auto& bar = static_cast<CStandInToolBar&>(main.ToolBar());
    bar.m_Rect = {0, 700, 1360, 68};
    // Opened in this order, 5 is in front, then 18, then 9. The handler of 18 therefore shows up
    // in the log when 5 misses the point, even where the point is not on 18.
    Open(9, 0, 0, 100, 100);
    Open(18, 200, 0, 100, 100);
    Open(5, 400, 0, 100, 100);
    struct Case {
        const char* name;
        int32_t x, y;
        bool repair;
        int32_t result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"repair mode only ends", 210, 10, true, 1, {}},
        {"the store runs its handler and takes it", 210, 10, false, 1, {"18 rclick 210,10"}},
        {"a plain window takes it by its area", 410, 10, false, 1, {}},
        {"the minimap has no right-click pass",
         10,
         10,
         false,
         -1,
         {"18 rclick 10,10", "toolbar rclick 10,10"}},
        {"the tool bar", 10, 710, false, 1, {"18 rclick 10,710", "toolbar rclick 10,710"}},
    };
    for (const Case& c : cases) {
        // The first case clicks on window 18, the same point as the second, but leaving repair
        // mode uses up the click before any handler runs.
        if (c.repair) main.RepairTool().SetRepairMode(true);
        ClearLog();
        RightClick(c.x, c.y);
        EXPECT_EQ(main.OnLButtonDown(c.x, c.y), c.result) << c.name;
        EXPECT_EQ(Calls(), c.calls) << c.name;
        EXPECT_FALSE(main.RepairTool().IsRepairing()) << c.name;
        // A taken right click empties the whole record; one that nobody took just loses its
        // pending click.
        if (c.result == 1) {
            EXPECT_EQ(record.m_nType, CMessage::kNone) << c.name;
        } else {
            EXPECT_FALSE(record.IsRClick()) << c.name;
        }
    }
}

TEST_F(ClickRoutingTest, HoverFindsTheFrontMostWindowTheErrorBoxOrNothing) {
    Open(5, 0, 0, 100, 100);
    Open(11, 50, 50, 100, 100);
    Open(8, 400, 400, 10, 10);
    main.CarryBoxStandIn().m_bShow = true;
    main.CarryBoxStandIn().SetRect(600, 600, 10, 10);
    auto& box = static_cast<CStandInErrorBox&>(main.ErrorBox());
    box.m_Rect = {900, 0, 50, 50};
    struct Case {
        const char* name;
        int32_t x, y;
        bool errorShown, carryHoversOutside;
        bool taken;
        int32_t hovered;
    };
    const Case cases[] = {
        {"overlap", 60, 60, false, false, true, 11},
        {"back window alone", 10, 10, false, false, true, 5},
        {"carry box", 605, 605, false, false, true, 8},
        {"carry box's own hover routine takes it quietly", 800, 800, false, true, true, -1},
        {"world", 800, 800, false, false, false, -1},
        {"error box", 910, 10, true, false, true, 31},
        {"error box hidden", 910, 10, false, false, false, -1},
    };
    for (const Case& c : cases) {
        box.m_bShow = c.errorShown;
        main.CarryBoxStandIn().m_bHoverOutside = c.carryHoversOutside;
        // The return value says whether the interface has the mouse and m_nHoverWindow says which
        // window. They can differ: the carry box's own hover routine takes the mouse and leaves
        // -1, so -1 alone does not mean the mouse is over the world.
        EXPECT_EQ(main.Mouse().OnHover(c.x, c.y), c.taken) << c.name;
        EXPECT_EQ(record.m_nHoverWindow, c.hovered) << c.name;
    }
}

TEST_F(ClickRoutingTest, WorldClickGates) {
    auto& box = static_cast<CStandInErrorBox&>(main.ErrorBox());
    EXPECT_TRUE(main.CanClickWorld());

    // An item in hand keeps clicks from the world until ResetItem lets go of it.
    main.Item().HoldItem(9, 0, 1000001, nullptr, nullptr);
    ASSERT_TRUE(main.Item().IsHolding());
    EXPECT_FALSE(main.CanClickWorld());
    main.Item().ResetItem();

    Open(14, 0, 0, 10, 10);
    W(14).m_bCanReturn = false;
    EXPECT_FALSE(main.CanClickWorld());
    W(14).m_bCanReturn = true;
    EXPECT_TRUE(main.CanClickWorld());

    // Like 14, window 22 holds the click back while it refuses to return, but it also posts notice
    // 365, and that only when a click is pending. The gate can thus be asked without a click and
    // stay silent.
    Open(22, 0, 0, 10, 10);
    W(22).m_bCanReturn = false;
    EXPECT_FALSE(main.CanClickWorld());
    EXPECT_TRUE(box.m_Shown.empty()) << "no click pending, no notice";
    Click(500, 500);
    EXPECT_FALSE(main.CanClickWorld());
    EXPECT_EQ(box.m_Shown, (std::vector<int32_t>{365}));

    // Right clicks: a barter only requested closes, unless it refuses; the skill list closes; repair ends.
    Open(6, 0, 0, 10, 10);
    W(6).m_bRefuseClose = true;
    EXPECT_FALSE(main.CanRClickWorld());
    W(6).m_bRefuseClose = false;
    Open(12, 0, 0, 10, 10);
    main.RepairTool().SetRepairMode(true);
    // This one call closes 6 and 12 and ends repair mode. Window 22 is still open and set to
    // refuse, which holds back left clicks but not this right click.
    EXPECT_TRUE(main.CanRClickWorld());
    EXPECT_FALSE(main.IsShown(6));
    EXPECT_FALSE(main.IsShown(12));
    EXPECT_FALSE(main.RepairTool().IsRepairing());
    Open(6, 0, 0, 10, 10);
    main.Services().m_bBarterActive = true;
    EXPECT_TRUE(main.CanRClickWorld());
    EXPECT_TRUE(main.IsShown(6)) << "a running barter stays open";
}

TEST(VendingStateTest, OnlyTheFourStandStates) {
    for (int32_t s : {112001, 112002, 113001, 113002}) EXPECT_TRUE(GUI_MainGame::IsVendingState(s)) << s;
    // The values next to each pair are tested as well: 112003 and 113000 lie between the pairs, so
    // a single range from 112001 to 113002 would fail here.
    for (int32_t s : {0, 112000, 112003, 113000, 113003, 12000, 14000})
        EXPECT_FALSE(GUI_MainGame::IsVendingState(s)) << s;
}

class ManagerFrameTest : public ManagerTest {};

TEST_F(ManagerFrameTest, InitWindowsLeavesTheDocumentedOrderAndGuidesNewCharacters) {
    struct Case {
        int32_t level, avatarTemplate;
        std::vector<int32_t> shown;
        size_t texts;
    };
    const Case cases[] = {{1, 3, {-1}, 1}, {1, 1, {369}, 0}, {0, 2, {369}, 0}, {2, 3, {}, 0}};
    for (const Case& c : cases) {
        // A game of its own for each case, since the log positions compared below must come from a
        // single start-up.
        StandInMainGame fresh{StandInsOnly()};
        fresh.Services().m_nLevel = c.level;
        fresh.Services().m_nTemplate = c.avatarTemplate;
        fresh.InitWindows();
        EXPECT_EQ(fresh.MenuProc().Order(), (Ids{9, 23, 34, 35, 37}));
        auto& box = static_cast<CStandInErrorBox&>(fresh.ErrorBox());
        EXPECT_EQ(box.m_Shown, c.shown) << c.level << " " << c.avatarTemplate;
        EXPECT_EQ(box.m_Texts.size(), c.texts);
        if (c.texts) {
            EXPECT_NE(testsupport::Nth(box.m_Texts, 0).find("elder of Dadavu [215.203]"), std::string::npos);
        }
        const auto& log = fresh.Log();
        // Gives the first position of an entry, or the log's size if it is missing. A missing
        // entry would thus count as later than everything, which is why the loop over the views
        // first asserts that each step was found.
        auto pos = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
        EXPECT_LT(pos("toolbar create"), pos("5 create"));
        EXPECT_LT(pos("8 create"), pos("23 create"));
        EXPECT_LT(pos("23 open"), pos("chat input off"));
        for (const char* cleared : {"18 clear requests", "8 clear requests", "19 clear requests",
                                    "0 clear requests", "25 clear requests", "26 clear requests"})
            EXPECT_LT(pos(cleared), pos("35 open")) << cleared;
        // The views are filled from the client's lists after the quiz is built and before the duel
        // windows; the warehouse and the own stand reload after the three first windows opened.
        const std::vector<std::string> views = {
            "CCarryBox::ReloadItemList 0", "CInventoryWindow::ReloadEquipList",
            "CTrade::ReloadList",          "SkillInventory::ResetItemList",
            "SkillPopList::SetViewList",   "CWeponPopList::SetViewList"};
        // Moves along with each step, so the views must be filled in exactly this sequence and
        // after window 27 was made.
        auto previous = pos("27 create");
        for (const std::string& step : views) {
            ASSERT_LT(pos(step), static_cast<std::ptrdiff_t>(log.size())) << step;
            EXPECT_GT(pos(step), previous) << step;
            previous = pos(step);
        }
        EXPECT_LT(previous, pos("28 create"));
        // Together with the checks above this fixes one chain: 34 opens, the warehouse reloads,
        // the own stand reloads, the requests of 18 are cleared, and 35 opens.
        EXPECT_GT(pos("CWareHouse::ReloadList"), pos("34 open"));
        EXPECT_LT(pos("CWareHouse::ReloadList"), pos("CPrivateStore::ReloadList"));
        EXPECT_LT(pos("CPrivateStore::ReloadList"), pos("18 clear requests"));
    }
}

// The draw pass walks a copy of the order list. A walk on the live list would end when a window
// closes itself while drawing, as the cursor test above shows, and the windows in front of it
// would be missing from that frame.
TEST_F(ManagerFrameTest, DrawPassWalksASnapshotBackToFrontAndDropsCoveredTooltips) {
    Open(5, 0, 0, 100, 100);
    Open(11, 50, 50, 100, 100);
    Open(24, 400, 400, 100, 100);
    // The middle window closes itself while it draws; the one in front of it is still drawn this frame.
    W(11).m_OnDraw = [this] { W(11).Close(false); };
    host.m_State.mouseX = 60;
    host.m_State.mouseY = 60;
    // Sets a tooltip before the draw. The mouse at (60, 60) lies on window 11, so the pass drops
    // it and the id reads -1 afterwards.
    main.Item().SetReportID(100001, 1, nullptr, nullptr);
    ClearLog();
    main.Drawer().Draw();
    EXPECT_EQ(Calls("toolbar"), (std::vector<std::string>{"toolbar draw"}));
    const std::vector<std::string> draws = {"5 draw", "11 draw", "24 draw"};
    std::vector<std::string> seen;
    // Keeps the windows' draws alone; the tool bar's draw was checked above.
    for (const std::string& c : Calls())
        if (c.find(" draw") != std::string::npos && c.rfind("toolbar", 0) != 0) seen.push_back(c);
    EXPECT_EQ(seen, draws);
    EXPECT_EQ(main.Item().GetReportID(), -1) << "window 11 covered the mouse";
    EXPECT_EQ(Order(), (Ids{5, 24}));

    // With the interface hidden the windows are not drawn, but the hot keys and the hooks still run.
    host.m_State.interfaceHidden = true;
    keys.OnKeyDown(VK_MENU);
    // Window 5 is still open here, so the missing "5 draw" comes from the hidden interface and not
    // from the order list.
    ClearLog();
    main.Drawer().OnFrame();
    EXPECT_TRUE(Calls("5 draw").empty());
    EXPECT_TRUE(Called("recovery"));
    EXPECT_TRUE(Called("chat fading list"));
    EXPECT_FALSE(Called("duel banner"));
    EXPECT_EQ(main.m_bItemName, 0);
    host.m_State.interfaceHidden = false;
    // Opening 23 turns off the fading chat list, while showing the interface again brings back the
    // duel banner.
    main.OpenWindow(23);
    ClearLog();
    main.Drawer().OnFrame();
    EXPECT_FALSE(Called("chat fading list")) << "the chat box is shown";
    EXPECT_TRUE(Called("duel banner"));
    EXPECT_TRUE(Called("marquee notice"));
}

TEST_F(ManagerFrameTest, HiddenItemNoticesShowOnceAndReset) {
    main.CarryBoxStandIn().m_nHidden = 2;
    W(11).m_nHidden = 3;
    W(19).m_nHidden = 4;
    main.Drawer().PostHiddenItemErrors();
    auto& box = static_cast<CStandInErrorBox&>(main.ErrorBox());
    // The three counts give three notices in a fixed sequence. String 318 has no place for a
    // number, so the 2 does not appear; 303 and 304 are formatted with 3 and 4 and recorded as -1
    // plus their text.
    EXPECT_EQ(box.m_Shown, (std::vector<int32_t>{318, -1, -1}));
    EXPECT_EQ(box.m_Texts, (std::vector<std::string>{"3 skills hidden", "4 items hidden"}));
    // The first call reset the counts, so the second adds nothing and the number of notices stays
    // at 3.
    main.Drawer().PostHiddenItemErrors();
    EXPECT_EQ(box.m_Shown.size(), 3u);
}

// RouteEnteredLine offers the line to the waiting windows in a fixed sequence, not in the order
// they were opened or listed, and stops at the first that takes it. The log is compared exactly,
// so a window asked after that would fail the case: with 3, 6 and 41 waiting, only 3 is called.
TEST_F(ManagerFrameTest, EnterGoesToTheWaitingWindowsInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<int32_t> waiting;  // 0 is the unstack box
        bool done;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"nobody waits", {}, false, {}},
        {"guild info first", {3, 6, 41}, true, {"3 line hi"}},
        {"barter gold before the point box", {6, 5}, true, {"6 line hi"}},
        {"unstack box", {0, 23}, true, {"0 line hi"}},
        // The chat box hands the line on; the stand's price box takes it.
        {"the stand ends the routing before the name change",
         {23, 25, 41},
         true,
         {"23 line hi", "25 line hi"}},
        {"the chat box alone leaves the line to be emptied", {23}, false, {"23 line hi"}},
    };
    for (const Case& c : cases) {
        for (int32_t id : {3, 6, 5, 23, 25, 41}) W(id).m_bWaitsForLine = false;
        main.UnstackBoxStandIn().m_bWaitsForLine = false;
        for (int32_t id : c.waiting) (id ? W(id) : main.UnstackBoxStandIn()).m_bWaitsForLine = true;
        ClearLog();
        // With 23 alone the line is delivered, yet the result is false: 23 passes the line on and
        // does not end the routing.
        EXPECT_EQ(main.RouteEnteredLine("hi"), c.done) << c.name;
        EXPECT_EQ(Calls(), c.lines) << c.name;
    }
}

}  // namespace
}  // namespace guitest
