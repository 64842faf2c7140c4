// The game client program from its process start to its first frame in the world, on the demo data set
// against the test server's world, driven through the X server like a player (needs $DISPLAY). The
// counters split the run: start-up to the server selection, the click on the avatar selection's enter
// button to the first world frame (the world loads before the client asks the server for its entry),
// and the whole way including the driver's own waits between steps; then the frames per second the
// client shows standing in the world, counted as its buffer swaps.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "bench/bench_ratio.h"
#include "tests/e2e/demo_screens.h"
#include "tests/e2e/game_client_run.h"
#include "tests/e2e/x_driver.h"
#include "tests/support/temp_dir.h"
#include "tools/datagen/demo_data_set.h"
#include "tools/testserver/test_server.h"
#include "tools/testserver/world_script.h"

// Last: its macros name things the headers above also name.
#include <X11/Xlib.h>
#undef ClientMessage

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using Layout = e2e::DemoLayout;
constexpr uint16_t kLogonRequest = 1002;
constexpr uint16_t kEnterSessionRequest = 1007;

/// The first picture for which `ready` holds, polled as fast as the grabs go; the time it was taken.
bool WaitFor(e2e::XDriver& x, const std::function<bool(const e2e::Picture&)>& ready,
             std::chrono::milliseconds timeout, e2e::Picture* picture, Clock::time_point* at) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        e2e::Picture p = x.Grab();
        const auto now = Clock::now();
        if (ready(p)) {
            if (picture) *picture = std::move(p);
            if (at) *at = now;
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

/// The demo world seen from above is grass: most of the frame is clearly green, which neither the loading
/// pictures nor the interface screens are.
bool ShowsWorld(const e2e::Picture& p) {
    if (p.Empty()) return false;
    size_t green = 0;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        if (p.rgb[i + 1] > p.rgb[i] + 20 && p.rgb[i + 1] > p.rgb[i + 2] + 20) ++green;
    return green > p.rgb.size() / 3 / 2;
}

/// The client's buffer swaps so far, as its preloaded counter keeps them in the shared file.
class SwapCount {
public:
    explicit SwapCount(const fs::path& file) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        if (::ftruncate(fd, sizeof(uint64_t)) == 0) {
            void* p = ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (p != MAP_FAILED) m_pCount = static_cast<volatile uint64_t*>(p);
        }
        ::close(fd);
    }
    ~SwapCount() {
        if (m_pCount) ::munmap(const_cast<uint64_t*>(m_pCount), sizeof(uint64_t));
    }
    SwapCount(const SwapCount&) = delete;
    SwapCount& operator=(const SwapCount&) = delete;
    uint64_t Now() const { return m_pCount ? __atomic_load_n(m_pCount, __ATOMIC_RELAXED) : 0; }

    /// Frames the client showed per second over the span; 0 when it swapped none (or the counter is missing).
    double PerSecond(std::chrono::milliseconds span) const {
        const uint64_t before = Now();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(span);
        const uint64_t swaps = Now() - before;
        return static_cast<double>(swaps) /
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    volatile uint64_t* m_pCount = nullptr;
};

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
    std::vector<double> startUp, loading, whole, fps;
    for (auto _ : state) {
        testsupport::TempDir dir;
        fs::create_directories(dir.path() / "config");
        fs::create_directories(dir.path() / "state");
        dir.Write("config/config.ini",
                  "[SCENE]\r\nversion=40519\r\nFullScreen=0\r\nwidth=" + std::to_string(Layout::kWidth) +
                      "\r\nheight=" + std::to_string(Layout::kHeight) + "\r\n");
        testserver::TestServer server(0);
        testserver::WorldSettings settings;
        settings.password = "benchpass1";
        testserver::WorldScript world(server, settings);
        server.SetOnMessage([&world](const testserver::ClientMessage& m) { world.OnRequest(m); });
        SwapCount swaps(dir.path() / "swaps");
        const std::map<std::string, std::string> env = {
            {"LD_PRELOAD", ORVIK_SWAP_COUNTER_PATH},
            {"ORVIK_SWAP_COUNT_FILE", (dir.path() / "swaps").string()},
            // A sanitizer build's client takes the counter ahead of its runtime.
            {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"},
            {"ORVIK_CONFIG_DIR", (dir.path() / "config").string()},
            {"ORVIK_STATE_DIR", (dir.path() / "state").string()},
            {"ORVIK_GAME_PORT", std::to_string(server.GetPort())},
            {"ORVIK_NO_MODAL", "1"},
            // As the end-to-end test runs it: no file server here, the data-file check meets a closed port.
            {"ORVIK_UPDATE_URL", "http://127.0.0.1:1/"},
        };
        e2e::GameClientRun client;
        const auto start = Clock::now();
        bool ok = client.Start(ORVIK_CORVANE_PATH, game, env, dir.path() / "output.txt") &&
                  x->FindWindowOf(client.Pid(), 30s) && x->Width() == Layout::kWidth &&
                  x->Height() == Layout::kHeight;
        Clock::time_point selectionAt, worldAt;
        e2e::Picture selection, login, avatars, shown;
        ok = ok && WaitFor(*x, e2e::ShowsServerSelection, 60s, &selection, &selectionAt);
        for (int attempt = 0; ok && attempt < 3 && !server.WaitForReceived(kLogonRequest, 1, 0ms);
             ++attempt) {
            // The panel can show a few frames before the screen takes clicks: a click that went nowhere
            // is made again.
            x->Click(Layout::kGroupX, Layout::kGroupY);
            std::this_thread::sleep_for(500ms);
            x->Click(Layout::kChannelX, Layout::kChannelY);
            if (!WaitFor(*x, e2e::ShowsLogin, 8s, nullptr, nullptr)) continue;
            // The login fades in.
            std::this_thread::sleep_for(600ms);
            login = x->Grab();
            x->Type(settings.account);
            std::this_thread::sleep_for(400ms);
            x->Key("Tab");
            std::this_thread::sleep_for(400ms);
            x->Type(settings.password);
            std::this_thread::sleep_for(400ms);
            x->Key("Return");
            server.WaitForReceived(kLogonRequest, 1, 5s);
        }
        ok = ok && server.WaitForReceived(kLogonRequest, 1, 1s);
        // The avatar selection is the screen after the login, once its fade-in is over.
        ok = ok && WaitFor(
                       *x, [&](const e2e::Picture& p) { return e2e::IsScreen(p) && e2e::Differs(p, login); },
                       20s, nullptr, nullptr);
        if (ok) {
            std::this_thread::sleep_for(1500ms);
            avatars = x->Grab();
            ok = e2e::IsScreen(avatars) && e2e::Differs(avatars, login);
        }
        Clock::time_point enteredAt;
        if (ok) {
            x->Click(Layout::kSlotX, Layout::kSlotY);
            enteredAt = Clock::now();
            x->Click(Layout::BoardEnterX(), Layout::kBoardEnterY);
        }
        ok = ok && server.WaitForReceived(kEnterSessionRequest, 1, 40s);
        ok = ok && WaitFor(
                       *x,
                       [&](const e2e::Picture& p) {
                           return e2e::IsScreen(p) && e2e::ChangedShare(p, avatars) > 0.3 && ShowsWorld(p);
                       },
                       40s, &shown, &worldAt);
        if (ok) {
            startUp.push_back(Ms(selectionAt - start));
            loading.push_back(Ms(worldAt - enteredAt));
            whole.push_back(Ms(worldAt - start));
            state.SetIterationTime(std::chrono::duration<double>(worldAt - start).count());
            std::this_thread::sleep_for(1s);
            fps.push_back(swaps.PerSecond(5s));
            // Leaves through the exit window to the server selection and quits there.
            x->Key("0");
            std::this_thread::sleep_for(800ms);
            x->Click(Layout::kExitX, Layout::ExitRowY(1));
            // The server selection takes clicks once it is up again.
            std::this_thread::sleep_for(1s);
            WaitFor(*x, e2e::ShowsServerSelection, 20s, nullptr, nullptr);
            std::this_thread::sleep_for(1s);
            x->Click(Layout::kSelExitX, Layout::kSelExitY);
        }
        // Whatever happened, the child is reaped (killed when it did not end) before the folders go.
        const int code = client.WaitForExit(ok ? 20s : 0ms);
        server.SetOnMessage({});
        if (!ok) {
            state.SkipWithError("the client did not reach the world");
            break;
        }
        if (code != 0) {
            const std::string output = e2e::ReadWholeFile(dir.path() / "output.txt");
            state.SkipWithError(("the client ended with " + std::to_string(code) + ": " +
                                 output.substr(output.size() > 600 ? output.size() - 600 : 0))
                                    .c_str());
            break;
        }
    }
    state.counters["start_to_selection_ms"] = benchratio::Median(startUp);
    state.counters["entry_to_world_frame_ms"] = benchratio::Median(loading);
    state.counters["start_to_world_frame_ms"] = benchratio::Median(whole);
    state.counters["world_fps"] = benchratio::Median(fps);
}
BENCHMARK(BM_ClientStartToFirstWorldFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
