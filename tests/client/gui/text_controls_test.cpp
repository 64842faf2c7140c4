/*
 * Checks the text controls through their state and computed layout, without drawing: number
 * grouping, the edit box, the static label and the fading chat list. Text widths come from the
 * fake host at 7 pixels a byte, which is where the expected edges and cut points come from. The
 * edit box's Layout is not a pure query, since each call with the focus set also moves the caret's
 * blinking on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/gui/chating_list_box.h"
#include "client/gui/edit_box.h"
#include "client/gui/static_text.h"
#include "tests/client/gui/gui_fixture.h"

namespace {

using guitest::GuiTest;

// A whole number is written anew, so "007" loses its zeros, and the sign is not counted as a digit
// in the groups. Text that is empty or not wholly a number comes back unchanged.
TEST_F(GuiTest, ThousandsSeparatorsGroupWholeNumbersOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"1234567", "1,234,567"},
                 {"999", "999"},
                 {"1000", "1,000"},
                 {"-12345", "-12,345"},
                 {"007", "7"},
                 {"0", "0"},
                 {"", ""},
                 {"12a", "12a"}};
    for (const Case& c : cases) EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
}

TEST_F(GuiTest, EditBoxShowsCaretEveryOtherFrameAndMeasuresWithPadding) {
    GUIEditBox box(20);
    box.SetTextString("1234567");
    box.SetNumberFormat(true);
    box.m_Rect = RectF{40, 50, 200, 70};
    // -1 for both coordinates means the box's own rectangle gives the position. The right edge
    // follows the text, 40 + 77 = 117, not the rectangle's 200.
    GUIEditBox::Shown s = box.Layout(-1, -1);
    EXPECT_EQ(s.text, "1,234,567");
    EXPECT_EQ(s.left, 40);
    EXPECT_EQ(s.top, 50);
    EXPECT_EQ(s.right, 40 + 11 * 7);  // "X1,234,567X"
    EXPECT_EQ(s.bottom, 50 + 12);

    box.SetNumberFormat(false);
    box.SetFocus(true, 0);
    std::vector<std::string> frames;
    // Every Layout call counts as a frame: the caret shows on the first and third and is missing
    // on the second and fourth.
    for (int i = 0; i < 4; ++i) frames.push_back(box.Layout(5, 6).text);
    EXPECT_EQ(frames, (std::vector<std::string>{"1234567|", "1234567", "1234567|", "1234567"}));
    EXPECT_EQ(box.Layout(5, 6).left, 5);
}

// The start of the text is dropped so that its end, where typing goes on, stays visible. Cutting
// by bytes could leave the second half of a double-byte character in front. The rest must be
// narrower than the box: at width 7 even a last letter of 7 pixels goes.
TEST_F(GuiTest, EditBoxTailStartsAtACharacterBoundaryWhileTheChatBoxIsShown) {
    GUIEditBox box(200);
    // Two double-byte characters then ASCII: 4 + 6 bytes, 70 px wide.
    const std::string text =
        "\xB0\xA1\xB0\xA2"
        "abcdef";
    box.SetTextString(text);
    struct Case {
        int32_t width;
        std::string shown;
    } cases[] = {
        {-1, text},   // chat box hidden: the whole text
        {100, text},  // fits
        {60,
         "\xB0\xA2"
         "abcdef"},      // 70 and more: drop one whole character
        {50, "abcdef"},  // 56 px is still too wide: drop the next whole character
        {7, ""},
    };
    for (const Case& c : cases) {
        host.m_State.chatInputWidth = c.width;
        EXPECT_EQ(box.Layout(0, 0).text, c.shown) << c.width;
    }
}

TEST_F(GuiTest, EditBoxNumbersFromTextAreZeroWhenNotNumeric) {
    GUIEditBox box(20);
    box.SetText("12345678901");
    // The value doesn't fit in 32 bits, so it proves that GetInt64 doesn't go through the narrower
    // GetInt.
    EXPECT_EQ(box.GetInt64(), 12345678901LL);
    box.SetText("abc");
    EXPECT_EQ(box.GetInt(), 0);
    EXPECT_EQ(box.GetInt64(), 0);
    box.SetText(nullptr);
    EXPECT_EQ(box.GetText(), "");
}

TEST_F(GuiTest, StaticTextRectangleSettersAndAutoSize) {
    CStaticText label;
    label.SetPos(100, 20);
    // SetSize takes the right and bottom edges, not a width and height: 300 - 100 = 200 wide and
    // 40 - 20 = 20 high.
    label.SetSize(300, 40);
    EXPECT_EQ(label.GetWidth(), 200);
    EXPECT_FLOAT_EQ(label.m_Rect.bottom - label.m_Rect.top, 20.0f);
    // The label takes a hit even at a point outside its rectangle.
    EXPECT_TRUE(label.HitTest(-5, -5));

    label.SetInt(-42);
    EXPECT_EQ(label.GetText(), "-42");
    EXPECT_EQ(label.GetInt(), -42);
    // The largest unsigned 64-bit value; printed as signed it would read -1.
    label.SetInt64(18446744073709551615ull);
    EXPECT_EQ(label.GetText(), "18446744073709551615");
    label.SetNumberFormat(true);
    label.SetText("1234567");
    EXPECT_EQ(label.ShownText(), "1,234,567");
}

TEST_F(GuiTest, FadingListKeepsTenLinesAndDropsThemAfterFortySeconds) {
    CChatingListBox list;
    for (int i = 0; i < 11; ++i) list.AddString("line " + std::to_string(i), nullptr);
    ASSERT_EQ(list.m_Lines.size(), 10u);
    EXPECT_EQ(list.m_Lines.front().text, "line 1");
    const uint8_t green[4] = {0, 255, 0, 200};
    list.AddString("green", green);
    EXPECT_EQ(list.m_Lines.back().color, (Rgba{0, 255, 0, 200}));
    EXPECT_EQ(list.m_Lines.front().color, (Rgba{255, 255, 255, 255}));

    list.ResetContent();
    list.AddString("old", nullptr);
    list.Age(30.0f);
    list.AddString("new", nullptr);
    list.Age(10.0f);  // "old" is exactly 40 s old: still shown
    ASSERT_EQ(list.m_Lines.size(), 2u);
    list.Age(0.016f);  // the first frame after 40 s
    ASSERT_EQ(list.m_Lines.size(), 1u);
    EXPECT_EQ(list.m_Lines.front().text, "new");
    // "new" was added after the first 30 s, so it is 10.016 s old here and passes the limit at
    // 40.016 s; each line ages from its own start.
    list.Age(30.0f);
    EXPECT_TRUE(list.m_Lines.empty());
}

}  // namespace
