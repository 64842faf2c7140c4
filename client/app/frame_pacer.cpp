/*
 * Turns the environment's test settings into loop settings and times the frames. BeginFrame takes
 * the start time from which EndFrame measures the floor, so each drawn frame needs both calls, in
 * that order.
 */
#include "client/app/frame_pacer.h"

#include <cstdlib>
#include <string>
#include <thread>

#include "client/base/client_log.h"
#include "client/session/session_settings.h"

LoopSettings LoopSettingsFromEnvironment() {
    LoopSettings s;
    if (const char* file = std::getenv("ORVIK_FRAME_COUNTER"); file && *file) s.frameCounter = file;
    long floor = 0;
    if (ParseWholeSetting(std::getenv("ORVIK_FRAME_FLOOR_MS"), 1, 10000, floor))
        s.frameFloor = std::chrono::milliseconds(floor);
    long deadline = 0;
    if (ParseWholeSetting(std::getenv("ORVIK_CLOSE_DEADLINE_MS"), 100, 600000, deadline))
        s.closeDeadline = std::chrono::milliseconds(deadline);
    return s;
}

CFramePacer::CFramePacer(const LoopSettings& settings) : m_Floor(settings.frameFloor) {
    if (settings.frameCounter.empty()) return;
    std::string error;
    m_pCounter = platform::SharedCounter::Map(settings.frameCounter, &error);
    if (!m_pCounter) WriteRingLog("frame counter: " + error);
}

void CFramePacer::BeginFrame() {
    m_Start = std::chrono::steady_clock::now();
}

void CFramePacer::EndFrame() {
    ++m_nFrames;
    if (m_pCounter) m_pCounter->Store(m_nFrames);
    // The wait runs to a point counted from the frame's start: with a floor of 50 ms, 20 ms of
    // drawing leaves about 30 to sleep, and 60 leaves none.
    if (m_Floor.count() > 0) std::this_thread::sleep_until(m_Start + m_Floor);
}
