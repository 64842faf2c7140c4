// The monster and NPC model stores: which files a world loads, how the state-event records are resolved
// against them, and which mesh a new entity gets.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "client/world/monster_entity.h"
#include "client/world/monster_prop.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/world_data.h"
#include "netlib/world_records.h"
#include "tests/client/world/creature_test_support.h"
#include "tests/client/world/world_test_support.h"
#include "tests/support/recording_engine_host.h"
#include "tools/fixtures/model_writer.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace creaturemodels {

// The smallest file that loads as a mesh: one triangle whose first corner keeps its default
// position.
fixtures::ByteWriter TinyMesh() {
    fixtures::MxTriangle t;
    t.texture = "none.shd";
    t.corners[1].pos = {10, 0, 0};
    t.corners[2].pos = {0, 10, 0};
    return fixtures::WriteMx1(true, 1, false, {t});
}

// The number of frames tells one animation from another after loading. The key list needs one
// entry per frame, and parent -1 marks the single bone as the root.
fixtures::ByteWriter TinyAnimation(int32_t frames) {
    fixtures::AxAnimation a;
    a.frames = frames;
    a.bones = 1;
    a.keys.resize(static_cast<size_t>(frames));
    a.parents = {-1};
    return fixtures::WriteAx(fixtures::AxKind::AX1, a);
}

// Gives the event names only. The pointers and the sound index are left for the store to fill in
// when it loads.
fx::CEventData NamedEvent(int32_t code, const std::string& file, const std::string& sound = "") {
    fx::CEventData e;
    e.m_nKey = code;
    e.m_strAnimation = file;
    e.m_strSound = sound;
    return e;
}

void AddEvents(fx::CCharacter& character, const std::vector<fx::CEventData>& events) {
    for (const fx::CEventData& e : events) creaturetest::Add(character, e);
}

// Supplies a temporary data folder and a monster store, with helpers to describe worlds and the
// further monsters a template brings along.
class CreatureModels : public creaturetest::CreatureWorld {
protected:
    void AddWorld(int32_t id, std::vector<int32_t> monsters) {
        auto world = std::make_unique<CWorldData>();
        world->m_nWorldID = id;
        for (int32_t m : monsters) world->AddMonsterID(m);
        m_data.m_WorldLists.AddWorldData(std::move(world));
    }
    // Makes template `id` depend on the monsters in `further`, so collecting the one collects the
    // others too.
    void AddStates(int32_t id, std::vector<int32_t> further) {
        auto state = std::make_unique<CMonStateTemplate>();
        for (int32_t f : further) state->AddMonsterID(f);
        m_data.m_MonsterTemplates.AddMonStateTemplate(id, std::move(state));
    }
    void Load(int32_t world) {
        // Clearing first drops the files of the previous world, as a warp does. The sound lookup
        // knows only "howl", as index 4, and answers -1 for anything else.
        m_prop.Clear();
        m_prop.LoadWorld(m_data, world, m_events, "Monster/",
                         [](const std::string& name) { return name == "howl" ? 4 : -1; });
    }
    // The thirteen templates 1000 to 1012, which are loaded with any world found in the list.
    static std::vector<int32_t> Common() {
        std::vector<int32_t> ids(13);
        std::iota(ids.begin(), ids.end(), 1000);
        return ids;
    }

    worldtest::DataFolder m_folder;
    testsupport::ScopedRecordingEngineHost m_engine;
    CMonsterProp m_prop;
};

TEST_F(CreatureModels, AWorldCollectsItsMonstersTheirDependantsAndTheCommonOnesOnce) {
    AddWorld(5, {7, 30});
    AddWorld(6, {});
    AddStates(7, {8, 7});
    AddStates(8, {7, 9});  // a cycle back to 7
    AddStates(1003, {30, 31});
    struct Case {
        const char* what;
        int32_t world;
        std::vector<int32_t> ids;
    };
    // Monster 7 brings 8, and 8 brings 7, already taken, and then 9; the world's own 30 follows.
    // Among the common templates, 1003 adds just 31, because 30 is already there.
    std::vector<int32_t> five = {7, 8, 9, 30};
    for (int32_t id : Common()) {
        five.push_back(id);
        if (id == 1003) five.push_back(31);
    }
    const Case cases[] = {
        {"monsters, their dependants depth first, the common templates", 5, five},
        {"an empty monster list still loads the common templates and theirs", 6,
         [] {
             std::vector<int32_t> ids = Common();
             // Position 4 is right behind 1003. This world does not list 30 itself, so here it
             // arrives through 1003 together with 31.
             ids.insert(ids.begin() + 4, {30, 31});
             return ids;
         }()},
        {"a world missing from the list collects nothing", 99, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.world);
        EXPECT_EQ(m_prop.GetTemplateIDs(), c.ids);
    }
}

