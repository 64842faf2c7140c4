/*
 * Composes several text lines into one RGBA image and copies it to the screen. The setters fill
 * per-line slots, Measure turns texts and width into line heights, Render paints text and
 * background colours into the image, and Draw sends it out. That order matters: Render relies on
 * the heights from Measure, and Draw on the width and total height still matching the image.
 */
#include "client/engine/draw_multi_text.h"

#include <GL/gl.h>

#include <algorithm>

#include "client/engine/draw_text.h"

namespace {

bool InRange(int32_t index) {
    return index >= 0 && index < CDrawMultiText::kMaxLines;
}

uint32_t FormatOfLine(int32_t format) {
    switch (format) {
        case 0:
            return kFormatSingleLine | kFormatVCenter | kFormatLeft | kFormatEndEllipsis;
        case 1:
            return kFormatWordBreak | kFormatCenter | kFormatEndEllipsis;
        case 2:
            return kFormatSingleLine | kFormatVCenter | kFormatRight | kFormatEndEllipsis;
        case 3:
            return kFormatWordBreak;
        default:
            // Render does not rasterise a line with this value, so it is painted from a mask no
            // text was drawn into.
            return 0;
    }
}

}  // namespace

bool CDrawMultiText::SetLineText(int32_t index, std::string_view text) {
    if (!InRange(index)) return false;
    m_texts[static_cast<size_t>(index)] = std::string(text);
    m_nLines = std::max(m_nLines, index + 1);
    return true;
}

void CDrawMultiText::SetLineColor(int32_t index, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (InRange(index)) m_colors[static_cast<size_t>(index)] = {r, g, b, a};
}

void CDrawMultiText::SetLineBkColor(int32_t index, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (InRange(index)) m_bkColors[static_cast<size_t>(index)] = {r, g, b, a};
}

void CDrawMultiText::SetLineFormat(int32_t index, int32_t format) {
    if (InRange(index)) m_formats[static_cast<size_t>(index)] = format;
}

void CDrawMultiText::Measure() {
    m_nTotalHeight = 0;
    const int32_t width = std::max(m_nWidth, 1);
    for (int32_t i = 0; i < m_nLines; ++i) {
        TextSize size;
        GetDrawText().GetPaddedTextExtent(m_texts[static_cast<size_t>(i)], size);
        // An extent of 230 by 15 at width 100 gives (2 + 1) * 15 = 45.
        m_heights[static_cast<size_t>(i)] = (size.cx / width + 1) * size.cy;
        m_nTotalHeight += m_heights[static_cast<size_t>(i)];
    }
}

bool CDrawMultiText::Render() {
    m_image.clear();
    if (m_nWidth <= 0 || m_nTotalHeight <= 0) return false;
    m_image.assign(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nTotalHeight) * 4, 0);
    m_nRows = 0;
    CTextRaster* raster = GetDrawText().SelectedRaster();
    for (int32_t i = 0; i < m_nLines; ++i) {
        const auto line = static_cast<size_t>(i);
        const int32_t h = m_heights[line];
        TextMask mask;
        mask.Reset(m_nWidth, h);
        const uint32_t format = FormatOfLine(m_formats[line]);
        if (raster && (format != 0 || m_formats[line] == 3))
            raster->Draw(mask, m_texts[line], 3, 0, m_nWidth, h, format);
        for (int32_t r = h - 1; r >= 0 && m_nRows < m_nTotalHeight; --r, ++m_nRows)
            for (int32_t x = 0; x < m_nWidth; ++x) {
                const auto& c = mask.At(x, r) ? m_colors[line] : m_bkColors[line];
                std::copy(c.begin(), c.end(),
                          m_image.begin() + (static_cast<ptrdiff_t>(m_nRows) * m_nWidth + x) * 4);
            }
    }
    return true;
}

void CDrawMultiText::Draw(int32_t x, int32_t y) {
    if (m_image.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With texturing on, the copied pixels would be textured as well.
    glDisable(GL_TEXTURE_2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glColor4f(1, 1, 1, 1);
    glRasterPos2i(x, y);
    glDrawPixels(m_nWidth, m_nTotalHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_image.data());
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

void CDrawMultiText::Reset() {
    // Texts, colours, formats and width stay as they are for the next use.
    m_bReady = false;
    m_nLines = 0;
    m_image.clear();
}
