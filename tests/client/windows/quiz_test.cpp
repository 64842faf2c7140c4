#include "client/windows/community/quiz.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include <GL/gl.h>

#include "client/base/rgba.h"
#include "client/engine/gl_overlay.h"
#include "client/windows/community/npc_interface.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/priv_data.h"
#include "netlib/small_records.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/gl_readback.h"

namespace communitytest {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

constexpr int16_t kSage = 1004;
constexpr uint32_t kSageEntity = 900;
constexpr Rgba kGreen{0, 255, 0, 255};

struct Item {
    int16_t code = 0;
    std::string text;
};
struct Question {
    int16_t right = -1;
    std::string text;
    std::vector<Item> answers;
    std::vector<Item> actions;
    std::vector<Item> replies;
};

/// The quiz window of a real window manager, talking to a sage (NPC 1004) in view; quiz sets are built
/// into the game data by hand.
class QuizTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        auto npc = std::make_unique<CNpcTemplate>();
        npc->m_nNpcID = kSage;
        npc->m_strName = "Sage";
        npc->m_nEntityID = static_cast<int32_t>(kSageEntity);
        ASSERT_TRUE(data.data.m_NPCProp.AddNpcTemplate(std::move(npc)));
        auto* entity = new CNPCEntity();
        auto* record = new TNPC();
        record->SetID(kSageEntity);
        record->SetNpcTemplateID(kSage);
        entity->SetTNPC(record);
        Client().GetClientSession()->AddNPCEntity(entity);
        Client().GetClientSession()->FindNPCEntity(kSageEntity)->SetNpcPos(0.0f, 0.0f, 0.0f);
        me->SetAvtPos(100.0f, 0.0f, 100.0f);
        quiz.Create();
    }
    void AddSet(int16_t id, const std::string& title, const std::vector<Question>& questions) {
        CQuestQuizData& store = data.data.m_QuestQuiz;
        CQuizSet& set = store.NextSet();
        set.m_nID = id;
        set.m_strName = store.KeepText(title);
        const std::span<CQuizQuestion> qs = store.NewQuestions(questions.size());
        for (size_t i = 0; i < questions.size(); ++i) {
            const Question& q = questions[i];
            qs[i].m_nValue1 = static_cast<int16_t>(i);
            qs[i].m_nValue2 = q.right;
            qs[i].m_strText = store.KeepText(q.text);
            const auto list = [&](const std::vector<Item>& items) {
                const std::span<CQuizAnswer> out = store.NewAnswers(items.size());
                for (size_t k = 0; k < items.size(); ++k) {
                    out[k].m_nValue2 = items[k].code;
                    out[k].m_strText = store.KeepText(items[k].text);
                }
                return std::span<const CQuizAnswer>(out);
            };
            qs[i].m_Answers[0] = list(q.answers);
            qs[i].m_Answers[2] = list(q.actions);
            qs[i].m_Answers[3] = list(q.replies);
        }
        set.m_Questions = qs;
        ASSERT_TRUE(store.KeepSet());
    }
    void Talk(int16_t set) {
        quiz.StartTalk(kSage, set);
        ASSERT_TRUE(quiz.IsShow());
        Mark();
    }
    void PressOK() {
        const GUIPoint p = quiz.m_MsgBox.m_Frame.m_Button[0].GetRectPos();
        quiz.LButtonUp(p.x + 3, p.y + 3);
    }
    Texts QuizRequests(size_t count = 0) { return Requests(3011, 3011, count); }

    CQuiz& quiz = *main.WindowOf<CQuiz>();
};

// Right answer 1 (both answers checked): the right one shows the code-5 reply and sends quiz quest 7; the
// wrong one shows the code-6 reply, whose OK ends the talk.
const Question kChecked{1,
                        "Which animal howls at night?",
                        {{11, "The slime"}, {11, "The wolf"}},
                        {{13, "7"}},
                        {{6, "No, think again."}, {5, "Right!"}}};

TEST_F(QuizTest, ARightAnswerRepliesAndRunsTheActions) {
    AddSet(100, "Village quiz", {kChecked});
    Talk(100);
    EXPECT_EQ(quiz.AnswerCount(), 2);
    EXPECT_EQ(quiz.AnswerText(1), "The wolf");
    const GUIPoint p = quiz.m_Answers[1].GetRectPos();
    quiz.LButtonUp(p.x + 3, p.y + 3);
    EXPECT_TRUE(quiz.m_MsgBox.IsShow());
    EXPECT_EQ(quiz.m_MsgBox.Text(), "Right!");
    EXPECT_EQ(quiz.m_MsgBox.Type(), 1);
    EXPECT_EQ(QuizRequests(1), Texts{"CS_Quiz_Quest(answer=7)"});
    // The OK of a right answer's reply leaves the talk open.
    PressOK();
    EXPECT_FALSE(quiz.m_MsgBox.IsShow());
    EXPECT_TRUE(quiz.IsShow());
}

