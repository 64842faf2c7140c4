#pragma once

#include <string>
#include <string_view>

#include "client/engine/texture.h"
#include "client/world/game_data.h"
#include "client/world/game_data_files.h"
#include "client/world/map_services.h"

/// What the map, terrain and scenery take from the application, the session and the game data.
class CAppMapServices : public CMapServices {
public:
    bool HasClientSession() override;
    void CreateNPCEntity(const CObject& object) override;
    float GetFrameStep() override;
    int GetLightSetting() override;
    int FindEffectSound(const std::string& name) override;
    CTextureBank* GetGameTextureBank() override;
    CTexture* GetEffectTexture(const std::string& name) override;
    void GetCamera(float eye[3], float lookAt[3]) override;
};

/// The game data's loader with what lies above the world: the network heartbeat during a map load, the
/// camera distance, the world the server placed the avatar in, the minimap of the new world and the camera
/// brought to the own avatar once the world is in.
class CAppGameDataLoader : public CGameDataFiles {
public:
    using CGameDataFiles::CGameDataFiles;
    void KeepAlive() override;
    void SetMapInfo(int worldID) override;
    int GetEnterWorldID() override;
    void OnWorldLoaded() override;
    float GetCameraDistance() override;

protected:
    /// The freshness check of the file about to be read; the loader reads what is on disk afterwards.
    bool CheckDataFile(std::string_view file) override;
};

/// Font problems of the text renderer go to the ring log, where a player's report finds them.
void RouteFontLogToRingLog();
