#include "client/windows/community/in_quest_box.h"

#include <algorithm>

#include "client/gui/gui_host.h"

namespace {

constexpr int32_t kAreaWidth = 215;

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
    const int32_t n = CMsgBox::WrappedLineCount(m_strText, ScaleX(static_cast<float>(kAreaWidth)));
    const int32_t h = GetGUIHost().LineHeight();
    const bool buttons = HasButtons();
    const int32_t left = m_MsgBox.m_nLeft;
    if (n <= 1 && !buttons) {
        m_bCompact = true;
        // The compact frame is the background strip alone: the line stands on it.
        const int32_t margin = ScaleX(static_cast<float>(CMsgBox::kWordsMargin));
        m_Text.SetRect(static_cast<float>(m_MsgBox.m_nBgLeft + margin),
                       static_cast<float>(m_MsgBox.m_nBgTop + (m_MsgBox.m_nBgHeight - h) / 2),
                       static_cast<float>(m_MsgBox.m_nBgWidth - 2 * margin), static_cast<float>(h));
        return;
    }
    m_bCompact = false;
    // The lines stand between the top edge and the buttons; more lines than the usual body holds make the
    // frame taller rather than running over the buttons.
    m_MsgBox.PlaceText(m_Text, left + ScaleX(24.0f), ScaleX(static_cast<float>(kAreaWidth)),
                       std::max(n, 1) * h, m_nMode);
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
