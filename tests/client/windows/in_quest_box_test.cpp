/*
 * Checks the question box: its answers by time limit and by button, its compact form for short
 * notices, and the placing of its words. SetMessage comes first with the text and the mode, then
 * SetBoxID with the id and the limit; after that an answer comes from CheckResult, polled frame by
 * frame, or from OnLButtonUp. Answers are numbers, and 0 means none yet. The last test repeats the
 * box's word wrapping with the fake host's fixed character width to prove that the text fits.
 */
#include "client/windows/community/in_quest_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/client/gui/gui_fixture.h"

namespace {

class InQuestBoxTest : public guitest::GuiTest {
protected:
    void SetUp() override { box.Create(); }
    /// Polls as the owner does while it draws: the answers in order, stopping at the first one.
    std::vector<int16_t> Poll(int frames, float seconds) {
        Step(seconds);
        std::vector<int16_t> answers;
        // Runs through all the frames even after an answer, so an answer given twice would appear
        // as a second entry.
        for (int i = 0; i < frames; ++i)
            if (int16_t a = box.CheckResult(); a != 0) answers.push_back(a);
        return answers;
    }
    // Averages the edges and cuts to whole pixels: 100 and 175 give 137.
    std::pair<int32_t, int32_t> Centre(const CLogInButton& b) {
        return {static_cast<int32_t>((b.m_Rect.left + b.m_Rect.right) / 2),
                static_cast<int32_t>((b.m_Rect.top + b.m_Rect.bottom) / 2)};
    }

