#include "client/windows/character/dps_meter_wnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

#include "client/base/rgba.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/fake_clock.h"

namespace communitytest {
namespace {

class DPSMeterTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        Client().CreateClientSession(CDPSMeterWnd::kDuelWorld);
        meter.Create();
    }
    /// The local clock at a time after 10:00:00.
    void ClockAt(double second) {
        clock.SetUtcTime(2024, 5, 6, 10, 0, 0);
        clock.Advance(std::chrono::milliseconds(static_cast<int64_t>(second * 1000.0)));
    }
    void HitAt(double second, int32_t templateID, float damage) {
        ClockAt(second);
        meter.AddDamage(templateID, damage);
    }
    void FrameAt(double second) {
        ClockAt(second);
        meter.Update();
    }

    testsupport::ManualClock clock;
    testsupport::ScopedClock clockScope{clock};
    CDPSMeterWnd& meter = *main.WindowOf<CDPSMeterWnd>();
};

TEST_F(DPSMeterTest, LinesCountHitsPerTargetAndRestartAfterTwoIdleSeconds) {
    // One hit: no time has passed, so the total stands for the rate.
    HitAt(0, 5102, 120.0f);
    EXPECT_EQ(meter.LineText(0), "DPS: 120.000 (Total dmg: 120) (Time: 0)");
    EXPECT_EQ(meter.LineColour(0), (Rgba{175, 175, 175, 255}));

    for (double s : {0.0, 1.0, 2.0}) HitAt(s, 5104, 100.0f);
    EXPECT_EQ(meter.LineText(2), "DPS: 150.000 (Total dmg: 300) (Time: 2) Tar");
    EXPECT_EQ(meter.LineColour(2), (Rgba{222, 222, 222, 255}));
    FrameAt(4.0);
    EXPECT_TRUE(meter.Line(2).active) << "two seconds after the last hit it still counts";
    FrameAt(5.0);
    EXPECT_FALSE(meter.Line(2).active);
    EXPECT_EQ(meter.LineColour(2), (Rgba{159, 159, 159, 255}));
    EXPECT_EQ(meter.LineText(2), "DPS: 150.000 (Total dmg: 300) (Time: 2) Tar") << "the numbers stay";
    HitAt(6.0, 5104, 40.0f);
    EXPECT_EQ(meter.LineText(2), "DPS: 40.000 (Total dmg: 40) (Time: 0) Tar");

    // Fractions are cut; other templates count nowhere.
    HitAt(7.0, 5106, 99.9f);
    EXPECT_EQ(meter.Line(4).total, 99);
    EXPECT_EQ(meter.LineText(4), "DPS: 99.000 (Total dmg: 99) (Time: 0) Mir");
    for (int32_t other : {5101, 5107}) HitAt(7.0, other, 50.0f);
    for (int32_t k : {1, 3}) {
        EXPECT_FALSE(meter.Line(k).active);
        EXPECT_EQ(meter.Line(k).total, 0);
    }

    // The times are the clock's whole seconds: two hits a fifth of a second apart across a second's turn
    // lie a second apart.
    HitAt(10.9, 5105, 30.0f);
    HitAt(11.1, 5105, 30.0f);
    EXPECT_EQ(meter.LineText(3), "DPS: 60.000 (Total dmg: 60) (Time: 1) Ohra");
    HitAt(11.9, 5105, 30.0f);
    EXPECT_EQ(meter.LineSeconds(3), 1);
    FrameAt(13.95);
    EXPECT_TRUE(meter.Line(3).active) << "second 13 is two whole seconds after the hit in second 11";
    FrameAt(14.0);
    EXPECT_FALSE(meter.Line(3).active);
}

TEST_F(DPSMeterTest, TheTotalHoldsPastThirtyTwoBitsAndIgnoresAmountsThatAreNoNumber) {
    for (int i = 0; i < 3; ++i) HitAt(0, 5103, 2.0e9f);
    EXPECT_EQ(meter.Line(1).total, 6'000'000'000);
    EXPECT_EQ(meter.LineText(1), "DPS: 6000000000.000 (Total dmg: 6000000000) (Time: 0) Yelba");
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 3.0e38f};
    for (float d : hostile) HitAt(1, 5103, d);
    EXPECT_EQ(meter.Line(1).total, 6'000'000'000);
    // A healed target's negative amount counts as it comes.
    HitAt(1, 5103, -30.0f);
    EXPECT_EQ(meter.Line(1).total, 5'999'999'970);
    // An idle line that is hit by a hostile amount does not start.
    FrameAt(10);
    HitAt(10, 5103, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(meter.Line(1).active);
}

TEST_F(DPSMeterTest, ATotalOfTheLargestHitsStopsAtTheLimitsOfItsType) {
    // The largest hit a line takes, again and again, in both signs; then a hit back from the limit.
    constexpr float kLargest = 8.9e15f;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        int32_t templateID;
        float hit;
        int32_t hits;
        float last;
        int64_t want;
    } const cases[] = {
        {5102, kLargest, 1100, 0.0f, kMax},
        {5102, kLargest, 1100, -1.0f, kMax - 1},
        {5103, -kLargest, 1100, 0.0f, kMin},
        {5103, -kLargest, 1100, 1.0f, kMin + 1},
        {5104, kLargest, 1000, 0.0f, static_cast<int64_t>(kLargest) * 1000},
    };
    double second = 0;
    for (const Case& c : cases) {
        // Each case on a line idle long enough to start again.
        second += 100;
        FrameAt(second);
        for (int32_t i = 0; i < c.hits; ++i) HitAt(second, c.templateID, c.hit);
        HitAt(second, c.templateID, c.last);
        EXPECT_EQ(meter.Line(c.templateID - 5102).total, c.want) << c.hit << " " << c.last;
        EXPECT_FALSE(meter.LineText(c.templateID - 5102).empty());
    }
}

TEST_F(DPSMeterTest, ItClosesOffTheDuelMapAndByItsButtonKeepingItsNumbers) {
    meter.Show();
    HitAt(0, 5102, 10.0f);
    ASSERT_TRUE(meter.IsShow());
    FrameAt(0.5);
    EXPECT_TRUE(meter.IsShow()) << "on the duel map it stays";
    const RectF& close = meter.m_CloseButton.m_Rect;
    const auto x = static_cast<int32_t>((close.left + close.right) / 2);
    const auto y = static_cast<int32_t>((close.top + close.bottom) / 2);
    EXPECT_TRUE(meter.HitTest(x, y));
    EXPECT_TRUE(meter.LButtonUp(x, y));
    EXPECT_FALSE(meter.IsShow());
    EXPECT_EQ(meter.Line(0).total, 10);

    Client().CreateClientSession(1);
    meter.Show();
    FrameAt(1);
    EXPECT_FALSE(meter.IsShow()) << "outside world 103 the next frame closes it";
    EXPECT_EQ(meter.Line(0).total, 10);
}

}  // namespace
}  // namespace communitytest
