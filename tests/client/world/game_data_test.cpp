/*
 * Checks which data files the game data loads, in what order, and what it keeps from them.
 * CGameData hands its load steps to a loader; RecordingLoader notes them as strings and, when its
 * real flag is set, passes them on to the real file readers. The fixtures build on one another:
 * GameDataTest runs with nothing on disk, and WorldLoadTest adds a folder with a small generated
 * world. Tests trigger a load, then compare the recorded steps, the tables filled, and the current
 * map that the ground and trigger queries share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "client/engine/engine_host.h"
#include "client/engine/morph_obj.h"
#include "client/engine/texture_bank.h"
#include "client/fx/effect_system.h"
#include "client/fx/event_system.h"
#include "client/fx/sound_host.h"
#include "client/world/creature_draw.h"
#include "client/world/game_data.h"
#include "client/world/game_data_files.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_prop.h"
#include "client/world/npc_prop.h"
#include "client/world/trigger.h"
#include "client/world/world_math.h"
#include "netlib/nt_vector.h"
#include "tests/client/world/world_test_support.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/recording_engine_host.h"
#include "tools/fixtures/effector_writer.h"
#include "tools/fixtures/fix_writer.h"
#include "tools/fixtures/map_writer.h"
#include "tools/fixtures/shd_writer.h"
#include "tools/fixtures/state_editor_writer.h"
#include "tools/fixtures/world_template_writer.h"

namespace {

// Turns a step into the text the expected lists are written in, for example "file CT.CTF". The
// operation's numeric value indexes the table, so the strings must stay in the order of the LoadOp
// enumerators; a new enumerator needs its word at the same position.
std::string Describe(const CLoadStep& step) {
    static const char* const kOps[] = {"file",    "trace",  "check", "sound",      "textures",   "avatar",
                                       "effects", "effect", "event", "npc models", "world lists"};
    return std::string(kOps[static_cast<int>(step.m_eOp)]) + " " + std::string(step.m_Name);
}

/// Records every step it is handed; with `real` it also carries them out.
class RecordingLoader : public CGameDataFiles {
public:
    using CGameDataFiles::CGameDataFiles;
    // Records before carrying the step out, so anything the step itself records comes after it.
    // The base call is qualified because a plain Run would call this override again.
    void Run(const CLoadStep& step) override {
        steps.push_back(Describe(step));
        if (real) CGameDataFiles::Run(step);
    }
    // Records the call even when real is set. A test that wants the models read has to call
    // CGameDataFiles::LoadMonsterModels by its qualified name.
    void LoadMonsterModels(int worldID) override {
        steps.push_back("monster models " + std::to_string(worldID));
    }
    void KeepAlive() override { steps.push_back("keep-alive"); }
    void SetMapInfo(int worldID) override { steps.push_back("map info " + std::to_string(worldID)); }
    int GetEnterWorldID() override { return enterWorld; }
    void OnWorldLoaded() override { steps.push_back("world loaded"); }
    float GetCameraDistance() override { return 960.0f; }
    // The answer is a plain member, so a test can let the data-file check pass or fail without
    // preparing a matching file.
    bool CheckDataFile(std::string_view) override { return checkAnswer; }

    bool real = false;
    bool checkAnswer = true;
    // The world that the world entry load and LoadWorldData enter; WorldLoadTest writes its main
    // data set under the same number.
    int enterWorld = 7;
    std::vector<std::string> steps;
};

class GameDataTest : public ::testing::Test {
protected:
    // The loader is handed over by address and stays owned by the fixture.
    void SetUp() override { m_data.SetLoader(&m_loader); }

    worldtest::RecordingProgress m_progress;
    // The declaration order matters from here on: the game data is built with the sound host and
    // the loader with the game data, so each must be declared after what it refers to.
    testsupport::NeutralSoundHost m_soundHost;
    CGameData m_data{m_soundHost};
    RecordingLoader m_loader{m_data};
};

// The loader is not real here, so the steps are recorded without a file being opened and the test
// needs no data folder. The first block shows that constructing the game data has no visible
// effect: no map, world 0, no steps, no log lines, no progress reports.
TEST_F(GameDataTest, BuildingReadsNothingAndTheStartUpLoadKeepsItsOrder) {
    EXPECT_EQ(m_data.GetMapTileProp(), nullptr);
    EXPECT_EQ(m_data.GetWorldID(), 0);
    EXPECT_TRUE(m_loader.steps.empty());
    EXPECT_TRUE(m_progress.logs.empty());
    EXPECT_EQ(m_progress.reports, 0);

    m_data.RunStartupLoad();
    const std::vector<std::string> expected = {
        "sound sound",
        "textures Interface/",
        "file AvatarTemplateClient.ATF",
        "file AvatarTemplateDB.TCT",
        "file CharAniTemplate.CAT",
        "avatar AVATAR/XENA/",
        "avatar AVATAR/AERICAN/",
        "avatar AVATAR/RIRISHA/",
        "check ItemTemplateDB.ITT",
        "file ItemTemplateDB.ITT",
        "file ItemOptionTemplateDB.IOT",
        "check SkillTemplateDB.STT",
        "file SkillTemplateDB.STT",
        "check CT.CTF",
        "file CT.CTF",
        "file Effect3DScript.ESF",
        "file RestatusTemplate.RST",
        "file PKResetTemplate.PRT",
        "file PKTemplateDB.PKT",
    };
    EXPECT_EQ(m_loader.steps, expected);
}

// The list ends with the last template file. It has no keep-alive, monster models, map info or
// world loaded entry, so a refused world stops before the steps that follow a successful map read.
TEST_F(GameDataTest, TheWorldEntryLoadKeepsItsOrderAndAWorldOutsideTheListIsRefused) {
    m_data.RunWorldEntryLoad();
    const std::vector<std::string> expected = {
        "textures Texture/",
        "file LevelTemplate.NTF",
        "trace LoadNpcAniTemplate",
        "file NpcAniTemplate.CAT",
        "trace MonsterTemplateDB",
        "check MonsterTemplateDB.MTT",
        "file MonsterTemplateDB.MTT",
        "trace EffectTemplate",
        "file EffectTemplate.ETF",
        "trace LoadEffect3DTemplate",
        "file Effect3DTemplate.ETF",
        "trace LoadNpcTemplateClient",
        "file NpcItemData.NIF",
        "file NpcItemData.NNF",
        "check NpcItemTemplate.NIT",
        "file NpcItemTemplate.NIT",
        "trace LoadNoticeClient",
        "file NoticeClientData.NOT",
        "trace LoadJewelTemplate",
        "file JewelMixtureTemplate.JMT",
        "trace LoadItemUpgradeTemplate",
        "file ItemUpgradeTemplate.IUT",
        "trace LoadScrollItemTemplate",
        "file ScrollItemTemplate.SIT",
        "trace LoadTreasureTemplate",
        "file TreasureTemplate.TTT",
        "file QueryData.QDF",
        "effects clear",
        "effect ParticleEffector.3PE",
        "effect ParticleEffector2.3PE",
        "event StateEditor.SEF",
        "file EventDataTemplate.EDT",
        "file GambleTemplate.GTT",
        "file SkillUpgradeTemplate.SUT",
        "npc models NPC/",
        "file ClientMapList.mmn",
        "file ClientMapList.mif",
        "file WorldDataPath.WPF",
        "world lists preload lists",
        "file MonStateTemplate.MTF",
    };
    // Nothing was loaded, so world 7 is missing: the map load refuses it with one line and builds nothing.
    EXPECT_EQ(m_loader.steps, expected);
    EXPECT_EQ(m_data.GetMapTileProp(), nullptr);
    EXPECT_EQ(m_data.GetWorldID(), 0);
    // An ASSERT, because the next line indexes the first log entry.
    ASSERT_EQ(m_progress.logs.size(), 1u);
    EXPECT_NE(m_progress.logs[0].find("world 7"), std::string::npos);

    // Every template file of both orders has its reader in the file loader.
    for (auto steps : {CGameData::AvatarDataSteps(), CGameData::ItemSkillDataSteps(),
                       CGameData::EtcDataSteps(), CGameData::WorldDataSteps()})
        for (const CLoadStep& step : steps)
            if (step.m_eOp == LoadOp::kFile) {
                EXPECT_TRUE(CGameDataFiles::HasFileLoader(step.m_Name)) << step.m_Name;
            }
    // Without a name that must fail, the loop above would also pass if HasFileLoader accepted
    // everything.
    EXPECT_FALSE(CGameDataFiles::HasFileLoader("Unknown.XYZ"));
}

// The NPC templates load through the world entry's own steps, their three files found in the data folder
// whatever the case of their names. A load step never looks at what the data-file check before it
// answered: the NPCs' item template file is read after a check that found it stale all the same.
TEST_F(GameDataTest, TheNpcTemplatesLoadThroughTheWorldEntrysStepsWhateverTheCheckAnswered) {
    worldtest::DataFolder folder;
    // The two data files hold different NPCs, 12 and 13, so the count of 2 further down proves
    // that both were read.
    folder.Write("npcitemdata.nif", fixtures::WriteNpcItemData({{12, "Welcome", "Hesk", "", "", "", 0, {}}}));
    folder.Write("NpcItemData.NNF", fixtures::WriteNpcItemData({{13, "", "Brann", "", "", "", 0, {}}}));
    folder.Write("NPCITEMTEMPLATE.NIT",
                 fixtures::WriteNpcItemTemplates({{12, "", 0x4005, {1001, 1002}, {}, {}, {}}}));
    std::vector<CLoadStep> npcSteps;
    // The prefix picks the NPC steps out of the load's own list, so they keep its order and the
    // check stays ahead of the file it is about. The trace line LoadNpcTemplateClient does not
    // start with it and is left out.
    for (const CLoadStep& step : CGameData::EtcDataSteps())
        if (step.m_Name.starts_with("NpcItem")) npcSteps.push_back(step);
    ASSERT_EQ(npcSteps.size(), 4u) << "two data files, the check, the item template file";
    // Fresh game data for each answer: with a shared object the second pass would find the
    // templates left by the first and prove nothing.
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        testsupport::NeutralSoundHost soundHost;
        CGameData data(soundHost);
        RecordingLoader loader(data);
        loader.real = true;
        loader.checkAnswer = answer;
        data.SetLoader(&loader);
        for (const CLoadStep& step : npcSteps) loader.Run(step);
        EXPECT_EQ(data.m_NPCProp.GetNpcCount(), 2u);
        EXPECT_NE(data.m_NPCProp.GetNpcTemplate(int16_t{13}), nullptr);
        // The item template file names NPC 12 again, yet the count stays 2: its sell list is
        // attached to the template that the data file created.
        const CNpcTemplate* t = data.m_NPCProp.GetNpcTemplate(int16_t{12});
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(std::vector<int32_t>(t->m_SellItems.begin(), t->m_SellItems.end()),
                  (std::vector<int32_t>{1001, 1002}));
    }
}

// Where two records of the data files name one template, the load of the world keeps the one the game
// must keep: the first of two monster templates whose ids share their low 16 bits, the first of two state
// records of one id, a state record under the lowest monster id that names it whatever the file's order, and
// NpcItemData.NIF's NPC over NpcItemData.NNF's of the same id or name, whatever their order on the disk.
TEST_F(GameDataTest, WhereTwoRecordsNameOneTemplateTheLoadOfTheWorldKeepsTheRightOne) {
    worldtest::DataFolder folder;
    // Two conflicts in four records. 0x00010FA0 and 0x00020FA0 are different ids with the same low
    // half, 0x0FA0, and so compete for one key. 5002 and 5001 both name state record 8, and the
    // higher id comes first so that file order and id order disagree.
    std::vector<fixtures::MonsterTemplateSpec> monsters(4);
    monsters[0].templateID = 0x00010FA0, monsters[0].name = "first wolf", monsters[0].monStateID = 7;
    monsters[1].templateID = 0x00020FA0, monsters[1].name = "later wolf", monsters[1].monStateID = 9;
    monsters[2].templateID = 5002, monsters[2].name = "higher", monsters[2].monStateID = 8;
    monsters[3].templateID = 5001, monsters[3].name = "lower", monsters[3].monStateID = 8;
    folder.Write("MonsterTemplateDB.MTT", fixtures::WriteMonsterTemplates(monsters));
    // The monster id inside the text tells the records apart afterwards: 101 and 102 both claim
    // state id 7, and 103 is the one for state id 8.
    folder.Write("MonStateTemplate.MTF",
                 fixtures::WriteMonStates({{7, "MON_ID 101"}, {7, "MON_ID 102"}, {8, "MON_ID 103"}}));
    // NNF is written first: the order of the files on the disk decides nothing.
    folder.Write("NpcItemData.NNF",
                 fixtures::WriteNpcItemData({{12, "from NNF", "Other", "", "", "", 0, {}},
                                             {14, "NNF's Mora", "MORA", "", "", "", 0, {}}}));
    folder.Write("NpcItemData.NIF",
                 fixtures::WriteNpcItemData({{12, "from NIF", "Hesk", "", "", "", 0, {}},
                                             {13, "NIF's Mora", "Mora", "", "", "", 0, {}}}));
    // The template files of the world's load, read in its order by its own readers.
    m_loader.real = true;
    // Running just the file steps skips the checks, textures and effects but keeps the load's
    // order. That order matters: the monster templates are read before the state records that are
    // filed under their ids.
    for (auto steps : {CGameData::EtcDataSteps(), CGameData::WorldDataSteps()})
        for (const CLoadStep& step : steps)
            if (step.m_eOp == LoadOp::kFile) m_loader.Run(step);

    // Takes the 16-bit key that monster templates are stored under, not the full id.
    const auto monster = [&](int16_t key) {
        const CMonsterTemplate* t = m_data.GetMonsterTemplate(key);
        return t ? t->m_strName : std::string("(none)");
    };
    // Takes the full monster id, unlike the lookup above, and reports a record by its first
    // monster id. A record with an empty list shows as -1, so it cannot be mistaken for a missing
    // one.
    const auto states = [&](int key) {
        const CMonStateTemplate* t = m_data.GetMonStateTemplate(key);
        return t ? std::to_string(t->m_MonsterIDs.empty() ? -1 : t->m_MonsterIDs[0]) : std::string("(none)");
    };
    const auto npc = [&](const CNpcTemplate* t) {
        return t ? std::string(t->m_strText1) : std::string("(none)");
    };
    struct Case {
        const char* what;
        // Kept as a callable so that the lookup runs inside the loop below, next to the check that
        // reports it.
        std::function<std::string()> kept;
        std::string want;
    };
    // For state id 7 the first wolf gets record 101, and the refused wolf has none under its own
    // id. Record 8 is found under 5001 but not under 5002. Losing one key does not remove an NPC
    // altogether: NNF's 12 is still found as "Other", and NNF's 14 by its id, although "mora"
    // leads to NIF's NPC. That last lookup also shows that case is ignored in names.
    const Case cases[] = {
        {"the monster template of key 0x0FA0", [&] { return monster(0x0FA0); }, "first wolf"},
        {"the state record of the kept wolf", [&] { return states(0x00010FA0); }, "101"},
        {"a state record of the refused wolf", [&] { return states(0x00020FA0); }, "(none)"},
        {"the state record of two monsters, under the lower id", [&] { return states(5001); }, "103"},
        {"the state record of two monsters, under the higher id", [&] { return states(5002); }, "(none)"},
        {"NPC 12 by its id", [&] { return npc(m_data.m_NPCProp.GetNpcTemplate(int16_t{12})); }, "from NIF"},
        {"NPC 12 by NIF's name", [&] { return npc(m_data.m_NPCProp.GetNpcTemplate(std::string("Hesk"))); },
         "from NIF"},
        {"NNF's NPC 12 by the name only it has",
         [&] { return npc(m_data.m_NPCProp.GetNpcTemplate(std::string("Other"))); }, "from NNF"},
        {"the name Mora", [&] { return npc(m_data.m_NPCProp.GetNpcTemplate(std::string("mora"))); },
         "NIF's Mora"},
        {"NNF's NPC 14, whose name NIF took",
         [&] { return npc(m_data.m_NPCProp.GetNpcTemplate(int16_t{14})); }, "NNF's Mora"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.kept(), c.want) << c.what;
}

TEST(GameDataTables, TileTemplatesByWorldAndPKLookUpsClamped) {
    using V = std::vector<std::string>;
    EXPECT_EQ(CGameData::TileTemplateFiles(14), V{"MapTileTemplate2.MTL"});
    EXPECT_EQ(CGameData::TileTemplateFiles(400), V{"MapTileTemplate2.MTL"});
    EXPECT_EQ(CGameData::TileTemplateFiles(29), V{"MapTileTemplate.MTL"});
    EXPECT_EQ(CGameData::TileTemplateFiles(200), V{"MapTileTemplate.MTL"});
    // World 15 reads a shared template file first and then one of its own, while world 24 below
    // reads its own file and no shared one.
    EXPECT_EQ(CGameData::TileTemplateFiles(15),
              (V{"MapTileTemplate2.MTL", ".\\WORLD\\MAPTILE\\Vuvavido.MTL"}));
    EXPECT_EQ(CGameData::TileTemplateFiles(24), V{".\\WORLD\\MAPTILE\\Rerivuvu.MTL"});

    testsupport::NeutralSoundHost host;
    CGameData data(host);
    // The records sit at both ends of the range and at zero, leaving gaps between them for the
    // lookups below.
    for (int v : {-15, 0, 15}) {
        CPKTemplate t;
        t.m_nPKValue = v;
        t.m_strName = "rank " + std::to_string(v);
        data.m_PKTemplates.Add(t);
    }
    // Values beyond the ends are clamped: 40 becomes 15 and -40 becomes -15. Inside the range
    // nothing is rounded, so 3 has no record and gives null, which callers must expect.
    EXPECT_EQ(data.GetPKTemplate(40)->m_nPKValue, 15);
    EXPECT_EQ(data.GetPKTemplate(-40)->m_nPKValue, -15);
    EXPECT_EQ(data.GetPKTemplate(0)->m_nPKValue, 0);
    EXPECT_EQ(data.GetPKTemplate(3), nullptr);
    // An unknown world gives an empty title and a null record, so asking about one is not an
    // error.
    EXPECT_EQ(data.GetMapTitle(5), "");
    EXPECT_EQ(data.GetWorldData(5), nullptr);
}

/// World 7 of a small data set: a 4 x 4 map at height 20, a static and a morph object with their texture.
class WorldLoadTest : public GameDataTest {
protected:
    // Installs the loader through the base fixture, then only writes files. Nothing is read until
    // a test starts a load, so a test can still add files to the folder first.
    void SetUp() override {
        GameDataTest::SetUp();
        m_loader.real = true;
        fixtures::MapSpec map;
        map.heightScale = 2.0f;
        // A map of 4 x 4 tiles has 5 x 5 corners, hence 25 heights. The value 138 with the scale
        // 2.0 comes out as ground height 20 in the tests below.
        map.heights.assign(25, 138);
        // The first two objects are named in world 7's preload list and the third is not, which
        // gives one placed object without a model.
        map.objects = {{.kind = 1, .x = 150, .z = -250, .name = "tree.fix"},
                       {.kind = 1, .x = 250, .z = -150, .name = "mill.mor"},
                       {.kind = 1, .x = 50, .z = -50, .name = "unlisted.fix"}};
        // The trigger spans columns and rows 0 to 1. Its command makes it in-portal 1, leading to
        // world 8.
        map.triggers = {{"gate", 0, 0, 1, 1, "INPORTAL 1, 8, 0, 5"}};
        m_folder.Write("WORLD/Demo.map", fixtures::WriteMap(map));
        m_folder.Write("MapTileTemplate.MTL", fixtures::WriteTileTemplates({{0, "Ground.bmp"}}));
        m_folder.Write("WORLD/Tex/ground.shd", Shd());
        m_folder.Write("WORLD/OBJ_TEX/bark.shd", Shd());
        m_folder.Write("WORLD/FIX_OBJ/tree.fix", fixtures::WriteFix(fixtures::CubeFix(40, "bark")));
        fixtures::MorSpec mor;
        mor.frames = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}};
        mor.uvs = {{0, 0}, {1, 0}, {1, 1}};
        mor.faces = {{0, {0, 1, 2}, {0, 1, 2}, {0, 0, 1}}};
        mor.materials = {{{1, 1, 1}, 0, "bark"}};
        m_folder.Write("WORLD/MORPH_OBJ/mill.mor", fixtures::WriteMor(mor));
        m_folder.Write("WORLD/Demo.lst",
                       fixtures::WritePreloadList(
                           {.fixNames = {"tree.fix"}, .textureNames = {"bark"}, .morNames = {"mill.mor"}}));
        // Both worlds use the same map file, but world 8 has no preload list. A warp from 7 to 8
        // therefore keeps the terrain and the placed objects while the models disappear.
        m_folder.Write(
            "WorldDataPath.WPF",
            fixtures::WriteWorldPaths({{7, "", "WORLD\\TEX\\", "WORLD\\DEMO.MAP", "", "WORLD\\DEMO.LST", ""},
                                       {8, "", "WORLD\\TEX\\", "WORLD\\DEMO.MAP", "", "", ""}}));
        m_folder.Write("ClientMapList.mmn", fixtures::WriteMapNames({{7, "Demo Vale"}}));
    }
    // The game data belongs to the base fixture and so outlives the members below. The map has to
    // go here, while the engine host, the data folder and the ground object still exist. Some
    // tests reach this point with no map loaded, so the call must cope with that too.
    void TearDown() override { m_data.DeleteMapTileProp(); }
    // One picture of 4 x 4 green pixels, so a texture loaded from it has exactly one frame; the
    // effect test relies on that number.
    static fixtures::ByteWriter Shd() {
        const uint8_t green[3] = {0, 255, 0};
        fixtures::ByteWriter w;
        w.Bytes(
            fixtures::WriteShd("SHD01", {fixtures::EncodePng(fixtures::RawImage::Solid(4, 4, 3, green))}));
        return w;
    }
    // Compares whole strings, so the world number has to be part of the step asked for.
    size_t Count(const std::string& step) const {
        return std::count(m_loader.steps.begin(), m_loader.steps.end(), step);
    }

    // Textures are recorded, not uploaded: the world load runs without a GL context.
    testsupport::ScopedRecordingEngineHost m_engineHost;
    worldtest::DataFolder m_folder;
    // Declared before its installer, which refers to it and is destroyed first.
    engine::CCollision m_ground;
    CScopedInstall<engine::CCollision> m_installGround{m_ground};
};

TEST_F(WorldLoadTest, TheWorldLoadPutsTheAvatarOnTheGroundAmongPlacedObjectsWithModels) {
    m_data.LoadWorldData();
    CMapTileProp* map = m_data.GetMapTileProp();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(IsCurrentMap(*map));
    EXPECT_EQ(m_data.GetWorldID(), 7);
    EXPECT_EQ(m_data.GetMapTitle(7), "Demo Vale");
    EXPECT_EQ(map->GetTilesPerRow(), 4);
    EXPECT_NE(map->GetTextureById(0), nullptr);
    // The registry was filled from the preload list before the map file was read.
    ASSERT_EQ(map->m_Objects.size(), 3u);
    EXPECT_NE(map->m_Objects[0]->GetFixObj(), nullptr);
    // The same pointer, not an equal copy: a placed object borrows the model that the map's
    // registry holds.
    EXPECT_EQ(map->m_Objects[0]->GetFixObj(), map->m_ObjectProp.FindFixObj("tree.fix"));
    EXPECT_GT(map->m_Objects[0]->GetFixObj()->m_nVertexCount, 0);
    EXPECT_NE(map->m_Objects[1]->GetMorphObj(), nullptr);
    // An object whose model is not in the registry still takes its place in the list, so code
    // walking the objects must expect a null model.
    EXPECT_EQ(map->m_Objects[2]->m_pModel, nullptr);
    EXPECT_EQ(map->m_ObjectProp.FindFixObj("TREE.FIX"), nullptr);  // names are matched exactly
    ASSERT_NE(map->m_ObjectProp.GetTextureBank(), nullptr);
    // The preload list says "bark", but the bank knows the texture under its file name, with the
    // extension.
    EXPECT_NE(map->m_ObjectProp.GetTextureBank()->Find("bark.shd"), nullptr);
    ASSERT_NE(map->GetInPortal(1), nullptr);
    EXPECT_EQ(map->GetInPortal(1)->GetTargetWorld(), 8);
    // The map load's own steps after reading: heartbeat, monster models, map window.
    const std::vector<std::string> tail(m_loader.steps.end() - 3, m_loader.steps.end());
    // The world number is already 7 in both calls, and the map window is told last.
    EXPECT_EQ(tail, (std::vector<std::string>{"keep-alive", "monster models 7", "map info 7"}));

    // An avatar walking in from the gate stands on the terrain.
    CMath math;
    CDRVector avatar;
    avatar.SetPos(CNTVector(50, 0, -50));
    // At speed 100 for 0.5 seconds the avatar covers 50 units, from x 50 to x 100. It starts at
    // height 0, so the 20 checked below can only have come from the terrain.
    ASSERT_TRUE(math.StepToward(avatar, 250, -50, 100, 0.5f));
    EXPECT_EQ(avatar.GetPos().x, 100.0f);
    EXPECT_EQ(avatar.GetPos().y, 20.0f);
    // Probes x 150, z -50, which is column 1, row 0 and so still within the gate's 0 to 1 span.
    EXPECT_TRUE(map->GetInPortal(1)->IsInside(avatar.GetPos().x + 50, avatar.GetPos().z));
}

// A morph monster of the world is textured as the placed morph objects are: from the map's bank ("bark" of
// the preload list), then from the game's bank ("hide").
TEST_F(WorldLoadTest, MorphMonsterModelsTakeTheirTexturesFromTheMapsBankThenTheGamesBank) {
    // Written to the game's texture folder and loaded into the game's bank by hand, so "hide"
    // cannot be found in the map's bank, which is looked in first.
    m_folder.Write("Texture/hide.shd", Shd());
    ASSERT_TRUE(m_data.GetTextureBank().LoadShdFile({"Texture/", "hide.shd"}));
    fixtures::MorSpec mor;
    mor.frames = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}};
    mor.uvs = {{0, 0}, {1, 0}, {1, 1}};
    // One triangle per material, so the model needs both textures and a failed lookup in either
    // bank shows up.
    mor.faces = {{0, {0, 1, 2}, {0, 1, 2}, {0, 0, 1}}, {1, {0, 2, 3}, {0, 1, 2}, {0, 0, 1}}};
    mor.materials = {{{1, 1, 1}, 0, "bark"}, {{1, 1, 1}, 0, "hide"}};
    m_folder.Write("Monster/Blob.mor", fixtures::WriteMor(mor));

    fx::CCharItemProp items;
    fx::CEventSystem events;
    events.SetCharItemProp(&items);
    fixtures::StateEditorSpec spec;
    // Loading a state file with an empty monster list creates the list; the character is then
    // added by hand, which avoids writing a full record for it.
    spec.lists = {{creature::kMonsterStyleList, "monsters", {}}};
    ASSERT_TRUE(events.LoadStateEditorBytes(fixtures::WriteStateEditor(spec).Data(), "StateEditor.SEF"));
    fx::CStyleListData& monsters = *events.GetStyleListData(creature::kMonsterStyleList);
    monsters.m_Characters.push_back(std::make_unique<fx::CCharacter>());
    // The reference stays valid if the list grows, because the list holds pointers to its
    // characters.
    fx::CCharacter& blob = *monsters.m_Characters.back();
    blob.m_nID = CMonsterProp::kCommonFirst;  // loaded in every world
    blob.m_nModelKind = 1;
    blob.m_Events.push_back(std::make_unique<fx::CEventData>());
    blob.m_Events.back()->m_nKey = 11;
    // The event names the model file. The loaded morph is looked up below as "blob.mor", while the
    // file and this event spell it with a capital.
    blob.m_Events.back()->m_strAnimation = "Blob.mor";
    CScopedInstall<fx::CEventSystem> installEvents(events);

    m_data.LoadWorldData();
    CMapTileProp* map = m_data.GetMapTileProp();
    ASSERT_NE(map, nullptr);
    // The qualified call bypasses the recording override, which would just log the request. It has
    // to follow LoadWorldData, since the map's texture bank exists only once the map is loaded.
    m_loader.CGameDataFiles::LoadMonsterModels(7);
    const engine::CMorphObj* morph = m_data.m_MonsterProp.FindMorph("blob.mor");
    ASSERT_NE(morph, nullptr);
    const int32_t bark = map->m_ObjectProp.GetTextureBank()->GetTexID("bark.shd");
    const int32_t hide = m_data.GetTextureBank().GetTexID("hide.shd");
    // Both ids must be real ones, or the comparison below could pass on two failed lookups.
    ASSERT_NE(bark, -1);
    ASSERT_NE(hide, -1);
    // The ids stand in the order of the model's materials: bark from the map's bank, then hide
    // from the game's.
    EXPECT_EQ(morph->m_TexIDs, (std::vector<int32_t>{bark, hide}));
    // The event receives a pointer to the shared morph, so playing it needs no further lookup by
    // name.
    EXPECT_EQ(blob.m_Events.back()->m_pMorph, morph);
}

TEST_F(WorldLoadTest, AWarpReloadsTheMapAndItsMonsterModelsOnceAndAMissingWorldChangesNothing) {
    m_data.LoadWorldData();
    ASSERT_EQ(Count("monster models 7"), 1u);
    m_loader.steps.clear();
    ASSERT_TRUE(m_data.ReloadMap(8));
    // The full list, not just its tail: the warp loads the monster models once and runs none of
    // the template steps again.
    EXPECT_EQ(m_loader.steps, (std::vector<std::string>{"keep-alive", "monster models 8", "map info 8"}));
    EXPECT_EQ(m_data.GetWorldID(), 8);
    CMapTileProp* map = m_data.GetMapTileProp();
    ASSERT_NE(map, nullptr);
    // World 8 lists no objects: its map has none of world 7's models.
    EXPECT_EQ(map->m_ObjectProp.FindFixObj("tree.fix"), nullptr);
    // World 8 reads the same map file, so its objects are placed, but without a preload list they
    // have no model.
    ASSERT_FALSE(map->m_Objects.empty());
    EXPECT_EQ(map->m_Objects[0]->m_pModel, nullptr);

    m_loader.steps.clear();
    const size_t logs = m_progress.logs.size();
    // World 99 is in no list. It has to be refused before the current map is touched, so the old
    // map pointer, the world number and the step list all stay as they were. Each of the two calls
    // adds one log line, hence logs + 2.
    EXPECT_FALSE(m_data.ReloadMap(99));
    EXPECT_FALSE(m_data.LoadMap(99));
    EXPECT_EQ(m_data.GetMapTileProp(), map);
    EXPECT_TRUE(IsCurrentMap(*map));
    EXPECT_EQ(m_data.GetWorldID(), 8);
    EXPECT_TRUE(m_loader.steps.empty());
    EXPECT_EQ(m_progress.logs.size(), logs + 2);

    m_data.DeleteMapTileProp();
    EXPECT_EQ(m_data.GetMapTileProp(), nullptr);
    EXPECT_FALSE(HasCurrentMap());
}

// Before the first world and once a world is left the ground answers as off the map: no tile, the height
// left as it was, no trigger entered. Nothing of the world that was loaded stays behind.
TEST_F(WorldLoadTest, WithoutAWorldTheGroundAnswersAsOffTheMapBeforeTheLoadAndAfterLeaving) {
    using Ground = std::tuple<bool, int32_t, float, bool>;  // a world, tile, height, inside the trigger
    // Covers columns and rows 0 to 3, the whole map, so a false answer from it can only mean that
    // there is no map.
    CTrigger everywhere;
    everywhere.m_nMinCol = everywhere.m_nMinRow = 0;
    everywhere.m_nMaxCol = everywhere.m_nMaxRow = 3;
    // The height starts at -1, a value this flat map does not have, so a query that leaves it
    // alone can be told from one that writes it.
    const auto ask = [&] {
        float height = -1.0f;
        m_ground.GetHeight(150.0f, &height, -150.0f);
        return Ground{HasCurrentMap(), engine::GetTileIndexAt(150.0f, -150.0f), height,
                      everywhere.IsInside(150.0f, -150.0f)};
    };
    // Tile 0 is also the answer when there is no world, which is why the point asked about lies on
    // tile 5 (row 1 x 4 tiles + column 1).
    const Ground noWorld{false, 0, -1.0f, false};
    EXPECT_EQ(ask(), noWorld) << "before the first world";

    m_data.LoadWorldData();
    const Ground world{true, 5, 20.0f, true};  // column 1, row 1 of the 4 x 4 map at height 20
    EXPECT_EQ(ask(), world) << "world 7";
    {
        // Another game data shows its own "no world" while it lives and puts this world back when it goes.
        testsupport::NeutralSoundHost soundHost;
        // Constructing a second game data takes over the current map, and its destruction at the
        // end of this block must restore the previous one; otherwise the check after the block
        // would see no world.
        CGameData other(soundHost);
        EXPECT_EQ(ask(), noWorld) << "another game data";
    }
    EXPECT_EQ(ask(), world) << "put back";

    m_data.DeleteMapTileProp();
    EXPECT_EQ(ask(), noWorld) << "the world left";
    // Works with no map loaded as well. World 8 uses world 7's map file, so the same answers are
    // expected.
    ASSERT_TRUE(m_data.ReloadMap(8));
    EXPECT_EQ(ask(), world) << "the next world";
}

TEST_F(WorldLoadTest, EnteringTheWorldReplacesTheEffectGroupsWithBothEffectorFilesInOrder) {
    // Builds a group holding a single effect, with the texture name as the part that varies
    // between groups.
    const auto group = [](int32_t id, const char* texture) {
        fx::CEffectInfo effect = fixtures::DistinctEffect(id);
        effect.m_strTexture = texture;
        effect.m_nLinkID = 1;
        return fixtures::EffectorGroup{id, "g" + std::to_string(id), {{effect, {}}}, {1}};
    };
    fixtures::EffectorSpec first;
    first.clockPeriod = 1;
    first.groups = {group(1, "spark.shd"), group(2, "missing.shd")};
    fixtures::EffectorSpec second;
    second.clockPeriod = 3;
    // Group 2 is in both files with different textures, so the checks below can tell which file a
    // group came from.
    second.groups = {group(2, "spark.shd"), group(3, "banked.shd")};
    // Wraps the raw bytes in the writer type that the data folder takes.
    const auto bytes = [](const fixtures::EffectorSpec& spec) {
        fixtures::ByteWriter w;
        const std::vector<uint8_t> file = fixtures::WriteEffectorFile(spec);
        w.Bytes(file.data(), file.size());
        return w;
    };
    m_folder.Write("ParticleEffector.3PE", bytes(first));
    m_folder.Write("ParticleEffector2.3PE", bytes(second));
    // Effect pictures come from the effect folder; one only in the world texture folder is not found.
    m_folder.Write("EffectTex/spark.shd", Shd());
    m_folder.Write("Texture/banked.shd", Shd());

    fx::CEffectSystem effects;
    // Installed before the load, because the effect steps act on whichever effect system is
    // installed at that moment.
    CScopedInstall<fx::CEffectSystem> install{effects};
    // The state-event file comes right after them, into the installed event system.
    fixtures::StateEditorSpec states;
    states.items = {{5, 0, "body", {}}};
    // Character 7001 links to item 5, which the same file defines; the last check follows that
    // link.
    states.lists = {{2, "monsters", {{7001, "ghost", {{"body", 5}}, "", 1, 1, 0, {}, {}, {}}}}};
    m_folder.Write("StateEditor.SEF", fixtures::WriteStateEditor(states));
    fx::CCharItemProp charItems;
    CScopedInstall<fx::CCharItemProp> installItems{charItems};
    fx::CEventSystem events;
    CScopedInstall<fx::CEventSystem> installEvents{events};
    fixtures::EffectorSpec stale;
    // A group from an earlier load. It must be gone afterwards, which shows that the clear step
    // ran ahead of the two effect files.
    stale.groups = {group(9, "")};
    ASSERT_TRUE(effects.LoadEffectBytes(fixtures::WriteEffectorFile(stale), "old"));

    // Fills the game's bank with banked.shd first. Group 3 asks for that name and still ends up
    // without frames, so effects do not fall back on this bank.
    m_data.LoadWorldTextures();
    m_data.LoadEtcData();
    ASSERT_NE(m_data.GetTextureBank().Find("banked.shd"), nullptr);
    EXPECT_EQ(m_data.GetTextureBank().Find("spark.shd"), nullptr);
    EXPECT_EQ(effects.FindEffectGroup(9), nullptr) << "the system was cleared first";
    ASSERT_EQ(effects.GetGroups().size(), 4u);
    struct Expected {
        int32_t id;
        const char* texture;
        int frames;
    } const expected[] = {
        {1, "spark.shd", 1}, {2, "missing.shd", 0}, {2, "spark.shd", 1}, {3, "banked.shd", 0}};
    // Both groups with id 2 are kept, in file order. A picture that was not found still gives a
    // texture object, with 0 frames, so the pointer alone does not tell whether the picture was
    // loaded.
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(effects.GetGroups()[i]->m_nID, expected[i].id) << i;
        ASSERT_EQ(effects.GetGroups()[i]->m_Effects.size(), 1u) << i;
        CTexture* texture = effects.GetGroups()[i]->m_Effects[0]->m_pTexture;
        EXPECT_EQ(texture, m_data.m_EffectTextures.GetTexture(expected[i].texture)) << i;
        ASSERT_NE(texture, nullptr) << i;
        EXPECT_EQ(texture->GetFrameCount(), expected[i].frames) << i;
    }
    // Lookup by id returns the earliest match, index 1, whose texture is the missing one; the
    // second group 2 can be reached only through the list.
    EXPECT_EQ(effects.FindEffectGroup(2), effects.GetGroups()[1].get()) << "the first file's group wins";
    EXPECT_EQ(effects.GetClockPeriod(), 3) << "the last file's period";
    const fx::CStyleListData* monsters = events.GetStyleListData(2);
    ASSERT_NE(monsters, nullptr);
    ASSERT_NE(monsters->GetCharacter(7001), nullptr);
    // The link was resolved to the item in the installed item table, so that table has to be in
    // place before the state file is read.
    EXPECT_EQ(monsters->GetCharacter(7001)->GetLink(0)->m_pItem, charItems.GetCharItem(5));
}

}  // namespace
