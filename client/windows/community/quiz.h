#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/engine/draw_memory_text.h"
#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/community_windows.h"
#include "client/windows/community/answer_buttons.h"
#include "client/windows/community/npc_msg_box.h"

class CNpcTemplate;
class GUI_MainGame;
struct CQuizQuestion;
struct CQuizSet;

/// The NPC conversation of the quiz sets: a question, its answers as buttons, and the NPC's replies in
/// the NPC message box. What each answer does is the data's: a reply, a jump, a checked answer, the
/// helper window, the NPC service window, or the quiz request to the server.
class CQuiz : public CGameWindowBase, public IQuiz, public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_QUIZ,
                                                .passes = gui_passes::All.HitTestBeforeClick(),
                                                .family = WindowFamily::Quiz,
                                                .avatarStart = true};
    static constexpr int32_t kAnswerButtons = CAnswerButtons::kCount;
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 368;
    static constexpr float kRange = 500.0f;
    /// The message box question whose OK ends the conversation.
    static constexpr int16_t kClosingQuestion = 100;

    /// The answer and item codes of the quiz data.
    enum Code : int16_t {
        kRunActions = 1,
        kReply = 2,
        kHelp = 3,
        kJump = 4,
        kRightReply = 5,
        kWrongReply = 6,
        kEndTalk = 10,
        kChecked = 11,
        kTitle = 12,
        kQuizQuest = 13,
        kNpcServices = 14,
    };

    explicit CQuiz(GUI_MainGame& main)
        : CGameWindowBase({.width = kWidth, .height = kHeight}), m_Main(main) {}

    // IAvatarStart: a quiz of the previous avatar ends unanswered.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { ResetLayout(reset); }
    void Open() override;
    /// Refused while the message box is open.
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }
    bool LButtonUp(int32_t x, int32_t y);

    // IQuiz.
    void OnQuizResult(struct_SC_Quiz_Quest& reward) override;

    void StartTalk(int16_t npcID, int16_t setID) override;

    void ResetLayout(bool recentre);
    /// Binds the NPC; an NPC without a template closes the conversation.
    void SetActiveNpcID(int16_t npcID);
    void ShowQuizSet(int16_t setID);
    void OnAnswer(int32_t index);

    int16_t GetNpcID() const { return m_nNpcID; }
    int16_t CurrentSet() const { return m_nSet; }
    int16_t CurrentQuestion() const { return m_nQuestion; }
    int32_t AnswerCount() const { return m_nAnswerCount; }
    const std::string& Title() const { return m_strTitle; }
    const std::string& Question() const { return m_strQuestion; }
    std::string AnswerText(int32_t i) { return m_Answers[static_cast<size_t>(i)].m_Label.GetText(); }

    CAnswerButtons m_Answers;
    CLogInButton m_CloseButton;
    CNpcMsgBox m_MsgBox;

private:
    const CQuizQuestion* CurrentQuestionData() const;
    void RunActions(const CQuizQuestion& question);
    /// Shows the first reply of the code as the closing question; without one the conversation ends.
    void ShowClosingReply(const CQuizQuestion& question, int16_t code);
    void ClearMouse();

    GUI_MainGame& m_Main;
    int16_t m_nNpcID = -1;
    const CNpcTemplate* m_pTemplate = nullptr;
    int16_t m_nSet = 100;
    int16_t m_nQuestion = 0;
    int32_t m_nAnswerCount = 0;
    float m_fAlpha = 0.7f;
    CGUIWindow m_Back1;
    CGUIWindow m_Back2;
    CGUIWindow m_Picture;
    CStaticText m_Name;
    // Wrapped in their boxes, as a long question or title needs.
    CDrawMemoryText m_TitleBox;
    CDrawMemoryText m_QuestionBox;
    std::string m_strTitle = "...";
    std::string m_strQuestion = "...";
};
