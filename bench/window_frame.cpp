// The in-game frame with the bag, the skill book and the chat input shown against the same world frame
// without them, as the player meets it: the client program on the demo data set against the test server's
// world, driven into it through the X server (needs $DISPLAY), the windows opened and closed with their
// keys ("3", "2", Enter; Escape, "2", "3"). Each side is a span of the client running its own loop; its
// cost is the CPU time the whole client process (every thread, the software renderer's included) spent per
// frame it showed, over a span of its frames. The sides run in turns; before each span the picture is
// checked: the windows side shows something over a good share of the window that the plain side does not,
// the plain side is back to the world. Prints the median ratio windows / plain of the turns; the limit is
// 1.2.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/demo_client_run.h"
#include "platform/builtins.h"
#include "tests/e2e/x_driver.h"
#include "tools/datagen/demo_data_set.h"
#include "tools/testserver/test_server.h"

// Last: its macros name things the headers above also name.
#include <X11/Xlib.h>
#undef ClientMessage

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using democlient::Clock;

constexpr double kLimit = 1.2;
constexpr int kTurns = 8;
// Each side's span: frames the client shows running its own loop.
constexpr int kSpanFrames = 90;
// The share of the window the three windows change at the least, and the most the moving world changes
// between two plain pictures.
constexpr double kShownShare = 0.08;
constexpr double kPlainShare = 0.04;

/// CPU seconds a shown frame over a span of frames, or -1 when the client stopped showing them.
double CpuPerFrame(democlient::DemoClientRun& run) {
    const double cpu = democlient::ProcessCpuSeconds(run.Pid());
    const uint64_t frames = run.Swaps().Now();
    if (!run.WaitFrames(kSpanFrames)) return -1;
    const uint64_t shown = run.Swaps().Now() - frames;
    const double after = democlient::ProcessCpuSeconds(run.Pid());
    if (shown == 0 || cpu < 0 || after < 0) return -1;
    return (after - cpu) / static_cast<double>(shown);
}

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_window_frame needs an X display\n");
        return 1;
    }
    std::string error;
    const auto x = e2e::XDriver::Open(&error);
    if (!x) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    benchratio::TempDir data{"orvik-bench-game"};
    const fs::path game = data.Path() / "game";
    if (!datagen::WriteDemoDataSet(game, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    democlient::DemoClientRun run;
    if (!run.Start(*x, ORVIK_CORVANE_PATH, game, ORVIK_SWAP_COUNTER_PATH) || !run.EnterWorld()) {
        benchratio::Fail("the client did not reach the world: " + run.OutputTail());
        return benchratio::ExitCode();
    }
    // The world settles (the first frames load what it shows first).
    run.WaitFrames(60);
    const e2e::Picture plain = x->Grab();

    bool shown = false;
    // Each key toggles its window: a side whose windows are already as it needs them presses none. The
    // driver waits for the frames that read each key, and each key is given a few frames more before the
    // next (the chat input hands the keyboard back to the hot keys only then); the side's span starts once
    // the picture shows the windows as asked and a few more frames have passed.
    const auto key = [&](const char* name) {
        x->Key(name);
        run.WaitFrames(democlient::DemoClientRun::kSteadyFrames);
    };
    auto open = [&] {
        if (shown) return;
        key("3");
        key("2");
        key("Return");
        shown = run.WaitFor([&](const e2e::Picture& p) { return e2e::ChangedShare(p, plain) > kShownShare; });
        run.WaitFrames(democlient::DemoClientRun::kSteadyFrames);
    };
    auto close = [&] {
        if (!shown) return;
        key("Escape");
        key("2");
        key("3");
        shown =
            !run.WaitFor([&](const e2e::Picture& p) { return e2e::ChangedShare(p, plain) < kPlainShare; });
        run.WaitFrames(democlient::DemoClientRun::kSteadyFrames);
    };

    // In turns (windows first, then the world alone first, ...), after one turn that is not counted.
    std::vector<double> ratios, withWindows, alone;
    bool same = true;
    for (int turn = 0; turn <= kTurns && same; ++turn) {
        double a = -1, b = -1;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (turn % 2 == 0)) {
                open();
                a = shown ? CpuPerFrame(run) : -1;
                same = same && shown && a > 0;
            } else {
                close();
                b = !shown ? CpuPerFrame(run) : -1;
                same = same && !shown && b > 0;
            }
        }
        std::printf("turn %d: CPU a frame %.2f ms with the windows, %.2f ms without\n", turn, a * 1e3,
                    b * 1e3);
        std::fflush(stdout);
        if (!same) {
            benchratio::Fail("turn " + std::to_string(turn) + ": the windows did not " +
                             (shown ? "close" : "open") + ", or the client showed no frame" +
                             (run.Running() ? std::string() : "; the client ended: " + run.OutputTail()));
            break;
        }
        if (turn == 0) continue;
        withWindows.push_back(a);
        alone.push_back(b);
        ratios.push_back(a / b);
    }
    if (!ratios.empty())
        std::printf(
            "CPU a frame: %.2f ms with the bag, skill book and chat input, %.2f ms without (medians)\n",
            benchratio::Median(withWindows) * 1e3, benchratio::Median(alone) * 1e3);
    if (same) benchratio::WithinLimit("windows / world alone", ratios, kLimit);
    // The way out starts from the world alone: the exit key would go into the chat input.
    close();
    const int code = run.LeaveAndQuit();
    benchratio::Check(code == 0, "the client ended with " + std::to_string(code) + ": " + run.OutputTail());
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
