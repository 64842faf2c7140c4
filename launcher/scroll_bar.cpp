/*
 * Maps a whole-number position onto a thumb that moves down a track. SetSteps sets the range and
 * the pixels per step; SetPosition clamps each change of position and moves the thumb's hit
 * rectangle to match, while Draw works out the same offset from the position. Mouse moves are
 * ignored, so the thumb is not dragged here.
 */
#include "launcher/scroll_bar.h"

#include <algorithm>

#include "launcher/art.h"
#include "launcher/sdl_class.h"

namespace tellwyn {

CScrollBar::CScrollBar(SDLClass* ctx)
    : GuiObject(ctx, 691, 259, 20, 295, "Scrollbar", kActionScrollBar),
      m_nStepHeight((295 - 59) / 10),
      m_nThumbX(691 + 9),
      m_nThumbY(259 + 10),
      m_nThumbHitX(691 + 9),
      m_nThumbHitY(259 + 10) {
    if (ctx) {
        m_pTrack = ctx->Art(kArtScrollTrack);
        m_pThumb = ctx->Art(kArtScrollThumb);
    }
}

void CScrollBar::Draw() {
    DrawTexture(m_pTrack, m_nX, m_nY, m_nWidth, m_nHeight);
    DrawTexture(m_pThumb, m_nThumbX, m_nThumbY + m_nPosition * m_nStepHeight, m_nThumbWidth, m_nThumbHeight);
}

bool CScrollBar::HitTest(int x, int y) {
    m_bHover = x >= m_nThumbHitX && x <= m_nThumbHitX + m_nThumbWidth && y >= m_nThumbHitY &&
               y <= m_nThumbHitY + m_nThumbHeight;
    return m_bHover;
}

bool CScrollBar::OnMouseButton(int, bool pressed, int, int, bool) {
    return PressRelease(pressed);
}

bool CScrollBar::OnMouseMove(int, int, int, int, bool) {
    return false;
}

void CScrollBar::ResetPressed() {
    m_bPressed = false;
    m_bArmed = false;
}

void CScrollBar::SetSteps(int n) {
    // A feed of fewer than three items gives zero or a negative count: one step, and the thumb at the top.
    m_nSteps = std::max(1, n);
    // With 10 steps, (295 - 69) / 10 gives 22 pixels, the remainder dropped; above 226 steps it is
    // 0 and the thumb stays put.
    m_nStepHeight = (m_nHeight - 69) / m_nSteps;
    // Needed even when the position still fits, since the new step height moves the hit rectangle.
    SetPosition(std::min(m_nPosition, m_nSteps));
}

void CScrollBar::SetPosition(int position) {
    m_nPosition = std::clamp(position, 0, m_nSteps);
    m_nThumbHitY = m_nY + 10 + m_nPosition * m_nStepHeight;
}

void CScrollBar::StepUp() {
    if (m_nPosition > 0) SetPosition(m_nPosition - 1);
}

void CScrollBar::StepDown() {
    if (m_nPosition < m_nSteps) SetPosition(m_nPosition + 1);
}

}  // namespace tellwyn
