// A whole world frame of the scene engine on a tiny map with one of each kind of entity: a monster, an NPC,
// the own avatar and an item on the ground, each built from model files in its own flat colour, so the
// pixel at its projected place tells which of them the frame drew there.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/app/simple_engine.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/fx/event_system.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_entity.h"
#include "client/world/creature_draw.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/world_item_entity.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/gl_readback.h"
#include "tests/client/app/scene_models.h"
#include "tools/fixtures/model_writer.h"
#include "tools/fixtures/shd_writer.h"
#include "tools/fixtures/state_editor_writer.h"

namespace {

using namespace clienttest;

constexpr int16_t kRedMonster = 7;
constexpr int16_t kGreenNpc = 3;
constexpr int32_t kBodyItem = 20001;
constexpr int32_t kYellowItem = 120034;

class SceneFrameTest : public AppTest {
protected:
    using Rgb = std::array<int, 3>;

    /// The model files of the four entities in the game folder: a red monster and a green NPC (skinned
    /// boxes with their stand motion and their state file), a body mesh of the avatar race with its
    /// skeleton and stand motion and a blue texture.
    void WriteModels() {
        const std::filesystem::path game = m_folders->WorkDir();
        scenemodels::WriteFile(game / "Monster/red.mbx", scenemodels::CreatureBox({30, 30, 30}, {1, 0, 0}));
        scenemodels::WriteFile(game / "Monster/red_stand.abx", scenemodels::StillCreatureAnimation());
        scenemodels::WriteFile(game / "NPC/green.mbx", scenemodels::CreatureBox({30, 30, 30}, {0, 1, 0}));
        scenemodels::WriteFile(game / "NPC/green_stand.abx", scenemodels::StillCreatureAnimation());

        scenemodels::WriteFile(game / "AVATAR/XENA/xena.bon",
                               fixtures::WriteBon({{"root", -1, {0, 60, 0}, {}}}).Str());
        std::vector<fixtures::MshTriangle> body(12);
        const scenemodels::BoxShape box({0, 60, 0}, {30, 60, 30});
        for (int f = 0; f < 12; ++f) box.Fill(f, body[static_cast<size_t>(f)].corners, {1, 1, 1});
        scenemodels::WriteFile(
            game / "AVATAR/XENA/body.msh",
            fixtures::WriteMsh(true, 0, {fixtures::MshMaterial::Named("cloth")}, body).Str());
        fixtures::ModelKey root;
        root.pos = {0, 60, 0};
        scenemodels::WriteFile(game / "AVATAR/XENA/stand.ani",
                               fixtures::WriteAni({{root, root, root, root}}).Str());

        const uint8_t blue[4] = {0, 0, 255, 255};
        scenemodels::WriteFile(
            game / "Texture/blue.shd",
            fixtures::WriteShd("SHD01", {fixtures::EncodePng(fixtures::RawImage::Solid(4, 4, 4, blue))}));

        fixtures::StateEditorSpec spec;
        spec.items = {scenemodels::CreatureItem(1, "red.mbx"), scenemodels::CreatureItem(2, "green.mbx")};
        spec.lists = {
            {creature::kMonsterStyleList, "monsters", {scenemodels::Creature(kRedMonster, "red", 1)}},
            {creature::kNpcStyleList, "npcs", {scenemodels::Creature(kGreenNpc, "green", 2)}}};
        const std::vector<uint8_t> sef = fixtures::WriteStateEditor(spec).Data();
        ASSERT_TRUE(fx::GetEventSystem().LoadStateEditorBytes(sef, "StateEditor.SEF"));
    }

    /// World 1 lists the red monster, so entering it loads the monster's models; the map is then replaced
    /// by a flat grey 16 x 16 tile ground with the own avatar in its middle.
    CAvatarEntity* EnterTinyWorld() {
        auto world = std::make_unique<CWorldData>();
        world->m_nWorldID = 1;
        world->m_MonsterIDs = {kRedMonster};
        GetGameData().m_WorldLists.AddWorldData(std::move(world));
        CAvatarEntity* me = EnterPlayingWorld(1);
        if (!me || !HasCurrentMap()) return nullptr;
        CMapTileProp& map = GetCurrentMap();
        if (!scenemodels::LoadFlatGround(map)) return nullptr;
        map.RegisterMapTexture("plain", 0, std::make_unique<CTexture>());
        me->SetAvtPos(800.0f, 0.0f, -800.0f);
        return me;
    }

