#pragma once

#include <array>
#include <cstdint>

#include "client/base/single_object.h"
#include "netlib/ole_date_time.h"

/// The shared frame clock: the step of the last frame in seconds, frames per second, and the current date
/// (the server's clock carried on by the local tick count). The counter is the platform's steady clock in
/// nanoseconds, so tests move it with their own clock.
class CFrame {
public:
    CFrame();
    virtual ~CFrame() = default;

    /// Step and rate to 0, and a first counter reading, so the first frame measures from here.
    void Reset();
    void Update();

    float GetFrameStep() const { return m_fFrameStep; }
    float GetFPS() const { return m_fFPS; }
    void SetBaseDate(const COLEDateTime& date) { m_BaseDate = date; }
    const COLEDateTime& GetBaseDate() const { return m_BaseDate; }
    const COLEDateTime& GetCurrentDate() const { return m_CurrentDate; }

    float m_fFrameStep = 0.0f;
    float m_fFPS = 0.0f;
    int64_t m_nFrequency = 1'000'000'000;
    COLEDateTime m_BaseDate;
    COLEDateTime m_CurrentDate;

private:
    uint64_t m_nPrevCounter = 0;
    int32_t m_nFramesCounted = 0;
    float m_fLastRateTime = 0.0f;
};

/// A fixed-rate ticker over the frame step: at most one tick per Update, catching up one per call.
class CFrameSkip {
public:
    CFrameSkip() { Reset(); }
    virtual ~CFrameSkip() = default;

    /// Rate in ticks per second; a rate of 0 or less is refused (the period would be infinite and the
    /// ticker would never fire again).
    bool SetRate(float rate);
    void Reset();
    float GetFrameRate() const { return m_fRate > 4.0f ? m_fRate : 100.0f; }
    int Update(float step);

    float m_fElapsed = 0.0f;
    float m_fRate = 0.0f;
    float m_fAccumulator = 0.0f;
    float m_fPeriod = 0.0f;
};

/// A repeating interval timer over the global frame step.
class CPassTimer {
public:
    virtual ~CPassTimer() = default;
    void SetTime(float interval) {
        m_fElapsed = 0.0f;
        m_fInterval = interval;
    }
    bool IsPassed();

    float m_fElapsed = 0.0f;
    float m_fInterval = 0.0f;
};

const char* GetMonthName(int month);

inline constexpr int kFrameSkipCount = 6;
/// The six global tickers (entry 0 the portal check, 2 the avatar update).
using CFrameSkipTable = std::array<CFrameSkip, kFrameSkipCount>;

/// The global frame clock and tickers: the ones the client's globals built, or a test's own installed
/// through CScopedInstall<CFrame> / CScopedInstall<CFrameSkipTable>.
CFrame& GetFrame();
CFrameSkip& GetFrameSkip(int index);
