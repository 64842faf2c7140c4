/*
 * Checks the saturating conversions and arithmetic at the edges of their types. A result that does
 * not fit must become the nearest limit of the target type, and NaN must become 0. The operands
 * may differ in signedness and width from each other and from the result, so the cases are chosen
 * where ordinary C++ conversions would wrap or be undefined.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "netlib/saturating.h"

namespace saturatingtest {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFltMax = std::numeric_limits<float>::max();

TEST(Saturating, FloatsBecomeIntegersTowardsZeroAndStopAtTheLimits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        float v;
        int32_t want;
    } const cases[] = {
        {kNaN, 0},
        {kInf, kMax},
        {-kInf, kMin},
        {1e30f, kMax},
        {-1e30f, kMin},
        {kFltMax, kMax},
        {-kFltMax, kMin},
        // 2^31 and the float below it, -2^31 and the float below it.
        {2147483648.0f, kMax},
        {2147483520.0f, 2147483520},
        {-2147483648.0f, kMin},
        {-2147483904.0f, kMin},
        {2.9f, 2},
        {-2.9f, -2},
        {-0.5f, 0},
        {std::numeric_limits<float>::denorm_min(), 0},
    };
    // The limit itself is the delicate case: INT32_MAX has no exact float and rounds up to 2^31,
    // so a plain "greater than the maximum" comparison in float would let 2^31 through to an
    // undefined cast.
    for (const Case& c : cases) EXPECT_EQ(SaturatingCast<int32_t>(c.v), c.want) << c.v;

    EXPECT_EQ(SaturatingCast<int16_t>(32767.5f), 32767);
    EXPECT_EQ(SaturatingCast<int16_t>(32768.0f), 32767);
    // Truncation comes before the range matters: -32768.9 becomes -32768, which still fits.
    EXPECT_EQ(SaturatingCast<int16_t>(-32768.9f), -32768);
    EXPECT_EQ(SaturatingCast<int16_t>(-40000.0f), -32768);
    EXPECT_EQ(SaturatingCast<uint64_t>(-1.0f), 0u);
    EXPECT_EQ(SaturatingCast<uint64_t>(1.9e19f), std::numeric_limits<uint64_t>::max());
    // 2^63 and the double below it.
    EXPECT_EQ(SaturatingCast<int64_t>(9223372036854775808.0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SaturatingCast<int64_t>(9223372036854774784.0), 9223372036854774784);
    EXPECT_EQ(SaturatingCast<int64_t>(-9.3e18), std::numeric_limits<int64_t>::min());
    // Halves are rounded away from zero, in both directions.
    EXPECT_EQ(SaturatingRound<int32_t>(2.5f), 3);
    EXPECT_EQ(SaturatingRound<int32_t>(-2.5f), -3);
    EXPECT_EQ(SaturatingRound<int32_t>(kNaN), 0);
    EXPECT_EQ(SaturatingRound<int32_t>(2147483647.0), 2147483647);
    // In range before rounding, but it rounds to 2147483648, so the limit must be applied to the
    // rounded value.
    EXPECT_EQ(SaturatingRound<int32_t>(2147483647.5), 2147483647);
}

TEST(Saturating, GoldExperienceAndCountsStopAtTheLimitsOfTheirType) {
    constexpr uint64_t kU64 = std::numeric_limits<uint64_t>::max();
    constexpr int64_t kI64 = std::numeric_limits<int64_t>::max();
    constexpr int32_t kI32 = std::numeric_limits<int32_t>::max();
    // The quiz reward at the top of its range added to a purse at the top of its own.
    EXPECT_EQ(SaturatingAdd<int64_t>(kI64, int64_t{1}), kI64);
    EXPECT_EQ(SaturatingAdd<int64_t>(std::numeric_limits<int64_t>::min(), -1),
              std::numeric_limits<int64_t>::min());
    EXPECT_EQ(SaturatingAdd<uint64_t>(kU64, 1), kU64);
    EXPECT_EQ(SaturatingAdd<uint64_t>(kU64 - 1, 1), kU64);
    EXPECT_EQ(SaturatingAdd<uint64_t>(kU64 - 2, 1), kU64 - 1);
    // The usual conversions would turn -7 into a huge unsigned number; the sum has to be the true
    // -2, which then stops at 0.
    EXPECT_EQ(SaturatingAdd<uint64_t>(uint64_t{5}, int32_t{-7}), 0u);
    EXPECT_EQ(SaturatingAdd<uint64_t>(uint64_t{7}, int32_t{-7}), 0u);
    EXPECT_EQ(SaturatingAdd<uint64_t>(uint64_t{8}, int32_t{-7}), 1u);
    EXPECT_EQ(SaturatingAdd<uint64_t>(kU64, std::numeric_limits<int32_t>::min()), kU64 - 2147483648u);
    // The magnitude of the smallest int64_t, 2^63, cannot be had by negating it in its own type;
    // here it cancels 2^63 exactly.
    EXPECT_EQ(SaturatingAdd<uint64_t>(uint64_t{1} << 63, std::numeric_limits<int64_t>::min()), 0u);
    EXPECT_EQ(SaturatingAdd<int32_t>(kU64, -5), kI32);
    EXPECT_EQ(SaturatingAdd<int32_t>(kI32, 1), kI32);
    EXPECT_EQ(SaturatingAdd<int32_t>(kI32 - 1, 1), kI32);
    EXPECT_EQ(SaturatingSub<int32_t>(uint64_t{0}, kU64), std::numeric_limits<int32_t>::min());
    // The difference of two unsigned values may be negative if the result type can hold it.
    EXPECT_EQ(SaturatingSub<int32_t>(uint64_t{5}, uint64_t{7}), -2);
    EXPECT_EQ(SaturatingSub<int32_t>(kU64, uint64_t{0}), kI32);
    EXPECT_EQ(SaturatingSub<uint64_t>(uint64_t{5}, uint64_t{7}), 0u);
    EXPECT_EQ(SaturatingSub<uint64_t>(uint64_t{7}, uint64_t{7}), 0u);
    // kU64 / 4 + 1 is 2^62, and four times that is 2^64, one more than fits. One less gives 2^64 -
    // 4, which is exact.
    EXPECT_EQ(SaturatingMul<uint64_t>(kU64 / 4 + 1, 4), kU64);
    EXPECT_EQ(SaturatingMul<uint64_t>(kU64 / 4, 4), kU64 - 3);
    EXPECT_EQ(SaturatingMul<uint64_t>(-3, 4), 0u);
    // The true products are -2^32 and 2^32, whose low 32 bits are 0, so a wrapped result would
    // show up as 0.
    EXPECT_EQ(SaturatingMul<int32_t>(-65536, 65536), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SaturatingMul<int32_t>(-65536, -65536), kI32);
    // Compile-time checks: the functions must stay constexpr, and undefined overflow inside them
    // would stop the build.
    static_assert(SaturatingAdd<int16_t>(int16_t{32767}, 1) == 32767);
    static_assert(SaturatingCast<int16_t>(-1e9f) == -32768);
}

}  // namespace saturatingtest