// A question longer than its box is wide is written wrapped inside the box, drawn into a GL context and read
// back: nothing of it runs past the box's right edge.
TEST_F(QuizTest, ALongQuestionIsWrappedInsideItsBox) {
    constexpr int kW = 1360, kH = 768;
    texturetest::GLWindow window = texturetest::MakeGLWindow(kW, kH);
    if (!window) GTEST_SKIP() << "no display for a GL context";
    glViewport(0, 0, kW, kH);
    gui.SetScreen(kW, kH);
    text.Init(TextScale{});
    Question q = kChecked;
    q.text = "Which animal howls at the moon over the marsh at night, when the whole village sleeps?";
    q.answers.clear();
    AddSet(100, "Village quiz", {q});
    Talk(100);
    quiz.ResetLayout(true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GetOverlay2D().BeginOrtho2D(false);
    quiz.OnDraw();
    GetOverlay2D().EndOrtho2D();
    const std::vector<uint8_t> px = testsupport::ReadPixelsTopRowFirst(kW, kH);
    // No picture is loaded: below the NPC's name only the title and the question are drawn.
    const GUIPoint o = quiz.Origin();
    int left = kW, right = -1, rows = 0;
    for (int y = o.y + 58; y < o.y + 250; ++y) {
        bool inked = false;
        for (int x = o.x; x < kW; ++x) {
            const uint8_t* c = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
            if (c[0] < 40 && c[1] < 40 && c[2] < 40) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            inked = true;
        }
        rows += inked;
    }
    ASSERT_GT(rows, 0) << "nothing written";
    EXPECT_GE(left, o.x + 94);
    EXPECT_LE(right, o.x + 94 + 148) << "the question runs out of its box";
}

TEST_F(QuizTest, AWrongAnswerRepliesAndItsOKEndsTheTalk) {
    AddSet(100, "Village quiz", {kChecked});
    Talk(100);
    quiz.OnAnswer(0);
    EXPECT_EQ(quiz.m_MsgBox.Text(), "No, think again.");
    EXPECT_EQ(quiz.m_MsgBox.GetBoxID(), CQuiz::kClosingQuestion);
    // The manager's close waits for the box.
    EXPECT_FALSE(quiz.Close(false));
    PressOK();
    EXPECT_FALSE(quiz.IsShow());
    EXPECT_EQ(quiz.GetNpcID(), -1);
    EXPECT_EQ(quiz.CurrentSet(), 101);
    EXPECT_TRUE(QuizRequests().empty());
}

// A right answer's reply leaves the talk open after its OK, unless an action of code 10 ran while the
// reply was open: then its OK ends the talk. With no reply open, code 10 ends the talk at once.
TEST_F(QuizTest, ACodeTenActionEndsTheTalkThroughAnOpenReplyOrAtOnce) {
    struct Case {
        const char* name;
        std::vector<Item> actions;
        std::vector<Item> replies;
        bool replyShown;
        bool talkingAfterOK;
    };
    const Case cases[] = {
        {"a reply and no code 10", {{13, "7"}}, {{5, "Right!"}}, true, true},
        {"a reply, then code 10", {{13, "7"}, {10, ""}}, {{5, "Right!"}}, true, false},
        {"code 10 without a reply", {{10, ""}}, {}, false, false},
    };
    int16_t set = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddSet(set, "Village quiz", {{1, "Which?", {{11, "No"}, {11, "Yes"}}, c.actions, c.replies}});
        Talk(set++);
        quiz.OnAnswer(1);
        EXPECT_EQ(quiz.m_MsgBox.IsShow(), c.replyShown);
        if (c.replyShown) {
            EXPECT_EQ(quiz.m_MsgBox.GetBoxID() == CQuiz::kClosingQuestion, !c.talkingAfterOK);
            EXPECT_TRUE(quiz.IsShow()) << "the talk waits for the reply's OK";
            PressOK();
            EXPECT_FALSE(quiz.m_MsgBox.IsShow());
            EXPECT_EQ(quiz.IsShow(), c.talkingAfterOK);
        } else {
            EXPECT_FALSE(quiz.IsShow());
        }
        quiz.Close(false);
    }
}

TEST_F(QuizTest, AnswersWithoutTheirReplyEndTheTalk) {
    for (const int16_t code : {int16_t{2}, int16_t{11}}) {
        AddSet(100 + code, "Bare", {{5, "Silent?", {{code, "Yes"}}, {}, {}}});
        Talk(100 + code);
        quiz.OnAnswer(0);
        EXPECT_FALSE(quiz.IsShow()) << code;
    }
}

