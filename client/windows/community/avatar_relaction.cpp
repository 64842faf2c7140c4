/*
 * Runs a small menu of actions on one chosen avatar. The target and position are set separately
 * from Open, and a click or hot key leads to one action method. Each action closes the menu first,
 * then makes its own checks and passes the request to the party, barter, duel, friend, guild or
 * chat window. Closing keeps the target, since the actions still need its id and name afterwards;
 * a target id of 0 means there is none.
 */
#include "client/windows/community/avatar_relaction.h"

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/window_roles.h"
#include "client/world/avatar_entity.h"
#include "netlib/cstring.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

struct ButtonPlace {
    // The authored distance below the menu's corner, scaled in Layout; size is the side of a
    // square button and tip a text id.
    int32_t top;
    int32_t size;
    int32_t tip;
};

// Below the 32 x 22 title frame, one column; the tooltip texts by button.
constexpr ButtonPlace kPlaces[] = {
    {22, 32, 275},   // trade
    {88, 32, 320},   // party
    {55, 32, 274},   // whisper
    {121, 32, 570},  // duel
    {154, 31, 897},  // friend
    {187, 31, 884},  // guild invitation
};
constexpr int32_t kTitleWidth = 32;
constexpr int32_t kTitleHeight = 22;

void ClearMouseAr() {
    GetMouseMessage().Clear();
}

}  // namespace

void CAvatarRelaction::Create() {
    // The sheet holds one row a button: normal, over and pressed looks side by side.
    for (size_t i = 0; i < kButtonCount; ++i) {
        CLogInButton& b = m_Buttons[i];
        const int32_t row = static_cast<int32_t>(i) * 32;
        const int32_t w = i == kTitle ? kTitleWidth : 32;
        const int32_t h = i == kTitle ? kTitleHeight : 32;
        b.SetTexID(kTexture);
        // Button 3, the duel, has its looks at y = 96 and x = 0, 32 and 64.
        b.SetButtonRect(0, row, w, row, 2 * w, row, w, h);
        b.SetOwnerID(WINDOW_AVATARRELATION);
        b.SetNormal();
        // The title comes after the action buttons and has no entry in kPlaces, so the index must
        // stay below kTitle.
        if (i < kTitle) b.m_HelpMsg.SetTextID(kPlaces[i].tip, true);
    }
    Layout();
}

// The rectangles are absolute, so this must run after each change of m_nX, m_nY or the scale.
void CAvatarRelaction::Layout() {
    m_Buttons[kTitle].SetRect(static_cast<float>(m_nX), static_cast<float>(m_nY),
                              static_cast<float>(ScaleX(kTitleWidth)),
                              static_cast<float>(ScaleY(kTitleHeight)));
    for (size_t i = 0; i < kTitle; ++i) {
        const ButtonPlace& p = kPlaces[i];
        m_Buttons[i].SetRect(static_cast<float>(m_nX), static_cast<float>(m_nY + ScaleY(p.top)),
                             static_cast<float>(ScaleX(p.size)), static_cast<float>(ScaleY(p.size)));
    }
}

void CAvatarRelaction::Open() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_AVATARRELATION);
    m_bShow = true;
    ClearMouseAr();
}

// Clears the target as well as closing, because an id from the earlier session must not reach a
// later request.
void CAvatarRelaction::StartFromAvatar() {
    m_nTargetID = 0;
    m_strTargetName.clear();
    Close(false);
}

bool CAvatarRelaction::Close(bool /*keep*/) {
    m_bShow = false;
    m_Main.MenuProc().RemoveMenu(WINDOW_AVATARRELATION);
    ClearMouseAr();
    return true;
}

// The name is kept from this moment for trade, whisper and party. Duel, friend and guild look it
// up again when they are chosen.
void CAvatarRelaction::SetTargetAvatar(int32_t avatarID) {
    m_nTargetID = avatarID;
    m_strTargetName = GetAvatarName(avatarID);
}

void CAvatarRelaction::SetPosition(int32_t x, int32_t y) {
    // A negative coordinate keeps the old value of that axis alone.
    if (x >= 0) m_nX = x;
    if (y >= 0) m_nY = y;
    Layout();
}

