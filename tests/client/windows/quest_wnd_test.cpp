#include "client/windows/community/quest_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/windows/character/main_tool_bar.h"
#include "client/windows/community/quest_tracker_wnd.h"
#include "client/windows/gui_main_game.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/client/windows/stand_in_main_game.h"

namespace {

QuestTextEntry Entry(const std::string& name, bool done = false, bool claimed = false, size_t lines = 3) {
    QuestTextEntry e;
    e.name = name;
    e.title = "Title " + name;
    for (size_t i = 0; i < lines; ++i) {
        e.lines.push_back("line " + std::to_string(i + 1));
        e.colours.push_back({255, 255, 255, 255});
    }
    e.done = done;
    e.claimed = claimed;
    return e;
}

// Lines are given bare. The tracker puts the dash in front itself, so an input of "a" is expected
// back as "- a".
QuestTrackerEntry Track(const std::string& name, int32_t type, std::vector<std::string> lines,
                        bool done = false, bool claimed = false) {
    return {.name = name,
            .typeID = type,
            .group = 0,
            .title = "Title " + name,
            .lines = std::move(lines),
            .done = done,
            .claimed = claimed};
}

class QuestWndTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Window().Create();
        Tracker().Create();
    }
    CQuestWnd& Window() { return *main.WindowOf<CQuestWnd>(); }
    CQuestTrackerWnd& Tracker() { return *main.WindowOf<CQuestTrackerWnd>(); }
    // Sends a button release, which is what rows, tabs and the tracker and close buttons act on.
    // The point lies two pixels inside the button's corner.
    void Click(CLogInButton& b) {
        const GUIPoint p = b.GetRectPos();
        Window().LButtonUp(p.x + 2, p.y + 2);
    }
    // Sends a button press instead, which is what the scroll buttons act on. Whether the window
    // took it is not passed back.
    void Press(CLogInButton& b) {
        const GUIPoint p = b.GetRectPos();
        Window().OnLButtonDown(p.x + 2, p.y + 2);
    }
    // Counts instead of searching, so 0 shows that a closed window has left the order altogether.
    size_t InOrder(int32_t id) {
        const auto& order = main.MenuProc().Order();
        return static_cast<size_t>(std::count(order.begin(), order.end(), id));
    }
    StandInMainGame main;
};

TEST_F(QuestWndTest, DailyQuestsAreMergedByNameAndOnlyTheQuestsHandedInTellWhetherARewardWaits) {
    // Three separate calls leave three entries: on this tab a call adds to the list or updates it
    // by name, and does not replace it.
    for (const char* name : {"D1", "D2", "D3"}) Window().SetQuests(0, {Entry(name)});
    ASSERT_EQ(Window().TabList(0).size(), 3u);
    Window().SetQuests(0, {Entry("D2", true)});
    ASSERT_EQ(Window().TabList(0).size(), 3u);
    EXPECT_TRUE(Window().TabList(0)[1].done);
    // D2 was updated in its place at index 1, so D3 keeps row 2.
    EXPECT_EQ(Window().m_RowButtons[2].m_Label.GetText(), "Title D3");
    // The flag follows the entries of the latest call, here a D2 that is done and not claimed. The
    // steps below show it going off and on with each new call, whatever the tabs still hold.
    EXPECT_TRUE(Window().HasClaimableReward());
    // A later score update clears the flag although the daily reward still waits in its tab.
    Window().SetQuests(3, {Entry("SC1")});
    EXPECT_FALSE(Window().HasClaimableReward());
    ASSERT_TRUE(Window().TabList(0)[1].done && !Window().TabList(0)[1].claimed);
    Window().SetQuests(0, {Entry("D2", true)});
    EXPECT_TRUE(Window().HasClaimableReward());
    // So does an update of another daily quest.
    Window().SetQuests(0, {Entry("D1")});
    EXPECT_FALSE(Window().HasClaimableReward());
    Window().SetQuests(3, {Entry("SC1", true)});
    EXPECT_TRUE(Window().HasClaimableReward());
    Window().SetQuests(0, {Entry("D2", true, true)});
    EXPECT_FALSE(Window().HasClaimableReward());
    // A tab outside the four changes nothing.
    Window().SetQuests(-1, {Entry("X", true)});
    Window().SetQuests(4, {Entry("X", true)});
    EXPECT_FALSE(Window().HasClaimableReward());
}

