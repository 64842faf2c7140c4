/*
 * Runs the session's message box, which shows a notice that expires, a message with an OK button
 * or a question with two buttons. The showing methods reset the state with BeginShow, then lay the
 * content out, either as one wrapped text through Present or as separately coloured lines through
 * ShowTextEx. Dismiss is the common way out: it settles an open question and, for a critical
 * message, may tell the session host to exit. OnDraw also handles expiry and the Escape key, so
 * the box depends on being drawn regularly.
 */
#include "client/session/error_msg_wnd.h"

#include <algorithm>
#include <string_view>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/engine/draw_tool.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/session/result_table.h"
#include "client/session/session_host.h"
#include "platform/string_table.h"

namespace {

constexpr int32_t kOwnerID = 31;

// An id of 0 or below gives an empty text, which Present answers by dismissing the box.
std::string TextOf(int32_t stringID) {
    return stringID > 0 ? LoadTextStringCopy(stringID) : std::string();
}

}  // namespace

CErrorMsgWnd& GetErrorMsgWnd() {
    return CSingleObject<CErrorMsgWnd>::Get();
}

void CErrorMsgWnd::Create() {
    ResetLayout();
}

// Centres the box and scales its measures to the screen; at scale 1 a width of 1024 puts the left
// edge at 512 - 127 = 385. A non-zero m_nTextWidth afterwards tells the showing methods that a
// layout exists.
void CErrorMsgWnd::ResetLayout() {
    const GUIState& s = GetGUIHost().State();
    m_nLeft = s.width / 2 - FloorScaleX(127);
    m_nTop = s.height / 2 - FloorScaleY(69);
    m_nBaseHeight = ScaleY(108);
    m_nFrameHeight = ScaleY(139);
    m_nTextWidth = ScaleX(215);
    m_nMinTextHeight = ScaleY(70);
    m_nTextX = m_nLeft + ScaleX(20);
    m_nTextY = m_nTop + ScaleY(20);
    m_Body.Create(kOwnerID);
    for (CStaticText& line : m_Line)
        line.SetRect(static_cast<float>(m_nTextX), static_cast<float>(m_nTextY),
                     static_cast<float>(m_nTextWidth), static_cast<float>(m_nMinTextHeight));
    // A message shown across a display-mode change is laid out again for the new screen.
    if (m_bShow && !LayoutMessage()) Dismiss(true);
}

void CErrorMsgWnd::BeginShow(int32_t msgID, int32_t type) {
    // A question still waiting for its answer is withdrawn: its owner must never read it as OK.
    if (m_bShow && m_nType == kTypeQuestion && m_Answer == Answer::kNone) m_Answer = Answer::kCancel;
    if (type == kTypeQuestion) {
        // When one question replaces another, the kCancel set above is overwritten at once, and
        // the changed count is what tells the two apart.
        ++m_nQuestion;
        m_Answer = Answer::kNone;
    }
    m_nMsgID = msgID;
    m_nType = type;
    m_nLineCount = 0;
    m_nFrameHeight = 139;
    // Callers that want m_bKick or m_bCritical must set them after BeginShow, and before Present,
    // which may dismiss the box straight away.
    m_bKick = false;
    m_bCritical = false;
    m_bBanner = false;
    m_fShownTime = 0.0f;
}

void CErrorMsgWnd::Present(const std::string& text) {
    // A message before the start-up layout gets one for the screen as it is.
    if (m_nTextWidth == 0) ResetLayout();
    m_strShown = text;
    // Set before the layout because Dismiss ends the session only for a box that is shown. A
    // critical message with no text, or too tall for the screen, therefore still ends it.
    m_bShow = true;
    if (text.empty() || !LayoutMessage()) Dismiss(true);
}

void CErrorMsgWnd::Show(int32_t stringID, int32_t type) {
    GetSessionHost().PlayEffectSound("error.wav");
    BeginShow(stringID, type);
    Present(TextOf(stringID));
}

void CErrorMsgWnd::ShowText(const std::string& text, int32_t type) {
    GetSessionHost().PlayEffectSound("error.wav");
    BeginShow(kFreeText, type);
    m_strText = text;
    Present(m_strText);
}

void CErrorMsgWnd::ShowTextEx(int32_t index, const std::string& text, uint8_t r, uint8_t g, uint8_t b,
                              uint8_t a, int32_t type) {
    if (index < 0 || index >= kMaxLines) return;
    const size_t i = static_cast<size_t>(index);
    m_strLine[i] = text;
    m_LineColor[i] = {r, g, b, a};
    BeginShow(kFreeText, type);
    m_nLineCount = index + 1;
    m_strShown.clear();
    if (m_nTextWidth == 0) ResetLayout();
    m_bShow = true;
    LayoutLines();
}