TEST_F(CreatureModels, LoadedFilesAreWrittenBackIntoTheRecordsAndAWarpDropsThem) {
    AddWorld(5, {7});
    AddWorld(6, {});
    fx::CCharacter& wolf = AddCharacter(creature::kMonsterStyleList, 7);
    // No file is written for the second name, so that part must end up without a model.
    const fx::CCharItem& wolfItem = AddItem(wolf, {"Wolf.MBX", "Missing.mbx"});
    AddEvents(wolf, {NamedEvent(11, "Wolf_Stand.ABX", "howl"), NamedEvent(41, "null"), NamedEvent(42, ""),
                     NamedEvent(43, "broken.abx")});
    fx::CCharacter& slime = AddCharacter(creature::kMonsterStyleList, 1002);
    // Template 1002 is one of the common ones and loads without being listed by the world. Model
    // kind 1 puts its file among the morphs, but that file is never written, hence a morph count
    // of 0.
    slime.m_nModelKind = 1;
    AddEvents(slime, {NamedEvent(11, "Slime.MOR")});
    // Not a template of the world, but named like one that is loaded.
    AddEvents(AddCharacter(creature::kMonsterStyleList, 50), {NamedEvent(11, "WOLF_STAND.abx")});
    m_folder.Write("Monster/Wolf.MBX", TinyMesh());
    m_folder.Write("Monster/Wolf_Stand.ABX", TinyAnimation(8));
    // Three bytes are too few for an animation, so this file exists but fails to load.
    m_folder.Write("Monster/broken.abx", fixtures::ByteWriter().Bytes("AX1", 3));

    Load(5);
    EXPECT_EQ(m_prop.GetMeshNames(), (std::vector<std::string>{"Wolf.MBX", "Missing.mbx"}));
    // The name lists hold what the records ask for, including "null" and the empty name, whether
    // or not a file was loaded.
    EXPECT_EQ(m_prop.GetAnimationNames(),
              (std::vector<std::string>{"Wolf_Stand.ABX", "null", "", "broken.abx"}));
    EXPECT_EQ(m_prop.GetMorphNames(), std::vector<std::string>{"Slime.MOR"});
    // Files that do not load are not registered.
    EXPECT_EQ(m_prop.GetMeshCount(), 1u);
    EXPECT_EQ(m_prop.GetAnimationCount(), 1u);
    EXPECT_EQ(m_prop.GetMorphCount(), 0u);
    // HasMesh compares exactly against the lower-case key, while FindMesh below also accepts other
    // spellings.
    EXPECT_TRUE(m_prop.HasMesh("wolf.mbx"));
    EXPECT_FALSE(m_prop.HasMesh("Wolf.MBX"));

    const fx::CCharacter& w = wolf;
    EXPECT_EQ(wolfItem.m_Parts[0]->m_pModel, m_prop.FindMesh("WOLF.mbx"));
    EXPECT_NE(wolfItem.m_Parts[0]->m_pModel, nullptr);
    EXPECT_EQ(wolfItem.m_Parts[1]->m_pModel, nullptr);
    // The record's own name is rewritten in lower case, the form in which the store keeps it.
    EXPECT_EQ(w.m_Events[0]->m_strAnimation, "wolf_stand.abx");
    ASSERT_NE(w.m_Events[0]->m_pAni, nullptr);
    EXPECT_EQ(w.m_Events[0]->m_pAni->m_nFrameCount, 8);
    EXPECT_EQ(w.m_Events[0]->m_nSoundIndex, 4);
    EXPECT_EQ(w.m_Events[1]->m_pAni, nullptr);
    EXPECT_EQ(w.m_Events[1]->m_nSoundIndex, -1);
    EXPECT_EQ(w.m_Events[3]->m_pAni, nullptr);
    // Template 50 was not collected, yet its record shares the loaded animation. Records are
    // matched by file name, without regard to case.
    EXPECT_EQ(creature::FindCharacter(2, 50)->m_Events[0]->m_pAni, w.m_Events[0]->m_pAni);

    // A new monster of the template takes the loaded part.
    CMonsterEntity monster;
    auto* record = new TMonster();
    record->SetMonsterTemplateID(7);
    record->GetDRVector()->SetAY(30.0f);
    monster.SetTMonster(record);
    m_prop.SetMonsterModel(monster, m_events);
    EXPECT_EQ(monster.GetModel(), m_prop.FindMesh("wolf.mbx"));
    // The draw angle is the record's angle turned by half a circle: 30 - 180 = -150.
    EXPECT_FLOAT_EQ(monster.m_fDrawAngle, -150.0f);

    // A world without the wolf: nothing of the last world stays referenced.
    Load(6);
    // The store has dropped its meshes, so the long-lived records must not keep pointers to them.
    EXPECT_EQ(wolfItem.m_Parts[0]->m_pModel, nullptr);
    EXPECT_EQ(w.m_Events[0]->m_pAni, nullptr);
    EXPECT_EQ(m_prop.GetMeshCount(), 0u);
}

