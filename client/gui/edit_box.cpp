/*
 * Turns a field's stored text into what one draw shows. Update takes text and rectangle from
 * Layout, which cuts, groups and adds the caret on a copy, so GetInt and GetInt64 still parse the
 * text as it was set. While focused, Layout also flips the caret phase, so an extra call shifts
 * the blink.
 */
#include "client/gui/edit_box.h"

#include <cstdlib>

#include "client/engine/draw_text.h"
#include "client/gui/gui_host.h"
#include "client/gui/static_text.h"
#include "platform/cp949.h"

std::string TailThatFits(const std::string& text, int32_t width) {
    CGUIHost& host = GetGUIHost();
    size_t pos = 0;
    while (pos < text.size()) {
        // Strictly narrower: at 8 pixels a character and a width of 32, "12345" is cut to "345",
        // as four characters measure exactly 32.
        if (host.TextWidth(std::string_view(text).substr(pos)) < width) break;
        pos = platform::cp949::NextChar(text, pos);
    }
    return text.substr(std::min(pos, text.size()));
}

int32_t GUIEditBox::GetInt() const {
    return std::atoi(m_strText.c_str());
}

int64_t GUIEditBox::GetInt64() const {
    return std::atoll(m_strText.c_str());
}

GUIEditBox::Shown GUIEditBox::Layout(int32_t x, int32_t y) {
    Shown out;
    const GUIState& s = GetGUIHost().State();
    std::string text = m_strText;
    if (s.chatInputWidth >= 0) text = TailThatFits(text, s.chatInputWidth);
    if (m_bGrouping) text = GroupThousands(text);
    // Measured before the caret is added, so the rectangle keeps its size while the caret blinks.
    const TextSize size = GetGUIHost().MeasureText(text);
    if (m_bFocus) {
        m_bCaret = m_bCaret ? 0 : 1;
        if (m_bCaret) text += '|';
    }
    // One negative coordinate is enough to take both from m_Rect.
    out.left = x < 0 || y < 0 ? static_cast<int32_t>(m_Rect.left) : x;
    out.top = x < 0 || y < 0 ? static_cast<int32_t>(m_Rect.top) : y;
    out.right = out.left + size.cx;
    out.bottom = out.top + size.cy;
    out.text = std::move(text);
    return out;
}

void GUIEditBox::Update(int32_t x, int32_t y) {
    const Shown shown = Layout(x, y);
    if (shown.text.empty()) return;
    GetDrawText().DrawStringInRect(shown.text, static_cast<float>(shown.left), static_cast<float>(shown.top),
                                   static_cast<float>(shown.right), static_cast<float>(shown.bottom), nullptr,
                                   nullptr, nullptr, 0);
}
