#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/shared_counter.h"

/// What a test may ask of the main loop through the environment; the player's program asks nothing of it.
struct LoopSettings {
    /// ORVIK_FRAME_COUNTER: a file in which the loop keeps the count of frames drawn (a
    /// platform::SharedCounter), so a test driving the program waits for frames, not for a time.
    std::filesystem::path frameCounter;
    /// ORVIK_FRAME_FLOOR_MS (1 to 10000): the least time a frame takes; the loop sleeps off the rest, so a
    /// test meets the program as a slow or busy machine runs it.
    std::chrono::milliseconds frameFloor{0};
    /// ORVIK_CLOSE_DEADLINE_MS (100 to 600000): how long a quit signal may wait for a frame to take it
    /// before the process ends at once. A sanitizer build on a loaded machine can spend longer than the
    /// player's deadline on one start-up frame, and a test of the quit path must still see that path.
    std::chrono::milliseconds closeDeadline{900};
};

/// The settings the environment gives; a floor that is not a whole number in range is none, a deadline
/// that is not keeps the player's.
LoopSettings LoopSettingsFromEnvironment();

/// Counts the loop's frames into the settings' counter file and holds each frame to the floor.
class CFramePacer {
public:
    explicit CFramePacer(const LoopSettings& settings);
    void BeginFrame();
    /// The frame was drawn: counted, then the rest of its floor slept off.
    void EndFrame();
    uint64_t Frames() const { return m_nFrames; }

private:
    std::chrono::milliseconds m_Floor;
    std::unique_ptr<platform::SharedCounter> m_pCounter;
    std::chrono::steady_clock::time_point m_Start;
    uint64_t m_nFrames = 0;
};
