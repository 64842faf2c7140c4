/*
 * Checks the time keeping of the frame loop: a tick limiter fed with seconds per call, a repeating
 * timer that reads its step from the installed CFrame, and CFrame itself, measured against a
 * manual clock so that no test waits in real time.
 */
#include "client/engine/frame.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/fake_clock.h"

namespace {

using namespace std::chrono_literals;

TEST(FrameSkip, FiresOnTheFirstUpdateAndCatchesUpOneTickPerCall) {
    CFrameSkip skip;
    EXPECT_EQ(skip.Update(0.0f), 1);  // accumulator 0 is not below 0
    skip.SetRate(2.0f);
    skip.Reset();
    skip.SetRate(2.0f);
    // A rate of 2 is a period of 0.5, taken off at each tick: 0.1 becomes -0.4. Four more steps
    // end a hair below zero in float, so the next tick comes on the sixth call.
    EXPECT_EQ(skip.Update(0.1f), 1);
    EXPECT_EQ(skip.Update(0.1f), 0);
    EXPECT_EQ(skip.Update(0.1f), 0);
    EXPECT_EQ(skip.Update(0.1f), 0);
    EXPECT_EQ(skip.Update(0.1f), 0);
    EXPECT_EQ(skip.Update(0.1f), 1);
    // A long frame: one tick per call until it has caught up.
    EXPECT_EQ(skip.Update(1.6f), 1);
    // The balance was about 1.2 before the long frame's tick; 0.7 and 0.2 still give one each, and
    // -0.3 gives none.
    EXPECT_EQ(skip.Update(0.0f), 1);
    EXPECT_EQ(skip.Update(0.0f), 1);
    EXPECT_EQ(skip.Update(0.0f), 0);
}

TEST(FrameSkip, ARateOfZeroIsRefusedAndTheTickerKeepsWorking) {
    CFrameSkip skip;
    ASSERT_TRUE(skip.SetRate(10.0f));
    // A refused rate must leave both the rate and the period as they were.
    EXPECT_FALSE(skip.SetRate(0.0f));
    EXPECT_FALSE(skip.SetRate(-3.0f));
    EXPECT_EQ(skip.m_fRate, 10.0f);
    EXPECT_EQ(skip.m_fPeriod, 0.1f);
    int ticks = 0;
    for (int i = 0; i < 100; ++i) ticks += skip.Update(0.01f);
    EXPECT_EQ(ticks, 10);
}

TEST(FrameSkip, FrameRateReadsOneHundredUpToFour) {
    struct Case {
        float rate;
        float expected;
    } cases[] = {{0.0f, 100.0f}, {4.0f, 100.0f}, {4.5f, 4.5f}, {30.0f, 30.0f}};
    for (const Case& c : cases) {
        CFrameSkip skip;
        // Zero stands for a limiter whose rate was never set, since SetRate would refuse it.
        if (c.rate > 0.0f) skip.SetRate(c.rate);
        EXPECT_EQ(skip.GetFrameRate(), c.expected) << c.rate;
    }
}

TEST(PassTimer, RepeatsOverTheGlobalFrameStep) {
    CFrame frame;
    CScopedInstall<CFrame> scope(frame);
    CPassTimer timer;
    timer.SetTime(1.0f);
    // The elapsed time runs 0.4, 0.8, 1.2; the third call passes and carries the extra 0.2 into
    // the next round.
    frame.m_fFrameStep = 0.4f;
    EXPECT_FALSE(timer.IsPassed());
    EXPECT_FALSE(timer.IsPassed());
    EXPECT_TRUE(timer.IsPassed());
    EXPECT_NEAR(timer.m_fElapsed, 0.2f, 1e-6f);
    timer.SetTime(0.0f);
    frame.m_fFrameStep = 0.0f;
    EXPECT_TRUE(timer.IsPassed());
    EXPECT_TRUE(timer.IsPassed());
}

TEST(Frame, TheFirstStepIsMeasuredFromReset) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock scoped(clock);
    CFrame frame;
    // A step wrongly measured from construction would come out above 5000 seconds.
    clock.Advance(5000s);
    frame.Reset();
    clock.Advance(16ms);
    frame.Update();
    EXPECT_NEAR(frame.GetFrameStep(), 0.016f, 1e-6f);
}

TEST(Frame, FramesPerSecondAreCountedOverAtLeastTwoWholeSeconds) {
    testsupport::ManualClock clock;
    clock.SetSteadyNanoseconds(0);
    testsupport::ScopedClock scoped(clock);
    CFrame frame;
    frame.Reset();
    // 99 steps of 20 ms reach 1.98 s; the hundredth, after the loop, reaches 2 s.
    for (int i = 0; i < 99; ++i) {
        clock.Advance(20ms);
        frame.Update();
    }
    EXPECT_EQ(frame.GetFPS(), 0.0f);  // not yet two whole seconds
    clock.Advance(20ms);
    frame.Update();
    EXPECT_EQ(frame.GetFPS(), 50.0f);  // 100 frames over 2 seconds
}

TEST(MonthName, TwelveAbbreviationsAndNullOutside) {
    EXPECT_STREQ(GetMonthName(1), "JAN");
    EXPECT_STREQ(GetMonthName(12), "DEC");
    EXPECT_EQ(GetMonthName(0), nullptr);
    EXPECT_EQ(GetMonthName(13), nullptr);
}

}  // namespace