TEST_F(QuestWndTest, APressIsTakenOnlyByAnActiveScrollButton) {
    Window().SetQuests(0, {Entry("A", false, false, 30), Entry("B")});
    Window().Open();
    // Unlike the fixture's Press, this returns whether the window took the press.
    const auto press = [&](CLogInButton& b) {
        const GUIPoint p = b.GetRectPos();
        return Window().OnLButtonDown(p.x + 2, p.y + 2);
    };
    // Nothing selected: the scroll buttons are not active, and the frame, a row and the tabs take no press.
    EXPECT_FALSE(press(Window().m_DownButton));
    EXPECT_FALSE(press(Window().m_RowButtons[0]));
    EXPECT_FALSE(press(Window().m_TabButtons[1]));
    EXPECT_FALSE(Window().OnLButtonDown(Window().X() + 5, Window().Y() + 5));
    EXPECT_EQ(Window().ScrollOffset(), 0);
    // Thirty lines selected: both scroll buttons act.
    Click(Window().m_RowButtons[0]);
    EXPECT_TRUE(press(Window().m_DownButton));
    EXPECT_EQ(Window().ScrollOffset(), 1);
    EXPECT_TRUE(press(Window().m_UpButton));
    EXPECT_EQ(Window().ScrollOffset(), 0);
    EXPECT_TRUE(press(Window().m_UpButton)) << "at the top it still takes the press";
    EXPECT_FALSE(press(Window().m_RowButtons[1]));
    EXPECT_FALSE(Window().OnLButtonDown(Window().X() + 5, Window().Y() + 5));
}

TEST_F(QuestWndTest, TwelveEntriesShowTenRowsAndOnlyTheyCanBeSelected) {
    for (int i = 0; i < 12; ++i) Window().SetQuests(0, {Entry("Q" + std::to_string(i))});
    EXPECT_EQ(Window().TabList(0).size(), 12u);
    // The list keeps all twelve, but the rows end at ten, so Q10 and Q11 have no button to click.
    EXPECT_EQ(Window().RowCount(), 10);
    EXPECT_EQ(Window().m_RowButtons[9].m_Label.GetText(), "Title Q9");
    Window().Open();
    Click(Window().m_RowButtons[9]);
    EXPECT_EQ(Window().SelectedRow(), 9);
    EXPECT_EQ(testsupport::First(Window().ShownLines()), "line 1");
}

TEST_F(QuestWndTest, TheSelectionStaysValidWhenTheListChanges) {
    Window().SetQuests(0, {Entry("A", false, false, 30)});
    Window().SetQuests(0, {Entry("B")});
    Window().Open();
    Click(Window().m_RowButtons[0]);
    for (int i = 0; i < 9; ++i) Press(Window().m_DownButton);
    EXPECT_EQ(Window().ScrollOffset(), 8);
    EXPECT_EQ(testsupport::First(Window().ShownLines()), "line 9");
    EXPECT_EQ(testsupport::Last(Window().ShownLines()), "line 30");
    // The same quest with a shorter text: the view comes back onto its lines.
    Window().SetQuests(0, {Entry("A", false, false, 25)});
    EXPECT_EQ(Window().SelectedRow(), 0);
    // The limit is now 25 - 22 = 3. Keeping the old offset of 8 would run the view past the end of
    // the text.
    EXPECT_EQ(Window().ScrollOffset(), 3);
    EXPECT_EQ(testsupport::Last(Window().ShownLines()), "line 25");
    // Five presses from offset 3 stop at 0 and do not go below it.
    for (int i = 0; i < 5; ++i) Press(Window().m_UpButton);
    EXPECT_EQ(Window().ScrollOffset(), 0);
    // Another tab empties the selection; the empty list area does too.
    Click(Window().m_TabButtons[3]);
    EXPECT_EQ(Window().CurrentTab(), 3);
    EXPECT_EQ(Window().SelectedRow(), -1);
    EXPECT_TRUE(Window().ShownLines().empty());
    Click(Window().m_TabButtons[0]);
    Click(Window().m_RowButtons[1]);
    EXPECT_EQ(Window().SelectedRow(), 1);
    Window().LButtonUp(Window().X() + 20, Window().Y() + 300);
    EXPECT_EQ(Window().SelectedRow(), -1);
}

