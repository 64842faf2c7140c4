// The in-game frame with the bag, the skill book and the chat input shown against the same world frame
// without them, as the player meets it: the client program on the demo data set against the test server's
// world, driven into it through the X server (needs $DISPLAY), the windows opened and closed with their
// keys ("3", "2", Enter; Escape, "2", "3"). Each side is a span of the client running its own loop; its
// cost is the CPU time the whole client process (every thread, the software renderer's included) spent per
// frame it showed. The sides run in turns; before each span the picture is checked: the windows side shows
// something over a good share of the window that the plain side does not, the plain side is back to the
// world. Prints the median ratio windows / plain of the turns; the limit is 1.3.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/demo_client_run.h"
#include "platform/builtins.h"
#include "tests/e2e/x_driver.h"
#include "tests/support/temp_dir.h"
#include "tools/datagen/demo_data_set.h"
#include "tools/testserver/test_server.h"

// Last: its macros name things the headers above also name.
#include <X11/Xlib.h>
#undef ClientMessage

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using democlient::Clock;

constexpr double kLimit = 1.3;
constexpr int kTurns = 7;
constexpr auto kSpan = 2s;
// The share of the window the three windows change at the least, and the most the moving world changes
// between two plain pictures.
constexpr double kShownShare = 0.08;
constexpr double kPlainShare = 0.04;

/// CPU seconds a shown frame over the span, or -1 when the client showed none.
double CpuPerFrame(const democlient::DemoClientRun& run) {
    const double cpu = democlient::ProcessCpuSeconds(run.Pid());
    const uint64_t frames = run.Swaps().Now();
    std::this_thread::sleep_for(kSpan);
    const uint64_t shown = run.Swaps().Now() - frames;
    if (shown == 0 || cpu < 0) return -1;
    return (democlient::ProcessCpuSeconds(run.Pid()) - cpu) / static_cast<double>(shown);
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
    testsupport::TempDir data;
    const fs::path game = data.path() / "game";
    if (!datagen::WriteDemoDataSet(game, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    democlient::DemoClientRun run;
    if (!run.Start(*x, ORVIK_CORVANE_PATH, game, ORVIK_SWAP_COUNTER_PATH) || !run.EnterWorld(*x)) {
        std::fprintf(stderr, "the client did not reach the world: %s\n", run.OutputTail().c_str());
        return 1;
    }
    // The world settles (the first frames load what it shows first).
    std::this_thread::sleep_for(3s);
    const e2e::Picture plain = x->Grab();

    bool shown = false;
    // Each key toggles its window: a side whose windows are already as it needs them presses none.
    auto open = [&] {
        if (shown) return;
        x->Key("3");
        std::this_thread::sleep_for(300ms);
        x->Key("2");
        std::this_thread::sleep_for(300ms);
        x->Key("Return");
        shown = democlient::WaitFor(
            *x, [&](const e2e::Picture& p) { return e2e::ChangedShare(p, plain) > kShownShare; }, 10s,
            nullptr, nullptr);
        std::this_thread::sleep_for(500ms);
    };
    auto close = [&] {
        if (!shown) return;
        x->Key("Escape");
        std::this_thread::sleep_for(300ms);
        x->Key("2");
        std::this_thread::sleep_for(300ms);
        x->Key("3");
        shown = !democlient::WaitFor(
            *x, [&](const e2e::Picture& p) { return e2e::ChangedShare(p, plain) < kPlainShare; }, 10s,
            nullptr, nullptr);
        std::this_thread::sleep_for(500ms);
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
        if (!same) {
            std::printf("turn %d: the windows did not %s, or the client showed no frame\n", turn,
                        shown ? "close" : "open");
            break;
        }
        if (turn == 0) continue;
        withWindows.push_back(a);
        alone.push_back(b);
        ratios.push_back(a / b);
    }
    const double median = benchratio::Median(ratios);
    if (!ratios.empty())
        std::printf(
            "CPU a frame: %.2f ms with the bag, skill book and chat input, %.2f ms without (medians)\n",
            benchratio::Median(withWindows) * 1e3, benchratio::Median(alone) * 1e3);
    std::printf("windows / world alone: median %.3f of %zu turns (min %.3f, max %.3f), limit %.2f - %s\n",
                median, ratios.size(), ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end()),
                ratios.empty() ? 0.0 : *std::max_element(ratios.begin(), ratios.end()), kLimit,
                !same              ? "WINDOWS NOT SHOWN AS ASKED"
                : median <= kLimit ? "OK"
                                   : "OVER THE LIMIT");
    // The way out starts from the world alone: the exit key would go into the chat input.
    close();
    const int code = run.LeaveAndQuit(*x);
    if (code != 0) std::printf("the client ended with %d: %s\n", code, run.OutputTail().c_str());
    benchratio::PrintLoad();
    return code == 0 && same && ratios.size() == static_cast<size_t>(kTurns) && median <= kLimit ? 0 : 1;
}
