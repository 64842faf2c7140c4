/*
 * Opens the question box with different modes and purposes, clicks or lets time pass, and checks
 * the answer, the calls to the host and the layout. The fake host logs calls as strings: opening
 * logs "push 7", closing logs "pop 7", and an answer's own call comes before the pop. The mode
 * decides which buttons exist (0 none, 1 the first, 2 both, 3 the second), while the purpose
 * decides what an answer does and whether the box expires. Tests clear the log after opening, so
 * that only the step under test is compared.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "client/gui/quest_dlg_box.h"
#include "tests/client/gui/gui_fixture.h"

namespace {

using guitest::FakeHost;
using guitest::GuiTest;
using Calls = std::vector<std::string>;

// Holds a box laid out for a 1360 x 768 screen. The screen is set before Create because the layout
// is computed from it; a test that changes the screen has to have the box laid out again.
class QuestionBox : public GuiTest {
protected:
    QuestionBox() {
        host.SetScreen(1360, 768);
        box.Create();
    }
    /// A point inside button i of the box.
    void Click(size_t i) {
        // The button's rectangle is read at the time of the click, since opening a question may
        // move the buttons. The corner is cut to whole pixels, and 2 more put the point inside the
        // edge.
        const RectF& r = box.m_Body.m_Button[i].m_Rect;
        result = box.OnClick(static_cast<int32_t>(r.left) + 2, static_cast<int32_t>(r.top) + 2);
    }
    // 120 letters without a blank, 840 pixels at the fake host's 7 a letter.
    std::string LongText() { return std::string(120, 'w'); }

    CQuestDlgBox box;
    int32_t result = -1;
};

// The first button gives 100 and the second 200, whatever the purpose. A refusal reaches the host
// only for some purposes: 176 and 2002 send a "no", while 2000 and -1 just close the box.
TEST_F(QuestionBox, AnswersDoWhatThePurposeAsks) {
    struct Case {
        int32_t purpose, mode;
        size_t button;
        int32_t result;
        Calls calls;
    } cases[] = {
        {176, 2, 0, 100, {"barter yes"}},
        {176, 2, 1, 200, {"barter no"}},
        {1000, 1, 0, 100, {"leave world"}},
        {1001, 1, 0, 100, {"leave world"}},
        {2000, 2, 0, 100, {"guild 2000 yes"}},
        {2000, 2, 1, 200, {}},
        {2002, 2, 1, 200, {"guild 2002 no"}},
        {2004, 2, 0, 100, {"guild 2004 yes"}},
        {-1, 3, 1, 200, {}},
    };
    for (const Case& c : cases) {
        box.OpenDlg(LongText(), c.mode, c.purpose);
        // Drops the calls made by opening, so the comparison below starts with the answer.
        host.calls.clear();
        Click(c.button);
        EXPECT_EQ(result, c.result) << c.purpose;
        Calls expected = c.calls;
        // Closing comes after the answer in each case, so the expected list is the purpose's own
        // calls followed by the pop.
        expected.push_back("pop 7");
        EXPECT_EQ(host.calls, expected) << c.purpose;
        EXPECT_FALSE(box.IsShow());
        EXPECT_EQ(box.GetPurpose(), -1);
    }
}

TEST_F(QuestionBox, ClicksBesideTheButtonsOrWithAnItemHeldAreNotTaken) {
    box.OpenDlg(LongText(), 2, 176);
    host.calls.clear();
    EXPECT_EQ(box.OnClick(0, 0), 0);
    // With an item held even a point on a button is not taken: the result is 0, nothing is sent
    // and the question stays open.
    host.m_State.itemHeld = true;
    Click(0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(box.IsShow());
    box.OpenDlg("short", 0, -1);
    Click(0);
    EXPECT_EQ(result, 0);
}

// The second OpenDlg logs a single push and no pop, so the box stays on the host's stack as one
// entry, and the result goes back to -1 for the new question.
TEST_F(QuestionBox, ANewQuestionReplacesTheOpenOneWithoutAnAnswer) {
    struct Case {
        int32_t firstMode, firstPurpose, mode, purpose;
    };
    // The question shown before is lost: nothing is sent for it, neither a refusal nor a withdrawal.
    for (const Case& c : {Case{2, 176, 2, 2000}, Case{2, 2002, 0, 195}, Case{0, 192, 2, 2001}}) {
        box.OpenDlg(LongText(), c.firstMode, c.firstPurpose);
        host.calls.clear();
        box.OpenDlg(LongText(), c.mode, c.purpose);
        EXPECT_EQ(host.calls, (Calls{"push 7"})) << c.firstPurpose;
        EXPECT_EQ(box.GetPurpose(), c.purpose);
        EXPECT_EQ(box.GetMode(), c.mode);
        EXPECT_EQ(box.GetResult(), -1);
        EXPECT_TRUE(box.IsShow());
        box.Close();
    }
}

// While purpose 1000 is shown, OpenDlg is ignored both for another purpose and for the same one,
// so the first text stays. Only the button ends it, and the modal state ends with it.
TEST_F(QuestionBox, TheDisconnectNoticeIsModalAndNeverReplaced) {
    box.OpenDlg("Connection with the server has ended.", 1, 1000);
    EXPECT_TRUE(box.IsModal());
    box.OpenDlg(LongText(), 2, 176);
    box.OpenDlg("again", 1, 1000);
    EXPECT_EQ(box.GetPurpose(), 1000);
    EXPECT_EQ(box.GetText(), "Connection with the server has ended.");
    // A single check with 60 s is far beyond the 5 s and 15 s limits of the other boxes, so the
    // notice must have no limit at all.
    Step(60.0f);
    box.CheckTimeOut();
    EXPECT_TRUE(box.IsShow());
    host.calls.clear();
    Click(0);
    EXPECT_EQ(host.calls, (Calls{"leave world", "pop 7"}));
    EXPECT_FALSE(box.IsModal());
}

// The limit itself already closes the box: at 0.5 s a check, a notice is still shown after nine
// checks (4.5 s) and gone at the tenth (5.0 s). An expired barter question is answered with a
// refusal before the pop, while notices only pop.
TEST_F(QuestionBox, NoticesCloseAfterFiveSecondsAndBarterQuestionsExpireAfterFifteen) {
    struct Case {
        int32_t mode, purpose;
        float closesAfter;
        Calls calls;
    } cases[] = {
        {0, -1, 5.0f, {"pop 7"}},
        {0, 195, 5.0f, {"pop 7"}},
        // The own request waiting closes like any notice; the barter window keeps the request.
        {0, 192, 5.0f, {"pop 7"}},
        {2, 176, 15.0f, {"barter no", "pop 7"}},
    };
    for (const Case& c : cases) {
        box.OpenDlg(c.mode == 0 ? "short" : LongText(), c.mode, c.purpose);
        host.calls.clear();
        // Sets the frame time once; each CheckTimeOut below adds it again. Half a second is exact
        // in binary, so the sums meet the limits without rounding.
        Step(0.5f);
        const int frames = static_cast<int>(c.closesAfter / 0.5f);
        for (int i = 0; i < frames - 1; ++i) box.CheckTimeOut();
        EXPECT_TRUE(box.IsShow()) << c.purpose;
        box.CheckTimeOut();
        EXPECT_FALSE(box.IsShow()) << c.purpose;
        EXPECT_EQ(host.calls, c.calls) << c.purpose;
    }
    // A guild question has no time limit: after 100 s it still waits for an answer.
    box.OpenDlg(LongText(), 2, 2000);
    Step(100.0f);
    box.CheckTimeOut();
    EXPECT_TRUE(box.IsShow());
}

// A short text without buttons goes on the strip, where the label starts at the strip's left edge
// and the strip itself takes hits. Otherwise the frame is used, and its bottom piece and buttons
// move down as the text grows.
TEST_F(QuestionBox, ShortNoticesUseTheStripAndLongTextsMakeTheFrameTaller) {
    box.OpenDlg("short", 0, -1);
    EXPECT_EQ(box.m_bStrip, 1);
    EXPECT_FLOAT_EQ(box.m_Label.m_Rect.left, static_cast<float>(box.m_Body.m_nBgLeft));
    EXPECT_TRUE(box.HitTest(box.m_Body.m_nBgLeft + 1, box.m_Body.m_nBgTop + 1));

    box.OpenDlg("short", 1, -1);  // a button mode always takes the frame
    EXPECT_EQ(box.m_bStrip, 0);
    // Copied before the long text is opened, because the next OpenDlg moves these same pieces.
    const int32_t shortBottom = box.m_Body.m_Frame[2].m_nY;
    const float shortButton = box.m_Body.m_Button[0].m_Rect.top;

    // 84 words of 4 letters at 7 px in a label of 222 px: 6 words a line, 14 lines of 15 px: the frame
    // grows by what the usual body lacks, and the OK button stays below the words.
    std::string words = "wwww";
    // Six words and their blanks are 29 letters, 203 pixels; a seventh would make 34 letters, 238
    // pixels, more than the label's 222. So 84 words fill 14 lines, 210 pixels high.
    for (int i = 1; i < 84; ++i) words += " wwww";
    box.OpenDlg(words, 1, -1);
    const RectF& label = box.m_Label.m_Rect;
    EXPECT_FLOAT_EQ(label.bottom - label.top, 14.0f * 15.0f);
    EXPECT_GT(box.m_Body.m_Frame[2].m_nY, shortBottom);
    EXPECT_GT(box.m_Body.m_Button[0].m_Rect.top, shortButton);
    EXPECT_LE(label.bottom, box.m_Body.m_Button[0].m_Rect.top);
    EXPECT_LE(box.m_Body.m_Button[0].m_Rect.bottom, static_cast<float>(box.m_Body.m_Frame[2].m_nY));
}

/// The lines a text breaks into at blanks for a width, at the fake host's 7 px a letter.
std::vector<std::string> WrapAtBlanks(const std::string& text, float width) {
    // Fills each line with as many words as fit and never splits a word. A word wider than the
    // width therefore gets a line of its own that is too long, which the caller checks for. An
    // empty text gives one empty line.
    std::vector<std::string> lines;
    std::string line, word;
    std::istringstream words(text);
    while (words >> word) {
        const std::string joined = line.empty() ? word : line + " " + word;
        // The first word of a line is accepted without measuring; otherwise a word that is too
        // wide would push an empty line before itself.
        if (!line.empty() && static_cast<float>(joined.size() * FakeHost::kCharWidth) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
    }
    // The loop stores a line only when the next word overflows it, so the last one is still
    // pending here.
    lines.push_back(line);
    return lines;
}

// Every question the game asks here, with the longest names an avatar or a guild can have, keeps its words
// inside the frame and above the buttons on the usual screens.
TEST_F(QuestionBox, EveryQuestionsWordsStayInsideTheFrameAndAboveTheButtons) {
    const std::string name = "Wwwwwwwwwwww";
    struct Case {
        std::string text;
        int32_t mode, purpose;
    } cases[] = {
        {"Would you like to accept an incoming barter request from " + name + "?", 2, 176},
        {"Waiting for " + name + " to accept trade request", 0, 192},
        {"Do you wish to delete " + name + " from the list?", 2, 2004},
        {name + " invites you to join " + name + ".", 2, 2002},
        {"Do you really wish to withdraw from " + name + " guild?", 2, 2000},
        {"Do you really wish to remove " + name + " from the guild?", 2, 2003},
        {"Do you wish to send out this notice?", 2, 2001},
        {"Connection with the server has ended for unknown reasons.", 1, 1000},
        {"Not enough room in the skill window.", 0, 195},
    };
    for (const auto& [w, h] : {std::pair{1366, 768}, {1280, 720}, {1024, 768}, {1920, 1080}}) {
        host.SetScreen(w, h);
        box.m_nWidth = 0;  // laid out again for the screen on the next question
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.purpose << " on " << w << " x " << h);
            // Closing first is needed, not just tidy: the disconnect question with purpose 1000
            // refuses to be replaced, and without this the notice after it would be measured with
            // the old text.
            box.Close();
            box.OpenDlg(c.text, c.mode, c.purpose);
            const RectF& label = box.m_Label.m_Rect;
            const float width = label.right - label.left;
            const std::vector<std::string> lines = WrapAtBlanks(c.text, width);
            // Can fail only for a single word wider than the label, as the wrapping keeps all
            // other lines within it.
            for (const std::string& line : lines)
                EXPECT_LE(static_cast<float>(line.size() * FakeHost::kCharWidth), width) << line;
            // The label has to offer 15 pixels for each line counted independently by the helper
            // above.
            EXPECT_GE(label.bottom - label.top, static_cast<float>(lines.size() * 15));
            if (box.m_bStrip) {
                const CMsgBox& b = box.m_Body;
                // The strip has room for one line only, and no buttons or frame pieces to compare
                // with, so the remaining checks are skipped.
                EXPECT_EQ(lines.size(), 1u);
                EXPECT_GE(label.left, static_cast<float>(b.m_nBgLeft));
                EXPECT_LE(label.right, static_cast<float>(b.m_nBgLeft + b.m_nBgWidth));
                continue;
            }
            const CGUIWindow& top = box.m_Body.m_Frame[0];
            const CGUIWindow& bottom = box.m_Body.m_Frame[2];
            EXPECT_GE(label.left, static_cast<float>(box.m_nLeft));
            EXPECT_LE(label.right, static_cast<float>(box.m_nLeft + box.m_nWidth));
            EXPECT_GE(label.top, static_cast<float>(top.m_nY + top.m_nH));
            EXPECT_LE(label.bottom, static_cast<float>(bottom.m_nY));
            for (size_t i = 0; i < 2; ++i) {
                // Only buttons that the mode shows limit the text; the rectangle of a hidden one
                // says nothing about the layout.
                const bool shown = c.mode == 2 || (c.mode == 1 && i == 0) || (c.mode == 3 && i == 1);
                if (shown) {
                    EXPECT_LE(label.bottom, box.m_Body.m_Button[i].m_Rect.top) << "button " << i;
                }
            }
        }
    }
}

// Horizontal and vertical scales differ: 1920 / 1360 = 1.41176 and 1080 / 768 = 1.40625. Create is
// called again because the fixture laid the box out for the smaller screen.
TEST_F(QuestionBox, LayoutIsCentredForTheScale) {
    host.SetScreen(1920, 1080);
    box.Create();
    EXPECT_EQ(box.m_nLeft, 960 - 179);  // floor(127 x 1.41176)
    EXPECT_EQ(box.m_nTop, 540 - 97);    // floor(69 x 1.40625)
    EXPECT_EQ(box.m_nWidth, 359);
    EXPECT_EQ(box.m_Body.m_nBgWidth, 406);
    box.OpenDlg(LongText(), 2, 2000);
    // Yes and No side by side, 77 x 20 scaled.
    const RectF& yes = box.m_Body.m_Button[0].m_Rect;
    const RectF& no = box.m_Body.m_Button[1].m_Rect;
    // Sizes are rounded up where the offsets above are rounded down: 77 x 1.41176 = 108.7 gives
    // 109, and 20 x 1.40625 = 28.1 gives 29. With lefts at 67 and 185 the buttons are 9 pixels
    // apart.
    EXPECT_FLOAT_EQ(yes.right - yes.left, 109.0f);
    EXPECT_FLOAT_EQ(yes.bottom - yes.top, 29.0f);
    EXPECT_FLOAT_EQ(yes.left, static_cast<float>(box.m_nLeft + 67));
    EXPECT_FLOAT_EQ(no.left, static_cast<float>(box.m_nLeft + 185));
    EXPECT_FLOAT_EQ(yes.top, no.top);
}

}  // namespace
