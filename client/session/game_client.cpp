/*
 * Holds the client's side of a game connection: the current map session, the account's avatars,
 * the last logon and the keep-alive thread. Connecting screens start the keep-alive through
 * StartKeepAliveOnce, and both Disconnect and EndGame stop it. m_bClientDisconnect separates a
 * close this side wanted from a lost connection, so it has to be set before the socket is closed.
 * Avatars are raw pointers that go back to the session host, so the own-avatar pointer, which aims
 * at one of them, is cleared whenever its target is freed during play. Teardown deletes the
 * session first and the avatars after it.
 */
#include "client/session/game_client.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "client/base/client_log.h"
#include "client/base/text_ids.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/login.h"
#include "client/session/result_table.h"
#include "client/session/window_families.h"
#include "client/world/item_entity.h"
#include "client/world/skill_entity.h"
#include "netlib/debug.h"
#include "netlib/world_records.h"

namespace {

/// The result after which the carry box rebuilds its items from the item entities.
constexpr GS_RESULT kResultReloadCarryBox = 45;

}  // namespace

CGameClient& GetGameClient() {
    return CSingleObject<CGameClient>::Get();
}

CGameClient::CGameClient(uint64_t presenceAppID) {
    // The object is its own message handler and its own request proxy; each cast picks the base
    // class part the library is to hold.
    Attach(static_cast<CNTStub*>(this));
    Attach(static_cast<CNTProxy*>(this));
    m_PremiumItem.SetAvatarIndex(0);
    m_PremiumItem.SetUserIndex(0);
    m_PremiumItem.SetItemID(kPremiumItemID);
    m_PremiumItem.SetItemIndex(kPremiumItemIndex);
    m_pDiscord = std::make_unique<CDiscordManager>(presenceAppID);
}

IQuestEngine& CGameClient::GetQuestEngine() {
    if (!m_pQuestEngine) {
        // A reference cannot be null, so a missing engine ends the program here with a message;
        // HasQuestEngine lets a caller ask first.
        std::fprintf(stderr, "the quest engine was reached before it was installed\n");
        std::abort();
    }
    return *m_pQuestEngine;
}

CGameClient::~CGameClient() {
    // The receive and keep-alive threads call into this object: they end before its members go.
    StopKeepAlive();
    // Set before Disconnect, so that an EndGame caused by this close counts as asked for and stays
    // silent.
    m_bClientDisconnect = 1;
    // In a destructor this virtual call resolves to this class's own version. It stops the
    // keep-alive a second time, so StopKeepAlive has to accept a call with no thread running.
    Disconnect();
    m_pClientSession.reset();
    // What is still held goes back to the host that made it.
    for (auto& [slot, avatar] : m_mapMyAvatar) GetSessionHost().FreeAvatar(avatar);
    ClearItemEntities();
    ClearSkillEntities();
    WipeLastPassword();
}

void CGameClient::EndGame() {
    // The connection it kept alive is gone.
    StopConnectionKeepAlive();
    CSessionHost& host = GetSessionHost();
    // An end this side asked for (a screen's own close, the game's exit) is no lost connection: it is not
    // logged as one, and nobody is told.
    const bool asked = m_bClientDisconnect || (host.HasApp() && host.IsExitFlag());
    if (!asked) WriteRingLog("비정상적으로 서버와의 연결이 끊어졌습니다. - EndGame()");
    // Without an application there is no state to choose a reaction by, so an unexpected end is
    // logged and goes no further.
    if (asked || !host.HasApp()) return;
    switch (host.GetAppState()) {
        case kAppStatePlay:
            // A disconnect question that is already open is left alone instead of being asked
            // twice.
            if (host.IsQuestionOpen(CQuestDlgBox::kDisconnect)) return;
            WriteRingLog("서버로부터 네트웤이 끊어졌다-EndGame() 1");
            host.OpenQuestion(kTextConnectionEndedUnknown, 1, CQuestDlgBox::kDisconnect);
            return;
        case kAppStateServerSelect:
            WriteRingLog("서버로부터 네트웤이 끊어졌다-EndGame() 2");
            Disconnect();
            return;
        default:
            WriteRingLog("서버로부터 네트웤이 끊어졌다-EndGame() 3");
            GetErrorMsgWnd().ShowResult(kResultConnectionEnded, CErrorMsgWnd::kTypeOK);
            return;
    }
}

uint32_t CGameClient::SetWarpInFlag(int32_t /*value*/) {
    // The flag stays up until ClearWarpFlags; the argument has no effect.
    m_bWarpInFlag = 1;
    return 0;
}

uint32_t CGameClient::SetWarpOutFlag() {
    m_bWarpOutFlag = 1;
    return 0;
}

void CGameClient::CreateClientSession(int16_t worldID) {
    // Two sessions never coexist: the entities of the one left behind would never be freed.
    if (m_pClientSession) DeleteClientSession();
    m_pClientSession = std::make_unique<CClientSession>(*this);
    // Assigned after the old session is gone, because DeleteClientSession stores m_nWorldID in the
    // avatar's record. Moving from world 3 to world 5 thus records 3 first, and then the member
    // becomes 5.
    m_nWorldID = worldID;
}

