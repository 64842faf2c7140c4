#include "client/windows/community/in_quest_box.h"

#include "client/engine/frame.h"
#include "client/gui/gui_host.h"

namespace {

constexpr int32_t kTextWidth = 215;
constexpr int32_t kTextHeight = 75;
constexpr int32_t kBodyHeight = 108;

// The lines a text takes wrapped at blanks to a width; a word wider than the width takes a line alone.
int32_t WrappedLineCount(const std::string& text, int32_t width) {
    if (text.empty()) return 0;
    CGUIHost& gui = GetGUIHost();
    int32_t lines = 1;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && gui.TextWidth(joined) > width) {
            ++lines;
            line = word;
        } else {
            line = joined;
        }
        i = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

}  // namespace

void CInQuestBox::Create() {
    ResetLayout();
    m_fElapsed = 0.0f;
    m_fLimit = 0.0f;
}

void CInQuestBox::ResetLayout() {
    m_MsgBox.Create(-1);
    FitText();
}

void CInQuestBox::SetMessage(const std::string& text, int32_t mode) {
    m_nMode = mode;
    m_MsgBox.m_nHeight = ScaleY(139.0f);
    m_bCompact = false;
    m_fElapsed = 0.0f;
    m_fLimit = 0.0f;
    m_strText = text;
    m_Text.SetText(text);
    FitText();
}

void CInQuestBox::FitText() {
    const int32_t n = WrappedLineCount(m_strText, ScaleX(static_cast<float>(kTextWidth)));
    const int32_t h = GetGUIHost().LineHeight();
    const bool buttons = m_nMode >= 1 && m_nMode <= 3;
    const int32_t left = m_MsgBox.m_nLeft, top = m_MsgBox.m_nTop;
    if (n <= 1 && !buttons) {
        m_bCompact = true;
        m_Text.SetRect(static_cast<float>(left + 23), static_cast<float>(top + 23),
                       static_cast<float>(ScaleX(static_cast<float>(kTextWidth))), static_cast<float>(h));
        return;
    }
    m_bCompact = false;
    int32_t needed = (n + 1) * (h + 5);
    int32_t textTop = top + ScaleY(27.0f);
    int32_t body = ScaleY(static_cast<float>(kBodyHeight));
    if (needed < kTextHeight) {
        m_Text.SetRect(static_cast<float>(left + ScaleX(24.0f)),
                       static_cast<float>(textTop + (kTextHeight - n * h) / 2),
                       static_cast<float>(ScaleX(static_cast<float>(kTextWidth))), static_cast<float>(n * h));
    } else {
        if (m_MsgBox.m_nHeight < needed) needed += 31;
        body = needed;
        m_Text.SetRect(static_cast<float>(left + ScaleX(24.0f)), static_cast<float>(textTop),
                       static_cast<float>(ScaleX(static_cast<float>(kTextWidth))),
                       static_cast<float>(needed));
    }
    m_MsgBox.m_nBodyHeight = static_cast<int16_t>(body);
    m_MsgBox.SetFrameHeight(body);
    m_MsgBox.SetButtonPos(body + ScaleY(31.0f), m_nMode);
}

void CInQuestBox::SetBoxID(int16_t id, float seconds) {
    m_nBoxID = id;
    if (seconds != 0.0f) m_fLimit = seconds;
}

void CInQuestBox::OnDraw() {
    if (m_bCompact) {
        m_MsgBox.DrawBackground();
    } else {
        m_MsgBox.DrawFrame();
    }
    const GUIState& state = GetGUIHost().State();
    if (m_nMode == 2) {
        m_MsgBox.DrawYesNoButton(state.mouseX, state.mouseY);
    } else if (m_nMode == 1) {
        m_MsgBox.DrawOKButton(state.mouseX, state.mouseY);
    } else if (m_nMode == 3) {
        m_MsgBox.DrawCancelButton(state.mouseX, state.mouseY);
    }
    m_Text.DrawText(0);
}

bool CInQuestBox::HitTest(int32_t x, int32_t y) const {
    return m_bCompact ? m_MsgBox.IsInBackground(x, y) : m_MsgBox.IsInFrame(x, y);
}

int16_t CInQuestBox::OnLButtonUp(int32_t x, int32_t y) {
    const bool onFirst = (m_nMode == 1 || m_nMode == 2) && m_MsgBox.m_Button[0].HitTest(x, y);
    const bool onSecond = (m_nMode == 2 || m_nMode == 3) && m_MsgBox.m_Button[1].HitTest(x, y);
    if (!onFirst && !onSecond) return kNoAnswer;
    Close();
    return onFirst ? kFirst : kSecond;
}

int16_t CInQuestBox::CheckResult() {
    if (m_fLimit <= 0.0f) return kNoAnswer;
    m_fElapsed += GetFrame().GetFrameStep();
    if (m_fElapsed < m_fLimit) return kNoAnswer;
    m_fElapsed = 0.0f;
    switch (m_nMode) {
        case 1:
            return kFirst;
        case 2:
        case 3:
            return kSecond;
        default:
            return kTimedOut;
    }
}

void CInQuestBox::Close() {
    m_nBoxID = kClosed;
    m_fElapsed = 0.0f;
    m_fLimit = 0.0f;
}
