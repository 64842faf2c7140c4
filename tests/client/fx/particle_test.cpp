/*
 * Checks the particle pool without drawing: how records are taken and freed, what a spawn writes
 * into them, how Update moves and ages them, and how CParticleStepper turns frame times into
 * steps. Simple and Preset build the inputs, Spawn or a preset spawn fills a record, and the tests
 * read it back through GetParticle. Random values are predicted by a twin generator, which works
 * only while the twin is drawn from in the same order as the pool draws. The preset store is
 * shared state, so the test that sets it clears it again.
 */
#include "client/fx/particle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "client/fx/effect_template.h"
#include "platform/game_random.h"

namespace {

using fx::CParticle;
using fx::ParticleSpawn;

/// Installs a seeded generator and keeps a twin with the same seed to predict its draws.
struct SeededRandom {
    // Both generators must start from the same seed, since a value from the twin predicts the one
    // the pool draws at the same position in the sequence.
    explicit SeededRandom(uint32_t seed) {
        used.Seed(seed);
        twin.Seed(seed);
    }
    int Next() { return twin.Next(); }
    platform::GameRandom used, twin;
    // Declared after the generator it installs, so it is destroyed first and the installed pointer
    // never outlives its object.
    CScopedInstall<platform::GameRandom> install{used};
};

ParticleSpawn Simple(float life = 10) {
    ParticleSpawn s;
    s.vel = {1, 2, 3};
    s.lifeTime = life;
    s.midTime = life / 2;
    s.shape = 3;
    return s;
}

// The slots hold raw 32-bit words, so a float is stored by its bit pattern: 1.0f becomes
// 0x3F800000, not 1. Nothing checks the range, so first plus the number of values must stay within
// the array.
void SetNumbers(CEffectTemplate& t, size_t first, std::initializer_list<float> values) {
    for (float v : values) t.m_nNumbers[first++] = std::bit_cast<uint32_t>(v);
}

CEffectTemplate Preset() {
    CEffectTemplate t;
    t.m_nID = 42;
    SetNumbers(t, 0, {10, 20, 30});        // offset
    SetNumbers(t, 3, {1, 0, 0});           // velocity
    SetNumbers(t, 6, {0, 0, 0});           // target velocity
    SetNumbers(t, 9, {0.5f, 0.6f, 0.7f});  // colour
    SetNumbers(t, 24, {0, 5, 20, 0});      // steering, mid, lifetime, start age
    // The shape is a plain integer in its slot, which is why it does not go through SetNumbers.
    t.m_nNumbers[30] = 3;                  // shape
    return t;
}

TEST(ParticlePool, SpawnTakesFirstDeadRecordAndFullPoolDropsIt) {
    CParticle pool;
    pool.Init(32);
    std::vector<fx::CParticleHandle> handles;
    for (int i = 0; i < 32; ++i) handles.push_back(pool.Spawn(Simple()));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(handles[static_cast<size_t>(i)].GetIndex(), i);
    const auto before = pool.GetParticle(31).m_vPos;
    // The 33rd spawn gets an empty handle, and no live particle is overwritten to make room for
    // it.
    EXPECT_FALSE(pool.Spawn(Simple()));
    EXPECT_EQ(pool.CountAlive(), 32);
    EXPECT_EQ(pool.GetParticle(31).m_vPos.x, before.x);

    // Slot 5 is now the only dead record, so the search from the front has to return it.
    handles[5].Kill();
    EXPECT_EQ(pool.Spawn(Simple()).GetIndex(), 5);

    CParticle unsized;  // an NPC's pool: spawns, steps and clears nothing
    EXPECT_FALSE(unsized.Spawn(Simple()));
    unsized.Update(1);
    unsized.ClearAll();
    EXPECT_EQ(unsized.GetCount(), 0);
}

TEST(ParticlePool, APoolSizedForItsFirstSpawnTakesItsRoomThenAndHoldsAsManyAsInit) {
    CParticle pool;
    pool.InitOnFirstSpawn(3);
    // The count stays 0 until the first Spawn takes room for three records, so an emitter that
    // never spawns holds none.
    EXPECT_EQ(pool.GetCount(), 0);
    pool.Update(1);  // nothing to step yet
    std::vector<fx::CParticleHandle> handles;
    for (int i = 0; i < 3; ++i) handles.push_back(pool.Spawn(Simple()));
    EXPECT_EQ(pool.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(handles[static_cast<size_t>(i)].GetIndex(), i);
    EXPECT_FALSE(pool.Spawn(Simple())) << "full";
    handles[1].Kill();
    EXPECT_FALSE(handles[1].IsAlive());
    EXPECT_EQ(pool.Spawn(Simple()).GetIndex(), 1);
    EXPECT_EQ(pool.CountAlive(), 3);

    pool.Init(2);  // sized again at once: the room is taken now and the old particles are gone
    EXPECT_EQ(pool.GetCount(), 2);
    EXPECT_EQ(pool.CountAlive(), 0);
}

TEST(ParticlePool, HandlesEndOnlyTheirOwnParticleWhileThePoolLives) {
    // Held by pointer so that the pool can be destroyed while a handle to it still exists.
    auto pool = std::make_unique<CParticle>();
    pool->Init(4);
    auto first = pool->Spawn(Simple(2));
    ASSERT_TRUE(first.IsAlive());
    // A particle lives through the step that brings its age to its lifetime, 2, and ends only when
    // the age passes it, at 3.
    pool->Update(1);
    pool->Update(1);
    pool->Update(1);  // age 3 > lifetime 2: the particle died another way
    EXPECT_FALSE(first.IsAlive());
    auto second = pool->Spawn(Simple(2));
    // Reusing the same slot is what makes the next check meaningful: a handle that compared only
    // the index would kill the newcomer.
    ASSERT_EQ(second.GetIndex(), first.GetIndex());
    first.Kill();  // the slot now holds another particle: the old handle must not end it
    EXPECT_TRUE(second.IsAlive());
    second.Kill();
    EXPECT_FALSE(pool->GetParticle(0).m_bAlive);

    auto third = pool->Spawn(Simple());
    pool.reset();
    EXPECT_FALSE(third.IsAlive());
    third.Kill();  // a deleted pool: nothing to write to
}

TEST(ParticlePool, SpawnDrawsJitterInItsOrder) {
    SeededRandom rnd(1234);
    CParticle pool;
    pool.Init(4);
    ParticleSpawn s = Simple();
    s.velSpread = 3;
    s.angleSpread = 4;
    s.angles[0] = 10, s.angles[1] = 20, s.angles[2] = 30;
    s.randomFrame = true;
    pool.Spawn(s);
    // One draw is shared by the three angles and comes before the velocity draws. Spread 4 takes a
    // remainder by 4, giving -2 to +1, while a velocity spread of 3 takes a remainder by 3 + 1 and
    // subtracts 1.5. Each draw has its own statement because C++ leaves the order of draws within
    // one expression open.
    const float angle = -2.0f + static_cast<float>(rnd.Next() % 4);
    const float vx = 1 + static_cast<float>(rnd.Next() % 4) - 1.5f;
    const float vy = 2 + static_cast<float>(rnd.Next() % 4) - 1.5f;
    const float vz = 3 + static_cast<float>(rnd.Next() % 4) - 1.5f;
    const int offset = rnd.Next() % 10;
    const fx::stParticle& p = pool.GetParticle(0);
    EXPECT_FLOAT_EQ(p.m_fAngles[0], 10 + angle);
    EXPECT_FLOAT_EQ(p.m_fAngles[2], 30 + angle);
    EXPECT_FLOAT_EQ(p.m_vVel.x, vx);
    EXPECT_FLOAT_EQ(p.m_vVel.y, vy);
    EXPECT_FLOAT_EQ(p.m_vVel.z, vz);
    EXPECT_EQ(p.m_nFrameOffset, offset);

    // Whole-number jitter ranges: spread 3 gives -1.5..+1.5, spread 0 and below give 0 without a draw.
    for (int i = 0; i < 200; ++i) {
        const float j = fx::SpreadJitter(3);
        EXPECT_TRUE(j == -1.5f || j == -0.5f || j == 0.5f || j == 1.5f) << j;
    }
    // Only the installed generator is reseeded; the probe below starts from the same seed and
    // would differ in its next value if a call had drawn. Spread -1 matters most, because a
    // remainder by spread + 1 would divide by zero.
    rnd.used.Seed(99);
    EXPECT_EQ(fx::SpreadJitter(0), 0.0f);
    EXPECT_EQ(fx::SpreadJitter(-1), 0.0f);
    EXPECT_EQ(fx::SpreadJitter(-7), 0.0f);
    platform::GameRandom probe;
    probe.Seed(99);
    EXPECT_EQ(rnd.used.Next(), probe.Next()) << "no draw for an empty range";
}

TEST(ParticlePool, PresetSpawnsAtOffsetAndShapeSixColoursACopy) {
    SeededRandom rnd(5);
    CEffectTemplate preset = Preset();
    CParticle pool;
    pool.Init(8);
    // The preset's offset is added to the given point: (1, 2, 3) + (10, 20, 30) = (11, 22, 33).
    pool.SpawnFromPresetAt(preset, 1, 2, 3);
    const fx::stParticle& p = pool.GetParticle(0);
    EXPECT_FLOAT_EQ(p.m_vPos.x, 11);
    EXPECT_FLOAT_EQ(p.m_vPos.y, 22);
    EXPECT_FLOAT_EQ(p.m_vPos.z, 33);
    EXPECT_FLOAT_EQ(p.m_vVel.x, 1);
    EXPECT_FALSE(p.m_bLoop);

    preset.m_nNumbers[30] = 6;
    // One of the eight records is already taken, so seven of these spawns fit and the last three
    // are dropped. That leaves records 1 to 7 filled for the loop below.
    for (int i = 0; i < 10; ++i) pool.SpawnFromPresetExact({}, preset);
    EXPECT_FLOAT_EQ(preset.GetFloat(9), 0.5f) << "the shared preset keeps its colour";
    bool quarters[4] = {};
    for (int i = 1; i < pool.GetCount(); ++i) {
        const float q = pool.GetParticle(i).m_vColour.x;
        ASSERT_TRUE(q == 0 || q == 1 || q == 2 || q == 3) << q;
        quarters[static_cast<int>(q)] = true;
    }
    EXPECT_TRUE(quarters[0] || quarters[1] || quarters[2] || quarters[3]);

    CEffectProp store;
    store.Add(std::make_unique<CEffectTemplate>(Preset()));
    fx::SetParticlePresets(&store);
    CParticle byId;
    byId.Init(2);
    EXPECT_TRUE(byId.SpawnPreset({1, 1, 1}, 42, true));
    EXPECT_TRUE(byId.GetParticle(0).m_bLoop);
    EXPECT_FLOAT_EQ(byId.GetParticle(0).m_vPos.y, 21);
    EXPECT_FALSE(byId.SpawnPreset({}, 7, false)) << "an unknown preset spawns nothing";
    // The store is a local object, so the shared pointer to it has to be cleared before the test
    // returns.
    fx::SetParticlePresets(nullptr);
}

TEST(ParticlePool, StepsMoveSteerAgeAndEnd) {
    struct Case {
        const char* name;
        int shape;
        float startAge;
        bool loop;
        float life;
        int steps;
        float ageAfter;
        bool aliveAfter;
        float xAfter;
    };
    // Velocity x = 1 steering toward 3 at 0.5: 1, 2, 2.5, 2.75 ...
    const Case cases[] = {
        {"moves by the whole velocity", 3, 0, false, 10, 3, 3, true, 1 + 2 + 2.5f},
        {"waits while its age is at or below 0", 3, -5, false, 10, 5, 0, true, 0},
        {"starts moving after the wait", 3, -5, false, 10, 6, 1, true, 1},
        {"shape 18 keeps its place", 18, 0, false, 10, 3, 3, true, 0},
        {"ends after its lifetime", 3, 0, false, 2, 3, 3, false, 1 + 2 + 2.5f},
        {"loops back to age 1", 3, 0, true, 10, 11, 1, true, -1},
        {"a short loop restarts every step", 3, 0, true, 0.5f, 4, 1, true, -1},
    };
    for (const Case& c : cases) {
        CParticle pool;
        pool.Init(1);
        ParticleSpawn s;
        s.vel = {1, 0, 0};
        s.targetVel = {3, 0, 0};
        s.steer = 0.5f;
        s.shape = c.shape;
        s.startAge = c.startAge;
        s.loop = c.loop;
        s.lifeTime = c.life;
        pool.Spawn(s);
        for (int i = 0; i < c.steps; ++i) pool.Update(1.0f);
        const fx::stParticle& p = pool.GetParticle(0);
        EXPECT_FLOAT_EQ(p.m_fAge, c.ageAfter) << c.name;
        EXPECT_EQ(p.m_bAlive, c.aliveAfter) << c.name;
        if (c.xAfter >= 0) {
            EXPECT_FLOAT_EQ(p.m_vPos.x, c.xAfter) << c.name;
        }
    }
}

TEST(ParticlePool, JitterLevelMakesShapesSevenAndEightWander) {
    for (float level : {0.0f, 2.0f}) {
        CParticle pool;
        pool.Init(2);
        pool.m_fJitter = level;
        ParticleSpawn s = Simple();
        s.shape = 7;
        pool.Spawn(s);
        s.shape = 3;
        pool.Spawn(s);
        pool.Update(1);
        // Either axis is enough, since a random draw can leave one of them at 0.
        const bool wandered =
            pool.GetParticle(0).m_vTargetVel.x != 0 || pool.GetParticle(0).m_vTargetVel.y != 0;
        EXPECT_EQ(wandered, level > 1.0f);
        EXPECT_EQ(pool.GetParticle(1).m_vTargetVel.x, 0);
    }
}

TEST(ParticlePool, BetweenSpawnReachesItsTarget) {
    CEffectTemplate preset = Preset();
    SetNumbers(preset, 0, {0, 0, 0});
    SetNumbers(preset, 3, {0, 0, 0});
    // Steering 0 keeps the velocity constant, and a lifetime of 20 spreads the path over 20 steps:
    // (100, 0, 40) / 20 = (5, 0, 2) a step.
    SetNumbers(preset, 24, {0, 10, 20, 0});
    struct Case {
        bool absolute;
        float endX, endZ;
    };
    for (const Case& c : {Case{true, 100, 40}, Case{false, 0, 0}}) {
        CParticle pool;
        pool.Init(1);
        pool.SpawnFromPresetBetween(0, 0, 0, 100, 0, 40, preset, c.absolute);
        // Twenty steps bring the age to the lifetime but not past it, so the particle has made its
        // last move and is still alive.
        for (int i = 0; i < 20; ++i) pool.Update(1);
        EXPECT_NEAR(pool.GetParticle(0).m_vPos.x, c.endX, 1e-3);
        EXPECT_NEAR(pool.GetParticle(0).m_vPos.z, c.endZ, 1e-3);
    }
    // Extra factors: x scales the speed, z pushes sideways (-A.z, 0, A.x), y lifts.
    SetNumbers(preset, 3, {1, 2, 0.5f});
    CParticle pool;
    pool.Init(1);
    pool.SpawnFromPresetBetween(0, 0, 0, 20, 0, 0, preset, true);
    // The path gives 20 / 20 = 1 a step, and the factor 1 adds that once more, making x 2. The
    // sideways factor 0.5 acts on this scaled 2 and gives z = 1, while y is the lift of 2.
    const auto v = pool.GetParticle(0).m_vVel;
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, 2);
    EXPECT_FLOAT_EQ(v.z, 1);
}

TEST(ParticleStepper, OneStepPerFiftyMillisecondsAtMostOnceAFrame) {
    struct Case {
        std::vector<float> frames;
        std::vector<bool> steps;
    };
    // Time left over is carried to later frames. A frame of 0.17 leaves 0.12, then 0.07, then
    // 0.02, so three calls step and the fourth does not. Exactly 0.05 is not enough; the total has
    // to exceed it, as the last case shows.
    const Case cases[] = {
        {{0.02f, 0.02f, 0.02f, 0.02f}, {false, false, true, false}},
        {{0.17f, 0.0f, 0.0f, 0.0f, 0.0f}, {true, true, true, false, false}},
        {{0.05f, 0.001f}, {false, true}},
    };
    for (const Case& c : cases) {
        fx::CParticleStepper stepper;
        for (size_t i = 0; i < c.frames.size(); ++i) EXPECT_EQ(stepper.Advance(c.frames[i]), c.steps[i]) << i;
    }
}

}  // namespace
