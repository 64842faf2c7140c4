/*
 * Builds and draws the guild window, keeps the client's view of the player's guild and carries
 * guild traffic both ways. Incoming guild messages update the two pages and are reported in the
 * chat or a message box; requests leave through GetGameClient(). The guild's record lives in the
 * information page and the rows in the member page, while this class holds the flags and the names
 * that link one step of a flow to a later one. Those names must be set before the step that reads
 * them.
 */
#include "client/windows/community/guild.h"

#include <algorithm>

#include "client/base/chat_type.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "netlib/priv_data.h"
#include "netlib/quv_char_string.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

void ClearMouseMessageGd() {
    GetMouseMessage().Clear();
}

// Null while the client has no avatar entity, so callers test the result before they touch the
// record.
TAvatar* OwnRecordGd() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetTAvatar() : nullptr;
}

std::string TextGd(const CString& s) {
    return static_cast<const char*>(s);
}

}  // namespace

// Window.

void CGuild::Create() {
    m_TitleImage.SetTexID("vs_title.shd");
    m_Background.SetTexID("vs3.shd");
    m_Background.EnableAlpha();
    m_Background.SetAlpha(0.7f);
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_GUILD);
    m_CloseButton.SetNormal();
    m_Title.SetTextID(812);
    m_TabButtons[0].m_Label.SetTextID(813);
    m_TabButtons[1].m_Label.SetTextID(814);
    for (CLogInButton& tab : m_TabButtons) {
        tab.SetOwnerID(WINDOW_GUILD);
        tab.SetNormal();
    }
    m_InfoPage.Create();
    m_MemberPage.Create();
    UpdateLayout(true);
}

void CGuild::UpdateLayout(bool reset) {
    const GUIState& screen = GetGUIHost().State();
    ScaleFrame(kWidth, kHeight);
    // A reset centres the window; without one the position reached by dragging is kept and the
    // parts are placed again around it.
    if (reset) {
        m_nX = (screen.width - m_nWidth) / 2;
        m_nY = (screen.height - m_nHeight) / 2;
    }
    PlaceAt(m_TitleImage, m_nX, m_nY, m_nWidth, ScaleY(22));
    PlaceAt(m_Background, m_nX, m_nY + ScaleY(22), m_nWidth, m_nHeight - ScaleY(22));
    m_Background.SetUVRect(0, 0, 892, 1648);
    PlaceAt(m_Title, m_nX, m_nY, m_nWidth - ScaleX(42), ScaleY(22));
    m_CloseButton.SetRect(static_cast<float>(m_nX + m_nWidth - FloorScaleX(42)), static_cast<float>(m_nY + 2),
                          static_cast<float>(ScaleX(42)), static_cast<float>(ScaleY(18)));
    // The strip's width is the same expression as the close button's left offset, so the strip
    // ends exactly where the button begins.
    SetDragArea(m_nWidth - FloorScaleX(42), ScaleY(22));
    for (size_t i = 0; i < m_TabButtons.size(); ++i) {
        // At a scale of 1 the tabs start at 2 and 113 and are 108 wide, which leaves 3 between
        // them and 2 at the right edge of the 223 wide window.
        const int32_t x = m_nX + ScaleX(2) + static_cast<int32_t>(i) * ScaleX(111);
        m_TabButtons[i].SetRect(static_cast<float>(x), static_cast<float>(m_nY + ScaleY(26)),
                                static_cast<float>(ScaleX(108)), static_cast<float>(ScaleY(22)));
        PlaceAt(m_TabButtons[i].m_Label, x, m_nY + ScaleY(26), ScaleX(108), ScaleY(22));
    }
    m_InfoPage.ResetLayout(m_nX, m_nY + ScaleY(22));
    m_MemberPage.ResetLayout(m_nX, m_nY + ScaleY(22));
}

// Nothing opens while the exit window is shown. Both pages are opened whichever tab is selected,
// so SelectPage only has to change the number.
void CGuild::Open() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_GUILD);
    m_bShow = true;
    m_InfoPage.Open();
    m_MemberPage.Open();
    ClearMouseMessageGd();
}

bool CGuild::Close(bool /*keep*/) {
    m_bShow = false;
    m_InfoPage.Reset();
    m_MemberPage.Hide();
    m_Main.MenuProc().RemoveMenu(WINDOW_GUILD);
    ClearMouseMessageGd();
    return true;
}

void CGuild::OnLButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return;
    for (size_t i = 0; i < m_TabButtons.size(); ++i) {
        if (m_TabButtons[i].HitTest(x, y)) {
            SelectPage(static_cast<int32_t>(i));
            return;
        }
    }
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return;
    }
    if (m_nPage == 0)
        m_InfoPage.OnLButtonUp(x, y);
    else
        m_MemberPage.OnLButtonUp(x, y);
}

