/*
 * Shows announcements in two independent ways: a single notice line steered by a state and a
 * timer, and a queue of floating texts of which only the front one is drawn. AddNotice feeds both,
 * and OnDraw advances their clocks by the frame step while drawing. SetNoticeText lays the line
 * out again for a new text and also at intervals from DrawNotice, which is what makes it blink.
 * Start or ResetLayout has to run before the first notice, because placing the line relies on the
 * values they compute.
 */
#include "client/session/notice_wnd.h"

#include <cmath>

#include "client/engine/draw_tool.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/session/chat_host.h"

namespace {

constexpr int32_t kLineFont = 8;
constexpr int32_t kFloatFont = 7;
// Both counts are raised first and compared with "greater than", so the ninth draw lays out again
// and the ninth layout flips the blink: the colour changes about every 81 drawn frames, whatever
// the frame time.
constexpr float kRelayoutFrames = 8.0f;
constexpr float kBlinkRelayouts = 8.0f;
constexpr float kPulsePeriod = 15.0f;
constexpr double kPulseReached = 0.00001;
constexpr int32_t kFloatGap = 10;

/// Width of the text between two X, so leading and trailing blanks count, and the integer text height.
TextSize MeasureNotice(const std::string& text) {
    return GetGUIHost().MeasureText(text);
}

}  // namespace

CNoticeWnd::CNoticeWnd() = default;

Rgba CNoticeWnd::KindColour(int32_t state) {
    switch (state) {
        case 1:
            return Rgba::kWhite;
        case 2:
        case 5:
            return Rgba::kRed;
        case 3:
        case 4:
            return Rgba::kGold;
        default:
            return kPale;
    }
}

// These values are cached, so a change of display size reaches them only through Start or
// ResetLayout.
void CNoticeWnd::ComputeLayout() {
    const GUIState& s = GetGUIHost().State();
    m_nBottomY = s.height - FloorScaleY(65.0f);
    m_nRightMargin = ScaleX(120.0f);
    m_nCenterX = s.width / 2;
    m_nCenterY = s.height / 2;
}

// Worked out on each call, so a floating notice follows the chat area when its height changes.
int32_t CNoticeWnd::ChatAreaTop() {
    const GUIState& s = GetGUIHost().State();
    return s.height - FloorScaleY(61.0f) - GetChatHost().GetMessageAreaHeight();
}

void CNoticeWnd::Start(const std::vector<CClientNotice>& clientNotices) {
    m_nState = kStateNone;
    m_strNotice = clientNotices.empty() ? std::string() : clientNotices.front().m_strText;
    m_strShown = m_strNotice;
    m_bShown = true;
    m_Color = Rgba::kWhite;
    m_fTimer = 0.0f;
    ComputeLayout();
    m_MemText.Clear();
    m_queFloat.clear();
}

void CNoticeWnd::AddNotice(uint8_t kind, const std::string& text) {
    switch (kind) {
        case 1:
            // OnDraw consults m_bShown only in state 2; kinds 1, 4 and 5 are drawn on their state
            // alone.
            m_bShown = false, m_nState = 1, m_fTimer = 0.0f;
            break;
        case 2:
            m_bShown = true, m_nState = 2, m_fTimer = 0.0f;
            break;
        case 3:
            // This number equals kStateNone, so OnDraw draws no line for it, though the text is
            // stored and laid out.
            m_bShown = false, m_nState = 3;
            break;
        case 4:
            // The timer runs on: a notice of this kind only takes the rest of the current period.
            m_bShown = false, m_nState = 4;
            break;
        case 5:
            m_bShown = false, m_nState = 5, m_fTimer = 0.0f;
            break;
        default:
            break;
    }
    if (kind >= 1 && kind <= 5) m_strNotice = text;
    // A floating notice leaves the line's state, text and timer alone.
    if (kind == kKindFloating) {
        PushFloatNotice(text);
        return;
    }
    m_strShown = text;
    // Needs the state set above, which decides the place and the blink colour.
    SetNoticeText(text);
}

