// A monster's state effect read back from the window: the state's event script starts an effect script
// whose 3D emitter is anchored on the monster at the effect point its ".mef" file names, and the emitter's
// quad shows where that point projects, not at the monster's feet nor at the point unturned by its bone.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "client/fx/event_system.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/world/creature_draw.h"
#include "client/world/game_data.h"
#include "client/world/monster_entity.h"
#include "client/world/monster_template.h"
#include "netlib/world_records.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/fx/particle_ai_test.h"
#include "tests/client/fx/white_texture.h"
#include "tests/client/world/creature_test_support.h"
#include "tools/fixtures/state_editor_writer.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace stateeffectreadback {

using namespace clienttest;

constexpr int16_t kWolfTemplate = 7;
constexpr uint32_t kWolf = 5001;
constexpr int32_t kScript = 300, kEmitter = 40;
constexpr float kX = 1000.0f, kZ = -1000.0f;

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::array<int, 3> ReadPixel(int x, int y) {
    glFinish();
    uint8_t px[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

class StateEffectReadbackTest : public AppTest {};

TEST_F(StateEffectReadbackTest, TheStateEffectOfAMonsterShowsAtItsMefEffectPoint) {
    ASSERT_NE(EnterPlayingWorld(1), nullptr);

    // The wolf's character names "wolf.MEF": one point on bone 1, 30 units along x from it. Its idle
    // state's script starts effect script 300 once, on every effect point.
    const std::filesystem::path game = m_folders->WorkDir();
    WriteFile(game / "monster" / "wolf.MEF", fixtures::WriteMefFile({{1, 30.0f, 0.0f, 0.0f}}).Data());
    fixtures::StateEditorSpec spec;
    fixtures::SefCharacter wolf;
    wolf.id = kWolfTemplate;
    wolf.effectFile = "wolf.MEF";
    wolf.boxMin[0] = wolf.boxMin[2] = -20;
    wolf.boxMax[0] = wolf.boxMax[2] = 20;
    wolf.boxMax[1] = 60;
    fx::CEventData idle;
    idle.m_nKey = 11;
    idle.m_nHold = 1;
    idle.m_strScript = "EFT_NUM 1 EFT_ID 300,1,1";
    wolf.states.push_back(idle);
    spec.lists = {{creature::kMonsterStyleList, "monsters", {wolf}}};
    WriteFile(game / "StateEditor.SEF", fixtures::WriteStateEditor(spec).Data());
    ASSERT_TRUE(fx::GetEventSystem().LoadStateEditor("StateEditor.SEF"));
    fx::CCharacter* character = creature::FindCharacter(creature::kMonsterStyleList, kWolfTemplate);
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(character->m_MefPoints.size(), 1u);
    // The animation the entity code would have loaded for the state.
    const std::unique_ptr<CAniX> still = creaturetest::StillAnimation(8, 2);
    for (auto& event : character->m_Events) event->m_pAni = still.get();

    auto wolfTemplate = std::make_unique<CMonsterTemplate>();
    wolfTemplate->m_nTemplateID = kWolfTemplate;
    wolfTemplate->m_fMaxHP = 100.0f;
    GetGameData().m_MonsterTemplates.AddMonsterTemplate(std::move(wolfTemplate));

    // Script 300 wakes emitter 40: one red quad 24 units across at its particle, anchored on the source
    // entity with the effect position as its offset (placement mode 1).
    fxtest::WhiteTexture white;
    ParticleAIParams p = aitest::StraightParams();
    p.m_fSpeed = 0;
    p.m_nTrailLength = 1;
    p.m_pEmitterTexture = &white;
    p.m_fEmitterColour[0] = 1.0f;
    p.m_fEmitterAlpha = 1.0f;
    p.m_fStartSizeXZ = p.m_fStartSizeY = 12.0f;
    p.m_nPlacementMode = 1;
    CParticleManager& emitters = GetGameData().m_ParticleManager;
    emitters.CreateEmitters(1);
    aitest::Configure(*emitters.GetEmitter(0), p, kEmitter);
    auto script = std::make_unique<CEff3DScript>();
    script->m_nID = kScript;
    const int32_t emitterIds[] = {kEmitter};
    script->m_EmitterIDs = emitterIds;
    GetGameData().m_Eff3DScriptProp.Add(std::move(script));

    auto* monster = new CMonsterEntity();
    auto* record = new TMonster();
    record->SetID(kWolf);
    record->SetMonsterTemplateID(kWolfTemplate);
    record->SetMonHP(100.0f);
    monster->SetTMonster(record);
    monster->SetMonPos(kX, 0.0f, kZ);
    GetGameClient().GetClientSession()->AddMonEntity(monster);
    // The last drawn pose: bone 1 turned half round about the vertical, 40 units up.
    monster->m_Bones[1].m_qRot = {0.0f, 1.0f, 0.0f, 0.0f};
    monster->m_Bones[1].m_vPos = {0.0f, 40.0f, 0.0f};

    // The idle state is entered and its effects come due in the monster's first frame.
    monster->SetAniState(11);
    monster->m_nPrevAniState = -1;
    ASSERT_TRUE(monster->UpdateMotion(0.02f));
    ASSERT_EQ(emitters.GetEmitter(0)->GetAliveCount(), 1u) << "the state's script woke the emitter";

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(viewport[2]) / viewport[3], 10.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(kX, 300.0, kZ + 500.0, kX, 40.0, kZ, 0.0, 1.0, 0.0);
    glDisable(GL_DEPTH_TEST);
    ASSERT_TRUE(glIsEnabled(GL_CULL_FACE)) << "the world draws with back faces culled";
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR) {
    }
    emitters.UpdateAndDraw(0.02f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    auto pixelAt = [&](float x, float y, float z) {
        GLdouble mv[16], pr[16], wx = 0, wy = 0, wz = 0;
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        EXPECT_TRUE(gluProject(x, y, z, mv, pr, viewport, &wx, &wy, &wz));
        return ReadPixel(static_cast<int>(wx), static_cast<int>(wy));
    };
    auto isRed = [](const std::array<int, 3>& px) { return px[0] > 200 && px[1] < 50 && px[2] < 50; };
    const std::array<int, 3> background{0, 0, 255};
    // The point turned by its bone (x -> -x) and raised to it, from the monster's position.
    const auto point = pixelAt(kX - 30.0f, 40.0f, kZ);
    EXPECT_TRUE(isRed(point)) << "the effect point: " << point[0] << "," << point[1] << "," << point[2];
    EXPECT_EQ(pixelAt(kX + 30.0f, 40.0f, kZ), background) << "the point unturned by its bone";
    EXPECT_EQ(pixelAt(kX, 0.0f, kZ), background) << "the monster's feet";
    EXPECT_EQ(pixelAt(kX - 30.0f, 0.0f, kZ), background) << "the point without its bone's height";
}

}  // namespace stateeffectreadback
