/*
 * Builds the overlay's status lines afresh for each draw from the flags, the host's state and the
 * ping samples. Layout only computes text and places, and Draw turns each entry into a temporary
 * label.
 */
#include "client/gui/text_render.h"

#include <algorithm>

#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/gui/static_text.h"
#include "platform/text_format.h"

// Starting with ten samples of 100 makes the ping read 100 ms at first, until real samples push
// them out.
CTextRender::CTextRender() : m_Samples(kMaxSamples, 100) {}

void CTextRender::AddPingSample(int64_t ms) {
    while (m_Samples.size() >= kMaxSamples) m_Samples.pop_front();
    m_Samples.push_back(ms);
}

// Takes a copy because it sorts, while the queue has to keep its order of arrival.
double CTextRender::RobustMean(std::vector<int64_t> s) {
    if (s.empty()) return 0.0;
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    // Interpolates between neighbours: for 10, 20, 30, 40 the lower quartile sits at index 0.75,
    // giving 17.5, and the upper at 2.25, giving 32.5. The fences are then -5 and 55.
    auto quartile = [&](double q) {
        const double p = static_cast<double>(n - 1) * q;
        const size_t i = static_cast<size_t>(p);
        if (i + 1 < n)
            return static_cast<double>(s[i]) +
                   (p - static_cast<double>(i)) * static_cast<double>(s[i + 1] - s[i]);
        return static_cast<double>(s[i]);
    };
    const double q1 = quartile(0.25), q3 = quartile(0.75);
    const double low = q1 - 1.5 * (q3 - q1), high = q3 + 1.5 * (q3 - q1);
    double sum = 0.0;
    size_t kept = 0;
    for (int64_t v : s) {
        const double d = static_cast<double>(v);
        // The bounds are inclusive, because equal samples make both fences the same number and
        // would otherwise all be rejected.
        if (d >= low && d <= high) {
            sum += d;
            ++kept;
        }
    }
    return kept ? sum / static_cast<double>(kept) : 0.0;
}

double CTextRender::GetPing() const {
    return RobustMean(std::vector<int64_t>(m_Samples.begin(), m_Samples.end()));
}

void CTextRender::ApplyFlagCommand(uint8_t& flag, std::string_view argument) {
    if (argument.find('1') != std::string_view::npos)
        flag = 1;
    else if (argument.find('0') != std::string_view::npos)
        flag = 0;
}

std::vector<CTextRender::LineLayout> CTextRender::Layout() const {
    const GUIState& s = GetGUIHost().State();
    // Only the distance from the right edge follows the UI scale; heights and rows are plain
    // pixels.
    const int32_t w = s.width;
    std::vector<LineLayout> out;
    if (m_bVersion)
        out.push_back({platform::FormatText("Ver: %d", kVersion), w - ScaleX(310), 11, 80, 40, true});
    if (m_bFPS)
        out.push_back({platform::FormatText("FPS : %4.2f", static_cast<double>(GetFrame().GetFPS())),
                       w - ScaleX(260), 8, 250, 20, false});
    if (m_bServer) out.push_back({s.serverName, w - ScaleX(410), 10, 80, 20, true});
    if (m_bPing)
        out.push_back(
            {platform::FormatText("Ping : %.f ms", GetPing()), w - ScaleX(260), 25, 250, 20, false});
    return out;
}

void CTextRender::Draw() {
    if (GetGUIHost().State().interfaceHidden) return;
    for (const LineLayout& line : Layout()) {
        CStaticText label;
        label.SetRect(static_cast<float>(line.x), static_cast<float>(line.y), static_cast<float>(line.w),
                      static_cast<float>(line.h));
        label.SetText(line.text);
        // Refits the rectangle to the text, so a long server name is not held to the 80 px given
        // in Layout.
        if (line.autoSize)
            label.DrawAutoSize(0, 1);
        else
            label.DrawText(0);
    }
}
