// The game client program from its process start to its first frame in the world, on the demo data set
// against the test server's world, driven through the X server like a player (needs $DISPLAY). The
// counters split the run: start-up to the server selection, the click on the avatar selection's enter
// button to the first world frame (the world loads before the client asks the server for its entry),
// and the whole way including the driver's own waits between steps; then the frames per second the
// client shows standing in the world, counted as its buffer swaps. The program fails when the median start
// to the server selection is above 3 s or the client did not reach the world or end cleanly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/demo_client_run.h"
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

constexpr double kStartLimitMs = 3000.0;
bool g_bFailed = false;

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
    testsupport::TempDir data;
    const fs::path game = data.path() / "game";
    if (!datagen::WriteDemoDataSet(game, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> startUp, startUpCpu, loading, whole, fps;
    for (auto _ : state) {
        democlient::DemoClientRun run;
        const bool ok =
            run.Start(*x, ORVIK_CORVANE_PATH, game, ORVIK_SWAP_COUNTER_PATH) && run.EnterWorld(*x);
        if (!ok) {
            state.SkipWithError("the client did not reach the world");
            g_bFailed = true;
            break;
        }
        startUp.push_back(Ms(run.SelectionAt() - run.StartedAt()));
        startUpCpu.push_back(run.SelectionCpu() * 1e3);
        loading.push_back(Ms(run.WorldAt() - run.EnteredAt()));
        whole.push_back(Ms(run.WorldAt() - run.StartedAt()));
        state.SetIterationTime(std::chrono::duration<double>(run.WorldAt() - run.StartedAt()).count());
        std::this_thread::sleep_for(1s);
        fps.push_back(run.Swaps().PerSecond(5s));
        const int code = run.LeaveAndQuit(*x);
        if (code != 0) {
            state.SkipWithError(
                ("the client ended with " + std::to_string(code) + ": " + run.OutputTail()).c_str());
            g_bFailed = true;
            break;
        }
    }
    const double selection = benchratio::Median(startUp);
    if (startUp.empty() || selection > kStartLimitMs) g_bFailed = true;
    std::printf(
        "start to the server selection: median %.0f ms of %zu runs (min %.0f, max %.0f), limit %.0f ms - "
        "%s\n",
        selection, startUp.size(), startUp.empty() ? 0.0 : *std::min_element(startUp.begin(), startUp.end()),
        startUp.empty() ? 0.0 : *std::max_element(startUp.begin(), startUp.end()), kStartLimitMs,
        !startUp.empty() && selection <= kStartLimitMs ? "OK" : "OVER THE LIMIT");
    std::printf("the client's CPU time to the server selection: median %.0f ms\n",
                benchratio::Median(startUpCpu));
    state.counters["start_to_selection_ms"] = selection;
    state.counters["start_to_selection_cpu_ms"] = benchratio::Median(startUpCpu);
    state.counters["entry_to_world_frame_ms"] = benchratio::Median(loading);
    state.counters["start_to_world_frame_ms"] = benchratio::Median(whole);
    state.counters["world_fps"] = benchratio::Median(fps);
}
BENCHMARK(BM_ClientStartToFirstWorldFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_bFailed ? 1 : 0;
}
