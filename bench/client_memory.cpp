// The game client program's resident memory while it plays in the demo world: started on the demo data set
// against the test server's world (monsters walk in and out of scope, another avatar walks and talks) and
// driven into it through the X server like a player (needs $DISPLAY), it runs its own loop with real frames
// while the own avatar walks between two points now and then. Its resident set is read at every tenth of
// the run; the figures are the first tenth and the end, by default 1 and 10 minutes:
//
//   bench_client_memory                 the full ten minutes
//   bench_client_memory --seconds=60    a shorter run (RSS at 6 and 60 seconds)
//
// The memory holds flat when the end is at most 5 per cent above the first tenth; the start-up and the
// world's first minute fill the caches, which is why the first figure is not taken at the world's entry.
// The program fails when the memory grows by more than that, when the resident set at the end is above
// 300 MB (the pictures of the demo data set are decoded as they are first drawn), when the client stopped
// drawing frames or did not reach or leave the world.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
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
using Layout = e2e::DemoLayout;

constexpr double kFlatLimit = 0.05;
constexpr long kResidentLimitKB = 300L * 1024;
int g_nSeconds = 600;

/// The process's resident set in kB; 0 when it cannot be read (the process is gone).
long ResidentKB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

void BM_ClientMemoryInTheWorld(benchmark::State& state) {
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
    const auto run = std::chrono::seconds(g_nSeconds);
    const auto tenth = run / 10;
    for (auto _ : state) {
        democlient::DemoClientRun client;
        if (!client.Start(*x, ORVIK_CORVANE_PATH, game, ORVIK_SWAP_COUNTER_PATH) || !client.EnterWorld()) {
            state.SkipWithError(("the client did not reach the world: " + client.OutputTail()).c_str());
            break;
        }
        const Clock::time_point entered = client.WorldAt();
        const uint64_t framesAtEntry = client.Swaps().Now();
        std::vector<long> rss;
        // Two spots on the grass either side of the avatar, which stands in the middle of the window.
        const int walk[2][2] = {{Layout::kWidth / 2 - 120, Layout::kHeight / 2 + 60},
                                {Layout::kWidth / 2 + 120, Layout::kHeight / 2 + 60}};
        int nextWalk = 0;
        auto walkAt = entered + 5s;
        for (int sample = 1; sample <= 10; ++sample) {
            const auto at = entered + tenth * sample;
            while (Clock::now() < at) {
                if (Clock::now() >= walkAt) {
                    x->Click(walk[nextWalk][0], walk[nextWalk][1]);
                    nextWalk ^= 1;
                    walkAt += 15s;
                }
                std::this_thread::sleep_for(std::min<Clock::duration>(at - Clock::now(), 200ms));
            }
            rss.push_back(ResidentKB(client.Pid()));
            const double seconds = std::chrono::duration<double>(Clock::now() - entered).count();
            std::printf("in the world %6.0f s: resident %8ld kB, %8llu frames\n", seconds, rss.back(),
                        static_cast<unsigned long long>(client.Swaps().Now() - framesAtEntry));
            std::fflush(stdout);
            if (rss.back() == 0) break;
        }
        const double frames = static_cast<double>(client.Swaps().Now() - framesAtEntry);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - entered).count());
        const uint64_t framesInWorld = client.Swaps().Now() - framesAtEntry;
        const int code = client.LeaveAndQuit();
        if (rss.size() < 10 || rss.front() == 0 || rss.back() == 0) {
            state.SkipWithError(("the client ended in the world: " + client.OutputTail()).c_str());
            break;
        }
        if (code != 0) {
            state.SkipWithError(
                ("the client ended with " + std::to_string(code) + ": " + client.OutputTail()).c_str());
            break;
        }
        // A client that stood still (no frames) holds its memory flat without having played.
        if (client.Stalled() || framesInWorld < static_cast<uint64_t>(g_nSeconds)) {
            state.SkipWithError("the client drew fewer than one frame a second in the world");
            break;
        }
        const double growth =
            static_cast<double>(rss.back() - rss.front()) / static_cast<double>(rss.front());
        benchratio::Check(rss.back() <= kResidentLimitKB, "the resident set at the end is over the limit");
        std::printf("resident memory in the world: %ld kB at the end (limit %ld kB) - %s\n", rss.back(),
                    kResidentLimitKB, rss.back() <= kResidentLimitKB ? "OK" : "OVER THE LIMIT");
        state.counters["rss_first_tenth_kB"] = static_cast<double>(rss.front());
        state.counters["rss_end_kB"] = static_cast<double>(rss.back());
        state.counters["growth_pct"] = growth * 100.0;
        state.counters["world_fps"] = frames / static_cast<double>(g_nSeconds);
        std::printf(
            "resident memory: %ld kB at %d s, %ld kB at %d s in the world: %+.2f %% (limit %+.0f %%) - %s\n",
            rss.front(), g_nSeconds / 10, rss.back(), g_nSeconds, growth * 100.0, kFlatLimit * 100.0,
            growth <= kFlatLimit ? "FLAT" : "GROWS");
        benchratio::Check(growth <= kFlatLimit, "the resident set grows in the world");
    }
}
BENCHMARK(BM_ClientMemoryInTheWorld)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    // The run's length is this program's own argument; the rest go to the benchmark library.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], "--seconds=", 10) == 0) {
            g_nSeconds = std::atoi(argv[i] + 10);
            if (g_nSeconds < 10) {
                std::fprintf(stderr, "--seconds: at least 10\n");
                return 2;
            }
            continue;
        }
        rest.push_back(argv[i]);
    }
    benchratio::RunBenchmarks(static_cast<int>(rest.size()), rest.data());
    return benchratio::ExitCode();
}
