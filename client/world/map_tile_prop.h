#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/engine/terrain.h"
#include "client/fx/effect_obj.h"
#include "client/world/astar.h"
#include "client/world/entity_base.h"
#include "client/world/map_services.h"

namespace platform {
class BoundedReader;
}

using CEffectObj = fx::CEffectObj;

/// A placed model of the map (entity kind 3).
struct CObject : public CEntityBase {
    CObject() : CEntityBase(ENTITY_KIND_OBJECT) {}
    float m_fAlpha = 1.0f;
    int32_t m_nKind = 0;  // 6 = an NPC placement
    bool m_bMorph = false;
    void* m_pModel = nullptr;  // CFixObj or CMorphObj by m_bMorph; null when the store lacks the name
    float m_fX = 0, m_fY = 0, m_fZ = 0;
    float m_fRotX = 0, m_fRotY = 0, m_fRotZ = 0;  // degrees
    int32_t m_nUnused = 0;
    std::string m_strName;
    float m_fScaleX = 1.0f, m_fScaleY = 1.0f, m_fScaleZ = 1.0f;
    float m_fSwayAmplitude = 0, m_fSwaySpeed = 0, m_fSwayPhase = 0;
    int16_t m_nFadeWhenOccluding = 1;
    float m_fAnimSpeed = 1.0f;
    int16_t m_nBlendMode = 0;  // 1 = additive

    engine::CFixObj* GetFixObj() const {
        return m_bMorph ? nullptr : static_cast<engine::CFixObj*>(m_pModel);
    }
    engine::CMorphObj* GetMorphObj() const {
        return m_bMorph ? static_cast<engine::CMorphObj*>(m_pModel) : nullptr;
    }
};

/// Items standing on tiles, grouped so that each tile's items are one run in file order. A map has tens of
/// thousands of tiles and a few thousand items, so the runs are found by a search over the items.
template <class T>
class CTileLists {
public:
    /// tileOf[i] is the tile of items[i], -1 for an item on no tile.
    void Build(const std::vector<T*>& items, const std::vector<int32_t>& tileOf) {
        std::vector<size_t> order;
        order.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            if (tileOf[i] >= 0) order.push_back(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return tileOf[a] < tileOf[b]; });
        m_Tiles.clear();
        m_Items.clear();
        m_Tiles.reserve(order.size());
        m_Items.reserve(order.size());
        for (size_t i : order) {
            m_Tiles.push_back(tileOf[i]);
            m_Items.push_back(items[i]);
        }
    }
    std::span<T* const> On(int32_t tile) const {
        const auto [first, last] = std::equal_range(m_Tiles.begin(), m_Tiles.end(), tile);
        return std::span<T* const>(m_Items.data() + (first - m_Tiles.begin()),
                                   static_cast<size_t>(last - first));
    }
    void Clear() {
        m_Tiles.clear();
        m_Items.clear();
    }

private:
    std::vector<int32_t> m_Tiles;  // ascending
    std::vector<T*> m_Items;
};

/// The map of the game: the terrain of the current world and what the map file places on it (models, NPC
/// placements, triggers, effect emitters, sound areas).
class CMapTileProp : public engine::CTerrain {
public:
    static constexpr size_t kMaxHeaderText = 4095;
    static constexpr size_t kMaxMusicName = 255;
    static constexpr size_t kMaxText = 4095;

    explicit CMapTileProp(float camDistance = 960.0f);
    /// The map of "no world": current before a world is loaded and after one is left. It stays empty, so
    /// every query answers as off the map: no tile, no height, nothing to hit, no trigger.
    struct NoWorld {};
    explicit CMapTileProp(NoWorld);
    ~CMapTileProp() override;

    /// False only for the map of "no world".
    bool IsWorld() const { return !m_bNoWorld; }

    // Loading.
    bool LoadMap(const std::string& path);
    bool LoadMapBytes(std::span<const uint8_t> bytes);

    // Triggers and sound areas.
    void AddInPortal(int32_t id, std::unique_ptr<CTrigger> trigger);
    void AddOutPortal(int32_t id, std::unique_ptr<CTrigger> trigger);
    CTrigger* GetInPortal(int32_t id) const;
    CTrigger* GetOutPortal(int32_t id) const;
    /// The in-portals a point stands in, by id: the first whose minimum level the avatar's level reaches is
    /// entered; the ones before it that ask for more are refused. An avatar without a level (no private
    /// data) is refused by every portal.
    struct PortalCheck {
        CTrigger* enter = nullptr;
        std::vector<int32_t> refused;
    };
    PortalCheck CheckInPortals(float x, float z, std::optional<int32_t> level) const;
    void AddSoundTrigger(std::unique_ptr<CSoundTrigger> trigger);
    std::string GetSoundRegionName(float x, float z) const;

