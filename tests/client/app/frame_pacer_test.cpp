/*
 * Checks how the frame loop's settings are read from environment variables and how the pacer
 * counts and stretches frames. The first two tests pass tables of text and expected durations to
 * one shared helper, which sets the variable, reads the settings afresh and compares one field.
 * The last test fills in the settings itself and watches the counter through its own mapping.
 * Environment variables belong to the whole process, so each test unsets what it set.
 */
#include "client/app/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using std::chrono::milliseconds;

/// A whole-millisecond setting as each value of the variable reads, the variable unset again after.
struct MillisecondCase {
    // Null means the variable is unset, which is a different case from an empty string.
    const char* value;
    milliseconds expected;
};
// The member pointer picks the field to compare, so one loop serves both the floor and the
// deadline.
template <size_t N>
void ExpectSettingReads(const char* variable, const MillisecondCase (&cases)[N],
                        milliseconds LoopSettings::*setting) {
    for (const MillisecondCase& c : cases) {
        SCOPED_TRACE(std::string(variable) + "=" + (c.value ? c.value : "(unset)"));
        if (c.value)
            setenv(variable, c.value, 1);
        else
            unsetenv(variable);
        EXPECT_EQ(LoopSettingsFromEnvironment().*setting, c.expected);
    }
    unsetenv(variable);
}

TEST(FramePacer, TheEnvironmentNamesTheCounterAndAFloorOfWholeMillisecondsInRange) {
    // Both 1 and 10000 are accepted, while 10001 falls back to 0. Text with a unit is refused
    // whole: "25ms" gives 0, not 25.
    const MillisecondCase cases[] = {
        {nullptr, milliseconds(0)}, {"", milliseconds(0)},          {"250", milliseconds(250)},
        {"1", milliseconds(1)},     {"10000", milliseconds(10000)}, {"0", milliseconds(0)},
        {"10001", milliseconds(0)}, {"-5", milliseconds(0)},        {"25ms", milliseconds(0)}};
    ExpectSettingReads("ORVIK_FRAME_FLOOR_MS", cases, &LoopSettings::frameFloor);
    setenv("ORVIK_FRAME_COUNTER", "/tmp/frames", 1);
    EXPECT_EQ(LoopSettingsFromEnvironment().frameCounter, "/tmp/frames");
    unsetenv("ORVIK_FRAME_COUNTER");
    EXPECT_TRUE(LoopSettingsFromEnvironment().frameCounter.empty()) << "the player's program counts nothing";
}

TEST(FramePacer, AQuitSignalWaitsThePlayersDeadlineUnlessTheEnvironmentNamesOneInRange) {
    // The accepted range includes both ends, 100 and 600000; one step outside, at 99 or 600001,
    // gives the default of 900.
    const MillisecondCase cases[] = {
        {nullptr, milliseconds(900)},  {"", milliseconds(900)},   {"60000", milliseconds(60000)},
        {"100", milliseconds(100)},    {"99", milliseconds(900)}, {"600000", milliseconds(600000)},
        {"600001", milliseconds(900)}, {"-1", milliseconds(900)}, {"5s", milliseconds(900)}};
    ExpectSettingReads("ORVIK_CLOSE_DEADLINE_MS", cases, &LoopSettings::closeDeadline);
}

TEST(FramePacer, EachFrameIsCountedWhenDrawnAndLastsAtLeastTheFloor) {
    testsupport::TempDir dir;
    LoopSettings settings;
    settings.frameCounter = dir.path() / "frames";
    settings.frameFloor = milliseconds(30);
    CFramePacer pacer(settings);
    auto counter = platform::SharedCounter::Map(settings.frameCounter);
    ASSERT_NE(counter, nullptr);
    for (uint64_t frame = 1; frame <= 3; ++frame) {
        // The clock starts before BeginFrame, so the measured time spans the whole frame, and
        // three frames take at least 90 ms.
        const auto start = std::chrono::steady_clock::now();
        pacer.BeginFrame();
        EXPECT_EQ(counter->Load(), frame - 1) << "a frame is counted once it is drawn";
        pacer.EndFrame();
        EXPECT_EQ(counter->Load(), frame);
        EXPECT_GE(std::chrono::steady_clock::now() - start, settings.frameFloor);
    }
    EXPECT_EQ(pacer.Frames(), 3u);
}

}  // namespace
