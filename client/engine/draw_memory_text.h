#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "client/base/rgba.h"
#include "client/engine/draw_text.h"

/// A text box drawn with the glyph path whose height grows with the lines its text needs at its width.
class CDrawMemoryText {
public:
    using Measure = std::function<TextSize(std::string_view)>;
    /// The width a text is wrapped by: the glyph path's, as the drawing measures it.
    using WidthOf = std::function<int32_t(std::string_view)>;

    CDrawMemoryText();
    virtual ~CDrawMemoryText() = default;

    /// Tests measure with a fixed font; the default is the renderer's padded extent.
    void SetMeasure(Measure measure) { m_measure = std::move(measure); }

    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetText(std::string_view text);
    void SetTextID(int32_t id);
    void ChangeText(std::string_view text);
    void Set(std::string_view text, const RectF& rect, const Rgba& first, const Rgba& second, int32_t mode);
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { m_first = {r, g, b, a}; }
    void Draw();
    void DrawWithMode();
    void Show() { m_bShown = true; }
    void Hide() { m_bShown = false; }
    bool IsShown() const { return m_bShown; }
    void Clear() { m_bShown = false; }

    const RectF& GetRect() const { return m_rect; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    const std::string& GetText() const { return m_text; }
    /// The text as the box draws it: each word wider than the box broken at the characters where it reaches
    /// the box's width, so the wrapping, which breaks at blanks, keeps every line inside the box.
    std::string FittedText();
    /// The break rule with the measure given; a word that fits is never broken and a double-byte character
    /// never split.
    static std::string FitWords(std::string_view text, int32_t width, const WidthOf& widthOf);

private:
    Measure m_measure;
    bool m_bShown = false;
    int32_t m_nAnchorX = 0;
    int32_t m_nCenterY = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    std::string m_text;
    RectF m_rect;
    Rgba m_first = Rgba::kWhite;
    Rgba m_second = Rgba::kTransparent;
    int32_t m_mode = 0;
};
