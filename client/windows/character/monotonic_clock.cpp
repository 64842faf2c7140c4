/*
 * Turns the platform's nanosecond count into seconds and shares one clock object.
 */
#include "client/windows/character/monotonic_clock.h"

#include "platform/clock.h"

double CSteadyClock::Seconds() const {
    return static_cast<double>(platform::SteadyNanoseconds()) / 1.0e9;
}

const IMonotonicClock& SteadyClock() {
    static const CSteadyClock clock;
    return clock;
}
