#include "client/app/corvane.h"
#include "client/app/services_engine.h"
#include "client/app/services_gui.h"
#include "client/app/services_session.h"
#include "client/app/services_world.h"
#include "client/base/client_log.h"
#include "client/base/single_object.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

CMessage* g_pMouseMessage = nullptr;
CGameClient* g_pGameClient = nullptr;

}  // namespace

CMessage* GetMouseMessage() {
    return g_pMouseMessage;
}
void SetMouseMessage(CMessage* message) {
    g_pMouseMessage = message;
}
CPicking& GetPicking() {
    return CSingleObject<CPicking>::Get();
}
CGameClient* GetGameClient() {
    return g_pGameClient;
}
void SetGameClient(CGameClient* client) {
    g_pGameClient = client;
}
CErrorMsgWnd& GetErrorMsgWnd() {
    return CSingleObject<CErrorMsgWnd>::Get();
}

void CMessage::SetMessage(int type, int x, int y) {
    m_nType = type;
    m_nX = x;
    m_nY = y;
    if (type == kLeftPress) m_bLClick = true;
    if (type == kRightPress) m_bRClick = true;
}

void CAvtMySM::ChangeConcept(CAvatarEntity* avatar, int conceptCode) {
    if (!avatar) return;
    avatar->GetConceptState().m_nState = conceptCode;
    avatar->m_nAniState = conceptCode + 1;
}

void CAvtMySM::Execute(CAvatarEntity*, CStateRecord&) {}

void CAvtMySM::MoveToTarget(CAvatarEntity* avatar, int, float speed) {
    if (avatar) avatar->SetAvtSpeed(speed);
}

CGameClient::CGameClient()
    : m_pMyAvatar(std::make_unique<CAvatarEntity>()),
      m_pMyAvatarSM(std::make_unique<CAvtMySM>()),
      m_pDiscordManager(std::make_unique<CDiscordManager>()) {
    Attach(static_cast<CNTProxy*>(this));
    Attach(static_cast<CNTStub*>(this));
}

CGameClient::~CGameClient() {
    StopKeepAlive();
    Disconnect();
}

void CGameClient::EndGame() {
    ++m_nEndGameCount;
    if (m_bLeaveRequested.exchange(false)) return;
    WriteRingLog("connection to the game server lost");
}

void CGameClient::CreateClientSession(int16_t worldID) {
    m_pClientSession = std::make_unique<CClientSession>(worldID);
}

void CGameClient::DeleteClientSession() {
    if (m_pClientSession && m_pMyAvatar)
        m_pMyAvatar->GetTAvatar()->SetCurZoneID(m_pClientSession->GetWorldID());
    m_pClientSession.reset();
}

void CGameClient::ExitGame() {
    GetGameData().GetSoundAdmin().GetEffectSound().AllStop();
    CS_LeaveSession();
    if (m_pClientSession) DeleteClientSession();
    ClearAvatarList();
    SetLeaveRequested(true);
    Disconnect();
}

void CGameClient::RequestWarp(int16_t targetWorld, const CNTVector& position, uint8_t flag) {
    CCorvane* app = GetApp();
    if (!app) return;
    app->SetWorldIDs(static_cast<int16_t>(GetGameData().GetWorldID()), targetWorld);
    app->m_nTargetWorldID = targetWorld;
    app->m_vWarpPos = position;
    app->m_bWarpFlag = flag;
    app->m_bWarpRequest = 1;
}

void CLoadManager::ProcessStartup() {
    CCorvane* app = GetApp();
    if (app && app->m_nLoadState < LOAD_STARTWORLDDATA) ++app->m_nLoadState;
}

void CLoadManager::Process() {
    CCorvane* app = GetApp();
    if (!app) return;
    if (app->m_nLoadState == LOAD_SERVER_SELECT || app->m_nLoadState == LOAD_AVATAR_SELECT)
        app->m_nLoadState = LOAD_STARTWORLDDATA;
    else if (app->m_nLoadState < LOAD_COMPLETE)
        ++app->m_nLoadState;
}

void CSELSERVER::InitNetwork() {
    if (CGameClient* client = GetGameClient()) client->Startup();
}

void CErrorMsgWnd::Show(int stringID, int boxType) {
    ShowText(LoadTextStringCopy(stringID), boxType);
    m_nCode = stringID;
}

void CErrorMsgWnd::ShowText(const std::string& text, int boxType) {
    GetGameData().GetSoundAdmin().PlayEffectSound("error.wav");
    m_strText = text;
    m_nBoxType = boxType;
    m_nCode = -1;
    m_bShow = true;
    m_Shown.push_back(text);
}

bool CErrorMsgWnd::Close() {
    if (!m_bShow) return false;
    m_bShow = false;
    return true;
}

bool CErrorMsgWnd::IsCriticalMsg() const {
    switch (m_nCode) {
        case 40:
        case 50:
        case 51:
        case 52:
        case 53:
        case 1000:
            return true;
        case 1:
        case 2:
        case 3:
            return m_bDisconnect;
        default:
            return false;
    }
}
