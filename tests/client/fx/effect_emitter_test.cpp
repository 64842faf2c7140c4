/*
 * Checks the particle emitter and the range draws behind it, with a fake host standing in for the
 * client. The emitter tests build a rig, adjust its effect, ask it for an emitter and then step
 * that emitter with Update or call Emit directly. Results are read from the rig's particle list
 * and from the emitter's own position, velocity and elapsed time. Effect settings go in before the
 * emitter is made, while host entries may also change between updates to move or remove a target.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "client/fx/effect_info.h"
#include "client/fx/effect_particle.h"
#include "client/fx/effect_particle_group.h"
#include "platform/game_random.h"
#include "platform/single_object.h"
#include "tests/support/fake_effect_host.h"

namespace {

using fx::CEffectInfo;
using fx::CEffectParticleGroup;
using testsupport::FakeEffectHost;

/// An effect that emits one particle a batch, with fixed ranges.
CEffectInfo Plain() {
    // Each range has equal ends, so a draw from it has one possible result and the tests can
    // expect exact numbers. A test that needs a spread widens just the range it studies.
    CEffectInfo e;
    e.m_nMinCount = e.m_nMaxCount = 1;
    e.m_LifeTime = {1, 1};
    e.m_Duration = {5, 5};
    e.m_EmitInterval = {10, 10};
    e.m_SizeScale = {1, 1};
    e.m_HorzSpeed = e.m_VertSpeed = {1, 1};
    e.m_nTrailLength = 4;
    return e;
}

// Owns what an emitter works on: the effect, the host and the particle list. The emitter is handed
// their addresses, so a test declares the rig first and the emitter after it, which destroys the
// emitter first.
struct Rig {
    Rig() {
        // Avatar 1 is the owner at the origin and its target, avatar 2, stands 10 units along x.
        // The arrival and movement numbers below rest on that distance.
        host.owners[{fx::kEffectAvatar, 1}].pos = {0, 0, 0};
        host.owners[{fx::kEffectAvatar, 2}].pos = {10, 0, 0};
        host.owners[{fx::kEffectAvatar, 1}].targetKind = 2;  // an avatar
        host.owners[{fx::kEffectAvatar, 1}].targetId = 2;
    }
    std::unique_ptr<CEffectParticleGroup> Emitter(bool attach = true) {
        auto g = std::make_unique<CEffectParticleGroup>();
        // The effect, the list and the host are set before the attach, so that the emitter already
        // has them when it is tied to its owner.
        g->SetInfo(&effect);
        g->SetParticleList(&particles);
        g->SetHost(&host);
        if (attach) g->AttachToOwner(fx::kEffectAvatar, 1);
        return g;
    }
    /// Updates until the emitter ends; the number of the update that ended it, or 0 past the limit.
    int RunUntilEnd(CEffectParticleGroup& g, float t, int limit) {
        // Counting starts at 1, which leaves 0 free to mean that the emitter was still running at
        // the limit.
        for (int i = 1; i <= limit; ++i)
            if (!g.Update(t)) return i;
        return 0;
    }
    FakeEffectHost host;
    CEffectInfo effect = Plain();
    fx::EffectParticleList particles;
};

TEST(EffectEmitter, WaitsForItsStartDelayInCappedSteps) {
    Rig rig;
    rig.effect.m_fStartDelay = 0.5f;
    auto g = rig.Emitter();
    // An update counts at most 0.08 s, so six of them make 0.48 and the seventh makes 0.56, past
    // the delay of 0.5. Emission then waits for the eighth. If the full 0.1 s were counted,
    // particles would already exist after seven.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(g->Update(0.1f));
    EXPECT_TRUE(rig.particles.empty());
    EXPECT_EQ(g->m_fElapsed, 0);
    ASSERT_TRUE(g->Update(0.1f));
    EXPECT_EQ(rig.particles.size(), 1u) << "the first batch comes on the first running update";
    EXPECT_FLOAT_EQ(g->m_fElapsed, 0.08f);
}

TEST(EffectEmitter, EndModesEndByDurationArrivalTheOwnerOrTheSession) {
    struct Case {
        const char* name;
        int endMode;
        float speed;
        bool session;
        bool ownerInScope;
        int endsOnUpdate;  // -1: still running after ten minutes, until the session is gone
    };
    // At 0.08 s a step, a duration of 0.2 s is passed on the third update, at 0.24. At 100 units a
    // second the emitter covers 8 units, is then held at 9, and ends on the third update.
    const Case cases[] = {
        {"duration 0.2 s", 0, 0, true, true, 3},
        {"arrival at 100 units a second", 1, 100, true, true, 3},
        {"arrival or duration, whichever first", 2, 100, true, true, 3},
        {"arrival at speed 0 never comes", 1, 0, true, true, -1},
        {"an unknown end mode", 7, 100, true, true, -1},
        {"an owner out of scope at the start", 7, 100, true, false, 1},
        {"an owner out of scope at the start, speed 0", 1, 0, true, false, 1},
        {"no client session", 0, 100, false, true, 1},
    };
    // Ten minutes of frames at the largest step an update takes.
    const int tenMinutes = static_cast<int>(600.0f / 0.08f);
    for (const Case& c : cases) {
        Rig rig;
        rig.effect.m_nEndMode = c.endMode;
        rig.effect.m_nDestMode = 1;
        rig.effect.m_fTravelSpeed = c.speed;
        rig.effect.m_Duration = {0.2f, 0.2f};
        // A duration of 0.2 s would also end on the third update and hide which condition fired.
        // With 10 s, arrival must be the one that ends mode 2.
        if (c.endMode == 2) rig.effect.m_Duration = {10, 10};
        if (!c.ownerInScope) rig.host.owners.erase({fx::kEffectAvatar, 1});
        rig.host.session = c.session;
        auto g = rig.Emitter();
        rig.host.session = c.session;
        if (c.endsOnUpdate < 0) {
            // The limit is 600 / 0.08 = 7500 updates. Taking away the session afterwards shows
            // that an emitter with no end of its own still stops on the next update.
            EXPECT_EQ(rig.RunUntilEnd(*g, 0.08f, tenMinutes), 0) << c.name;
            EXPECT_FALSE(g->IsFinished()) << c.name;
            rig.host.session = false;
            EXPECT_FALSE(g->Update(0.08f)) << c.name << ": ends in the frame the session is gone";
        } else {
            EXPECT_EQ(rig.RunUntilEnd(*g, 0.08f, 800), c.endsOnUpdate) << c.name;
        }
        EXPECT_TRUE(g->IsFinished()) << c.name;
    }
}

TEST(EffectEmitter, MovesPerAxisAndStopsOneUnitShort) {
    Rig rig;
    rig.effect.m_nEndMode = 0;
    rig.effect.m_nDestMode = 1;
    rig.effect.m_fTravelSpeed = 100;
    auto g = rig.Emitter();
    // One step is 100 * 0.08 = 8 units. A second full step would reach 16, beyond the target at
    // 10, so the position is held at 9.
    g->Update(0.08f);
    EXPECT_FLOAT_EQ(g->m_vPos.x, 8);
    EXPECT_FLOAT_EQ(g->m_vVel.x, 100);
    g->Update(0.08f);
    EXPECT_FLOAT_EQ(g->m_vPos.x, 9) << "one unit short of the destination";
    g->Update(0.08f);
    EXPECT_FLOAT_EQ(g->m_vPos.x, 9) << "put back short again, since end mode 0 only ends by time";

    // The target moves: the destination follows; a target out of scope sends it back to the owner.
    rig.host.owners[{fx::kEffectAvatar, 2}].pos = {10, 0, 50};
    g->Update(0.08f);
    EXPECT_GT(g->m_vPos.z, 0);
    rig.host.owners.erase({fx::kEffectAvatar, 2});
    const float before = g->m_vPos.z;
    g->Update(0.08f);
    EXPECT_LT(g->m_vPos.z, before);
}

TEST(EffectEmitter, BatchesDrawCountsAndEvenSpreads) {
    platform::GameRandom seeded;
    seeded.Seed(77);
    CScopedInstall<platform::GameRandom> installSeeded(seeded);
    struct Case {
        int32_t min, max;
        std::set<size_t> allowed;
    };
    // The upper count is exclusive when the two differ: 1..4 gives 1, 2 or 3. Equal ends give
    // exactly that count, zero included. Each round has a new rig, so the list holds a single
    // batch.
    for (const Case& c : {Case{3, 3, {3}}, Case{1, 4, {1, 2, 3}}, Case{0, 0, {0}}}) {
        for (int round = 0; round < 20; ++round) {
            Rig rig;
            rig.effect.m_nMinCount = c.min;
            rig.effect.m_nMaxCount = c.max;
            auto g = rig.Emitter();
            g->Emit();
            EXPECT_TRUE(c.allowed.count(rig.particles.size()))
                << c.min << ".." << c.max << ": " << rig.particles.size();
        }
    }

    Rig rig;
    rig.effect.m_nMinCount = rig.effect.m_nMaxCount = 4;
    rig.effect.m_bEvenLifeTimes = 1;
    rig.effect.m_LifeTime = {1, 2};
    rig.effect.m_Speed = {0, 0};
    auto g = rig.Emitter();
    g->Emit();
    std::vector<float> lifetimes;
    for (const auto& p : rig.particles) {
        lifetimes.push_back(p->m_fLifeTime);
        EXPECT_FLOAT_EQ(p->m_vOffset.z, 0.1f) << "a speed of 0 becomes 0.1";
        EXPECT_FLOAT_EQ(p->m_vVel.z, 1) << "the horizontal direction scaled by the horizontal speed";
    }
    // Even lifetimes divide the range by the batch size: (2 - 1) / 4 = 0.25 between neighbours,
    // starting at the minimum. The maximum of 2 is not reached.
    EXPECT_EQ(lifetimes, (std::vector<float>{1, 1.25f, 1.5f, 1.75f}));
}

TEST(EffectEmitter, RangeDrawsStepInSixteenthsAndThirtySeconds) {
    // Both generators start from the same seed, so the twin foretells each number the installed
    // one hands out. A draw taken in either of the first two calls would put them out of step and
    // upset the comparisons that follow.
    platform::GameRandom used, twin;
    used.Seed(3);
    twin.Seed(3);
    CScopedInstall<platform::GameRandom> installUsed(used);
    EXPECT_EQ(fx::DrawRange16(2, 2), 2);
    EXPECT_EQ(fx::DrawRange16(1, 1.05f), 1) << "narrower than a step: the minimum, no draw";
    EXPECT_EQ(fx::DrawRange16(0, 1), static_cast<float>(twin.Next() % 16) * 0.0625f);
    EXPECT_EQ(fx::DrawRange32(0, 1), static_cast<float>(twin.Next() % 32) * 0.03125f);
    // A remainder by 1 is 0, so the expected value is exactly 1 whatever number the twin gives.
    EXPECT_EQ(fx::DrawRange32(1, 1.01f), 1.0f + static_cast<float>(twin.Next() % 1) * 0.03125f);
    const float reversed = fx::DrawRange16(1, 0);
    EXPECT_LE(reversed, 1.0f);
    EXPECT_GT(reversed, 0.0f);
}

}  // namespace
