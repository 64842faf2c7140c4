#include <gtest/gtest.h>

#include <string>

#include "client/engine/draw_tool.h"
#include "client/session/result_table.h"
#include "tests/client/session/session_fixture.h"

namespace {

using sessiontest::kRed;
using sessiontest::SessionTest;
using Answer = CErrorMsgWnd::Answer;

TEST_F(SessionTest, EachResultCodeIsShownTheWayItsRowSays) {
    struct Case {
        GS_RESULT code;
        int32_t askedType;
        // What the player sees: the box (with its type), a chat line, an info line, or nothing.
        bool box;
        int32_t type;
        int32_t textID;
        bool chat;
        bool info;
    } cases[] = {
        {3, 1, true, 1, 51, false, false},      // a plain box
        {5, 0, true, 1, 43, false, false},      // the OK button is forced on a notice
        {53, 2, true, 1, 95, false, false},     // and on a question
        {40, 0, true, 1, 67, false, false},     //
        {34, 1, false, 0, 64, true, false},     // a red chat line instead
        {66, 1, false, 0, 145, false, true},    // a red line of the system message list instead
        {69, 1, false, 0, 149, false, true},    //
        {77, 1, false, 0, 0, false, false},     // nothing at all
        {999, 1, true, 1, 349, false, false},   // a code the client does not know
        {1000, 1, true, 1, 231, false, false},  // the client's own code for a lost connection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        box.Close();
        host = {};
        box.ShowResult(c.code, c.askedType);
        EXPECT_EQ(host.sounds, std::vector<std::string>{"error.wav"});  // also when no box opens
        EXPECT_EQ(box.IsShow(), c.box);
        if (c.box) {
            EXPECT_EQ(box.GetType(), c.type);
            EXPECT_EQ(box.GetMsgID(), static_cast<int32_t>(c.code));
            EXPECT_EQ(box.GetText(), LoadTextStringCopy(c.textID));
        }
        ASSERT_EQ(host.chat.size(), c.chat ? 1u : 0u);
        ASSERT_EQ(host.info.size(), c.info ? 1u : 0u);
        if (c.chat) {
            EXPECT_EQ(host.chat[0].type, 7);
        }
        for (const auto& line : c.chat ? host.chat : host.info) {
            EXPECT_EQ(line.text, LoadTextStringCopy(c.textID));
            EXPECT_EQ(line.colour, kRed);
        }
    }
}

TEST_F(SessionTest, EveryRowOfTheResultTableNamesATextOfTheStringTable) {
    for (const ResultRow& row : ResultRows()) {
        SCOPED_TRACE(row.code);
        if (row.shown == ResultShown::kNothing) continue;
        EXPECT_FALSE(LoadTextStringCopy(row.textID).empty());
    }
    EXPECT_EQ(ResultTraceLine(3), "GS_FAILURE Error!!");
    EXPECT_EQ(ResultTraceLine(8), "GS_LOGON_UPDATE_CLIENT");
    EXPECT_EQ(ResultTraceLine(19), LoadTextStringCopy(537));
    EXPECT_EQ(ResultTraceLine(9), "");
    EXPECT_EQ(ResultTraceLine(4242), "");
}

// Only a result or removal code ends the session: a string-table message or a text that shares one of
// those numbers is an ordinary message.
TEST_F(SessionTest, ClosingASessionEndingMessageRaisesTheExitFlagAndNothingElseDoes) {
    enum class How { kResult, kKick, kStringID };
    enum class Closed { kOK, kClose, kNoticeTimeOut, kEscape, kEscapeStays };
    struct Case {
        How how;
        int32_t code;
        int32_t type;
        Closed closed;
        bool critical;
        bool exits;
    } cases[] = {
        {How::kResult, 1000, 1, Closed::kOK, true, true},
        {How::kResult, 1000, 1, Closed::kClose, true, true},
        {How::kResult, 52, 1, Closed::kOK, true, true},
        {How::kResult, 3, 1, Closed::kOK, false, false},
        {How::kKick, 3, 1, Closed::kOK, true, true},
        {How::kKick, 1, 1, Closed::kClose, true, true},
        {How::kKick, 7, 1, Closed::kOK, false, false},
        {How::kStringID, 52, 1, Closed::kOK, false, false},
        {How::kStringID, 40, 1, Closed::kClose, false, false},
        {How::kKick, 2, 0, Closed::kNoticeTimeOut, true, false},  // a notice closing itself ends nothing
        // Escape seen in a frame closes an OK box, with the same rule for a message that ends the session.
        {How::kResult, 1000, 1, Closed::kEscape, true, true},
        {How::kResult, 3, 1, Closed::kEscape, false, false},
        {How::kStringID, 52, 2, Closed::kEscapeStays, false, false},  // a question waits for its answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.how) << " " << c.code);
        host.m_bExit = false;
        if (c.how == How::kResult) box.ShowResult(static_cast<GS_RESULT>(c.code), c.type);
        if (c.how == How::kKick) box.ShowKickResult(c.code, c.type);
        if (c.how == How::kStringID) box.Show(c.code, c.type);
        ASSERT_TRUE(box.IsShow());
        EXPECT_EQ(box.IsCriticalMsg(), c.critical);
        if (c.closed == Closed::kOK) {
            const auto [x, y] = Centre(box.GetBody().m_Button[0]);
            EXPECT_TRUE(box.OnLButtonUp(x, y));
        }
        if (c.closed == Closed::kClose) {
            EXPECT_TRUE(box.Close());
        }
        if (c.closed == Closed::kNoticeTimeOut) Frames(20, 0.1f);
        if (c.closed == Closed::kEscape || c.closed == Closed::kEscapeStays) {
            gui.m_State.escape = true;
            Frames(1, 0.01f);
            gui.m_State.escape = false;
        }
        EXPECT_EQ(box.IsShow(), c.closed == Closed::kEscapeStays);
        box.Reset();
        EXPECT_EQ(host.m_bExit, c.exits);
    }
    // A removal's texts by code.
    box.ShowKickResult(3, 1);
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(366));
    box.ShowKickResult(9, 1);
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(349));
}