TEST_F(QuestWndTest, TheClaimButtonActsOnlyForADoneUnclaimedSelection) {
    Window().SetQuests(0, {Entry("A", true)});
    Window().Open();
    // A done quest in the list is not enough; its row has to be selected first.
    EXPECT_FALSE(Window().IsClaimShown());
    Click(Window().m_RowButtons[0]);
    EXPECT_TRUE(Window().IsClaimShown());
    // The row stays selected, so the update alone, without another click, takes the button away.
    Window().SetQuests(0, {Entry("A", true, true)});
    EXPECT_FALSE(Window().IsClaimShown());
}

TEST_F(QuestWndTest, OpenTrackerOpensOnlyATrackerWithEntriesAndKeepsItInFront) {
    Window().Open();
    Click(Window().m_TrackerButton);
    EXPECT_FALSE(Tracker().IsShow());
    // A click that asks for the tracker sets this flag even when the tracker is empty and stays
    // closed. Reading it also clears it, hence true and then false.
    EXPECT_TRUE(Window().TakeOneShotClick());
    EXPECT_FALSE(Window().TakeOneShotClick());

    Tracker().UpdateEntry(Track("Q01", 0, {"Grey Wolf: 0/5"}));
    EXPECT_FALSE(Tracker().IsShow());  // an update never opens it
    Click(Window().m_TrackerButton);
    EXPECT_TRUE(Tracker().IsShow());
    EXPECT_TRUE(Window().TakeOneShotClick());
    // The last id in the order is the window in front.
    EXPECT_EQ(testsupport::Last(main.MenuProc().Order()), WINDOW_QUESTTRACKER);
    Click(Window().m_TrackerButton);
    EXPECT_FALSE(Tracker().IsShow());
    // A click that closes the tracker leaves the flag unset.
    EXPECT_FALSE(Window().TakeOneShotClick());
    EXPECT_EQ(InOrder(WINDOW_QUESTTRACKER), 0u);

    Click(Window().m_CloseButton);
    EXPECT_FALSE(Window().IsShow());
    EXPECT_EQ(InOrder(WINDOW_QUEST), 0u);
}

TEST_F(QuestWndTest, TheTrackerKeepsOneQuestPerTypeAndDrawsAClaimedOneOnce) {
    Tracker().UpdateEntry(Track("Q01", 0, {"a"}));
    Tracker().UpdateEntry(Track("Q01", 0, {"b"}));
    ASSERT_EQ(Tracker().Entries().size(), 1u);
    EXPECT_EQ(Tracker().Entries()[0].lines, (std::vector<std::string>{"- b"}));
    Tracker().UpdateEntry(Track("S01", 1, {"s"}));
    Tracker().UpdateEntry(Track("Q02", 0, {"c"}));
    // Q02 has the same type as Q01 and pushes it out. It goes to the end of the list instead of
    // taking over the slot, so S01 moves to the front.
    ASSERT_EQ(Tracker().Entries().size(), 2u);
    EXPECT_EQ(Tracker().Entries()[0].name, "S01");
    EXPECT_EQ(Tracker().Entries()[1].name, "Q02");

    // S01 is claimed and is drawn one last time with its usual line. Q02 is done but unclaimed, so
    // the reward text takes the place of its lines.
    Tracker().UpdateEntry(Track("S01", 1, {"s"}, false, true));
    Tracker().UpdateEntry(Track("Q02", 0, {"c"}, true));
    Tracker().Open();
    Tracker().OnDraw();
    std::vector<std::string> drawn;
    for (const QuestTrackerLine& l : Tracker().DrawnLines()) drawn.push_back(l.text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"Title S01", "- s", "Title Q02", "Reward available!"}));
    EXPECT_EQ(testsupport::Nth(Tracker().DrawnLines(), 0).colour, (Rgba{245, 227, 66, 255}));
    EXPECT_EQ(Tracker().DrawnLines()[3].colour, (Rgba{0, 255, 0, 255}));
    // Drawing has dropped S01, so what was drawn has to be read from DrawnLines and not from the
    // entries.
    ASSERT_EQ(Tracker().Entries().size(), 1u);
    Tracker().UpdateEntry(Track("Q02", 0, {"c"}, true, true));
    // This draw still has the claimed Q02 to show and leaves the tracker open. The next one finds
    // no entries and closes it.
    Tracker().OnDraw();
    EXPECT_TRUE(Tracker().IsShow());
    Tracker().OnDraw();
    EXPECT_FALSE(Tracker().IsShow());
    EXPECT_EQ(InOrder(WINDOW_QUESTTRACKER), 0u);
}

