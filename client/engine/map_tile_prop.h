#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/math_lib.h"
#include "client/world/map_services.h"

class CTexture;
class CFrustum;
namespace platform {
class BoundedReader;
}

namespace engine {

/// A placed model of the map (entity kind 3).
struct CObject {
    int32_t m_nEntityKind = 3;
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

    CFixObj* GetFixObj() const { return m_bMorph ? nullptr : static_cast<CFixObj*>(m_pModel); }
    CMorphObj* GetMorphObj() const { return m_bMorph ? static_cast<CMorphObj*>(m_pModel) : nullptr; }
};

/// A tile as the map file gives it, with the result of its last frustum test. What the terrain build derives
/// for it is its MapTileShape, and the objects and effects standing on it are kept by the map
/// (CMapTileProp::ObjectsOn, EffectsOn): a map has tens of thousands of tiles, and loading one writes each
/// record once, so the record holds no more than the file fills.
struct MapTile {
    int32_t m_nVisible = 0;
    int32_t m_nValueE = 0;
    int32_t m_nFlags = 0;  // bit 0 not drawn, bit 1 cannot be entered, bit 3 blocked
    int32_t m_nValueH = 0;
    int32_t m_nBlendTexID = -1;
    int32_t m_nBaseTexID = 0;
    int32_t m_nValueA = 0, m_nValueC = 0;
    int32_t m_nBlendShape = 0;
    float m_fRed = 0, m_fGreen = 0, m_fBlue = 0;
    int32_t m_nEtcTexID = -1;
    float m_fWaterHeight = 0, m_fWaveAmplitude = 0, m_fWaveSpeed = 0, m_fSwayAmplitude = 0, m_fSwaySpeed = 0;
};

/// What the terrain build derives for a tile: its centre and box relative to the centre, the vertex indexes
/// and texture coordinates of its four corners, and the blend layer's alpha at each corner.
struct MapTileShape {
    OPENGLVECTOR3 m_vCenter;
    OPENGLVECTOR3 m_vBoxLow{1000000.0f, 1000000.0f, -1000000.0f};    // min x, min y, max z
    OPENGLVECTOR3 m_vBoxHigh{-1000000.0f, -1000000.0f, 1000000.0f};  // max x, max y, min z
    float m_fCornerAlpha[4] = {};
    int32_t m_nCorner[4] = {};
    float m_fCornerUV[4][2] = {};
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

struct TerrainVertex {
    float x = 0, y = 0, z = 0, w = 0;
    float r = 0, g = 0, b = 0, a = 0;
};

struct PathRecord {
    int32_t m_nState = 1;
    int32_t m_nLink = -1;
};

/// The current world: tile grid, height map, placed models, triggers, effects and sound areas.
class CMapTileProp {
public:
    static constexpr int32_t kViewTiles = 45;
    static constexpr size_t kMaxHeaderText = 4095;
    static constexpr size_t kMaxMusicName = 255;
    static constexpr size_t kMaxText = 4095;
    static constexpr size_t kMaxTemplateName = 255;

    /// camDistance sets the view-window offsets.
    explicit CMapTileProp(float camDistance = 960.0f);
    virtual ~CMapTileProp();
    CMapTileProp(const CMapTileProp&) = delete;
    CMapTileProp& operator=(const CMapTileProp&) = delete;

    // Loading.
    bool LoadMap(const std::string& path);
    bool LoadMapBytes(std::span<const uint8_t> bytes);
    void ClearTileTemplates();
    bool LoadTileTemplate(const std::string& path);
    bool LoadTileTemplateBytes(std::span<const uint8_t> bytes);
    void LoadTextureFolder(const std::string& folder);
    bool RegisterMapTexture(const std::string& name, int32_t id, std::unique_ptr<CTexture> texture);
    bool HasMapTexture(const std::string& name) const;
    CTexture* GetTextureById(int32_t id) const;
    bool AddTileTemplate(int32_t id, const std::string& name);
    void AddTileTemplateName(const std::string& name, int32_t id);

    // Triggers and sound areas.
    void AddInPortal(int32_t id, std::unique_ptr<CTrigger> trigger);
    void AddOutPortal(int32_t id, std::unique_ptr<CTrigger> trigger);
    CTrigger* GetInPortal(int32_t id) const;
    CTrigger* GetOutPortal(int32_t id) const;
    void AddSoundTrigger(std::unique_ptr<CSoundTrigger> trigger);
    std::string GetSoundRegionName(float x, float z) const;

    int32_t GetTileIndex(float x, float z) const;
    int32_t IsTileVisibleAt(float x, float z) const;
    void SetViewOffsetFromDistance(float camDistance);

