#pragma once

#include <cstdint>
#include <string>

#include "client/gui/msg_box.h"
#include "client/gui/static_text.h"

/// A question or notice box a window embeds, draws and polls itself. The owner names each question with
/// a box id of its own; the answer is 100 (first button), 200 (second button, or a two-button question
/// whose time ran out), 300 (time out without buttons) or 0 (none yet).
class CInQuestBox {
public:
    static constexpr int16_t kClosed = -1;
    static constexpr int16_t kNoAnswer = 0;
    static constexpr int16_t kFirst = 100;
    static constexpr int16_t kSecond = 200;
    static constexpr int16_t kTimedOut = 300;

    void Create();
    void ResetLayout();
    /// Mode 1 the first button, 2 both, 3 the second, others none; clears the time limit.
    void SetMessage(const std::string& text, int32_t mode);
    /// A limit of 0 keeps the one set.
    void SetBoxID(int16_t id, float seconds);
    int16_t GetBoxID() const { return m_nBoxID; }
    bool IsShow() const { return m_nBoxID != kClosed; }
    bool IsAsking(int16_t id) const { return m_nBoxID == id; }
    void SetUserText(const std::string& text) { m_strUserText = text; }
    const std::string& GetUserText() const { return m_strUserText; }

    void OnDraw();
    bool HitTest(int32_t x, int32_t y) const;
    /// Closes the box when the click answers.
    int16_t OnLButtonUp(int32_t x, int32_t y);
    /// The per-frame poll: the time limit advances by the frame step; the box stays open.
    int16_t CheckResult();
    void Close();

    bool IsCompact() const { return m_bCompact; }
    int32_t Mode() const { return m_nMode; }

    CMsgBox m_MsgBox;
    CStaticText m_Text;

private:
    void FitText();

    int32_t m_nMode = 0;
    bool m_bCompact = false;
    int16_t m_nBoxID = kClosed;
    float m_fElapsed = 0.0f;
    float m_fLimit = 0.0f;
    std::string m_strText;
    std::string m_strUserText;
};
