/*
 * Checks a date-time class that keeps a day count in a double beside a status, and the span class
 * used for its arithmetic. Day 0 is 30 December 1899; the whole part counts days and the size of
 * the fraction gives the time of day, also below zero, so -1.25 is 06:00 on the 29th. Bad input to
 * setters and conversions shows in the status, after which the date getters return -1. Tests that
 * depend on the zone or the current time first install a fixed one for their scope.
 */
#include "netlib/ole_date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "tests/support/fake_clock.h"

namespace {

struct Parts {
    int year, month, day, hour, minute, second;
};

Parts Read(const COLEDateTime& d) {
    return {d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMinute(), d.GetSecond()};
}

void ExpectParts(const COLEDateTime& d, const Parts& p) {
    Parts got = Read(d);
    EXPECT_EQ(got.year, p.year);
    EXPECT_EQ(got.month, p.month);
    EXPECT_EQ(got.day, p.day);
    EXPECT_EQ(got.hour, p.hour);
    EXPECT_EQ(got.minute, p.minute);
    EXPECT_EQ(got.second, p.second);
}

// Runs a block with the process time zone set to UTC, then puts the old one back.
class UtcZone {
public:
    UtcZone() {
        const char* old = std::getenv("TZ");
        // Copied at once, because the pointer from getenv may be invalidated by the setenv below.
        if (old != nullptr) m_old = old;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ; localtime_r, for one, need not reread it
        // itself.
        tzset();
    }
    ~UtcZone() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set, in which case the destructor removes it rather than setting it to
    // an empty text.
    std::optional<std::string> m_old;
};

TEST(COLEDateTimeSet, LeapYearRules) {
    struct {
        int year, month, day;
        bool valid;
    } cases[] = {
        {2024, 2, 29, true},         {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {2023, 2, 28, true},         {2023, 4, 31, false}, {2023, 12, 31, true}, {2023, 13, 1, false},
        {2023, 0, 1, false},         {2023, 1, 0, false},  {10000, 1, 1, false}, {-1, 1, 1, false},
        {2024 + 65536, 1, 1, false},  // not wrapped into 2024
    };
    for (const auto& c : cases) {
        COLEDateTime d(1.5);
        // SetDateTime returns 0 for success and 1 for failure, the reverse of GetAsSystemTime,
        // which returns 1 when it has filled the record.
        int rc = d.SetDateTime(c.year, c.month, c.day, 0, 0, 0);
        EXPECT_EQ(rc, c.valid ? 0 : 1) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(d.GetStatus(), c.valid ? COLEDateTime::valid : COLEDateTime::invalid);
        if (!c.valid) {
            EXPECT_EQ(d.m_dt, 1.5) << "a failed set keeps the value";
        }
    }
}

TEST(COLEDateTimeSet, TimeFieldLimits) {
    COLEDateTime d;
    EXPECT_EQ(d.SetDateTime(2024, 1, 1, 23, 59, 59), 0);
    EXPECT_EQ(d.SetDateTime(2024, 1, 1, 24, 0, 0), 1);
    EXPECT_EQ(d.SetDateTime(2024, 1, 1, 0, 60, 0), 1);
    EXPECT_EQ(d.SetDateTime(2024, 1, 1, 0, 0, 60), 1);
    EXPECT_EQ(d.SetDateTime(2024, 1, 1, -1, 0, 0), 1);
}

TEST(COLEDateTimeSet, KnownValues) {
    COLEDateTime d;
    d.SetDate(1899, 12, 30);
    EXPECT_EQ(d.m_dt, 0.0);
    d.SetDate(1900, 1, 1);
    EXPECT_EQ(d.m_dt, 2.0);
    d.SetTime(6, 0, 0);
    EXPECT_EQ(d.m_dt, 0.25);
    // Below zero the time is taken away from the day number: day -1 and a quarter day give -1.25,
    // not -0.75.
    d.SetDateTime(1899, 12, 29, 6, 0, 0);
    EXPECT_EQ(d.m_dt, -1.25);
    d.SetDate(2024, 1, 1);
    EXPECT_EQ(d.m_dt, 45292.0);
    d.SetDate(100, 1, 1);
    EXPECT_EQ(d.m_dt, COLEDateTime::kEarliestDate);
    d.SetDate(9999, 12, 31);
    EXPECT_EQ(d.m_dt, COLEDateTime::kLatestDate);
}

// Every day of a spread of years converts both ways and agrees with the standard library's calendar.
TEST(COLEDateTimeSet, RoundTripsAgainstTheCivilCalendar) {
    using namespace std::chrono;
    const sys_days epoch = sys_days(year{1899} / December / 30);
    for (int y : {100, 101, 104, 399, 400, 1600, 1700, 1899, 1900, 1901, 1970, 2000, 2024, 2100, 9999}) {
        for (sys_days day = sys_days(year{y} / January / 1); day <= sys_days(year{y} / December / 31);
             day += days{1}) {
            year_month_day ymd(day);
            // The calendar ends exactly at midnight on its first and last day.
            bool edge =
                day == sys_days(year{100} / January / 1) || day == sys_days(year{9999} / December / 31);
            // The hour varies with the day number. C++ remainders take the sign of the dividend,
            // so 24 is added before the second remainder: day -1 gives -1, then 23.
            int hour = edge ? 0 : static_cast<int>((day - epoch).count() % 24 + 24) % 24;
            int minute = edge ? 0 : 7;
            int second = edge ? 0 : 59;
            COLEDateTime d;
            ASSERT_EQ(d.SetDateTime(y, static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                                    hour, minute, second),
                      0);
            // Cutting toward zero recovers the day on both sides of 0: day -1 at 23:07:59 is about
            // -1.96 and gives -1, where floor would give -2.
            ASSERT_EQ(static_cast<int>(std::trunc(d.m_dt)), (day - epoch).count()) << y;
            ASSERT_EQ(d.GetYear(), y);
            ASSERT_EQ(d.GetMonth(), static_cast<int>(static_cast<unsigned>(ymd.month())));
            ASSERT_EQ(d.GetDay(), static_cast<int>(static_cast<unsigned>(ymd.day())));
            ASSERT_EQ(d.GetHour(), hour);
            ASSERT_EQ(d.GetMinute(), minute);
            ASSERT_EQ(d.GetSecond(), second);
            ASSERT_EQ(d.GetDayOfWeek(), static_cast<int>(weekday(day).c_encoding()) + 1);
            ASSERT_EQ(d.GetDayOfYear(), (day - sys_days(year{y} / January / 1)).count() + 1);
        }
    }
}

TEST(COLEDateTimeGet, NegativeValuesAndRounding) {
    ExpectParts(COLEDateTime(-1.25), {1899, 12, 29, 6, 0, 0});
    ExpectParts(COLEDateTime(-0.5), {1899, 12, 30, 12, 0, 0});
    ExpectParts(COLEDateTime(0.99999999), {1899, 12, 31, 0, 0, 0});
    ExpectParts(COLEDateTime(2.0 + 1.4 / 86400), {1900, 1, 1, 0, 0, 1});
    ExpectParts(COLEDateTime(2.0 + 1.6 / 86400), {1900, 1, 1, 0, 0, 2});
    ExpectParts(COLEDateTime(0.0), {1899, 12, 30, 0, 0, 0});
}

TEST(COLEDateTimeGet, OutsideTheCalendarOrNotValidGivesMinusOne) {
    // The range ends at midnight of the first and last day, so noon on either of them, written as
    // half a day further out, is already refused.
    const double values[] = {COLEDateTime::kLatestDate + 0.5, COLEDateTime::kEarliestDate - 0.5,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), 1e300};
    for (double v : values) {
        COLEDateTime d(v);
        ExpectParts(d, {-1, -1, -1, -1, -1, -1});
        EXPECT_EQ(d.GetDayOfWeek(), -1);
        EXPECT_EQ(d.GetDayOfYear(), -1);
        _SYSTEMTIME st{1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(d.GetAsSystemTime(st), 0);
        EXPECT_EQ(st.wYear, 1);
    }
    COLEDateTime bad(45292.0);
    // The value is in range here; the status alone makes the getter answer -1.
    bad.SetStatus(COLEDateTime::invalid);
    EXPECT_EQ(bad.GetYear(), -1);
}

TEST(COLEDateTimeGet, SystemTimeRecord) {
    COLEDateTime d(2024, 3, 5, 7, 8, 9);  // a Tuesday
    _SYSTEMTIME st{};
    st.wMilliseconds = 999;
    ASSERT_EQ(d.GetAsSystemTime(st), 1);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 3);
    // Tuesday is 2 in the record, which counts Sunday as 0, and 3 from GetDayOfWeek, which counts
    // Sunday as 1.
    EXPECT_EQ(st.wDayOfWeek, 2);
    EXPECT_EQ(st.wDay, 5);
    EXPECT_EQ(st.wHour, 7);
    EXPECT_EQ(st.wMinute, 8);
    EXPECT_EQ(st.wSecond, 9);
    EXPECT_EQ(st.wMilliseconds, 0);
    EXPECT_EQ(d.GetDayOfWeek(), 3);
    COLEDateTime back;
    back = st;
    EXPECT_EQ(back, d);
    st.wMonth = 13;
    back = st;
    EXPECT_EQ(back.GetStatus(), COLEDateTime::invalid);
}

TEST(COLEDateTimeConvert, SecondsFileTimeAndDosTime) {
    UtcZone utc;
    COLEDateTime fromSeconds(int64_t{0});
    // Days from 30 December 1899 to 1 January 1970, the zero of Unix time.
    EXPECT_EQ(fromSeconds.m_dt, 25569.0);
    COLEDateTime later(int64_t{1709622489});  // 2024-03-05 07:08:09 UTC
    ExpectParts(later, {2024, 3, 5, 7, 8, 9});
    COLEDateTime farAway(int64_t{400000000000});  // beyond the year 9999
    EXPECT_EQ(farAway.GetStatus(), COLEDateTime::invalid);

    _FILETIME ft{};
    // A file time counts 100-nanosecond ticks from 1601: the first term is the start of 1970, and
    // each Unix second adds ten million.
    uint64_t ticks = 116444736000000000ull + 1709622489ull * 10000000ull;
    ft.dwLowDateTime = static_cast<uint32_t>(ticks);
    ft.dwHighDateTime = static_cast<uint32_t>(ticks >> 32);
    ExpectParts(COLEDateTime(ft), {2024, 3, 5, 7, 8, 9});
    ft.dwHighDateTime = 0x80000000u;
    EXPECT_EQ(COLEDateTime(ft).GetStatus(), COLEDateTime::invalid);

    uint16_t dosDate = static_cast<uint16_t>(((2024 - 1980) << 9) | (3 << 5) | 5);
    // DOS time stores seconds in steps of two, so the field value 5 reads back as 10.
    uint16_t dosTime = static_cast<uint16_t>((7 << 11) | (8 << 5) | 5);
    ExpectParts(COLEDateTime(dosDate, dosTime), {2024, 3, 5, 7, 8, 10});
    // The casts keep both arguments 16 bits wide to select the DOS constructor. All bits zero
    // means month 0 and day 0, which no calendar date has.
    EXPECT_EQ(COLEDateTime(static_cast<uint16_t>(0), static_cast<uint16_t>(0)).GetStatus(),
              COLEDateTime::invalid);
}

// 07:08:09.700 UTC plus nine hours is 16:08:09: the result is local time and the milliseconds are
// dropped, not rounded up to 10 seconds. ScopedClock is declared after the clock, so it is
// destroyed first and the clock outlives its use.
TEST(COLEDateTimeConvert, CurrentTimeComesFromTheProcessClock) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock installed(clock);
    clock.SetUtcTime(2024, 3, 5, 7, 8, 9, 700);
    clock.SetUtcOffsetMinutes(9 * 60);
    COLEDateTime now = COLEDateTime::GetTickCount();
    ExpectParts(now, {2024, 3, 5, 16, 8, 9});
    EXPECT_EQ(COLEDateTime::GetCurrentTime(), now);
}

