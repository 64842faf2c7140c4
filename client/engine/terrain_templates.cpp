/*
 * Loads the table of tile templates, ties their ids to textures, and converts world positions to
 * tiles. Templates have to be loaded before LoadTextureFolder, which loads only files a template
 * names. Textures are owned by name and reached by id through plain pointers, so several ids can
 * share one. Position look-ups go through CellAtPosition, which rejects bad floats before they
 * become integers; the free functions work on the current terrain.
 */
#include <algorithm>
#include <climits>
#include <cstring>

#include "client/engine/data_file.h"
#include "client/engine/engine_host.h"
#include "client/engine/model_reader.h"
#include "client/engine/terrain.h"
#include "client/engine/texture.h"
#include "platform/bounded_reader.h"
#include "platform/file_enum.h"
#include "platform/paths.h"

namespace engine {

namespace {

// Not owned. The CTerrain destructor does not reset it, so it has to be replaced or set to null
// before the terrain it points to is destroyed.
CTerrain* g_pCurrentTerrain = nullptr;

}  // namespace

CTerrain* GetCurrentTerrain() {
    return g_pCurrentTerrain;
}
void SetCurrentTerrain(CTerrain* terrain) {
    g_pCurrentTerrain = terrain;
}

CTerrain::CTerrain(float camDistance) {
    SetViewOffsetFromDistance(camDistance);
}

CTerrain::~CTerrain() = default;

// Distance 960 gives offsets of 500 and -500, and each unit closer pushes both 0.8 further out:
// 460 gives 900 and -900. CullTiles adds them to the position it is given.
void CTerrain::SetViewOffsetFromDistance(float camDistance) {
    m_fViewOffsetX = 500.0f + (960.0f - camDistance) * 0.8f;
    m_fViewOffsetZ = -500.0f - (960.0f - camDistance) * 0.8f;
}

bool CTerrain::Refuse(const std::string& what, const platform::BoundedReader* r) {
    std::string line = "map: " + what;
    if (r && r->Failed()) line += " (" + r->Describe() + ")";
    GetEngineHost().Trace(line);
    return false;
}

// Textures already loaded stay registered under their names and ids; only the template tables are
// emptied.
void CTerrain::ClearTileTemplates() {
    m_TileTemplates.clear();
    m_TemplateIdByName.clear();
    m_nTemplateCount = 0;
}

bool CTerrain::LoadTileTemplate(const std::string& path) {
    platform::FileBytes file;
    if (!engine::LoadDataFile(path, file)) return Refuse("cannot open " + path, nullptr);
    return LoadTileTemplateBytes(file.Bytes());
}

// Adds to the templates already present instead of clearing them first. If a record fails, those
// read before it stay, but m_nTemplateCount keeps its old value.
bool CTerrain::LoadTileTemplateBytes(std::span<const uint8_t> bytes) {
    platform::BoundedReader r(bytes);
    size_t count = 0;
    if (!r.ReadCount(count, 8, SIZE_MAX)) return Refuse("template count refused", &r);
    if (count == 0) return Refuse("template file holds no templates", nullptr);
    engine::CountLoadedBytes(4);
    for (size_t i = 0; i < count; ++i) {
        int32_t id = 0;
        std::string name;
        if (!r.ReadI32(id) || !engine::ReadDataText(r, name, kMaxTemplateName))
            return Refuse("template record cut short", &r);
        engine::CountLoadedBytes(8 + name.size());
        // The extension is replaced; a name without room for one has none to replace.
        if (name.size() < 4) return Refuse("template name too short: " + name, nullptr);
        // The last four characters are replaced whatever they are, so "grass.bmp" becomes
        // "grass.shd".
        name.replace(name.size() - 4, 4, ".shd");
        AddTileTemplate(id, name);
        AddTileTemplateName(name, id);
    }
    // This is the number of records read; repeated ids are counted here although the map keeps one
    // of them.
    m_nTemplateCount = static_cast<int32_t>(count);
    return true;
}

// The first name given for an id stays; a repeat changes nothing and returns false.
bool CTerrain::AddTileTemplate(int32_t id, const std::string& name) {
    return m_TileTemplates.try_emplace(id, name).second;
}

void CTerrain::AddTileTemplateName(const std::string& name, int32_t id) {
    m_TemplateIdByName.try_emplace(name, id);
}

// Loads the .shd files that a template names, ignoring case, once per name. The folder is joined
// to file names directly, so it must end with a separator. Names are collected first, so the
// folder search is over before loading starts.
void CTerrain::LoadTextureFolder(const std::string& folder) {
    platform::CFileEnum files;
    platform::FindData found;
    std::vector<std::string> names;
    for (bool more = files.FindFirst(folder + "*.shd", &found); more; more = files.FindNext(&found)) {
        if (found.name == "." || found.name == ".." || (found.attrib & platform::kFileAttrSubdir)) continue;
        names.push_back(found.name);
    }
    for (const std::string& name : names) {
        m_TextureFiles.push_back(name);
        const std::string lower = LowerText(name);
        // Several ids may name the same file, so the search goes on after a match: the first id
        // loads the texture and later ones are attached to it. After a failed load, the next
        // matching id tries again.
        for (const auto& [id, file] : m_TileTemplates) {
            if (LowerText(file) != lower) continue;
            if (!HasMapTexture(lower)) {
                auto texture = std::make_unique<CTexture>();
                if (!texture->Load(folder + lower)) continue;
                RegisterMapTexture(lower, id, std::move(texture));
            } else {
                RegisterMapTexture(lower, id, nullptr);
            }
        }
    }
}

// Takes ownership of the texture if the name is new. Otherwise the one passed in is dropped and
// the id is pointed at the texture already held. An id that already has a texture keeps it in both
// cases. True means the name was new, not that the id was.
bool CTerrain::RegisterMapTexture(const std::string& name, int32_t id, std::unique_ptr<CTexture> texture) {
    auto it = m_TexturesByName.find(name);
    if (it == m_TexturesByName.end()) {
        // Read before the move, which leaves the unique_ptr null.
        CTexture* raw = texture.get();
        m_TexturesByName.emplace(name, std::move(texture));
        m_TexturesById.try_emplace(id, raw);
        return true;
    }
    m_TexturesById.try_emplace(id, it->second.get());
    return false;
}

bool CTerrain::HasMapTexture(const std::string& name) const {
    return m_TexturesByName.count(name) != 0;
}

CTexture* CTerrain::GetTextureById(int32_t id) const {
    auto it = m_TexturesById.find(id);
    return it == m_TexturesById.end() ? nullptr : it->second;
}

std::optional<TileCell> CellAtPosition(float x, float z, int32_t cellSize, int32_t cells, int32_t reach) {
    if (cellSize <= 0 || cells < 0 || reach < 0) return std::nullopt;
    // With cell size 50, the point (125, -260) gives quotients 2.5 and 5.2, so column 2, row 5.
    // Truncation goes towards zero, so x = -30 also falls in column 0.
    const float cell = static_cast<float>(cellSize);
    const float qx = x / cell, qz = -z / cell;
    // Truncation keeps every quotient above -(reach + 1) and below cells + reach + 1 in range; NaN and the
    // infinities fail the test themselves.
    const double low = -(static_cast<double>(reach) + 1.0);
    // Computed in double because a float cannot hold 2^30 + 1, the limit WholeUnits asks for.
    const double high = static_cast<double>(cells) + static_cast<double>(reach) + 1.0;
    auto within = [&](float q) { return q > low && q < high; };
    if (!within(qx) || !within(qz)) return std::nullopt;
    return TileCell{static_cast<int32_t>(qx), static_cast<int32_t>(qz)};
}

std::optional<int32_t> WholeUnits(float v) {
    // Cells one unit wide make the column the truncated value: 12.7 gives 12 and -12.7 gives -12.
    const std::optional<TileCell> at = CellAtPosition(v, 0.0f, 1, 0, 1 << 30);
    return at ? std::optional<int32_t>(at->column) : std::nullopt;
}

int32_t CTerrain::GetTileIndex(float x, float z) const {
    if (m_nCellSize <= 0) return 0;
    // Unclamped, a point off the map gives the index the formula makes (no tile of the map has it); only
    // one whose index would leave 32 bits, or that is not finite, gives none.
    const int32_t n = std::max(m_nTilesPerRow, 0);
    // Chosen so that the largest index still fits. For n = 100 the reach is 21262114, so column
    // and row go up to 21262214 and the index up to 21262214 * 101 = 2147483614, just below
    // INT32_MAX.
    const int32_t reach = std::max(INT32_MAX / (n + 1) - n, 0);
    const std::optional<TileCell> at = CellAtPosition(x, z, m_nCellSize, n, reach);
    return at ? at->column + n * at->row : -1;
}

// The index comes from the current terrain but the tile from this one, so the answer is meaningful
// only when they are the same. A point without a tile counts as not visible.
int32_t CTerrain::IsTileVisibleAt(float x, float z) const {
    if (m_Tiles.empty()) return 0;
    const int32_t index = GetTileIndexAt(x, z);
    const MapTile* tile = GetTile(index);
    return tile ? tile->m_nVisible : 0;
}

int32_t GetTileIndexAt(float x, float z) {
    const CTerrain* map = g_pCurrentTerrain;
    if (!map || map->m_nCellSize <= 0) return 0;
    const float size = static_cast<float>(map->m_nTilesPerRow) * static_cast<float>(map->m_nCellSize);
    // Clamping lets NaN through; the cell conversion refuses it.
    x = std::clamp(x, 0.0f, size);
    // Rows run along -z, so the map spans -size to 0 here. An infinite coordinate ends up on an
    // edge.
    z = std::clamp(z, -size, 0.0f);
    return map->GetTileIndex(x, z);
}

std::pair<int32_t, int32_t> GetTileCoordsAt(float dx, float dz, float x, float z) {
    const CTerrain* map = g_pCurrentTerrain;
    if (!map || map->m_nCellSize <= 0) return {0, 0};
    if (z > 0.0f) {
        // Follows the direction (dx, dz) back to the map's edge at z = 0: from (100, 40) with
        // direction (1, -2), x becomes 120.
        x = dx / dz * (0.0f - z) + x;
        z = 0.0f;
    }
    const float size = static_cast<float>(map->m_nTilesPerRow) * static_cast<float>(map->m_nCellSize);
    // Clamped below, only a point that is not a number could still leave the map.
    if (!CellAtPosition(std::clamp(x, 0.0f, size), std::max(z, -size), map->m_nCellSize, map->m_nTilesPerRow))
        return {0, 0};
    const int32_t column = static_cast<int32_t>(std::clamp(x, 0.0f, size)) / map->m_nCellSize;
    // z is at most 0 here, so the row comes out negative or zero: z = -260 with cell size 50 gives
    // -5.
    const int32_t row = static_cast<int32_t>(std::max(z, -size)) / map->m_nCellSize;
    return {column, row};
}

}  // namespace engine
