/*
 * Loads small effect files built in memory, starts their groups on an owner or at a position, and
 * steps Update to watch emitters and particles. Starting a group adds one running emitter for each
 * root; an emitter lets out particles and starts its children when it ends, while its particles
 * live on in a list of their own. A fake host supplies owner positions and the session state and
 * records sounds. A group has to be loaded before it can be started.
 */
#include "client/fx/effect_system.h"

#include <gtest/gtest.h>

#include "tests/support/checked_access.h"
#include "tests/support/fake_effect_host.h"
#include "tests/support/recording_fx_gl.h"
#include "tools/fixtures/effector_writer.h"

namespace {

using fx::CEffectSystem;
using testsupport::FakeEffectHost;

// Equal ends of each range leave nothing to chance. The emit interval of 10 s is longer than the
// durations used here, so an emitter gives no second batch and the particle counts stay exact.
fx::CEffectInfo Effect(int32_t link, int32_t endMode = 0, float duration = 1) {
    fx::CEffectInfo e;
    e.m_nLinkID = link;
    e.m_nEndMode = endMode;
    e.m_Duration = {duration, duration};
    e.m_nMinCount = e.m_nMaxCount = 1;
    e.m_LifeTime = {5, 5};
    e.m_EmitInterval = {10, 10};
    e.m_SizeScale = {1, 1};
    e.m_nTrailLength = 3;
    return e;
}

struct SystemRig {
    SystemRig() {
        host.owners[{fx::kEffectMonster, 4}].pos = {5, 0, 5};
        system.SetHost(&host);
    }
    void Load(const fixtures::EffectorSpec& spec, const char* name = "ParticleEffector.3PE") {
        // A failed assertion returns from this helper only; the test itself goes on.
        ASSERT_TRUE(system.LoadEffectBytes(fixtures::WriteEffectorFile(spec), name));
    }
    FakeEffectHost host;
    CEffectSystem system;
};

// Roots name effects by link id, not by index: with roots {1}, two effects of link id 1 both
// start.
fixtures::EffectorSpec OneGroup(int32_t id, std::vector<fixtures::EffectorEffect> effects,
                                std::vector<int32_t> roots) {
    fixtures::EffectorSpec spec;
    spec.groups.push_back({id, "g", std::move(effects), std::move(roots)});
    return spec;
}

TEST(EffectSystem, StartsRootsWithTheirSoundsAndFindsTheFirstLoadedGroup) {
    SystemRig rig;
    fx::CEffectInfo loud = Effect(1);
    loud.m_strSound = "boom.wav";
    rig.Load(OneGroup(10, {{loud, {}}, {Effect(1), {}}, {Effect(2), {}}}, {1}));
    fixtures::EffectorSpec second = OneGroup(10, {{Effect(1), {}}}, {});
    second.clockPeriod = 2;
    second.groups.push_back({11, "none", {{Effect(1), {}}}, {}});
    rig.Load(second, "ParticleEffector2.3PE");
    EXPECT_EQ(rig.system.GetClockPeriod(), 2) << "the last file's period";
    ASSERT_NE(rig.system.FindEffectGroup(10), nullptr);
    EXPECT_EQ(rig.system.FindEffectGroup(10)->m_Roots.size(), 2u) << "the first file's group, two roots";

    rig.system.AddEffectToEntity(10, fx::kEffectMonster, 4);
    EXPECT_EQ(rig.system.GetRunning().size(), 2u);
    EXPECT_EQ(rig.host.sounds, std::vector<std::string>{"boom.wav"});
    rig.system.AddEffectAtPos(10, 1, 2, 3);
    EXPECT_EQ(testsupport::Last(rig.host.sounds), "boom.wav@1,2,3");
    EXPECT_EQ(rig.system.GetRunning().size(), 4u);
    rig.system.AddEffectToEntity(11, fx::kEffectMonster, 4);  // no roots
    rig.system.AddEffectAtPos(99, 0, 0, 0);                   // not loaded
    EXPECT_EQ(rig.system.GetRunning().size(), 4u);

    // Clear drops the loaded groups along with the running emitters, so a file must be loaded
    // again before anything can start.
    rig.system.Clear();
    EXPECT_TRUE(rig.system.GetRunning().empty());
    EXPECT_TRUE(rig.system.GetGroups().empty());
}

TEST(EffectSystem, UpdateCapsTheFrameAndChainsChildrenFromTheNextUpdate) {
    SystemRig rig;
    fx::CEffectInfo child = Effect(2, 0, 0.1f);
    child.m_nStartMode = 3;
    // The parent ends on its first running update (duration 0); the self-chained effect restarts forever.
    rig.Load(OneGroup(1, {{Effect(1, 0, 0), {2}}, {child, {}}, {Effect(3, 0, 0), {3}}}, {1}));
    rig.system.AddEffectToEntity(1, fx::kEffectMonster, 4);
    rig.system.Update(0.5f);
    EXPECT_FLOAT_EQ(rig.system.GetClock(), 0.08f) << "a long frame counts as 0.08 s";
    ASSERT_EQ(rig.system.GetRunning().size(), 1u) << "the parent ended and was deleted; its child waits";
    // Read this reference only before the next Update, which may delete the emitter behind it.
    const fx::CEffectParticleGroup& next = *rig.system.GetRunning().front();
    EXPECT_EQ(next.GetInfo()->m_nLinkID, 2);
    EXPECT_EQ(next.m_fElapsed, 0) << "a child first runs in the next update";
    EXPECT_EQ(next.m_nOwnerKind, fx::kEffectMonster);
    EXPECT_FLOAT_EQ(next.m_vPos.x, 5) << "start mode 3 takes the parent's position";
    rig.system.Update(0.05f);
    EXPECT_FLOAT_EQ(rig.system.GetRunning().front()->m_fElapsed, 0.05f);

    SystemRig loop;
    loop.Load(OneGroup(1, {{Effect(3, 0, 0), {3}}}, {3}));
    loop.system.AddEffectAtPos(1, 0, 0, 0);
    // The effect ends in each update and is its own child, so the count holds at 1 instead of
    // growing or falling to 0. The owner kind -1 of a start at a position passes down the chain.
    for (int i = 0; i < 5; ++i) {
        loop.system.Update(0.05f);
        ASSERT_EQ(loop.system.GetRunning().size(), 1u) << i;
        EXPECT_EQ(loop.system.GetRunning().front()->m_nOwnerKind, -1);
    }
}

TEST(EffectSystem, ParticlesFadeWhenTheirEmitterEndsAndOutliveIt) {
    SystemRig rig;
    fx::CEffectInfo e = Effect(1, 0, 0.3f);
    e.m_bFadeWithEmitter = 1;
    e.m_LifeTime = {50, 50};
    rig.Load(OneGroup(1, {{e, {}}}, {1}));
    rig.system.AddEffectToEntity(1, fx::kEffectMonster, 4);
    rig.system.Update(0.05f);  // the first batch
    // Steps of 0.2 are capped, so the emitter's time is 0.05 + 3 * 0.08 = 0.29, just short of its
    // 0.3 s. The fourth capped step reaches 0.37 and ends it.
    rig.system.Update(0.2f);
    rig.system.Update(0.2f);
    rig.system.Update(0.2f);
    ASSERT_EQ(rig.system.GetParticles().size(), 1u);
    // Valid while the system holds the particle; it must not be read after the last Update below,
    // which removes it.
    const fx::CEffectParticle& p = *rig.system.GetParticles().front();
    const size_t trail = p.m_Trail.size();
    ASSERT_EQ(trail, 3u) << "the trail length";
    rig.system.Update(0.2f);  // the emitter ends: in the same update its particle starts fading
    EXPECT_TRUE(rig.system.GetRunning().empty());
    ASSERT_EQ(rig.system.GetParticles().size(), 1u);
    EXPECT_TRUE(p.m_bFading);
    EXPECT_EQ(p.m_Trail.size(), trail - 1);
    // The two points left go in these two updates. The particle outlasts the update that empties
    // its trail and is removed by the next one.
    for (size_t i = 0; i < trail - 1; ++i) rig.system.Update(0.05f);
    EXPECT_EQ(rig.system.GetParticles().size(), 1u);
    rig.system.Update(0.05f);
    EXPECT_TRUE(rig.system.GetParticles().empty()) << "an empty trail dies before its lifetime";
}

TEST(EffectSystem, WithoutASessionEmittersEndAtOnce) {
    SystemRig rig;
    rig.host.session = false;
    rig.Load(OneGroup(1, {{Effect(1, 1, 0), {}}}, {1}));
    rig.system.AddEffectToEntity(1, fx::kEffectAvatar, 1);
    rig.system.Update(0.05f);
    // One update removes the emitter and lets out no particle, though the effect asks for one.
    EXPECT_TRUE(rig.system.GetRunning().empty());
    EXPECT_TRUE(rig.system.GetParticles().empty());
}

TEST(EffectSystem, DrawResetsTheClockAndDrawsLiveParticles) {
    SystemRig rig;
    testsupport::FakeFrameTexture texture(1);
    fx::CEffectInfo e = Effect(1, 0, 5);
    e.m_strTexture = "fire";
    fixtures::EffectorSpec spec = OneGroup(1, {{e, {}}}, {1});
    // The two steps below add up to 0.16, more than this period, before Draw sets the clock to 0.
    spec.clockPeriod = 0.1f;
    ASSERT_TRUE(rig.system.LoadEffectBytes(fixtures::WriteEffectorFile(spec), "p.3PE",
                                           [&](const std::string&) { return &texture; }));
    rig.system.AddEffectToEntity(1, fx::kEffectMonster, 4);
    rig.system.Update(0.08f);
    rig.system.Update(0.08f);
    testsupport::RecordingFxGL gl;
    fx::CScopedFxGL install(gl);
    rig.system.Draw();
    EXPECT_EQ(rig.system.GetClock(), 0);
    EXPECT_EQ(gl.Count("bind"), 1u);
    EXPECT_EQ(gl.LastState(GL_BLEND), 0);
}

}  // namespace