// Arithmetic runs on a continuous scale and converts back. -1.25 stands for -0.75 days from zero;
// adding 0.5 gives -0.25, which is day -1 at 18:00 and is stored as -1.75. Adding the raw doubles
// would give -0.75, which is 18:00 on day 0.
TEST(COLEDateTimeArithmetic, SpansAcrossZeroAndRange) {
    COLEDateTime d(-1.25);
    COLEDateTime later = d + COLEDateTimeSpan(0.5);
    ExpectParts(later, {1899, 12, 29, 18, 0, 0});
    COLEDateTime next = d + COLEDateTimeSpan(1, 0, 0, 0);
    ExpectParts(next, {1899, 12, 30, 6, 0, 0});
    EXPECT_DOUBLE_EQ(next.m_dt, 0.25);
    COLEDateTime back = next - COLEDateTimeSpan(1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(back.m_dt, -1.25);
    // On the continuous scale 0.25 - (-0.75) is 1.0; subtracting the raw doubles would give 1.5.
    EXPECT_DOUBLE_EQ((COLEDateTime(0.25) - COLEDateTime(-1.25)).m_span, 1.0);

    COLEDateTime last(9999, 12, 31, 0, 0, 0);
    COLEDateTime past = last + COLEDateTimeSpan(1.0);
    EXPECT_EQ(past.GetStatus(), COLEDateTime::invalid);
    COLEDateTime first(100, 1, 1, 0, 0, 0);
    COLEDateTimeSpan huge = last - first;
    EXPECT_EQ(huge.GetStatus(), COLEDateTimeSpan::valid);
    COLEDateTimeSpan beyond = COLEDateTime(1e9) - COLEDateTime(0.0);
    EXPECT_EQ(beyond.GetStatus(), COLEDateTimeSpan::valid) << "date minus date is not range checked";

    COLEDateTime x(45292.0);
    x -= COLEDateTimeSpan(0, 12, 0, 0);
    ExpectParts(x, {2023, 12, 31, 12, 0, 0});
    x += COLEDateTimeSpan(0, 12, 0, 0);
    EXPECT_EQ(x.m_dt, 45292.0);
}

// A null operand makes the result null even beside an invalid one, on either side of the operator;
// otherwise one invalid operand makes it invalid.
TEST(COLEDateTimeArithmetic, NullWinsOverInvalid) {
    COLEDateTime nullDate(1.0), invalidDate(1.0), ok(1.0);
    nullDate.SetStatus(COLEDateTime::null);
    invalidDate.SetStatus(COLEDateTime::invalid);
    COLEDateTimeSpan nullSpan(1.0), invalidSpan(1.0), okSpan(1.0);
    nullSpan.SetStatus(COLEDateTimeSpan::null);
    invalidSpan.SetStatus(COLEDateTimeSpan::invalid);

    EXPECT_EQ((invalidDate + nullSpan).GetStatus(), COLEDateTime::null);
    EXPECT_EQ((nullDate - invalidSpan).GetStatus(), COLEDateTime::null);
    EXPECT_EQ((ok + invalidSpan).GetStatus(), COLEDateTime::invalid);
    EXPECT_EQ((invalidDate - ok).GetStatus(), COLEDateTimeSpan::invalid);
    EXPECT_EQ((ok - nullDate).GetStatus(), COLEDateTimeSpan::null);
    EXPECT_EQ((okSpan + nullSpan).GetStatus(), COLEDateTimeSpan::null);
    EXPECT_EQ((invalidSpan - okSpan).GetStatus(), COLEDateTimeSpan::invalid);
    EXPECT_EQ((-invalidSpan).GetStatus(), COLEDateTimeSpan::valid);
}

// Equality compares status and value, ordering just the value. A valid and an invalid 5.0 are
// therefore unequal, yet neither is less and both <= and >= hold, so callers must not take the
// absence of an order for equality.
TEST(COLEDateTimeCompare, StatusCountsForEqualityOnly) {
    COLEDateTime a(5.0), b(5.0);
    b.SetStatus(COLEDateTime::invalid);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a <= b && a >= b);
    // -1.25 (29 Dec 06:00) comes before -1.75 (29 Dec 18:00) although it is the smaller double.
    EXPECT_TRUE(COLEDateTime(-1.25) < COLEDateTime(-1.75));
    EXPECT_TRUE(COLEDateTime(-0.5) > COLEDateTime(-1.0));
    COLEDateTimeSpan s(1.0), t(1.0);
    t.SetStatus(COLEDateTimeSpan::invalid);
    EXPECT_FALSE(s == t);
    EXPECT_FALSE(s < t || t < s);
    EXPECT_TRUE(COLEDateTimeSpan(-1.0) < COLEDateTimeSpan(0.5));
}

