/*
 * Drives a talk with an NPC from the quiz data: StartTalk binds the NPC, ShowQuizSet fills the
 * texts and button labels, and Open shows the window. m_nSet and m_nQuestion are the position in
 * the data, which CurrentQuestionData turns into the question that a click is judged by. A click
 * goes from LButtonUp to OnAnswer, which picks the effect by the answer's code and may hand over
 * to RunActions. While the message box is open it takes the clicks and Close refuses, so code that
 * must end the talk shuts the box first. OnQuizResult books the server's reward without touching
 * the window.
 */
#include "client/windows/community/quiz.h"

#include <charconv>
#include <span>

#include "client/base/chat_type.h"
#include "client/base/config_settings.h"
#include "client/base/rgba.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/npc_prop.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/small_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// In unscaled units, like the sizes in ResetLayout: the question box starts at 86 and is placed
// 150 high, so it ends at 236 and leaves 14 above the first button.
constexpr int32_t kButtonTopQz = 250;
// The answers, second list, actions and replies of a question, in file order.
constexpr size_t kAnswersQz = 0;
// Index 1, the second list, has no constant because no code here reads it.
constexpr size_t kActionsQz = 2;
constexpr size_t kRepliesQz = 3;

// Null as long as there is no own avatar, so callers must test the result.
TPrivData* OwnPrivDataQz() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
}

// A number written in the data as decimal text; anything else reads as 0.
int32_t NumberQz(std::string_view text) {
    int32_t value = 0;
    // The result is not checked: on text without a leading number, or one too large for 32 bits,
    // from_chars leaves value at its initial 0. Parsing stops at the first non-digit, so "12ab"
    // gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Where several entries share a code the first in file order wins. The pointer goes into the
// caller's list and lives only as long as that does.
const CQuizAnswer* FirstOfCode(std::span<const CQuizAnswer> list, int16_t code) {
    for (const CQuizAnswer& item : list)
        if (item.m_nValue2 == code) return &item;
    return nullptr;
}

}  // namespace

void CQuiz::Create() {
    m_Back1.SetTexID("npc_talk_01.shd");
    m_Back1.EnableAlpha();
    m_Back1.SetAlpha(m_fAlpha);
    m_Back2.SetTexID("npc_talk_02.shd");
    // The backs are the window at four times its size in the top-left of their sheets; the second sheet's
    // lower part holds the buttons' looks, which the window must not show.
    for (CGUIWindow* back : {&m_Back1, &m_Back2}) back->SetUVRect(0, 0, 4 * kWidth, 4 * kHeight);
    m_Picture.SetTexID(CNpcMsgBox::kDefaultPicture);
    m_CloseButton.SetTexID("close.shd");
    // The last two numbers, 168 by 72, are four times the 42 by 18 that ResetLayout gives the
    // button, the same scale as the backs.
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_QUIZ);
    m_CloseButton.SetNormal();
    m_Answers.Create("npc_talk_02.shd", WINDOW_QUIZ);
    for (CLogInButton& b : m_Answers) b.m_Label.SetText("NULL");
    m_Name.SetText("NPC");
    m_TitleBox.SetText(m_strTitle);
    m_QuestionBox.SetText(m_strQuestion);
    m_MsgBox.Create();
    // Comes last because it wraps the texts set above and also lays out the message box, which
    // must have been created by then.
    ResetLayout(true);
}

