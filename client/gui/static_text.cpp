/*
 * Holds a label's content as a string, whatever type it was set from, and hands it to the text
 * renderer with the rectangle and colour. The rectangle is kept as four edges, which the position
 * and size setters change separately.
 */
#include "client/gui/static_text.h"

#include <cstdlib>

#include "client/engine/draw_text.h"
#include "client/engine/draw_tool.h"
#include "client/gui/gui_host.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

std::string GroupThousands(const std::string& text) {
    size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // An empty text or a lone sign has no digits to group.
    if (start == text.size()) return text;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return text;
    // No leading zeros, as the locale formatter writes the number.
    while (start + 1 < text.size() && text[start] == '0') ++start;
    const std::string digits = text.substr(start);
    std::string out = text[0] == '-' ? "-" : "";
    // Drops the sign of a zero, so "-000" becomes "0".
    if (digits == "0") return "0";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is left: "1234567" gets one with six
        // left and one with three left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

int32_t GetGDITextWidth(const char* text) {
    TextSize size;
    GetTextSizeGDI(size, text ? text : "");
    return size.cx;
}

void CStaticText::SetSize(int32_t right, int32_t bottom) {
    m_Rect.right = static_cast<float>(right);
    m_Rect.bottom = static_cast<float>(bottom);
}

// Moves only two edges: with the right edge at 100, setting x to 10 leaves a width of 90.
void CStaticText::SetPos(int32_t x, int32_t y) {
    m_Rect.left = static_cast<float>(x);
    m_Rect.top = static_cast<float>(y);
}

// Parses the stored text, which never holds the separators ShownText adds. Text with no leading
// number gives 0.
int32_t CStaticText::GetInt() {
    return std::atoi(m_strText.c_str());
}

void CStaticText::SetInt(int32_t value) {
    m_strText = platform::FormatText("%d", value);
}

void CStaticText::SetInt64(uint64_t value) {
    m_strText = std::to_string(value);
}

void CStaticText::SetTextID(int32_t id) {
    m_strText = LoadTextStringCopy(id);
}

void CStaticText::DrawText(int32_t flags) {
    if (m_nImageMode) {
        CGUIWindow::Draw();
        return;
    }
    if (m_Rect.right - m_Rect.left <= 0.0f || m_Rect.bottom - m_Rect.top <= 0.0f) return;
    GetDrawText().DrawStringInRect(ShownText(), m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom,
                                   m_Color.data(), nullptr, nullptr, flags);
}

void CStaticText::DrawAutoSize(int32_t mode, int32_t n) {
    const TextSize size = GetGUIHost().MeasureText(m_strText);
    if (mode == 0) {
        m_Rect.right = m_Rect.left + static_cast<float>(size.cx);
        m_Rect.bottom = m_Rect.top + static_cast<float>(size.cy);
    } else if (mode == 3) {
        // Two lines of a 12 px text give 2 * (12 + 3) = 30 px. Modes other than 0 and 3 keep the
        // rectangle as it was set.
        m_Rect.bottom = m_Rect.top + static_cast<float>(n * (size.cy + 3));
    }
    m_fTopOffset = m_Rect.top;
    if (m_Rect.right - m_Rect.left <= 0.0f || m_Rect.bottom - m_Rect.top <= 0.0f) return;
    GetDrawText().DrawStringInRect(m_strText, m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom,
                                   m_Color.data(), nullptr, nullptr, 0);
}