    /// The own avatar in the race's body with the blue texture, posed by the stand motion.
    bool DressOwnAvatar(CAvatarEntity& me) {
        CGameData& data = GetGameData();
        const int32_t standKey = MakeAniKey(1, 1, 1001);
        auto stand = std::make_unique<CCharAniTemplate>();
        stand->m_nID = standKey;
        stand->m_strName = "stand.ani";
        data.m_AvatarResource.AddAniTemplate(standKey, std::move(stand));
        data.m_AvatarResource.LoadFolder("AVATAR/XENA/");
        data.GetTextureBank().LoadFolder("Texture/");
        CBone* bone = data.m_AvatarResource.GetAvatarBone("xena.bon");
        if (!bone || data.GetTextureBank().GetTexID("blue.shd") < 0) return false;
        auto body = std::make_unique<CItemTemplate>();
        body->m_nItemID = kBodyItem;
        body->m_nKind = 3;
        data.m_ItemProp.AddItemTemplate(kBodyItem, std::move(body));
        data.m_ItemProp.RegisterItemMesh(kBodyItem, "body.msh", 1, data.m_Links);
        data.m_ItemProp.SetMatID1(kBodyItem, "blue.shd", data.m_Links);

        TAvatar& record = *me.GetTAvatar();
        record.SetAvatarTemplateID(1);
        record.SetAppearance(std::vector<int32_t>(12, 0));
        record.SetAppearanceElement(3, kBodyItem);
        me.GetTPrivData()->SetUseWeaponIndex(1);
        me.SetBone(bone);
        return true;
    }
};

TEST_F(SceneFrameTest, TheMonsterNpcAvatarAndItemEachShowInTheirColourWhereTheyStand) {
    WriteModels();
    CAvatarEntity* me = EnterTinyWorld();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(DressOwnAvatar(*me));
    CClientSession& session = *GetGameClient().GetClientSession();
    CGameData& data = GetGameData();

    // The monster to the avatar's left, the NPC to its right, the item in front, as the camera sees it.
    struct Spot {
        const char* what;
        float x, z;
    };
    const Spot monsterAt{"monster", 500.0f, -800.0f}, npcAt{"npc", 800.0f, -500.0f},
        itemAt{"item", 600.0f, -600.0f};

    auto* monster = new CMonsterEntity();
    auto* monsterRecord = new TMonster();
    monsterRecord->SetID(5001);
    monsterRecord->SetMonsterTemplateID(kRedMonster);
    monsterRecord->GetDRVector()->SetPos(CNTVector(monsterAt.x, 0.0f, monsterAt.z));
    monster->SetTMonster(monsterRecord);
    data.m_MonsterProp.SetMonsterModel(*monster, fx::GetEventSystem());
    ASSERT_NE(monster->GetModel(), nullptr) << "the monster's mesh came with the world";
    session.AddMonEntity(monster);

    data.m_NPCProp.LoadFolder("NPC/", fx::GetEventSystem(), {});
    auto* npc = new CNPCEntity();
    auto* npcRecord = new TNPC();
    npcRecord->SetID(70);
    npcRecord->SetNpcTemplateID(kGreenNpc);
    npcRecord->GetDRVector()->SetPos(CNTVector(npcAt.x, 0.0f, npcAt.z));
    npc->SetTNPC(npcRecord);
    data.m_NPCProp.SetNpcModel(*npc, fx::GetEventSystem());
    ASSERT_NE(npc->GetModel(), nullptr);
    session.AddNPCEntity(npc);

    auto sword = std::make_unique<CItemTemplate>();
    sword->m_nItemID = kYellowItem;
    sword->m_nCellWidth = 2;
    sword->m_nCellHeight = 2;
    sword->m_nIconTexID = static_cast<int32_t>(glreadback::SolidTexture(255, 255, 0));
    data.m_ItemProp.AddItemTemplate(kYellowItem, std::move(sword));
    auto* item = new CWorldItemEntity(data.m_ItemProp, data.m_SkillProp);
    auto* itemRecord = new TWorldItem;
    itemRecord->SetWorldItemID(kYellowItem);
    item->SetWorldItem(itemRecord);
    item->SetPos(itemAt.x, 0.0f, itemAt.z);
    session.AddWorldItemEntity(item);

    // The entities take their pose through the engine's own steps: the avatars' skinning runs last in a
    // frame, so the frame drawn is the one after it.
    CSimpleEngine& engine = *m_services.engine;
    engine.CSimpleEngine::AdvanceAnimations();
    engine.CSimpleEngine::UpdateAvatars();
    ASSERT_EQ(session.FindMonEntity(5001), monster) << "the monster's motion goes on";
    ASSERT_EQ(session.FindNPCEntity(70), npc);
    ASSERT_GT(me->GetTriangleCount(), 0);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR) {
    }
    engine.CSimpleEngine::RenderWorld();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct Check {
        const char* what;
        float x, y, z;
        bool (*colour)(const Rgb&);
    } const checks[] = {
        {"red monster", monsterAt.x, 40.0f, monsterAt.z,
         [](const Rgb& c) { return c[0] > 100 && c[1] < c[0] / 3 && c[2] < c[0] / 3; }},
        {"green npc", npcAt.x, 40.0f, npcAt.z,
         [](const Rgb& c) { return c[1] > 100 && c[0] < c[1] / 3 && c[2] < c[1] / 3; }},
        {"blue avatar", 800.0f, 80.0f, -800.0f,
         [](const Rgb& c) { return c[2] > 100 && c[0] < c[2] / 3 && c[1] < c[2] / 3; }},
        {"yellow item", itemAt.x, 10.0f, itemAt.z,
         [](const Rgb& c) { return c[0] > 100 && c[1] > 100 && c[2] < c[0] / 3; }},
        {"grey ground", 1100.0f, 0.0f, -1100.0f,
         [](const Rgb& c) { return c[0] > 30 && std::abs(c[0] - c[1]) < 12 && std::abs(c[1] - c[2]) < 12; }},
    };
    for (const Check& c : checks) {
        int wx = 0, wy = 0;
        ASSERT_TRUE(glreadback::Project(c.x, c.y, c.z, wx, wy)) << c.what;
        const Rgb px = glreadback::Pixel(wx, wy);
        EXPECT_TRUE(c.colour(px)) << c.what << " at window " << wx << "," << wy << ": " << px[0] << " "
                                  << px[1] << " " << px[2];
    }
}

}  // namespace
