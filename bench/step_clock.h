#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace bench {

/// A tick clock that moves only when the benchmark says, so the music player's refill passes come as
/// often as the output needs them rather than every 45 ms of real time.
class StepClock : public platform::RealClock {
public:
    uint32_t TickCount() const override { return m_nTick; }
    void Advance(uint32_t ms) { m_nTick += ms; }

private:
    uint32_t m_nTick = 1000;
};

}  // namespace bench