void CNoticeWnd::SetNoticeText(const std::string& text) {
    m_MemText.Clear();
    m_fRedrawCount = 0.0f;
    // The layout is already cleared, so DrawNotice draws nothing for an empty text.
    if (text.empty()) return;
    const TextSize size = MeasureNotice(text);
    const int32_t w = size.cx;
    const int32_t h = size.cy + 4;
    int32_t x = 0, y = 0;
    if (m_nState == 5) {
        x = m_nCenterX - static_cast<int32_t>(static_cast<float>(w) * 0.5f);
        y = m_nCenterY - ScaleY(110.0f);
    } else {
        // The margin is a distance from the right edge: at width 1024, margin 120 and text width
        // 200, the box runs from 704 to 904.
        x = GetGUIHost().State().width - m_nRightMargin - w;
        y = m_nBottomY;
    }
    SetRectF(m_rcText, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
             static_cast<float>(y + h));
    m_Color = m_bBlink ? KindColour(m_nState) : kPale;
    // The flip comes after the colour was chosen, so it shows from the next layout on.
    m_fBlinkCount += 1.0f;
    if (m_fBlinkCount > kBlinkRelayouts) {
        m_fBlinkCount = 0.0f;
        m_bBlink = !m_bBlink;
    }
    m_MemText.Set(text, m_rcText, m_Color, kBoxFill, kLineFont);
    m_MemText.Show();
    if (m_nState == 4) GetDrawText().SelectNormalFont();
}

// For example, with a period of 10, a timer of 9.9 and a step of 0.3 the call returns true and
// leaves 0.2. At most one period is taken per call, however long the frame.
bool CNoticeWnd::TickTimer(float period) {
    m_fTimer += GetFrame().GetFrameStep();
    if (m_fTimer < period) return false;
    m_fTimer -= period;
    return true;
}

void CNoticeWnd::CountDown(float* value) {
    *value -= GetFrame().GetFrameStep();
}

void CNoticeWnd::OnDraw() {
    switch (m_nState) {
        case 1:
        case 4:
        case 5:
            // The frame in which the time runs out draws nothing. The remainder stays in the
            // timer, which stands still while the state is kStateNone.
            if (TickTimer(m_fShowTime)) {
                m_bShown = false;
                m_nState = kStateNone;
            } else {
                DrawNotice();
            }
            break;
        case 2:
            // Shown and hidden phases of m_fOnOffTime alternate without an end of their own; only
            // another notice or Start leaves this state.
            if (m_bShown) {
                if (TickTimer(m_fOnOffTime))
                    m_bShown = false;
                else
                    DrawNotice();
            } else if (TickTimer(m_fOnOffTime)) {
                m_bShown = true;
            }
            break;
        default:
            break;
    }
    // Waiting notices do not age: life and phase run only for the front one.
    if (m_queFloat.empty()) return;
    FloatingNotice& notice = m_queFloat.front();
    // The height is placed anew each frame: with the chat area at 500 and a notice 16 high, the
    // box runs from 474 to 490, leaving the gap of 10.
    notice.box.top = static_cast<float>(ChatAreaTop() - notice.height - kFloatGap);
    notice.box.bottom = notice.box.top + static_cast<float>(notice.height);
    FillBox(notice.box);
    const Rgba colour{static_cast<uint8_t>(notice.color[0] * 255.0),
                      static_cast<uint8_t>(notice.color[1] * 255.0),
                      static_cast<uint8_t>(notice.color[2] * 255.0), 0};
    DrawFloatText(notice, colour);
    CountDown(&notice.life);
    // The weight climbs from 0 towards 1 over the period and is applied to the already blended
    // colour, so the change speeds up. At phase 1.5 the weight is 0.1, which takes green from 0 to
    // 0.1 when the target is 1.
    const double f = std::fmod(static_cast<double>(notice.phase) / kPulsePeriod, 1.0);
    for (size_t i = 0; i < 3; ++i) notice.color[i] = f * notice.target[i] + (1.0 - f) * notice.color[i];
    notice.phase += GetFrame().GetFrameStep();
    // Comparing green is enough, since red stays 1 and blue 0 in both targets. The first target
    // reached is yellow, and the toggle then sends green back to 0.
    if (std::fabs(notice.color[1] - notice.target[1]) < kPulseReached) {
        notice.target = {1.0, notice.toggle ? 1.0 : 0.0, 0.0, notice.target[3]};
        notice.phase = 0.0f;
        notice.toggle = !notice.toggle;
    }
    // Must come last, because the reference above points into the removed element.
    if (notice.life <= 0.0f) m_queFloat.pop_front();
}

