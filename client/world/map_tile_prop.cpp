/*
 * Turns the bytes of a map file into terrain tiles, placed objects, portals, effects and sound
 * areas, and keeps track of which map is current. LoadMapBytes walks the file from front to back
 * with one reader that it hands to the Read methods, so their order is the file's order. The tile
 * lists hold raw pointers to objects and effects that the map owns in other arrays. A load that
 * stops after the header returns false and keeps what was read up to there. The portal and
 * sound-area queries work on what the load has filed.
 */
#include "client/world/map_tile_prop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "client/engine/data_file.h"
#include "client/engine/engine_host.h"
#include "client/engine/fix_obj.h"
#include "client/engine/model_reader.h"
#include "client/engine/morph_obj.h"
#include "platform/bounded_reader.h"
#include "platform/game_random.h"
#include "platform/paths.h"

using engine::MapTile;

namespace {

// A float from the file turned into an integer as the x86 conversion does: a value outside the int32
// range (or not a number) gives the "integer indefinite" 0x80000000 instead of undefined behaviour.
int32_t TruncateToInt32(float v) {
    // Floats just below -2147483648 are 256 apart, so -2147483904 is the next one down and the
    // strict comparison still lets -2147483648 itself through. The test is a negated range because
    // a NaN fails both comparisons and so lands in the INT32_MIN branch.
    if (!(v > -2147483904.0f && v < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Not owned. InstallCurrentMap is the one place that writes it, so that it and the engine's
// current terrain change together.
CMapTileProp* g_pCurrentMap = nullptr;

// Smallest size of a record of each kind, handed to ReadCount along with its count. An object has
// 52 bytes of fixed fields and 4 counted for its name; a trigger has four 4-byte bounds and 4 for
// each of its two texts, which makes 24.
constexpr size_t kObjectFixedBytes = 56;
constexpr size_t kTriggerMinBytes = 24;
constexpr size_t kEffectMinBytes = 44;
constexpr size_t kSoundMinBytes = 20;

/// The tile blocks of a map file, walked tile by tile: each tile record is built straight into the tile
/// array from its values in every block, so the array's memory is written once.
struct TileBlocks {
    const platform::BoundedBlock &a, &b, &c, &d, &e, &colour, &h, &i, &j, &k;
    bool second;

    MapTile At(size_t t) const {
        MapTile tile;
        tile.m_nValueA = a.At<int32_t>(t);
        tile.m_nBlendShape = b.At<int32_t>(t);
        tile.m_nValueC = c.At<int32_t>(t);
        tile.m_nFlags = d.At<int32_t>(t);
        tile.m_nValueE = e.At<int32_t>(t);
        // Block G's colour replaces block F's when the second run is there.
        tile.m_fRed = colour.At<float>(t, 0);
        tile.m_fGreen = colour.At<float>(t, 4);
        tile.m_fBlue = colour.At<float>(t, 8);
        if (!second) return tile;
        tile.m_nValueH = h.At<int32_t>(t);
        tile.m_nBlendTexID = i.At<int32_t>(t);
        tile.m_nBaseTexID = j.At<int32_t>(t);
        tile.m_fWaterHeight = k.At<float>(t, 0);
        tile.m_nEtcTexID = k.At<int32_t>(t, 4);
        tile.m_fWaveAmplitude = k.At<float>(t, 8);
        tile.m_fWaveSpeed = k.At<float>(t, 12);
        tile.m_fSwayAmplitude = k.At<float>(t, 16);
        tile.m_fSwaySpeed = k.At<float>(t, 20);
        return tile;
    }

    // Lets vector::assign pull records out of the blocks. The forward tag allows it to measure the
    // range first by stepping t, which reads no block, and then to fill the array in one go.
    struct Iterator {
        using iterator_category = std::forward_iterator_tag;
        using value_type = MapTile;
        using difference_type = std::ptrdiff_t;
        using pointer = const MapTile*;
        using reference = MapTile;

        const TileBlocks* blocks;
        size_t t;
        MapTile operator*() const { return blocks->At(t); }
        Iterator& operator++() {
            ++t;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++t;
            return before;
        }
        // Compares the index alone, so both ends of a range must come from the same TileBlocks.
        bool operator==(const Iterator& other) const { return t == other.t; }
    };
};

void InstallCurrentMap(CMapTileProp* map) {
    g_pCurrentMap = map;
    engine::SetCurrentTerrain(map);
}

}  // namespace

CMapTileProp& GetCurrentMap() {
    if (!g_pCurrentMap) {
        std::fprintf(stderr, "the current map was asked for before any map was made current\n");
        std::abort();
    }
    return *g_pCurrentMap;
}
bool HasCurrentMap() {
    return g_pCurrentMap && g_pCurrentMap->IsWorld();
}
bool IsCurrentMap(const CMapTileProp& map) {
    return g_pCurrentMap == &map;
}
void SetCurrentMap(CMapTileProp& map) {
    InstallCurrentMap(&map);
}

// The previous map is noted before the new one goes in and may be null. Nested scopes must end in
// reverse order, and the earlier map must still exist when the scope ends.
CScopedCurrentMap::CScopedCurrentMap(CMapTileProp& map) : m_pPrevious(g_pCurrentMap) {
    InstallCurrentMap(&map);
}
CScopedCurrentMap::~CScopedCurrentMap() {
    InstallCurrentMap(m_pPrevious);
}

CMapTileProp::CMapTileProp(float camDistance) : engine::CTerrain(camDistance) {}
CMapTileProp::CMapTileProp(NoWorld) : CMapTileProp() {
    m_bNoWorld = true;
}

CMapTileProp::~CMapTileProp() {
    // A map that goes never stays current: a later question is a reported fault, not a read of freed memory.
    if (g_pCurrentMap == this) InstallCurrentMap(nullptr);
}

void CMapTileProp::RenderTiles() {
    if (!GetMapServices().HasClientSession()) return;
    engine::CTerrain::RenderTiles();
}

void CMapTileProp::RenderEtcTiles() {
    CMapServices& services = GetMapServices();
    engine::CTerrain::RenderEtcTiles(services.GetFrameStep(), services.GetLightSetting());
}

bool CMapTileProp::LoadMap(const std::string& path) {
    platform::FileBytes file;
    if (!engine::LoadDataFile(path, file)) return Refuse("cannot open " + path, nullptr);
    return LoadMapBytes(file.Bytes());
}

bool CMapTileProp::LoadMapBytes(std::span<const uint8_t> bytes) {
    platform::BoundedReader r(bytes);
    std::string_view header;
    // The tag may be 6 characters, or 7 with a closing NUL. UpToNul alone would also accept
    // "RpgMap", a NUL and further bytes, so the length is tested too.
    if (!r.ReadStringView(header, kMaxHeaderText) || platform::BoundedReader::UpToNul(header) != "RpgMap" ||
        (header.size() == 7 && header[6] != '\0') || header.size() > 7)
        return Refuse("not a map file", &r);
    int32_t reserved = 0, cell = 0, n = 0, m = 0;
    if (!r.ReadI32(reserved) || !r.ReadI32(cell) || !r.ReadI32(n) || !r.ReadI32(m))
        return Refuse("header cut short", &r);
    // The terrain is square and a cell of 0 has no tiles: neither can be drawn, walked or divided by.
    if (cell <= 0 || n <= 0 || m != n) return Refuse("header refused: cell or tile counts", nullptr);
    // A grid of n by n tiles has n + 1 corners per row: n = 2 gives 4 tiles and 9 vertices. The
    // products are 64-bit; even the largest n, with 2^31 corners per row, squares to 2^62 and
    // still fits.
    const uint64_t perRow = static_cast<uint64_t>(n) + 1;
    const uint64_t vertexCount = perRow * perRow;
    const uint64_t tileCount = static_cast<uint64_t>(n) * static_cast<uint64_t>(m);
    // Every tile takes at least its blocks A..K (80 bytes) further on: a header that promises more tiles
    // than the file can hold is refused before anything is allocated.
    if (!r.CheckCount(vertexCount, 1, SIZE_MAX) || !r.CheckCount(tileCount, 80, SIZE_MAX))
        return Refuse("tile grid larger than the file", &r);
    // One byte of height per vertex, read into a local so that a short file is refused before the
    // old map is given up.
    std::vector<uint8_t> heights;
    if (!r.ReadArray(heights, vertexCount)) return Refuse("height map cut short", &r);
    engine::CountLoadedBytes(r.Position());

    m_nReservedCount = reserved;
    m_nCellSize = cell;
    m_nTilesPerRow = n;
    m_nTileRows = m;
    m_nVertsPerRow = static_cast<int32_t>(perRow);
    m_Heights = std::move(heights);
    // The old tiles go now; the new records are built once their blocks are read, or as defaults where
    // the load stops early.
    m_Tiles.clear();
    // The tile lists hold raw pointers into m_Objects and m_Effects, so they are emptied before
    // their owners.
    m_TileObjects.Clear();
    m_TileEffects.Clear();
    m_Objects.clear();
    m_Effects.clear();
    m_Vertices.clear();
    m_nVertexCount = 0;
    m_nVisibleCount = 0;

    if (!ReadObjects(r)) {
        FillDefaultTiles();
        return false;
    }

    // Blocks A to F, the triggers, blocks G to K. Each run of blocks is checked whole and the tiles are
    // then built in one pass over all the blocks, so each tile record is written once.
    const size_t tiles = static_cast<size_t>(tileCount);
    platform::BoundedBlock blockA, blockB, blockC, blockD, blockE, blockF;
    platform::BoundedBlock blockG, blockH, blockI, blockJ, blockK;
    std::vector<std::unique_ptr<CTrigger>> triggers;
    const bool firstRun = r.TakeBlock(tiles, 4, blockA) && r.TakeBlock(tiles, 4, blockB) &&
                          r.TakeBlock(tiles, 4, blockC) && r.TakeBlock(tiles, 4, blockD) &&
                          r.TakeBlock(tiles, 4, blockE) && r.TakeBlock(tiles, 12, blockF);
    // The triggers lie between blocks F and G, so they have to be read before G can be found.
    const bool triggersRead = firstRun && ReadTriggers(r, triggers);
    const bool secondRun = triggersRead && r.TakeBlock(tiles, 12, blockG) && r.TakeBlock(tiles, 4, blockH) &&
                           r.TakeBlock(tiles, 4, blockI) && r.TakeBlock(tiles, 4, blockJ) &&
                           r.TakeBlock(tiles, 24, blockK);
    // A first run that is whole gives usable tiles even if the triggers or the second run failed;
    // the colour then comes from block F.
    if (firstRun) {
        TileBlocks source{blockA, blockB, blockC, blockD, blockE,   secondRun ? blockG : blockF,
                          blockH, blockI, blockJ, blockK, secondRun};
        // Reserves for the vertex count, which FillDefaultTiles pads up to, so the array does not
        // move: with n = 2, 4 tiles come from the file and 5 are defaults.
        m_Tiles.reserve(static_cast<size_t>(vertexCount));
        m_Tiles.assign(TileBlocks::Iterator{&source, 0}, TileBlocks::Iterator{&source, tiles});
        engine::CountLoadedBytes(tiles * 32);
    }
    FillDefaultTiles();
    // Runs before the failures below are returned, so triggers read whole ahead of a cut are filed
    // as well.
    FileTriggers(triggers);
    if (!firstRun) return Refuse("tile blocks A to F cut short", &r);
    if (!triggersRead) return false;
    if (!secondRun) return Refuse("tile blocks G to K cut short", &r);
    engine::CountLoadedBytes(tiles * 48);

    // Both lists of start points go through here and write the same members. Each pair overwrites
    // the one before, so of 3 points the third stays, and a second list with points replaces the
    // result of the first; an empty list leaves x and z alone.
    auto readStartPoints = [&] {
        size_t count = 0;
        if (!r.ReadCount(count, 8, SIZE_MAX)) return false;
        for (size_t i = 0; i < count; ++i) {
            r.ReadF32(m_fStartX);
            r.ReadF32(m_fStartZ);
        }
        m_fStartY = 0.0f;
        engine::CountLoadedBytes(4 + count * 8);
        return true;
    };
    if (!readStartPoints()) return Refuse("start points cut short", &r);
    std::string music;
    if (!r.ReadF32(m_fBrightness) || !engine::ReadDataText(r, music, kMaxMusicName) ||
        !r.ReadF32(m_fHeightScale) || !r.ReadI32(m_nFog) || !r.ReadI32(m_nEffectWeather2) ||
        !r.ReadI32(m_nEffectWeather1) || !r.ReadArray(m_nReserved, 5))
        return Refuse("map settings cut short", &r);
    m_strBgmName = std::move(music);
    engine::CountLoadedBytes(36 + m_strBgmName.size() + 20);
    if (!ReadEffects(r)) return false;

    // The tail (second start points, sound areas) is optional: a file may end right after the effects.
    if (r.AtEnd()) return true;
    if (!readStartPoints()) return Refuse("second start points cut short", &r);
    if (r.AtEnd()) return true;
    return ReadSoundAreas(r);
}

void CMapTileProp::FillDefaultTiles() {
    const size_t perRow = static_cast<size_t>(m_nVertsPerRow);
    if (m_Tiles.size() < perRow * perRow) m_Tiles.resize(perRow * perRow);
}

bool CMapTileProp::ReadObjects(platform::BoundedReader& r) {
    size_t count = 0;
    if (!r.ReadCount(count, kObjectFixedBytes, SIZE_MAX)) return Refuse("object count refused", &r);
    m_nObjectCount = static_cast<int32_t>(count);
    m_Objects.reserve(count);
    // The objects are made before the session test and before a record is read, so m_Objects has
    // the full count even after a failure; those not reached keep their defaults and a null model.
    for (size_t i = 0; i < count; ++i) m_Objects.push_back(std::make_unique<CObject>());
    if (!GetMapServices().HasClientSession()) return Refuse("no client session", nullptr);
    engine::CountLoadedBytes(4);
    std::vector<CObject*> placed;
    std::vector<int32_t> placedTiles;
    placed.reserve(count);
    placedTiles.reserve(count);
    bool ok = true;
    for (auto& holder : m_Objects) {
        CObject& o = *holder;
        std::string name;
        const size_t start = r.Position();
        if (!r.ReadI32(o.m_nKind) || !r.ReadF32(o.m_fRotY) || !r.ReadF32(o.m_fX) || !r.ReadF32(o.m_fY) ||
            !r.ReadF32(o.m_fZ) || !r.ReadI32(o.m_nUnused) || !r.ReadF32(o.m_fScaleX) ||
            !r.ReadF32(o.m_fScaleY) || !r.ReadF32(o.m_fScaleZ) || !r.ReadF32(o.m_fSwayAmplitude) ||
            !r.ReadF32(o.m_fSwaySpeed) || !r.ReadI16(o.m_nFadeWhenOccluding) || !r.ReadF32(o.m_fAnimSpeed) ||
            !r.ReadI16(o.m_nBlendMode) || !engine::ReadDataText(r, name, kMaxText)) {
            // Leaves the loop instead of the method, so that the objects read so far still reach
            // the tile lists.
            ok = Refuse("object record cut short", &r);
            break;
        }
        engine::CountLoadedBytes(r.Position() - start);
        o.m_strName = std::move(name);
        // The kind goes before the name: an NPC placement gets no model whatever it is called.
        // Otherwise the extension is looked for anywhere in the name, .fix first, and a name with
        // neither leaves m_pModel null.
        if (o.m_nKind == 6) {
            GetMapServices().CreateNPCEntity(o);
        } else if (o.m_strName.find(".fix") != std::string::npos) {
            o.m_pModel = m_ObjectProp.FindFixObj(o.m_strName);
        } else if (o.m_strName.find(".mor") != std::string::npos) {
            o.m_pModel = m_ObjectProp.FindMorphObj(o.m_strName);
            o.m_bMorph = true;
        }
        placed.push_back(&o);
        placedTiles.push_back(AttachTile(o.m_fX, o.m_fZ));
        // Whole amplitude for the modulo below. 0.5 becomes 0 and a value outside the int32 range
        // becomes INT32_MIN; the test for > 0 keeps both out and so also prevents a division by
        // zero. An amplitude of 5.7 becomes 5 and gives a phase from -4 to 4.
        const int32_t amplitude = TruncateToInt32(o.m_fSwayAmplitude);
        if (o.m_fSwayAmplitude > 0.0f && amplitude > 0) {
            const bool negative = platform::GetGameRandom().Next() % 2 != 0;
            const int32_t offset = platform::GetGameRandom().Next() % amplitude;
            o.m_fSwayPhase = static_cast<float>(negative ? -offset : offset);
        }
    }
    m_TileObjects.Build(placed, placedTiles);
    return ok;
}

bool CMapTileProp::ReadTriggers(platform::BoundedReader& r, std::vector<std::unique_ptr<CTrigger>>& out) {
    size_t count = 0;
    if (!r.ReadCount(count, kTriggerMinBytes, SIZE_MAX)) return Refuse("trigger count refused", &r);
    m_nTriggerCount = static_cast<int32_t>(count);
    engine::CountLoadedBytes(4);
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto trigger = std::make_unique<CTrigger>();
        const size_t start = r.Position();
        if (!engine::ReadDataText(r, trigger->m_strName, kMaxText) || !r.ReadI32(trigger->m_nMinCol) ||
            !r.ReadI32(trigger->m_nMinRow) || !r.ReadI32(trigger->m_nMaxCol) ||
            !r.ReadI32(trigger->m_nMaxRow) || !engine::ReadDataText(r, trigger->m_strDefinition, kMaxText))
            return Refuse("trigger record cut short", &r);
        engine::CountLoadedBytes(r.Position() - start);
        // Rows and columns come from the file: the index is only stored, so it may wrap but not overflow.
        trigger->m_nFirstTile = static_cast<int32_t>(
            static_cast<int64_t>(trigger->m_nMinRow) * m_nTilesPerRow + trigger->m_nMinCol);
        trigger->Parse();
        out.push_back(std::move(trigger));
    }
    return true;
}

// Moves portals into the two maps and frees the rest: clear destroys the triggers of other kinds
// still held by the list. The id is fetched first because the trigger is moved away in the same
// call.
void CMapTileProp::FileTriggers(std::vector<std::unique_ptr<CTrigger>>& triggers) {
    for (auto& trigger : triggers) {
        const int32_t id = trigger->GetPortalID();
        if (trigger->m_nKind == CTrigger::KIND_INPORTAL)
            AddInPortal(id, std::move(trigger));
        else if (trigger->m_nKind == CTrigger::KIND_OUTPORTAL)
            AddOutPortal(id, std::move(trigger));
    }
    triggers.clear();
}

bool CMapTileProp::ReadEffects(platform::BoundedReader& r) {
    size_t count = 0;
    if (!r.ReadCount(count, kEffectMinBytes, SIZE_MAX)) return Refuse("effect count refused", &r);
    engine::CountLoadedBytes(4);
    m_Effects.reserve(count);
    std::vector<CEffectObj*> placed;
    std::vector<int32_t> placedTiles;
    placed.reserve(count);
    placedTiles.reserve(count);
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        auto effect = std::make_unique<CEffectObj>();
        CEffectObj& e = *effect;
        const size_t start = r.Position();
        if (!r.ReadF32(e.m_fX) || !r.ReadF32(e.m_fY) || !r.ReadF32(e.m_fZ) || !r.ReadF32(e.m_fSize1) ||
            !r.ReadF32(e.m_fSize2) || !r.ReadI32(e.m_nMode) || !r.ReadI32(e.m_nShape) ||
            !engine::ReadDataText(r, e.m_strTexture, kMaxText) || !r.ReadF32(e.m_fAnimRate) ||
            !r.ReadF32(e.m_fAlpha) || !r.ReadF32(e.m_fBrightness)) {
            ok = Refuse("effect record cut short", &r);
            break;
        }
        engine::CountLoadedBytes(r.Position() - start);
        e.m_pTexture = GetMapServices().GetEffectTexture(e.m_strTexture + ".shd");
        placed.push_back(&e);
        placedTiles.push_back(AttachTile(e.m_fX, e.m_fZ));
        m_Effects.push_back(std::move(effect));
    }
    m_TileEffects.Build(placed, placedTiles);
    return ok;
}

bool CMapTileProp::ReadSoundAreas(platform::BoundedReader& r) {
    size_t count = 0;
    if (!r.ReadCount(count, kSoundMinBytes, SIZE_MAX)) return Refuse("sound-area count refused", &r);
    engine::CountLoadedBytes(4);
    for (size_t i = 0; i < count; ++i) {
        auto area = std::make_unique<CSoundTrigger>();
        const size_t start = r.Position();
        if (!r.ReadI32(area->m_nMinCol) || !r.ReadI32(area->m_nMinRow) || !r.ReadI32(area->m_nMaxCol) ||
            !r.ReadI32(area->m_nMaxRow) || !engine::ReadDataText(r, area->m_strSound, kMaxText))
            return Refuse("sound-area record cut short", &r);
        engine::CountLoadedBytes(r.Position() - start);
        AddSoundTrigger(std::move(area));
    }
    return true;
}

int32_t CMapTileProp::AttachTile(float x, float z) const {
    if (m_nCellSize <= 0) return -1;
    // Rows run towards negative z, hence the subtraction. With cells of 50 and 100 tiles per row,
    // x = 120 and z = -130 give column 2 and row part -2, so tile 2 + 200 = 202. The division cuts
    // towards zero, and the range test is made on the finished index.
    const int64_t col = static_cast<int64_t>(TruncateToInt32(x)) / m_nCellSize;
    const int64_t rowPart = static_cast<int64_t>(TruncateToInt32(z)) / m_nCellSize;
    const int64_t tile = col - rowPart * m_nTilesPerRow;
    const int64_t tiles = static_cast<int64_t>(m_nTilesPerRow) * m_nTileRows;
    return tile >= 0 && tile < tiles ? static_cast<int32_t>(tile) : -1;
}

// The first trigger of an id wins. For a repeated id try_emplace leaves the argument alone, and
// the newcomer is freed with the parameter.
void CMapTileProp::AddInPortal(int32_t id, std::unique_ptr<CTrigger> trigger) {
    m_InPortals.try_emplace(id, std::move(trigger));
}

void CMapTileProp::AddOutPortal(int32_t id, std::unique_ptr<CTrigger> trigger) {
    m_OutPortals.try_emplace(id, std::move(trigger));
}

CTrigger* CMapTileProp::GetInPortal(int32_t id) const {
    auto it = m_InPortals.find(id);
    return it == m_InPortals.end() ? nullptr : it->second.get();
}

CMapTileProp::PortalCheck CMapTileProp::CheckInPortals(float x, float z, std::optional<int32_t> level) const {
    PortalCheck check;
    // Tries the ids from 1 to the number of triggers in the file, lowest first; an id outside that
    // range is not found here. For a level of 10 on portals 3 (minimum 20) and 5 (minimum 5), 3
    // goes into refused and 5 is entered, and portals after 5 are not looked at.
    for (int32_t id = 1; id <= m_nTriggerCount; ++id) {
        CTrigger* portal = GetInPortal(id);
        if (!portal || !portal->IsInside(x, z)) continue;
        if (level && *level >= portal->GetMinLevel()) {
            check.enter = portal;
            break;
        }
        check.refused.push_back(id);
    }
    return check;
}

CTrigger* CMapTileProp::GetOutPortal(int32_t id) const {
    auto it = m_OutPortals.find(id);
    return it == m_OutPortals.end() ? nullptr : it->second.get();
}

void CMapTileProp::AddSoundTrigger(std::unique_ptr<CSoundTrigger> trigger) {
    for (const auto& listed : m_SoundTriggers) {
        if (listed->m_nMinCol == trigger->m_nMinCol && listed->m_nMinRow == trigger->m_nMinRow &&
            listed->m_nMaxCol == trigger->m_nMaxCol && listed->m_nMaxRow == trigger->m_nMaxRow)
            return;
    }
    m_SoundTriggers.push_back(std::move(trigger));
}

std::string CMapTileProp::GetSoundRegionName(float x, float z) const {
    const float cell = static_cast<float>(m_nCellSize);
    // Rows count towards negative z, so the bounds swap sides: with cells of 50, rows 2 to 4 cover
    // z from -200 to -100. Both ends are inclusive, and on a shared edge the area listed first
    // answers.
    for (const auto& area : m_SoundTriggers) {
        if (cell * area->m_nMinCol <= x && x <= cell * area->m_nMaxCol && -cell * area->m_nMaxRow <= z &&
            z <= -cell * area->m_nMinRow)
            return area->m_strSound;
    }
    // The text NULL, not an empty string, means that no area covers the point.
    return "NULL";
}