// Runs on each drawn frame with recentre false, which keeps m_nX and m_nY and moves the parts to
// them. Only a recentring puts the window back in the middle of the screen and resets the message
// box.
void CQuiz::ResetLayout(bool recentre) {
    const GUIState& screen = GetGUIHost().State();
    ScaleFrame(kWidth, kHeight);
    if (recentre) {
        m_nX = (screen.width - m_nWidth) / 2;
        m_nY = (screen.height - m_nHeight) / 2;
        m_MsgBox.ResetLayout();
    }
    PlaceAt(m_Back1, m_nX, m_nY, m_nWidth, m_nHeight);
    PlaceAt(m_Back2, m_nX, m_nY, m_nWidth, m_nHeight);
    const int32_t closeX = m_nX + m_nWidth - FloorScaleX(42);
    m_CloseButton.SetRect(static_cast<float>(closeX), static_cast<float>(m_nY + 2),
                          static_cast<float>(ScaleX(42)), static_cast<float>(ScaleY(18)));
    // The strip stops FloorScaleX(42) short of the right edge, exactly where closeX puts the close
    // button, so the two do not overlap.
    SetDragArea(m_nWidth - FloorScaleX(42), ScaleY(22));
    PlaceAt(m_Name, m_nX + ScaleX(12), m_nY + ScaleY(30), ScaleX(230), ScaleY(20));
    PlaceAt(m_Picture, m_nX + ScaleX(19), m_nY + ScaleY(66), ScaleX(69), ScaleY(72));
    m_TitleBox.SetRect(m_nX + ScaleX(94), m_nY + ScaleY(62), ScaleX(148), ScaleY(20));
    m_QuestionBox.SetRect(m_nX + ScaleX(94), m_nY + ScaleY(86), ScaleX(148), ScaleY(150));
    // Each box grows with the lines its text needs at its width.
    for (CDrawMemoryText* box : {&m_TitleBox, &m_QuestionBox}) box->SetText(box->GetText());
    m_Answers.Place(m_nX, m_nY, kButtonTopQz);
}

// Called on opening and on closing, so that the mouse message behind the change does not stay
// pending afterwards.
void CQuiz::ClearMouse() {
    GetMouseMessage().Clear();
}

void CQuiz::Open() {
    m_Main.MenuProc().PushMenu(WINDOW_QUIZ);
    m_bShow = true;
    ClearMouse();
}

// The box goes first, since Close returns false and changes nothing while it is shown.
void CQuiz::StartFromAvatar() {
    m_MsgBox.Close();
    Close(false);
}

bool CQuiz::Close(bool /*keep*/) {
    if (m_MsgBox.IsShow()) return false;
    m_Main.MenuProc().RemoveMenu(WINDOW_QUIZ);
    m_pTemplate = nullptr;
    m_nNpcID = -1;
    m_nSet = 101;
    // ShowQuizSet does not set the question number itself, so this 0 is what makes the next talk
    // begin with the first question of its set.
    m_nQuestion = 0;
    m_strTitle.clear();
    m_strQuestion.clear();
    m_TitleBox.SetText("");
    m_QuestionBox.SetText("");
    m_MsgBox.Close();
    m_bShow = false;
    ClearMouse();
    return true;
}

void CQuiz::StartTalk(int16_t npcID, int16_t setID) {
    SetActiveNpcID(npcID);
    ShowQuizSet(setID);
    Open();
}

void CQuiz::SetActiveNpcID(int16_t npcID) {
    m_nNpcID = npcID;
    m_pTemplate = FindNpcTemplate(npcID);
    if (!m_pTemplate) {
        Close(false);
        return;
    }
    m_Picture.SetTexID(NpcPictureOf(*m_pTemplate));
    m_Name.SetText(m_pTemplate->m_strName);
    m_MsgBox.SetNpc(npcID);
}

// Gives null for an unknown set or a question number outside 0 to size - 1. The pointer refers to
// the game data and not to this window, so it outlasts Close and jumps.
const CQuizQuestion* CQuiz::CurrentQuestionData() const {
    const CQuizSet* set = GetGameData().m_QuestQuiz.Find(m_nSet);
    if (!set || m_nQuestion < 0 || static_cast<size_t>(m_nQuestion) >= set->m_Questions.size())
        return nullptr;
    return &set->m_Questions[static_cast<size_t>(m_nQuestion)];
}

