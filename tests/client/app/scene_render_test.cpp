// A world frame of the scene engine in a window: the camera transform, the frustum it leaves for culling
// and picking, the draw list emptied for the next frame, fog switched off again, and no GL error.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/client/app/app_fixture.h"

namespace {

using namespace clienttest;

class SceneRenderTest : public AppTest {};

TEST_F(SceneRenderTest, AWorldFrameLooksFromTheEyeAtTheAvatarAndEmptiesTheDrawList) {
    CAvatarEntity* me = EnterPlayingWorld(1);
    ASSERT_NE(me, nullptr);
    CClientSession* session = GetGameClient().GetClientSession();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(GetCurrentMap(), nullptr);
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
