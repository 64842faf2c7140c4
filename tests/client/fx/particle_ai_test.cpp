/*
 * Drives particle emitters and their manager against a fake host and compares each particle's
 * position, motion, size and rotation with values the tests work out for themselves. An emitter is
 * configured, given a host and a source and target, activated to wake particles from its pool, and
 * then updated; the manager does the same from scripts that list emitter ids. Updates pass 0.06 s
 * because the simulation moves in fixed steps of 0.05 s, at most one per call, so each such call
 * is exactly one step. Tests with random values seed the game's generator and draw from a twin of
 * it, which works only while both draw in the same order.
 */
#include "client/fx/particle_ai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/fx/effect_template.h"
#include "client/fx/particle_manager.h"
#include "particle_ai_test.h"
#include "tests/support/fake_effect_host.h"
#include "tests/support/recording_fx_gl.h"

namespace {

using aitest::Configure;
using aitest::Entity;
using aitest::Point;
using aitest::ScopedSeed;
using aitest::StraightParams;
using testsupport::FakeEffectHost;

// Compares each axis with an absolute tolerance of 1e-4, which absorbs float rounding over the few
// steps taken here. A NaN fails it too.
void ExpectVec(const OPENGLVECTOR3& v, float x, float y, float z, const std::string& what) {
    EXPECT_NEAR(v.x, x, 1e-4) << what;
    EXPECT_NEAR(v.y, y, 1e-4) << what;
    EXPECT_NEAR(v.z, z, 1e-4) << what;
}

// Holds one configured emitter and its host for tests that need no manager. The test still has to
// set the source and target and call Activate before an update has anything to move.
struct EmitterRig {
    explicit EmitterRig(const ParticleAIParams& p) {
        Configure(emitter, p);
        emitter.SetHost(&host);
    }
    // Declared before the emitter, so it is destroyed after the emitter that was given its
    // address.
    FakeEffectHost host;
    CParticleAI emitter;
};

TEST(ParticleAIActivation, APoolWakesNoMoreThanItHoldsAndAgainOnlyWhenOneEnded) {
    ParticleAIParams p = StraightParams();
    p.m_nParticleCount = 3;
    // More per activation than the pool holds: the first call wakes 3, not 5, and the second finds
    // no idle particle.
    p.m_nPerActivation = 5;
    p.m_fLife = 0.01f;
    EmitterRig rig(p);
    rig.emitter.SetSourceTarget(Point(0, 0, 0), Point(0, 0, 0));
    EXPECT_EQ(3, rig.emitter.Activate());
    EXPECT_EQ(0, rig.emitter.Activate());
    // The second call woke nothing and leaves this at 2, the zero-based index of the third
    // particle.
    EXPECT_EQ(2, rig.emitter.GetLastWoken());
    rig.emitter.Update(0.06f, nullptr);  // one step of 0.05 ends every particle of life 0.01
    EXPECT_EQ(0u, rig.emitter.GetAliveCount());
    EXPECT_EQ(3, rig.emitter.Activate());
}

// Without random values: the particle starts at the source, aims at its target and carries its trail
// behind it, each older point one more motion back.
TEST(ParticleAIActivation, AimsAtItsTargetAndLaysItsTrailBehindItself) {
    ParticleAIParams p = StraightParams();
    p.m_nParticleCount = 2;
    p.m_nPerActivation = 2;
    p.m_nTrailLength = 4;
    // The box minimum is added to the aim point, so it shifts each expected aim below by (1, 0.5,
    // 1).
    p.m_fBoxMinXZ = 1, p.m_fBoxMinY = 0.5f;
    p.m_fStartRotation[0] = 10, p.m_fStartRotation[1] = 20, p.m_fStartRotation[2] = 30;
    EmitterRig rig(p);
    rig.host.owners[{fx::kEffectAvatar, 5}].pos = {100, 0, 0};
    rig.host.owners[{fx::kEffectMonster, 9}].pos = {0, 10, 40};
    rig.host.owners[{fx::kEffectMonster, 9}].sizeValue = 10;
    struct Case {
        const char* what;
        EffectAnchor source, target;
        OPENGLVECTOR3 start, aim;
    };
    // Worked aims: the avatar gives (100, 0, 0) + (0, 3, 9) + (1, 0.5, 1) = (101, 3.5, 10). The
    // monster gives y = 10 + 0.7 x 10 + 0.5 = 17.5, and its anchor offset of 7 appears on no axis.
    // The point (50, 50, 50) plays no part in its aim.
    const Case cases[] = {
        // A plain point target aims at box min itself.
        {"point to point", Point(4, 0, 1), Point(50, 50, 50), {4, 0, 1}, {1, 0.5f, 1}},
        // An avatar: its position plus the anchor offset plus box min.
        {"avatar source and target",
         Entity(1, 5, 0, 2, 0),
         Entity(1, 5, 0, 3, 9),
         {100, 2, 0},
         {101, 3.5f, 10}},
        // A monster: 0.7 of its size value above its position, without the offset.
        {"monster target", Point(0, 0, 0), Entity(2, 9, 7, 7, 7), {0, 0, 0}, {1, 17.5f, 41}},
    };
    for (const Case& c : cases) {
        // Configuring again empties the pool. Both particles of the previous case are still alive,
        // and with none idle Activate would return 0.
        Configure(rig.emitter, p);
        rig.emitter.SetSourceTarget(c.source, c.target);
        ASSERT_EQ(2, rig.emitter.Activate()) << c.what;
        const OPENGLVECTOR3 d{c.aim.x - c.start.x, c.aim.y - c.start.y, c.aim.z - c.start.z};
        const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Motion is the unit direction times the speed of 2. In the first case d = (-3, 0.5, 0)
        // with length 3.041, so the motion is about (-1.973, 0.329, 0) and trail point 3 lies
        // three motions back at x = 4 + 5.918 = 9.918.
        const OPENGLVECTOR3 m{d.x / l * 2, d.y / l * 2, d.z / l * 2};
        for (size_t i = 0; i < 2; ++i) {
            const SubParticle& sp = rig.emitter.GetParticles()[i];
            const auto trail = rig.emitter.GetTrail(i);
            ASSERT_EQ(4u, trail.size());
            for (size_t t = 0; t < 4; ++t) {
                const float k = static_cast<float>(t);
                ExpectVec(trail[t], c.start.x - k * m.x, c.start.y - k * m.y, c.start.z - k * m.z,
                          std::string(c.what) + " trail " + std::to_string(t) + " of particle " +
                              std::to_string(i));
            }
            ExpectVec(sp.m_vMotion, m.x, m.y, m.z, c.what);
            // Velocity starts out equal to the motion; the two part only in later steps.
            ExpectVec(sp.m_vVelocity, m.x, m.y, m.z, c.what);
            ExpectVec(sp.m_vSize, 1, 2, 1, c.what);
            ExpectVec(sp.m_vRotation, 10, 20, 30, c.what);
            EXPECT_EQ(0, sp.m_fFrameOffset);
            EXPECT_EQ(c.target.m_nKind, sp.m_Target.m_nKind) << "the particle takes the emitter's target";
        }
    }
    // An entity that is not there leaves the particles idle.
    Configure(rig.emitter, p);
    // Either end is enough to stop the activation: first the source entity is unknown to the host,
    // then the target. The pool was emptied just before, so the alive count of 0 comes from these
    // two calls.
    rig.emitter.SetSourceTarget(Entity(1, 6), Point(0, 0, 0));
    EXPECT_EQ(0, rig.emitter.Activate());
    rig.emitter.SetSourceTarget(Point(0, 0, 0), Entity(2, 10));
    EXPECT_EQ(0, rig.emitter.Activate());
    EXPECT_EQ(0u, rig.emitter.GetAliveCount());
}

// Every random value drawn in the documented order: start frame, rotation per axis, spread per axis,
// jitter motion per axis, size.
TEST(ParticleAIActivation, RandomStartValuesFollowTheSeededGenerator) {
    testsupport::FakeFrameTexture frames(6);
    ParticleAIParams p = StraightParams();
    p.m_pEmitterTexture = &frames;
    p.m_nParticleCount = 2;
    p.m_nPerActivation = 2;
    p.m_bRandomStartFrame = p.m_bRandomRotation = p.m_bRandomSpread = p.m_bJitter = p.m_bRandomSize = true;
    p.m_fSpreadMinXZ = -5, p.m_fSpreadMaxXZ = 5, p.m_fSpreadMinY = 1, p.m_fSpreadMaxY = 3;
    p.m_fSpeed = 8;
    p.m_fSizeMinXZ = 2, p.m_fSizeMaxXZ = 6;
    EmitterRig rig(p);
    // Has to be in place before Activate, which makes all the draws that the twin repeats below.
    ScopedSeed seed(1234);
    rig.emitter.SetSourceTarget(Point(10, 20, 30), Point(0, 0, 0));
    ASSERT_EQ(2, rig.emitter.Activate());
    auto next = [&] { return static_cast<float>(seed.twin.Next()); };
    for (size_t i = 0; i < 2; ++i) {
        const SubParticle& sp = rig.emitter.GetParticles()[i];
        // The start frame is held within the emitter's 6 frames, short of the last.
        const float frame = static_cast<float>(seed.twin.Next() % 5);
        EXPECT_EQ(frame, sp.m_fFrameOffset);
        // Each draw gets its own variable because C++ leaves the evaluation order of function
        // arguments open; drawn inside the ExpectVec call, the axes could swap.
        const float rx = static_cast<float>(seed.twin.Next() % 360),
                    ry = static_cast<float>(seed.twin.Next() % 360),
                    rz = static_cast<float>(seed.twin.Next() % 360);
        ExpectVec(sp.m_vRotation, rx, ry, rz, "rotation");
        // A range draws rand % (max - min + 1) + min, so both ends can occur: -5 to 5 gives 11
        // values less 5, and 1 to 3 gives 3 values plus 1.
        const float sx = static_cast<float>(seed.twin.Next() % 11) - 5,
                    sy = static_cast<float>(seed.twin.Next() % 3) + 1,
                    sz = static_cast<float>(seed.twin.Next() % 11) - 5;
        ExpectVec(rig.emitter.GetTrail(i)[0], 10 + sx, 20 + sy, 30 + sz, "spread");
        // Jitter motion: rand() % int(8 * 0.5 + 1) - 8 * 0.25.
        const float mx = static_cast<float>(seed.twin.Next() % 5) - 2,
                    my = static_cast<float>(seed.twin.Next() % 5) - 2,
                    mz = static_cast<float>(seed.twin.Next() % 5) - 2;
        // With speed 8 the divisor is 5 and the shift 2, so each axis gets a whole number from -2
        // to 2. This replaces the motion aimed at the target.
        ExpectVec(sp.m_vMotion, mx, my, mz, "jitter motion");
        // One draw serves all three axes: 6 - 2 + 1 = 5 values starting at 2.
        const float s = static_cast<float>(seed.twin.Next() % 5) + 2;
        ExpectVec(sp.m_vSize, s, s, s, "random size");
    }
    // Both generators must now stand at the same place; a draw too many or too few in Activate
    // would set them apart here.
    EXPECT_EQ(next(), static_cast<float>(platform::GetGameRandom().Next())) << "no further draw";
}

// Divisors that come out 0 count as 1, and values no int can hold do not reach a cast.
TEST(ParticleAIActivation, DegenerateRandomRangesDrawWithoutFault) {
    struct Case {
        const char* what;
        float spreadMin, spreadMax, speed, sizeMin, sizeMax;
        // Expected start x and size. A NaN in x marks a case that only has to run through, and its
        // size is then not compared either.
        float x, size;
    };
    // In the first case the spread runs from 3 to 2, so the divisor 2 - 3 + 1 is 0 and counts as
    // 1. Any number modulo 1 is 0, which leaves the minimum: x = 3, and likewise size = 4. With
    // speed -2 the jitter divisor int(-2 x 0.5 + 1) is 0 as well.
    const Case cases[] = {
        {"range of -1", 3, 2, 0, 4, 3, 3, 4},
        {"huge range", -3e38f, 3e38f, 0, 0, 0, std::nanf(""), 0},
        {"not a number", std::nanf(""), 1, std::nanf(""), 0, 0, std::nanf(""), 0},
        {"speed -2", 0, 0, -2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ParticleAIParams p = StraightParams();
        p.m_bRandomSpread = p.m_bRandomSize = p.m_bJitter = true;
        p.m_fSpreadMinXZ = p.m_fSpreadMinY = c.spreadMin;
        p.m_fSpreadMaxXZ = p.m_fSpreadMaxY = c.spreadMax;
        p.m_fSpeed = c.speed;
        // With an interval of 0 the jitter clock is past it at each step, so the updates at the
        // end of the loop all kick.
        p.m_fJitterInterval = 0;
        p.m_fSizeMinXZ = c.sizeMin, p.m_fSizeMaxXZ = c.sizeMax;
        EmitterRig rig(p);
        rig.emitter.SetSourceTarget(Point(0, 0, 0), Point(0, 0, 0));
        ASSERT_EQ(1, rig.emitter.Activate()) << c.what;
        if (!std::isnan(c.x)) {
            EXPECT_EQ(c.x, rig.emitter.GetTrail(0)[0].x) << c.what;
            EXPECT_EQ(c.size, rig.emitter.GetParticles()[0].m_vSize.x) << c.what;
        }
        // Jitter kicks with the same divisors, step after step.
        for (int i = 0; i < 3; ++i) rig.emitter.Update(0.06f, nullptr);
    }
}

TEST(ParticleAIPool, HostileSizesAreHeldAndATrailOfNoneStillHoldsThePosition) {
    struct Case {
        int32_t count, trail;
        size_t particles, positions;
    };
    // The count is held to 0 to 1024, and the trail to at least 1 and to no more positions than
    // 65536 shared among the particles: 65536 / 10 = 6553 and 65536 / 1024 = 64. A count of -1
    // gives an empty pool but keeps its trail length of 5.
    const Case cases[] = {{3, 0, 3, 1},          {3, -7, 3, 1},           {-1, 5, 0, 5},
                          {2700007, 2, 1024, 2}, {10, 2800007, 10, 6553}, {1024, 1024, 1024, 64}};
    for (const Case& c : cases) {
        ParticleAIParams p = StraightParams();
        p.m_nParticleCount = c.count;
        p.m_nTrailLength = c.trail;
        CParticleAI e;
        Configure(e, p);
        EXPECT_EQ(c.particles, e.GetParticles().size()) << c.count;
        EXPECT_EQ(static_cast<int32_t>(c.positions), e.GetTrailLength()) << c.trail;
        // Only the pool is cut down. Code that reads the count from the params can therefore see
        // more particles than exist and has to take the pool's size instead.
        EXPECT_EQ(c.count, e.GetParams().m_nParticleCount) << "the template's value stays as given";
    }
}

// The fixed step: 0.05 s steps taken from frames of 0.02 s step on every third frame, and the rest of
// 0.01 s counts toward the next; a long frame still takes one step.
TEST(ParticleAIUpdate, StepsWithTheFixedTimeStepAtMostOncePerFrame) {
    ParticleAIParams p = StraightParams();
    EmitterRig rig(p);
    rig.emitter.SetSourceTarget(Point(0, 0, 0), Point(0, 0, 0));
    ASSERT_EQ(1, rig.emitter.Activate());
    // The time saved up runs 0.02, 0.04, 0.06 (step, 0.01 left), 0.03, 0.05, 0.07 (step, 0.02
    // left). The fifth frame only reaches 0.05 and does not step, since the sum has to exceed the
    // step length.
    const float frames[] = {0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.5f, 0.5f};
    const float ages[] = {0, 0, 0.05f, 0.05f, 0.05f, 0.1f, 0.15f, 0.2f};
    for (size_t i = 0; i < std::size(frames); ++i) {
        rig.emitter.Update(frames[i], nullptr);
        EXPECT_NEAR(ages[i], rig.emitter.GetParticles()[0].m_fAge, 1e-6) << "frame " << i;
    }
    // The sixth frame left 0.02; the long frames count 0.08 each: 0.05, then 0.08.
    EXPECT_NEAR(0.08f, rig.emitter.GetAccumulator(), 1e-6);
    // This clock reads 4 after four steps, while the particle's age reads 0.2: it does not run in
    // seconds.
    EXPECT_EQ(4.0f, rig.emitter.GetEmitterClock());
}

// Straight flight over a few steps against the formulas: position += motion; size += size x factor +
// growth, clamped; rotation += spin x step unless faced; trail one step behind; end after the life.
TEST(ParticleAIUpdate, StraightFlightGrowsSpinsAndEndsAfterItsLife) {
    ParticleAIParams p = StraightParams();
    p.m_fSizeFactor = 0.5f;
    p.m_fGrowthXZ = 1, p.m_fGrowthY = -1;
    p.m_fSizeMaxXZ = 20;
    p.m_fSpin[0] = 100, p.m_fSpin[1] = 200, p.m_fSpin[2] = 300;
    // Facing the pitch takes the third rotation axis away from the spin, so rot.z stays 0 below
    // although its spin is 300.
    p.m_bFacePitch = true;
    // The end clock reads 0.05, 0.10 and 0.15, so the particle lives through two steps and ends in
    // the third.
    p.m_fLife = 0.12f;
    EmitterRig rig(p);
    rig.emitter.SetSourceTarget(Point(0, 0, 5), Point(0, 0, 0));  // aims at box min (0, 0, 0)
    ASSERT_EQ(1, rig.emitter.Activate());
    OPENGLVECTOR3 pos{0, 0, 5}, size{1, 2, 1}, rot{};
    const float m = -2;  // motion along z
    for (int step = 1; step <= 3; ++step) {
        rig.emitter.Update(0.06f, nullptr);
        const SubParticle& sp = rig.emitter.GetParticles()[0];
        if (step == 3) {
            EXPECT_FALSE(sp.m_bAlive) << "end clock 0.15 passed life 0.12";
            break;
        }
        pos.z += m;
        // Growth works on the size before the step. X goes 1, 2.5, 4.75, while y stays at 2
        // because its gain of 2 x 0.5 is cancelled by the growth of -1. Only x and z have an upper
        // limit here.
        size = {std::min(size.x + size.x * 0.5f + 1, 20.0f), size.y + size.y * 0.5f - 1,
                std::min(size.z * 1.5f + 1, 20.0f)};
        rot = {rot.x + 100 * 0.05f, rot.y + 200 * 0.05f, rot.z};
        const std::string what = "step " + std::to_string(step);
        ASSERT_TRUE(sp.m_bAlive) << what;
        ExpectVec(rig.emitter.GetTrail(0)[0], pos.x, pos.y, pos.z, what);
        // After a step, point 1 holds the new position and not the one before the move: z is 3 for
        // both points after step 1.
        ExpectVec(rig.emitter.GetTrail(0)[1], pos.x, pos.y, pos.z, what + ": the trail moved up behind it");
        ExpectVec(sp.m_vSize, size.x, size.y, size.z, what);
        ExpectVec(sp.m_vRotation, rot.x, rot.y, rot.z, what);
        EXPECT_NEAR(0.05f * static_cast<float>(step), sp.m_fAge, 1e-6) << what;
        EXPECT_NEAR(0.05f * static_cast<float>(step), sp.m_fEndClock, 1e-6) << what;
    }
}

// Drifting in the box: velocity clamped to the speed, a share of it turned into motion, gravity on y,
// the motion clamped, and the box pulling the velocity back by the distance outside it.
TEST(ParticleAIUpdate, DriftingParticlesFollowTheirVelocityAndTheBox) {
    ParticleAIParams p = StraightParams();
    // Mode 0 is the one where velocity feeds the motion and the box pulls; the straight flights
    // above leave the motion as it was set at the start.
    p.m_nMotionMode = 0;
    p.m_fSpeed = 4;
    p.m_fVelocityTransfer = 0.25f;
    p.m_fDirectionKeep = 0.5f;
    p.m_fGravity = -0.5f;
    p.m_fBoxMinXZ = -1, p.m_fBoxMaxXZ = 1, p.m_fBoxMinY = 0, p.m_fBoxMaxY = 2;
    EmitterRig rig(p);
    rig.host.owners[{fx::kEffectMonster, 3}].pos = {10, 0, 0};
    // Source at (10, 1, 6): aim at box min (-1, 0, -1) plus the monster (10, 0, 0).
    rig.emitter.SetSourceTarget(Point(10, 1, 6), Entity(2, 3, 0, 0, 0));
    ASSERT_EQ(1, rig.emitter.Activate());
    OPENGLVECTOR3 pos{10, 1, 6};
    OPENGLVECTOR3 d{9 - 10, 0 - 1, -1 - 6};
    const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    OPENGLVECTOR3 motion{d.x / l * 4, d.y / l * 4, d.z / l * 4};
    OPENGLVECTOR3 vel = motion;
    // The box travels with the target: the monster's (10, 0, 0) plus the box minimum (-1, 0, -1)
    // and maximum (1, 2, 1).
    const float lo[3] = {9, 0, -1}, hi[3] = {11, 2, 1};
    for (int step = 1; step <= 3; ++step) {
        rig.emitter.Update(0.06f, nullptr);
        float* pv[3] = {&pos.x, &pos.y, &pos.z};
        float* vv[3] = {&vel.x, &vel.y, &vel.z};
        float* mv[3] = {&motion.x, &motion.y, &motion.z};
        // The order matters. The velocity is clamped before a quarter of it goes into the motion,
        // and the position moves by the motion before that is clamped. On z in step 1, both start
        // at -3.921, so the motion becomes -0.980 - 1.960 = -2.940 and the position 6 - 2.940 =
        // 3.060.
        for (int a = 0; a < 3; ++a) {
            *vv[a] = std::clamp(*vv[a], -4.0f, 4.0f);
            *mv[a] = *vv[a] * 0.25f + *mv[a] * 0.5f;
            *vv[a] -= *vv[a] * 0.25f;
            if (a == 1) *mv[a] += -0.5f;
            *pv[a] += *mv[a];
            *mv[a] = std::clamp(*mv[a], -4.0f, 4.0f);
        }
        // The pull uses the position after the move and changes only the velocity, so it is felt
        // one step later. In step 1, z = 3.060 is 2.060 above the upper side 1, which takes the
        // velocity from -2.940 to -5; the next step clamps that to -4.
        for (int a = 0; a < 3; ++a) {
            if (*pv[a] < lo[a])
                *vv[a] += lo[a] - *pv[a];
            else if (*pv[a] > hi[a])
                *vv[a] -= *pv[a] - hi[a];
        }
        const SubParticle& sp = rig.emitter.GetParticles()[0];
        const std::string what = "step " + std::to_string(step);
        ExpectVec(rig.emitter.GetTrail(0)[0], pos.x, pos.y, pos.z, what);
        ExpectVec(sp.m_vMotion, motion.x, motion.y, motion.z, what);
        ExpectVec(sp.m_vVelocity, vel.x, vel.y, vel.z, what);
    }
}

// Jitter kicks and size pulses draw from the generator at their intervals.
TEST(ParticleAIUpdate, JitterKicksAndSizePulsesDrawAtTheirIntervals) {
    ParticleAIParams p = StraightParams();
    p.m_bJitter = true;
    p.m_fJitterInterval = 0.08f;
    p.m_fSpeed = 3;
    p.m_bPulse = true;
    p.m_fPulseInterval = 0.07f;
    // With pulsing on, this factor sets how strong a pulse can be instead of scaling the size at
    // each step.
    p.m_fSizeFactor = 0.4f;
    EmitterRig rig(p);
    ScopedSeed seed(77);
    rig.emitter.SetSourceTarget(Point(0, 0, 0), Point(0, 0, 0));
    ASSERT_EQ(1, rig.emitter.Activate());
    auto draw = [&](int divisor) { return static_cast<float>(seed.twin.Next() % divisor); };
    // A braced list is evaluated from left to right, so x, y and z take their draws in that order.
    // Each comes out as -0.75 or 0.25, the shift being 3 x 0.25.
    OPENGLVECTOR3 motion{draw(2) - 0.75f, draw(2) - 0.75f, draw(2) - 0.75f};  // int(3 x 0.5 + 1) = 2
    OPENGLVECTOR3 vel = motion, size{1, 2, 1};
    float jitterClock = 0, pulseClock = 0;
    for (int step = 1; step <= 4; ++step) {
        rig.emitter.Update(0.06f, nullptr);
        jitterClock += 0.05f;
        // The clock reads 0.05, then 0.10, and starts again from 0, so kicks fall in steps 2 and
        // 4.
        if (jitterClock > 0.08f) {
            vel = {vel.x + draw(7) - 3, vel.y + draw(7) - 3, vel.z + draw(7) - 3};  // int(3 x 2 + 1) = 7
            jitterClock = 0;
        }
        // This clock counts down from 0, so the first step pulses at once. It is then set to 0.07
        // and runs 0.02, -0.03, which puts the next pulse in step 3.
        pulseClock -= 0.05f;
        float change = 0;
        const bool pulsed = pulseClock < 0;
        if (pulsed) {
            // The draw of 0 to 40 less 20, in hundredths, changes the size by -0.2 to 0.2, the
            // same on each axis.
            change = (draw(41) - 0.4f * 50) * 0.01f;  // int(0.4 x 100) + 1 = 41
            pulseClock = 0.07f;
        }
        const SubParticle& sp = rig.emitter.GetParticles()[0];
        const std::string what = "step " + std::to_string(step);
        ExpectVec(sp.m_vVelocity, vel.x, vel.y, vel.z, what);
        if (pulsed) ExpectVec(sp.m_vSizeChange, change, change, change, what);
        // The change is added at each step, between pulses too. It is read back from the particle
        // and compared with the drawn value only in the steps that pulse.
        size = {size.x + sp.m_vSizeChange.x, size.y + sp.m_vSizeChange.y, size.z + sp.m_vSizeChange.z};
        ExpectVec(sp.m_vSize, size.x, size.y, size.z, what);
        // Motion mode 2 never turns the velocity into motion.
        ExpectVec(sp.m_vMotion, motion.x, motion.y, motion.z, what);
    }
}

// One way for a particle to end. An aliveAfter of 0 means that it ends in its very first step, and
// -1 that it is still alive after the six steps the test runs.
struct EndCase {
    const char* what;
    int16_t endMode;
    EffectAnchor target;
    int frames;
    float frameSpeed;
    int aliveAfter;  // steps the particle lives through; -1 all
    bool endScript;
};

// End modes: 2 and 4 end on passing the target, 4 and 3 and 5 start the end script as they end, 5 counts
// the emitter's frames, and a particle whose target is gone or without a session ends at once.
TEST(ParticleAIUpdate, EndModesEndParticlesAndStartTheirEndScript) {
    // The particle runs from z = 10 through 8, 6, 4 to 2. With the target at z = 3 it has passed
    // after four steps and ends in the fifth. Mode 5 has counted 25 x 0.10 = 2.5 frames after two
    // steps and 3.75 in the third, where it ends. Modes 2 and 5 ignore the life: their endless
    // cases run 0.3 s against 0.12.
    const std::vector<EndCase> cases = {
        {"1: after the life", 1, aitest::Point(0, 0, -100), 0, 0, 2, false},
        {"2: target ahead", 2, aitest::Point(0, 0, -100), 0, 0, -1, false},
        {"2: target behind the source", 2, aitest::Point(0, 0, 100), 0, 0, 0, false},
        {"3: after the life, with script", 3, aitest::Point(0, 0, -100), 0, 0, 2, true},
        {"4: passes the target", 4, aitest::Point(0, 0, 3), 0, 0, 4, true},
        {"5: 4 frames at 25 a second", 5, aitest::Point(0, 0, -100), 4, 25, 2, true},
        {"5: no frames never ends", 5, aitest::Point(0, 0, -100), 0, 10, -1, false},
        {"target entity gone", 1, aitest::Entity(2, 99), 0, 0, 0, false},
    };
    for (const EndCase& c : cases) {
        testsupport::FakeFrameTexture texture(c.frames);
        ParticleAIParams p = StraightParams();
        p.m_nEndMode = c.endMode;
        p.m_fLife = 0.12f;
        p.m_pEmitterTexture = c.frames > 0 ? &texture : nullptr;
        p.m_fFrameSpeed = c.frameSpeed;
        p.m_nEndScriptID = 50;
        CParticleManager manager;
        FakeEffectHost host;
        // The monster has to exist while Activate runs, or no particle would wake; the case with
        // the lost target removes it afterwards.
        host.owners[{fx::kEffectMonster, 99}].pos = {0, 0, -100};
        manager.SetHost(&host);
        manager.CreateEmitters(2);
        Configure(*manager.GetEmitter(0), p, 1);
        ParticleAIParams second = StraightParams();
        // Each start of the script wakes one particle of this emitter, which is never updated
        // here, so its alive count tells how often the script ran.
        second.m_nParticleCount = 4;
        second.m_nPerActivation = 1;
        Configure(*manager.GetEmitter(1), second, 2);
        CEff3DScriptProp scripts;
        auto script = std::make_unique<CEff3DScript>();
        script->m_nID = 50;
        const int32_t emitterIds[] = {2};
        script->m_EmitterIDs = emitterIds;
        scripts.AddScript(std::move(script));
        manager.SetScripts(&scripts);
        CParticleAI& e = *manager.GetEmitter(0);
        // From (0, 0, 10) toward box min (0, 0, 0) at 2 a step; end modes 2 and 4 watch the target.
        e.SetSourceTarget(Point(0, 0, 10), c.target);
        ASSERT_EQ(1, e.Activate()) << c.what;
        if (c.target.m_nKind == 2) host.owners.erase({fx::kEffectMonster, 99});
        int lived = -1;
        OPENGLVECTOR3 endedAt{};
        for (int step = 0; step < 6 && lived < 0; ++step) {
            // Taken before the step because a particle ends before it moves, and the end script
            // starts from this position.
            const OPENGLVECTOR3 before = e.GetTrail(0)[0];
            // The manager goes along so that an ending particle can start its script through it;
            // tests without scripts pass null.
            e.Update(0.06f, &manager);
            if (!e.GetParticles()[0].m_bAlive) lived = step, endedAt = before;
        }
        EXPECT_EQ(c.aliveAfter, lived) << c.what;
        const size_t started = manager.GetEmitter(1)->GetAliveCount();
        EXPECT_EQ(c.endScript ? 1u : 0u, started) << c.what;
        if (c.endScript && started == 1) {
            const EffectAnchor& source = manager.GetEmitter(1)->GetSource();
            // Kind 0 is a plain point: the script gets a fixed place, not the entity or particle
            // it came from.
            EXPECT_EQ(0, source.m_nKind) << c.what;
            EXPECT_FLOAT_EQ(endedAt.z, source.z) << c.what << ": the script starts where the particle ended";
        }
    }
    // Without a session every particle ends at its first step.
    ParticleAIParams p = StraightParams();
    EmitterRig rig(p);
    rig.host.session = false;
    rig.emitter.SetSourceTarget(Point(0, 0, 0), Point(0, 0, 0));
    // Waking does not ask for a session; only the step does.
    ASSERT_EQ(1, rig.emitter.Activate());
    rig.emitter.Update(0.06f, nullptr);
    EXPECT_EQ(0u, rig.emitter.GetAliveCount());
}

// A periodic script starts at each script interval from the particle's position, never with id -1.
TEST(ParticleAIUpdate, PeriodicScriptsStartAtTheirIntervalUnlessTheIdIsNone) {
    for (int32_t id : {60, -1}) {
        CParticleManager manager;
        FakeEffectHost host;
        manager.SetHost(&host);
        manager.CreateEmitters(2);
        ParticleAIParams p = StraightParams();
        p.m_fScriptInterval = 0.12f;
        p.m_nPeriodicScriptID = id;
        Configure(*manager.GetEmitter(0), p, 1);
        ParticleAIParams second = StraightParams();
        // Ten particles, woken one at a time, so that the pool cannot run out and hide a further
        // start.
        second.m_nParticleCount = 10, second.m_nPerActivation = 1;
        Configure(*manager.GetEmitter(1), second, 2);
        CEff3DScriptProp scripts;
        // A script with id -1 is really in the store, so a count of 0 shows that the id itself is
        // refused and not merely that nothing was found.
        for (int32_t sid : {60, -1}) {
            auto s = std::make_unique<CEff3DScript>();
            s->m_nID = sid;
            const int32_t emitterIds[] = {2};
            s->m_EmitterIDs = emitterIds;
            scripts.AddScript(std::move(s));
        }
        manager.SetScripts(&scripts);
        manager.GetEmitter(0)->SetSourceTarget(Point(0, 0, 0), Point(0, 0, -100));
        ASSERT_EQ(1, manager.GetEmitter(0)->Activate());
        for (int step = 0; step < 6; ++step) {
            manager.GetEmitter(0)->Update(0.06f, &manager);
        }
        // Script clock 0.15 passes 0.12 at steps 3 and 6.
        EXPECT_EQ(id < 0 ? 0u : 2u, manager.GetEmitter(1)->GetAliveCount()) << id;
    }
}

// Placement modes: which entity is the source and which the target, with or without the offset.
TEST(ParticleManagerStart, PlacementModesChooseSourceAndTarget) {
    struct Case {
        int16_t mode;
        int32_t sourceId, targetId;
        bool offset;
    };
    // The second and third columns name the entity by its id, which is also its index into kinds
    // below: 1 is the avatar, 2 the monster, and 0 a plain point. Mode 4, for example, has the
    // monster as both source and target.
    const Case cases[] = {{0, 1, 1, false}, {1, 1, 1, true},  {2, 1, 2, false}, {3, 1, 2, true},
                          {4, 2, 2, false}, {5, 2, 1, false}, {6, 2, 1, true},  {7, 0, 0, false}};
    for (const Case& c : cases) {
        CParticleManager manager;
        FakeEffectHost host;
        manager.SetHost(&host);
        manager.CreateEmitters(1);
        ParticleAIParams p = StraightParams();
        p.m_nPlacementMode = c.mode;
        Configure(*manager.GetEmitter(0), p, 8);
        CEff3DScript script;
        // No emitter has id 404; the script passes over it and still sets up emitter 8.
        const int32_t emitterIds[] = {8, 404};
        script.m_EmitterIDs = emitterIds;
        script.m_strSound = "flash.wav";
        // Neither entity is registered with the host, yet the source and target are stored and the
        // sound plays once: both happen whether or not a particle wakes.
        manager.StartEntityEffect(script, fx::kEffectAvatar, 1, fx::kEffectMonster, 2, 3, 4, 5);
        const EffectAnchor& s = manager.GetEmitter(0)->GetSource();
        const EffectAnchor& t = manager.GetEmitter(0)->GetTarget();
        const int32_t kinds[3] = {0, fx::kEffectAvatar, fx::kEffectMonster};
        EXPECT_EQ(kinds[c.sourceId], s.m_nKind) << c.mode;
        EXPECT_EQ(c.mode == 7 ? 0 : c.sourceId, s.m_nID) << c.mode;
        EXPECT_EQ(kinds[c.targetId], t.m_nKind) << c.mode;
        EXPECT_EQ(c.offset ? 3.0f : 0.0f, s.x) << c.mode;
        EXPECT_EQ(c.offset ? 5.0f : 0.0f, t.z) << c.mode;
        EXPECT_EQ(std::vector<std::string>{"flash.wav"}, host.sounds) << c.mode;
    }
}

// Placements 1, 3 and 6 put an avatar's weapon point where the anchor offset would go.
TEST(ParticleManagerStart, WeaponPlacementsUseTheAvatarsWeaponPoint) {
    for (int16_t mode : {0, 1}) {
        CParticleManager manager;
        FakeEffectHost host;
        auto& avatar = host.owners[{fx::kEffectAvatar, 1}];
        avatar.pos = {10, 0, 0};
        avatar.weaponPoint = {0, 5, 0};
        avatar.hasWeaponPoint = true;
        manager.SetHost(&host);
        manager.CreateEmitters(1);
        ParticleAIParams p = StraightParams();
        p.m_nPlacementMode = mode;
        // The particle's place is taken from the source again in the update, which brings the
        // weapon point into the position checked below.
        p.m_nMotionMode = 3;  // stuck to the source
        Configure(*manager.GetEmitter(0), p, 8);
        CEff3DScript script;
        const int32_t emitterIds[] = {8};
        script.m_EmitterIDs = emitterIds;
        // The anchor offset of 2 on y tells the outcomes apart: mode 1 has to give the weapon
        // point's 5, not 2 and not the sum 7, while mode 0 uses neither and gives 0.
        manager.StartEntityEffect(script, fx::kEffectAvatar, 1, 0, 0, 0, 2, 0);
        CParticleAI& e = *manager.GetEmitter(0);
        e.Update(0.06f, nullptr);
        ExpectVec(e.GetTrail(0)[0], 10, mode == 1 ? 5.0f : 0.0f, 0, "mode " + std::to_string(mode));
    }
}

TEST(ParticleManagerStart, ScriptsStartTheFirstEmitterOfEachListedId) {
    CParticleManager manager;
    FakeEffectHost host;
    manager.SetHost(&host);
    manager.CreateEmitters(3);
    for (int i = 0; i < 3; ++i)
        Configure(*manager.GetEmitter(static_cast<size_t>(i)), StraightParams(), i == 2 ? 9 : 7);
    CEff3DScript script;
    // The emitters carry ids 7, 7 and 9. The listed order need not follow theirs, and id 5, which
    // none has, does not stop the ids after it.
    const int32_t emitterIds[] = {9, 5, 7};
    script.m_EmitterIDs = emitterIds;
    manager.StartEffectScript(script, Point(1, 2, 3), Point(0, 0, 0));
    EXPECT_EQ(1u, manager.GetEmitter(0)->GetAliveCount());
    EXPECT_EQ(0u, manager.GetEmitter(1)->GetAliveCount()) << "only the first emitter with id 7";
    EXPECT_EQ(1u, manager.GetEmitter(2)->GetAliveCount());
    EXPECT_TRUE(host.sounds.empty()) << "a script without a sound plays none";
    EXPECT_FALSE(manager.StartEffectScript(12, Point(0, 0, 0), Point(0, 0, 0))) << "no script store";
}

}  // namespace
