#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the map of the game needs from the session, the effect layer and the application, and the effect
// emitters it places (drawn by the effect layer).

#include "client/world/object_prop.h"
#include "client/world/trigger.h"

class CTexture;
class CTextureBank;
struct CObject;

/// What the map takes from the session, the game data and the application.
class CMapServices {
public:
    virtual ~CMapServices() = default;
    /// CGameClient::GetClientSession is not null.
    virtual bool HasClientSession() = 0;
    /// CClientSession::CreateNPCEntity for a kind-6 map object.
    virtual void CreateNPCEntity(const CObject& object) = 0;
    /// The game data's texture manager, for effect textures (name + ".shd").
    virtual CTexture* GetEffectTexture(const std::string& name) = 0;
    /// The game data's texture bank (common meshes, morph-mesh fallback).
    virtual CTextureBank* GetGameTextureBank() = 0;
    /// The global frame timer's step in seconds.
    virtual float GetFrameStep() = 0;
    /// CSoundAdmin::FindEffectSound: the slot of a loaded effect sound by lower-cased name, -1 when none.
    virtual int FindEffectSound(const std::string& name) = 0;
    /// The "Light" setting (3 = no lighting on scenery).
    virtual int GetLightSetting() = 0;
    /// The scene camera's eye and look-at points (occluding-object fade).
    virtual void GetCamera(float eye[3], float lookAt[3]) = 0;
};
CMapServices& GetMapServices();
/// The installed services; a fault of the start-up order before any was installed. Null uninstalls; the
/// services must outlive their installation (tests use CScopedInstall<CMapServices>).
void SetMapServices(CMapServices* services);
