/*
 * Converts between calendar parts and a date held as a count of days from 30 December 1899 with
 * the time of day as its fraction, and does arithmetic on such dates and on spans of days.
 * Calendar input ends in SetDateTime, which has ValueFromParts check and encode it; reading goes
 * the other way through PartsFromValue. Each value travels with a status, and a failed conversion
 * marks it invalid but leaves the old number in place, so the status has to be looked at before
 * the number. Date arithmetic first maps the value onto a continuous line, because stored dates
 * before the base day do not run evenly.
 */
#include "netlib/ole_date_time.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "netlib/saturating.h"
#include "platform/clock.h"

namespace {

// Days from 1 January of year 0 to 30 December 1899.
constexpr int64_t kDateOffset = 693959;
// Days of a plain year that have passed before each month: entry month - 1 is the days before it,
// entry month the days up to its end.
constexpr int kMonthDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

struct DateParts {
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The negative part of a date value runs backwards within each day; these map it onto a continuous line
// and back, so arithmetic and ordering work across 30 December 1899.
double ToContinuous(double value) {
    // Example: -1.25 is 29 December 1899 at 06:00. The ceiling is -1 and the fraction is turned
    // round, giving -0.75, a quarter day after -1.
    if (value >= 0) return value;
    double up = std::ceil(value);
    return up - (value - up);
}

double FromContinuous(double x) {
    if (x >= 0) return x;
    // The reverse of the above: -0.75 has the floor -1 and lies 0.25 past it, so it is stored as
    // -1.25.
    double down = std::floor(x);
    return down + (down - x);
}

// Parts outside 0..65535 are refused rather than wrapped into range.
bool ValueFromParts(int year, int month, int day, int hour, int minute, int second, double& out) {
    auto inWord = [](int v) { return v >= 0 && v <= 0xffff; };
    if (!inWord(year) || !inWord(month) || !inWord(day) || !inWord(hour) || !inWord(minute) ||
        !inWord(second))
        return false;
    if (year > 9999 || month < 1 || month > 12) return false;
    bool leap = IsLeapYear(year);
    int monthLength = kMonthDays[month] - kMonthDays[month - 1] + ((leap && month == 2) ? 1 : 0);
    if (day < 1 || day > monthLength || hour > 23 || minute > 59 || second > 59) return false;

    // The year terms already count the leap day of the year itself, which is one too many before
    // March; the next step takes it back. For 1 January 1900 the sum is 693961, which becomes day
    // 2.
    int64_t n =
        static_cast<int64_t>(year) * 365 + year / 4 - year / 100 + year / 400 + kMonthDays[month - 1] + day;
    if (month <= 2 && leap) --n;
    n -= kDateOffset;
    double t = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before the base day the time is subtracted, so the whole part still names the day: day -1 at
    // 06:00 is -1.25.
    out = static_cast<double>(n) + (n >= 0 ? t : -t);
    return true;
}

// NaN fails as well as values outside the calendar.
bool PartsFromValue(double value, DateParts& p) {
    if (!(value >= COLEDateTime::kEarliestDate && value <= COLEDateTime::kLatestDate)) return false;

    // Nudged away from zero before the cuts below, so that a time stored slightly short of a whole
    // second does not read as the second before.
    double rounded = value + (value > 0 ? COLEDateTime::kHalfSecond : -COLEDateTime::kHalfSecond);
    int64_t days = static_cast<int64_t>(rounded) + kDateOffset;
    double absolute = std::fabs(rounded);
    // The absolute value is used because the fraction counts forward from midnight on both sides
    // of zero.
    int64_t secondsOfDay = static_cast<int64_t>((absolute - std::floor(absolute)) * 86400.0);

    // 1 is Sunday and 7 is Saturday: the base day, number 693959, gives 7.
    p.dayOfWeek = static_cast<int>((days - 1) % 7) + 1;

    // The calendar repeats every 400 years, or 146097 days. What remains is split into centuries,
    // four-year blocks and years.
    int64_t cycles = days / 146097;
    days %= 146097;
    // The first century of a cycle has 36525 days, since its opening year is a leap year, and the
    // others 36524. Taking one off keeps that extra day in century 0.
    int64_t century = (days - 1) / 36524;
    int64_t blocks;
    int64_t dayInBlock;
    bool leapBlock = true;
    if (century != 0) {
        days = (days - 1) % 36524;
        // Later centuries open with a plain year, so their first block is a day short; adding one
        // lines the following blocks up at 1461 days. 1 March 1900 leaves day 59 here, hence block
        // 0 without a leap year.
        blocks = (days + 1) / 1461;
        if (blocks != 0) {
            dayInBlock = (days + 1) % 1461;
        } else {
            leapBlock = false;
            dayInBlock = days;
        }
    } else {
        blocks = days / 1461;
        dayInBlock = days % 1461;
    }

    int64_t yearInBlock;
    if (leapBlock) {
        // The first year of a leap block has 366 days, so its last day, number 365, must still
        // give year 0. Day 366 becomes day 0 of year 1.
        yearInBlock = (dayInBlock - 1) / 365;
        if (yearInBlock != 0) dayInBlock = (dayInBlock - 1) % 365;
    } else {
        yearInBlock = dayInBlock / 365;
        dayInBlock %= 365;
    }

    // Taken before the leap day is removed below, so it counts the real days of the year from 1.
    p.dayOfYear = static_cast<int>(dayInBlock) + 1;
    p.year = static_cast<int>(cycles * 400 + century * 100 + blocks * 4 + yearInBlock);

    bool monthDone = false;
    if (yearInBlock == 0 && leapBlock) {
        // Day 59 counted from zero is 29 February, which the plain-year table cannot express.
        // Later days move down by one so that the table fits them.
        if (dayInBlock == 59) {
            p.month = 2;
            p.day = 29;
            monthDone = true;
        } else if (dayInBlock >= 60) {
            --dayInBlock;
        }
    }
    if (!monthDone) {
        int dayOfPlainYear = static_cast<int>(dayInBlock) + 1;
        // Dividing by 32 never guesses past the right month, as no month is longer than 31 days,
        // so the loop only has to step forward. Day 60 starts at month 2, exceeds 59 and ends as 1
        // March.
        int month = (dayOfPlainYear >> 5) + 1;
        while (month < 12 && dayOfPlainYear > kMonthDays[month]) ++month;
        p.month = month;
        p.day = dayOfPlainYear - kMonthDays[month - 1];
    }

    p.hour = static_cast<int>(secondsOfDay / 3600);
    p.minute = static_cast<int>((secondsOfDay / 60) % 60);
    p.second = static_cast<int>(secondsOfDay % 60);
    return true;
}

// The C library's integer parse (blanks, a sign, digits) kept within the field's own bytes.
int ParseField(const char* text, int width) {
    int i = 0;
    while (i < width && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < width && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Parsing stops at the first character that is not a digit, and a field without digits gives
    // 0. The fields are at most four wide, so the value cannot overflow.
    int value = 0;
    while (i < width && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return negative ? -value : value;
}

double Fraction(double v) {
    // Keeps the sign: -1.25 gives -0.25.
    return v - std::trunc(v);
}

}  // namespace

// ---- COLEDateTime ----

COLEDateTime::COLEDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

COLEDateTime::COLEDateTime(const _SYSTEMTIME& st) {
    *this = st;
}
COLEDateTime::COLEDateTime(const _FILETIME& ft) {
    *this = ft;
}
COLEDateTime::COLEDateTime(int64_t seconds) {
    *this = seconds;
}

// Unpacks the DOS format: seven bits of years since 1980, four of month and five of day, then five
// of hour, six of minute and five of two-second units. 0x5A21 is 1 January 2025. Fields that can
// hold too much, such as 31 units for 62 seconds, end up as an invalid status.
COLEDateTime::COLEDateTime(uint16_t dosDate, uint16_t dosTime) {
    int year = 1980 + (dosDate >> 9);
    int month = (dosDate >> 5) & 0x0f;
    int day = dosDate & 0x1f;
    int hour = dosTime >> 11;
    int minute = (dosTime >> 5) & 0x3f;
    int second = (dosTime & 0x1f) * 2;
    SetDateTime(year, month, day, hour, minute, second);
}

// Accepts the number without a range check; one outside the calendar is noticed when its parts are
// read.
COLEDateTime& COLEDateTime::operator=(double value) {
    m_dt = value;
    m_status = valid;
    return *this;
}

COLEDateTime& COLEDateTime::operator=(const _SYSTEMTIME& st) {
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return *this;
}

COLEDateTime& COLEDateTime::operator=(const _FILETIME& ft) {
    uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // Windows refuses file times with the top bit set.
    if (ticks >= (1ull << 63)) {
        m_status = invalid;
        return *this;
    }
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    // File times count 100-nanosecond ticks from 1601, so the division drops fractions of a
    // second. Times before 1970 come out negative.
    int64_t seconds = static_cast<int64_t>(ticks / 10000000u) - kSecondsFrom1601To1970;
    return *this = seconds;
}

// Takes seconds since 1970 and stores them as local time, so the result depends on the time zone
// of the process.
COLEDateTime& COLEDateTime::operator=(const int64_t& seconds) {
    time_t t = static_cast<time_t>(seconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr || tm.tm_year > 9999 - 1900 || tm.tm_year < -1900) {
        m_status = invalid;
        return *this;
    }
    // The C library may report a leap second as 60, which ValueFromParts would refuse.
    int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, second);
    return *this;
}

// Returns 0 on success and 1 on failure, the opposite sense to GetAsSystemTime.
int COLEDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    double value = 0;
    if (!ValueFromParts(year, month, day, hour, minute, second, value)) {
        m_status = invalid;
        return 1;
    }
    m_dt = value;
    m_status = valid;
    return 0;
}

int COLEDateTime::SetDate(int year, int month, int day) {
    return SetDateTime(year, month, day, 0, 0, 0);
}

int COLEDateTime::SetTime(int hour, int minute, int second) {
    // The base day has the number 0, so the value is the time fraction alone: 06:00 is 0.25.
    return SetDateTime(1899, 12, 30, hour, minute, second);
}

// Returns 0 with the object untouched for null text or an unknown layout, otherwise 1, even when
// the text is unusable. The caller has to read the status to learn whether a date came out.
int COLEDateTime::ParseDateTime(const char* text, uint32_t layout) {
    if (text == nullptr) return 0;
    struct Field {
        int offset, width;
    };
    // Layout 1 has one separator character between fields, which is skipped without being checked.
    // Layout 2 is digits run together: 20240229063000 is 29 February 2024, 06:30:00.
    static constexpr Field kLayout1[6] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    static constexpr Field kLayout2[6] = {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}};
    const Field* fields;
    size_t needed;
    if (layout == 1) {
        fields = kLayout1;
        needed = 19;
    } else if (layout == 2) {
        fields = kLayout2;
        needed = 14;
    } else {
        return 0;
    }
    // Guarantees that every field lies before the terminator; text beyond the needed length is
    // ignored.
    if (strnlen(text, needed) < needed) {
        m_status = invalid;
        return 1;
    }
    int v[6];
    for (int i = 0; i < 6; ++i) v[i] = ParseField(text + fields[i].offset, fields[i].width);
    SetDateTime(v[0], v[1], v[2], v[3], v[4], v[5]);
    return 1;
}

