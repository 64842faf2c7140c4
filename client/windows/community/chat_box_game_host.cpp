/*
 * Joins the chat box, the chat-line processor and the game-master parser to the running game. A
 * finished line comes in through ProcessChatLine and goes to m_Command; game-master lines reach
 * m_CheatKey through ProcessGMLine. Both were built with this host, so they call back into it for
 * facts about avatars, party and session and for the actions a command asks for. Those facts are
 * looked up afresh at the call, since the own avatar and the session can be absent. The host
 * itself holds only an overlay it does not own and a warp it does; while one is missing, the
 * commands that need it end in UnhandledCommand.
 */
#include "client/windows/community/chat_box_game_host.h"

#include "client/base/chat_type.h"
#include "client/base/client_log.h"
#include "client/base/config_settings.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/session/chat_host.h"
#include "client/session/client_session.h"
#include "client/session/community_windows.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/item_windows.h"
#include "client/session/priv_messages.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/window_roles.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/map_tile_prop.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/spawn_list.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"

namespace {

// Tests the own avatar before the session, so the own name is found even while no session exists.
// Among the others the first match in the session's list wins, and entries without a TAvatar are
// passed over. The pointer is borrowed from the game client or the session, so use it at once and
// do not keep it; null means nobody in view has that name.
CAvatarEntity* FindAvatarByNickname(const std::string& nickname) {
    CGameClient& client = GetGameClient();
    CAvatarEntity* own = client.GetMyAvatarEntity();
    if (own && own->GetTAvatar() && own->GetTAvatar()->GetNickname() == nickname.c_str()) return own;
    CClientSession* session = client.GetClientSession();
    if (!session) return nullptr;
    for (const auto& avatar : session->GetAvatars())
        if (avatar && avatar->GetTAvatar() && avatar->GetTAvatar()->GetNickname() == nickname.c_str())
            return avatar.get();
    return nullptr;
}

}  // namespace

bool CChatBoxGameHost::TimestampsOn() {
    return GetConfigSettings().m_bCITimestamp != 0;
}

std::pair<int32_t, int32_t> CChatBoxGameHost::ClockTime() {
    const COLEDateTime& now = GetFrame().GetCurrentDate();
    return {now.GetHour(), now.GetMinute()};
}

bool CChatBoxGameHost::IsGMNickname(const std::string& nickname) {
    return GetAvatarPlateHost().IsGMNickname(nickname);
}

bool CChatBoxGameHost::IsPartyMemberName(const std::string& name) {
    return m_Main.Families().Party().IsMemberName(CString(name.c_str()));
}

bool CChatBoxGameHost::ShowBalloon(const std::string& nickname, const std::string& text, ChatType type) {
    CAvatarEntity* avatar = FindAvatarByNickname(nickname);
    if (!avatar) return false;
    avatar->SetChatBalloon(text, type);
    return true;
}

// An empty optional means there is no own avatar; an avatar whose m_strChat is empty still gives a
// value, the empty string.
std::optional<std::string> CChatBoxGameHost::OwnBalloonText() {
    CAvatarEntity* own = GetGameClient().GetMyAvatarEntity();
    if (!own) return std::nullopt;
    return own->m_strChat;
}

void CChatBoxGameHost::ProcessChatLine(const std::string& recipient, const std::string& text) {
    m_Command.ProcessChatLine(recipient, text);
}

std::string CChatBoxGameHost::OwnNickname() {
    CAvatarEntity* own = GetGameClient().GetMyAvatarEntity();
    return own && own->GetTAvatar() ? std::string(static_cast<const char*>(own->GetTAvatar()->GetNickname()))
                                    : std::string();
}

// Membership is the party's and the guild window's own state, not a search for the own name, which a
// rename leaves behind.
bool CChatBoxGameHost::IsInParty() {
    return m_Main.Families().Party().IsInParty();
}

bool CChatBoxGameHost::IsInGuild() {
    return m_Main.Families().Guild().IsKnown();
}

