#pragma once

/// Seconds that only run forward, whatever the wall clock does: what the damage meter counts its lines in.
/// The platform's steady clock answers by default; a test or another window may hand in its own.
class IMonotonicClock {
public:
    virtual ~IMonotonicClock() = default;
    virtual double Seconds() const = 0;
};

/// The platform's steady clock, in seconds.
class CSteadyClock : public IMonotonicClock {
public:
    double Seconds() const override;
};

/// The one steady clock the windows share unless handed another.
const IMonotonicClock& SteadyClock();