namespace {

// Splits the whole date again for each call and picks one part. A status other than valid, or a
// value outside the calendar, gives -1.
int Part(const COLEDateTime& d, int DateParts::*member) {
    DateParts p{};
    if (d.GetStatus() != COLEDateTime::valid || !PartsFromValue(d.m_dt, p)) return -1;
    return p.*member;
}

}  // namespace

int COLEDateTime::GetYear() const {
    return Part(*this, &DateParts::year);
}
int COLEDateTime::GetMonth() const {
    return Part(*this, &DateParts::month);
}
int COLEDateTime::GetDay() const {
    return Part(*this, &DateParts::day);
}
int COLEDateTime::GetHour() const {
    return Part(*this, &DateParts::hour);
}
int COLEDateTime::GetMinute() const {
    return Part(*this, &DateParts::minute);
}
int COLEDateTime::GetSecond() const {
    return Part(*this, &DateParts::second);
}
int COLEDateTime::GetDayOfWeek() const {
    return Part(*this, &DateParts::dayOfWeek);
}
int COLEDateTime::GetDayOfYear() const {
    return Part(*this, &DateParts::dayOfYear);
}

int COLEDateTime::GetAsSystemTime(_SYSTEMTIME& st) const {
    DateParts p{};
    if (m_status != valid || !PartsFromValue(m_dt, p)) return 0;
    st.wYear = static_cast<uint16_t>(p.year);
    st.wMonth = static_cast<uint16_t>(p.month);
    // Shifted from 1 for Sunday to 0 for Sunday, as _SYSTEMTIME counts.
    st.wDayOfWeek = static_cast<uint16_t>(p.dayOfWeek - 1);
    st.wDay = static_cast<uint16_t>(p.day);
    st.wHour = static_cast<uint16_t>(p.hour);
    st.wMinute = static_cast<uint16_t>(p.minute);
    st.wSecond = static_cast<uint16_t>(p.second);
    st.wMilliseconds = 0;
    return 1;
}