void CNoticeWnd::DrawNotice() {
    if (m_strShown.empty() || !m_MemText.IsShown()) return;
    m_fRedrawCount += 1.0f;
    FillBox(m_rcText);
    DrawLineText();
    if (m_fRedrawCount > kRelayoutFrames) {
        SetNoticeText(m_strShown);
        m_fRedrawCount = 0.0f;
    }
    if (m_nState == 4) GetDrawText().SelectNormalFont();
}

// The top set here is provisional, as OnDraw replaces it each frame; the left and right edges are
// kept.
void CNoticeWnd::PushFloatNotice(const std::string& text) {
    if (text.empty()) return;
    const TextSize size = MeasureNotice(text);
    FloatingNotice notice;
    notice.text = text;
    notice.width = size.cx;
    notice.height = size.cy + 4;
    const float left = static_cast<float>(ScaleX(55.0f));
    const float top = static_cast<float>(ChatAreaTop() - size.cy - kFloatGap);
    SetRectF(notice.box, left, top, left + static_cast<float>(size.cx),
             top + static_cast<float>(notice.height));
    m_queFloat.push_back(std::move(notice));
}

// Waiting notices are measured as well, since OnDraw refreshes only their vertical place. Their
// age and pulse carry on unchanged. The notice line itself moves at its next SetNoticeText.
void CNoticeWnd::ResetLayout() {
    ComputeLayout();
    for (FloatingNotice& notice : m_queFloat) {
        const TextSize size = MeasureNotice(notice.text);
        notice.width = size.cx;
        notice.height = size.cy + 4;
        const float left = static_cast<float>(ScaleX(65.0f));
        const float top = static_cast<float>(ChatAreaTop() - size.cy - kFloatGap);
        SetRectF(notice.box, left, top, left + static_cast<float>(size.cx),
                 top + static_cast<float>(notice.height));
    }
}

// The box grows by one pixel at the top and bottom only, and the frame is drawn over the fill.
void CNoticeWnd::FillBox(const RectF& box) {
    CDrawTool tool;
    const auto l = static_cast<int32_t>(box.left), t = static_cast<int32_t>(box.top) - 1;
    const auto r = static_cast<int32_t>(box.right), b = static_cast<int32_t>(box.bottom) + 1;
    tool.FillRect(l, t, r, b, kBoxFill[0], kBoxFill[1], kBoxFill[2], kBoxFill[3]);
    tool.DrawRect(l, t, r, b, kBoxFrame[0], kBoxFrame[1], kBoxFrame[2], kBoxFrame[3], 1.0f);
}

void CNoticeWnd::DrawLineText() {
    m_MemText.Draw();
}

void CNoticeWnd::DrawFloatText(const FloatingNotice& notice, const Rgba& colour) {
    GetDrawText().DrawStringInRect(notice.text, notice.box.left, notice.box.top, notice.box.right,
                                   notice.box.bottom, colour.data(), kBoxFill.data(), kBoxFill.data(),
                                   kFloatFont);
}
