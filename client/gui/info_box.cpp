/*
 * Keeps a bounded list of wrapped message lines and draws a page of it with scroll buttons and a
 * knob. A message gets its colour from its type and a time stamp, is cut to the box width and is
 * appended line by line. The view is a single number, the 1-based index of the newest line shown,
 * which appending, the buttons and the knob all change and drawing reads. Layout sets the width
 * that wrapping depends on and then rebuilds the lines from the whole messages stored on their
 * first lines.
 */
#include "client/gui/info_box.h"

#include <algorithm>
#include <cmath>

#include "client/base/rgba.h"
#include "client/engine/draw_text.h"
#include "client/engine/draw_tool.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_window_id.h"
#include "client/gui/mouse_message.h"
#include "platform/cp949.h"
#include "platform/text_format.h"

std::string CurrentTimeStamp() {
    const COLEDateTime& now = GetFrame().GetCurrentDate();
    return platform::FormatText("[%02d:%02d]", now.GetHour(), now.GetMinute());
}

// Builds each line character by character and breaks at the last blank once the next character
// would pass the limit. If 8 characters of equal width fit, "hello big world" becomes "hello",
// "big" and "world": the "g" does not fit after "hello bi", so "hello" is stored and "bi" opens
// the next line.
std::vector<std::string> CInfoBox::WrapText(const std::string& input, const std::string& stamp) {
    std::string text = input;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // The stamp goes in before measuring, so its width counts on the first line; continuation
    // lines carry none.
    if (GetGUIHost().State().timestamp) text = stamp + text;
    CGUIHost& host = GetGUIHost();
    const int32_t limit = m_nBaseWidth + m_nExtraWidth - 5;
    auto width = [&](std::string_view t) { return host.MeasureText(t).cx; };
    // A box not laid out yet has no width to wrap to: one character a line would bury the message.
    if (limit <= 0 || width(text) <= limit) return {text};

    std::vector<std::string> lines;
    std::string cur;
    size_t i = 0;
    while (i < text.size()) {
        const size_t n = platform::cp949::NextChar(text, i) - i;
        const std::string ch = text.substr(i, n);
        // Blanks at a break are dropped, so a continuation line never starts with one. The first
        // line keeps its leading blanks.
        if (cur.empty() && !lines.empty() && ch == " ") {
            i += n;
            continue;
        }
        if (!cur.empty() && width(cur + ch) > limit) {
            // The blank that does not fit is itself the break: the line is complete and the blank
            // is used up.
            if (ch == " ") {
                lines.push_back(cur);
                cur.clear();
                i += n;
                continue;
            }
            // Trail bytes are never a blank, so a blank found here is a character of its own.
            const size_t blank = cur.rfind(' ');
            // A blank at index 0 does not count as a break, as it would store an empty line and
            // leave the word just as long.
            if (blank != std::string::npos && blank > 0) {
                lines.push_back(cur.substr(0, blank));
                cur = cur.substr(blank + 1);
            } else {
                // A word wider than the box is cut before the character that does not fit.
                lines.push_back(cur);
                cur.clear();
            }
        }
        cur += ch;
        i += n;
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

void CInfoBox::PushLine(Line line) {
    m_Lines.push_back(std::move(line));
    const int32_t count = static_cast<int32_t>(m_Lines.size());
    if (count == 1) {
        m_nShown = 1;
    } else if (m_Lines.size() <= kMaxLines) {
        ScrollDown();
    } else {
        // At the limit the oldest line goes and the view jumps to the newest one.
        m_Lines.pop_front();
        m_nShown = static_cast<int32_t>(m_Lines.size());
    }
}

void CInfoBox::Add(int16_t type, const std::string& text, const Rgba& color, uint8_t highlight,
                   const std::string& time) {
    const std::vector<std::string> wrapped = WrapText(text, time);
    for (size_t i = 0; i < wrapped.size(); ++i) {
        Line line;
        line.first = i == 0 ? 1 : 0;
        line.text = wrapped[i];
        line.type = type;
        line.color = color;
        line.highlight = highlight;
        // Only the first line carries the unwrapped message, without its stamp, so Rebuild adds
        // each message once and WrapText can apply the current time-stamp setting.
        if (i == 0) line.message = text;
        line.time = time;
        PushLine(std::move(line));
    }
}

void CInfoBox::AddMessage(int16_t type, const std::string& text, const uint8_t* rgba) {
    if (type > 9 || type < 0) return;
    Rgba color{};
    uint8_t highlight = 0;
    switch (type) {
        case 0:
            // The caller's colour is read for type 0 only and must then point to four values.
            color = rgba ? Rgba{rgba[0], rgba[1], rgba[2], rgba[3]} : Rgba::kWhite;
            break;
        case 1:
            color = Rgba::kWhite;
            break;
        case 4:
            color = {193, 235, 216, 255};
            highlight = 1;
            break;
        case 5:
            color = {246, 248, 116, 255};
            highlight = 1;
            break;
        default:
            break;
    }
    Add(type, text, color, highlight, CurrentTimeStamp());
}

void CInfoBox::Rebuild() {
    m_bRebuilding = 1;
    std::deque<Line> old;
    // The old lines are moved out first, because Add appends to m_Lines while the loop still reads
    // them. With the view at 0, the appends bring it back to the newest line, so a scrolled
    // position is not kept.
    old.swap(m_Lines);
    m_nShown = 0;
    // Each message keeps the time it arrived at.
    for (const Line& line : old)
        if (line.first) Add(line.type, line.message, line.color, line.highlight, line.time);
    m_bRebuilding = 0;
}

void CInfoBox::Show() {
    CGUIHost& host = GetGUIHost();
    // The list does not open while the exit window is shown.
    if (host.IsWindowShown(WINDOW_EXIT)) return;
    host.PushMenu(kWindowID);
    m_bOpen = 1;
    // Opening starts at the newest line, wherever the view was left.
    m_nShown = static_cast<int32_t>(m_Lines.size());
    // The click that opened the list must not also reach the world.
    GetMouseMessage().Clear();
}

void CInfoBox::Close() {
    m_bOpen = 0;
    // Ending the drag here keeps a closed list from resuming it when it is opened again.
    m_bKnobDragging = 0;
    GetGUIHost().PopMenu(kWindowID);
}

void CInfoBox::Reset() {
    m_nX = 230;
    m_nY = 7;
    m_fAlpha = 0.7f;
    m_nMouseX = m_nMouseY = 0;
    m_nBaseWidth = m_nHeight = m_nExtraWidth = 0;
    m_bOpen = 0;
    m_bKnobDragging = 0;
    m_nShown = 0;
    m_Lines.clear();
}

void CInfoBox::Create() {
    // This also empties the list, so the Rebuild at the end of Layout finds no messages here.
    Reset();
    m_nBaseWidth = ScaleX(248);
    m_nHeight = ScaleY(55);
    m_Up.SetTexID("chat_total.shd");
    m_Up.SetButtonRect(1392, 0, 1392, 0, 1392, 0, 44, 88);
    m_Down.SetTexID("chat_total.shd");
    m_Down.SetButtonRect(1392, 100, 1392, 100, 1392, 100, 44, 88);
    m_Knob.SetTexID("chat_total.shd");
    m_Knob.SetButtonRect(1400, 192, 1400, 192, 1400, 192, 28, 4);
    for (CLogInButton* b : {&m_Up, &m_Down, &m_Knob}) b->SetOwnerID(kWindowID);
    m_nVisible = 4;
    m_nListHeight = 63;
    m_nLineStep = GetGUIHost().MeasureText("").cy + 1;
    Layout();
}

void CInfoBox::Layout() {
    m_nX = ScaleX(230);
    m_nY = 7;
    m_nBaseWidth = ScaleX(248);
    m_nHeight = ScaleY(55);
    m_Up.SetRect(static_cast<float>(m_nX + 1), 7.0f, 11.0f, 22.0f);
    m_Down.SetRect(static_cast<float>(m_nX + 1), static_cast<float>(m_nY + m_nHeight - 22), 11.0f, 22.0f);
    m_Knob.SetRect(static_cast<float>(m_nX + 3), static_cast<float>(m_nY + 22), 7.0f,
                   static_cast<float>(m_nHeight - 44));
    m_nLineStep = GetGUIHost().MeasureText("").cy + 1;
    // Must come after the widths are set, since WrapText takes its limit from them.
    Rebuild();
}

void CInfoBox::ScrollDown() {
    m_nShown = std::min(m_nShown + 1, static_cast<int32_t>(m_Lines.size()));
}

void CInfoBox::ScrollUp() {
    // Stops while the oldest page is still full: with 4 visible lines the view never scrolls below
    // index 4.
    if (m_nShown > m_nVisible) --m_nShown;
}

std::vector<const CInfoBox::Line*> CInfoBox::ShownLines() const {
    std::vector<const Line*> out;
    // Walks back from the newest shown line and inserts at the front, which gives oldest first:
    // with m_nShown 10 and 4 visible, indices 6 to 9. The pointers lead into m_Lines and must not
    // be kept once a line is removed or the list is rebuilt.
    for (int32_t i = m_nShown - 1; i >= 0 && static_cast<int32_t>(out.size()) < m_nVisible; --i)
        out.insert(out.begin(), &m_Lines[static_cast<size_t>(i)]);
    return out;
}

bool CInfoBox::HitTest(int32_t x, int32_t y) const {
    return m_bOpen && x >= m_nX && x < m_nX + m_nBaseWidth + m_nExtraWidth && y >= m_nY &&
           y < m_nY + m_nHeight;
}

bool CInfoBox::OnClick(int32_t x, int32_t y) {
    if (m_Down.HitTest(x, y)) {
        ScrollDown();
        return true;
    }
    if (m_Up.HitTest(x, y)) {
        ScrollUp();
        return true;
    }
    return false;
}

void CInfoBox::HandleKnob() {
    CGUIHost& host = GetGUIHost();
    const GUIState& s = host.State();
    m_nMouseX = s.mouseX;
    m_nMouseY = s.mouseY;
    // The press becomes a drag message, and the drag flag then holds while the button is down,
    // even when the mouse leaves the knob.
    if (s.mouseMessage == SEL_LEFTMOUSEDOWN && s.leftButtonDown && m_Knob.HitTest(s.mouseX, s.mouseY)) {
        host.SetMouseMessage(SEL_DRAGWINDOW);
        m_bKnobDragging = 1;
    }
    if (!s.leftButtonDown) m_bKnobDragging = 0;
    if (!m_bKnobDragging) return;
    const int32_t count = static_cast<int32_t>(m_Lines.size());
    // Nothing to scroll with no more lines than a page; never divide by an empty list.
    if (count <= m_nVisible) {
        m_nShown = count;
        return;
    }
    // Each line gets an equal share of the track. With a list height of 63 and 38 lines that is 19
    // / 38 = 0.5 pixels.
    const float perLine = static_cast<float>(m_nListHeight - 44) / static_cast<float>(count);
    // The row under the mouse counted from the top of the track, so the knob follows the mouse.
    const float fromTop = static_cast<float>(s.mouseY - m_nY - 22);
    const int32_t row = perLine > 0.0f ? static_cast<int32_t>(std::floor(fromTop / perLine)) : 0;
    m_nShown = std::min(m_nVisible + std::max(0, row - m_nVisible / 2), count);
}

void CInfoBox::OnDraw() {
    if (!m_bOpen) return;
    const GUIState& s = GetGUIHost().State();
    CDrawTool tool;
    tool.FillRect(m_nX, m_nY, m_nX + m_nBaseWidth + m_nExtraWidth, m_nY + m_nHeight, 0, 0, 0, 125);
    m_Up.Update(s.mouseX, s.mouseY);
    m_Down.Update(s.mouseX, s.mouseY);
    gDrawText& text = GetDrawText();
    const std::vector<const Line*> lines = ShownLines();
    // Lines are stacked up from the bottom edge, so a short list leaves its free space at the top.
    int32_t y = m_nY + m_nHeight - m_nLineStep * static_cast<int32_t>(lines.size());
    for (const Line* line : lines) {
        // Type 1 is drawn with fixed colours and ignores the one stored in the line.
        if (line->type == 1)
            text.DrawStringWithColors(line->text, m_nX + 12, y, 255, 255, 255, 255, 120, 120, 90, 150, 5);
        else
            text.DrawStringWithColor(line->text, m_nX + 12, y, line->color[0], line->color[1], line->color[2],
                                     line->color[3], 0);
        y += m_nLineStep;
    }
    HandleKnob();
    const int32_t count = static_cast<int32_t>(m_Lines.size());
    const int32_t track = m_nHeight - 44;
    // The knob's top and size are shares of the track. With 16 lines, 4 visible and m_nShown 16,
    // the first line is 12, so the knob starts at 12/16, is 4/16 long and ends exactly at the
    // bottom.
    const int32_t first = std::max(0, m_nShown - m_nVisible);
    const float top =
        count > 0 ? static_cast<float>(first) / static_cast<float>(count) * static_cast<float>(track) : 0.0f;
    const float size = count > 0
                           ? std::min(1.0f, static_cast<float>(m_nVisible) / static_cast<float>(count)) *
                                 static_cast<float>(track)
                           : static_cast<float>(track);
    m_Knob.SetRect(static_cast<float>(m_nX + 3), static_cast<float>(m_nY + 22) + top, 7.0f, size);
    m_Knob.Update(s.mouseX, s.mouseY);
}
