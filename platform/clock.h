#pragma once

#include <cstdint>

namespace platform {

/// A date and time broken down as Windows' SYSTEMTIME: eight 16-bit fields in this order, day of week
/// 0 = Sunday, month 1 to 12.
struct SystemTime {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;

    friend bool operator==(const SystemTime&, const SystemTime&) = default;
};
static_assert(sizeof(SystemTime) == 16);

/// Every reading of time the programs make; tests install a clock they move by hand.
class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since an arbitrary start, wrapping at 2^32 like GetTickCount: compare by unsigned
    /// difference, never by order.
    virtual uint32_t TickCount() const = 0;
    /// Nanoseconds of a clock that never goes back.
    virtual uint64_t SteadyNanoseconds() const = 0;
    /// Wall-clock milliseconds since 1970-01-01 00:00 UTC.
    virtual int64_t UnixTimeMs() const = 0;
    virtual SystemTime LocalTime() const = 0;
    virtual SystemTime UtcTime() const = 0;
};

class RealClock : public Clock {
public:
    uint32_t TickCount() const override;
    uint64_t SteadyNanoseconds() const override;
    int64_t UnixTimeMs() const override;
    SystemTime LocalTime() const override;
    SystemTime UtcTime() const override;
};

/// The process's clock: each program's builtins install a RealClock first in `main`, a test its own for a
/// scope (CScopedInstall<platform::Clock>); reading the time before one was installed aborts with its name.
Clock& GetClock();

uint32_t GetTickCount();
uint64_t SteadyNanoseconds();
int64_t UnixTimeMs();
SystemTime GetLocalTime();
/// The current UTC time, as Windows' GetSystemTime gives it.
SystemTime GetSystemTime();

SystemTime UtcFromUnixMs(int64_t unixMs);
/// Broken down in the process's time zone (TZ).
SystemTime LocalFromUnixMs(int64_t unixMs);

}  // namespace platform
