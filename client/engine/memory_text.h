#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TextSize;

/// Layout flags of a memory-bitmap text draw, after the operating system's text-drawing formats.
enum TextFormat : uint32_t {
    kFormatLeft = 0,
    kFormatCenter = 1u << 0,
    kFormatRight = 1u << 1,
    kFormatVCenter = 1u << 2,
    kFormatSingleLine = 1u << 3,
    kFormatWordBreak = 1u << 4,
    kFormatEndEllipsis = 1u << 5,
};

/// A 1-bit-per-pixel mask the rasteriser draws into: 255 where a glyph covers the pixel fully, top row
/// first.
struct TextMask {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bits;

    void Reset(int32_t w, int32_t h) {
        width = w < 0 ? 0 : w;
        height = h < 0 ? 0 : h;
        bits.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    uint8_t At(int32_t x, int32_t y) const { return bits[static_cast<size_t>(y) * width + x]; }
};

/// One memory-bitmap font: a FreeType face at a pixel height rendered without anti-aliasing (so a pixel
/// is either text or not), CP949 text converted for it, and a Hangul face for characters the face lacks.
class CTextRaster {
public:
    CTextRaster() = default;
    ~CTextRaster();
    CTextRaster(const CTextRaster&) = delete;
    CTextRaster& operator=(const CTextRaster&) = delete;

    /// faceName is a Windows face ("Arial", "Verdana", "Terminal"); weight 700 and above is bold.
    bool Open(std::string_view faceName, int32_t pixelHeight, int32_t weight);
    void Close();
    bool IsOpen() const { return m_face != nullptr; }

    int32_t LineHeight() const { return m_lineHeight; }
    int32_t Width(std::string_view cp949);
    void Measure(std::string_view cp949, TextSize& size);
    /// Draws the text in the box with the format; pixels outside the mask are dropped.
    void Draw(TextMask& mask, std::string_view cp949, int32_t left, int32_t top, int32_t right,
              int32_t bottom, uint32_t format);
    /// One line with its top-left corner at (x, y).
    void DrawAt(TextMask& mask, std::string_view cp949, int32_t x, int32_t y);

private:
    struct Glyph {
        int32_t advance = 0, left = 0, top = 0, width = 0, rows = 0;
        std::vector<uint8_t> bits;  // width x rows, 255 or 0
    };
    const Glyph& GetGlyph(uint32_t codePoint);
    std::vector<std::string> BreakLines(std::string_view cp949, int32_t width, bool wordBreak);
    std::string Ellipsize(std::string_view cp949, int32_t width);

    void* m_library = nullptr;
    void* m_face = nullptr;
    void* m_hangul = nullptr;
    int32_t m_lineHeight = 0;
    int32_t m_ascender = 0;
    std::unordered_map<uint32_t, Glyph> m_glyphs;
};
