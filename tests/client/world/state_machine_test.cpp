#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "client/world/state_machine.h"
#include "platform/game_random.h"
#include "platform/single_object.h"
#include "tests/client/world/avatar_test_support.h"

using avatartest::AvatarWorld;
using avatartest::RecordingAvatarHost;
using avatartest::ScriptedRandom;

namespace {

class TestAvtSM : public CAvtSM {
public:
    void Update(CAvatarEntity*) override {}
    void OnEnterState(CAvatarEntity*, CSMState*) override {}
};

}  // namespace

TEST(StateCodes, PlainAndEnteredFormsNameOneSubState) {
    using namespace avatar_state;
    struct Case {
        int32_t code, base, group;
        bool entered;
    };
    for (const Case& c : std::vector<Case>{{1001, 1001, 1, false},
                                           {101001, 1001, 1, true},
                                           {106003, 6003, 6, true},
                                           {13000, 13000, 13, false},
                                           {100000, 100000, 100, true},
                                           {118001, 18001, 18, true}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(BaseCode(c.code), c.base);
        EXPECT_EQ(GroupOf(c.code), c.group);
        EXPECT_EQ(IsEntered(c.code), c.entered);
    }
    EXPECT_TRUE(SameSubState(6001, 106001));
    EXPECT_FALSE(SameSubState(6001, 106002));
}

TEST(WeightedPick, DrawsQuantisedToThousandthsOfTheSum) {
    struct Case {
        std::vector<int32_t> weights;
        int first, last, draw, expected;
    };
    const std::vector<Case> cases = {
        // r = (draw mod 1000) / 1000 x sum; the first running total >= r wins.
        {{0, 5}, 0, 1, 0, 0},     // r = 0: a zero weight on the first index still wins
        {{0, 5}, 0, 1, 1, 1},     // any draw above 0 passes it
        {{3, 1}, 0, 1, 750, 0},   // r = 3.0 meets the first total exactly
        {{3, 1}, 0, 1, 751, 1},   //
        {{3, 1}, 0, 1, 1999, 1},  // 999 after the modulo
        {{1, 1, 1, 1, 1}, 0, 4, 999, 4},
        // Nothing to weigh: r = 0, so the range's first index.
        {{0, 0}, 0, 1, 500, 0},
        {{9, 9, 0, 0}, 2, 3, 500, 2},
        {{-1, -2}, 0, 1, 500, 0},
        {{0, 2, 2}, 1, 2, 400, 1},
        // No running total reaches r, or an empty range: 0, whatever the range.
        {{0, -2, 1}, 1, 2, 500, 0},
        {{4}, 1, 0, 500, 0},
    };
    CSM sm;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw " << c.draw << " range " << c.first << ".." << c.last);
        ScriptedRandom random({c.draw});
        EXPECT_EQ(sm.PickWeighted(c.weights.data(), c.first, c.last), c.expected);
    }
}

TEST(WeightedPick, SeededGeneratorFollowsTheWeights) {
    platform::GameRandom seeded;
    CScopedInstall<platform::GameRandom> installSeeded(seeded);
    seeded.Seed(20261214);
    CSM sm;
    const int32_t weights[3] = {1, 0, 3};
    std::array<int, 3> counts{};
    for (int i = 0; i < 4000; ++i) ++counts[static_cast<size_t>(sm.PickWeighted(weights, 0, 2))];
    // Index 1 has no weight; only the zero draw could pick it, and it lands on index 0.
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[0] / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(counts[2] / 4000.0, 0.75, 0.03);
}

