#pragma once

#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/gui/edit_box.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/windows/window_roles.h"

class GUI_MainGame;

/// The box in which the player types a new name for the own avatar after using a name-change item. The
/// name is checked here (word filter, letters and digits, more than three), then the server is asked and
/// waited for; the item is spent only when the server renamed the avatar.
class CNameChangeWnd : public CGameWindowBase,
                       public IEnterConsumer,
                       public ITextFieldOwner,
                       public INameChange,
                       public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_NAMECHANGE,
                                                .passes = gui_passes::All.NoRightClick().NoClose(),
                                                .enter = EnterStep::NameChange,
                                                .avatarStart = true};
    static constexpr int32_t kMaxName = 20;
    static constexpr int32_t kWidth = 176;
    static constexpr int32_t kHeight = 98;
    /// The server's results; the request presets "no reply".
    static constexpr uint32_t kRenamed = 0;
    static constexpr uint32_t kNoReply = 3;
    static constexpr uint32_t kTaken = 15;
    static constexpr uint32_t kWrongItem = 36;

    explicit CNameChangeWnd(GUI_MainGame& main)
        : CGameWindowBase({.width = kWidth, .height = kHeight}), m_Main(main) {}

    // IAvatarStart: the name-change item was the previous avatar's.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool /*reset*/) override { Layout(); }
    /// Not while the exit window is shown.
    void Open() override;
    bool Close(bool keep) override;
    void OnDraw() override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }
    bool LButtonUp(int32_t x, int32_t y);

    // IEnterConsumer: Enter while the name box has the keyboard confirms the name typed.
    bool WaitsForLine() override { return HasFocus(); }
    bool TakeLine(const std::string& line) override;

    // ITextFieldOwner: the name box.
    bool HasKeyboard() override { return HasFocus(); }
    GUIEditBox* KeyboardBox() override { return &m_NameBox; }

    void SetItemIndex(int16_t tempUUID) override { m_nItemID = tempUUID; }
    int16_t GetItemIndex() const { return m_nItemID; }
    /// The name box has the keyboard: the chat input stays off.
    bool HasFocus() const { return m_bShow && m_NameBox.HasFocus(); }
    void FocusEdit();
    /// Takes the text-input line into the name box while it has the keyboard; a line over 20 bytes is not
    /// taken.
    void TakeInput(const std::string& line);
    void RequestNameChange();
    const std::string& Name() const { return m_NameBox.GetText(); }

    CLogInButton m_CloseButton;
    CLogInButton m_ConfirmButton;
    GUIEditBox m_NameBox{kMaxName};

private:
    void Layout();
    void ClearName();
    /// The error window and the system message list alike, in the refusal red.
    void ReportRefusal(const std::string& text);

    GUI_MainGame& m_Main;
    int16_t m_nItemID = 0;
    float m_fAlpha = 0.7f;
    CGUIWindow m_Frame1;
    CGUIWindow m_Frame2;
    CStaticText m_Title;
};