void CChatBoxGameHost::SetOwnBalloon(const std::string& text, ChatType type) {
    if (CAvatarEntity* own = GetGameClient().GetMyAvatarEntity()) own->SetChatBalloon(text, type);
}

// Only writes a trace line, so the player sees nothing. Callers in this host pass the command's
// code, or 100 and 101 for the two game-master moves.
void CChatBoxGameHost::UnhandledCommand(int32_t code, const std::string& line) {
    WriteTraceLine(("chat command the game does not handle: " + std::to_string(code) + " " + line).c_str());
}

// The purpose decides who gets the answer: kAskShutdown goes to the game-master parser, which has
// no use for the kept text, and anything else, such as kAskShout (103), goes to the chat-line
// processor together with the text to send.
void CChatBoxGameHost::OnQuestionAnswer(int16_t purpose, int16_t answer, const std::string& text) {
    if (purpose == CCheatKey::kAskShutdown) {
        m_CheatKey.OnShutdownAnswer(answer);
        return;
    }
    m_Command.OnQuestionAnswer(purpose, answer, text);
}

bool CChatBoxGameHost::IsOtherInputActive() {
    return CItemWindowProc(m_Main).IsOtherInputActive();
}

bool CChatBoxGameHost::IsGuildCreationTyping() {
    return m_Main.RoleOf<ITextFieldOwner>(WINDOW_GUILDCREATE).HasKeyboard();
}

bool CChatBoxGameHost::StandTakesLine() {
    // The order matters: TakeTypedLine may consume the line, so it is called only while the
    // stand's window is shown. With the window hidden the result is false and the line stays free
    // for the chat.
    return m_Main.IsShown(WINDOW_PRIVATESTORE) && m_Main.Families().PrivateStore().TakeTypedLine();
}

int32_t CChatBoxGameHost::ProcessGMLine(const std::string& line) {
    return m_CheatKey.ProcessGMLine(line);
}

int32_t CChatBoxGameHost::HelperType(const std::string& nickname) {
    return GetAvatarPlateHost().GetHelperLevel(nickname);
}

void CChatBoxGameHost::ShowResult(int32_t code) {
    GetErrorMsgWnd().ShowResult(code, 1);
}

void CChatBoxGameHost::ShowErrorText(const std::string& text) {
    GetErrorMsgWnd().ShowText(text, 1);
}

bool CChatBoxGameHost::IsKnownWorld(int32_t worldID) {
    return GetGameData().GetWorldData(worldID) != nullptr;
}

void CChatBoxGameHost::SetOwnTransparent(bool on) {
    CAvatarEntity* own = GetGameClient().GetMyAvatarEntity();
    if (own && own->GetTAvatar()) own->GetTAvatar()->SetTransparentFlag(on);
}

CNTVector CChatBoxGameHost::GoalTileCentre() {
    // The map of "no world" has no goal: its centre is 0, 0, 0.
    const float* goal = GetCurrentMap().GetPathEndPos();
    return {goal[0], goal[1], goal[2]};
}

void CChatBoxGameHost::ClearSpawnList() {
    GetGameClient().GetSpawnList().Clear();
}

// Builds a snapshot by value, so the caller may keep it after the NPCs themselves are gone.
// Without a session the list is empty.
std::vector<NpcInScope> CChatBoxGameHost::NpcsInScope() {
    std::vector<NpcInScope> npcs;
    CClientSession* session = GetGameClient().GetClientSession();
    if (!session) return npcs;
    for (const auto& npc : session->GetNPCs()) {
        const TNPC* record = npc ? npc->GetTNPC() : nullptr;
        if (!record) continue;
        NpcInScope entry;
        entry.templateID = record->GetNpcTemplateID();
        // An NPC whose template is unknown stays in the list with its ID and position; only its
        // name is left unset.
        if (const CNpcTemplate* t = GetGameData().m_NPCProp.GetNpcTemplate(record->GetNpcTemplateID()))
            entry.name = t->m_strName;
        entry.position = record->GetDRVector()->GetPos();
        npcs.push_back(std::move(entry));
    }
    return npcs;
}

