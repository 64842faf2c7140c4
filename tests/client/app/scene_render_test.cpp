// A world frame of the scene engine in a window: the camera transform, the frustum it leaves for culling
// and picking, the draw list emptied for the next frame, fog switched off again, and no GL error.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "client/app/simple_engine.h"
#include "client/base/config_settings.h"
#include "client/engine/frame.h"
#include "client/engine/frustum.h"
#include "client/engine/texture.h"
#include "client/fx/particle.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/scene_draw.h"
#include "client/world/world_item_entity.h"
#include "netlib/world_records.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/gl_readback.h"
#include "tools/fixtures/map_writer.h"

namespace {

using namespace clienttest;

class SceneRenderTest : public AppTest {};

TEST_F(SceneRenderTest, AWorldFrameLooksFromTheEyeAtTheAvatarAndEmptiesTheDrawList) {
    CAvatarEntity* me = EnterPlayingWorld(1);
    ASSERT_NE(me, nullptr);
    CClientSession* session = GetGameClient().GetClientSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(HasCurrentMap());
    me->SetAvtPos(1000.0f, 20.0f, -2000.0f);

    auto* monster = new CMonsterEntity();
    auto* record = new TMonster();
    record->SetID(5001);
    monster->SetTMonster(record);
    monster->SetMonPos(1100.0f, 20.0f, -2100.0f);
    session->AddMonEntity(monster);
    auto* other = new CAvatarEntity();
    auto* otherRecord = new TAvatar();
    otherRecord->SetID(31);
    other->SetTAvatar(otherRecord);
    other->SetAvtPos(900.0f, 20.0f, -1900.0f);
    session->AddAvatarEntity(other);

    CSimpleEngine& engine = *m_services.engine;
    while (glGetError() != GL_NO_ERROR) {
    }
    engine.CSimpleEngine::RenderWorld();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(GetGameData().GetEntityProp().IsEmpty()) << "the next frame starts from an empty list";
    EXPECT_FALSE(glIsEnabled(GL_FOG)) << "fog covers the world only, never the interface";

    // The look-at point lies 50 above the avatar; the eye is where PlaceCamera put it.
    EXPECT_FLOAT_EQ(engine.m_vLookAt.x, 1000.0f);
    EXPECT_FLOAT_EQ(engine.m_vLookAt.y, 70.0f);
    EXPECT_FLOAT_EQ(engine.m_vLookAt.z, -2000.0f);

    // The modelview maps the eye to the origin and the look-at point onto the negative z axis.
    GLdouble mv[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    auto toView = [&](const OPENGLVECTOR3& p, double out[3]) {
        for (int r = 0; r < 3; ++r) out[r] = mv[r] * p.x + mv[4 + r] * p.y + mv[8 + r] * p.z + mv[12 + r];
    };
    double eye[3], at[3];
    toView(engine.m_vEye, eye);
    toView(engine.m_vLookAt, at);
    for (double v : eye) EXPECT_NEAR(v, 0.0, 0.05);
    EXPECT_NEAR(at[0], 0.0, 0.05);
    EXPECT_NEAR(at[1], 0.0, 0.05);
    EXPECT_LT(at[2], -100.0);

    // The frustum of this frame holds what the camera looks at and nothing behind the eye.
    const CFrustum& f = engine.m_Frustum;
    EXPECT_TRUE(f.IsSphereVisible(engine.m_vLookAt, 10.0f));
    const OPENGLVECTOR3 behind{engine.m_vEye.x + (engine.m_vEye.x - engine.m_vLookAt.x),
                               engine.m_vEye.y + (engine.m_vEye.y - engine.m_vLookAt.y),
                               engine.m_vEye.z + (engine.m_vEye.z - engine.m_vLookAt.z)};
    EXPECT_FALSE(f.IsSphereVisible(behind, 10.0f));

    // The own avatar moved: the next frame follows it.
    me->SetAvtPos(-500.0f, 0.0f, 300.0f);
    engine.CSimpleEngine::RenderWorld();
    EXPECT_FLOAT_EQ(engine.m_vLookAt.x, -500.0f);
    EXPECT_FLOAT_EQ(engine.m_vLookAt.z, 300.0f);
    EXPECT_TRUE(f.IsSphereVisible(engine.m_vLookAt, 10.0f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

using namespace clienttest;

/// A flat 20 x 20 tile green ground under the own avatar and an item with a red picture lying at its feet:
/// the frame culls and draws the ground, and the item, on a tile found visible, shows where it projects.
class SceneRenderPixelsTest : public AppTest {
protected:
    /// The playing state on a flat green 20 x 20 tile map with the own avatar in its middle.
    CMapTileProp* EnterGreenWorld() {
        CAvatarEntity* me = EnterPlayingWorld(1);
        if (!HasCurrentMap()) return nullptr;
        CMapTileProp& map = GetCurrentMap();
        fixtures::MapSpec spec;
        spec.n = spec.m = 20;
        spec.cell = 100;
        spec.tiles.resize(400, fixtures::MapTileSpec{.colour = {0.2f, 0.8f, 0.2f}});
        if (!map.LoadMapBytes(fixtures::WriteMap(spec).Data())) return nullptr;
        map.BuildTerrain();
        // A ground texture without a picture: the tiles show their own colour.
        map.RegisterMapTexture("plain", 0, std::make_unique<CTexture>());
        me->SetAvtPos(1000.0f, 0.0f, -1000.0f);
        return &map;
    }
};

TEST_F(SceneRenderPixelsTest, TheItemOnAVisibleTileShowsOverTheGroundAtItsProjectedPlace) {
    CMapTileProp* map = EnterGreenWorld();
    ASSERT_NE(map, nullptr);

    auto sword = std::make_unique<CItemTemplate>();
    sword->m_nItemID = 120034;
    sword->m_nCellWidth = 2;
    sword->m_nCellHeight = 2;
    sword->m_nIconTexID = static_cast<int32_t>(glreadback::SolidTexture(255, 0, 0));
    GetGameData().m_ItemProp.AddItemTemplate(120034, std::move(sword));
    auto* item = new CWorldItemEntity(GetGameData().m_ItemProp, GetGameData().m_SkillProp);
    auto* record = new TWorldItem;
    record->SetWorldItemID(120034);
    item->SetWorldItem(record);
    item->SetPos(1000.0f, 0.0f, -1000.0f);
    GetGameClient().GetClientSession()->AddWorldItemEntity(item);

    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_services.engine->CSimpleEngine::DrawWorld();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int ix = 0, iy = 0, gx = 0, gy = 0;
    ASSERT_TRUE(glreadback::Project(1000.0f, 10.0f, -1000.0f, ix, iy));
    ASSERT_TRUE(glreadback::Project(1300.0f, 0.0f, -1300.0f, gx, gy));
    const auto itemPx = glreadback::Pixel(ix, iy), groundPx = glreadback::Pixel(gx, gy);
    EXPECT_NE(groundPx, (std::array<int, 3>{0, 0, 255})) << "the culled tiles cover the clear colour";
    EXPECT_GT(groundPx[1], groundPx[0]) << "green ground";
    EXPECT_NE(itemPx, groundPx) << "the item shows over the ground";
    EXPECT_GT(itemPx[0], itemPx[2]) << "red picture";

    // The map's fog whitens the ground when natural effects are on, and is off again once the world is drawn.
    struct FogCase {
        int32_t mapFog;
        uint8_t natural;
        bool whiter;
    } fogCases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
    for (const FogCase& c : fogCases) {
        SCOPED_TRACE(::testing::Message() << "map fog " << c.mapFog << " natural " << int(c.natural));
        map->m_nFog = c.mapFog;
        GetConfigSettings().m_bNatualEffect = c.natural;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_services.engine->CSimpleEngine::DrawWorld();
        EXPECT_FALSE(glIsEnabled(GL_FOG));
        const auto px = glreadback::Pixel(gx, gy);
        if (c.whiter) {
            EXPECT_GT(px[0], groundPx[0] + 5);
            EXPECT_GT(px[2], groundPx[2] + 5);
        } else {
            EXPECT_EQ(px, groundPx);
        }
    }
}

TEST_F(SceneRenderPixelsTest, TheAttackEffectLevelDecidesWhetherMonsterParticlesRun) {
    ASSERT_NE(EnterGreenWorld(), nullptr);
    auto* monster = new CMonsterEntity();
    auto* record = new TMonster();
    record->SetID(5001);
    monster->SetTMonster(record);
    monster->SetMonPos(1100.0f, 0.0f, -1100.0f);
    GetGameClient().GetClientSession()->AddMonEntity(monster);
    // Under the particle step, so the frame's time stays in the monster's accumulator.
    GetFrame().m_fFrameStep = 0.02f;
    struct Case {
        int16_t level;
        bool runs;
    } cases[] = {{0, true}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "attack effect level " << c.level);
        GetConfigSettings().m_nAvatarAttackEffect = c.level;
        monster->m_fParticleTime = 0.0f;
        m_services.engine->CSimpleEngine::DrawWorld();
        EXPECT_FLOAT_EQ(monster->m_fParticleTime, c.runs ? 0.02f : 0.0f);
    }
    GetConfigSettings().m_nAvatarAttackEffect = 2;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneRenderPixelsTest, TheWorldParticlesStepTwentyTimesASecondAtMostOnceAFrame) {
    ASSERT_NE(EnterGreenWorld(), nullptr);
    fx::CParticle& pool = GetGameData().m_WorldParticle;
    ASSERT_GT(pool.GetCount(), 0) << "the game data sizes its world pool";
    fx::stParticle& p = pool.GetParticle(0);
    p.m_bAlive = true;
    p.m_fLifeTime = 100.0f;
    p.m_fAge = 0.0f;
    p.m_vPos = {1000.0f, 50.0f, -1000.0f};
    struct Frame {
        float time;
        float age;  // steps taken so far
    } const frames[] = {
        {0.03f, 0.0f}, {0.03f, 1.0f},  // past 0.05: one step, 0.01 kept
        {0.03f, 1.0f}, {0.03f, 2.0f},  // 0.04, then 0.07: a step, 0.02 kept
        {0.2f, 3.0f},                  // a long frame still steps once, 0.17 kept
        {0.0f, 4.0f},                  // and the next steps from what was kept
    };
    CSimpleEngine& engine = *m_services.engine;
    engine.m_WorldParticleStep.m_fAccumulated = 0.0f;
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(::testing::Message() << "frame " << n++);
        engine.UpdateAndDrawEffects(f.time);
        EXPECT_FLOAT_EQ(p.m_fAge, f.age);
    }
    p.m_bAlive = false;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneRenderPixelsTest, NightDarkensTheScreensEdgesOverTheWorldAndLeavesItsMiddle) {
    ASSERT_NE(EnterGreenWorld(), nullptr);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const int cx = vp[2] / 2, cy = vp[3] / 2;
    std::array<int, 3> corner[2], middle[2];
    for (const uint8_t night : {0, 1}) {
        GetConfigSettings().m_bDayNight = night;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_services.engine->CSimpleEngine::RenderWorld();
        corner[night] = glreadback::Pixel(2, 2);
        middle[night] = glreadback::Pixel(cx, cy);
    }
    GetConfigSettings().m_bDayNight = 0;
    // Black at three quarters at the corners: a quarter of the ground's colour is left.
    EXPECT_GT(corner[0][1], 40);
    EXPECT_NEAR(corner[1][1], corner[0][1] / 4, 3);
    EXPECT_NEAR(middle[1][1], middle[0][1], 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneRenderPixelsTest, AScreenModeChosenInTheOptionsSwitchesAtTheEndOfTheFrame) {
    ASSERT_NE(EnterGreenWorld(), nullptr);
    m_app->m_Option.RequestDisplaySwitch();
    m_services.engine->CSimpleEngine::RenderWorld();
    EXPECT_EQ(m_app->m_Option.m_bDisplaySwitch, 0) << "the frame took the request";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Without a map the frame does nothing at all, and the request waits for a frame that draws.
    m_app->m_Option.RequestDisplaySwitch();
    GetGameData().DeleteMapTileProp();
    m_services.engine->CSimpleEngine::RenderWorld();
    EXPECT_EQ(m_app->m_Option.m_bDisplaySwitch, 1);
}

}  // namespace
