#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/community_windows.h"
#include "client/windows/community/guild_info.h"
#include "client/windows/community/guild_member.h"
#include "client/windows/community/guild_pages.h"
#include "client/windows/window_roles.h"
#include "netlib/small_records.h"

class GUI_MainGame;

/// The guild window (3) and the client's guild state: whether the guild is known, whether the player is its
/// master, the invitation last received, the notice to send and the member picked for removal. It runs the
/// invitation, join, leave, removal and notice flows and turns the guild messages into lines. Page 0 is the
/// information page (which keeps the guild's record and asks the guild questions); page 1 lists the members.
class CGuild : public CGameWindowBase,
               public IGuild,
               public IEnterConsumer,
               public IGuildPageOwner,
               public ITextFieldOwner,
               public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_GUILD,
                                                .passes = gui_passes::All,
                                                .family = WindowFamily::Guild,
                                                .enter = EnterStep::GuildInfo,
                                                .avatarStart = true};
    static constexpr size_t kMaxMembers = CGuildMember::kMaxMembers;
    static constexpr int32_t kWidth = 223;
    static constexpr int32_t kHeight = 434;
    static constexpr int32_t kMasterRank = 1000;
    static constexpr uint64_t kNoticePrice = 2500;
    static constexpr uint32_t kNoReply = 3;

    explicit CGuild(GUI_MainGame& main)
        : CGameWindowBase({.width = kWidth, .height = kHeight}),
          m_Main(main),
          m_InfoPage(*this, main),
          m_MemberPage(*this, main) {}

    // IAvatarStart: the guild, its pages and an invitation were the previous avatar's.
    void StartFromAvatar() override;

    // CGameWindow.
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    void Create() override;
    void UpdateLayout(bool reset) override;
    void Open() override;
    bool Close(bool keep) override;
    void OnDraw() override;
    void OnLButtonUp(int32_t x, int32_t y) override;

    // IEnterConsumer: Enter posts the notice while the information page's notice box takes the line.
    bool WaitsForLine() override { return m_bShow && m_nPage == 0 && m_InfoPage.TakesText(); }
    bool TakeLine(const std::string& line) override;
    // ITextFieldOwner: the notice field of the information page; the window keeps its keyboard.
    bool HasKeyboard() override { return WaitsForLine(); }
    GUIEditBox* KeyboardBox() override { return nullptr; }

    // IGuild.
    void ClearGuild() override;
    void SetGuildInfo(std::vector<struct_Guild_Member>& members, struct_Guild_Info& info) override;
    void OnInvite(const CString& inviter, const CString& guildName, int32_t guildID) override;
    void OnJoin(struct_Guild_Member& member) override;
    void OnLeave(const CString& name) override;
    void OnMemberPurge(const CString& name) override;
    void OnGuildError(int32_t code) override;
    void SetNoticeText(const CString& text) override;
    void SetMemberState(int16_t flag, const CString& name) override;
    CGuildMemberEntry* FindMember(const CString& name) override;
    void RenameMember(const CString& oldName, const CString& newName) override;
    void RequestLeave() override;
    void RequestNotice() override;
    void AnswerInvite(bool accept) override;
    void RequestMemberPurge() override;

    /// False (with text 820) when the member list is full.
    bool Invite(const CString& name) override;
    void SetLastInvited(const CString& name) override { m_strLastInvited = name; }
    void SetSelectedMember(const CString& name) override { m_strSelected = name; }
    /// The notice the next request sends; false (nothing kept) when it is longer than its field.
    bool SetNoticeToSend(const std::string& text) override;
    bool IsKnown() override { return m_bKnown; }
    bool IsMaster() override { return m_bMaster; }
    CString GetMasterName() override { return m_InfoPage.Info().m_strMasterName; }
    void AskGuildQuestion(int32_t purpose) override;
    const struct_Guild_Info& Info() const override { return m_InfoPage.Info(); }
    CGuildInfo& InfoPage() { return m_InfoPage; }
    bool IsNoticeEditing() const override { return m_bNoticeEditing; }
    void SetNoticeEditing(bool on) override { m_bNoticeEditing = on; }
    const CString& SelectedMember() const override { return m_strSelected; }
    const std::vector<CGuildMemberEntry>& Members() const { return m_MemberPage.Members(); }
    CGuildMember& MemberPage() { return m_MemberPage; }
    int32_t GetPage() const { return m_nPage; }
    void SelectPage(int32_t page) { m_nPage = page == 1 ? 1 : 0; }

    CLogInButton m_CloseButton;
    std::array<CLogInButton, 2> m_TabButtons;

private:
    void GuildLine(const std::string& text);
    void ShowText(const std::string& text);
    CString OwnName();
    void LeaveGuildLocally();

    GUI_MainGame& m_Main;
    CGuildInfo m_InfoPage;
    CGuildMember m_MemberPage;
    bool m_bKnown = false;
    bool m_bMaster = false;
    bool m_bNoticeEditing = false;
    int32_t m_nPage = 0;
    int32_t m_nInviteID = 0;
    CString m_strInviteGuild;
    CString m_strInviter;
    CString m_strLastInvited;
    CString m_strSelected;
    std::string m_strNoticeToSend;
    CGUIWindow m_TitleImage;
    CGUIWindow m_Background;
    CStaticText m_Title;
};
