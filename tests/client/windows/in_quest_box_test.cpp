#include "client/windows/community/in_quest_box.h"

#include <gtest/gtest.h>

#include "tests/client/gui/gui_fixture.h"

namespace {

class InQuestBoxTest : public guitest::GuiTest {
protected:
    void SetUp() override { box.Create(); }
    /// Polls as the owner does while it draws: the answers in order, stopping at the first one.
    std::vector<int16_t> Poll(int frames, float seconds) {
        Step(seconds);
        std::vector<int16_t> answers;
        for (int i = 0; i < frames; ++i)
            if (int16_t a = box.CheckResult(); a != 0) answers.push_back(a);
        return answers;
    }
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
    const Case cases[] = {
        {2, 10.0f, {200}}, {1, 10.0f, {100}}, {3, 10.0f, {200}},
        {0, 10.0f, {300}}, {1, 0.0f, {}},     {2, 11.0f, {}},
    };
    for (const Case& c : cases) {
        box.SetMessage("Join the party?", c.mode);
        box.SetBoxID(101, c.limit);
        EXPECT_EQ(Poll(21, 0.5f), c.answers) << c.mode << " " << c.limit;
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
    const Case cases[] = {{1, 0, 100}, {2, 0, 100}, {2, 1, 200}, {3, 1, 200}};
    for (const Case& c : cases) {
        box.SetMessage("Leave the party?", c.mode);
        box.SetBoxID(102, 0.0f);
        auto [x, y] = Centre(box.m_MsgBox.m_Button[static_cast<size_t>(c.button)]);
        EXPECT_EQ(box.OnLButtonUp(x, y), c.answer) << c.mode << " " << c.button;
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
    EXPECT_TRUE(box.IsAsking(-1));
}

TEST_F(InQuestBoxTest, AOneLineNoticeWithoutButtonsUsesTheCompactFrame) {
    box.SetMessage("Waiting.", 0);
    EXPECT_TRUE(box.IsCompact());
    box.SetMessage("Waiting.", 1);
    EXPECT_FALSE(box.IsCompact());
    std::string twoWords(81, 'w');
    twoWords[40] = ' ';
    box.SetMessage(twoWords, 0);
    EXPECT_FALSE(box.IsCompact());
}

}  // namespace
