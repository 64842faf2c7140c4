/*
 * Keeps one box that serves every question in turn. Opening stores the text, mode and purpose,
 * lays the text out and pushes the window on the host's menu; an answer or a timeout closes it
 * again. The mode decides which buttons are drawn and hit, the purpose decides which host call an
 * answer makes. OnDraw has to run once per frame, because it also advances the timer that closes
 * unanswered boxes.
 */
#include "client/gui/quest_dlg_box.h"

#include <algorithm>

#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "platform/string_table.h"

void CQuestDlgBox::OpenDlgID(int32_t stringID, int32_t mode) {
    OpenDlg(LoadTextStringCopy(stringID), mode, stringID);
}

void CQuestDlgBox::OpenDlg(const std::string& text, int32_t mode, int32_t purpose) {
    // IsModal also needs m_bOpen, so a disconnect notice stops blocking new questions once it is
    // closed.
    if (IsModal()) return;
    // A question shown before is replaced: its purpose is lost and nothing is sent for it.
    if (m_nWidth == 0) Create();
    m_strText = text;
    m_nMode = mode;
    m_nPurpose = purpose;
    m_fTimer = 0.0f;
    m_nResult = -1;
    m_bStrip = 0;
    // Comes after the assignments above: the layout reads the text to measure it and the mode to
    // choose between strip and frame.
    LayoutText();
    Show();
}

void CQuestDlgBox::Show() {
    m_bOpen = 1;
    GetGUIHost().PushMenu(kWindowID);
}

// Leaves m_nResult alone, so GetResult still gives the last answer until the next OpenDlg sets it
// back to -1.
void CQuestDlgBox::Close() {
    m_nPurpose = kPurposeNone;
    m_bOpen = 0;
    m_fTimer = 0.0f;
    GetGUIHost().PopMenu(kWindowID);
}

// Refuses a request put to the player or withdraws the one being waited on. With another purpose
// it returns early and the box stays open.
void CQuestDlgBox::CancelBarterRequest() {
    CGUIHost& host = GetGUIHost();
    if (m_nPurpose == kBarterRequest)
        host.ResponseBarter(false);
    else if (m_nPurpose == kBarterWaiting)
        host.CancelBarter();
    else
        return;
    m_nPurpose = kPurposeNone;
    m_bOpen = 0;
    host.PopMenu(kWindowID);
}

void CQuestDlgBox::Create() {
    const GUIState& s = GetGUIHost().State();
    // 127 is half of the 254 width and 69 about half of the 139 height, which centres the box on
    // the screen.
    m_nLeft = s.width / 2 - FloorScaleX(127);
    m_nTop = s.height / 2 - FloorScaleY(69);
    m_nBodyHeight = ScaleY(108);
    m_Body.Create(-1);
    m_nWidth = ScaleX(254);
    m_nHeight = ScaleY(139);
    m_nLabelWidth = static_cast<int16_t>(ScaleX(215));
    m_nLabelHeight = static_cast<int16_t>(ScaleY(75));
    m_nLabelX = static_cast<int16_t>(m_nLeft + ScaleX(24));
    m_nLabelY = static_cast<int16_t>(m_nTop + ScaleY(2));
    m_Label.SetRect(m_nLabelX, m_nLabelY, m_nLabelWidth, m_nLabelHeight);
    // Before scaling, 108 + 31 is 139, the full height of the box.
    m_Body.SetButtonPos(m_nBodyHeight + ScaleY(31), m_nMode);
    if (m_bStrip)
        m_Label.SetRect(static_cast<float>(m_Body.m_nBgLeft), static_cast<float>(m_Body.m_nBgTop),
                        static_cast<float>(m_Body.m_nBgWidth), static_cast<float>(m_Body.m_nBgHeight));
}

void CQuestDlgBox::LayoutText() {
    CGUIHost& host = GetGUIHost();
    m_Label.SetText(m_strText);
    const int32_t W = host.TextWidth(m_strText);
    // The strip is for short notices without buttons. A text exactly as wide as the strip already
    // goes to the frame, where it can wrap.
    if (W < m_Body.m_nBgWidth && m_nMode != 1 && m_nMode != 2 && m_nMode != 3) {
        m_bStrip = 1;
        m_Label.SetRect(static_cast<float>(m_Body.m_nBgLeft), static_cast<float>(m_Body.m_nBgTop),
                        static_cast<float>(m_Body.m_nBgWidth), static_cast<float>(m_Body.m_nBgHeight));
        return;
    }
    m_bStrip = 0;
    // The words wrap inside the frame's side margins and stand above the buttons; a long question makes
    // the frame taller rather than running over its edge or the buttons.
    const int32_t margin = ScaleX(CMsgBox::kWordsMargin);
    // Unscaled this is 254 - 2 * 16 = 222 pixels for the words.
    const int32_t width = m_nWidth - 2 * margin;
    // At least one line is reserved, so the label's block keeps a height whatever the count is.
    const int32_t lines = std::max(1, CMsgBox::WrappedLineCount(m_strText, width));
    m_Body.PlaceText(m_Label, m_nLeft + margin, width, lines * host.LineHeight(), m_nMode);
}

