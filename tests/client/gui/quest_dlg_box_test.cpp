#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/gui/quest_dlg_box.h"
#include "tests/client/gui/gui_fixture.h"

namespace {

using guitest::GuiTest;
using Calls = std::vector<std::string>;

class QuestionBox : public GuiTest {
protected:
    QuestionBox() {
        host.SetScreen(1360, 768);
        box.Create();
    }
    /// A point inside button i of the box.
    void Click(size_t i) {
        const RectF& r = box.m_Body.m_Button[i].m_Rect;
        result = box.OnClick(static_cast<int32_t>(r.left) + 2, static_cast<int32_t>(r.top) + 2);
    }
    std::string LongText() { return std::string(120, 'w'); }

    CQuestDlgBox box;
    int32_t result = -1;
};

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
        host.calls.clear();
        Click(c.button);
        EXPECT_EQ(result, c.result) << c.purpose;
        Calls expected = c.calls;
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
    host.m_State.itemHeld = true;
    Click(0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(box.IsShow());
    box.OpenDlg("short", 0, -1);
    Click(0);
    EXPECT_EQ(result, 0);
}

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

TEST_F(QuestionBox, TheDisconnectNoticeIsModalAndNeverReplaced) {
    box.OpenDlg("Connection with the server has ended.", 1, 1000);
    EXPECT_TRUE(box.IsModal());
    box.OpenDlg(LongText(), 2, 176);
    box.OpenDlg("again", 1, 1000);
    EXPECT_EQ(box.GetPurpose(), 1000);
    EXPECT_EQ(box.GetText(), "Connection with the server has ended.");
    Step(60.0f);
    box.CheckTimeOut();
    EXPECT_TRUE(box.IsShow());
    host.calls.clear();
    Click(0);
    EXPECT_EQ(host.calls, (Calls{"leave world", "pop 7"}));
    EXPECT_FALSE(box.IsModal());
}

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
        Step(0.5f);
        const int frames = static_cast<int>(c.closesAfter / 0.5f);
        for (int i = 0; i < frames - 1; ++i) box.CheckTimeOut();
        EXPECT_TRUE(box.IsShow()) << c.purpose;
        box.CheckTimeOut();
        EXPECT_FALSE(box.IsShow()) << c.purpose;
        EXPECT_EQ(host.calls, c.calls) << c.purpose;
    }
    box.OpenDlg(LongText(), 2, 2000);
    Step(100.0f);
    box.CheckTimeOut();
    EXPECT_TRUE(box.IsShow());
}

TEST_F(QuestionBox, ShortNoticesUseTheStripAndLongTextsMakeTheFrameTaller) {
    box.OpenDlg("short", 0, -1);
    EXPECT_EQ(box.m_bStrip, 1);
    EXPECT_FLOAT_EQ(box.m_Label.m_Rect.left, static_cast<float>(box.m_Body.m_nBgLeft));
    EXPECT_TRUE(box.HitTest(box.m_Body.m_nBgLeft + 1, box.m_Body.m_nBgTop + 1));

    box.OpenDlg("short", 1, -1);  // a button mode always takes the frame
    EXPECT_EQ(box.m_bStrip, 0);
    const int32_t shortBottom = box.m_Body.m_Frame[2].m_nY;
    const float shortButton = box.m_Body.m_Button[0].m_Rect.top;

    // 120 characters of 7 px in a 240 px label: 4 lines and one more at 15 px = 75: the minimum height.
    // 400 characters: 12 lines + 1 = 195 px: the frame grows.
    box.OpenDlg(std::string(400, 'w'), 1, -1);
    EXPECT_GT(box.m_Body.m_Frame[2].m_nY, shortBottom);
    EXPECT_EQ(box.m_Body.m_Frame[2].m_nY, box.m_Body.m_nTop + 195 + 15);
    EXPECT_GT(box.m_Body.m_Button[0].m_Rect.top, shortButton);
}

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
    EXPECT_FLOAT_EQ(yes.right - yes.left, 109.0f);
    EXPECT_FLOAT_EQ(yes.bottom - yes.top, 29.0f);
    EXPECT_FLOAT_EQ(yes.left, static_cast<float>(box.m_nLeft + 67));
    EXPECT_FLOAT_EQ(no.left, static_cast<float>(box.m_nLeft + 185));
    EXPECT_FLOAT_EQ(yes.top, no.top);
}

}  // namespace
