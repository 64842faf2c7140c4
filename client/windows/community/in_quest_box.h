#pragma once

#include <cstdint>
#include <string>

#include "client/gui/msg_box.h"
#include "client/gui/static_text.h"
#include "client/windows/community/box_answer.h"

/// A question or notice box a window embeds, draws and polls itself. The owner names each question with
/// a box id of its own; the answer is 100 (first button), 200 (second button, or a two-button question
/// whose time ran out), 300 (time out without buttons) or 0 (none yet).
class CInQuestBox : public CBoxAnswer {
public:
    void Create();
    void ResetLayout();
    /// Mode 1 the first button, 2 both, 3 the second, others none; clears the time limit.
    void SetMessage(const std::string& text, int32_t mode);
    bool IsShow() const { return m_nBoxID != kClosed; }
    bool IsAsking(int16_t id) const { return m_nBoxID == id; }
    void SetUserText(const std::string& text) { m_strUserText = text; }
    const std::string& GetUserText() const { return m_strUserText; }

    void OnDraw();
    bool HitTest(int32_t x, int32_t y) const;
    /// Closes the box when the click answers.
    int16_t OnLButtonUp(int32_t x, int32_t y);
    void Close();

    bool IsCompact() const { return m_bCompact; }
    int32_t Mode() const { return m_nMode; }

    CMsgBox m_MsgBox;
    CStaticText m_Text;

private:
    void FitText();

    bool m_bCompact = false;
    std::string m_strText;
    std::string m_strUserText;
};