// Gives the current local date and time to the second, not a count of ticks.
COLEDateTime COLEDateTime::GetTickCount() {
    platform::SystemTime now = platform::GetLocalTime();
    COLEDateTime result;
    result.SetDateTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    return result;
}

void COLEDateTime::CheckRange() {
    // Written as a negated test so that NaN becomes invalid too. It never sets the status back to
    // valid.
    if (!(m_dt >= kEarliestDate && m_dt <= kLatestDate)) m_status = invalid;
}

COLEDateTime COLEDateTime::operator+(const COLEDateTimeSpan& span) const {
    COLEDateTime result;
    // Null is tested first, so it outranks invalid when the operands differ.
    if (m_status == null || span.m_status == COLEDateTimeSpan::null) {
        result.m_status = null;
        return result;
    }
    if (m_status == invalid || span.m_status == COLEDateTimeSpan::invalid) {
        result.m_status = invalid;
        return result;
    }
    // Example: -1.25 plus half a day is -0.75 + 0.5 = -0.25 on the continuous line, stored as
    // -1.75, the same day at 18:00.
    result.m_dt = FromContinuous(ToContinuous(m_dt) + span.m_span);
    result.CheckRange();
    return result;
}

COLEDateTime COLEDateTime::operator-(const COLEDateTimeSpan& span) const {
    COLEDateTime result;
    if (m_status == null || span.m_status == COLEDateTimeSpan::null) {
        result.m_status = null;
        return result;
    }
    if (m_status == invalid || span.m_status == COLEDateTimeSpan::invalid) {
        result.m_status = invalid;
        return result;
    }
    result.m_dt = FromContinuous(ToContinuous(m_dt) - span.m_span);
    result.CheckRange();
    return result;
}

