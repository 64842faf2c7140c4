/*
 * Maps a value to a knob position and a mouse position back to a value. m_fValue is the master and
 * m_nKnobX is derived from it, so the setters for rectangle, range and value each end in
 * UpdateKnob. Update is the per-frame entry: it picks the look, drags while the left button is
 * down and draws. SetTexID has to succeed before the track and knob rectangles are set, since
 * their texture coordinates are computed from the size it stores.
 */
#include "client/gui/slider_button.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "client/base/client_log.h"
#include "client/engine/composed_picture.h"
#include "client/engine/engine_host.h"
#include "client/gui/gui_host.h"
#include "platform/text_format.h"

void CSliderButton::SetRect(float x, float y, float w, float h) {
    // The arguments are a position and a size, but m_Rect holds edges: x 100 with width 200 gives
    // a right edge of 300.
    m_Rect = RectF{x, y, x + w, y + h};
    m_nTrackWidth = static_cast<int32_t>(w);
    m_nKnobHalf = ScaleX(4.0f);
    m_nKnobOverhang = ScaleY(3.0f);
    m_nMargin = ScaleX(10.0f);
    // Last, because the knob position depends on the rectangle, track width and margin set above.
    UpdateKnob();
}

bool CSliderButton::SetTexID(const std::string& name) {
    uint32_t id = 0;
    int32_t w = 0, h = 0;
    // On failure the earlier texture and its size stay in use.
    if (!FindSingleFrameTexture(name, id, w, h)) return false;
    m_strTexName = name;
    m_nTexture = id;
    m_nSliderTexWidth = w;
    m_nSliderTexHeight = h;
    return true;
}

void CSliderButton::SetTrackRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_TrackUV = CGUIWindow::PixelRectToUV(x, y, w, h, m_nSliderTexWidth, m_nSliderTexHeight);
}

// The slots are ordered normal, over, pressed, so the over picture goes through SetKnobRect3 and
// the pressed one through SetKnobRect2.
void CSliderButton::SetKnobRect(int32_t normalX, int32_t normalY, int32_t overX, int32_t overY,
                                int32_t pressedX, int32_t pressedY, int32_t w, int32_t h) {
    SetKnobRect1(normalX, normalY, w, h);
    SetKnobRect3(overX, overY, w, h);
    SetKnobRect2(pressedX, pressedY, w, h);
}

void CSliderButton::SetKnobRect1(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_KnobUV[0] = CGUIWindow::PixelRectToUV(x, y, w, h, m_nSliderTexWidth, m_nSliderTexHeight);
}

void CSliderButton::SetKnobRect2(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_KnobUV[2] = CGUIWindow::PixelRectToUV(x, y, w, h, m_nSliderTexWidth, m_nSliderTexHeight);
}

void CSliderButton::SetKnobRect3(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_KnobUV[1] = CGUIWindow::PixelRectToUV(x, y, w, h, m_nSliderTexWidth, m_nSliderTexHeight);
}

int32_t CSliderButton::TrackLeft() const {
    return static_cast<int32_t>(m_Rect.left + static_cast<float>(m_nMargin));
}

int32_t CSliderButton::TrackRight() const {
    return static_cast<int32_t>(m_Rect.left + static_cast<float>(m_nTrackWidth - m_nMargin));
}

void CSliderButton::UpdateKnob() {
    const int32_t L = TrackLeft(), R = TrackRight();
    // An empty range or a track no wider than its margins leaves the knob at the track's left end.
    if (m_fMax == m_fMin || R <= L) {
        m_nKnobX = L;
        return;
    }
    // With track ends 110 and 290 and a range of 0 to 100, the value 25 gives 0.25 * 180 + 110 =
    // 155.
    m_nKnobX = static_cast<int32_t>((m_fValue - m_fMin) / (m_fMax - m_fMin) * static_cast<float>(R - L) +
                                    static_cast<float>(L));
}

void CSliderButton::SetRange(float min, float max) {
    m_fMin = min;
    m_fMax = max;
    UpdateKnob();
}

// Clamps against the current range, so set the range before the value.
void CSliderButton::SetValue(float v) {
    m_fValue = v < m_fMin ? m_fMin : (v > m_fMax ? m_fMax : v);
    UpdateKnob();
}

void CSliderButton::Drag(int32_t x) {
    if (m_bFocus) SetValueFromX(x);
}

// The inverse of UpdateKnob: with ends 110 and 290 and a range of 0 to 100, x 200 gives 90 / 180 *
// 100 = 50. Positions beyond an end count as that end.
void CSliderButton::SetValueFromX(int32_t x) {
    const int32_t L = TrackLeft(), R = TrackRight();
    // Guards the division below when the margins use up the whole track.
    if (R <= L) {
        m_fValue = m_fMin;
    } else {
        const int32_t cx = std::clamp(x, L, R);
        m_fValue = static_cast<float>(cx - L) / static_cast<float>(R - L) * (m_fMax - m_fMin) + m_fMin;
    }
    UpdateKnob();
    // Told even if the value did not change. SetValue does not notify, so a listener may call it
    // without looping back here.
    if (m_Listener) m_Listener(m_fValue);
}

void CSliderButton::Update(int32_t x, int32_t y) {
    int32_t look = kNormal;
    // Dragging needs the pointer over the control; once CheckOver fails the value stays where it
    // was.
    if (CheckOver(x, y)) {
        look = kOver;
        if (GetGUIHost().State().leftButtonDown) {
            Drag(x);
            look = kPressed;
        }
    }
    OnDraw(look);
}

std::string CSliderButton::LabelText() const {
    // The cast cuts the fraction off, so 79.9 is shown as 79.
    return platform::FormatText("%s: %d", m_strName, static_cast<int32_t>(m_fValue));
}

void CSliderButton::OnDraw(int32_t look) {
    try {
        DrawSlider(look);
    } catch (...) {
        WriteRingLog("CSliderButton::OnDraw() encountered an error");
        GetGUIHost().EndOnDrawError();
    }
}

void CSliderButton::DrawSlider(int32_t look) {
    m_nLastLook = look;
    glEnable(GL_TEXTURE_2D);
    BindTexture(m_nTexture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, m_fAlpha);
    DrawPictureQuad(m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom, m_TrackUV);
    // Look values and picture slots differ: kPressed is 1 but uses slot 2, kOver is 2 but uses
    // slot 1.
    const size_t uv = look == kPressed ? 2 : (look == kOver ? 1 : 0);
    DrawPictureQuad(static_cast<float>(m_nKnobX - m_nKnobHalf),
                    m_Rect.top - static_cast<float>(m_nKnobOverhang),
                    static_cast<float>(m_nKnobX + m_nKnobHalf),
                    m_Rect.bottom + static_cast<float>(m_nKnobOverhang), m_KnobUV[uv]);
    // The colour is lasting GL state; without this reset the slider's alpha would carry over into
    // later drawing.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The label lies over the knob: the knob crosses the middle of the track, where the label is centred,
    // and would hide the value it sets.
    m_Label.SetText(LabelText());
    m_Label.DrawText(6);
}
