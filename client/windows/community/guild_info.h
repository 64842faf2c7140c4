#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/gui/edit_box.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "netlib/small_records.h"

class IGuildPageOwner;
class GUI_MainGame;

/// Page 0 of the guild window: the guild's information record (name, master, dates, notice), the member's
/// quit button and the master's notice editing. It also asks every guild question, so a question raised by
/// a click is asked at the end of the next draw, when the page is on screen.
class CGuildInfo {
public:
    static constexpr int32_t kWidth = 223;
    static constexpr int32_t kHeight = 412;
    static constexpr uint64_t kNoticeCost = 2500;
    enum Label : int32_t {
        kNameLabel,
        kName,
        kMasterLabel,
        kMaster,
        kCreateLabel,
        kCreateDate,
        kNoticeDate,
        kNoticeLabel,
        kNotice,
        kCost,
        kLabelCount
    };

    CGuildInfo(IGuildPageOwner& guild, GUI_MainGame& main);
    virtual ~CGuildInfo();

    void Create();
    /// The page's corner follows the guild window's.
    void ResetLayout(int32_t x, int32_t y);
    void Open();
    /// The guild window closed: editing and text entry end, the box and the text-input line are emptied.
    void Reset();
    void OnDraw();
    void OnLButtonUp(int32_t x, int32_t y);
    bool HitTest(int32_t /*x*/, int32_t /*y*/) const { return false; }

    void RefreshLabels();
    void AskGuildQuestion(int32_t purpose);
    /// Asks the question a click or Enter left for this frame.
    void AskPendingQuestion();
    /// Enter of the text-input line while the notice box takes it, and the Post-a-notice button.
    void OnEnterText();
    void QuitGuild();
    void StartNotice();
    void FocusNoticeBox();
    void CancelNotice();

    bool TakesText() const { return m_bTextEntry; }
    int32_t PendingQuestion() const { return m_nPendingQuestion; }
    struct_Guild_Info& Info() { return m_Info; }
    const struct_Guild_Info& Info() const { return m_Info; }
    GUIEditBox& NoticeBox() { return m_NoticeBox; }
    std::string LabelText(Label label) { return m_Labels[label].GetText(); }

    CLogInButton m_EnterButton;
    CLogInButton m_PostButton;
    CLogInButton m_DeleteButton;
    CLogInButton m_QuitButton;

private:
    void Layout();
    void GuildLine(const std::string& text);

    IGuildPageOwner& m_Guild;
    GUI_MainGame& m_Main;
    CGUIWindow m_Back;
    CGUIWindow m_BackNoBlend;
    bool m_bShow = false;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = kWidth;
    int32_t m_nHeight = kHeight;
    float m_fAlpha = 0.7f;
    std::array<CStaticText, kLabelCount> m_Labels;
    int32_t m_nPendingQuestion = -1;
    bool m_bTextEntry = false;
    struct_Guild_Info m_Info;
    CGUIWindow m_NoticeFrame;
    GUIEditBox m_NoticeBox;
};
