/*
 * Writes map files in memory from a MapSpec, loads them into a CMapTileProp and checks the
 * resulting tiles, objects, portals, settings and position lookups. FullSpec is the shared good
 * input, so expected counts and tile numbers in several tests depend on its values. Tests of bad
 * input patch or truncate the written bytes before loading them. Tile numbers are column + row * 4
 * on a grid with cells of 100, with rows running towards negative z: (150, -250) is column 1, row
 * 2, tile 9.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "client/base/single_object.h"
#include "client/engine/fix_obj.h"
#include "client/engine/morph_obj.h"
#include "client/engine/texture.h"
#include "client/world/map_tile_prop.h"
#include "platform/paths.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/map_writer.h"

namespace {

using fixtures::MapSpec;

// Stands in for the client during a load: session decides what the loader is told about a client
// session, and npcs keeps the names of the objects handed over for entity creation, in call order.
class RecordingServices : public testsupport::NeutralMapServices {
public:
    bool HasClientSession() override { return session; }
    void CreateNPCEntity(const CObject& object) override { npcs.push_back(object.m_strName); }
    bool session = true;
    std::vector<std::string> npcs;
};

// Member order matters. The services are constructed before the install that refers to them, and
// the map comes last, so it is destroyed first, while the engine host and the services still
// exist.
class MapTest : public ::testing::Test {
protected:
    bool Load(const MapSpec& spec) { return map.LoadMapBytes(fixtures::WriteMap(spec).Data()); }

    testsupport::ScopedRecordingEngineHost engineHost;
    RecordingServices services;
    CScopedInstall<CMapServices> m_Install{services};
    CMapTileProp map;
};

// The objects cover one placement case each. The tree lands on tile 9, "both" on the last tile (3
// + 3 * 4 = 15), and mill, npc and grass share tile 0. At x = 5000 "far" would be in column 50,
// well off the four-column grid. Changing a position here changes the per-tile counts expected
// below.
MapSpec FullSpec() {
    MapSpec s;
    s.objects = {
        {.kind = 1, .x = 150, .z = -250, .name = "tree.fix"},
        {.kind = 1, .x = 10, .z = -10, .name = "mill.mor"},
        {.kind = 1, .x = 399, .z = -399, .name = "both.fix.mor"},
        {.kind = 6, .x = 50, .z = -50, .name = "npc.fix"},
        {.kind = 1, .x = 5000, .z = -50, .name = "far.fix"},
        {.kind = 1, .x = 50, .z = -50, .swayAmplitude = 0.5f, .name = "grass.fix"},
    };
    // The first two numbers of "in" are a column and a row, which give its first tile, 1 + 2 * 4 =
    // 9. Its text separates values with commas while "in-dup" uses spaces, yet both must yield id
    // 7 for the duplicate to be recognised. "WATER 1" is neither kind of portal but still counts
    // as a trigger.
    s.triggers = {
        {"in", 1, 2, 1, 2, "INPORTAL 7, 25, 0, 10"},
        {"out", 3, 0, 3, 1, "OUTPORTAL 2"},
        {"in-dup", 0, 0, 0, 0, "INPORTAL 7 9 9 9"},
        {"other", 0, 0, 0, 0, "WATER 1"},
    };
    s.startPoints = {{10, -10}, {120, -330}};
    s.music = "town.ogg";
    s.brightness = 0.8f;
    s.heightScale = 2.5f;
    s.fog = 1;
    s.effectWeather1 = 1;
    s.effects = {{.x = 250, .z = -150, .texture = "fire"}, {.x = 0, .z = 0, .texture = "spark"}};
    // This second list is part of the optional tail. When present it decides the start position,
    // (300, -300); without it the last pair of the first list, (120, -330), stands.
    s.startPoints2 = {{300, -300}};
    // Areas are given as column and row ranges. "dup" repeats the rectangle of "birds", so only
    // two of the three areas survive the load and the earlier name is kept.
    s.soundAreas = {{0, 0, 1, 1, "birds"}, {0, 0, 1, 1, "dup"}, {2, 2, 3, 3, "water"}};
    return s;
}

TEST_F(MapTest, LoadsEveryPartOfAFullMap) {
    MapSpec s = FullSpec();
    // One spec tile for each of the 16 cells; only tile 5 gets values of its own.
    s.tiles.resize(16);
    s.tiles[5] = {.blendShape = 3,
                  .flags = 1,
                  .colour = {0.25f, 0.5f, 0.75f},
                  .blendTexID = 2,
                  .baseTexID = 4,
                  .waterHeight = 3,
                  .waterTexID = 9};
    ASSERT_TRUE(Load(s));
    EXPECT_EQ(map.m_nCellSize, 100);
    EXPECT_EQ(map.m_nTilesPerRow, 4);
    // The tile array holds (4 + 1) * (4 + 1) entries, not 4 * 4, although the row stride in index
    // calculations stays 4.
    EXPECT_EQ(map.m_Tiles.size(), 25u);
    EXPECT_EQ(map.m_nObjectCount, 6);
    // Tile rule: int(x)/cell - (int(z)/cell)*n.
    ASSERT_EQ(map.ObjectsOn(1 + 2 * 4).size(), 1u);
    ASSERT_EQ(map.m_Objects.size(), 6u);
    EXPECT_EQ(map.ObjectsOn(1 + 2 * 4)[0]->m_strName, "tree.fix");
    // Tile 0 takes its objects like any other tile.
    ASSERT_EQ(map.ObjectsOn(0).size(), 3u);
    EXPECT_TRUE(map.m_Objects[1]->m_bMorph);
    EXPECT_FALSE(map.m_Objects[2]->m_bMorph);  // ".fix" wins over ".mor"
    // An object off the grid keeps its place in the object list, so list positions match the order
    // in the file.
    EXPECT_EQ(map.m_Objects[4]->m_strName, "far.fix");
    EXPECT_EQ(services.npcs, std::vector<std::string>{"npc.fix"});
    EXPECT_EQ(map.m_Objects[3]->m_pModel, nullptr);
    EXPECT_EQ(map.m_Objects[5]->m_fSwayPhase, 0.0f);  // int(0.5) is 0
    // Portals by kind; a second in-portal with a known id is dropped.
    EXPECT_EQ(map.m_nTriggerCount, 4);
    ASSERT_NE(map.GetInPortal(7), nullptr);
    EXPECT_EQ(map.GetInPortal(7)->m_strName, "INPORTAL");
    EXPECT_EQ(map.GetInPortal(7)->m_nFirstTile, 2 * 4 + 1);
    EXPECT_EQ(map.GetInPortal(7)->GetTargetWorld(), 25);
    ASSERT_NE(map.GetOutPortal(2), nullptr);
    EXPECT_EQ(map.m_InPortals.size(), 1u);
    EXPECT_EQ(map.m_OutPortals.size(), 1u);
    // Tiles.
    const engine::MapTile& t = map.m_Tiles[5];
    EXPECT_EQ(t.m_nBlendShape, 3);
    EXPECT_EQ(t.m_nFlags, 1);
    EXPECT_EQ(t.m_fGreen, 0.5f);  // block G overwrites block F
    EXPECT_EQ(t.m_nBlendTexID, 2);
    EXPECT_EQ(t.m_nBaseTexID, 4);
    EXPECT_EQ(t.m_nEtcTexID, 9);
    EXPECT_EQ(t.m_fWaterHeight, 3.0f);
    // Settings and the optional tail.
    EXPECT_EQ(map.m_fStartX, 300.0f);
    EXPECT_EQ(map.m_fStartZ, -300.0f);
    EXPECT_EQ(map.m_strBgmName, "town.ogg");
    EXPECT_EQ(map.m_fBrightness, 0.8f);
    EXPECT_EQ(map.m_fHeightScale, 2.5f);
    EXPECT_EQ(map.m_nFog, 1);
    EXPECT_EQ(map.m_nEffectWeather1, 1);
    // The fire effect at (250, -150) falls in column 2, row 1, which is tile 6.
    EXPECT_EQ(map.EffectsOn(2 + 1 * 4).size(), 1u);
    EXPECT_EQ(map.EffectsOn(0).size(), 1u);
    EXPECT_EQ(map.m_SoundTriggers.size(), 2u);
    EXPECT_EQ(map.GetSoundRegionName(50, -50), "birds");
    EXPECT_EQ(map.GetSoundRegionName(250, -250), "water");
    EXPECT_EQ(map.GetSoundRegionName(100, -100), "birds");  // edges inclusive
    EXPECT_EQ(map.GetSoundRegionName(150, -250), "NULL");
    // int(-1) / 100 truncates to 0, so division alone would put this point on tile 0, inside
    // "birds". The expected "NULL" pins down that positions off the map are rejected by sign.
    EXPECT_EQ(map.GetSoundRegionName(-1, 1), "NULL");
}

TEST_F(MapTest, FileEndingAfterTheEffectsLoadsWithoutTail) {
    MapSpec s = FullSpec();
    s.withTail = false;
    ASSERT_TRUE(Load(s));
    EXPECT_TRUE(map.m_SoundTriggers.empty());
    EXPECT_EQ(map.m_fStartX, 120.0f);  // last pair of the first list
    EXPECT_EQ(map.m_fStartZ, -330.0f);
}

// The models go into the store before the load, and the loaded objects must then point at those
// same instances. "both.fix.mor" has no entry in the store, so its object loads with a null model
// instead of failing the map.
TEST_F(MapTest, ModelsComeFromTheStoreByName) {
    map.m_ObjectProp.AddFixObj("tree.fix", std::make_unique<engine::CFixObj>());
    map.m_ObjectProp.AddMorphObj("mill.mor", std::make_unique<engine::CMorphObj>());
    ASSERT_TRUE(Load(FullSpec()));
    ASSERT_GE(map.m_Objects.size(), 3u);
    EXPECT_EQ(map.m_Objects[0]->GetFixObj(), map.m_ObjectProp.FindFixObj("tree.fix"));
    EXPECT_EQ(map.m_Objects[1]->GetMorphObj(), map.m_ObjectProp.FindMorphObj("mill.mor"));
    EXPECT_EQ(map.m_Objects[2]->m_pModel, nullptr);
}

TEST_F(MapTest, HeaderTextsAndHostileHeaders) {
    // Each row changes one thing from the valid first row. The explicit length 7 keeps the zero
    // byte in the string, which is accepted as part of the header, while any other extra character
    // is not. In the huge grid, 2^20 * 2^20 is 2^40, which does not fit in 32 bits.
    struct Case {
        const char* what;
        std::string header;
        int32_t cell, n, m;
        bool ok;
    } cases[] = {
        {"plain", "RpgMap", 100, 4, 4, true},
        {"trailing zero", std::string("RpgMap\0", 7), 100, 4, 4, true},
        {"extra character", "RpgMapX", 100, 4, 4, false},
        {"other text", "RpgMaq", 100, 4, 4, false},
        {"cell 0", "RpgMap", 0, 4, 4, false},
        {"negative cell", "RpgMap", -5, 4, 4, false},
        {"rows differ", "RpgMap", 100, 4, 5, false},
        {"no tiles", "RpgMap", 100, 0, 0, false},
        {"huge grid", "RpgMap", 100, 1 << 20, 1 << 20, false},
    };
    for (const Case& c : cases) {
        MapSpec s;
        s.header = c.header;
        s.cell = c.cell;
        s.n = c.n < 64 ? c.n : 4;  // the writer's own layout stays small
        s.m = c.m < 64 ? c.m : 4;
        auto bytes = fixtures::WriteMap(s);
        // The header text has a 4-byte length before it and a 4-byte value after it, then come
        // cell, n and m. For "RpgMap" that puts cell at 4 + 6 + 4 = 14; the longer headers shift
        // it by one.
        const size_t at = 4 + c.header.size() + 4;
        bytes.PatchAt(at, c.cell).PatchAt(at + 4, c.n).PatchAt(at + 8, c.m);
        // A new map for each row, so that empty tiles after a failure cannot be confused with the
        // state left by an earlier case.
        CMapTileProp fresh;
        EXPECT_EQ(fresh.LoadMapBytes(bytes.Data()), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_TRUE(fresh.m_Tiles.empty()) << c.what;
        }
    }
}

TEST_F(MapTest, LyingCountsAndCutFilesFailWithoutReadingPastTheEnd) {
    const auto good = fixtures::WriteMap(FullSpec());
    // Cut at every length: never succeeds until the effect records are whole, never reads outside.
    const size_t withoutTail = fixtures::WriteMap([] {
                                   MapSpec s = FullSpec();
                                   s.withTail = false;
                                   return s;
                               }())
                                   .Size();
    // Lengths are sampled in steps of 7. Cuts inside the tail are loaded too, but their result is
    // not checked; only cuts before the end of the effect records must fail.
    for (size_t cut = 0; cut < good.Size(); cut += 7) {
        auto bytes = good;
        bytes.Truncate(cut);
        CMapTileProp fresh;
        const bool ok = fresh.LoadMapBytes(bytes.Data());
        if (cut < withoutTail) {
            EXPECT_FALSE(ok) << cut;
        }
    }
    // Object count far beyond the bytes left.
    const size_t objectCountAt = 4 + 6 + 16 + 25;
    // 7 is the near miss: the file holds six objects, so a seventh would have to be read out of
    // the bytes that follow them.
    for (int32_t lie : {-1, 1 << 30, 7}) {
        auto bytes = good;
        bytes.PatchAt(objectCountAt, lie);
        CMapTileProp fresh;
        EXPECT_FALSE(fresh.LoadMapBytes(bytes.Data())) << lie;
    }
}

// A failed load does not leave the map as it was. The tile and object arrays already have their
// new sizes, but the objects are blank because their records were not filled in.
TEST_F(MapTest, NoClientSessionFailsAfterReplacingTheArrays) {
    services.session = false;
    EXPECT_FALSE(Load(FullSpec()));
    EXPECT_EQ(map.m_Tiles.size(), 25u);
    ASSERT_EQ(map.m_Objects.size(), 6u);
    EXPECT_TRUE(map.m_Objects[0]->m_strName.empty());
}

TEST_F(MapTest, LoadsFromTheDataFolderOnly) {
    testsupport::TempDir dir;
    const auto oldRoot = platform::paths::DataRoot();
    platform::paths::SetDataRoot(dir.path());
    // Puts the old root back even if an assertion ends the test early. It is declared after dir,
    // so the root is restored before the temporary folder goes away.
    struct Restore {
        std::filesystem::path root;
        ~Restore() { platform::paths::SetDataRoot(root); }
    } restore{oldRoot};
    dir.Write("World/a.map", fixtures::WriteMap(FullSpec()).Str());
    EXPECT_TRUE(map.LoadMap("World\\a.map"));
    EXPECT_FALSE(map.LoadMap("../outside.map"));
    EXPECT_FALSE(map.LoadMap("World/missing.map"));
}

TEST_F(MapTest, TileTemplates) {
    ASSERT_TRUE(map.LoadTileTemplateBytes(
        fixtures::WriteTileTemplates({{0, "grass.tga"}, {1, "rock.bmp"}, {0, "other.tga"}, {2, "grass.tga"}})
            .Data()));
    // The count covers all four entries in the file, including the second one for id 0, whose name
    // is dropped. Image extensions are replaced by ".shd" before the names are stored, so lookups
    // by name must use that form.
    EXPECT_EQ(map.m_nTemplateCount, 4);
    EXPECT_EQ(map.m_TileTemplates.at(0), "grass.shd");  // the first entry for an id wins
    EXPECT_EQ(map.m_TileTemplates.at(1), "rock.shd");
    EXPECT_EQ(map.m_TemplateIdByName.at("grass.shd"), 0);  // the first id for a name wins
    EXPECT_FALSE(map.LoadTileTemplateBytes(fixtures::WriteTileTemplates({}).Data()));
    EXPECT_FALSE(map.LoadTileTemplateBytes(fixtures::WriteTileTemplates({{3, "abc"}}).Data()));
    auto lying = fixtures::WriteTileTemplates({{3, "water.tga"}});
    // The entry count is the first value in the file; claiming 1000 entries with one present must
    // fail.
    lying.PatchAt<int32_t>(0, 1000);
    EXPECT_FALSE(map.LoadTileTemplateBytes(lying.Data()));
}

TEST_F(MapTest, MapTexturesAreSharedByName) {
    EXPECT_TRUE(map.RegisterMapTexture("a.shd", 1, std::make_unique<CTexture>()));
    // False means the name was already registered, not that the call had no effect: id 2 is still
    // bound to the texture of id 1. That is why no texture needs to be passed here.
    EXPECT_FALSE(map.RegisterMapTexture("a.shd", 2, nullptr));
    EXPECT_TRUE(map.HasMapTexture("a.shd"));
    EXPECT_EQ(map.GetTextureById(1), map.GetTextureById(2));
    EXPECT_EQ(map.GetTextureById(3), nullptr);
}

TEST_F(MapTest, TileIndexLookups) {
    ASSERT_TRUE(Load(FullSpec()));
    CMapTileProp noWorld{CMapTileProp::NoWorld{}};
    // Installed beneath the real map so that ending the inner scope falls back to a map without a
    // world. The optional lets that inner scope end in mid-test, before this one does.
    CScopedCurrentMap before(noWorld);
    std::optional<CScopedCurrentMap> current;
    current.emplace(map);
    struct Case {
        float x, z;
        int32_t clamped, raw;
    } cases[] = {
        {0, 0, 0, 0},        {150, -250, 9, 9},  {-50, 50, 0, 0},
        {399, -399, 15, 15}, {1000, -50, 4, 10}, {50, -1000, 16, 40},
    };
    // The engine lookup clamps column and row to 4, the map's own does not. For (1000, -50) column
    // 10 becomes 4, so the results are 4 and 10; for (50, -1000) row 10 becomes 4, giving 4 * 4 =
    // 16 against 10 * 4 = 40.
    for (const Case& c : cases) {
        EXPECT_EQ(engine::GetTileIndexAt(c.x, c.z), c.clamped) << c.x << "," << c.z;
        EXPECT_EQ(map.GetTileIndex(c.x, c.z), c.raw) << c.x << "," << c.z;
    }
    EXPECT_EQ(engine::GetTileCoordsAt(1, -1, 150, -250), std::make_pair(1, -2));
    EXPECT_EQ(engine::GetTileCoordsAt(1, -1, 150, 100), std::make_pair(2, 0));  // moved to z = 0 first
    current.reset();
    EXPECT_EQ(engine::GetTileIndexAt(150, -250), 0);
}

}  // namespace
