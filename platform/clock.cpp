/*
 * Reads the system clocks and turns milliseconds since 1970 into broken-down dates. The free
 * functions forward to whichever Clock is installed in the single-object slot, while RealClock
 * answers from clock_gettime. Its LocalTime and UtcTime take one UnixTimeMs reading and pass it
 * through SplitMs, the C library's calendar conversion and FromTm, so the seconds and milliseconds
 * of a result belong to the same instant. The two FromUnixMs conversions do not consult the
 * installed clock.
 */
#include "platform/clock.h"

#include <ctime>

#include "platform/single_object.h"

namespace platform {
namespace {

uint64_t Nanoseconds(clockid_t id) {
    timespec now{};
    clock_gettime(id, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

SystemTime FromTm(const std::tm& tm, int milliseconds) {
    SystemTime out;
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    out.wYear = static_cast<uint16_t>(tm.tm_year + 1900);
    out.wMonth = static_cast<uint16_t>(tm.tm_mon + 1);
    out.wDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    out.wDay = static_cast<uint16_t>(tm.tm_mday);
    out.wHour = static_cast<uint16_t>(tm.tm_hour);
    out.wMinute = static_cast<uint16_t>(tm.tm_min);
    // A leap second shows as the last second of its minute, as Windows never reports 60.
    out.wSecond = static_cast<uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    out.wMilliseconds = static_cast<uint16_t>(milliseconds);
    return out;
}

// Whole seconds rounded towards minus infinity, so times before 1970 keep a positive millisecond part.
void SplitMs(int64_t unixMs, time_t* seconds, int* milliseconds) {
    int64_t whole = unixMs / 1000;
    int64_t rest = unixMs % 1000;
    // Division truncates towards zero, so -1 ms gives 0 and -1 here; the correction makes that
    // second -1 and 999 ms.
    if (rest < 0) {
        rest += 1000;
        --whole;
    }
    *seconds = static_cast<time_t>(whole);
    *milliseconds = static_cast<int>(rest);
}

}  // namespace

uint32_t RealClock::TickCount() const {
    // Narrowing to 32 bits produces the wrap, about every 49.7 days of monotonic time.
    return static_cast<uint32_t>(Nanoseconds(CLOCK_MONOTONIC) / 1'000'000u);
}

uint64_t RealClock::SteadyNanoseconds() const {
    return Nanoseconds(CLOCK_MONOTONIC);
}

int64_t RealClock::UnixTimeMs() const {
    return static_cast<int64_t>(Nanoseconds(CLOCK_REALTIME) / 1'000'000u);
}

SystemTime RealClock::LocalTime() const {
    return LocalFromUnixMs(UnixTimeMs());
}

SystemTime RealClock::UtcTime() const {
    return UtcFromUnixMs(UnixTimeMs());
}

Clock& GetClock() {
    return CSingleObject<Clock>::Get();
}

uint32_t GetTickCount() {
    return GetClock().TickCount();
}
uint64_t SteadyNanoseconds() {
    return GetClock().SteadyNanoseconds();
}
int64_t UnixTimeMs() {
    return GetClock().UnixTimeMs();
}
SystemTime GetLocalTime() {
    return GetClock().LocalTime();
}
SystemTime GetSystemTime() {
    return GetClock().UtcTime();
}

SystemTime UtcFromUnixMs(int64_t unixMs) {
    time_t seconds = 0;
    int milliseconds = 0;
    SplitMs(unixMs, &seconds, &milliseconds);
    std::tm tm{};
    // The conversion fails when the year does not fit its field; the caller then gets all zeros,
    // recognisable by month 0.
    if (!gmtime_r(&seconds, &tm)) return SystemTime{};
    return FromTm(tm, milliseconds);
}

SystemTime LocalFromUnixMs(int64_t unixMs) {
    time_t seconds = 0;
    int milliseconds = 0;
    SplitMs(unixMs, &seconds, &milliseconds);
    std::tm tm{};
    if (!localtime_r(&seconds, &tm)) return SystemTime{};
    return FromTm(tm, milliseconds);
}

}  // namespace platform