// The result table decides where the text goes, and the caller's type counts only for kBox rows.
// The sound plays even when the row shows nothing.
void CErrorMsgWnd::ShowResult(GS_RESULT code, int32_t type) {
    CSessionHost& host = GetSessionHost();
    host.PlayEffectSound("error.wav");
    const ResultRow row = FindResult(code);
    // A result told as a line leaves whatever the box shows alone.
    switch (row.shown) {
        case ResultShown::kChatLine:
            host.AddChatLine(ChatType::kSystem, TextOf(row.textID), Rgba::kRed, "");
            return;
        case ResultShown::kInfoLine:
            host.AddInfoLine(0, TextOf(row.textID), Rgba::kRed);
            return;
        case ResultShown::kNothing:
            return;
        case ResultShown::kBoxOK:
            type = kTypeOK;
            break;
        case ResultShown::kBox:
            break;
    }
    BeginShow(static_cast<int32_t>(code), type);
    m_bCritical = IsSessionEndingResult(code);
    Present(TextOf(row.textID));
}

// Codes 1 to 3 make the box critical, so closing it with OK ends the session. Any other code, such
// as 0 or 4, shows the undefined-error text and leaves the session running.
void CErrorMsgWnd::ShowKickResult(int32_t code, int32_t type) {
    GetSessionHost().PlayEffectSound("error.wav");
    BeginShow(code, type);
    m_bKick = true;
    m_bCritical = code >= 1 && code <= 3;
    const int32_t textID = code == 1 || code == 2 ? kTextConnectionEnded
                           : code == 3            ? kTextAccountInUse
                                                  : kTextUndefinedError;
    Present(TextOf(textID));
}

// Returns false when the wrapped text would run past the bottom of the screen; the callers then
// dismiss the box. Separate lines skip that check.
bool CErrorMsgWnd::LayoutMessage() {
    if (m_nLineCount > 0) {
        LayoutLines();
        return true;
    }
    CGUIHost& host = GetGUIHost();
    const auto width = [&host](std::string_view t) { return host.TextWidth(t); };
    // Only a one-line notice that fits the width becomes a banner, which has no buttons; a longer
    // one gets the frame.
    m_bBanner = m_nType == kTypeNotice && m_strShown.find('\n') == std::string::npos &&
                host.TextWidth(m_strShown) <= ScaleX(254);
    if (m_bBanner) {
        m_nTextAreaW = m_Body.m_nBgWidth;
        m_nTextAreaH = m_Body.m_nBgHeight;
        m_nButtonRow = 0;
        const float x = static_cast<float>(m_Body.m_nBgLeft + 23),
                    y = static_cast<float>(m_Body.m_nBgTop + 23);
        m_Text.Set(m_strShown,
                   RectF{x, y, x + static_cast<float>(m_nTextAreaW), y + static_cast<float>(m_nTextAreaH)},
                   Rgba::kWhite, Rgba::kTransparent, 7);
        m_Text.Show();
        return true;
    }
    const int32_t lines = CDrawTool::GetLineCount(m_strShown, m_nTextWidth, width);
    // One spare line is added. With a font height of 12 at scale 1, three lines need 4 * 15 = 60,
    // below the minimum of 70, so the base frame is used; five need 90 and give a frame of 133.
    const int32_t textHeight = (lines + 1) * (host.MeasureText("X").cy + 3);
    if (textHeight < m_nMinTextHeight) {
        m_nFrameHeight = m_nBaseHeight;
        m_nTextAreaW = m_nTextWidth;
        m_nTextAreaH = m_nMinTextHeight - 9;
        m_nButtonRow = m_nBaseHeight + ScaleY(31);
    } else {
        if (m_nTextY + 43 + textHeight > host.State().height) return false;
        m_nFrameHeight = textHeight + 43;
        m_nTextAreaW = m_nTextWidth;
        m_nTextAreaH = textHeight;
        m_nButtonRow = textHeight + ScaleY(74);
    }
    m_Body.SetFrameHeight(m_nFrameHeight);
    PlaceButtons();
    const float x = static_cast<float>(m_nTextX), y = static_cast<float>(m_nTextY);
    m_Text.Set(m_strShown,
               RectF{x, y, x + static_cast<float>(m_nTextAreaW), y + static_cast<float>(m_nTextAreaH)},
               Rgba::kWhite, Rgba::kTransparent, 7);
    m_Text.Show();
    return true;
}

