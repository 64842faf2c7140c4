#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "client/base/rgba.h"
#include "client/gui/gui_window.h"

/// At most ten coloured lines that fade out 40 seconds after they were added.
class CChatingListBox : public CGUIWindow {
public:
    static constexpr size_t kMaxLines = 10;
    static constexpr float kLifetime = 40.0f;

    struct Line {
        float age = 0.0f;
        std::string text;
        Rgba color = Rgba::kWhite;
    };

    /// The oldest line goes first when ten are held; null colour is opaque white.
    void AddString(const std::string& text, const uint8_t* rgba);
    void ResetContent();
    /// Origin (x, y), line width w, line count h.
    void SetRect(float x, float y, float w, float h) override;
    /// Ages every line by the frame step, removes those past 40 seconds and draws the rest.
    void Draw() override;
    /// The ageing and removal of Draw, without drawing; returns the lines left in order.
    const std::list<Line>& Age(float step);
    /// How far down from the origin the lines held reach.
    int32_t Height() const;

    std::list<Line> m_Lines;
    int32_t m_nOriginX = 0;
    int32_t m_nOriginY = 0;
    int32_t m_nLineWidth = 0;
    int32_t m_nLineCount = 0;
    int32_t m_nResetCount = 0;
};
