/*
 * Drives single particles by hand, with no effect system around them: a small rig ties a particle
 * to an effect description, Update moves it in fixed steps, and the trail, age and fading flag are
 * read straight from its fields. Draw runs against a recording GL installed for one scope, and the
 * recorded calls are compared. The drawing test fills in trail and age itself and does not call
 * Update, which keeps movement out of its results.
 */
#include "client/fx/effect_particle.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "client/fx/effect_info.h"
#include "tests/support/recording_fx_gl.h"

namespace {

using fx::CEffectInfo;
using fx::CEffectParticle;

// The particle points at the effect beside it, so a test may still change the effect after
// construction. The effect is declared first and so is destroyed last. A copied rig would still
// point at the first rig's effect.
struct Trail {
    explicit Trail(CEffectInfo info = {}) : effect(std::move(info)) {
        p.SetInfo(&effect);
        p.m_fLifeTime = 10;
    }
    CEffectInfo effect;
    CEffectParticle p;
};

CEffectInfo WithTrail(int length, float interval) {
    CEffectInfo e;
    e.m_nTrailLength = length;
    e.m_fTrailInterval = interval;
    return e;
}

TEST(TrailParticle, TrailKeepsPointsByIntervalAndLength) {
    struct Case {
        const char* name;
        int length;
        float interval;
        std::vector<size_t> sizes;  // after each update of 0.05 s
    };
    // With interval 0.1 and steps of 0.05 the trail grows at updates 3, 6 and 9, that is at ages
    // 0.15, 0.30 and 0.45; in between, the newest point just moves with the head.
    const Case cases[] = {
        {"a point stays every third update", 10, 0.1f, {1, 1, 2, 2, 2, 3, 3, 3, 4}},
        {"length 1 holds only the head", 1, 0, {1, 1, 1, 1}},
        {"length 3 drops the oldest", 3, 0, {1, 2, 3, 3, 3}},
        {"length 0 keeps none", 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Trail t(WithTrail(c.length, c.interval));
        // One unit a second makes the distance travelled equal the age, which the position check
        // below relies on.
        t.p.m_vVel = {1, 0, 0};
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            ASSERT_TRUE(t.p.Update(0.05f)) << c.name;
            EXPECT_EQ(t.p.m_Trail.size(), c.sizes[i]) << c.name << " update " << i;
        }
        // The newest point follows the head: (x, y, z) = (0, 0, age) at spin 0 (x and z exchanged).
        if (!t.p.m_Trail.empty()) {
            EXPECT_NEAR(t.p.m_Trail.back().z, t.p.m_fAge, 1e-5) << c.name;
        }
    }
}

TEST(TrailParticle, LifeFadingAndTheCappedStep) {
    Trail t(WithTrail(5, 0));
    t.effect.m_bFadeWithEmitter = 1;
    auto finished = std::make_shared<bool>(false);
    t.p.SetEmitterFinished(finished);
    t.p.m_fLifeTime = 10;
    for (int i = 0; i < 3; ++i) t.p.Update(0.05f);
    ASSERT_EQ(t.p.m_Trail.size(), 3u);
    *finished = true;
    finished.reset();  // the emitter is gone; the particle keeps its own share of the flag
    // Fading takes one point off per update: 3 to 2 here, then 1, then 0. The next update finds
    // none left and returns false, at an age of about 0.35 of 10 s.
    EXPECT_TRUE(t.p.Update(0.05f));
    EXPECT_TRUE(t.p.m_bFading);
    EXPECT_EQ(t.p.m_Trail.size(), 2u);
    EXPECT_TRUE(t.p.Update(0.05f));
    EXPECT_TRUE(t.p.Update(0.05f));
    EXPECT_FALSE(t.p.Update(0.05f)) << "dies with an empty trail, long before its lifetime";

    Trail old(WithTrail(5, 0));
    // Capped steps give ages 0.08, 0.16 and 0.24, so the third is the first past 0.2. An uncapped
    // step of 1.0 would end the particle at once.
    old.p.m_fLifeTime = 0.2f;
    EXPECT_TRUE(old.p.Update(1.0f));
    EXPECT_FLOAT_EQ(old.p.m_fAge, 0.08f) << "a long frame counts as 0.08 s";
    EXPECT_TRUE(old.p.Update(1.0f));
    EXPECT_FALSE(old.p.Update(1.0f));
}

TEST(TrailParticle, PathGrowthGravityAndOrientation) {
    // Path growth of -1 a second: the scale reaches 0 at age 1 and the head sits at the origin.
    Trail shrink(WithTrail(1, 0));
    shrink.p.m_fPathGrowth = -57.297f / 57.297f;
    shrink.p.m_vVel = {3, 4, 5};
    shrink.p.m_vOrigin = {7, 8, 9};
    // Fifteen steps reach age 1.2. A scale that ran on to -0.2 would move the head off the origin
    // again, so this also checks that it stops at 0.
    for (int i = 0; i < 15; ++i) shrink.p.Update(0.08f);
    EXPECT_NEAR(shrink.p.m_Trail.back().x, 7, 1e-4);
    EXPECT_NEAR(shrink.p.m_Trail.back().y, 8, 1e-4);

    Trail fall(WithTrail(1, 0));
    fall.p.m_fGravity = -10;
    fall.p.Update(0.08f);
    // One step falls by half g t squared: -10 * 0.5 * 0.0064 = -0.032.
    EXPECT_NEAR(fall.p.m_Trail.back().y, -10 * 0.5f * 0.08f * 0.08f, 1e-6);

    // Orientation 1: a horizontal base velocity turns A to its direction; a vertical one leaves A2 zero
    // and A = cos(f) (0, 1, 0).
    struct Case {
        OPENGLVECTOR3 base;
        OPENGLVECTOR3 axis;
    };
    // About 0.5708 radians, so the vertical case expects A.y near 0.8415.
    const float f = (90.0f - 57.2957f) / 57.2957f;
    for (const Case& c : {Case{{2, 0, 0}, {1, 0, 0}}, Case{{0, 5, 0}, {0, std::cos(f), 0}}}) {
        Trail t(WithTrail(1, 0));
        t.effect.m_nOrientMode = 1;
        t.p.m_vBaseVel = c.base;
        t.p.Update(0.05f);
        EXPECT_NEAR(t.p.m_vAxis.x, c.axis.x, 1e-4);
        EXPECT_NEAR(t.p.m_vAxis.y, c.axis.y, 1e-4);
        EXPECT_NEAR(t.p.m_vAxis.z, c.axis.z, 1e-4);
    }
}

TEST(TrailParticle, DrawingFadesAndIssuesOneQuadPerPointOrARibbon) {
    testsupport::FakeFrameTexture texture(4);
    struct AlphaCase {
        float age, alpha;
    };
    // The life is 2 s with fades of 0.5 s: age 0.25 is halfway in and age 1.75 has 0.25 left, so
    // both give alpha 0.5. The frames are 2, 10 % 4 = 2 and 17 % 4 = 1.
    for (const AlphaCase& c : {AlphaCase{0.25f, 0.5f}, AlphaCase{1, 1}, AlphaCase{1.75f, 0.5f}}) {
        testsupport::RecordingFxGL gl;
        fx::CScopedFxGL install(gl);
        Trail t(WithTrail(2, 0));
        t.effect.m_pTexture = &texture;
        t.effect.m_fFadeIn = t.effect.m_fFadeOut = 0.5f;
        t.p.m_fLifeTime = 2;
        t.p.m_Trail = {{0, 0, 0}};
        t.p.m_fAge = c.age;
        t.p.Draw();
        EXPECT_FLOAT_EQ(gl.Nth("colour")[3], c.alpha) << c.age;
        EXPECT_EQ(gl.Nth("bind")[0], static_cast<int>(c.age * 10) % 4) << "ten frames a second";
    }

    struct ModeCase {
        int mode;
        size_t points;
        std::vector<std::string> primitives;
    };
    // A ribbon (mode 10) needs at least two points, so a single one draws nothing; mode 11 draws
    // nothing even with two.
    const ModeCase modes[] = {
        {0, 3, {"quads", "quads", "quads"}},
        {1, 2, {"quads", "quads"}},
        {5, 1, {"quads"}},
        {9, 2, {"quads", "quads"}},
        {10, 3, {"strip"}},
        {10, 1, {}},
        {11, 2, {}},
    };
    for (const ModeCase& m : modes) {
        testsupport::RecordingFxGL gl;
        fx::CScopedFxGL install(gl);
        Trail t(WithTrail(5, 0));
        t.effect.m_pTexture = &texture;
        t.effect.m_nDrawMode = m.mode;
        t.p.m_fWidth = 2;
        t.p.m_fHeight = 3;
        t.p.m_fAge = 1;
        for (size_t i = 0; i < m.points; ++i) t.p.m_Trail.push_back({static_cast<float>(i) * 10 + 3, 5, 0});
        t.p.Draw();
        EXPECT_EQ(gl.Primitives(), m.primitives) << "mode " << m.mode;
        EXPECT_EQ(gl.Count("push"), gl.Count("pop")) << "mode " << m.mode;
        if (m.mode == 0) {
            // A camera billboard at the point: t(0,0) at -P R - Q U.
            EXPECT_FLOAT_EQ(gl.vertices[0].x, -2);
            EXPECT_FLOAT_EQ(gl.vertices[0].y, -3);
            EXPECT_EQ(gl.Nth("translate", 1), (std::vector<float>{13, 5, 0}));
        }
        if (m.mode == 10 && m.points == 3) {
            ASSERT_EQ(gl.vertices.size(), 6u);
            EXPECT_FLOAT_EQ(gl.vertices[0].v, 1) << "oldest point at v 1";
            EXPECT_FLOAT_EQ(gl.vertices[5].v, 0) << "newest at v 0";
            // The side is the step along x crossed with the back vector, (0, -1, 0), times P.
            EXPECT_FLOAT_EQ(gl.vertices[0].y, 5 + 2);
        }
        if (m.mode == 5) {
            EXPECT_NE(t.p.m_vAxis.y, 1.0f) << "mode 5 stores its new axis";
        }
    }

    testsupport::RecordingFxGL gl;
    fx::CScopedFxGL install(gl);
    Trail bare(WithTrail(2, 0));
    // A point is present so that the missing texture alone accounts for the empty recording.
    bare.p.m_Trail = {{0, 0, 0}};
    bare.p.Draw();
    EXPECT_TRUE(gl.calls.empty()) << "no texture: nothing drawn";
}

}  // namespace
