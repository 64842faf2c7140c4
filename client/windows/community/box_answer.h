#pragma once

#include <cstdint>

#include "client/gui/msg_box.h"
#include "client/gui/static_text.h"

/// What the boxes that ask one question at a time and hand back an answer code share: the mode picks the
/// buttons (1 the first, 2 both, 3 the second, others none), a click on one of them answers, and a time
/// limit, counted only while the owner polls, answers by the mode. The owner names each question with a
/// box id of its own; -1 is no question.
class CBoxAnswer {
public:
    /// The box id of no question, and the answers: none yet, first button, second button, time out.
    static constexpr int16_t kClosed = -1, kNoAnswer = 0, kFirst = 100, kSecond = 200, kTimedOut = 300;

    /// A limit of 0 keeps the one set.
    void SetBoxID(int16_t id, float seconds);
    int16_t GetBoxID() const { return m_nBoxID; }
    /// The per-frame poll: the time limit advances by the frame step; the box stays open.
    int16_t CheckResult();

protected:
    /// A new question of a mode, without a time limit.
    void Ask(int32_t mode);
    /// The answer of a click on the frame's buttons, 0 off them; the caller closes on an answer.
    int16_t ClickAnswer(CMsgBox& frame, int32_t x, int32_t y) const;
    bool HasButtons() const { return m_nMode >= 1 && m_nMode <= 3; }
    void ClearTimer();
    /// No question any more.
    void Forget();
    /// The frame (the background strip alone when compact), the mode's buttons under the mouse, the text.
    void DrawBox(CMsgBox& frame, bool compact, CStaticText& text) const;
    static bool HitsBox(const CMsgBox& frame, bool compact, int32_t x, int32_t y);

    int32_t m_nMode = 0;
    int16_t m_nBoxID = kClosed;

private:
    float m_fElapsed = 0.0f;
    float m_fLimit = 0.0f;
};
