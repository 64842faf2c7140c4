/*
 * Draws plain rectangles, frames and numbers into the overlay and measures text for layout. Shapes
 * come in two kinds: GL primitives, which leave texturing and blending on, and pixel blocks built
 * in memory and sent with glDrawPixels, which leave both off. Numbers go through the shared text
 * renderer, whose selected font is put back to the normal one afterwards. Line counts rest on text
 * widths, which come from the normal font's raster unless the caller gives its own measure.
 */
#include "client/engine/draw_tool.h"

#include <GL/gl.h>

#include <string>
#include <vector>

#include "client/base/rgba.h"

namespace {

// Rounds up for a >= 0 and b > 0: 101 over 50 is 150 / 50 = 3, while 100 over 50 is 149 / 50 = 2.
int32_t CeilDiv(int32_t a, int32_t b) {
    return (a + b - 1) / b;
}

// Both sizes must be at least 1, which the callers check: a negative one would turn into a huge
// size_t.
std::vector<uint8_t> Block(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return px;
}

// The block grows upwards from (x, y), its lower-left corner, as glDrawPixels puts the first row
// at the bottom. px must hold width * height * 4 bytes.
void DrawBlock(int32_t x, int32_t y, int32_t width, int32_t height, const std::vector<uint8_t>& px) {
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glRasterPos2i(x, y);
    glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glDisable(GL_BLEND);
    glPopMatrix();
}

}  // namespace

void GetTextSizeGDI(TextSize& size, std::string_view text) {
    size = TextSize{};
    CTextRaster* raster = GetDrawText().NormalRaster();
    if (raster->IsOpen()) raster->Measure(text, size);
}

void CDrawTool::DrawRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g,
                         uint8_t b, uint8_t a, float lineWidth) {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(r, g, b, a);
    glLineWidth(lineWidth);
    glBegin(GL_LINE_LOOP);
    glVertex2i(left, top);
    glVertex2i(left, bottom);
    glVertex2i(right, bottom);
    glVertex2i(right, top);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void CDrawTool::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g,
                         uint8_t b, uint8_t a) {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(r, g, b, a);
    // A strip needs the corners in zigzag order; going round the rectangle would leave part of it
    // unfilled.
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2i(left, top);
    glVertex2i(left, bottom);
    glVertex2i(right, top);
    glVertex2i(right, bottom);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void CDrawTool::FillRectPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t r, uint8_t g,
                               uint8_t b, uint8_t a) {
    if (width < 1 || height < 1) return;
    DrawBlock(x, y, width, height, Block(width, height, r, g, b, a));
}

void CDrawTool::DrawFramePixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t r, uint8_t g,
                                uint8_t b, uint8_t a, int32_t border) {
    if (width < 1 || height < 1) return;
    std::vector<uint8_t> px = Block(width, height, r, g, b, a);
    // Only alpha is cleared, and blending then hides the inside. A 10 x 6 frame with border 2
    // clears rows 2 to 3 and columns 2 to 7; with height 4 and border 2 no row is left and the
    // block stays solid.
    if (border < height - border)
        for (int32_t row = border; row < height - border; ++row)
            for (int32_t col = border; col < width - border; ++col)
                px[(static_cast<size_t>(row) * width + col) * 4 + 3] = 0;
    DrawBlock(x, y, width, height, px);
}

void CDrawTool::DrawNumber(int32_t left, int32_t top, int32_t width, int32_t height, int32_t value,
                           int32_t mode, uint8_t r, uint8_t g, uint8_t b, CTextRaster* font) {
    gDrawText& text = GetDrawText();
    if (font) text.SelectRaster(font);
    const Rgba color{r, g, b, 255};
    text.DrawStringInRect(std::to_string(value), static_cast<float>(left), static_cast<float>(top),
                          static_cast<float>(left + width), static_cast<float>(top + height), color.data(),
                          nullptr, nullptr, mode);
    text.SelectNormalFont();
}

int32_t CDrawTool::GetTextWidth(std::string_view text) {
    TextSize size;
    GetTextSizeGDI(size, text);
    return size.cx;
}

int32_t CDrawTool::GetLineCount(std::string_view text, int32_t width) {
    return GetLineCount(text, width, [this](std::string_view s) { return GetTextWidth(s); });
}

int32_t CDrawTool::GetLineCount(std::string_view text, int32_t width,
                                const std::function<int32_t(std::string_view)>& textWidth) {
    // Keeps CeilDiv from dividing by zero.
    if (width < 1) width = 1;
    if (text.find('\n') == std::string_view::npos) {
        const int32_t w = textWidth(text);
        // A single line that fits falls through to the loop, which counts it as 1; empty text
        // gives 0.
        if (w > width) return CeilDiv(w, width);
    }
    int32_t lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t feed = text.find('\n', start + 1);
        const std::string_view piece =
            text.substr(start, feed == std::string_view::npos ? text.npos : feed - start);
        if (!piece.empty()) {
            const int32_t w = textWidth(piece);
            lines += w > width ? CeilDiv(w, width) : 1;
        }
        if (feed == std::string_view::npos) break;
        // The feed adds a line on top of its piece: "ab\ncd" with both parts fitting gives 1 + 1 +
        // 1 = 3.
        ++lines;
        start = feed + 1;
    }
    return lines;
}
