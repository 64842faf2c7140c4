#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/community_windows.h"

class GUI_MainGame;

/// The actions on another avatar, opened by a Shift-click on it: trade, whisper, party invitation, duel
/// challenge, friend list and, for a guild master, guild invitation. Each action closes the menu and hands
/// the work to the window that owns it, after the checks of its own.
class CAvatarRelaction : public CGameWindowBase, public IAvatarRelaction, public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_AVATARRELATION,
                                                .passes = gui_passes::All,
                                                .family = WindowFamily::AvatarRelaction,
                                                .avatarStart = true};
    /// The buttons in the order their clicks are tested; the title frame closes the menu.
    enum Button : size_t { kTrade, kParty, kWhisper, kDuel, kFriend, kGuild, kTitle, kButtonCount };
    static constexpr int32_t kPartyCap = 6;
    static constexpr const char* kTexture = "avatarRelaction-s.shd";

    explicit CAvatarRelaction(GUI_MainGame& main) : m_Main(main) {}

    // IAvatarStart: the menu of an avatar of the previous session closes.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool /*reset*/) override { Layout(); }
    /// Not while the exit window is shown.
    void Open() override;
    bool Close(bool keep) override;
    /// The tooltips and the buttons' looks.
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }
    bool LButtonUp(int32_t x, int32_t y);

    // IAvatarRelaction.
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    void SetTargetAvatar(int32_t avatarID) override;
    void SetPosition(int32_t x, int32_t y) override;

    /// The nickname of an avatar in the session; empty for one out of it.
    static std::string GetAvatarName(int32_t avatarID);
    /// The hot keys while the menu is open: 'B' whisper, 'N' trade, 'K' party invitation.
    void RelationAction(char key) override;
    void RequestTrade();
    void Whisper();
    void InviteParty();
    void ChallengeDuel();
    void AddFriend();
    void InviteGuild();
    /// The barter window, the inventory and the skill book together, for an accepted trade.
    void OpenTradeWindows();

    int32_t GetTargetID() const { return m_nTargetID; }
    const std::string& GetTargetName() const { return m_strTargetName; }
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }
    /// The guild invitation is offered to guild masters only.
    bool IsGuildButtonShown();

    std::array<CLogInButton, kButtonCount> m_Buttons;

private:
    void Layout();
    void ChatLine(const std::string& text);
    void Notice(int32_t textID, float seconds);

    GUI_MainGame& m_Main;
    int32_t m_nTargetID = 0;
    std::string m_strTargetName;
};