    CInQuestBox box;
};

TEST_F(InQuestBoxTest, ATimeLimitAnswersByModeOnceItRunsOut) {
    struct Case {
        int32_t mode;
        float limit;
        std::vector<int16_t> answers;  // over 10.5 seconds of frames
    };
    // When time runs out, mode 1 answers 100, modes 2 and 3 answer 200, and mode 0 answers 300. A
    // limit of 0 never runs out, and 11 seconds aren't reached in 21 frames of 0.5.
    const Case cases[] = {
        {2, 10.0f, {200}}, {1, 10.0f, {100}}, {3, 10.0f, {200}},
        {0, 10.0f, {300}}, {1, 0.0f, {}},     {2, 11.0f, {}},
    };
    for (const Case& c : cases) {
        box.SetMessage("Join the party?", c.mode);
        // Has to follow SetMessage, which clears the limit; the other way round the limit would be
        // lost.
        box.SetBoxID(101, c.limit);
        EXPECT_EQ(Poll(21, 0.5f), c.answers) << c.mode << " " << c.limit;
        // Running out of time gives an answer but doesn't close the box, unlike a click on a
        // button.
        EXPECT_TRUE(box.IsAsking(101));
    }
    // A 0 right after the message keeps the cleared limit.
    box.SetMessage("x", 2);
    box.SetBoxID(5, 0.0f);
    EXPECT_TRUE(Poll(100, 1.0f).empty());
}

TEST_F(InQuestBoxTest, ClicksOnTheModesButtonsAnswerAndClose) {
    struct Case {
        int32_t mode;
        int button;
        int16_t answer;
    };
    // Button 0 answers 100 and button 1 answers 200. Mode 1 uses the first, mode 3 the second, and
    // mode 2 both.
    const Case cases[] = {{1, 0, 100}, {2, 0, 100}, {2, 1, 200}, {3, 1, 200}};
    for (const Case& c : cases) {
        box.SetMessage("Leave the party?", c.mode);
        box.SetBoxID(102, 0.0f);
        auto [x, y] = Centre(box.m_MsgBox.m_Button[static_cast<size_t>(c.button)]);
        EXPECT_EQ(box.OnLButtonUp(x, y), c.answer) << c.mode << " " << c.button;
        // Each row has an answer other than 0, so the box must be hidden after the click.
        EXPECT_EQ(box.IsShow(), c.answer == 0);
        EXPECT_EQ(box.OnLButtonUp(-5, -5), 0);
    }
    // On the box but off its buttons: no answer, still asking.
    box.SetMessage("Leave the party?", 2);
    box.SetBoxID(102, 0.0f);
    EXPECT_EQ(box.OnLButtonUp(box.m_MsgBox.m_nLeft + 3, box.m_MsgBox.m_nTop + 3), 0);
    EXPECT_TRUE(box.IsAsking(102));
    box.Close();
    EXPECT_FALSE(box.IsShow());
    EXPECT_FALSE(box.IsAsking(102));
    // Close resets the id to -1, so a late question about 102 is no longer taken as open.
    EXPECT_TRUE(box.IsAsking(-1));
}

TEST_F(InQuestBoxTest, AOneLineNoticeWithoutButtonsUsesTheCompactFrame) {
    box.SetMessage("Waiting.", 0);
    EXPECT_TRUE(box.IsCompact());
    box.SetMessage("Waiting.", 1);
    EXPECT_FALSE(box.IsCompact());
    // Two words of 40 letters with a blank between them: too long for one line, but able to wrap,
    // so the compact form is refused even without buttons.
    std::string twoWords(81, 'w');
    twoWords[40] = ' ';
    box.SetMessage(twoWords, 0);
    EXPECT_FALSE(box.IsCompact());
}

// The party's and the duel's questions, with the longest names an avatar can have, keep their words inside
// the frame and above the buttons on the usual screens; a one-line notice stands on the strip.
TEST_F(InQuestBoxTest, EveryQuestionsWordsStayInsideTheFrameAndAboveTheButtons) {
    const std::string name = "Wwwwwwwwwwww";
    struct Case {
        std::string text;
        int32_t mode;
    } cases[] = {
        {name + "  sends you a party invitation.", 2},
        {"Do you want to leave the party?", 2},
        {"Will you challenge " + name + " to a duel?", 2},
        {"Level 120 " + name + " challenges you to a duel.  Do you accept?", 2},
        {"Please wait while " + name + " accepts your challenge", 3},
        {"Waiting.", 0},
    };
    const int32_t lineHeight = host.LineHeight();
    for (const auto& [w, h] : {std::pair{1366, 768}, {1280, 720}, {1024, 768}}) {
        host.SetScreen(w, h);
        // Creates the box again after the size change, so its layout is worked out for the new
        // screen.
        box.Create();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << " on " << w << " x " << h);
            box.SetMessage(c.text, c.mode);
            const RectF& text = box.m_Text.m_Rect;
            const CMsgBox& frame = box.m_MsgBox;
            // Drawn as the box draws it: wrapped at blanks, one line height a line from the top.
            int32_t lines = 1;
            std::string line;
            // Each turn takes one word: end is the next blank or the end of the text, and the
            // loop's step then skips that blank. A double blank, as after the name in the
            // invitation, gives an empty word that still adds one character of width.
            for (size_t i = 0; i <= c.text.size(); ++i) {
                const size_t end = std::min(c.text.find(' ', i), c.text.size());
                const std::string word = c.text.substr(i, end - i);
                const std::string joined = line.empty() ? word : line + " " + word;
                if (!line.empty() && static_cast<float>(joined.size() * guitest::FakeHost::kCharWidth) >
                                         text.right - text.left) {
                    ++lines;
                    line = word;
                } else {
                    line = joined;
                }
                // Wrapping happens at blanks alone, so a single word wider than the text area
                // could not be saved by a new line.
                EXPECT_LE(static_cast<float>(word.size() * guitest::FakeHost::kCharWidth),
                          text.right - text.left);
                i = end;
            }
            EXPECT_GE(text.bottom - text.top, static_cast<float>(lines * lineHeight));
            if (box.IsCompact()) {
                EXPECT_GE(text.left, static_cast<float>(frame.m_nBgLeft));
                EXPECT_LE(text.right, static_cast<float>(frame.m_nBgLeft + frame.m_nBgWidth));
                EXPECT_GE(text.top, static_cast<float>(frame.m_nBgTop));
                EXPECT_LE(text.bottom, static_cast<float>(frame.m_nBgTop + frame.m_nBgHeight));
                // The compact form has its own strip and no buttons, so the checks on frame and
                // buttons below don't apply.
                continue;
            }
            EXPECT_GE(text.left, static_cast<float>(frame.m_nLeft));
            EXPECT_LE(text.right, static_cast<float>(frame.m_nLeft + frame.m_nWidth));
            // The words must lie between the lower edge of the first frame piece and the upper
            // edge of the third.
            EXPECT_GE(text.top, static_cast<float>(frame.m_Frame[0].m_nY + frame.m_Frame[0].m_nH));
            EXPECT_LE(text.bottom, static_cast<float>(frame.m_Frame[2].m_nY));
            for (size_t i = 0; i < 2; ++i) {
                // Mode 2 shows both buttons, mode 1 the first and mode 3 the second; a hidden
                // button sets no limit for the text.
                const bool shown = c.mode == 2 || (c.mode == 1 && i == 0) || (c.mode == 3 && i == 1);
                if (shown) {
                    EXPECT_LE(text.bottom, frame.m_Button[i].m_Rect.top) << "button " << i;
                }
            }
        }
    }
}

}  // namespace