void CQuiz::ShowQuizSet(int16_t setID) {
    const CQuizSet* set = GetGameData().m_QuestQuiz.Find(setID);
    if (!set) return;
    // Must be stored before CurrentQuestionData is called below, as that looks the question up by
    // m_nSet.
    m_nSet = setID;
    // The set's name is only the fallback: a reply with the code kTitle in the current question
    // replaces it.
    m_strTitle = std::string(set->m_strName);
    // Drawing and hit tests go by this count, so with no question found no button is shown or
    // clickable, whatever the labels still hold.
    m_nAnswerCount = 0;
    const CQuizQuestion* question = CurrentQuestionData();
    if (question) {
        if (const CQuizAnswer* title = FirstOfCode(question->m_Answers[kRepliesQz], kTitle))
            m_strTitle = std::string(title->m_strText);
        m_strQuestion = std::string(question->m_strText);
        // Only as many answers as there are buttons can be offered.
        const std::span<const CQuizAnswer> answers = question->m_Answers[kAnswersQz];
        for (const CQuizAnswer& answer : answers) {
            if (m_nAnswerCount >= kAnswerButtons) break;
            m_Answers[static_cast<size_t>(m_nAnswerCount++)].m_Label.SetText(std::string(answer.m_strText));
        }
        m_QuestionBox.SetText(m_strQuestion);
    }
    m_TitleBox.SetText(m_strTitle);
}

void CQuiz::ShowClosingReply(const CQuizQuestion& question, int16_t code) {
    const CQuizAnswer* reply = FirstOfCode(question.m_Answers[kRepliesQz], code);
    if (!reply) {
        Close(false);
        return;
    }
    // This id is what LButtonUp compares with, and it turns the player's answer to the box into
    // the end of the talk.
    m_MsgBox.SetBoxID(kClosingQuestion, 0.0f);
    m_MsgBox.SetMessage(std::string(reply->m_strText), 1);
}

void CQuiz::OnAnswer(int32_t index) {
    const CQuizQuestion* question = CurrentQuestionData();
    if (!question) return;
    m_QuestionBox.SetText(std::string(question->m_strText));
    const std::span<const CQuizAnswer> answers = question->m_Answers[kAnswersQz];
    if (index < 0 || static_cast<size_t>(index) >= answers.size()) return;
    switch (answers[static_cast<size_t>(index)].m_nValue2) {
        case kRunActions:
            RunActions(*question);
            break;
        case kReply:
            ShowClosingReply(*question, kReply);
            break;
        case kHelp:
            if (!m_Main.IsShown(WINDOW_HELPMSG)) m_Main.OpenWindow(WINDOW_HELPMSG);
            break;
        case kChecked:
            // For a checked answer the question's m_nValue2 is the zero-based index of the right
            // one: with 2, only the third button passes.
            if (index != question->m_nValue2) {
                ShowClosingReply(*question, kWrongReply);
                break;
            }
            // The right reply is shown before the actions run, so that a kEndTalk among them finds
            // the box open and lets the player read it.
            if (const CQuizAnswer* right = FirstOfCode(question->m_Answers[kRepliesQz], kRightReply))
                m_MsgBox.SetMessage(std::string(right->m_strText), 1);
            RunActions(*question);
            break;
        case kNpcServices: {
            // Copied because Close sets m_nNpcID to -1, and the service window still needs the
            // NPC.
            const int16_t npc = m_nNpcID;
            Close(false);
            INpcInterface& services = m_Main.Families().NpcInterface();
            if (!services.IsShow()) services.Open(npc);
            break;
        }
        default:
            break;
    }
}

void CQuiz::RunActions(const CQuizQuestion& question) {
    // A jump shows another question: the actions still run are those of the question answered.
    for (const CQuizAnswer& action : question.m_Answers[kActionsQz]) {
        switch (action.m_nValue2) {
            case kJump: {
                // The number packs both parts of the target, the last digit being the question:
                // "1023" leads to set 102, question 3.
                const int32_t v = NumberQz(action.m_strText);
                m_nSet = static_cast<int16_t>(v / 10);
                m_nQuestion = static_cast<int16_t>(v % 10);
                ShowQuizSet(static_cast<int16_t>(v / 10));
                break;
            }
            case kEndTalk:
                // With a reply on screen the end is put off: the box becomes the closing question,
                // and answering it closes the window. Without one the talk ends at once.
                if (m_MsgBox.IsShow())
                    m_MsgBox.SetBoxID(kClosingQuestion, 0.0f);
                else
                    Close(false);
                break;
            case kQuizQuest:
                GetGameClient().CS_Quiz_Quest(static_cast<int16_t>(NumberQz(action.m_strText)));
                break;
            default:
                break;
        }
    }
}

