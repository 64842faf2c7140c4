/*
 * Keeps the state of one question and turns a click or an expired time limit into an answer code.
 * Ask comes first, as it clears the timer; SetBoxID then names the question and may set a limit.
 * The owner polls CheckResult, and closing the box on an answer is left to it.
 */
#include "client/windows/community/box_answer.h"

#include "client/engine/frame.h"
#include "client/gui/gui_host.h"

void CBoxAnswer::SetBoxID(int16_t id, float seconds) {
    m_nBoxID = id;
    if (seconds != 0.0f) m_fLimit = seconds;
}

int16_t CBoxAnswer::CheckResult() {
    // Without a limit no time is counted, and only a click can answer.
    if (m_fLimit <= 0.0f) return kNoAnswer;
    m_fElapsed += GetFrame().GetFrameStep();
    if (m_fElapsed < m_fLimit) return kNoAnswer;
    // The limit itself stays, so a box left open answers again after another full period.
    m_fElapsed = 0.0f;
    // Running out counts as the first button in mode 1, where it is the only one, and as the
    // second in modes 2 and 3.
    switch (m_nMode) {
        case 1:
            return kFirst;
        case 2:
        case 3:
            return kSecond;
        default:
            return kTimedOut;
    }
}

void CBoxAnswer::Ask(int32_t mode) {
    m_nMode = mode;
    ClearTimer();
}

int16_t CBoxAnswer::ClickAnswer(CMsgBox& frame, int32_t x, int32_t y) const {
    // Only the buttons that the mode draws can answer.
    if ((m_nMode == 1 || m_nMode == 2) && frame.m_Button[0].HitTest(x, y)) return kFirst;
    if ((m_nMode == 2 || m_nMode == 3) && frame.m_Button[1].HitTest(x, y)) return kSecond;
    return kNoAnswer;
}

void CBoxAnswer::ClearTimer() {
    m_fElapsed = 0.0f;
    m_fLimit = 0.0f;
}

void CBoxAnswer::Forget() {
    m_nBoxID = kClosed;
    ClearTimer();
}

void CBoxAnswer::DrawBox(CMsgBox& frame, bool compact, CStaticText& text) const {
    if (compact) {
        frame.DrawBackground();
    } else {
        frame.DrawFrame();
    }
    const GUIState& state = GetGUIHost().State();
    if (m_nMode == 2) {
        frame.DrawYesNoButton(state.mouseX, state.mouseY);
    } else if (m_nMode == 1) {
        frame.DrawOKButton(state.mouseX, state.mouseY);
    } else if (m_nMode == 3) {
        frame.DrawCancelButton(state.mouseX, state.mouseY);
    }
    // The text rectangle holds the lines the text wraps into at its width; the compact frame holds one.
    text.DrawText(compact ? 0 : 3);
}

// Needs the same compact flag as DrawBox, so that the area tested is the one drawn.
bool CBoxAnswer::HitsBox(const CMsgBox& frame, bool compact, int32_t x, int32_t y) {
    return compact ? frame.IsInBackground(x, y) : frame.IsInFrame(x, y);
}