    /// The terrain, drawn only while there is a client session.
    void RenderTiles();
    /// The overlay tiles by the frame timer's step and the Light setting.
    void RenderEtcTiles();

    /// The map objects and effect emitters standing on a tile (none for an index off the table).
    std::span<CObject* const> ObjectsOn(int32_t tile) const { return m_TileObjects.On(tile); }
    std::span<CEffectObj* const> EffectsOn(int32_t tile) const { return m_TileEffects.On(tile); }
    int32_t GetTriggerCount() const { return m_nTriggerCount; }

    /// The walk planner over this map's tiles, searching in the map's node array.
    CAstar& GetAstar() { return m_Astar; }
    /// Start and goal of the next search, with their tile centres.
    void SetPathStart(int32_t tile) {
        m_Astar.SetSourceTile(tile);
        m_Astar.GetTileCentre(tile, m_vPathStart[0], m_vPathStart[2]);
    }
    void SetPathEnd(int32_t tile) {
        m_Astar.SetDestTile(tile);
        m_Astar.GetTileCentre(tile, m_vPathGoal[0], m_vPathGoal[2]);
    }
    const float* GetPathEndPos() const { return m_vPathGoal; }
    const std::string& GetBgmName() const { return m_strBgmName; }

    std::vector<std::unique_ptr<CSoundTrigger>> m_SoundTriggers;
    std::map<int32_t, std::unique_ptr<CTrigger>> m_InPortals;
    std::map<int32_t, std::unique_ptr<CTrigger>> m_OutPortals;
    int32_t m_nEffectWeather1 = 0, m_nEffectWeather2 = 0, m_nFog = 0;
    int32_t m_nReserved[5] = {};
    CObjectProp m_ObjectProp;
    int32_t m_nTriggerCount = 0;
    std::string m_strBgmName;
    float m_fStartX = 0, m_fStartY = 0, m_fStartZ = 0;
    float m_vPathGoal[3] = {}, m_vPathStart[3] = {};
    int32_t m_nObjectCount = 0;
    int32_t m_nReservedCount = 0;
    std::vector<std::unique_ptr<CObject>> m_Objects;
    /// Every effect of the map, also those that stand on no tile.
    std::vector<std::unique_ptr<CEffectObj>> m_Effects;
    CTileLists<CObject> m_TileObjects;
    CTileLists<CEffectObj> m_TileEffects;
    CAstar m_Astar{this};

private:
    bool m_bNoWorld = false;

    bool ReadObjects(platform::BoundedReader& r);
    /// The trigger records, parsed; they are filed once the tile blocks behind them have been read.
    bool ReadTriggers(platform::BoundedReader& r, std::vector<std::unique_ptr<CTrigger>>& out);
    void FileTriggers(std::vector<std::unique_ptr<CTrigger>>& triggers);
    void FillDefaultTiles();
    bool ReadEffects(platform::BoundedReader& r);
    bool ReadSoundAreas(platform::BoundedReader& r);
    /// Tile under a map position by the file's rule, -1 when off the tile table.
    int32_t AttachTile(float x, float z) const;
};

/// The current map: the loaded world's (CGameData::GetMapTileProp) or, while no world is loaded, the game
/// data's map of "no world". Asking before any map was made current is a fault of the start-up order.
CMapTileProp& GetCurrentMap();
/// Whether a world's map is current, for the steps that only run in a world.
bool HasCurrentMap();
bool IsCurrentMap(const CMapTileProp& map);
/// Installing a map installs its terrain for the engine's ground and tile look-ups too.
void SetCurrentMap(CMapTileProp& map);

/// Makes a map current for a scope and puts the one before it back.
class CScopedCurrentMap {
public:
    explicit CScopedCurrentMap(CMapTileProp& map);
    ~CScopedCurrentMap();
    CScopedCurrentMap(const CScopedCurrentMap&) = delete;
    CScopedCurrentMap& operator=(const CScopedCurrentMap&) = delete;

private:
    CMapTileProp* m_pPrevious;
};
