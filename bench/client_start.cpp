// The game client program from its process start to its first frame in the world, on the demo data set
// against the test server's world, driven through the X server like a player (needs $DISPLAY). The
// counters split the run: start-up to the server selection, the click on the avatar selection's enter
// button to the first world frame (the world loads before the client asks the server for its entry),
// and the whole way including the driver's own waits between steps; then the frames per second the
// client shows standing in the world, counted as its buffer swaps. The driver waits for the client's own
// frames after every input. Five runs; the program fails when the median start to the server selection is
// above 3 s or the client did not reach the world, stopped drawing or did not end cleanly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/demo_client_run.h"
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

constexpr double kStartLimitMs = 3000.0;
// The frames a second the client shows standing in the world are counted over this many frames.
constexpr uint64_t kCountedFrames = 300;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_ClientStartToFirstWorldFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display");
        return;
    }
    std::string error;
    const auto x = e2e::XDriver::Open(&error);
    if (!x) {
        state.SkipWithError(error.c_str());
        return;
    }
    benchratio::TempDir data{"orvik-bench-game"};
    const fs::path game = data.Path() / "game";
    if (!datagen::WriteDemoDataSet(game, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> startUp, startUpCpu, loading, whole, fps;
    for (auto _ : state) {
        democlient::DemoClientRun run;
        if (!run.Start(*x, ORVIK_CORVANE_PATH, game, ORVIK_SWAP_COUNTER_PATH) || !run.EnterWorld()) {
            state.SkipWithError(("the client did not reach the world: " + run.OutputTail()).c_str());
            break;
        }
        startUp.push_back(Ms(run.SelectionAt() - run.StartedAt()));
        startUpCpu.push_back(run.SelectionCpu() * 1e3);
        loading.push_back(Ms(run.WorldAt() - run.EnteredAt()));
        whole.push_back(Ms(run.WorldAt() - run.StartedAt()));
        state.SetIterationTime(std::chrono::duration<double>(run.WorldAt() - run.StartedAt()).count());
        // The world settles (its first frames load what it shows first), then its frames are counted.
        const uint64_t settle = run.Swaps().Now();
        const auto from = Clock::now();
        if (!run.WaitFrames(60) || !run.WaitFrames(static_cast<int>(kCountedFrames))) {
            state.SkipWithError("the client stopped drawing in the world");
            break;
        }
        const double counted = static_cast<double>(run.Swaps().Now() - settle);
        fps.push_back(counted / std::chrono::duration<double>(Clock::now() - from).count());
        const int code = run.LeaveAndQuit();
        if (code != 0) {
            state.SkipWithError(
                ("the client ended with " + std::to_string(code) + ": " + run.OutputTail()).c_str());
            break;
        }
    }
    benchratio::WithinLimit("start to the server selection", startUp, kStartLimitMs, " ms", "%.0f");
    benchratio::WithinLimit("the client's CPU time to the server selection", startUpCpu, 0, " ms", "%.0f");
    benchratio::WithinLimit("the enter button to the first world frame", loading, 0, " ms", "%.0f");
    benchratio::WithinLimit("start to the first world frame", whole, 0, " ms", "%.0f");
    benchratio::WithinLimit("frames a second in the world", fps, 0, "", "%.1f");
    state.counters["start_to_selection_ms"] = benchratio::Median(startUp);
    state.counters["start_to_selection_cpu_ms"] = benchratio::Median(startUpCpu);
    state.counters["entry_to_world_frame_ms"] = benchratio::Median(loading);
    state.counters["start_to_world_frame_ms"] = benchratio::Median(whole);
    state.counters["world_fps"] = benchratio::Median(fps);
}
BENCHMARK(BM_ClientStartToFirstWorldFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchratio::RunBenchmarks(argc, argv);
    return benchratio::ExitCode();
}
