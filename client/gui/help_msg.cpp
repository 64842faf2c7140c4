/*
 * Lays out and draws a small text box that serves as a hover hint or as a notice centred on the
 * screen. The setters store the text and measure it, which fills the box size; the position is
 * given separately, or worked out by centring for a notice. Drawing only reads these stored
 * values.
 */
#include "client/gui/help_msg.h"

#include "client/base/rgba.h"
#include "client/engine/draw_text.h"
#include "client/engine/draw_tool.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_window.h"
#include "platform/string_table.h"

void HelpMsg::Measure() {
    const TextSize size = GetGUIHost().MeasureText(m_strText);
    m_nTextW = size.cx;
    m_nTextH = size.cy;
    m_nBoxW = size.cx;
    m_nBoxH = size.cy;
}

void HelpMsg::SetText(const std::string& text, bool box) {
    m_strText = text;
    m_bBox = box ? 1 : 0;
    m_bNotice = 0;
    Measure();
}

void HelpMsg::SetTextID(int32_t stringID, bool box) {
    SetText(LoadTextStringCopy(stringID), box);
    // Whole division counts the full wrap widths and one more line is added for the rest: a text
    // 500 pixels wide gives 2, so the box is 225 wide and 2 * 17 + 17 = 51 high. Below 225 the
    // measured size stays.
    const int32_t lines = GetGUIHost().TextWidth(m_strText) / kWrapWidth;
    if (lines >= 1) {
        m_nBoxW = kWrapWidth;
        m_nBoxH = lines * kWrapLine + kWrapLine;
    }
}

void HelpMsg::SetTextAt(const std::string& text, bool box, int32_t x, int32_t y) {
    SetText(text, box);
    SetPos(x, y);
}

void HelpMsg::Centre() {
    const GUIState& s = GetGUIHost().State();
    m_nX = (s.width - m_nBoxW) / 2;
    m_nY = (s.height - m_nBoxH) / 2;
}

void HelpMsg::SetNoticeID(int32_t stringID, int32_t seconds) {
    SetNotice(LoadTextStringCopy(stringID), seconds);
}

void HelpMsg::SetNotice(const std::string& text, int32_t seconds) {
    m_strText = text;
    Measure();
    m_bNotice = 1;
    m_nNoticeTime = seconds;
    m_fNoticeTimer = 0.0f;
    // Centring reads the box size, so it has to come after Measure.
    Centre();
}

void HelpMsg::DrawBox() {
    const int32_t m = ScaleY(4.0f);
    DrawSolidRect(m_nX, m_nY - m, m_nBoxW, m_nBoxH + 2 * m, 0, 0, 0, 191, true);
    const int32_t top = m_nY - ScaleY(5.0f);
    CDrawTool tool;
    tool.DrawRect(m_nX, top, m_nX + m_nBoxW, m_nY + m_nBoxH + m, 220, 176, 138, 125, 1.0f);
}

void HelpMsg::Draw(uint32_t textFlags, const uint8_t* rgba) {
    if (m_bBox) DrawBox();
    GetDrawText().DrawStringInRect(
        m_strText, static_cast<float>(m_nX), static_cast<float>(m_nY + ScaleY(2.0f)),
        static_cast<float>(m_nX + m_nBoxW), static_cast<float>(m_nY + m_nBoxH),
        rgba ? rgba : Rgba::kWhite.data(), nullptr, nullptr, static_cast<int32_t>(textFlags));
}
