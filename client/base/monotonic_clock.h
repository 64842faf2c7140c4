#pragma once

#include "platform/clock.h"

/// Seconds of the process's clock that never goes back (the installed platform clock, so tests move it by
/// hand). Durations the windows count (the time since the last PvP hit) are differences of two readings; a
/// step of the wall clock leaves them alone.
inline double MonotonicSeconds() {
    return static_cast<double>(platform::SteadyNanoseconds()) / 1e9;
}
