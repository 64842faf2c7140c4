/*
 * Measures the time between frames and derives tickers and interval timers from it. CFrame::Update
 * should run once per frame before the timers are asked, since CPassTimer adds the shared step at
 * each call, while CFrameSkip is handed its step by the caller.
 */
#include "client/engine/frame.h"

#include "platform/clock.h"

CFrame& GetFrame() {
    return CSingleObject<CFrame>::Get();
}

CFrameSkip& GetFrameSkip(int index) {
    // An index out of range shares entry 0.
    if (index < 0 || index >= kFrameSkipCount) index = 0;
    return CSingleObject<CFrameSkipTable>::Get()[static_cast<size_t>(index)];
}

CFrame::CFrame() {
    m_CurrentDate = m_BaseDate;
}

void CFrame::Reset() {
    m_fFrameStep = 0.0f;
    m_fFPS = 0.0f;
    m_nFrequency = 1'000'000'000;
    m_nPrevCounter = platform::SteadyNanoseconds();
}

void CFrame::Update() {
    const uint64_t c = platform::SteadyNanoseconds();
    m_fFrameStep =
        static_cast<float>(static_cast<double>(c - m_nPrevCounter) / static_cast<double>(m_nFrequency));
    m_nPrevCounter = c;
    ++m_nFramesCounted;
    // Integer division gives whole seconds, so the rate is renewed once s has grown by 2: 120
    // frames then give 60.
    const float s = static_cast<float>(c / static_cast<uint64_t>(m_nFrequency));
    if (s - m_fLastRateTime > 1.0f) {
        m_fFPS = static_cast<float>(m_nFramesCounted) / (s - m_fLastRateTime);
        m_fLastRateTime = s;
        m_nFramesCounted = 0;
    }
    m_CurrentDate = COLEDateTime(m_BaseDate.m_dt + COLEDateTime::GetTickCount().m_dt);
}

bool CFrameSkip::SetRate(float rate) {
    // Written as a negation so that NaN is refused too.
    if (!(rate > 0.0f)) return false;
    m_fRate = rate;
    m_fPeriod = 1.0f / rate;
    return true;
}

void CFrameSkip::Reset() {
    // Must come before m_fRate is cleared: the period stays 1/60 while GetFrameRate answers 100.
    SetRate(60.0f);
    m_fAccumulator = 0.0f;
    m_fRate = 0.0f;
}

// At a period of 1/60, a step of 0.05 returns 1 and leaves about 0.033 for later calls.
int CFrameSkip::Update(float step) {
    m_fAccumulator += step;
    if (m_fAccumulator < 0.0f) return 0;
    m_fAccumulator -= m_fPeriod;
    return 1;
}

bool CPassTimer::IsPassed() {
    m_fElapsed += GetFrame().m_fFrameStep;
    if (m_fElapsed >= m_fInterval) {
        // Keeps the overshoot, so late frames do not make the timer drift.
        m_fElapsed -= m_fInterval;
        return true;
    }
    return false;
}

const char* GetMonthName(int month) {
    static const char* const kNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (month < 1 || month > 12) return nullptr;
    return kNames[month - 1];
}
