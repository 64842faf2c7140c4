#pragma once

#include <cstdint>

/// Windows' broken-down time: eight 16-bit fields in this order; day of week 0 = Sunday.
struct _SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};
static_assert(sizeof(_SYSTEMTIME) == 16);

/// Windows' file time: 100-nanosecond intervals since 1 January 1601 UTC.
struct _FILETIME {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};

class COLEDateTimeSpan;

/// A calendar date and time as days since 30 December 1899 00:00 (the fraction is the time of day; below
/// 0 the integer part counts backwards and the fraction still forwards), with a status.
class COLEDateTime {
public:
    enum DateTimeStatus : int32_t { valid = 0, invalid = 1, null = 2 };

    static constexpr double kEarliestDate = -657434.0;  // 1 January 100
    static constexpr double kLatestDate = 2958465.0;    // 31 December 9999
    static constexpr double kHalfSecond = 1.0 / 172800.0;

    COLEDateTime() = default;
    COLEDateTime(const COLEDateTime&) = default;
    COLEDateTime(double value) : m_dt(value), m_status(valid) {}
    COLEDateTime(int year, int month, int day, int hour, int minute, int second);
    COLEDateTime(const _SYSTEMTIME& st);
    COLEDateTime(const _FILETIME& ft);
    COLEDateTime(uint16_t dosDate, uint16_t dosTime);
    /// Seconds since 1 January 1970 UTC, as local calendar time.
    COLEDateTime(int64_t seconds);

    COLEDateTime& operator=(const COLEDateTime&) = default;
    COLEDateTime& operator=(double value);
    COLEDateTime& operator=(const _SYSTEMTIME& st);
    COLEDateTime& operator=(const _FILETIME& ft);
    COLEDateTime& operator=(const int64_t& seconds);

    /// Returns 0 on success; on failure the value stays and the status becomes invalid (and 1 is returned).
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day);
    int SetTime(int hour, int minute, int second);
    /// Layout 1: "YYYY-MM-DD hh:mm:ss" (separators not examined); layout 2: "YYYYMMDDhhmmss". Returns 0 for
    /// a null text or another layout (nothing changes), else 1 with the status telling whether the text
    /// held a valid date; a text shorter than its layout is invalid.
    int ParseDateTime(const char* text, uint32_t layout);

    /// Each part, or -1 when the status is not valid or the value is outside the calendar.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    /// 1 = Sunday to 7 = Saturday.
    int GetDayOfWeek() const;
    int GetDayOfYear() const;
    /// Returns 1, or 0 with the record untouched when there is no valid date.
    int GetAsSystemTime(_SYSTEMTIME& st) const;

    /// The current local date and time to the second, from the process clock.
    static COLEDateTime GetTickCount();
    static COLEDateTime GetCurrentTime() { return GetTickCount(); }

    operator double() const { return m_dt; }
    DateTimeStatus GetStatus() const { return static_cast<DateTimeStatus>(m_status); }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    void CheckRange();

    COLEDateTime operator+(const COLEDateTimeSpan& span) const;
    COLEDateTime operator-(const COLEDateTimeSpan& span) const;
    COLEDateTimeSpan operator-(const COLEDateTime& other) const;
    COLEDateTime& operator+=(const COLEDateTimeSpan& span);
    COLEDateTime& operator-=(const COLEDateTimeSpan& span);

    bool operator==(const COLEDateTime& other) const;
    bool operator!=(const COLEDateTime& other) const { return !(*this == other); }
    bool operator<(const COLEDateTime& other) const;
    bool operator<=(const COLEDateTime& other) const;
    bool operator>(const COLEDateTime& other) const;
    bool operator>=(const COLEDateTime& other) const;

    double m_dt = 0.0;
    int32_t m_status = valid;
};

/// A difference of two dates in days (the fraction is part of a day; may be negative), with a status.
class COLEDateTimeSpan {
public:
    enum DateTimeSpanStatus : int32_t { valid = 0, invalid = 1, null = 2 };

    static constexpr double kSpanLimit = 3615897.0;

    COLEDateTimeSpan() = default;
    COLEDateTimeSpan(const COLEDateTimeSpan&) = default;
    COLEDateTimeSpan(double days) : m_span(days), m_status(valid) {}
    COLEDateTimeSpan(int32_t days, int hours, int minutes, int seconds);

    COLEDateTimeSpan& operator=(const COLEDateTimeSpan&) = default;
    COLEDateTimeSpan& operator=(double days);

    void SetDateTimeSpan(int32_t days, int hours, int minutes, int seconds);

    /// Whole days, towards zero.
    int32_t GetDays() const;
    /// The parts of the day's fraction, rounded to the second and wrapped.
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;
    double GetTotalDays() const { return m_span; }
    /// Whole hours, minutes and seconds towards zero (half a second is added before cutting).
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;
    operator double() const { return m_span; }

    DateTimeSpanStatus GetStatus() const { return static_cast<DateTimeSpanStatus>(m_status); }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    void CheckRange();

    COLEDateTimeSpan operator+(const COLEDateTimeSpan& other) const;
    COLEDateTimeSpan operator-(const COLEDateTimeSpan& other) const;
    COLEDateTimeSpan operator-() const;
    COLEDateTimeSpan& operator+=(const COLEDateTimeSpan& other);
    COLEDateTimeSpan& operator-=(const COLEDateTimeSpan& other);

    bool operator==(const COLEDateTimeSpan& other) const;
    bool operator!=(const COLEDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COLEDateTimeSpan& other) const { return m_span < other.m_span; }
    bool operator<=(const COLEDateTimeSpan& other) const { return m_span <= other.m_span; }
    bool operator>(const COLEDateTimeSpan& other) const { return m_span > other.m_span; }
    bool operator>=(const COLEDateTimeSpan& other) const { return m_span >= other.m_span; }

    double m_span = 0.0;
    int32_t m_status = valid;
};

static_assert(sizeof(COLEDateTime) == sizeof(COLEDateTimeSpan), "both classes share one layout");