std::string CAvatarRelaction::GetAvatarName(int32_t avatarID) {
    CClientSession* session = GetGameClient().GetClientSession();
    // The session, the entity and its record may each be absent; a gap at any step gives an empty
    // name.
    CAvatarEntity* avatar = session ? session->FindAvatarEntity(static_cast<uint32_t>(avatarID)) : nullptr;
    TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    return record ? std::string(record->GetNickname()) : std::string();
}

// Asked anew for drawing, hit tests and clicks, so a change of guild rank shows without reopening
// the menu. All three must agree, or a hidden button would take clicks.
bool CAvatarRelaction::IsGuildButtonShown() {
    return m_Main.Families().Guild().IsMaster();
}

bool CAvatarRelaction::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    for (size_t i = 0; i < kButtonCount; ++i) {
        if (i == kGuild && !IsGuildButtonShown()) continue;
        if (m_Buttons[i].HitTest(x, y)) return true;
    }
    return false;
}

bool CAvatarRelaction::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    for (size_t i = 0; i < kTitle; ++i) {
        if (i == kGuild && !IsGuildButtonShown()) continue;
        if (!m_Buttons[i].HitTest(x, y)) continue;
        switch (i) {
            case kTrade:
                RequestTrade();
                break;
            case kParty:
                InviteParty();
                break;
            case kWhisper:
                Whisper();
                break;
            case kDuel:
                ChallengeDuel();
                break;
            case kFriend:
                AddFriend();
                break;
            // The loop ends before kTitle, so only kGuild is left for this case.
            default:
                InviteGuild();
                break;
        }
        // The click counts as taken even when the action then refuses the request.
        return true;
    }
    if (!m_Buttons[kTitle].HitTest(x, y)) return false;
    Close(false);
    return true;
}

void CAvatarRelaction::OnDraw() {
    if (!m_bShow) return;
    const GUIState& state = GetGUIHost().State();
    const int32_t mx = state.mouseX, my = state.mouseY;
    for (size_t i = 0; i < kTitle; ++i) {
        if (i == kGuild && !IsGuildButtonShown()) continue;
        CLogInButton& b = m_Buttons[i];
        if (!b.HitTest(mx, my)) {
            b.OnDraw(CLogInButton::kNormal);
            continue;
        }
        b.OnDraw(CLogInButton::kOver);
        // Near the right edge the tooltip stops following the mouse: on a screen 1024 wide, mouse
        // x 900 puts it at 930, while 950 puts it at 1024 - 85 = 939.
        const int32_t tipX = mx + 115 > state.width ? state.width - 85 : mx + 30;
        b.m_HelpMsg.SetPos(tipX, my);
        b.m_HelpMsg.Draw(1, nullptr);
    }
    CLogInButton& title = m_Buttons[kTitle];
    title.OnDraw(title.HitTest(mx, my) ? CLogInButton::kOver : CLogInButton::kNormal);
}

// Only these capital letters act; another key does nothing.
void CAvatarRelaction::RelationAction(char key) {
    if (key == 'B')
        Whisper();
    else if (key == 'N')
        RequestTrade();
    else if (key == 'K')
        InviteParty();
}

void CAvatarRelaction::ChatLine(const std::string& text) {
    GetSessionHost().AddChatLine(ChatType::kSystem, text, Rgba::kWhite, "");
}

void CAvatarRelaction::Notice(int32_t textID, float seconds) {
    m_Main.ToolBar().ShowNoticeText(textID, seconds);
}

// The store, a trade question still open and a running barter each refuse the request with a
// message. A failed CanRequestBarter or a missing target ends it here without one.
void CAvatarRelaction::RequestTrade() {
    Close(false);
    if (m_Main.IsShown(WINDOW_STORE)) {
        Notice(705, 5.0f);
        return;
    }
    const CQuestDlgBox& question = m_Main.QuestDlgBox();
    if ((question.IsShow() && question.IsBarterRequest()) || m_Main.Families().Barter().IsShow()) {
        ChatLine(LoadTextStringCopy(371));
        return;
    }
    if (!CItemWindowProc(m_Main).CanRequestBarter() || m_nTargetID == 0) return;
    m_Main.Families().Barter().RequestBarter(static_cast<uint32_t>(m_nTargetID));
    // One text serves both the waiting box and the chat line, so the two name the same partner.
    const std::string text = platform::FormatText(LoadTextStringCopy(192), m_strTargetName);
    m_Main.QuestDlgBox().OpenDlg(text, 0, CQuestDlgBox::kBarterWaiting);
    ChatLine(text);
}

