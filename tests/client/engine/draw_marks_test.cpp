/*
 * Drives the floating damage numbers without drawing them. AddMark turns an amount and a type into
 * digits and a starting state, Update ages the marks, moves them through a projection callback and
 * drops those that have faded, and PoseOf derives the position, scale and alpha to draw with.
 */
#include "client/engine/draw_marks.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Puts every world point at window (100, 300), so movement in the results comes from a mark's age
// alone.
bool FixedPoint(float, float, float, float& wx, float& wy) {
    wx = 100.0f;
    wy = 300.0f;
    return true;
}

TEST(DrawMarks, DigitsAndPrefix) {
    struct Case {
        int32_t amount;
        const char* digits;
        bool noPrefix;
        int32_t halfWidth;
    };
    // The half widths fit (15 * digits + 5, plus 45 with a prefix) / 2, rounded down: "250" gives
    // 95 / 2 = 47, or 50 / 2 = 25 without. INT_MIN has no positive int32 counterpart, so its
    // digits need a wider or unsigned type.
    const Case cases[] = {
        {250, "250", false, 47}, {-250, "250", true, 25},           {0, "0", true, 10},
        {1, "1", false, 32},     {INT_MIN, "2147483648", true, 77}, {INT_MAX, "2147483647", false, 100},
    };
    for (const auto& c : cases) {
        CDrawMarks marks;
        marks.AddMark(0, 0, 0, c.amount, 0);
        ASSERT_EQ(marks.Marks().size(), 1u);
        const auto& m = *marks.Marks().front();
        EXPECT_EQ(m.digits, c.digits) << c.amount;
        EXPECT_EQ(m.noPrefix, c.noPrefix) << c.amount;
        EXPECT_EQ(CDrawMarks::PoseOf(m).halfWidth, c.halfWidth) << c.amount;
    }
    EXPECT_EQ(CDrawMarks::PrefixFrame(0), 1);
    EXPECT_EQ(CDrawMarks::PrefixFrame(1), 1);
    EXPECT_EQ(CDrawMarks::PrefixFrame(2), 0);
    EXPECT_EQ(CDrawMarks::PrefixFrame(3), 0);
    EXPECT_FALSE(CDrawMarks::UsesDigitsP(1));
    EXPECT_TRUE(CDrawMarks::UsesDigitsP(3));
}

TEST(DrawMarks, TrajectoryAndLifetimeInQuarterSeconds) {
    // Viewport 600 high, the point at window y 300: 300 from the top.
    struct Step {
        float age, screenY, alpha, scale;
    };
    // Rise: with t the new age, y is 300 - 1000t + 2250t^2 while the age before the step is below
    // 0.3. From there it is 300 - 97.5 - 60(t - 0.3), the two meeting at 0.3. Alpha is 1 - (t -
    // 0.3) and scale 1 + (t - 0.3) / 2, so 0.75 gives 0.55 and 1.225.
    const Step steps[] = {
        {0.25f, 300 - 250 + 140.625f, 1.0f, 1.0f},  // still in the pop phase when the step began
        {0.5f, 300 - 500 + 562.5f, 0.8f, 1.1f},     // the old age decides the formula
        {0.75f, 300 - 97.5f - 27.0f, 0.55f, 1.225f}, {1.0f, 300 - 97.5f - 42.0f, 0.3f, 1.35f},
        {1.25f, 300 - 97.5f - 57.0f, 0.05f, 1.475f},
    };
    CDrawMarks marks;
    marks.AddMark(1, 2, 3, 250, 0);
    for (const auto& s : steps) {
        marks.Update(0.25f, FixedPoint, 600.0f);
        ASSERT_EQ(marks.Marks().size(), 1u) << s.age;
        const auto& m = *marks.Marks().front();
        EXPECT_FLOAT_EQ(m.age, s.age);
        EXPECT_NEAR(m.screenY, s.screenY, 1e-3) << s.age;
        EXPECT_EQ(m.screenX, 100.0f);
        const auto pose = CDrawMarks::PoseOf(m);
        EXPECT_NEAR(pose.alpha, s.alpha, 1e-5) << s.age;
        EXPECT_NEAR(pose.scale, s.scale, 1e-5) << s.age;
        // The left edge moves out as the mark grows, which keeps the number centred on x = 100.
        EXPECT_NEAR(pose.x, 100.0f - s.scale * 47.0f, 1e-3) << s.age;
    }
    // This step takes the age to 1.5, where alpha would be below zero, so the mark is removed.
    marks.Update(0.25f, FixedPoint, 600.0f);
    EXPECT_TRUE(marks.Marks().empty());
}

TEST(DrawMarks, PopInTypesStartFourTimesLarger) {
    for (int32_t type : {0, 1, 2, 3}) {
        CDrawMarks marks;
        marks.AddMark(0, 0, 0, 7, type);
        ASSERT_EQ(marks.Marks().size(), 1u);
        const auto pose = CDrawMarks::PoseOf(*marks.Marks().front());
        const bool pops = type == 1 || type == 3;
        EXPECT_EQ(pose.scale, pops ? 4.0f : 1.0f) << type;
        // Without an Update the mark is still at x = 0. The single digit with its prefix has a
        // half width of 32, so x is -128 for the popping types and -32 for the others.
        EXPECT_EQ(pose.x, -(pops ? 4.0f : 1.0f) * static_cast<float>(pose.halfWidth)) << type;
    }
}

}  // namespace
