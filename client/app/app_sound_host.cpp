/*
 * Supplies the sound layer with options, positions and sound owners from the application and the
 * game client, and takes loading progress and trace lines back from it. The methods that fill a
 * caller's variables return false when there is no map or avatar and then leave those variables
 * alone. Positions are given as x and z, without the height.
 */
#include "client/app/app_sound_host.h"

#include <string>

#include "client/app/corvane.h"
#include "client/base/client_log.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/session/window_families.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "netlib/nt_vector.h"
#include "netlib/world_records.h"

bool CAppSoundHost::IsWaveOn() const {
    return GetApp().m_bWave;
}

bool CAppSoundHost::IsNaturalSoundOn() const {
    return GetApp().m_bNaturalSound;
}

bool CAppSoundHost::IsInGame() const {
    return GetApp().m_nAppState == GAME_PLAY_STATE;
}

void CAppSoundHost::LookupTileGrid(int& x, int& z) const {
    GetWindowFamilies().MapInfo().LookupTileGrid(x, z);
}

// True means only that there is a current map; the music name is passed on unchecked.
bool CAppSoundHost::GetMapBgmName(std::string& name) const {
    CMapTileProp* map = GetGameData().GetMapTileProp();
    if (!map) return false;
    name = map->GetBgmName();
    return true;
}

bool CAppSoundHost::GetMyAvatarPos(float& x, float& z) const {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    // The avatar may exist before its record does, so both are tested before the position is asked
    // for.
    if (!me || !me->GetTAvatar()) return false;
    const CNTVector pos = me->GetAvtPos();
    x = pos.x;
    z = pos.z;
    return true;
}

bool CAppSoundHost::HasClientSession() const {
    return GetGameClient().GetClientSession() != nullptr;
}

fx::CSoundOwner* CAppSoundHost::GetMyAvatarOwner() {
    // Without a session the answer is null, whatever avatar the game client might still return.
    if (!GetGameClient().GetClientSession()) return nullptr;
    return GetGameClient().GetMyAvatarEntity();
}

// Calls visit for each avatar or monster in the session with its x and z; any other kind visits
// nothing. The callback runs in the middle of the walk over the list, so it must not add or remove
// entries.
void CAppSoundHost::ForEachSoundOwner(int kind,
                                      const std::function<void(fx::CSoundOwner&, float, float)>& visit) {
    const CClientSession* session = GetGameClient().GetClientSession();
    if (!session) return;
    // The own avatar is not one of the session's avatars: the sound layer visits it itself.
    if (kind == fx::kOwnerAvatar) {
        for (const auto& avatar : session->GetAvatars()) {
            if (!avatar) continue;
            const CNTVector p = avatar->GetAvtPos();
            visit(*avatar, p.x, p.z);
        }
    } else if (kind == fx::kOwnerMonster) {
        for (const auto& monster : session->GetMonsters()) {
            if (!monster) continue;
            const CNTVector p = monster->GetMonPos();
            visit(*monster, p.x, p.z);
        }
    }
}

// Adds to a running total, so pass only the newly loaded bytes: 3000 and then 2000 make 5000. The
// screen is updated after the addition, so it can show the new sum.
void CAppSoundHost::AddLoadedBytes(int32_t bytes) {
    CCorvane& app = GetApp();
    app.m_nLoadedBytes += bytes;
    app.UpdateLoadingScreen();
}

// The old picture is released before the new one loads, and the frames are counted afterwards, so
// the count belongs to the new picture. Without a texture it returns 0 and leaves the stored count
// as it was.
int CAppSoundHost::ReloadLoadingPicture(const std::string& path) {
    CCorvane& app = GetApp();
    if (!app.m_LogoTex) return 0;
    app.m_LogoTex->Release();
    app.m_LogoTex->Load(path);
    app.m_nLoadingImageCount = app.m_LogoTex->GetFrameCount();
    return app.m_nLoadingImageCount;
}

void CAppSoundHost::SetLoadingFrame(int frame) {
    // Stored as given; keeping it below the count ReloadLoadingPicture returned is the caller's
    // part.
    GetApp().m_nLoadingImage = frame;
}

void CAppSoundHost::Trace(std::string_view line) {
    // A string_view need not end in a zero byte, so the text is copied into a string first; the
    // copy lives until the call is done.
    WriteTraceLine(std::string(line).c_str());
}
