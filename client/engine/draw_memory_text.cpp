#include "client/engine/draw_memory_text.h"

#include "client/base/rgba.h"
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
    if (m_nWidth < 1) m_nWidth = size.cx;
    m_bShown = false;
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
    if (text.empty()) return;
    m_text = std::string(text);
    m_bShown = true;
}

void CDrawMemoryText::Set(std::string_view text, const RectF& rect, const Rgba& first, const Rgba& second,
                          int32_t mode) {
    m_text = std::string(text);
    m_rect = rect;
    m_first = first;
    m_second = second;
    m_mode = mode;
}

void CDrawMemoryText::Draw() {
    if (!m_bShown) return;
    GetDrawText().DrawStringInRect(m_text, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom,
                                   m_first.data(), m_second.data(), m_second.data(), 7);
}

void CDrawMemoryText::DrawWithMode() {
    if (!m_bShown) return;
    GetDrawText().DrawStringInRect(m_text, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom,
                                   m_first.data(), m_second.data(), m_second.data(), m_mode);
}
