#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/gui/frame_pair.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/windows/window_roles.h"

class GUI_MainGame;

/// The guild creation window (4): a chieftain founds a guild (name, four-byte password, level 50 and
/// 250000 Dien) or its master disbands it (password). Both requests wait for the server; the result is
/// applied to the guild window. The typed password is kept only while the window is open: it is wiped on
/// close and after every request, and never written anywhere.
class CGuildCreate : public CGameWindowBase,
                     public ITextFieldOwner,
                     public IGuildCreator,
                     public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_GUILDCREATE, .passes = gui_passes::All, .avatarStart = true};
    static constexpr int32_t kWidth = 223;
    static constexpr int32_t kHeight = 377;
    static constexpr size_t kMaxName = 16;
    static constexpr size_t kPasswordLength = 4;
    static constexpr int32_t kLevel = 50;
    static constexpr uint64_t kPrice = 250000;
    static constexpr uint32_t kNoReply = 3;
    enum Focus : int32_t { kNone, kName, kPassword };

    explicit CGuildCreate(GUI_MainGame& main)
        : CGameWindowBase({.width = kWidth, .height = kHeight}), m_Main(main) {}
    ~CGuildCreate() override { WipePassword(); }

    // IAvatarStart: a guild being founded by the previous avatar is forgotten.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override;
    /// Create mode without a chieftain.
    void Open() override { OpenMode(true, -1); }
    bool Close(bool keep) override;
    void OnDraw() override;
    void OnLButtonUp(int32_t x, int32_t y) override;

    // ITextFieldOwner: either box; the window keeps its keyboard.
    bool HasKeyboard() override { return IsShow() && m_nFocus != kNone; }
    GUIEditBox* KeyboardBox() override { return nullptr; }

    /// Create (true) or disband mode, at the chieftain with that NPC id (-1 for none): the window closes
    /// when the player walks away from it.
    void OpenMode(bool create, int16_t npcID) override;
    bool IsCreateMode() const { return m_bCreate; }
    void FocusName();
    void FocusPassword();
    /// The typed line as the focused box takes it: a name of up to 16 bytes (longer shows empty), a
    /// password of up to 4 bytes.
    void TakeInput(const std::string& line);
    /// Tab moves the keyboard between the two boxes.
    void TakeTab();
    void OnConfirm();
    const std::string& Name() const { return m_strName; }
    /// Whether a password is held (its bytes are never handed out).
    bool HoldsPassword() const { return !m_strPassword.empty(); }
    Focus GetFocus() const { return m_nFocus; }
    /// The body pictures the last draw drew.
    FramePairDraw DrawnFrames() const { return m_DrawnFrames; }

    CLogInButton m_CloseButton;
    CLogInButton m_ConfirmButton;
    CLogInButton m_CancelButton;

private:
    void WipePassword();
    void Refuse(int32_t textID);
    void RefuseText(const std::string& text);
    void ApplyResult(uint32_t result, int32_t guildID, uint64_t gold);

    GUI_MainGame& m_Main;
    bool m_bCreate = true;
    int16_t m_nNpcID = -1;
    Focus m_nFocus = kNone;
    std::string m_strName;
    std::string m_strPassword;
    CGUIWindow m_TitleImage;
    CGUIWindow m_Body;
    CGUIWindow m_BodyNoBlend;
    FramePairDraw m_DrawnFrames;
    CStaticText m_Title;
    CStaticText m_Label;
    std::array<int32_t, 4> m_NameBox{};
    std::array<int32_t, 4> m_PasswordBox{};
};
