#pragma once

#include <cstdint>
#include <string>

#include "client/gui/msg_box.h"
#include "client/gui/static_text.h"

/// The in-game question box (window 7): a text, a button mode and a purpose; the answer does what the
/// purpose asks for. Holding the disconnect notice it is modal.
class CQuestDlgBox {
public:
    static constexpr int32_t kWindowID = 7;
    static constexpr int32_t kPurposeNone = -1;
    static constexpr int32_t kBarterRequest = 176;
    static constexpr int32_t kBarterWaiting = 192;
    static constexpr int32_t kDisconnect = 1000;
    static constexpr int32_t kDisconnect2 = 1001;
    // The guild's questions, and the friend list's, which it asks with the guild's purposes.
    static constexpr int32_t kGuildLeave = 2000;
    static constexpr int32_t kGuildNotice = 2001;
    static constexpr int32_t kGuildInvite = 2002;
    static constexpr int32_t kGuildRemoval = 2003;
    static constexpr int32_t kFriendDelete = 2004;
    static constexpr int32_t kResultFirst = 100;
    static constexpr int32_t kResultSecond = 200;

    virtual ~CQuestDlgBox() = default;

    /// The purpose is the string id; the text is that string.
    void OpenDlgID(int32_t stringID, int32_t mode);
    /// Shows a question in place of any shown before; while the disconnect notice is open nothing
    /// replaces it.
    void OpenDlg(const std::string& text, int32_t mode, int32_t purpose);
    void Show();
    void Close();
    bool IsBarterRequest() const { return m_nPurpose == kBarterRequest || m_nPurpose == kBarterWaiting; }
    void CancelBarterRequest();
    void Create();
    void LayoutText();
    void OnDraw();
    bool HitTest(int32_t x, int32_t y) const;
    /// The result of a taken click (100 or 200), 0 when the click is not taken.
    int32_t OnClick(int32_t x, int32_t y);
    /// Adds the frame step and reports true (restarting the count) once seconds are reached.
    bool IsTimeUp(float seconds);
    void CheckTimeOut();

    int32_t GetPurpose() const { return m_nPurpose; }
    bool IsShow() const { return m_bOpen != 0; }
    /// Only the disconnect notice takes every click and shuts out the hot keys.
    bool IsModal() const { return m_bOpen && (m_nPurpose == kDisconnect || m_nPurpose == kDisconnect2); }
    int32_t GetMode() const { return m_nMode; }
    const std::string& GetText() const { return m_strText; }
    int32_t GetResult() const { return m_nResult; }

    int32_t m_nPurpose = kPurposeNone;
    std::string m_strText;
    int32_t m_nResult = -1;
    uint8_t m_bOpen = 0;
    int32_t m_nLeft = 0, m_nTop = 0;
    CMsgBox m_Body;
    CStaticText m_Label;
    int32_t m_nMode = 0;
    float m_fTimer = 0.0f;
    float m_fAlpha = 0.7f;
    int16_t m_nLabelWidth = 0, m_nLabelHeight = 0;
    int32_t m_nBodyHeight = 0;
    int16_t m_nLabelX = 0, m_nLabelY = 0;
    int32_t m_nWidth = 0, m_nHeight = 0;
    uint8_t m_bStrip = 1;

private:
    void AnswerBarterRequest();
    bool AnswerDisconnect();
    void AnswerGuild();
};