bool CQuiz::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    if (m_MsgBox.IsShow()) {
        // Read before the click is passed on, so the test below concerns the question that was
        // showing when the player clicked.
        const int16_t id = m_MsgBox.GetBoxID();
        const int16_t answer = m_MsgBox.OnLButtonUp(x, y);
        if (answer == CNpcMsgBox::kNoAnswer) return false;
        if (id == kClosingQuestion) Close(false);
        return true;
    }
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    const int32_t answer = m_Answers.HitAt(static_cast<size_t>(m_nAnswerCount), x, y);
    if (answer < 0) return false;
    OnAnswer(answer);
    return true;
}

bool CQuiz::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    if (m_MsgBox.IsShow()) return m_MsgBox.HitTest(x, y);
    // The left and top edges count as inside, the right and bottom do not: at x 100 and width 254
    // the columns 100 to 353 hit.
    return x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
}

void CQuiz::OnDraw() {
    if (!m_bShow) return;
    FollowDrag();
    ResetLayout(false);
    if (m_Main.Families().NpcInterface().IsNpcOutOfRange(m_nNpcID)) {
        // Walking away must end the talk even with a reply showing, so the box is closed before
        // Close is asked.
        m_MsgBox.Close();
        Close(false);
        return;
    }
    if (m_MsgBox.IsShow()) {
        m_MsgBox.OnDraw();
        if (m_MsgBox.CheckResult() != CNpcMsgBox::kNoAnswer) m_MsgBox.Close();
        return;
    }
    const bool blend = GetConfigSettings().m_bInterfaceBlend;
    if (blend) {
        m_Back1.DrawAlpha();
        m_Back2.Draw();
    } else {
        m_Back1.Draw();
    }
    const GUIState& state = GetGUIHost().State();
    m_CloseButton.Update(state.mouseX, state.mouseY);
    m_Answers.Draw(static_cast<size_t>(m_nAnswerCount), 235, state.mouseX, state.mouseY);
    m_Name.SetColor(255, 255, 16);
    m_Name.DrawText(1);
    m_TitleBox.SetColor(255, 255, 255, 255);
    m_TitleBox.Draw();
    m_QuestionBox.SetColor(255, 255, 255, 255);
    m_QuestionBox.Draw();
    m_Picture.Draw();
}

void CQuiz::OnQuizResult(struct_SC_Quiz_Quest& reward) {
    TPrivData* own = OwnPrivDataQz();
    if (!own) return;
    own->SetQuizQuest(reward.m_nQuizQuest);
    // Only a gain is reported: a lower total would print its difference wrapped round 64 bits.
    const uint64_t before = own->GetExp();
    // With 1000 before and a new total of 1200 the line reports 200. The new total is stored below
    // in either case.
    if (reward.m_nExp > before)
        GetSessionHost().AddChatLine(ChatType::kSystem,
                                     platform::FormatText(LoadTextStringCopy(40), reward.m_nExp - before),
                                     Rgba::kGreen, "");
    own->SetExp(reward.m_nExp);
    // The record carries the experience as the new total and the Dien as the amount gained.
    if (reward.m_nGold != 0) {
        GetSessionHost().AddChatLine(ChatType::kSystem,
                                     platform::FormatText(LoadTextStringCopy(396), reward.m_nGold),
                                     Rgba::kGreen, "");
        // The sum stops at the largest 64-bit value instead of wrapping round to a small one.
        own->SetGold(SaturatingAdd<uint64_t>(own->GetGold(), reward.m_nGold));
    }
}
