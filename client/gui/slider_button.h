#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/gui/button.h"
#include "client/gui/static_text.h"

/// A horizontal slider with a knob, a labelled value ("%s: %d") and a listener told every value the user
/// drags to.
class CSliderButton : public CButton {
public:
    enum Look : int32_t { kNormal = 0, kPressed = 1, kOver = 2 };

    void SetRect(float x, float y, float w, float h) override;
    bool SetTexID(const std::string& name) override;
    void Update(int32_t x, int32_t y) override;

    void SetTrackRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetKnobRect(int32_t normalX, int32_t normalY, int32_t overX, int32_t overY, int32_t pressedX,
                     int32_t pressedY, int32_t w, int32_t h);
    void SetKnobRect1(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetKnobRect2(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetKnobRect3(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetName(const std::string& name) { m_strName = name; }
    void SetListener(std::function<void(float)> listener) { m_Listener = std::move(listener); }
    /// Sets the range (the value is not clamped) and places the knob.
    void SetRange(float min, float max);
    /// Clamped to the range; places the knob; the listener is not told.
    void SetValue(float v);
    float GetValue() const { return m_fValue; }
    /// While the focus byte is set: SetValueFromX.
    void Drag(int32_t x);
    void SetValueFromX(int32_t x);
    /// A failure while drawing is logged and ends the application.
    void OnDraw(int32_t look);
    /// The label text for the current value.
    std::string LabelText() const;
    void UpdateKnob();
    /// The track's usable ends: left + margin and left + track width - margin.
    int32_t TrackLeft() const;
    int32_t TrackRight() const;

    std::function<void(float)> m_Listener;
    CStaticText m_Label;
    std::string m_strName;
    uint32_t m_nTexture = 0;
    float m_fMin = 0.0f;
    float m_fMax = 1.0f;
    float m_fValue = 0.5f;
    int32_t m_nKnobX = 0;
    int32_t m_nTrackWidth = 200;
    int32_t m_nKnobHalf = 4;
    int32_t m_nKnobOverhang = 3;
    int32_t m_nMargin = 10;
    UVRect m_TrackUV{};
    /// normal, over, pressed
    std::array<UVRect, 3> m_KnobUV{};
    int32_t m_nSliderTexWidth = 0;
    int32_t m_nSliderTexHeight = 0;
    int32_t m_nLastLook = -1;

protected:
    /// The drawing OnDraw guards; a test's slider fails here to reach the exit path.
    virtual void DrawSlider(int32_t look);
};