TEST_F(QuestWndTest, TheToolBarQuestButtonFollowsTheWindowAndBlinksWhileARewardWaits) {
    CMainToolBar bar(main);
    // The blink is tested on a real tool bar, which reaches the quest window through main, while
    // the window reaches the bar the same way.
    main.SetToolBar(&bar);
    bar.Create();
    const auto look = [&] { return bar.WindowButtonLook(CMainToolBar::kQuestButton, -1, -1); };
    Window().Open();
    EXPECT_EQ(look(), CLogInButton::kPressed);
    Window().Close(false);
    EXPECT_EQ(look(), CLogInButton::kNormal);

    // Time that passes while nothing waits is not saved up: with 0.6 carried over, the first 0.3
    // step below would already turn the look.
    bar.AdvanceQuestBlink(0.6f);
    EXPECT_EQ(look(), CLogInButton::kNormal) << "nothing waits";
    Window().SetQuests(0, {Entry("A", true)});
    std::vector<int32_t> looks;
    // Steps of 0.3 get past the half second at every second step, so the look turns at steps 2, 4
    // and 6.
    for (int i = 0; i < 6; ++i) {
        bar.AdvanceQuestBlink(0.3f);
        looks.push_back(look());
    }
    const int32_t n = CLogInButton::kNormal, p = CLogInButton::kPressed;
    EXPECT_EQ(looks, (std::vector<int32_t>{n, p, p, n, n, p}));
    // Open while the blink is on: the look still turns over every half second.
    Window().Open();
    // The loop ended on the pressed look; opening the window turns it to normal without any time
    // passing.
    EXPECT_EQ(look(), n);
    bar.AdvanceQuestBlink(0.6f);
    EXPECT_EQ(look(), p);
    // The reward claimed: the button shows the open window again, steadily.
    Window().SetQuests(0, {Entry("A", true, true)});
    bar.AdvanceQuestBlink(0.6f);
    EXPECT_EQ(look(), p);
    // A second step of more than half a second with the same look shows that the blinking has
    // stopped.
    bar.AdvanceQuestBlink(0.6f);
    EXPECT_EQ(look(), p);
    Window().Close(false);
    EXPECT_EQ(look(), n);
    // A reward claimed while the blink shows the button pressed: it falls back to normal at once.
    Window().SetQuests(0, {Entry("A", true)});
    bar.AdvanceQuestBlink(0.6f);
    ASSERT_EQ(look(), p);
    Window().SetQuests(0, {Entry("A", true, true)});
    // A step of 0.1 is well short of the half second, so this change comes from the claim and not
    // from the blink's own rhythm.
    bar.AdvanceQuestBlink(0.1f);
    EXPECT_EQ(look(), n);
    // The local bar is destroyed before the fixture's main, so main must not be left pointing at
    // it.
    main.SetToolBar(&main.ToolBarStandIn());
}

TEST_F(QuestWndTest, TheWindowStandsLeftOfTheColumnTheInventoryAndTheBagKeepFree) {
    for (const auto& [w, h] : {std::pair{1360, 768}, std::pair{1920, 1080}}) {
        host.SetScreen(w, h);
        Window().ResetLayout(true);
        // The three widths are scaled one by one and taken off the right edge. Scaling their sum
        // instead can land a pixel off.
        EXPECT_EQ(Window().X(), w - ScaleX(221) - ScaleX(253) - ScaleX(422)) << w;
        EXPECT_EQ(Window().Y(), ScaleY(64)) << w;
    }
    // At this size the scale is one, so the position can be checked as a plain number: 1360 - 221
    // - 253 - 422 = 464.
    host.SetScreen(1360, 768);
    Window().ResetLayout(true);
    EXPECT_EQ(Window().X(), 464);
}