void CChatBoxGameHost::FreeWarp(int16_t worldID, const CNTVector& position) {
    // A game master's move leaves wherever the portal would have brought the avatar back to.
    m_Main.Families().CashPortal().ResetReturnPoint();
    // By now the return point has been reset, whether or not a warp is set. Without one the move
    // is only traced, with x and z but not the height y.
    if (m_pWarp) {
        m_pWarp->FreeWarp(worldID, position);
        return;
    }
    UnhandledCommand(100, "free warp " + std::to_string(worldID) + " " + std::to_string(position.x) + " " +
                              std::to_string(position.z));
}

// Unlike FreeWarp this leaves the portal's return point alone, and it reports the outcome: false
// also when no warp is set.
bool CChatBoxGameHost::AxisMove(int16_t worldID, const CNTVector& position) {
    if (m_pWarp) return m_pWarp->AxisMove(worldID, position);
    UnhandledCommand(101, "axis move " + std::to_string(worldID) + " " + std::to_string(position.x) + " " +
                              std::to_string(position.z));
    return false;
}

std::optional<std::string> CChatBoxGameHost::TakeItem(TItem& item) {
    CGameClient& client = GetGameClient();
    TItem* taken = client.AddOwnItem(item, "CS_GM_Steal_Item");
    if (!taken) return std::nullopt;
    // The carry box gets the pointer AddOwnItem returned, not the caller's item, so the box and
    // the game client refer to the same object.
    m_Main.Families().CarryBox().AddItem(item.GetItemID(), taken, -1, -1);
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(item.GetItemID());
    // The item is already added and placed here, so an empty result does not prove that nothing
    // was taken; it can also mean that the item has no template to give a name.
    if (!t) return std::nullopt;
    return std::string(t->m_strName);
}

int32_t CChatBoxGameHost::OwnLevel() {
    TPrivData* data = GetSessionHost().GetAvatarPrivData(GetGameClient().GetMyAvatarEntity());
    return data ? data->GetLevel() : 0;
}

// Without private data the gold reads as 0, as the level does in OwnLevel, so a caller cannot tell
// missing data from a real zero.
uint64_t CChatBoxGameHost::OwnGold() {
    TPrivData* data = GetSessionHost().GetAvatarPrivData(GetGameClient().GetMyAvatarEntity());
    return data ? data->GetGold() : 0;
}

bool CChatBoxGameHost::ShoutCostAccepted() {
    return GetConfigSettings().m_bShoutCtrl != 0;
}

std::string CChatBoxGameHost::ServerGroupName() {
    CChatHost& chat = GetChatHost();
    return chat.GetServerName(chat.GetSelectedServerID());
}

// Code 31 switches the tool bar's clock and is handled first because it works without an overlay.
// The other codes change a flag inside the overlay and are traced as unhandled while there is
// none.
void CChatBoxGameHost::ApplyDisplayFlag(int32_t code, const std::string& rest) {
    if (code == 31) {
        IToolBar& bar = m_Main.ToolBar();
        // The clock can be reached only through a getter and a setter, while ApplyFlagCommand
        // changes a byte in place. The state is therefore copied into a local byte, changed there
        // and written back.
        uint8_t shown = bar.IsClockShown() ? 1 : 0;
        CTextRender::ApplyFlagCommand(shown, rest);
        bar.SetClockShown(shown != 0);
        return;
    }
    if (!m_pOverlay) {
        UnhandledCommand(code, rest);
        return;
    }
    // 20 picks m_bFPS and 21 m_bPing; every other code that gets here falls to m_bVersion, so a
    // new display code needs its own branch before that.
    uint8_t& flag = code == 20   ? m_pOverlay->m_bFPS
                    : code == 21 ? m_pOverlay->m_bPing
                                 : m_pOverlay->m_bVersion;
    CTextRender::ApplyFlagCommand(flag, rest);
}