void CGuild::OnDraw() {
    if (!m_bShow) return;
    // The drag is followed before anything is drawn, so that the parts appear at the new position
    // in the same frame.
    if (FollowDrag()) {
        UpdateLayout(false);
    }
    const GUIState& state = GetGUIHost().State();
    m_TitleImage.Draw();
    m_Background.DrawAlpha();
    if (m_nPage == 0)
        m_InfoPage.OnDraw();
    else
        m_MemberPage.OnDraw();
    m_CloseButton.Update(state.mouseX, state.mouseY);
    m_Title.DrawText(1);
    for (size_t i = 0; i < m_TabButtons.size(); ++i) {
        CStaticText& label = m_TabButtons[i].m_Label;
        if (static_cast<int32_t>(i) == m_nPage)
            label.SetColor(255, 255, 255);
        else
            label.SetColor(128, 128, 128);
        label.DrawText(1);
    }
}

// State.

CString CGuild::OwnName() {
    TAvatar* own = OwnRecordGd();
    return own ? own->GetNickname() : CString("");
}

void CGuild::GuildLine(const std::string& text) {
    GetSessionHost().AddChatLine(ChatType::kGuild, text, std::nullopt, "");
}

void CGuild::ShowText(const std::string& text) {
    GetErrorMsgWnd().ShowText(text, 1);
}

void CGuild::StartFromAvatar() {
    ClearGuild();
    // ClearGuild leaves the information record alone, so the previous avatar's is replaced here
    // and the labels are refreshed to match.
    m_InfoPage.Info() = struct_Guild_Info{};
    m_InfoPage.RefreshLabels();
    m_nPage = 0;
    m_nInviteID = 0;
    m_strInviteGuild = m_strInviter = m_strLastInvited = m_strSelected = "";
    m_strNoticeToSend.clear();
    Close(false);
}

// Forgets the guild's state and member rows but keeps the information record: OnLeave and
// OnMemberPurge still read the guild's name from it after LeaveGuildLocally has come through here.
void CGuild::ClearGuild() {
    m_bKnown = false;
    m_bMaster = false;
    m_bNoticeEditing = false;
    m_MemberPage.ClearMembers();
}

void CGuild::SetGuildInfo(std::vector<struct_Guild_Member>& members, struct_Guild_Info& info) {
    // An empty member list counts as no information at all: the guild known so far stays as it is.
    if (members.empty()) return;
    m_MemberPage.ClearMembers();
    m_InfoPage.Info() = info;
    m_InfoPage.RefreshLabels();
    TAvatar* own = OwnRecordGd();
    if (own) own->SetGuildID(info.m_nGuildID);
    // Mastership follows from comparing names, and is false without an avatar. If A is the master
    // and the player is B, the own rank becomes 1, A's row gets kMasterRank (1000) and B's row 1.
    m_bMaster = own && own->GetNickname() == info.m_strMasterName;
    m_MemberPage.SetOwnRank(m_bMaster ? kMasterRank : 1);
    for (const struct_Guild_Member& m : members)
        m_MemberPage.AddMember(m.m_strName, m.m_nOnline != 0,
                               m.m_strName == info.m_strMasterName ? kMasterRank : 1);
    m_bKnown = true;
}

void CGuild::OnInvite(const CString& inviter, const CString& guildName, int32_t guildID) {
    // Kept for AnswerInvite, which comes later. A second invitation overwrites the first, so the
    // answer then goes to the later guild.
    m_nInviteID = guildID;
    m_strInviteGuild = guildName;
    m_strInviter = inviter;
    m_Main.QuestDlgBox().OpenDlg(
        platform::FormatText(LoadTextStringCopy(857), TextGd(inviter), TextGd(guildName)), 2, 2002);
}

void CGuild::OnJoin(struct_Guild_Member& member) {
    TAvatar* own = OwnRecordGd();
    if (!own || own->GetGuildID() == 0) return;
    if (member.m_strName == own->GetNickname()) {
        // For the player's own joining the old state is cleared before the information is
        // requested, so that the clearing cannot wipe what the request brings.
        ClearGuild();
        GetGameClient().CS_Guild_Info();
        ShowText(platform::FormatText(LoadTextStringCopy(858), TextGd(m_strInviteGuild)));
        return;
    }
    // The stored information names the guild also for a founder, who received no invitation.
    GuildLine(platform::FormatText(LoadTextStringCopy(875), TextGd(member.m_strName),
                                   TextGd(m_InfoPage.Info().m_strGuildName)));
    m_MemberPage.AddMember(member.m_strName, member.m_nOnline != 0, 1);
}

// Used when the player is the one who goes. With the ID in the avatar's record at 0, OnJoin
// ignores messages from then on.
void CGuild::LeaveGuildLocally() {
    if (m_bShow) Close(false);
    if (TAvatar* own = OwnRecordGd()) {
        own->SetGuildID(0);
        own->SetGuildName(CString(""));
    }
    ClearGuild();
}

void CGuild::OnLeave(const CString& name) {
    if (name == OwnName()) {
        LeaveGuildLocally();
        GuildLine(platform::FormatText(LoadTextStringCopy(878), TextGd(m_InfoPage.Info().m_strGuildName)));
        return;
    }
    GuildLine(platform::FormatText(LoadTextStringCopy(859), TextGd(name)));
    m_MemberPage.RemoveMember(name);
}