COLEDateTimeSpan COLEDateTime::operator-(const COLEDateTime& other) const {
    COLEDateTimeSpan result;
    if (m_status == null || other.m_status == null) {
        result.m_status = COLEDateTimeSpan::null;
        return result;
    }
    if (m_status == invalid || other.m_status == invalid) {
        result.m_status = COLEDateTimeSpan::invalid;
        return result;
    }
    // Subtracting the stored numbers would be off before the base day: from -1.75 to 0.25 is 12
    // hours, found as 0.25 - (-0.25).
    result.m_span = ToContinuous(m_dt) - ToContinuous(other.m_dt);
    return result;
}

COLEDateTime& COLEDateTime::operator+=(const COLEDateTimeSpan& span) {
    // Assigns the whole result, so a null or invalid status carries over as well.
    return *this = *this + span;
}
COLEDateTime& COLEDateTime::operator-=(const COLEDateTimeSpan& span) {
    return *this = *this - span;
}

bool COLEDateTime::operator==(const COLEDateTime& other) const {
    // An exact comparison without tolerance; the status has to match as well as the number.
    return m_status == other.m_status && m_dt == other.m_dt;
}
// The ordering operators compare numbers only and ignore the status. The mapping matters before
// the base day: -1.75 is later than -1.25.
bool COLEDateTime::operator<(const COLEDateTime& other) const {
    return ToContinuous(m_dt) < ToContinuous(other.m_dt);
}
bool COLEDateTime::operator<=(const COLEDateTime& other) const {
    return ToContinuous(m_dt) <= ToContinuous(other.m_dt);
}
bool COLEDateTime::operator>(const COLEDateTime& other) const {
    return ToContinuous(m_dt) > ToContinuous(other.m_dt);
}
bool COLEDateTime::operator>=(const COLEDateTime& other) const {
    return ToContinuous(m_dt) >= ToContinuous(other.m_dt);
}