void CChatBoxGameHost::ToggleInterface() {
    CGUIHost& gui = GetGUIHost();
    gui.SetInterfaceHidden(!gui.State().interfaceHidden);
}

void CChatBoxGameHost::Quit() {
    GetSessionHost().SetExitFlag();
}

// Nothing changes unless CS_LeaveSession returns 0; on any other result the player stays in the
// world with party and windows intact. After that the party is cleared, the session deleted and
// the switch to the screen set last. Screen 2 also closes all windows before the session goes and
// saves the settings after it; for another value, say 1, both steps are skipped.
void CChatBoxGameHost::LeaveWorld(int32_t screen) {
    CGameClient& client = GetGameClient();
    if (client.CS_LeaveSession() != 0) return;
    m_Main.Families().Party().ClearParty();
    if (screen == 2) m_Main.Keyboard().CloseAllWindows();
    client.DeleteClientSession();
    if (screen == 2) GetSessionHost().SaveSettings();
    GetSessionHost().SetWorldSwitch(screen);
}

bool CChatBoxGameHost::IsTradeFree() {
    return CItemWindowProc(m_Main).IsTradeFree();
}

// True from the moment a barter request is being asked in the question box, not only once the
// barter window is open.
bool CChatBoxGameHost::IsInBarter() {
    return m_Main.QuestDlgBox().IsBarterRequest() || m_Main.Families().Barter().IsShow();
}

int32_t CChatBoxGameHost::FindAvatarIdByNickname(const std::string& name) {
    CAvatarEntity* avatar = FindAvatarByNickname(name);
    // 0 stands for "nobody", so an avatar whose ID is not positive is reported the same way: an ID
    // of 57 comes back as 57, an ID of -1 as 0. The own name gives the own ID.
    return avatar && avatar->GetAvatarID() > 0 ? avatar->GetAvatarID() : 0;
}

void CChatBoxGameHost::RequestBarter(int32_t avatarID) {
    m_Main.Families().Barter().RequestBarter(static_cast<uint32_t>(avatarID));
}

void CChatBoxGameHost::ShowWaitingQuestion(const std::string& text, int32_t purpose) {
    m_Main.QuestDlgBox().OpenDlg(text, 0, purpose);
}

bool CChatBoxGameHost::IsHoldingItem() {
    return m_Main.Item().IsHolding();
}

void CChatBoxGameHost::ShowError(int32_t textID) {
    GetErrorMsgWnd().ShowText(LoadTextStringCopy(textID), 1);
}

std::optional<int32_t> CChatBoxGameHost::AvatarActionState(int32_t avatarID) {
    CClientSession* session = GetGameClient().GetClientSession();
    // A missing session and an unknown ID both end as a null avatar, so the one test below covers
    // the two cases and returns no state.
    CAvatarEntity* avatar = session ? session->FindAvatarEntity(static_cast<uint32_t>(avatarID)) : nullptr;
    if (!avatar) return std::nullopt;
    return avatar->GetActionState().m_nState;
}

IParty& CChatBoxGameHost::Party() {
    return m_Main.Families().Party();
}

IFriendList& CChatBoxGameHost::FriendList() {
    return m_Main.Families().FriendList();
}

IGuild& CChatBoxGameHost::Guild() {
    return m_Main.Families().Guild();
}

void CChatBoxGameHost::OpenOtherStore(int32_t avatarID) {
    IOtherPrivateStore& store = m_Main.Families().OtherPrivateStore();
    store.RequestCatalogue(avatarID);
    store.Show();
}

// Closes the other player's stand only if it is shown and goods are picked, meaning a purchase is
// under way or the held item came from the stand's box. A stand that is merely open for browsing
// stays open.
void CChatBoxGameHost::CloseStandWithPickedGoods() {
    IOtherPrivateStore& stand = m_Main.Families().OtherPrivateStore();
    const bool picked = stand.IsBuying() || m_Main.Item().IsHoldFrom(IOtherPrivateStore::kBoxID);
    if (stand.IsShow() && picked) stand.Close(false);
}
