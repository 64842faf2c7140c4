#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "client/engine/draw_text.h"

/// The text's extent in the normal memory-bitmap font; (0, 0) before the fonts exist.
void GetTextSizeGDI(TextSize& size, std::string_view text);

/// Plain 2D primitives inside the caller's overlay, text measuring and the camera zoom step.
class CDrawTool {
public:
    virtual ~CDrawTool() = default;

    void DrawRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g, uint8_t b,
                  uint8_t a, float lineWidth);
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g, uint8_t b,
                  uint8_t a);
    void FillRectPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b,
                        uint8_t a);
    /// As FillRectPixels with the inside beyond border pixels left clear.
    void DrawFramePixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b,
                         uint8_t a, int32_t border);
    void DrawNumber(int32_t left, int32_t top, int32_t width, int32_t height, int32_t value, int32_t mode,
                    uint8_t r, uint8_t g, uint8_t b, CTextRaster* font);

    int32_t GetLineCount(std::string_view text, int32_t width);
    /// The line rule with the measure given: lines are cut at line feeds, each counting its width in
    /// lines, and each line feed counts one more.
    static int32_t GetLineCount(std::string_view text, int32_t width,
                                const std::function<int32_t(std::string_view)>& textWidth);
    int32_t GetTextWidth(std::string_view text);

    void ZoomStepUp() { m_nZoomStep = m_nZoomStep < 9 ? m_nZoomStep + 1 : 9; }
    void ZoomStepDown() { m_nZoomStep = m_nZoomStep > 0 ? m_nZoomStep - 1 : 0; }
    int32_t GetZoomStep() const { return m_nZoomStep; }

private:
    int32_t m_nZoomStep = 7;
};
