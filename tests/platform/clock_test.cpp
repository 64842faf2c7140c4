/*
 * Checks the clock functions in two ways: with a ManualClock whose time moves only when told to,
 * and with the real clock and time zone conversion against the C library or known dates.
 * ScopedClock installs a manual clock for the length of a scope, so the platform's free functions
 * read it. The cases concentrate on the 32-bit tick wrapping, fractions of a millisecond, times
 * before 1970, leap days and local offsets.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "tests/support/fake_clock.h"

namespace {

using namespace std::chrono_literals;
using platform::SystemTime;

// Takes plain ints so that the tables need no casts. The day of the week comes before the day of
// the month and counts from Sunday as 0, so Thursday, 1 January 1970 is written 1970, 1, 4, 1.
SystemTime Make(int year, int month, int dayOfWeek, int day, int hour, int minute, int second, int ms) {
    return SystemTime{static_cast<uint16_t>(year),      static_cast<uint16_t>(month),
                      static_cast<uint16_t>(dayOfWeek), static_cast<uint16_t>(day),
                      static_cast<uint16_t>(hour),      static_cast<uint16_t>(minute),
                      static_cast<uint16_t>(second),    static_cast<uint16_t>(ms)};
}

TEST(TickCount, WrapsAtTwoToTheThirtyTwoAndDifferencesStayRight) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock installed(clock);
    struct Case {
        uint32_t start;
        std::chrono::milliseconds step;
        uint32_t end;
    };
    // 0xFFFFFFF0 plus 32 passes 2^32 by 16 and gives 0x10. The step of 4294967296 ms is exactly
    // 2^32, a full round that leaves the tick where it was.
    const Case cases[] = {
        {0xFFFFFFF0u, 32ms, 0x10u},
        {0xFFFFFFFFu, 1ms, 0u},
        {0u, 4294967296ms, 0u},
        {100u, 20000ms, 20100u},
    };
    for (const Case& c : cases) {
        clock.SetTickCount(c.start);
        const uint32_t before = platform::GetTickCount();
        clock.Advance(c.step);
        const uint32_t after = platform::GetTickCount();
        EXPECT_EQ(after, c.end) << c.start;
        // Unsigned subtraction wraps as the tick does: 0x10 - 0xFFFFFFF0 is 32. A full round is
        // lost, so a difference is right only for spans shorter than 2^32 ms.
        EXPECT_EQ(after - before, static_cast<uint32_t>(c.step.count())) << c.start;
    }
}

TEST(ManualClock, SubMillisecondStepsAddUp) {
    testsupport::ManualClock clock;
    clock.SetTickCount(5);
    clock.SetUnixTimeMs(1000);
    // Four quarters make one millisecond; a clock that dropped the fraction at each step would
    // stay at 5.
    for (int i = 0; i < 4; ++i) clock.Advance(250us);
    EXPECT_EQ(clock.TickCount(), 6u);
    EXPECT_EQ(clock.UnixTimeMs(), 1001);
    EXPECT_THROW(clock.Advance(-1ms), std::invalid_argument);
}

TEST(ManualClock, LocalTimeIsUtcShiftedByTheOffset) {
    testsupport::ManualClock clock;
    clock.SetUtcTime(2024, 2, 29, 20, 30, 15, 250);
    clock.SetUtcOffsetMinutes(9 * 60);
    EXPECT_EQ(clock.UtcTime(), Make(2024, 2, 4, 29, 20, 30, 15, 250));
    // 20:30 plus nine hours is 05:30 the next day, so the date rolls over from the leap day to 1
    // March and the weekday from 4 to 5.
    EXPECT_EQ(clock.LocalTime(), Make(2024, 3, 5, 1, 5, 30, 15, 250));
    clock.SetUtcOffsetMinutes(-5 * 60);
    EXPECT_EQ(clock.LocalTime(), Make(2024, 2, 4, 29, 15, 30, 15, 250));
}

TEST(ClockInstall, ScopedClockPutsBackThePreviousClock) {
    // The address of whichever clock was installed beforehand, kept to check that it is back once
    // both scopes have ended.
    platform::Clock* real = &platform::GetClock();
    testsupport::ManualClock outer;
    testsupport::ManualClock inner;
    outer.SetUnixTimeMs(111);
    inner.SetUnixTimeMs(222);
    {
        testsupport::ScopedClock a(outer);
        {
            testsupport::ScopedClock b(inner);
            EXPECT_EQ(platform::UnixTimeMs(), 222);
        }
        EXPECT_EQ(platform::UnixTimeMs(), 111);
        EXPECT_EQ(platform::GetSystemTime(), Make(1970, 1, 4, 1, 0, 0, 0, 111));
    }
    EXPECT_EQ(&platform::GetClock(), real);
}

TEST(RealClock, TickFollowsTheSteadyClock) {
    platform::RealClock clock;
    const uint64_t ns1 = clock.SteadyNanoseconds();
    const uint32_t tick = clock.TickCount();
    const uint64_t ns2 = clock.SteadyNanoseconds();
    EXPECT_LE(ns1, ns2);
    const uint32_t low = static_cast<uint32_t>(ns1 / 1'000'000u);
    // The tick was read between the two steady readings, so it may lie ahead of the first by their
    // distance. The extra 1 covers rounding down: from 1.9 ms to 2.1 ms is 0 whole milliseconds,
    // yet the tick goes from 1 to 2.
    EXPECT_LE(tick - low, static_cast<uint32_t>((ns2 - ns1) / 1'000'000u + 1));
}

TEST(RealClock, WallClockAgreesWithTheCLibrary) {
    platform::RealClock clock;
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const int64_t seconds = clock.UnixTimeMs() / 1000;
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}

TEST(UtcFromUnixMs, BreaksDownLikeSystemTime) {
    struct Case {
        int64_t unixMs;
        SystemTime expected;
    };
    // One millisecond before the epoch must fall on the last day of 1969, which needs division
    // that rounds down and not towards zero. The year 2000 is a leap year because it is divisible
    // by 400.
    const Case cases[] = {
        {0, Make(1970, 1, 4, 1, 0, 0, 0, 0)},
        {951827696789, Make(2000, 2, 2, 29, 12, 34, 56, 789)},
        {-1, Make(1969, 12, 3, 31, 23, 59, 59, 999)},
        {1709251199500, Make(2024, 2, 4, 29, 23, 59, 59, 500)},
        {4102444799999, Make(2099, 12, 4, 31, 23, 59, 59, 999)},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::UtcFromUnixMs(c.unixMs), c.expected) << c.unixMs;
}

TEST(LocalFromUnixMs, UsesTheProcessTimeZone) {
    const char* old = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // POSIX zone strings count westwards, so "UTC-9" is nine hours ahead of UTC and 12:34 becomes
    // 21:34.
    setenv("TZ", "UTC-9", 1);
    tzset();
    const SystemTime local = platform::LocalFromUnixMs(951827696789);
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    // The old zone is back in force before the result is checked, so other tests do not inherit
    // this one.
    tzset();
    EXPECT_EQ(local, Make(2000, 2, 2, 29, 21, 34, 56, 789));
}

}  // namespace
