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
    CCorvane* app = GetApp();
    const float camDistance = app && app->m_SimpleEngine ? app->m_SimpleEngine->m_fCamDistance : 960.0f;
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
    GetGameClient().UpdateFrame();
    LoadMonsterProp();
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
    GetGameClient().Startup();
}