TEST_F(CreatureModels, TheNpcFolderIsScannedByExtensionAnywhereInTheNameAndEveryFileIsRegistered) {
    m_folder.Write("NPC/Merchant.MBX", TinyMesh());
    // The extension sits in the middle of this name and still counts, which makes it the second
    // mesh file.
    m_folder.Write("NPC/Guard.MBX.bak", TinyMesh());
    m_folder.Write("NPC/merchant_stand.abx", TinyAnimation(6));
    m_folder.Write("NPC/damaged.abx", fixtures::ByteWriter().Bytes("junk", 4));
    m_folder.Write("NPC/merchant.bon", fixtures::ByteWriter().Bytes("BON", 3));
    m_folder.Write("NPC/fountain.mor", fixtures::ByteWriter().Bytes("MOR", 3));
    m_folder.Write("NPC/readme.txt", fixtures::ByteWriter().Bytes("text", 4));
    // Neither the folder named like a mesh nor the animation inside it is counted: the scan takes
    // only files directly in the folder.
    m_folder.Write("NPC/old.mbx/inner.abx", TinyAnimation(2));

    fx::CCharacter& merchant = AddCharacter(creature::kNpcStyleList, kMerchant);
    merchant.m_nModelKind = 1;
    const fx::CCharItem& body = AddItem(merchant, {"MERCHANT.mbx"});
    // This is the last part of the last item, which decides the NPC's mesh at the end of the test.
    AddItem(merchant, {"Guard.mbx.BAK"});
    AddEvents(merchant, {NamedEvent(11, "Merchant_Stand.ABX"), NamedEvent(12, "fountain.mor")});

    CNPCProp npcs;
    npcs.LoadFolder("NPC/", m_events, {});
    EXPECT_EQ(npcs.m_MeshFiles.size(), 2u);
    // The stand animation and the damaged one; being listed does not depend on loading.
    EXPECT_EQ(npcs.m_AnimationFiles.size(), 2u);
    EXPECT_EQ(npcs.m_BoneFiles, std::vector<std::string>{"merchant.bon"});
    EXPECT_EQ(npcs.m_MorphFiles, std::vector<std::string>{"fountain.mor"});
    // A file that does not load stays registered, empty.
    ASSERT_NE(npcs.FindAnimation("damaged.abx"), nullptr);
    EXPECT_EQ(npcs.FindAnimation("damaged.abx")->m_nFrameCount, 0);
    ASSERT_NE(npcs.FindMesh("guard.mbx.bak"), nullptr);

    const fx::CCharacter& m = merchant;
    EXPECT_EQ(m.m_Events[0]->m_strAnimation, "merchant_stand.abx");
    EXPECT_EQ(m.m_Events[0]->m_pAni, npcs.FindAnimation("merchant_stand.abx"));
    // The file is listed under the morphs, but the event that names it still gets no morph.
    EXPECT_EQ(m.m_Events[1]->m_pMorph, nullptr);
    EXPECT_EQ(body.m_Parts[0]->m_pModel, npcs.FindMesh("merchant.mbx"));

    // Whatever the model kind, the NPC takes the last part's mesh.
    CNPCEntity npc;
    auto* record = new TNPC();
    record->SetNpcTemplateID(kMerchant);
    npc.SetTNPC(record);
    npcs.SetNpcModel(npc, m_events);
    // Model kind 1 was set above, yet the entity receives a skinned mesh, and from the second item
    // rather than the first.
    EXPECT_EQ(npc.GetModel(), npcs.FindMesh("guard.mbx.bak"));
}

TEST_F(CreatureModels, AnNpcIsFoundByNameWithoutRegardToCase) {
    CNPCProp npcs;
    auto merchant = std::make_unique<CNpcTemplate>();
    merchant->m_nNpcID = 3;
    merchant->m_strName = "Old Merchant";
    npcs.AddNpcTemplate(std::move(merchant));
    ASSERT_NE(npcs.FindNpcByName("old MERCHANT"), nullptr);
    EXPECT_EQ(npcs.FindNpcByName("old MERCHANT")->m_nNpcID, 3);
    // The whole name has to match, so one word of "Old Merchant" finds nothing.
    EXPECT_EQ(npcs.FindNpcByName("Merchant"), nullptr);
}

}  // namespace creaturemodels