TEST_F(QuizTest, AJumpShowsTheQuestionItNames) {
    std::vector<Question> questions(4);
    questions[0] = {-1, "Start", {{1, "Go on"}}, {{4, "1003"}}, {}};
    for (int i = 1; i < 4; ++i)
        questions[static_cast<size_t>(i)] = {-1, "Question " + std::to_string(i), {}, {}, {}};
    questions[3].replies = {{12, "Third title"}};
    questions[3].answers = {{10, "Bye"}};
    AddSet(100, "Village quiz", questions);
    Talk(100);
    quiz.OnAnswer(0);
    EXPECT_EQ(quiz.CurrentSet(), 100);
    EXPECT_EQ(quiz.CurrentQuestion(), 3);
    EXPECT_EQ(quiz.Question(), "Question 3");
    EXPECT_EQ(quiz.Title(), "Third title");
    EXPECT_EQ(quiz.AnswerCount(), 1);
    // A jump to a set the data lacks changes nothing shown.
    quiz.ShowQuizSet(555);
    EXPECT_EQ(quiz.CurrentSet(), 100);
}

// The answer rows stand one step apart under the question; only the rows of answers are drawn and take
// clicks, and the row under the mouse is lit while the others keep the quiz's light grey.
TEST_F(QuizTest, TheAnswerRowsStandUnderTheQuestionAndLightUnderTheMouse) {
    ASSERT_EQ(ScaleY(100), 100) << "the places below are authored at scale 1";
    AddSet(100, "Village quiz", {kChecked});
    Talk(100);
    ASSERT_EQ(quiz.AnswerCount(), 2);
    const GUIPoint o = quiz.Origin();
    for (size_t i = 0; i < CAnswerButtons::size(); ++i) {
        const RectF& r = quiz.m_Answers[i].m_Rect;
        EXPECT_EQ((std::array{r.left, r.top, r.right - r.left, r.bottom - r.top}),
                  (std::array{static_cast<float>(o.x + 12),
                              static_cast<float>(o.y + 250 + 26 * static_cast<int>(i)), 230.0f, 21.0f}))
            << i;
    }
    const GUIPoint second = quiz.m_Answers[1].GetRectPos();
    gui.m_State.mouseX = second.x + 3;
    gui.m_State.mouseY = second.y + 3;
    quiz.OnDraw();
    EXPECT_EQ(quiz.m_Answers[1].m_Label.m_Color, (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(quiz.m_Answers[0].m_Label.m_Color, (Rgba{235, 235, 235, 255}));
    // The third row shows no answer: a click there is not taken.
    const GUIPoint third = quiz.m_Answers[2].GetRectPos();
    EXPECT_FALSE(quiz.LButtonUp(third.x + 3, third.y + 3));
    EXPECT_TRUE(quiz.IsShow());
    EXPECT_TRUE(QuizRequests().empty());
}

TEST_F(QuizTest, OnlySixteenAnswersBecomeButtons) {
    Question many{-1, "Pick one", {}, {{13, "9"}}, {}};
    for (int i = 0; i < 20; ++i) many.answers.push_back({1, "Answer " + std::to_string(i)});
    AddSet(100, "Many", {many});
    Talk(100);
    EXPECT_EQ(quiz.AnswerCount(), CQuiz::kAnswerButtons);
    EXPECT_EQ(quiz.AnswerText(15), "Answer 15");
    const GUIPoint last = quiz.m_Answers[15].GetRectPos();
    quiz.LButtonUp(last.x + 3, last.y + 3);
    EXPECT_EQ(QuizRequests(1), Texts{"CS_Quiz_Quest(answer=9)"});
    // Answers beyond the buttons are not reachable by index either.
    Mark();
    quiz.OnAnswer(30);
    EXPECT_TRUE(QuizRequests().empty());
}

TEST_F(QuizTest, WalkingAwayFromTheNpcEndsTheTalk) {
    AddSet(100, "Village quiz", {kChecked});
    Talk(100);
    quiz.OnAnswer(0);
    me->SetAvtPos(450.0f, 0.0f, 0.0f);
    quiz.OnDraw();
    EXPECT_TRUE(quiz.IsShow());
    me->SetAvtPos(501.0f, 0.0f, 0.0f);
    quiz.OnDraw();
    EXPECT_FALSE(quiz.IsShow());
    EXPECT_FALSE(quiz.m_MsgBox.IsShow());
}

TEST_F(QuizTest, AnNpcWithoutTemplateEndsTheTalk) {
    AddSet(100, "Village quiz", {kChecked});
    quiz.StartTalk(kSage, 100);
    quiz.SetActiveNpcID(4321);
    EXPECT_FALSE(quiz.IsShow());
}

TEST_F(QuizTest, TheResultReportsOnlyExperienceGainedAndDien) {
    struct Case {
        uint64_t before;
        uint64_t after;
        int32_t dien;
        Texts lines;
    };
    const std::vector<Case> cases = {
        {100, 150, 0, {"You have received 50 experience."}},
        {100, 100, 0, {}},
        {100, 40, 0, {}},
        {0, 5000000000ull, 25, {"You have received 5000000000 experience.", "You gain 25 Dien."}},
    };
    for (const Case& c : cases) {
        host.chat.clear();
        Own().SetExp(c.before);
        Own().SetGold(1000);
        struct_SC_Quiz_Quest r;
        r.m_nQuizQuest = 12;
        r.m_nExp = c.after;
        r.m_nGold = c.dien;
        quiz.OnQuizResult(r);
        EXPECT_EQ(Chat(7), c.lines) << c.after;
        for (const auto& line : host.chat) EXPECT_EQ(line.colour, kGreen);
        EXPECT_EQ(Own().GetExp(), c.after);
        EXPECT_EQ(Own().GetGold(), 1000u + static_cast<uint64_t>(c.dien));
        EXPECT_EQ(Own().GetQuizQuest(), 12);
    }
}

TEST_F(QuizTest, TheServerResultReachesTheQuizThroughTheHandler) {
    Own().SetExp(10);
    struct_SC_Quiz_Quest r;
    r.m_nExp = 60;
    Client().SC_Quiz_Quest(r);
    EXPECT_EQ(Chat(7), Texts{"You have received 50 experience."});
}

// The NPC service window and the quiz hand the talk to each other: the window's quiz service starts the set
// the NPC asks for, and the quiz's service answer ends the talk and opens that NPC's window again.
TEST_F(QuizTest, TheNpcWindowStartsTheTalkAndTheServiceAnswerGoesBackToIt) {
    static const int16_t kTopics[] = {7};
    CNpcTemplate* sage = data.data.m_NPCProp.GetNpcTemplate(kSage);
    ASSERT_NE(sage, nullptr);
    sage->m_bServices[7] = true;
    sage->m_QuizList = kTopics;
    Own().SetQuizQuest(0);
    AddSet(100, "Village quiz",
           {Question{-1, "Anything else?", {{CQuiz::kNpcServices, "Your services"}}, {}, {}}});
    CNpcInterface& npc = *main.WindowOf<CNpcInterface>();
    npc.Create();
    npc.Open(kSage);
    ASSERT_TRUE(npc.IsShow());
    ASSERT_EQ(npc.Services().front(), NpcService::QuizTalk);
    npc.RunService(0);
    ASSERT_TRUE(quiz.IsShow());
    EXPECT_EQ(quiz.GetNpcID(), kSage);
    EXPECT_EQ(quiz.CurrentSet(), 100);
    EXPECT_EQ(quiz.Question(), "Anything else?");
    EXPECT_FALSE(npc.IsShow());

    quiz.OnAnswer(0);
    EXPECT_FALSE(quiz.IsShow());
    ASSERT_TRUE(npc.IsShow());
    EXPECT_EQ(npc.GetNpcID(), kSage);
}

TEST(QuizSets, FollowTheNpcAndThePlayersQuizState) {
    struct Case {
        int16_t npc;
        int16_t quizQuest;
        int16_t set;
    };
    const std::vector<Case> cases = {
        {1004, 0, 100}, {1004, 33, 33}, {1001, 33, 104}, {1005, 0, 105},
        {1006, 0, 106}, {1006, 41, 41}, {1002, 5, -1},   {1003, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CQuiz::SetForNpc(c.npc, c.quizQuest), c.set) << c.npc;
}

// Quiz topics of their own do not make an NPC outside the villages talk: its "Chat." only closes the window.
TEST_F(QuizTest, TheChatServiceOfAnotherNpcOnlyClosesTheWindow) {
    static const int16_t kTopics[] = {7};
    constexpr int16_t kHermit = 1002;
    auto hermit = std::make_unique<CNpcTemplate>();
    hermit->m_nNpcID = kHermit;
    hermit->m_strName = "Hermit";
    hermit->m_bServices[7] = true;
    hermit->m_QuizList = kTopics;
    ASSERT_TRUE(data.data.m_NPCProp.AddNpcTemplate(std::move(hermit)));
    AddSet(7, "Hermit's riddles", {kChecked});
    CNpcInterface& npc = *main.WindowOf<CNpcInterface>();
    npc.Create();
    npc.Open(kHermit);
    ASSERT_TRUE(npc.IsShow());
    ASSERT_EQ(npc.Services().front(), NpcService::QuizTalk);
    npc.RunService(0);
    EXPECT_FALSE(quiz.IsShow());
    EXPECT_FALSE(npc.IsShow());
}

}  // namespace
}  // namespace communitytest