void CQuestDlgBox::OnDraw() {
    if (!m_bOpen) return;
    const GUIState& s = GetGUIHost().State();
    if (m_bStrip)
        m_Body.DrawBackground();
    else
        m_Body.DrawFrame();
    if (m_nMode == 2) m_Body.DrawYesNoButton(s.mouseX, s.mouseY);
    if (m_nMode == 1) m_Body.DrawOKButton(s.mouseX, s.mouseY);
    if (m_nMode == 3) m_Body.DrawCancelButton(s.mouseX, s.mouseY);
    // Drawn after the body and buttons so the words lie on top. The time check comes last, so a
    // box that expires now is still drawn whole in this frame.
    m_Label.DrawText(7);
    CheckTimeOut();
}

bool CQuestDlgBox::HitTest(int32_t x, int32_t y) const {
    if (!m_bOpen) return false;
    return m_bStrip ? m_Body.IsInBackground(x, y) : m_Body.IsInFrame(x, y);
}

// Both timeouts share m_fTimer, and each call adds a whole frame step, so a second call in one
// frame would count the time twice. The excess is dropped: 4.9 s plus a step of 0.2 s passes 5 s
// and restarts at 0, not at 0.1.
bool CQuestDlgBox::IsTimeUp(float seconds) {
    m_fTimer += GetFrame().GetFrameStep();
    if (m_fTimer < seconds) return false;
    m_fTimer = 0.0f;
    return true;
}

void CQuestDlgBox::CheckTimeOut() {
    if (!m_bOpen) return;
    // One check a frame, so each timer runs at the frame's pace: a waiting barter notice closes after
    // five seconds like every notice without buttons and leaves the request to the barter window.
    if (m_nMode == 0) {
        if (IsTimeUp(5.0f)) Close();
    } else if (m_nPurpose == kBarterRequest) {
        // Silence counts as a refusal, so the host gets ResponseBarter(false) after fifteen
        // seconds.
        if (IsTimeUp(15.0f)) CancelBarterRequest();
    }
}

// Reads m_nResult, so the caller sets that first. Clearing the purpose keeps a second call from
// sending another response.
void CQuestDlgBox::AnswerBarterRequest() {
    if (m_nPurpose != kBarterRequest) return;
    GetGUIHost().ResponseBarter(m_nResult == kResultFirst);
    m_nPurpose = kPurposeNone;
}

bool CQuestDlgBox::AnswerDisconnect() {
    if (m_nPurpose != kDisconnect && m_nPurpose != kDisconnect2) return false;
    if (m_nResult != kResultFirst) return false;
    GetGUIHost().LeaveWorldAfterDisconnect();
    return true;
}

void CQuestDlgBox::AnswerGuild() {
    if (m_nResult == kResultFirst) {
        // The range test relies on the guild and friend purposes being consecutive, 2000 to 2004;
        // a new one has to stay inside these bounds to be answered.
        if (m_nPurpose >= kGuildLeave && m_nPurpose <= kFriendDelete)
            GetGUIHost().AnswerGuildQuestion(m_nPurpose, true);
    } else if (m_nPurpose == kGuildInvite) {
        GetGUIHost().AnswerGuildQuestion(kGuildInvite, false);
    }
}

int32_t CQuestDlgBox::OnClick(int32_t x, int32_t y) {
    if (!m_bOpen) return 0;
    CLogInButton& first = m_Body.m_Button[0];
    CLogInButton& second = m_Body.m_Button[1];
    bool taken = false;
    if (m_nMode == 2) {
        // With an item held the click is left untaken and the question stays open.
        if (GetGUIHost().State().itemHeld) return 0;
        if (first.HitTest(x, y)) {
            m_nResult = kResultFirst;
            AnswerBarterRequest();
            AnswerDisconnect();
            taken = true;
        } else if (second.HitTest(x, y)) {
            m_nResult = kResultSecond;
            AnswerBarterRequest();
            taken = true;
        }
        if (taken) AnswerGuild();
    } else if (m_nMode == 1) {
        if (first.HitTest(x, y)) {
            m_nResult = kResultFirst;
            taken = true;
        }
    } else if (m_nMode == 3) {
        if (second.HitTest(x, y)) {
            m_nResult = kResultSecond;
            taken = true;
        }
    }
    if (!taken) return 0;
    // Mode 2 has already answered in its own branch; the single-button modes answer here.
    if (m_nMode != 2) {
        AnswerBarterRequest();
        AnswerDisconnect();
    }
    const int32_t result = m_nResult;
    // Close wipes the purpose the answer methods test, so it has to follow them.
    Close();
    return result;
}