TEST(DeferredChange, CommitsOnTheFirstCallAfterTheDelayWasCounted) {
    TestAvtSM sm;
    CSMState rec;
    rec.Start(6003);
    EXPECT_EQ(sm.ChangeState(&rec, 6006, 40.0f), 0);
    EXPECT_EQ(rec.m_bPending, 1);
    EXPECT_EQ(rec.m_nState, 6003);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(sm.CountWait(nullptr, &rec), 0) << i;
    EXPECT_EQ(rec.m_nCount, 40);
    // Counted out: it reports so but neither counts further nor commits.
    EXPECT_EQ(sm.CountWait(nullptr, &rec), 1);
    EXPECT_EQ(sm.CountWait(nullptr, &rec), 1);
    EXPECT_EQ(rec.m_nCount, 40);
    EXPECT_EQ(rec.m_nState, 6003);
    EXPECT_EQ(sm.ChangeState(&rec, 6006, 40.0f), 1);
    EXPECT_EQ(rec.m_nState, 6006);
    EXPECT_EQ(rec.m_nCount, 0);
    EXPECT_EQ(rec.m_bPending, 0);
}

TEST(DeferredChange, ZeroDelayNoPendingAndAnImmediateSetThatKeepsTheCount) {
    TestAvtSM sm;
    CSMState rec;
    rec.Start(1001);
    EXPECT_EQ(sm.ChangeState(&rec, 2003, 0.0f), 1);
    EXPECT_EQ(rec.m_nState, 2003);

    EXPECT_EQ(sm.CountWait(nullptr, &rec), 0);
    EXPECT_EQ(rec.m_nCount, 0);

    EXPECT_EQ(sm.ChangeState(&rec, 1001, 30.0f), 0);
    for (int i = 0; i < 10; ++i) sm.CountWait(nullptr, &rec);
    sm.SetState(&rec, 3001);
    EXPECT_EQ(rec.m_bPending, 0);
    EXPECT_EQ(rec.m_nCount, 10);
    EXPECT_EQ(rec.m_nReqState, 1001);
    // The kept count shortens the next deferred change.
    EXPECT_EQ(sm.ChangeState(&rec, 1001, 10.0f), 1);

    sm.SetState(nullptr, 5);  // a missing record is no fault
}

class OtherAvatarTest : public ::testing::Test {
protected:
    OtherAvatarTest() : m_Avatar(m_World.MakeAvatar(42)) {}

    /// Reports a code as the handlers do and runs the scene's frames.
    void Report(int32_t code) { m_SM.SetState(&m_Avatar->GetActionState(), code); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_SM.Tick(m_Avatar.get());
    }

    RecordingAvatarHost m_Host;
    AvatarWorld m_World;
    std::unique_ptr<CAvatarEntity> m_Avatar;
    CAvtOtherSM m_SM;
};

