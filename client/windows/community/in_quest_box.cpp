#include "client/windows/community/in_quest_box.h"

#include "client/gui/gui_host.h"

namespace {

constexpr int32_t kAreaWidth = 215;
constexpr int32_t kAreaHeight = 75;
constexpr int32_t kBodyHeight = 108;

}  // namespace

void CInQuestBox::Create() {
    ResetLayout();
    ClearTimer();
}

void CInQuestBox::ResetLayout() {
    m_MsgBox.Create(-1);
    FitText();
}

void CInQuestBox::SetMessage(const std::string& text, int32_t mode) {
    Ask(mode);
    m_MsgBox.m_nHeight = ScaleY(139.0f);
    m_bCompact = false;
    m_strText = text;
    m_Text.SetText(text);
    FitText();
}

void CInQuestBox::FitText() {
    const int32_t n = WrappedLineCount(m_strText, ScaleX(static_cast<float>(kAreaWidth)));
    const int32_t h = GetGUIHost().LineHeight();
    const bool buttons = HasButtons();
    const int32_t left = m_MsgBox.m_nLeft, top = m_MsgBox.m_nTop;
    if (n <= 1 && !buttons) {
        m_bCompact = true;
        m_Text.SetRect(static_cast<float>(left + 23), static_cast<float>(top + 23),
                       static_cast<float>(ScaleX(static_cast<float>(kAreaWidth))), static_cast<float>(h));
        return;
    }
    m_bCompact = false;
    int32_t needed = (n + 1) * (h + 5);
    int32_t textTop = top + ScaleY(27.0f);
    int32_t body = ScaleY(static_cast<float>(kBodyHeight));
    if (needed < kAreaHeight) {
        m_Text.SetRect(static_cast<float>(left + ScaleX(24.0f)),
                       static_cast<float>(textTop + (kAreaHeight - n * h) / 2),
                       static_cast<float>(ScaleX(static_cast<float>(kAreaWidth))), static_cast<float>(n * h));
    } else {
        if (m_MsgBox.m_nHeight < needed) needed += 31;
        body = needed;
        m_Text.SetRect(static_cast<float>(left + ScaleX(24.0f)), static_cast<float>(textTop),
                       static_cast<float>(ScaleX(static_cast<float>(kAreaWidth))),
                       static_cast<float>(needed));
    }
    m_MsgBox.m_nBodyHeight = static_cast<int16_t>(body);
    m_MsgBox.SetFrameHeight(body);
    m_MsgBox.SetButtonPos(body + ScaleY(31.0f), m_nMode);
}

void CInQuestBox::OnDraw() {
    DrawBox(m_MsgBox, m_bCompact, m_Text);
}

bool CInQuestBox::HitTest(int32_t x, int32_t y) const {
    return HitsBox(m_MsgBox, m_bCompact, x, y);
}

int16_t CInQuestBox::OnLButtonUp(int32_t x, int32_t y) {
    const int16_t answer = ClickAnswer(m_MsgBox, x, y);
    if (answer != kNoAnswer) Close();
    return answer;
}

void CInQuestBox::Close() {
    Forget();
}
