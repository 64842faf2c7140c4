#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// MINIMAL stand-ins for what the map of the game needs from the world, session and effect layers
// (triggers, effect emitters, sound areas, the model store, NPC placement, the tile-template choice). They
// keep what the map file hands them and do no more, until those layers land.

class CTexture;
class CTextureBank;

namespace engine {
class CFixObj;
class CMorphObj;
}  // namespace engine
struct CObject;

/// A trigger area read with the map: an in-portal (kind 3) or out-portal (kind 4) once parsed.
class CTrigger {
public:
    virtual ~CTrigger() = default;
    /// Reads the definition line as whitespace- or comma-separated integers: kind, id, then up to four
    /// numbers (a portal's: first number, target world, third number, minimum level). False when the kind
    /// or the id is missing.
    virtual bool Parse();
    /// The tile rectangle holds the point (both ends inclusive), by the cell size of the map it was read
    /// with.
    bool IsInside(float x, float z) const;

    std::string m_strFirst;
    std::string m_strDefinition;
    int32_t m_nFirstCol = 0, m_nFirstRow = 0, m_nLastCol = 0, m_nLastRow = 0;
    int32_t m_nTileIndex = 0;
    int32_t m_nCellSize = 1;
    int32_t m_nID = 0;
    int32_t m_nKind = 0;
    int32_t m_nArgs[4] = {};
};

/// A sound area: a tile rectangle with a sound name.
struct CSoundTrigger {
    virtual ~CSoundTrigger() = default;
    int32_t m_nFirstCol = 0, m_nFirstRow = 0, m_nLastCol = 0, m_nLastRow = 0;
    std::string m_strSound;
};

/// The map's model store: static and morph meshes of the world by file name, and their texture bank.
class CObjectProp {
public:
    CObjectProp();
    virtual ~CObjectProp();
    CObjectProp(const CObjectProp&) = delete;
    CObjectProp& operator=(const CObjectProp&) = delete;

    /// The cached mesh of exactly that name, or null; loads nothing.
    engine::CFixObj* GetFixObj(const std::string& name) const;
    engine::CMorphObj* GetMorphObj(const std::string& name) const;
    /// Takes a loaded mesh under a name; a name already held keeps its first mesh.
    void AddFixObj(const std::string& name, std::unique_ptr<engine::CFixObj> mesh);
    void AddMorphObj(const std::string& name, std::unique_ptr<engine::CMorphObj> mesh);
    CTextureBank* GetTextureBank() const { return m_pTextureBank; }
    void SetTextureBank(CTextureBank* bank) { m_pTextureBank = bank; }

private:
    std::map<std::string, std::unique_ptr<engine::CFixObj>> m_FixObjs;
    std::map<std::string, std::unique_ptr<engine::CMorphObj>> m_MorphObjs;
    CTextureBank* m_pTextureBank = nullptr;
};

/// What the map takes from the session, the game data and the application. The default has a client
/// session, places no NPC, finds no effect texture, has no game-data bank, frame step 0 and Light 2.
class CMapServices {
public:
    virtual ~CMapServices() = default;
    /// CGameClient::GetClientSession is not null.
    virtual bool HasClientSession() { return true; }
    /// CClientSession::CreateNPCEntity for a kind-6 map object.
    virtual void CreateNPCEntity(const CObject& /*object*/) {}
    /// The game data's texture manager, for effect textures (name + ".shd").
    virtual CTexture* GetEffectTexture(const std::string& /*name*/) { return nullptr; }
    /// The game data's texture bank (common meshes, morph-mesh fallback).
    virtual CTextureBank* GetGameTextureBank() { return nullptr; }
    /// The global frame timer's step in seconds.
    virtual float GetFrameStep() { return 0.0f; }
    /// The "Light" setting (3 = no lighting on scenery).
    virtual int GetLightSetting() { return 2; }
    /// The scene camera's eye and look-at points (occluding-object fade).
    virtual void GetCamera(float eye[3], float lookAt[3]) {
        eye[0] = eye[1] = eye[2] = 0.0f;
        lookAt[0] = lookAt[1] = lookAt[2] = 0.0f;
    }
};
CMapServices& GetMapServices();
/// Null puts the default back. The services must outlive their installation.
void SetMapServices(CMapServices* services);

/// The tile-template files of a world, in load order.
std::vector<std::string> TileTemplateFilesForWorld(int32_t worldID);