TEST(COLEDateTimeParse, BothLayoutsAgree) {
    COLEDateTime a, b;
    EXPECT_EQ(a.ParseDateTime("2024-03-05 07:08:09", 1), 1);
    EXPECT_EQ(b.ParseDateTime("20240305070809", 2), 1);
    EXPECT_EQ(a.GetStatus(), COLEDateTime::valid);
    EXPECT_EQ(a, b);
    ExpectParts(a, {2024, 3, 5, 7, 8, 9});
}

TEST(COLEDateTimeParse, Cases) {
    // ParseDateTime returns 1 once it knows the layout and has a text, even when the text is no
    // valid date; the outcome is in the status. Layout 1 needs 19 characters and ignores what
    // stands between the fields, layout 2 needs 14 without separators, and shorter text is
    // invalid.
    struct {
        const char* text;
        uint32_t layout;
        int rc;
        COLEDateTime::DateTimeStatus status;
        Parts parts;  // checked when valid
    } cases[] = {
        {"2024-13-05 07:08:09", 1, 1, COLEDateTime::invalid, {}},
        {"2024/03/05T07.08.09", 1, 1, COLEDateTime::valid, {2024, 3, 5, 7, 8, 9}},
        {"2024- 3- 5  7: 8: 9", 1, 1, COLEDateTime::valid, {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05 07:08:09 and more", 1, 1, COLEDateTime::valid, {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05 07:08", 1, 1, COLEDateTime::invalid, {}},
        {"2024030507080", 2, 1, COLEDateTime::invalid, {}},
        // Fields stand at fixed offsets, whatever the text means.
        {"2024-3-5 7:8:9.....", 1, 1, COLEDateTime::valid, {2024, 3, 7, 8, 0, 0}},
        {"20240229235959", 2, 1, COLEDateTime::valid, {2024, 2, 29, 23, 59, 59}},
        {"20230229000000", 2, 1, COLEDateTime::invalid, {}},
        {"-0010305070809", 2, 1, COLEDateTime::invalid, {}},
        {"", 2, 1, COLEDateTime::invalid, {}},
    };
    // The row 2024-3-5 7:8:9..... shows the offsets at work: the month is read from 3-, the day
    // from the blank and 7, the hour from 8:, and the dots give 0 for minutes and seconds.
    for (const auto& c : cases) {
        COLEDateTime d(7.0);
        EXPECT_EQ(d.ParseDateTime(c.text, c.layout), c.rc) << c.text;
        EXPECT_EQ(d.GetStatus(), c.status) << c.text;
        if (c.status == COLEDateTime::valid)
            ExpectParts(d, c.parts);
        else
            EXPECT_EQ(d.m_dt, 7.0) << c.text;
    }
}

// Unlike bad text, an unknown layout or a null pointer returns 0, and even the null status
// survives.
TEST(COLEDateTimeParse, UnknownLayoutOrNullChangesNothing) {
    COLEDateTime d(7.0);
    d.SetStatus(COLEDateTime::null);
    EXPECT_EQ(d.ParseDateTime("2024-03-05 07:08:09", 3), 0);
    EXPECT_EQ(d.ParseDateTime("2024-03-05 07:08:09", 0), 0);
    EXPECT_EQ(d.ParseDateTime(nullptr, 1), 0);
    EXPECT_EQ(d.m_dt, 7.0);
    EXPECT_EQ(d.GetStatus(), COLEDateTime::null);
}

TEST(COLEDateTimeSpanParts, WholeSecondsAreCutNotRounded) {
    EXPECT_EQ(COLEDateTimeSpan(1.5 / 86400).GetTotalSeconds(), 1.0);
    EXPECT_EQ(COLEDateTimeSpan(-1.5 / 86400).GetTotalSeconds(), -1.0);
    // 0.999999 days are about 86399.91 seconds. The 0 fits a count rounded up to 86400, a full
    // day; cut seconds would give 23 hours.
    EXPECT_EQ(COLEDateTimeSpan(0.999999).GetHours(), 0);
    EXPECT_EQ(COLEDateTimeSpan(1.75).GetTotalHours(), 42.0);
    EXPECT_EQ(COLEDateTimeSpan(0, 1, 30, 0).GetTotalMinutes(), 90.0);
    // Longer than 2^31 seconds: still the full count.
    EXPECT_EQ(COLEDateTimeSpan(30000.0).GetTotalSeconds(), 30000.0 * 86400);
}

TEST(COLEDateTimeSpanParts, DaysHoursMinutesSeconds) {
    struct {
        int32_t days;
        int hours, minutes, seconds;
    } cases[] = {{1, 2, 3, 4}, {0, 23, 59, 59}, {400, 0, 0, 1}, {0, 12, 30, 30}, {7, 6, 5, 0}};
    for (const auto& c : cases) {
        COLEDateTimeSpan s(c.days, c.hours, c.minutes, c.seconds);
        EXPECT_EQ(s.GetDays(), c.days);
        EXPECT_EQ(s.GetHours(), c.hours);
        EXPECT_EQ(s.GetMinutes(), c.minutes);
        EXPECT_EQ(s.GetSeconds(), c.seconds);
    }
    COLEDateTimeSpan negative(-2.5);
    EXPECT_EQ(negative.GetDays(), -2);
    EXPECT_EQ(negative.GetTotalDays(), -2.5);
    // A NaN counts as 0 days and a value beyond int32_t is held at its maximum; converting either
    // directly would be undefined in C++.
    EXPECT_EQ(COLEDateTimeSpan(std::numeric_limits<double>::quiet_NaN()).GetDays(), 0);
    EXPECT_EQ(COLEDateTimeSpan(1e300).GetDays(), INT32_MAX);
}

// A sum exactly at the limit is valid and one day beyond it is not, on the negative side as well.
TEST(COLEDateTimeSpanParts, RangeCheck) {
    COLEDateTimeSpan a(COLEDateTimeSpan::kSpanLimit);
    EXPECT_EQ((a + COLEDateTimeSpan(0.0)).GetStatus(), COLEDateTimeSpan::valid);
    EXPECT_EQ((a + COLEDateTimeSpan(1.0)).GetStatus(), COLEDateTimeSpan::invalid);
    EXPECT_EQ((-a - COLEDateTimeSpan(1.0)).GetStatus(), COLEDateTimeSpan::invalid);
    COLEDateTimeSpan sum(1.0);
    sum += COLEDateTimeSpan(0.5);
    EXPECT_EQ(sum.m_span, 1.5);
    sum -= COLEDateTimeSpan(2.0);
    EXPECT_EQ(sum.m_span, -0.5);
}

}  // namespace
