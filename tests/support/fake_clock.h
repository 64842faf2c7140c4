#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

#include "platform/clock.h"
#include "platform/single_object.h"

namespace testsupport {

/// A clock that moves only when told. Starts at tick 1,000,000, steady 10^12 ns and
/// 2024-01-01 00:00:00.000 UTC with local time equal to UTC; Advance moves every reading together.
class ManualClock : public platform::Clock {
public:
    uint32_t TickCount() const override;
    uint64_t SteadyNanoseconds() const override;
    int64_t UnixTimeMs() const override;
    platform::SystemTime LocalTime() const override;
    platform::SystemTime UtcTime() const override;

    /// Negative steps throw: a steady clock never goes back (set the wall clock to jump it back).
    void Advance(std::chrono::nanoseconds step);
    void SetTickCount(uint32_t tick);
    void SetSteadyNanoseconds(uint64_t ns);
    void SetUnixTimeMs(int64_t unixMs);
    void SetUtcTime(int year, int month, int day, int hour, int minute, int second, int milliseconds = 0);
    /// Local time = UTC + offset (east of Greenwich positive), independent of TZ.
    void SetUtcOffsetMinutes(int minutes);

private:
    mutable std::mutex m_mutex;
    uint64_t m_tickNs = 1'000'000ull * 1'000'000ull;
    uint64_t m_steadyNs = 1'000'000'000'000ull;
    int64_t m_unixNs = 1'704'067'200'000ll * 1'000'000ll;
    int m_offsetMinutes = 0;
};

/// Installs a clock for the life of the guard, then puts back the one that was installed before.
using ScopedClock = CScopedInstall<platform::Clock>;

}  // namespace testsupport
