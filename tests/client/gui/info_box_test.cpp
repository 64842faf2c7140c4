/*
 * Checks the message box from the text put in to the lines it shows. AddMessage picks a colour by
 * type, wraps the text to the box's width and appends the lines to a list of at most 100, and
 * ShownLines gives the page of up to four that ends at the shown index. Scrolling and the knob
 * move that index, while Rebuild wraps the stored messages again. The width comes from the screen,
 * so the screen must be set before Create, or Layout called after a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/gui/info_box.h"
#include "client/gui/mouse_message.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/checked_access.h"

namespace {

using guitest::GuiTest;

class InfoBox : public GuiTest {
protected:
    InfoBox() {
        host.SetScreen(1360, 768);
        box.Create();  // 248 px wide: lines up to 243 px, "X" padding included, so 32 characters of 7 px
        // The clock that time stamps are taken from; it stands at 14:05 until a test moves it.
        frame.m_CurrentDate = COLEDateTime(2026, 12, 14, 14, 5, 0);
    }
    // The texts on the visible page, oldest first, so the last one is the line at the shown index.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const CInfoBox::Line* line : box.ShownLines()) out.push_back(line->text);
        return out;
    }

    CInfoBox box;
};

TEST_F(InfoBox, TypesChooseTheColourAndTypesAboveNineAreDropped) {
    const uint8_t green[4] = {0, 255, 0, 255};
    // Type 0 takes the caller's colour, or white when there is none. The other types listed ignore
    // the green passed in; 4 and 5 also set the highlight, and 7 comes out as all zeros.
    struct Case {
        int16_t type;
        const uint8_t* rgba;
        Rgba color;
        uint8_t highlight;
    } cases[] = {
        {0, green, {0, 255, 0, 255}, 0},     {0, nullptr, {255, 255, 255, 255}, 0},
        {1, green, {255, 255, 255, 255}, 0}, {4, nullptr, {193, 235, 216, 255}, 1},
        {5, green, {246, 248, 116, 255}, 1}, {7, green, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        box.AddMessage(c.type, "m", c.rgba);
        const CInfoBox::Line& line = box.GetLine(box.GetLineCount() - 1);
        EXPECT_EQ(line.color, c.color) << c.type;
        EXPECT_EQ(line.highlight, c.highlight) << c.type;
    }
    const size_t n = box.GetLineCount();
    box.AddMessage(10, "dropped", nullptr);
    // Negative types are dropped as well, not only those above nine.
    box.AddMessage(-1, "dropped", nullptr);
    EXPECT_EQ(box.GetLineCount(), n);
}

TEST_F(InfoBox, TheTimeStampGoesInFrontWhenTheOptionIsOn) {
    box.AddMessage(0, "plain   ", nullptr);
    host.m_State.timestamp = true;
    box.AddMessage(0, "stamped", nullptr);
    // The blanks at the end of "plain   " are cut. Its text has no stamp because the option was
    // off, yet its time was kept, which lets Rebuild add the stamp later.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"plain", "[14:05]stamped"}));
    EXPECT_EQ(box.GetLine(0).time, "[14:05]");
}

TEST_F(InfoBox, LongMessagesBreakAtBlanksAndEveryLineIsKept) {
    // 32 characters fit a line.
    const std::string words =
        "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp "
        "qqqq rrrr ssss tttt uuuu vvvv wwww xxxx yyyy zzzz";
    const std::vector<std::string> lines = box.WrapText(words, "");
    // Six words take 29 characters and a seventh would make 34, so the 26 words fill four lines of
    // six and one of two.
    ASSERT_EQ(lines.size(), 5u);  // more than the four of a wrap buffer
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), 32u) << l;
        EXPECT_NE(l.front(), ' ') << l;
        EXPECT_NE(l.back(), ' ') << l;
    }
    // Joining with one blank each must give the message back: a break uses up the blank it falls
    // on and loses nothing else.
    std::string joined;
    for (const std::string& l : lines) joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, words);

    box.AddMessage(0, words, nullptr);
    EXPECT_EQ(box.GetLineCount(), 5u);
    // Only the first line of a message is marked as first; it also holds the whole message, not
    // just its own part.
    EXPECT_EQ(box.GetLine(0).first, 1);
    EXPECT_EQ(box.GetLine(0).message, words);
    EXPECT_EQ(box.GetLine(4).first, 0);
}

TEST_F(InfoBox, ALineExactlyAsWideAsTheBoxStaysWhole) {
    // 250 px wide on this screen: lines up to 245 px, so 33 characters of 7 px with the padding.
    host.SetScreen(1368, 768);
    // Takes over the new width: 248 x 1368 / 1360 = 249.5, rounded up to 250. 33 characters then
    // measure (33 + 2) x 7 = 245, exactly the limit.
    box.Layout();
    const std::string a32(32, 'a'), a33(33, 'a');
    // A word longer than a line is cut at the limit. A blank right after a full line is swallowed,
    // so the next line starts with "bb".
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {a32, {a32}},
        {a33, {a33}},
        {a33 + "a", {a33, "a"}},
        {a33 + " bb", {a33, "bb"}},
        {a32 + " bb", {a32, "bb"}},
    };
    for (const Case& c : cases) EXPECT_EQ(box.WrapText(c.text, ""), c.lines) << c.text;
}

TEST_F(InfoBox, ABoxNotLaidOutYetKeepsEachMessageWhole) {
    CInfoBox unplaced;
    unplaced.Reset();
    // 34 characters, which the laid-out box of the fixture would break into two lines.
    const std::string text = "Your warehouse holds 40 slots now.";
    EXPECT_EQ(unplaced.WrapText(text, ""), std::vector<std::string>{text});
    unplaced.AddMessage(0, text, nullptr);
    ASSERT_EQ(unplaced.GetLineCount(), 1u);
    EXPECT_EQ(unplaced.GetLine(0).message, text);
}

TEST_F(InfoBox, DoubleByteCharactersAreNeverSplit) {
    std::string hangul;
    for (int i = 0; i < 40; ++i) hangul += "\xB0\xA1";
    const std::vector<std::string> lines = box.WrapText("a" + hangul, "");
    // 81 bytes in all: 31 on the first line, then 32 and 18.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 31u);  // "a" and 15 characters: one more byte would split the next one
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size() % 2, 0u);
}

TEST_F(InfoBox, TheListKeepsAHundredLinesAndTheViewFollowsTheNewest) {
    for (int i = 0; i < 101; ++i) box.AddMessage(0, "line " + std::to_string(i), nullptr);
    EXPECT_EQ(box.GetLineCount(), 100u);
    EXPECT_EQ(box.GetLine(0).text, "line 1");
    EXPECT_EQ(testsupport::Last(Texts()), "line 100");
    // Far more steps than there are lines: scrolling stops at the oldest full page instead of
    // running past it.
    for (int i = 0; i < 200; ++i) box.ScrollUp();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"line 1", "line 2", "line 3", "line 4"}));
}

TEST_F(InfoBox, AViewScrolledBackStaysBehindTheNewest) {
    for (int i = 0; i < 10; ++i) box.AddMessage(0, "line " + std::to_string(i), nullptr);
    // The shown index goes from 10 to 7. The next message moves it on to 8, so the view stays
    // three lines behind the newest.
    for (int i = 0; i < 3; ++i) box.ScrollUp();
    EXPECT_EQ(testsupport::Last(Texts()), "line 6");
    box.AddMessage(0, "line 10", nullptr);
    EXPECT_EQ(testsupport::Last(Texts()), "line 7");
    for (int i = 0; i < 5; ++i) box.ScrollDown();
    EXPECT_EQ(testsupport::Last(Texts()), "line 10");
}

TEST_F(InfoBox, RebuildWrapsAgainAndKeepsEachMessagesTime) {
    host.m_State.timestamp = true;
    box.AddMessage(4, "first", nullptr);
    // Moves the clock before rebuilding, so a stamp taken anew would read 18:30 and not the stored
    // 14:05.
    frame.m_CurrentDate = COLEDateTime(2026, 12, 14, 18, 30, 0);
    host.m_State.timestamp = false;
    box.Rebuild();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first"}));
    host.m_State.timestamp = true;
    box.Rebuild();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"[14:05]first"}));
    EXPECT_EQ(box.GetLine(0).color, (Rgba{193, 235, 216, 255}));
}

TEST_F(InfoBox, ShowStaysShutBehindTheExitWindowAndEatsThePendingClick) {
    struct Case {
        const char* name;
        std::vector<int32_t> shown;
        bool opens;
    };
    const Case cases[] = {
        {"nothing else shown", {}, true},
        {"other windows shown", {5, 23}, true},
        {"the exit window shown", {17}, false},
    };
    for (const Case& c : cases) {
        // A mouse record for this case alone, so a click left pending by a refused Show cannot
        // reach the next case.
        CMessage record;
        CScopedInstall<CMessage> recordScope(record);
        CInfoBox b;
        b.Create();
        for (int i = 0; i < 6; ++i) b.AddMessage(0, "line " + std::to_string(i), nullptr);
        // Six lines with the view one step back, at index 5. Opening jumps to the newest at 6; a
        // refused Show leaves the view where it was.
        b.ScrollUp();
        host.shown = c.shown;
        host.calls.clear();
        record.OnLButtonDown(40, 20);
        b.Show();
        EXPECT_EQ(b.IsOpen(), c.opens) << c.name;
        EXPECT_EQ(host.calls, c.opens ? std::vector<std::string>{"push 37"} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(record.IsLClick(), !c.opens) << c.name;
        EXPECT_EQ(b.GetShownIndex(), c.opens ? 6 : 5) << c.name;
    }
}

TEST_F(InfoBox, DraggingTheKnobNeverDividesByAnEmptyOrShortList) {
    box.Show();
    const RectF knob = box.m_Knob.m_Rect;
    // One pixel inside the knob, so the press counts as grabbing it.
    host.m_State.mouseX = static_cast<int32_t>(knob.left) + 1;
    host.m_State.mouseY = static_cast<int32_t>(knob.top) + 1;
    host.m_State.leftButtonDown = true;
    host.m_State.mouseMessage = SEL_LEFTMOUSEDOWN;
    box.HandleKnob();  // empty list
    EXPECT_EQ(host.m_State.mouseMessage, SEL_DRAGWINDOW);
    EXPECT_EQ(box.GetShownIndex(), 0);
    box.AddMessage(0, "one", nullptr);
    box.AddMessage(0, "two", nullptr);
    // The button is still held, so the same drag goes on. With two lines there is nothing to
    // scroll and the index stays at the line count.
    box.HandleKnob();  // fewer lines than a page
    EXPECT_EQ(box.GetShownIndex(), 2);

    // Makes 42 lines. The top of the track gives index 4, the end of the first page of four, and
    // the bottom gives 42.
    for (int i = 0; i < 40; ++i) box.AddMessage(0, "line " + std::to_string(i), nullptr);
    host.m_State.mouseY = 7;  // the top of the track: the oldest page
    box.HandleKnob();
    EXPECT_EQ(box.GetShownIndex(), 4);
    host.m_State.mouseY = 500;  // far below: the newest
    box.HandleKnob();
    EXPECT_EQ(box.GetShownIndex(), 42);
    // Once the button is up, the mouse at the top of the track no longer moves the view.
    host.m_State.leftButtonDown = false;
    host.m_State.mouseY = 7;
    box.HandleKnob();
    EXPECT_EQ(box.GetShownIndex(), 42);
}

}  // namespace
