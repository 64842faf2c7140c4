#include <cmath>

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
CGameData* g_pGameData = nullptr;
CGameClient* g_pGameClient = nullptr;

}  // namespace

CMessage* GetMouseMessage() {
    return g_pMouseMessage;
}
void SetMouseMessage(CMessage* message) {
    g_pMouseMessage = message;
}
CGameData* GetGameData() {
    return g_pGameData;
}
void SetGameData(CGameData* data) {
    g_pGameData = data;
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

CGameData::CGameData() : m_pSoundAdmin(std::make_unique<CSoundAdmin>(m_SoundHost)) {}

CGameData::~CGameData() {
    DeleteMapTileProp();
}

const CWorldData* CGameData::GetWorldData(int worldID) const {
    auto it = m_WorldList.find(worldID);
    return it == m_WorldList.end() ? nullptr : &it->second;
}

void CGameData::DeleteMapTileProp() {
    if (GetCurrentMap() == m_pMapTileProp.get()) SetCurrentMap(nullptr);
    m_pMapTileProp.reset();
}

void CGameData::LoadMap(int worldID) {
    m_nWorldID = static_cast<int16_t>(worldID);
    const CCorvane& app = GetApp();
    const float camDistance = app.m_SimpleEngine ? app.m_SimpleEngine->m_fCamDistance : 960.0f;
    DeleteMapTileProp();
    m_pMapTileProp = std::make_unique<CMapTileProp>(camDistance);
    SetCurrentMap(m_pMapTileProp.get());
    const CWorldData* world = GetWorldData(worldID);
    if (!world) {
        WriteTraceLine(platform::FormatText("LoadMap: world %d has no record", worldID).c_str());
        return;
    }
    // Paths in file order: a first path, the terrain texture folder, the map file.
    CMapTileProp& map = *m_pMapTileProp;
    map.LoadMap(world->m_strPath[2]);
    map.ClearTileTemplates();
    for (const std::string& file : TileTemplateFilesForWorld(worldID)) map.LoadTileTemplate(file);
    map.LoadTextureFolder(world->m_strPath[1]);
    map.BuildTerrain();
    // A long load must not starve the server of heartbeats.
    if (CGameClient* client = GetGameClient()) client->UpdateFrame();
    LoadMonsterProp();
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
    CGameData* data = GetGameData();
    if (data && data->GetSoundAdmin()) data->GetSoundAdmin()->GetEffectSound().AllStop();
    CS_LeaveSession();
    if (m_pClientSession) DeleteClientSession();
    ClearAvatarList();
    SetLeaveRequested(true);
    Disconnect();
}

void CGameClient::RequestWarp(int16_t targetWorld, const CNTVector& position, uint8_t flag) {
    CCorvane& app = GetApp();
    CGameData* data = GetGameData();
    app.SetWorldIDs(data ? data->GetWorldID() : 0, targetWorld);
    app.m_nTargetWorldID = targetWorld;
    app.m_vWarpPos = position;
    app.m_bWarpFlag = flag;
    app.m_bWarpRequest = 1;
}

void CLoadManager::ProcessStartup() {
    CCorvane& app = GetApp();
    if (app.m_nLoadState < LOAD_STARTWORLDDATA) ++app.m_nLoadState;
}

void CLoadManager::Process() {
    CCorvane& app = GetApp();
    if (app.m_nLoadState == LOAD_SERVER_SELECT || app.m_nLoadState == LOAD_AVATAR_SELECT)
        app.m_nLoadState = LOAD_STARTWORLDDATA;
    else if (app.m_nLoadState < LOAD_COMPLETE)
        ++app.m_nLoadState;
}

void CSELSERVER::InitNetwork() {
    if (CGameClient* client = GetGameClient()) client->Startup();
}

void CErrorMsgWnd::Show(int stringID, int boxType) {
    ShowText(LoadTextStringCopy(stringID), boxType);
    m_nCode = stringID;
}

void CErrorMsgWnd::ShowText(const std::string& text, int boxType) {
    CGameData* data = GetGameData();
    if (data && data->GetSoundAdmin()) data->GetSoundAdmin()->PlayEffectSound("error.wav");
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