void CErrorMsgWnd::LayoutLines() {
    CGUIHost& host = GetGUIHost();
    const int32_t first = ScaleY(17), step = ScaleY(14);
    for (int32_t i = 0; i < m_nLineCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        const TextSize size = host.MeasureText(m_strLine[k]);
        const float x = static_cast<float>(m_nTextX), y = static_cast<float>(m_nTop + first + i * step);
        m_Line[k].SetText(m_strLine[k]);
        m_Line[k].SetRect(x, y, static_cast<float>(size.cx), static_cast<float>(size.cy));
        m_Line[k].SetColor(m_LineColor[k][0], m_LineColor[k][1], m_LineColor[k][2]);
    }
    const int32_t last = first + (m_nLineCount - 1) * step;
    m_nFrameHeight = std::max(139, last + ScaleY(50));
    m_nButtonRow = m_nFrameHeight + ScaleY(31);
    m_Body.SetFrameHeight(m_nFrameHeight);
    PlaceButtons();
}

// Needs m_nButtonRow from the current layout. A notice has no buttons to place.
void CErrorMsgWnd::PlaceButtons() {
    if (m_nType == kTypeOK) m_Body.SetButtonPos(m_nButtonRow, 1);
    if (m_nType == kTypeQuestion) m_Body.SetButtonPos(m_nButtonRow, 2);
}

void CErrorMsgWnd::Dismiss(bool endsSession) {
    // Worked out first because the flags it reads are cleared below. The host is told last, when
    // the box is already closed.
    const bool ending = m_bShow && m_bCritical && endsSession;
    if (m_nType == kTypeQuestion && m_Answer == Answer::kNone) m_Answer = Answer::kCancel;
    m_bShow = false;
    m_bCritical = false;
    m_nMsgID = 0;
    m_nType = 0;
    m_nLineCount = 0;
    m_Text.Hide();
    if (ending) GetSessionHost().SetExitFlag();
}

// A question cannot be closed this way; it needs one of its buttons. A notice can, and a critical
// one then ends the session, unlike one that expires.
bool CErrorMsgWnd::Close() {
    if (!m_bShow || m_nType == kTypeQuestion) return false;
    Dismiss(true);
    return true;
}

bool CErrorMsgWnd::OnLButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    if (m_nType == kTypeOK && m_Body.m_Button[0].HitTest(x, y)) {
        Dismiss(true);
        return true;
    }
    if (m_nType == kTypeQuestion) {
        for (size_t i = 0; i < 2; ++i) {
            if (!m_Body.m_Button[i].HitTest(x, y)) continue;
            // The answer is stored before Dismiss, which would otherwise record an unanswered
            // question as cancelled.
            m_Answer = i == 0 ? Answer::kOK : Answer::kCancel;
            Dismiss(false);
            return true;
        }
    }
    return false;
}

bool CErrorMsgWnd::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    return m_bBanner ? m_Body.IsInBackground(x, y) : m_Body.IsInFrame(x, y);
}

void CErrorMsgWnd::OnDraw() {
    if (!m_bShow) return;
    // Time counts only while the box is drawn, so a notice lasts kNoticeSeconds of drawn frames.
    m_fShownTime += GetFrame().m_fFrameStep;
    if (m_nType == kTypeNotice && m_fShownTime > kNoticeSeconds) {
        Dismiss(false);
        return;
    }
    const GUIState& s = GetGUIHost().State();
    // Escape stands for the OK button here; a question ignores it.
    if (m_nType == kTypeOK && s.escape) {
        Dismiss(true);
        return;
    }
    if (m_bBanner)
        m_Body.DrawBackground();
    else
        m_Body.DrawFrame();
    // Empty lines are skipped but keep their place, since each position comes from the line's
    // index.
    if (m_nLineCount > 0) {
        for (int32_t i = 0; i < m_nLineCount; ++i)
            if (!m_strLine[static_cast<size_t>(i)].empty()) m_Line[static_cast<size_t>(i)].DrawText(0);
    } else {
        m_Text.DrawWithMode();
    }
    if (m_nType == kTypeOK) m_Body.DrawOKButton(s.mouseX, s.mouseY);
    if (m_nType == kTypeQuestion) {
        m_Body.DrawOKButton(s.mouseX, s.mouseY);
        m_Body.DrawCancelButton(s.mouseX, s.mouseY);
    }
}