    // Terrain (terrain.cpp).
    void BuildTerrain();
    void ComputeCornerAlpha(int corner, int32_t column, int32_t row);
    bool CullTiles(float x, float z, const CFrustum& frustum);
    void RenderTiles();
    void RenderEtcTiles();
    static const float (&BlendShapeTable())[14][4][4];

    const MapTileShape* GetTileShape(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_TileShapes.size() ? &m_TileShapes[index]
                                                                              : nullptr;
    }
    const MapTile* GetTile(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_Tiles.size() ? &m_Tiles[index] : nullptr;
    }
    /// The map objects and effect emitters standing on a tile (none for an index off the table).
    std::span<CObject* const> ObjectsOn(int32_t tile) const { return m_TileObjects.On(tile); }
    std::span<CEffectObj* const> EffectsOn(int32_t tile) const { return m_TileEffects.On(tile); }
    int32_t GetCellSize() const { return m_nCellSize; }
    int32_t GetTriggerCount() const { return m_nTriggerCount; }
    const std::string& GetBgmName() const { return m_strBgmName; }
    int32_t GetTilesPerRow() const { return m_nTilesPerRow; }

    std::vector<std::unique_ptr<CSoundTrigger>> m_SoundTriggers;
    std::map<int32_t, std::unique_ptr<CTrigger>> m_InPortals;
    std::map<int32_t, std::unique_ptr<CTrigger>> m_OutPortals;
    std::map<int32_t, std::string> m_TileTemplates;
    std::map<int32_t, CTexture*> m_TexturesById;
    std::map<std::string, int32_t> m_TemplateIdByName;
    std::map<std::string, std::unique_ptr<CTexture>> m_TexturesByName;
    int32_t m_nEffectWeather1 = 0, m_nEffectWeather2 = 0, m_nFog = 0;
    int32_t m_nReserved[5] = {};
    CObjectProp m_ObjectProp;
    float m_fHeightScale = 1.0f;
    int32_t m_nTriggerCount = 0;
    std::string m_strBgmName;
    float m_fBrightness = 0.5f;
    float m_fStartX = 0, m_fStartY = 0, m_fStartZ = 0;
    float m_vPathGoal[3] = {}, m_vPathStart[3] = {};
    int32_t m_nViewFirstCol = 0, m_nViewFirstRow = 0, m_nViewEndCol = 0, m_nViewEndRow = 0;
    int32_t m_nViewCols = kViewTiles, m_nViewRows = kViewTiles;
    int32_t m_nObjectCount = 0, m_nTemplateCount = 0;
    int32_t m_nVertsPerRow = 0, m_nTilesPerRow = 0, m_nTileRows = 0, m_nCellSize = 0;
    int32_t m_nReservedCount = 0;
    std::vector<PathRecord> m_PathRecords;
    std::vector<std::unique_ptr<CObject>> m_Objects;
    /// Every effect of the map, also those that stand on no tile.
    std::vector<std::unique_ptr<CEffectObj>> m_Effects;
    std::vector<MapTile> m_Tiles;
    /// One per tile record, made by BuildTerrain.
    std::vector<MapTileShape> m_TileShapes;
    std::vector<uint8_t> m_Heights;
    std::vector<std::string> m_TextureFiles;
    std::vector<int32_t> m_VisibleTiles;
    int32_t m_nVisibleCount = 0;
    int32_t m_nVertexCount = 0, m_nTriangleCount = 0;
    std::vector<TerrainVertex> m_Vertices;
    float m_fWaterClock = 0.0f;
    float m_fViewOffsetX = 500.0f, m_fViewOffsetZ = -500.0f;
    CTileLists<CObject> m_TileObjects;
    CTileLists<CEffectObj> m_TileEffects;

private:
    bool ReadObjects(platform::BoundedReader& r);
    /// The trigger records, parsed; they are filed once the tile blocks behind them have been read.
    bool ReadTriggers(platform::BoundedReader& r, std::vector<std::unique_ptr<CTrigger>>& out);
    void FileTriggers(std::vector<std::unique_ptr<CTrigger>>& triggers);
    void FillDefaultTiles();
    bool ReadEffects(platform::BoundedReader& r);
    bool ReadSoundAreas(platform::BoundedReader& r);
    /// Tile under a map position by the file's rule, -1 when off the tile table.
    int32_t AttachTile(float x, float z) const;
    bool Refuse(const std::string& what, const platform::BoundedReader* r);
};

/// Tile index under a point of the current map, clamped to the map; 0 without a map.
int32_t GetTileIndexAt(float x, float z);
/// Column and minus row of the tile under a point of the current map, (0, 0) without a map.
std::pair<int32_t, int32_t> GetTileCoordsAt(float dx, float dz, float x, float z);

}  // namespace engine
