#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/math_lib.h"

class CTexture;
class CFrustum;
namespace platform {
class BoundedReader;
}

namespace engine {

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

struct TerrainVertex {
    float x = 0, y = 0, z = 0, w = 0;
    float r = 0, g = 0, b = 0, a = 0;
};

struct PathRecord {
    int32_t m_nState = 1;
    int32_t m_nLink = -1;
};

/// The ground of a world: tile grid, height map, tile textures, the terrain mesh with its culling and
/// drawing. The map of the game (client/world) fills it from the map file and adds what stands on it.
class CTerrain {
public:
    static constexpr int32_t kViewTiles = 45;
    static constexpr size_t kMaxTemplateName = 255;

    /// camDistance sets the view-window offsets.
    explicit CTerrain(float camDistance = 960.0f);
    virtual ~CTerrain();
    CTerrain(const CTerrain&) = delete;
    CTerrain& operator=(const CTerrain&) = delete;

    // Tile templates and their textures.
    void ClearTileTemplates();
    bool LoadTileTemplate(const std::string& path);
    bool LoadTileTemplateBytes(std::span<const uint8_t> bytes);
    void LoadTextureFolder(const std::string& folder);
    bool RegisterMapTexture(const std::string& name, int32_t id, std::unique_ptr<CTexture> texture);
    bool HasMapTexture(const std::string& name) const;
    CTexture* GetTextureById(int32_t id) const;
    bool AddTileTemplate(int32_t id, const std::string& name);
    void AddTileTemplateName(const std::string& name, int32_t id);

    /// The index of the tile under a point without clamping; -1 for a point that is not finite or so far
    /// off that its index would not fit.
    int32_t GetTileIndex(float x, float z) const;
    int32_t IsTileVisibleAt(float x, float z) const;
    void SetViewOffsetFromDistance(float camDistance);

    // Terrain (terrain.cpp).
    void BuildTerrain();
    void ComputeCornerAlpha(int corner, int32_t column, int32_t row);
    bool CullTiles(float x, float z, const CFrustum& frustum);
    void RenderTiles();
    /// Water and other overlay tiles; the water moves by frameStep seconds, and lighting is switched back
    /// on afterwards unless the Light setting is 3.
    void RenderEtcTiles(float frameStep, int lightSetting);
    static const float (&BlendShapeTable())[14][4][4];

    const MapTileShape* GetTileShape(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_TileShapes.size() ? &m_TileShapes[index]
                                                                              : nullptr;
    }
    const MapTile* GetTile(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_Tiles.size() ? &m_Tiles[index] : nullptr;
    }
    int32_t GetCellSize() const { return m_nCellSize; }
    int32_t GetTilesPerRow() const { return m_nTilesPerRow; }

    std::map<int32_t, std::string> m_TileTemplates;
    std::map<int32_t, CTexture*> m_TexturesById;
    std::map<std::string, int32_t> m_TemplateIdByName;
    std::map<std::string, std::unique_ptr<CTexture>> m_TexturesByName;
    float m_fHeightScale = 1.0f;
    float m_fBrightness = 0.5f;
    int32_t m_nViewFirstCol = 0, m_nViewFirstRow = 0, m_nViewEndCol = 0, m_nViewEndRow = 0;
    int32_t m_nViewCols = kViewTiles, m_nViewRows = kViewTiles;
    int32_t m_nTemplateCount = 0;
    int32_t m_nVertsPerRow = 0, m_nTilesPerRow = 0, m_nTileRows = 0, m_nCellSize = 0;
    std::vector<MapTile> m_Tiles;
    /// One per tile record, made by BuildTerrain.
    std::vector<MapTileShape> m_TileShapes;
    std::vector<uint8_t> m_Heights;
    std::vector<std::string> m_TextureFiles;
    std::vector<int32_t> m_VisibleTiles;
    int32_t m_nVisibleCount = 0;
    int32_t m_nVertexCount = 0, m_nTriangleCount = 0;
    std::vector<TerrainVertex> m_Vertices;
    /// One per tile, made by BuildTerrain.
    std::vector<PathRecord> m_PathRecords;
    float m_fWaterClock = 0.0f;
    float m_fViewOffsetX = 500.0f, m_fViewOffsetZ = -500.0f;

protected:
    /// Logs why a load stopped; always false.
    bool Refuse(const std::string& what, const platform::BoundedReader* r);
};

/// The terrain the ground height and the tile look-ups below use: the current world's, null before the
/// first world is loaded. The map of the game installs its terrain with itself.
CTerrain* GetCurrentTerrain();
void SetCurrentTerrain(CTerrain* terrain);

/// A cell of a tile grid: its column (along +x) and row (along -z).
struct TileCell {
    int32_t column = 0;
    int32_t row = 0;
};

/// The one way a world position becomes a cell of a grid of `cells` x `cells` cells of cellSize units
/// whose corner is the origin: column trunc(x / cellSize), row trunc(-z / cellSize), each within
/// -reach to cells + reach (the grid's far edges are column and row `cells`). A position that is not
/// finite, or whose cell lies beyond that, has no cell: a server or a file can hand over any float, and no
/// index is ever made from one the grid cannot hold.
std::optional<TileCell> CellAtPosition(float x, float z, int32_t cellSize, int32_t cells, int32_t reach = 0);

/// A world coordinate in whole units, truncated (sounds are placed so), through the same conversion:
/// nothing for one that is not finite or lies more than 2^30 units off.
std::optional<int32_t> WholeUnits(float v);

/// Tile index under a point of the current terrain, clamped to the map; 0 without a terrain, -1 for a
/// point that is not a number.
int32_t GetTileIndexAt(float x, float z);
/// Column and minus row of the tile under a point of the current terrain, (0, 0) without a terrain.
std::pair<int32_t, int32_t> GetTileCoordsAt(float dx, float dz, float x, float z);

}  // namespace engine
