/*
 * Lays out a text box and hands its text to the glyph renderer. SetRect and SetText fix the box,
 * the height being estimated from a measure of the text, while Set replaces the rectangle, colours
 * and mode directly. At draw time FittedText breaks words that are too wide, using the same glyph
 * widths the renderer wraps by. Nothing is drawn until SetText, ChangeText or Show has made the
 * box visible.
 */
#include "client/engine/draw_memory_text.h"

#include "client/base/rgba.h"
#include "platform/cp949.h"
#include "platform/string_table.h"

CDrawMemoryText::CDrawMemoryText()
    : m_measure([](std::string_view text) {
          TextSize size;
          GetDrawText().GetPaddedTextExtent(text, size);
          return size;
      }) {}

void CDrawMemoryText::SetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
    m_nAnchorX = x;
    m_nCenterY = y + height / 2;
    m_rect = RectF{static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                   static_cast<float>(y + height)};
}

void CDrawMemoryText::SetText(std::string_view text) {
    m_text = std::string(text);
    const TextSize size = m_measure(m_text);
    // A width of 1 or more is kept; otherwise this text's measure sets it, and later texts wrap to
    // that width.
    if (m_nWidth < 1) m_nWidth = size.cx;
    m_bShown = false;
    // With a width of 100 and a measure of 250 by 12, the height is (250 / 100 + 1) * 16 + 5 = 53.
    const int32_t lineHeight = size.cy + 4;
    // A zero width here means an empty measure as well, so there is nothing to divide.
    m_nHeight = size.cx > 0 && m_nWidth > 0 ? (size.cx / m_nWidth + 1) * lineHeight + 5 : lineHeight;
    m_rect = RectF{static_cast<float>(m_nX), static_cast<float>(m_nY), static_cast<float>(m_nX + m_nWidth),
                   static_cast<float>(m_nY + m_nHeight)};
    m_bShown = true;
}

void CDrawMemoryText::SetTextID(int32_t id) {
    const char* text = ::LoadTextString(id);
    SetText(text ? text : "");
}

void CDrawMemoryText::ChangeText(std::string_view text) {
    // Empty input keeps the old text and visibility. Other text is swapped in without measuring,
    // so the box keeps its size.
    if (text.empty()) return;
    m_text = std::string(text);
    m_bShown = true;
}

void CDrawMemoryText::Set(std::string_view text, const RectF& rect, const Rgba& first, const Rgba& second,
                          int32_t mode) {
    m_text = std::string(text);
    // The integer position and size keep their values, and a later SetText rebuilds m_rect from
    // them.
    m_rect = rect;
    m_first = first;
    m_second = second;
    m_mode = mode;
}

std::string CDrawMemoryText::FitWords(std::string_view text, int32_t width, const WidthOf& widthOf) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (widthOf(word) <= width) {
            out.append(word);
        } else {
            std::string piece;
            for (size_t i = 0; i < word.size();) {
                const size_t n = platform::cp949::CharLength(word, i);
                const std::string_view c = word.substr(i, n);
                // The non-empty test lets a character wider than the box through, so each piece
                // holds at least one. With characters 10 wide and a width of 30, "abcdefg" becomes
                // "abc def g".
                if (!piece.empty() && widthOf(piece + std::string(c)) > width) {
                    out += piece;
                    out += ' ';
                    piece.clear();
                }
                piece.append(c);
                i += n;
            }
            out += piece;
        }
        if (end < text.size()) out += text[end];
        start = end + 1;
    }
    return out;
}

std::string CDrawMemoryText::FittedText() {
    const auto width = static_cast<int32_t>(m_rect.right) - static_cast<int32_t>(m_rect.left);
    return FitWords(m_text, width, [](std::string_view s) {
        TextSize size;
        GetDrawText().GetTextSize(s, size);
        return size.cx;
    });
}

void CDrawMemoryText::Draw() {
    if (!m_bShown) return;
    GetDrawText().DrawStringInRect(FittedText(), m_rect.left, m_rect.top, m_rect.right, m_rect.bottom,
                                   m_first.data(), m_second.data(), m_second.data(), 7);
}

void CDrawMemoryText::DrawWithMode() {
    if (!m_bShown) return;
    // Only modes 3 and 7 wrap; the other modes that draw put the fitted text on one line.
    GetDrawText().DrawStringInRect(FittedText(), m_rect.left, m_rect.top, m_rect.right, m_rect.bottom,
                                   m_first.data(), m_second.data(), m_second.data(), m_mode);
}