TEST_F(QuestWndTest, TheTrackerStandsAtTheLeftEdgeAndListsItsQuestsDownItsTextColumn) {
    // Three different types are needed here, because a second quest of the same type would push
    // out the first.
    Tracker().UpdateEntry(Track("Q01", 0, {"a", "b"}));
    Tracker().UpdateEntry(Track("S01", 1, {"s"}, true));
    Tracker().UpdateEntry(Track("T01", 2, {"t"}));
    Tracker().Open();
    for (const auto& [w, h] : {std::pair{1360, 768}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(w);
        host.SetScreen(w, h);
        Tracker().ResetLayout(true);
        EXPECT_EQ(Tracker().X(), 0);
        EXPECT_EQ(Tracker().Y(), ScaleY(90));
        EXPECT_EQ(Tracker().Size().x, ScaleX(200));
        EXPECT_EQ(Tracker().Size().y, ScaleY(127));
        // The close button: 12 x 12, 20 in from the right edge and 5 down from the top.
        const GUIPoint close = Tracker().m_CloseButton.GetRectPos();
        const GUIPoint closeSize = Tracker().m_CloseButton.GetRectSize();
        EXPECT_EQ(close.x, ScaleX(200) - ScaleX(20));
        EXPECT_EQ(close.y, ScaleY(90) + ScaleY(5));
        EXPECT_EQ(closeSize.x, ScaleX(12));
        EXPECT_EQ(closeSize.y, ScaleY(12));
        Tracker().OnDraw();
        // The column starts 10 in and 23 down; a title, its lines 12 below it and 4 further in, each next
        // line 11 lower, and 10 more before the next title.
        const int32_t left = ScaleX(10), in = left + ScaleX(4);
        // From here top is moved on by separately scaled steps, so that the expected positions are
        // rounded in the same way as the drawn ones.
        int32_t top = ScaleY(90) + ScaleY(23);
        struct Line {
            std::string text;
            int32_t x, y;
        };
        std::vector<Line> want;
        // Notes where a title and its lines must stand and moves top on to the next title. The
        // calls therefore have to follow the order of the tracker's entries.
        const auto quest = [&](const std::string& title, std::vector<std::string> lines) {
            want.push_back({title, left, top});
            top += ScaleY(12);
            for (const std::string& line : lines) {
                want.push_back({line, in, top});
                top += ScaleY(11);
            }
            top += ScaleY(10);
        };
        // Unscaled, the titles stand at 113, 157 and 190: Q01 takes 12 + 2 x 11 + 10 = 44, and S01
        // with its single line takes 33.
        quest("Title Q01", {"- a", "- b"});
        quest("Title S01", {"Reward available!"});
        quest("Title T01", {"- t"});
        const std::vector<QuestTrackerLine>& drawn = Tracker().DrawnLines();
        // This has to stop the test on a mismatch, since the loop indexes drawn up to the size of
        // want.
        ASSERT_EQ(drawn.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(drawn[i].text, want[i].text) << i;
            EXPECT_EQ(drawn[i].x, want[i].x) << want[i].text;
            EXPECT_EQ(drawn[i].y, want[i].y) << want[i].text;
        }
    }
    // The loop ends on the larger screen, so the usual size is put back.
    host.SetScreen(1360, 768);
}

TEST_F(QuestWndTest, TheTrackersTextIsOutlinedAndAPressOnItIsLeftToWhatLiesBeneath) {
    Tracker().UpdateEntry(Track("Q01", 0, {"a", "b"}));
    Tracker().UpdateEntry(Track("S01", 1, {"s"}, true));
    Tracker().Open();
    // Twenty in and thirty down lies in the text column, which starts at 10 and 23, so the press
    // is aimed at the first title.
    const int32_t x = Tracker().X() + 20, y = Tracker().Y() + 30;
    ASSERT_TRUE(Tracker().HitTest(x, y));
    // The point belongs to the tracker, as HitTest has just confirmed, yet the press is reported
    // as not taken.
    EXPECT_FALSE(Tracker().OnLButtonDown(x, y));
    Tracker().OnDraw();
    // Two titles, the two lines of Q01 and the reward text of S01 make five.
    ASSERT_EQ(Tracker().DrawnLines().size(), 5u);
    for (const QuestTrackerLine& l : Tracker().DrawnLines())
        EXPECT_EQ(l.outline, (Rgba{45, 45, 45, 255})) << l.text;
}

}  // namespace