TEST_F(SessionTest, AQuestionIsAnsweredOnlyByItsOwnButtonsAndAReplacedOneIsCancelled) {
    // Asked and answered.
    box.Show(231, CErrorMsgWnd::kTypeQuestion);
    const uint32_t first = box.GetQuestion();
    EXPECT_EQ(box.GetAnswer(first), Answer::kNone);
    EXPECT_FALSE(box.Close());  // neither Escape nor Close takes a question away
    EXPECT_TRUE(box.IsShow());
    auto [x, y] = Centre(box.GetBody().m_Button[0]);
    EXPECT_TRUE(box.OnLButtonUp(x, y));
    EXPECT_EQ(box.GetAnswer(first), Answer::kOK);
    EXPECT_FALSE(box.IsShow());

    box.Show(231, CErrorMsgWnd::kTypeQuestion);
    const uint32_t second = box.GetQuestion();
    std::tie(x, y) = Centre(box.GetBody().m_Button[1]);
    EXPECT_TRUE(box.OnLButtonUp(x, y));
    EXPECT_EQ(box.GetAnswer(second), Answer::kCancel);

    // Replaced by a message before it was answered: closing that message is no OK for the question.
    box.Show(231, CErrorMsgWnd::kTypeQuestion);
    const uint32_t third = box.GetQuestion();
    box.ShowText("Not enough Dien.", CErrorMsgWnd::kTypeOK);
    std::tie(x, y) = Centre(box.GetBody().m_Button[0]);
    EXPECT_TRUE(box.OnLButtonUp(x, y));
    EXPECT_EQ(box.GetAnswer(third), Answer::kCancel);

    // Replaced by another question: the old one is cancelled whatever the new one gets.
    box.Show(231, CErrorMsgWnd::kTypeQuestion);
    const uint32_t fourth = box.GetQuestion();
    box.Show(379, CErrorMsgWnd::kTypeQuestion);
    const uint32_t fifth = box.GetQuestion();
    EXPECT_NE(fourth, fifth);
    std::tie(x, y) = Centre(box.GetBody().m_Button[0]);
    EXPECT_TRUE(box.OnLButtonUp(x, y));
    EXPECT_EQ(box.GetAnswer(fourth), Answer::kCancel);
    EXPECT_EQ(box.GetAnswer(fifth), Answer::kOK);

    // A question without a text is never shown and never answered OK.
    box.Show(0, CErrorMsgWnd::kTypeQuestion);
    EXPECT_FALSE(box.IsShow());
    EXPECT_EQ(box.GetAnswer(box.GetQuestion()), Answer::kCancel);
}

TEST_F(SessionTest, NoticesCloseThemselvesAndClicksOutsideTheButtonsAreNotTaken) {
    box.ShowText("Saved.", CErrorMsgWnd::kTypeNotice);
    EXPECT_TRUE(box.IsBanner());  // one line at the frame's width
    EXPECT_FALSE(box.OnLButtonUp(680, 384));
    Frames(14, 0.1f);
    EXPECT_TRUE(box.IsShow());
    Frames(2, 0.1f);
    EXPECT_FALSE(box.IsShow());

    box.ShowText("Two\nlines.", CErrorMsgWnd::kTypeNotice);
    EXPECT_FALSE(box.IsBanner());

    box.ShowText("An OK box.", CErrorMsgWnd::kTypeOK);
    EXPECT_FALSE(box.OnLButtonUp(0, 0));
    Frames(30, 0.1f);
    EXPECT_TRUE(box.IsShow());  // only notices time out
    EXPECT_FALSE(box.HitTest(0, 0));
    EXPECT_TRUE(box.HitTest(box.m_nLeft + 10, box.m_nTop + 10));

    // Nothing to show: the box stays closed, the sound is played all the same.
    box.Close();
    host.sounds.clear();
    box.ShowText("", CErrorMsgWnd::kTypeOK);
    box.Show(4242, CErrorMsgWnd::kTypeOK);
    EXPECT_FALSE(box.IsShow());
    EXPECT_EQ(host.sounds.size(), 2u);
}