TEST_F(OtherAvatarTest, ReportedCodesBecomeThePlayedMotion) {
    struct Case {
        int32_t reported, action, motion, ani;
    };
    const std::vector<Case> cases = {
        {1001, 101001, 101001, 1001},
        {1005, 101005, 101005, 1005},
        {2001, 102001, 102001, 2001},
        {2004, 102004, 102004, 2004},
        {3001, 103001, 103001, 3001},
        {3004, 103004, 103004, 3004},
        {8001, 108001, 108001, 8001},
        {12001, 112001, 112001, 12001},
        {13001, 113001, 113001, 13001},
        {15001, 115001, 115001, 15001},
        {18001, 118001, 118001, 18001},
        {7001, 107001, 107001, 7001},
        // Codes this machine does not play keep the motion in play (idle from the previous case).
        {9001, 9001, 101001, 1001},
        {10001, 10001, 101001, 1001},
        {11001, 11001, 101001, 1001},
        {3005, 3005, 101001, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        Report(1001);
        Frames(2);
        Report(c.reported);
        Frames(2);
        EXPECT_EQ(m_Avatar->GetActionState().m_nState, c.action);
        EXPECT_EQ(m_Avatar->GetMotionState().m_nState, c.motion);
        EXPECT_EQ(m_Avatar->GetAniState(), c.ani);
    }
}

TEST_F(OtherAvatarTest, AppearingReturnsToIdleAfterThirtyCountedFramesUnlessAnotherCodeCame) {
    m_Avatar->m_bDeathDone = 1;
    Report(5001);
    Frames(1);
    EXPECT_EQ(m_Avatar->m_bDeathDone, 0);
    EXPECT_EQ(m_Avatar->GetAniState(), 5001);
    EXPECT_EQ(m_Avatar->GetActionState().m_nState, 105001);
    Frames(29);
    EXPECT_EQ(m_Avatar->GetActionState().m_nState, 105001);
    Frames(2);
    EXPECT_EQ(m_Avatar->GetActionState().m_nState, 101001);
    EXPECT_EQ(m_Avatar->GetAniState(), 1001);

    // A new code during the appear motion drops the deferred idle for good.
    Report(5001);
    Frames(10);
    Report(2003);
    Frames(60);
    EXPECT_EQ(m_Avatar->GetActionState().m_nState, 102003);
    EXPECT_EQ(m_Avatar->GetAniState(), 2003);
}

TEST_F(OtherAvatarTest, DeathPlaysDyingThenLyingAndMarksTheAvatarForRemovalOnce) {
    m_Avatar->SetAvtSpeed(300.0f);
    Report(6001);
    Frames(1);
    EXPECT_EQ(m_Avatar->GetActionState().m_nState, 106001);
    EXPECT_EQ(m_Avatar->GetActionState().m_nStep, 1);
    EXPECT_EQ(m_Avatar->GetAniState(), 6001);
    EXPECT_EQ(m_Avatar->GetAvtSpeed(), 0.0f);

    // The dying motion has not ended: the sequence waits.
    Frames(5);
    EXPECT_EQ(m_Avatar->GetActionState().m_nStep, 1);
    // Reporting 6001 again changes nothing (the handlers compare both forms).
    m_Avatar->m_bAniEnd = 1;
    Frames(1);
    EXPECT_EQ(m_Avatar->GetActionState().m_nStep, 2);
    EXPECT_EQ(m_Avatar->GetAniState(), 6003);

    int marks = 0, frames = 0;
    while (frames < 200 && m_Avatar->GetMotionState().m_nState != 106006) {
        Frames(1);
        ++frames;
        if (m_Avatar->m_bDeathDone) {
            ++marks;
            m_Avatar->m_bDeathDone = 0;  // the scene would delete it; count how often it is marked
        }
    }
    EXPECT_EQ(marks, 1);
    EXPECT_GE(frames, 40);
    EXPECT_LE(frames, 42);
    Frames(20);
    EXPECT_EQ(m_Avatar->m_bDeathDone, 0);
    EXPECT_EQ(m_Avatar->GetAniState(), 6003);
}

TEST_F(OtherAvatarTest, SecondDeathKeepsMovingAndStepZeroWaitsOnThePlainCodeOnly) {
    m_Avatar->SetAvtSpeed(300.0f);
    Report(6002);
    Frames(1);
    EXPECT_EQ(m_Avatar->GetAniState(), 6002);
    EXPECT_EQ(m_Avatar->GetAvtSpeed(), 300.0f);

    CAvtConcept& conceptObj = m_SM.GetConcept();
    CSMState& action = m_Avatar->GetActionState();
    // Plain 6001 held: no change. The entered form restarts the motion.
    action.m_nStep = 0;
    m_Avatar->GetMotionState().m_nState = 6001;
    conceptObj.RunDeathSequence1(m_Avatar.get());
    EXPECT_EQ(action.m_nStep, 0);
    m_Avatar->GetMotionState().m_nState = 106001;
    conceptObj.RunDeathSequence1(m_Avatar.get());
    EXPECT_EQ(action.m_nStep, 1);
    EXPECT_EQ(m_Avatar->GetMotionState().m_nState, 6001);
    conceptObj.SetMotion(nullptr, 1);  // no entity, no fault
}