// ---- COLEDateTimeSpan ----

COLEDateTimeSpan::COLEDateTimeSpan(int32_t days, int hours, int minutes, int seconds) {
    SetDateTimeSpan(days, hours, minutes, seconds);
}

COLEDateTimeSpan& COLEDateTimeSpan::operator=(double days) {
    m_span = days;
    m_status = valid;
    return *this;
}

void COLEDateTimeSpan::SetDateTimeSpan(int32_t days, int hours, int minutes, int seconds) {
    // Parts are neither limited nor normalised, so 36 hours is simply 1.5 days. The divisors are
    // doubles to keep the fractions.
    m_span = days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    m_status = valid;
}

int32_t COLEDateTimeSpan::GetDays() const {
    return SaturatingCast<int32_t>(m_span);
}

int COLEDateTimeSpan::GetHours() const {
    // Hours left over after whole days: 1.25 days gives 6. The small addition keeps a value just
    // under a whole hour from losing it, but can reach 24, which wraps to 0.
    int h = SaturatingCast<int32_t>((Fraction(m_span) + COLEDateTime::kHalfSecond) * 24);
    return h >= 24 ? h - 24 : h;
}

int COLEDateTimeSpan::GetMinutes() const {
    int m = SaturatingCast<int32_t>((Fraction(m_span * 24) + COLEDateTime::kHalfSecond) * 60);
    return m >= 60 ? m - 60 : m;
}

int COLEDateTimeSpan::GetSeconds() const {
    int s = SaturatingCast<int32_t>((Fraction(m_span * 1440) + COLEDateTime::kHalfSecond) * 60);
    return s >= 60 ? s - 60 : s;
}

// Cut to whole units as doubles, so spans longer than 32 bits of seconds keep their size.
double COLEDateTimeSpan::GetTotalHours() const {
    // Counts the whole span, unlike GetHours: 1.5 days gives 36 here and 12 there.
    return std::trunc(m_span * 24 + COLEDateTime::kHalfSecond);
}
double COLEDateTimeSpan::GetTotalMinutes() const {
    return std::trunc(m_span * 1440 + COLEDateTime::kHalfSecond);
}
double COLEDateTimeSpan::GetTotalSeconds() const {
    return std::trunc(m_span * 86400 + COLEDateTime::kHalfSecond);
}

void COLEDateTimeSpan::CheckRange() {
    // NaN fails this test as well and becomes invalid.
    if (!(m_span >= -kSpanLimit && m_span <= kSpanLimit)) m_status = invalid;
}

COLEDateTimeSpan COLEDateTimeSpan::operator+(const COLEDateTimeSpan& other) const {
    COLEDateTimeSpan result;
    // As with dates, null outranks invalid.
    if (m_status == null || other.m_status == null) {
        result.m_status = null;
        return result;
    }
    if (m_status == invalid || other.m_status == invalid) {
        result.m_status = invalid;
        return result;
    }
    result.m_span = m_span + other.m_span;
    result.CheckRange();
    return result;
}

COLEDateTimeSpan COLEDateTimeSpan::operator-(const COLEDateTimeSpan& other) const {
    COLEDateTimeSpan result;
    if (m_status == null || other.m_status == null) {
        result.m_status = null;
        return result;
    }
    if (m_status == invalid || other.m_status == invalid) {
        result.m_status = invalid;
        return result;
    }
    result.m_span = m_span - other.m_span;
    result.CheckRange();
    return result;
}

COLEDateTimeSpan COLEDateTimeSpan::operator-() const {
    return COLEDateTimeSpan(-m_span);
}

COLEDateTimeSpan& COLEDateTimeSpan::operator+=(const COLEDateTimeSpan& other) {
    return *this = *this + other;
}
COLEDateTimeSpan& COLEDateTimeSpan::operator-=(const COLEDateTimeSpan& other) {
    return *this = *this - other;
}

bool COLEDateTimeSpan::operator==(const COLEDateTimeSpan& other) const {
    return m_status == other.m_status && m_span == other.m_span;
}
