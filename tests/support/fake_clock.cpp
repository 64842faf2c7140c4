/*
 * A clock for tests that keeps three separate nanosecond counters, for ticks, steady time and wall
 * time, under one mutex. Advance moves them together, while each setter moves just its own.
 */
#include "tests/support/fake_clock.h"

#include <ctime>
#include <stdexcept>

namespace testsupport {
namespace {

constexpr int64_t kNsPerMs = 1'000'000;

// Rounds down where plain division rounds toward zero, so times before 1970 fall in the right
// millisecond: -1,500,000 ns gives -2, not -1. The divisor must be positive.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    if (value % divisor < 0) --quotient;
    return quotient;
}

}  // namespace

uint32_t ManualClock::TickCount() const {
    std::lock_guard lock(m_mutex);
    // The cast keeps the low 32 bits, so the tick wraps to 0 after 4,294,967,295.
    return static_cast<uint32_t>(m_tickNs / kNsPerMs);
}

uint64_t ManualClock::SteadyNanoseconds() const {
    std::lock_guard lock(m_mutex);
    return m_steadyNs;
}

int64_t ManualClock::UnixTimeMs() const {
    std::lock_guard lock(m_mutex);
    return FloorDiv(m_unixNs, kNsPerMs);
}

platform::SystemTime ManualClock::LocalTime() const {
    int64_t offsetMs = 0;
    {
        // The lock ends with this block because UnixTimeMs takes the same non-recursive mutex.
        std::lock_guard lock(m_mutex);
        offsetMs = int64_t{m_offsetMinutes} * 60'000;
    }
    return platform::UtcFromUnixMs(UnixTimeMs() + offsetMs);
}

platform::SystemTime ManualClock::UtcTime() const {
    return platform::UtcFromUnixMs(UnixTimeMs());
}

void ManualClock::Advance(std::chrono::nanoseconds step) {
    if (step.count() < 0) throw std::invalid_argument("ManualClock::Advance: negative step");
    std::lock_guard lock(m_mutex);
    // Nanoseconds add up across calls: two steps of 500,000 move the tick by one.
    const auto ns = static_cast<uint64_t>(step.count());
    m_tickNs += ns;
    m_steadyNs += ns;
    m_unixNs += static_cast<int64_t>(ns);
}

void ManualClock::SetTickCount(uint32_t tick) {
    std::lock_guard lock(m_mutex);
    m_tickNs = uint64_t{tick} * kNsPerMs;
}

void ManualClock::SetSteadyNanoseconds(uint64_t ns) {
    std::lock_guard lock(m_mutex);
    m_steadyNs = ns;
}

void ManualClock::SetUnixTimeMs(int64_t unixMs) {
    std::lock_guard lock(m_mutex);
    m_unixNs = unixMs * kNsPerMs;
}

void ManualClock::SetUtcTime(int year, int month, int day, int hour, int minute, int second,
                             int milliseconds) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC whatever the TZ setting.
    SetUnixTimeMs(int64_t{timegm(&tm)} * 1000 + milliseconds);
}

void ManualClock::SetUtcOffsetMinutes(int minutes) {
    std::lock_guard lock(m_mutex);
    m_offsetMinutes = minutes;
}

}  // namespace testsupport
