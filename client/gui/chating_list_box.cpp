/*
 * Keeps chat lines in order of arrival and lets them expire with time. AddString makes room at the
 * front and appends at the back, and Draw first runs Age with the frame step, then draws the
 * remaining lines downward from the origin, oldest on top.
 */
#include "client/gui/chating_list_box.h"

#include "client/engine/draw_text.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"

void CChatingListBox::AddString(const std::string& text, const uint8_t* rgba) {
    while (m_Lines.size() >= kMaxLines) m_Lines.pop_front();
    Line line;
    line.text = text;
    if (rgba) line.color = {rgba[0], rgba[1], rgba[2], rgba[3]};
    m_Lines.push_back(std::move(line));
}

void CChatingListBox::ResetContent() {
    m_Lines.clear();
    m_nResetCount = 0;
}

void CChatingListBox::SetRect(float x, float y, float w, float h) {
    m_nOriginX = static_cast<int32_t>(x);
    m_nOriginY = static_cast<int32_t>(y);
    m_nLineWidth = static_cast<int32_t>(w);
    m_nLineCount = static_cast<int32_t>(h);
}

const std::list<CChatingListBox::Line>& CChatingListBox::Age(float step) {
    for (auto it = m_Lines.begin(); it != m_Lines.end();) {
        it->age += step;
        // A line at exactly 40 seconds stays for one more step.
        if (it->age > kLifetime)
            it = m_Lines.erase(it);
        else
            ++it;
    }
    return m_Lines;
}

// Uses the same step as Draw: three lines of height 12 give 3 * (12 + 2) = 42.
int32_t CChatingListBox::Height() const {
    return static_cast<int32_t>(m_Lines.size()) * (GetGUIHost().LineHeight() + 2);
}

void CChatingListBox::Draw() {
    const int32_t step = GetGUIHost().LineHeight() + 2;
    int32_t i = 0;
    gDrawText& text = GetDrawText();
    for (const Line& line : Age(::GetFrame().GetFrameStep())) {
        text.DrawStringWithColors(line.text, m_nOriginX, m_nOriginY + i * step, line.color[0], line.color[1],
                                  line.color[2], line.color[3], 0, 0, 0, 85, 0);
        ++i;
    }
}
