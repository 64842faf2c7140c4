/*
 * Checks the notice marquee by stepping a frame clock by hand and recording what would have been
 * drawn. A test adds notices of some kind, runs frames of a chosen length and compares the
 * recorded draws, the layout and the colours with figures worked out from the screen size and the
 * fixed text width. The single line and the queue of floating notices are recorded separately,
 * because they run side by side with timers and places of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/base/single_object.h"
#include "client/engine/frame.h"
#include "client/session/chat_host.h"
#include "client/session/notice_wnd.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/neutral_session_hosts.h"

namespace {

/// The marquee with its drawing steps recorded instead of drawn.
class RecordingNoticeWnd : public CNoticeWnd {
public:
    // Holds copies, since the marquee drops a floating notice when its time is over while the
    // record is read later.
    struct FloatDraw {
        std::string text;
        RectF box;
        Rgba colour;
    };

    std::vector<std::string> lineDraws;
    std::vector<FloatDraw> floatDraws;
    int boxes = 0;

protected:
    void FillBox(const RectF&) override { ++boxes; }
    void DrawLineText() override { lineDraws.push_back(GetShownText()); }
    void DrawFloatText(const FloatingNotice& notice, const Rgba& colour) override {
        floatDraws.push_back({notice.text, notice.box, colour});
    }
};

/// The marquee on a 1360 x 768 screen with fixed-width text (7 pixels a character, text height 12), an
/// empty chat box, and a frame clock the test steps by hand.
class MarqueeTest : public ::testing::Test {
protected:
    MarqueeTest() { notice.Start({}); }

    /// Runs frames of the given length; returns how many of them drew the notice line.
    int Frames(int count, float seconds) {
        // The marquee reads its elapsed time from the installed frame object, so this value is the
        // whole clock.
        frame.m_fFrameStep = seconds;
        // Only draws made during this call are counted, so calls can follow each other without
        // clearing the record.
        const size_t before = notice.lineDraws.size();
        for (int i = 0; i < count; ++i) notice.OnDraw();
        return static_cast<int>(notice.lineDraws.size() - before);
    }

    guitest::FakeHost gui;
    // The hosts are installed before the marquee is constructed and are removed after it is gone.
    ScopedGUIHost guiScope{gui};
    CFrame frame;
    CScopedInstall<CFrame> frameScope{frame};
    /// The event notice (kind 4) selects the normal font as it draws.
    gDrawText text;
    CScopedInstall<gDrawText> textScope{text};
    testsupport::NeutralChatHost chat;
    CScopedInstall<CChatHost> chatScope{chat};
    RecordingNoticeWnd notice;
};

TEST_F(MarqueeTest, StartShowsNothingUntilANoticeArrives) {
    CClientNotice first, second;
    first.m_strText = "Welcome";
    second.m_strText = "Second";
    notice.Start({first, second});
    EXPECT_EQ(notice.GetState(), CNoticeWnd::kStateNone);
    EXPECT_EQ(notice.GetShownText(), "Welcome");
    // The first text is already in place, but without a state nothing is drawn however long the
    // frames run.
    EXPECT_EQ(Frames(100, 1.0f), 0);
    notice.Start({});
    EXPECT_EQ(notice.GetShownText(), "");
}

TEST_F(MarqueeTest, KindsOneFourAndFiveLastSixtySecondsButKindFourKeepsTheRunningTimer) {
    notice.AddNotice(1, "First");
    EXPECT_EQ(Frames(50, 1.0f), 50);
    notice.AddNotice(4, "Event");
    EXPECT_EQ(notice.GetState(), 4);
    // 50 seconds are used up, so 10 are left. The frame that reaches 60 draws nothing, which makes
    // 9 draws out of 20 frames.
    EXPECT_EQ(Frames(20, 1.0f), 9) << "the tenth second completes the period begun by the first notice";
    EXPECT_EQ(notice.GetState(), CNoticeWnd::kStateNone);

    for (uint8_t kind : {1, 5}) {
        SCOPED_TRACE(kind);
        notice.AddNotice(4, "Event");
        Frames(30, 1.0f);
        notice.AddNotice(kind, "Fresh");
        // 60 fresh seconds give 59 draws. Had the 30 seconds of the event notice been counted in,
        // only 29 would follow.
        EXPECT_EQ(Frames(70, 1.0f), 59) << "these kinds restart the timer";
        EXPECT_EQ(notice.GetState(), CNoticeWnd::kStateNone);
    }
}

TEST_F(MarqueeTest, KindTwoIsShownAndHiddenTenSecondsEachWithoutEnd) {
    notice.AddNotice(2, "Sale");
    std::vector<int> drawnPerTen;
    for (int i = 0; i < 6; ++i) drawnPerTen.push_back(Frames(10, 1.0f));
    // The frame that completes a half draws nothing.
    EXPECT_EQ(drawnPerTen, (std::vector<int>{9, 0, 9, 0, 9, 0}));
    // Unlike the kinds that last sixty seconds, this one keeps its state after a full minute.
    EXPECT_EQ(notice.GetState(), 2);
}

TEST_F(MarqueeTest, TheLineSitsBottomRightOrCentredForKindFiveMeasuredBetweenTwoX) {
    struct Case {
        uint8_t kind;
        const char* text;
        RectF rect;
    };
    // "Notice" measures (6 + 2) x 7 = 56 wide, 12 + 4 high.
    const Case cases[] = {
        {1, "Notice", {1360 - 120 - 56, 768 - 65, 1360 - 120, 768 - 65 + 16}},
        {4, "Notice", {1360 - 120 - 56, 768 - 65, 1360 - 120, 768 - 65 + 16}},
        {5, "Notice", {680 - 28, 384 - 110, 680 + 28, 384 - 110 + 16}},
        {1, "  two  ", {1360 - 120 - 63, 768 - 65, 1360 - 120, 768 - 65 + 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        notice.AddNotice(c.kind, c.text);
        // For kind 5 the middle is 1360 / 2 = 680 and half the width is 28, so the line runs from
        // 652 to 708 with its top at 384 - 110 = 274. The spaces around "two" are measured too: (7
        // + 2) x 7 = 63.
        const RectF& r = notice.GetTextRect();
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
    }
    gui.SetScreen(2720, 1536);
    // Needed after the size change, so that the next notice is placed with the new scale.
    notice.ResetLayout();
    notice.AddNotice(5, "Notice");
    // Half the doubled height is 768, and the lift of 110 doubles to 220, which gives 548.
    EXPECT_EQ(notice.GetTextRect().top, 768 - 220) << "the lift scales with the screen";
}

TEST_F(MarqueeTest, TheLineBlinksBetweenPaleAndItsKindsColourEveryNineRelayouts) {
    notice.AddNotice(1, "Blink");
    std::vector<std::pair<int, Rgba>> changes{{0, notice.GetColor()}};
    // 200 frames of 0.01 s make 2 seconds, far from the sixty at which the line would end.
    frame.m_fFrameStep = 0.01f;
    for (int drawn = 1; drawn <= 200; ++drawn) {
        notice.OnDraw();
        // Records a frame only when the colour differs from the last one noted, so the list stays
        // as short as the number of flips.
        if (notice.GetColor() != changes.back().second) changes.emplace_back(drawn, notice.GetColor());
    }
    // A re-layout every 9 drawn frames; the colour flips after every 9 of them.
    const std::vector<std::pair<int, Rgba>> expected = {
        {0, CNoticeWnd::kPale}, {81, {255, 255, 255, 255}}, {162, CNoticeWnd::kPale}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(notice.boxes, 200) << "every drawn frame has its box";
}

TEST_F(MarqueeTest, EmptyOrUnknownNoticesChangeOnlyWhatTheyMean) {
    notice.AddNotice(1, "Kept");
    // An empty text of a known kind removes the line, even though one was showing.
    notice.AddNotice(1, "");
    EXPECT_FALSE(notice.IsLineLaidOut());
    EXPECT_EQ(Frames(5, 1.0f), 0) << "an empty notice draws nothing";

    notice.AddNotice(1, "Kept");
    notice.AddNotice(9, "Only text");
    EXPECT_EQ(notice.GetState(), 1);
    EXPECT_EQ(notice.GetNoticeText(), "Kept");
    // An unknown kind replaces the shown text but touches neither the state nor the stored notice.
    EXPECT_EQ(notice.GetShownText(), "Only text");

    notice.AddNotice(CNoticeWnd::kKindFloating, "");
    EXPECT_TRUE(notice.GetFloatingNotices().empty());
    notice.AddNotice(CNoticeWnd::kKindFloating, "Floating");
    EXPECT_EQ(notice.GetShownText(), "Only text") << "a floating notice leaves the line alone";
}

TEST_F(MarqueeTest, FloatingNoticesShowOneAfterTheOtherThirtySecondsEachAboveTheChatBox) {
    for (const char* text : {"one", "two", "three"}) notice.AddNotice(CNoticeWnd::kKindFloating, text);
    Frames(100, 1.0f);
    ASSERT_EQ(notice.floatDraws.size(), 90u);
    const std::string order[] = {"one", "two", "three"};
    // Draws 0 to 29 belong to the first notice, 30 to 59 to the second and 60 to 89 to the third.
    // All thirty frames of each draw, and the last 10 of the 100 frames find the queue empty.
    for (size_t i = 0; i < 90; ++i) EXPECT_EQ(notice.floatDraws[i].text, order[i / 30]) << i;
    EXPECT_TRUE(notice.GetFloatingNotices().empty());
    // Chat base line 768 - 61, message area 20, box 12 + 4 high, 10 above it; 55 from the left.
    const RectF& box = notice.floatDraws[0].box;
    EXPECT_EQ(box.left, 55.0f);
    // Worked out, the top is 661 and the bottom 677.
    EXPECT_EQ(box.top, 768.0f - 61 - 20 - 16 - 10);
    EXPECT_EQ(box.bottom, box.top + 16);
    EXPECT_EQ(box.right, 55.0f + (3 + 2) * 7);
}

TEST_F(MarqueeTest, AFloatingNoticePulsesFromRedToYellowAndBack) {
    notice.AddNotice(CNoticeWnd::kKindFloating, "Pulse");
    // 300 frames of 0.1 s are exactly one life of 30 seconds, so the whole pulse is recorded.
    Frames(300, 0.1f);
    ASSERT_EQ(notice.floatDraws.size(), 300u);
    EXPECT_EQ(notice.floatDraws[0].colour, (Rgba{255, 0, 0, 0})) << "the alpha byte stays 0";
    // Red stays at 255 and blue at 0, so the green byte alone tells how far the colour has moved
    // toward yellow.
    size_t yellow = 0;
    while (yellow < 300 && notice.floatDraws[yellow].colour[1] < 254) ++yellow;
    ASSERT_LT(yellow, 300u) << "it reaches yellow within its life";
    // The search goes on from the yellow frame, as the very first frame is red too and would prove
    // nothing.
    size_t red = yellow;
    while (red < 300 && notice.floatDraws[red].colour[1] > 0) ++red;
    EXPECT_LT(red, 300u) << "and swings back to red";
    for (const auto& d : notice.floatDraws) {
        EXPECT_EQ(d.colour[0], 255);
        EXPECT_EQ(d.colour[2], 0);
    }
}

TEST_F(MarqueeTest, ADisplayChangeMovesFloatingNoticesToTheirNewPlace) {
    notice.AddNotice(CNoticeWnd::kKindFloating, "one");
    gui.SetScreen(2720, 1536);
    notice.ResetLayout();
    const FloatingNotice& f = testsupport::First(notice.GetFloatingNotices());
    EXPECT_EQ(f.box.left, 130.0f) << "65 x the horizontal scale after a change, where a new one takes 55";
    // The chat distances 61 and 20 double with the screen while 12 and 10 stay as they are, giving
    // 1352. A repositioned notice subtracts the bare text height of 12, where a new one subtracts
    // 16.
    EXPECT_EQ(f.box.top, 1536.0f - 122 - 40 - 12 - 10);
    notice.AddNotice(CNoticeWnd::kKindFloating, "two");
    // A notice added after the change uses 55 x 2 = 110.
    EXPECT_EQ(testsupport::Last(notice.GetFloatingNotices()).box.left, 110.0f);
}

}  // namespace
