/*
 * Passes requests from the world code on to whichever object holds the answer: the game client for
 * the session, the application for light and camera, the game data for sounds and textures. The
 * overrides keep no copies of their own, so an answer reflects the moment of the call. The
 * loader's side also pushes outward, telling the minimap and the camera about a new world, and it
 * runs the file check that precedes a read.
 */
#include "client/app/app_world_host.h"

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/client_log.h"
#include "client/engine/font_face.h"
#include "client/engine/frame.h"
#include "client/engine/texture.h"
#include "client/fx/sound_admin.h"
#include "client/session/client_file_checker.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/session/window_families.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "netlib/world_records.h"

bool CAppMapServices::HasClientSession() {
    return GetGameClient().GetClientSession() != nullptr;
}

void CAppMapServices::CreateNPCEntity(const CObject& object) {
    // Without a session the object is dropped and the caller gets no sign of it; HasClientSession
    // tells beforehand.
    if (CClientSession* session = GetGameClient().GetClientSession()) session->CreateNPCEntity(object);
}

float CAppMapServices::GetFrameStep() {
    return GetFrame().GetFrameStep();
}

int CAppMapServices::GetLightSetting() {
    return GetApp().m_nLight;
}

int CAppMapServices::FindEffectSound(const std::string& name) {
    return GetGameData().GetSoundAdmin().FindEffectSound(name);
}

CTextureBank* CAppMapServices::GetGameTextureBank() {
    return &GetGameData().GetTextureBank();
}

CTexture* CAppMapServices::GetEffectTexture(const std::string& name) {
    return GetGameData().m_EffectTextures.GetTexture(name);
}

// Both arrays must have room for three floats, filled in the order x, y, z.
void CAppMapServices::GetCamera(float eye[3], float lookAt[3]) {
    const CCorvane& app = GetApp();
    const OPENGLVECTOR3 e = app.GameScreen().m_vEye;
    const OPENGLVECTOR3 l = app.GameScreen().m_vLookAt;
    eye[0] = e.x, eye[1] = e.y, eye[2] = e.z;
    lookAt[0] = l.x, lookAt[1] = l.y, lookAt[2] = l.z;
}

void CAppGameDataLoader::KeepAlive() {
    GetGameClient().UpdateFrame();
}

void CAppGameDataLoader::SetMapInfo(int worldID) {
    // The ID is narrowed to 16 bits: 200 passes unchanged, but a value above 32767 would not
    // survive the cast.
    GetWindowFamilies().MapInfo().SetMap(static_cast<int16_t>(worldID));
}

int CAppGameDataLoader::GetEnterWorldID() {
    // The world whose session the entry made, which the entry named to the server: an avatar just made on
    // the creation screen has no zone of its own yet.
    return GetGameClient().GetWorldID();
}

void CAppGameDataLoader::OnWorldLoaded() {
    CCorvane& app = GetApp();
    app.GameScreen().SnapCameraTarget();
}

float CAppGameDataLoader::GetCameraDistance() {
    const CCorvane& app = GetApp();
    // Without a scene yet, the distance a scene starts with.
    return app.GameScreen().m_fCameraDist;
}

void RouteFontLogToRingLog() {
    SetFontLogSink([](std::string_view line) { WriteRingLog(line); });
}

bool CAppGameDataLoader::CheckDataFile(std::string_view file) {
    CClientFileChecker& checker = GetClientFileChecker();
    checker.EnsureFileList();
    checker.CheckFile(std::string(file));
    // True whatever the check found, so the result never holds back a read.
    return true;
}