void CGameClient::DeleteClientSession() {
    CSessionHost& host = GetSessionHost();
    if (m_pMyAvatarEntity) {
        // The host may have no record for the avatar; the session is deleted all the same.
        if (TAvatar* record = host.GetAvatarRecord(m_pMyAvatarEntity)) record->SetJoinedSessionID(m_nWorldID);
    }
    m_pClientSession.reset();
}

bool CGameClient::RequestWarp(int16_t targetWorld, float x, float y, float z, uint8_t flag) {
    GetSessionHost().ArmWarp(targetWorld, CNTVector(x, y, z), flag);
    return true;
}

void CGameClient::ExitGame() {
    GetSessionHost().StopEffectSounds();
    // Sent while the connection is still open. The result is ignored, since the shutdown goes on
    // either way.
    CS_LeaveSession();
    if (m_pClientSession) DeleteClientSession();
    ClearAvatarList();
    WipeLastPassword();
    // The game's own close: the end of the connection that follows is no lost one.
    m_bClientDisconnect = 1;
    Disconnect();
}

bool CGameClient::AddMyAvatar(int16_t slot, CAvatarEntity* avatar) {
    if (!avatar) return false;
    // emplace never overwrites, so with slot 2 taken a second avatar for slot 2 is freed and the
    // first stays. After that false the caller's pointer is dead; a null avatar also gives false.
    if (!m_mapMyAvatar.emplace(slot, avatar).second) {
        TRACE("기존에 있는 아바타이다!\n");
        // Nobody else holds the refused avatar.
        GetSessionHost().FreeAvatar(avatar);
        return false;
    }
    return true;
}

CAvatarEntity* CGameClient::FindMyAvatar(int16_t slot) const {
    const auto it = m_mapMyAvatar.find(slot);
    return it == m_mapMyAvatar.end() ? nullptr : it->second;
}

void CGameClient::DeleteMyAvatar(int16_t slot) {
    const auto it = m_mapMyAvatar.find(slot);
    if (it == m_mapMyAvatar.end()) return;
    // Cleared before the avatar is freed, or GetMyAvatarEntity would hand out a dangling pointer.
    if (it->second == m_pMyAvatarEntity) m_pMyAvatarEntity = nullptr;
    GetSessionHost().FreeAvatar(it->second);
    m_mapMyAvatar.erase(it);
}

void CGameClient::ClearAvatarList() {
    m_pMyAvatarEntity = nullptr;
    if (m_mapMyAvatar.empty()) return;
    CSessionHost& host = GetSessionHost();
    for (auto& [slot, avatar] : m_mapMyAvatar) host.FreeAvatar(avatar);
    m_mapMyAvatar.clear();
}

void CGameClient::ReportResult(GS_RESULT code) {
    const std::string line = ResultTraceLine(code);
    if (CSessionHost& host = GetSessionHost(); host.HasWindows()) {
        ISessionWindows& windows = host.Windows();
        CWindowFamilies& w = windows.Families();
        // The other windows below hear every code, while the reload of the carry box is tied to
        // this single one.
        if (code == kResultReloadCarryBox) w.CarryBox().ReloadItemList(11);
        windows.ClearPendingRequests();
        w.OtherPrivateStore().OnResultError(code);
        w.PrivateStore().OnResultError(code);
    }
    CErrorMsgWnd& box = GetErrorMsgWnd();
    // A new message would replace the one shown, and with it the closing that ends the program, so
    // a critical message keeps the box.
    if (!box.IsCriticalMsg()) box.ShowResult(code, CErrorMsgWnd::kTypeOK);
    TRACE("%s\n", line.c_str());
}

void CGameClient::SetLastLogon(const std::string& account, const std::string& password) {
    // Wiped first, because plain assignment can leave the old characters behind in a released or
    // longer buffer.
    WipeLastPassword();
    m_strLastAccount = account;
    m_strLastPassword = password;
}

void CGameClient::WipeLastPassword() {
    WipeSecret(m_strLastPassword);
}

void CGameClient::StartKeepAliveOnce() {
    // Repeated calls on one connection start one thread: two calls count 1 start, and a call after
    // a disconnect and a new connection makes it 2.
    if (m_bKeepAlive || !IsConnected()) return;
    StartKeepAlive();
    m_bKeepAlive = true;
    ++m_nKeepAliveStarts;
    UpdateFrame();
}

void CGameClient::StopConnectionKeepAlive() {
    StopKeepAlive();
    // Lowered even when no thread was running, so that the next connection can start its own.
    m_bKeepAlive = false;
}

void CGameClient::Disconnect() {
    StopConnectionKeepAlive();
    // The class name is needed: an unqualified call would come back to this method without end.
    CNTMainClient::Disconnect();
}