TEST_F(SessionTest, TheBoxIsLaidOutForTheScreenAndATextTooTallIsDropped) {
    struct Case {
        int32_t w, h;
        int32_t left, top, textWidth, minText, textX, textY;
    } cases[] = {
        {1360, 768, 680 - 127, 384 - 69, 215, 70, 680 - 127 + 20, 384 - 69 + 20},
        {1024, 768, 512 - 127, 384 - 69, 215, 70, 512 - 127 + 20, 384 - 69 + 20},
        {2720, 1536, 1360 - 254, 768 - 138, 430, 140, 1360 - 254 + 40, 768 - 138 + 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        gui.SetScreen(c.w, c.h);
        box.Create();
        EXPECT_EQ(box.m_nLeft, c.left);
        EXPECT_EQ(box.m_nTop, c.top);
        EXPECT_EQ(box.m_nTextWidth, c.textWidth);
        EXPECT_EQ(box.m_nMinTextHeight, c.minText);
        EXPECT_EQ(box.m_nTextX, c.textX);
        EXPECT_EQ(box.m_nTextY, c.textY);
    }
    gui.SetScreen(1360, 768);
    box.Create();
    // Short: the base frame. Long: the frame grows with the lines (12 px characters + 3 between).
    box.ShowText("Short.", CErrorMsgWnd::kTypeOK);
    EXPECT_EQ(box.m_nFrameHeight, box.m_nBaseHeight);
    EXPECT_EQ(box.m_nButtonRow, box.m_nBaseHeight + 31);
    const std::string line(30, 'a');  // 210 px: one line each at the text width
    std::string text = line;
    for (int i = 0; i < 5; ++i) text += "\n" + line;
    box.ShowText(text, CErrorMsgWnd::kTypeOK);
    const int32_t lines =
        CDrawTool::GetLineCount(text, 215, [&](std::string_view t) { return gui.TextWidth(t); });
    EXPECT_EQ(box.m_nTextAreaH, (lines + 1) * 15);
    EXPECT_EQ(box.m_nFrameHeight, box.m_nTextAreaH + 43);

    // Taller than the screen below the text's top: dropped, and a session-ending one ends the program.
    std::string tall = line;
    for (int i = 0; i < 40; ++i) tall += "\n" + line;
    box.ShowText(tall, CErrorMsgWnd::kTypeOK);
    EXPECT_FALSE(box.IsShow());
    EXPECT_FALSE(host.m_bExit);
}

TEST_F(SessionTest, ColouredLinesGrowTheFrameAndAnIndexOutsideTheTwentyShowsNothing) {
    box.ShowTextEx(0, "Ring", 255, 0, 0, 255, CErrorMsgWnd::kTypeOK);
    EXPECT_TRUE(box.IsShow());
    EXPECT_EQ(box.GetLineCount(), 1);
    EXPECT_EQ(box.m_nFrameHeight, 139);
    box.ShowTextEx(11, "Necklace", 0, 255, 0, 255, CErrorMsgWnd::kTypeOK);
    EXPECT_EQ(box.GetLineCount(), 12);
    EXPECT_EQ(box.GetLine(0), "Ring");
    EXPECT_EQ(box.GetLine(11), "Necklace");
    EXPECT_EQ(box.m_nFrameHeight, 17 + 11 * 14 + 50);
    EXPECT_EQ(box.m_nButtonRow, box.m_nFrameHeight + 31);
    EXPECT_TRUE(host.sounds.empty());

    for (int32_t index : {-1, 20, 1000}) {
        box.ShowTextEx(index, "x", 1, 2, 3, 4, CErrorMsgWnd::kTypeOK);
        EXPECT_EQ(box.GetLineCount(), 12);
    }
    // An ordinary message after them shows no lines.
    box.ShowText("Plain.", CErrorMsgWnd::kTypeOK);
    EXPECT_EQ(box.GetLineCount(), 0);
}

TEST_F(SessionTest, AReportTellsTheWindowsButNeverReplacesASessionEndingMessage) {
    host.m_pWindows = &windows;
    Client().ReportResult(1000);
    EXPECT_EQ(box.GetMsgID(), 1000);
    Client().ReportResult(71);
    EXPECT_EQ(box.GetMsgID(), 1000);
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(231));
    EXPECT_EQ(windows.ReportedResults(), (std::vector<GS_RESULT>{1000, 71}));

    // A string-table message of the same number is no such message, and a report replaces it.
    box.Show(1000, CErrorMsgWnd::kTypeOK);
    Client().ReportResult(71);
    EXPECT_EQ(box.GetMsgID(), 71);
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(251));
}

}  // namespace