void CAvatarRelaction::Whisper() {
    Close(false);
    IWhisperTarget& chat = m_Main.RoleOf<IWhisperTarget>(WINDOW_CHATBOX);
    // The chat box is opened before the name input starts, since opening it can set the console to
    // the message line's limit.
    if (!m_Main.IsShown(WINDOW_CHATBOX)) m_Main.OpenWindow(WINDOW_CHATBOX);
    chat.SetChatMode(1);
    // The whisper-name field takes the keyboard first (which empties the line), then the name goes into
    // the line and from there into the field.
    chat.StartWhisperNameInput();
    chat.SetWhisperTarget(m_strTargetName);
}

// The checks run from the general state to the target: duel window, duel state, party size,
// pending question, then the avatar itself. Only the first that fails is reported, and the duel
// window and a missing target give no message.
void CAvatarRelaction::InviteParty() {
    Close(false);
    if (m_Main.IsShown(WINDOW_PKINTERFACE)) return;
    if (m_Main.HotKeyActions().PkState() != 0) {
        Notice(kTextDuelInProgress, 3.5f);
        return;
    }
    IParty& party = m_Main.Families().Party();
    // A party of five may still ask a sixth; at six the request is refused.
    if (party.GetMemberCount() >= kPartyCap) {
        m_Main.ErrorBox().Show(257, 1);
        return;
    }
    // An open party question must be settled before another request goes out.
    if (party.IsAsking(100) || party.IsAsking(101)) {
        ChatLine(LoadTextStringCopy(321));
        return;
    }
    if (m_nTargetID == 0) return;
    if (party.IfMyPartyMember(m_nTargetID)) {
        m_Main.ErrorBox().Show(350, 1);
        return;
    }
    party.RequestMakeParty(m_nTargetID);
    ChatLine(platform::FormatText(LoadTextStringCopy(322), m_strTargetName));
}

void CAvatarRelaction::ChallengeDuel() {
    Close(false);
    IPkInterface& duel = m_Main.Families().PkInterface();
    // A duel under way or a challenge still being asked blocks a new one, told both in the chat
    // and as a notice.
    if (m_Main.HotKeyActions().PkState() != 0 || duel.IsAsking()) {
        ChatLine(LoadTextStringCopy(571));
        Notice(kTextDuelInProgress, 3.5f);
        return;
    }
    if (m_nTargetID == 0) return;
    // Being in a party changes only the wording of the question; the challenge is asked either
    // way.
    const int32_t textID =
        m_Main.Families().Party().IsInParty() ? kTextLeavePartyToChallenge : kTextChallengeToDuel;
    duel.AskChallenge(m_nTargetID,
                      platform::FormatText(LoadTextStringCopy(textID), GetAvatarName(m_nTargetID)));
}

void CAvatarRelaction::AddFriend() {
    Close(false);
    if (m_nTargetID == 0) return;
    // The request goes by nickname, not by id, so the name is read from the session now.
    m_Main.Families().FriendList().RequestInsert(CString(GetAvatarName(m_nTargetID).c_str()), 0);
}

void CAvatarRelaction::InviteGuild() {
    Close(false);
    if (m_nTargetID == 0) return;
    const CString name(GetAvatarName(m_nTargetID).c_str());
    IGuild& guild = m_Main.Families().Guild();
    // The guild window gets the same name twice: for the invitation and as the last one invited.
    guild.Invite(name);
    guild.SetLastInvited(name);
}

void CAvatarRelaction::OpenTradeWindows() {
    // Windows already shown are skipped, so only the missing ones are opened.
    for (int32_t id : {WINDOW_BARTER, WINDOW_INVENTORY, WINDOW_SKILLINVENTORY})
        if (!m_Main.IsShown(id)) m_Main.OpenWindow(id);
}
