#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/base/rgba.h"
#include "client/base/single_object.h"
#include "client/engine/draw_memory_text.h"
#include "client/gui/msg_box.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "netlib/gs_result.h"

/// The client's one modal message box: a string-table text, a free text, the message of a result code or
/// a game master's removal, or up to 20 coloured lines; an auto-closing notice, an OK box or an OK/Cancel
/// question. Closing a message that ends the session ends the program. Main thread only.
class CErrorMsgWnd : public CWindowBase {
public:
    static constexpr int32_t kTypeNotice = 0;
    static constexpr int32_t kTypeOK = 1;
    static constexpr int32_t kTypeQuestion = 2;
    static constexpr int32_t kFreeText = -1;
    static constexpr int32_t kMaxLines = 20;
    /// A notice closes itself after this many seconds of frames.
    static constexpr float kNoticeSeconds = 1.5f;

    /// The answer to the last question the box asked.
    enum class Answer : uint8_t {
        kNone,
        kOK,
        /// The Cancel button, or the question was replaced by another message or dropped unanswered.
        kCancel,
    };

    virtual ~CErrorMsgWnd() = default;

    /// Lays the box out for the current screen.
    void Create();
    /// The same after a display-mode change, with the message shown laid out again.
    void ResetLayout();

    void Show(int32_t stringID, int32_t type);
    void ShowText(const std::string& text, int32_t type);
    /// Sets line index (0 to 19) of the coloured-lines box and shows lines 0 to index; plays no sound. Any
    /// other index shows nothing.
    void ShowTextEx(int32_t index, const std::string& text, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                    int32_t type);
    /// The message of a result code, by the result table (a chat or info line instead for some codes).
    void ShowResult(GS_RESULT code, int32_t type);
    /// A game master removed the player: codes 1 to 3 end the session.
    void ShowKickResult(int32_t code, int32_t type);

    /// Closes a notice or an OK box (true); a question stays (false).
    bool Close();
    /// Closes whatever shows without ending the session; an open question is cancelled.
    void Reset() { Dismiss(false); }
    /// A left-button release; true when a button of the box took it.
    bool OnLButtonUp(int32_t x, int32_t y);
    /// Per frame while shown: the notice's timer, then the drawing.
    void OnDraw();
    bool HitTest(int32_t x, int32_t y);
    /// The shown message ends the session when it is closed. Only a result or removal code makes it so, never
    /// a string-table id or a text that happens to share the number.
    bool IsCriticalMsg() const { return m_bShow && m_bCritical; }
    /// The number of the last question shown; its owner keeps it to ask for the answer.
    uint32_t GetQuestion() const { return m_nQuestion; }
    /// The answer to that question: none while it is open, cancel once a later message replaced it.
    Answer GetAnswer(uint32_t question) const { return question == m_nQuestion ? m_Answer : Answer::kCancel; }

    /// The shown message: a string-table id, a result or removal code, or kFreeText.
    int32_t GetMsgID() const { return m_nMsgID; }
    int32_t GetType() const { return m_nType; }
    /// The text shown (the free text, the string-table text or the result's text).
    const std::string& GetText() const { return m_strShown; }
    int32_t GetLineCount() const { return m_nLineCount; }
    const std::string& GetLine(int32_t i) const { return m_strLine[static_cast<size_t>(i)]; }
    bool IsBanner() const { return m_bBanner; }
    bool IsKick() const { return m_bKick; }
    /// The frame and its buttons.
    CMsgBox& GetBody() { return m_Body; }

    // Layout, in screen pixels.
    int32_t m_nTextWidth = 0, m_nMinTextHeight = 0, m_nBaseHeight = 0, m_nTextX = 0, m_nTextY = 0;
    int32_t m_nFrameHeight = 139;
    int32_t m_nLeft = 0, m_nTop = 0;
    /// The text area and the offset of the button row below the box's top.
    int32_t m_nTextAreaW = 0, m_nTextAreaH = 0, m_nButtonRow = 0;

private:
    void BeginShow(int32_t msgID, int32_t type);
    /// Shows the text laid out, or drops the message when there is none or it does not fit.
    void Present(const std::string& text);
    /// Lays the shown text out; false when it is too tall for the screen.
    bool LayoutMessage();
    void LayoutLines();
    void PlaceButtons();
    /// Closes the box. A message that ends the session raises the exit flag when endsSession is set; a
    /// question closed without its answer is cancelled.
    void Dismiss(bool endsSession);

    int32_t m_nMsgID = 0;
    int32_t m_nType = 0;
    bool m_bCritical = false;
    bool m_bBanner = false;
    bool m_bKick = false;
    uint32_t m_nQuestion = 0;
    Answer m_Answer = Answer::kNone;
    float m_fShownTime = 0.0f;
    std::string m_strText;
    std::string m_strShown;
    CDrawMemoryText m_Text;
    std::array<std::string, kMaxLines> m_strLine;
    std::array<CStaticText, kMaxLines> m_Line;
    std::array<Rgba, kMaxLines> m_LineColor{};
    int32_t m_nLineCount = 0;
    CMsgBox m_Body;
};

/// The error window the client's globals built, or a test's own installed through CScopedInstall.
CErrorMsgWnd& GetErrorMsgWnd();