void CGuild::OnMemberPurge(const CString& name) {
    const bool self = name == OwnName();
    // Three outcomes: the master gets a message box about the other member, the removed player
    // loses the guild state, and the remaining members get a chat line.
    if (m_bMaster && !self) {
        ShowText(platform::FormatText(LoadTextStringCopy(815), TextGd(name)));
        m_MemberPage.RemoveMember(name);
        return;
    }
    if (self) {
        LeaveGuildLocally();
        GuildLine(platform::FormatText(LoadTextStringCopy(877), TextGd(m_InfoPage.Info().m_strGuildName)));
        return;
    }
    GuildLine(platform::FormatText(LoadTextStringCopy(860), TextGd(name)));
    m_MemberPage.RemoveMember(name);
}

// Codes 0 and 1 name the player last invited, so SetLastInvited must have been called for that
// invitation. Code 2 shows text 820, the one Invite shows for a full list; unlisted codes are
// ignored.
void CGuild::OnGuildError(int32_t code) {
    switch (code) {
        case 0:
            ShowText(platform::FormatText(LoadTextStringCopy(808), TextGd(m_strLastInvited)));
            break;
        case 1:
            ShowText(platform::FormatText(LoadTextStringCopy(819), TextGd(m_strLastInvited)));
            break;
        case 2:
            ShowText(LoadTextStringCopy(820));
            break;
        case 3:
            ShowText(LoadTextStringCopy(821));
            break;
        default:
            break;
    }
}

void CGuild::SetMemberState(int16_t flag, const CString& name) {
    m_MemberPage.SetMemberState(flag, name);
}

CGuildMemberEntry* CGuild::FindMember(const CString& name) {
    return m_MemberPage.FindMember(name);
}

void CGuild::RenameMember(const CString& oldName, const CString& newName) {
    m_MemberPage.RenameMember(oldName, newName);
}

// Requests.

bool CGuild::Invite(const CString& name) {
    if (m_MemberPage.IsFull()) {
        GetErrorMsgWnd().Show(820, 1);
        return false;
    }
    GetGameClient().CS_Guild_Invite(name);
    return true;
}

void CGuild::AnswerInvite(bool accept) {
    if (!accept) GuildLine(LoadTextStringCopy(879));
    // The sign carries the answer: for guild 57, accepting sends 57 and declining sends -57.
    GetGameClient().CS_Guild_Join(accept ? m_nInviteID : -m_nInviteID);
}

void CGuild::RequestLeave() {
    GetGameClient().CS_Guild_Leave();
}

void CGuild::RequestMemberPurge() {
    if (!m_bMaster) {
        GuildLine(LoadTextStringCopy(805));
        return;
    }
    if (m_strSelected == m_InfoPage.Info().m_strMasterName) {
        GuildLine(LoadTextStringCopy(806));
        return;
    }
    GetGameClient().CS_Guild_MemberPurge(m_strSelected);
    m_MemberPage.RemoveMember(m_strSelected);
}

bool CGuild::SetNoticeToSend(const std::string& text) {
    // A text of exactly kMaxNotice bytes passes. A longer one is refused whole, not cut, and the
    // notice kept earlier stays.
    if (text.size() > kMaxNotice) {
        GuildLine(
            platform::FormatText("The notice may hold at most %d bytes.", static_cast<int32_t>(kMaxNotice)));
        return false;
    }
    m_strNoticeToSend = text;
    return true;
}

void CGuild::AskGuildQuestion(int32_t purpose) {
    m_InfoPage.AskGuildQuestion(purpose);
}

void CGuild::SetNoticeText(const CString& text) {
    m_InfoPage.Info().m_strNotice = text;
    m_InfoPage.RefreshLabels();
}

bool CGuild::TakeLine(const std::string& line) {
    if (line.size() <= kNoticeBoxBytes) m_InfoPage.NoticeBox().SetTextString(line);
    m_InfoPage.OnEnterText();
    return true;
}

void CGuild::RequestNotice() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* p = me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
    // The price is checked before the request: 2499 gold is refused, 2500 passes.
    if (!p || p->GetGold() < kNoticePrice) {
        GetErrorMsgWnd().Show(127, 1);
        return;
    }
    CQuvCharString<200> notice(m_strNoticeToSend.c_str());
    uint64_t gold = 0;
    // The status starts as kNoReply (3), so a call that fills in nothing fails the test for 0 and
    // leaves gold and notice unchanged.
    uint32_t status = kNoReply;
    GetGameClient().CS_Guild_Notice(notice, gold, status);
    if (status != 0) return;
    // The gold is replaced by the amount the request returned; the price is not subtracted here.
    p->SetGold(gold);
    m_InfoPage.Info().m_strNotice = m_strNoticeToSend.c_str();
    m_InfoPage.RefreshLabels();
    ShowText(LoadTextStringCopy(817));
}
