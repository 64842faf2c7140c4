#pragma once

// The game client program on the demo data set against the test server's world, driven through the X server
// like a player (needs $DISPLAY): its start, the way from the server selection into the world, and its way
// out again. The benchmarks that run the whole client share it, so each drives the same screens with the
// same checks as the end-to-end test.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "bench/bench_ratio.h"
#include "tests/e2e/demo_screens.h"
#include "tests/e2e/game_client_run.h"
#include "tests/e2e/x_driver.h"
#include "tools/testserver/test_server.h"
#include "tools/testserver/world_script.h"

namespace democlient {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Layout = e2e::DemoLayout;

inline constexpr uint16_t kLogonRequest = 1002;
inline constexpr uint16_t kEnterSessionRequest = 1007;

/// User and system CPU seconds of the process so far, every thread; -1 when it cannot be read.
inline double ProcessCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return -1;
    // The command name in parentheses may hold spaces; the fields after it are plain.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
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
        const auto start = Clock::now();
        std::this_thread::sleep_for(span);
        const uint64_t swaps = Now() - before;
        return static_cast<double>(swaps) / std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    volatile uint64_t* m_pCount = nullptr;
};

/// One run of the client program: its folders, the test server's world it plays in, and the moments the
/// way into the world reached each screen. The program is driven by its own frames: after each input the X
/// driver waits until the client has swapped the frames that read it, and every wait for a screen looks at
/// a new picture only once another frame was shown, up to a deadline that a working client never meets.
/// However the benchmark ends (a failed check, an exception, an abort, a signal), the client ends with it:
/// it is killed when this run goes, and the kernel kills it when the benchmark's process dies.
class DemoClientRun {
public:
    /// A client that shows no frame for this long has stopped: every wait ends.
    static constexpr auto kStall = 60s;
    /// How long a wait goes on: it gives up once both the time and the frames have passed, so neither a
    /// slow machine (few frames a second) nor a fast one (many) ends it early.
    struct Patience {
        Clock::duration time;
        uint64_t frames;
    };
    /// For a screen to come: a minute and 600 frames (the start-up loading alone takes some 150).
    static constexpr Patience kScreen{60s, 600};
    /// For a click's answer: a few frames past the ones the driver already waited for.
    static constexpr Patience kGlance{4s, 12};
    /// Frames over which a screen that fades counts as standing still.
    static constexpr int kSteadyFrames = 8;

    DemoClientRun() : m_World(m_Server, Settings()) {
        m_Server.SetOnMessage([this](const testserver::ClientMessage& m) { m_World.OnRequest(m); });
        fs::create_directories(m_Dir.Path() / "state");
        m_Dir.Write("config/config.ini",
                    "[SCENE]\r\nversion=40519\r\nFullScreen=0\r\nwidth=" + std::to_string(Layout::kWidth) +
                        "\r\nheight=" + std::to_string(Layout::kHeight) + "\r\n");
    }
    ~DemoClientRun() {
        // The driver's frame wait reads this run: it goes first. Whatever happened, the child is reaped
        // (killed when it did not end) before the folders go.
        if (m_pX) m_pX->SetFrameWait({});
        m_Client.WaitForExit(0ms);
        m_Server.SetOnMessage({});
    }
    DemoClientRun(const DemoClientRun&) = delete;
    DemoClientRun& operator=(const DemoClientRun&) = delete;

    static testserver::WorldSettings Settings() {
        testserver::WorldSettings settings;
        settings.password = "benchpass1";
        return settings;
    }

    /// Starts the program on the game folder, waits for its window at the demo size and drives it by its
    /// frames from then on.
    bool Start(e2e::XDriver& x, const fs::path& program, const fs::path& game,
               const std::string& swapCounter) {
        const std::map<std::string, std::string> env = {
            {"LD_PRELOAD", swapCounter},
            {"ORVIK_SWAP_COUNT_FILE", (m_Dir.Path() / "swaps").string()},
            // A sanitizer build's client takes the counter ahead of its runtime.
            {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"},
            {"ORVIK_CONFIG_DIR", (m_Dir.Path() / "config").string()},
            {"ORVIK_STATE_DIR", (m_Dir.Path() / "state").string()},
            {"ORVIK_GAME_PORT", std::to_string(m_Server.GetPort())},
            {"ORVIK_NO_MODAL", "1"},
            // As the end-to-end test runs it: no file server here, the data-file check meets a closed port.
            {"ORVIK_UPDATE_URL", "http://127.0.0.1:1/"},
        };
        m_Start = Clock::now();
        if (!m_Client.Start(program, game, env, m_Dir.Path() / "output.txt")) return false;
        std::printf("client process %d\n", static_cast<int>(m_Client.Pid()));
        std::fflush(stdout);
        if (!x.FindWindowOf(m_Client.Pid(), 30s) || x.Width() != Layout::kWidth ||
            x.Height() != Layout::kHeight)
            return false;
        m_pX = &x;
        x.SetFrameWait([this](int frames) { WaitFrames(frames); });
        return true;
    }

    /// Waits until the client has shown `frames` more frames (or ended); false, noted as a stall, when it
    /// showed none for kStall.
    bool WaitFrames(int frames) {
        const uint64_t until = m_Swaps.Now() + static_cast<uint64_t>(frames);
        return Until([&] { return m_Swaps.Now() >= until || !m_Client.Running(); },
                     {Clock::duration::max(), UINT64_MAX});
    }

    /// Looks at the client's window after each frame it shows until `ready` holds of the picture (true,
    /// with the picture and the moment it was taken) or the deadline passes or the client stalls (false).
    bool WaitFor(const std::function<bool(const e2e::Picture&)>& ready, Patience patience = kScreen,
                 e2e::Picture* picture = nullptr, Clock::time_point* at = nullptr) {
        uint64_t seen = m_Swaps.Now();
        e2e::Picture p = m_pX->Grab();
        auto when = Clock::now();
        bool held = ready(p);
        if (!held)
            held = Until(
                [&] {
                    if (m_Swaps.Now() == seen) return false;
                    seen = m_Swaps.Now();
                    p = m_pX->Grab();
                    when = Clock::now();
                    return ready(p);
                },
                patience);
        if (held && picture) *picture = std::move(p);
        if (held && at) *at = when;
        return held;
    }

    /// The first picture for which `ready` holds and whose brightness then stays the same over
    /// kSteadyFrames frames: a screen whose fade is over.
    bool WaitSteady(const std::function<bool(const e2e::Picture&)>& ready, e2e::Picture* picture) {
        e2e::Picture before;
        if (!WaitFor(ready, kScreen, &before)) return false;
        const auto start = Clock::now();
        const uint64_t startFrames = m_Swaps.Now();
        while (Clock::now() - start < kScreen.time || m_Swaps.Now() - startFrames < kScreen.frames) {
            if (!WaitFrames(kSteadyFrames) || !m_Client.Running()) return false;
            e2e::Picture p = m_pX->Grab();
            const bool still =
                ready(p) && std::abs(Brightness(p) - Brightness(before)) <= 0.02 * Brightness(before) + 0.5;
            before = std::move(p);
            if (still) {
                if (picture) *picture = std::move(before);
                return true;
            }
        }
        return false;
    }

    /// From the server selection through the login and the first avatar's enter button to the first frame
    /// that shows the world.
    bool EnterWorld() {
        e2e::XDriver& x = *m_pX;
        const testserver::WorldSettings settings = Settings();
        e2e::Picture login;
        bool ok = WaitFor(e2e::ShowsServerSelection, kScreen, nullptr, &m_SelectionAt);
        m_fSelectionCpu = ProcessCpuSeconds(Pid());
        // The panel shows while the start-up loading still runs, and the screen takes clicks only once it
        // is over: a click that went nowhere is made again.
        ok = ok && Until(
                       [&] {
                           x.Click(Layout::kGroupX, Layout::kGroupY);
                           x.Click(Layout::kChannelX, Layout::kChannelY);
                           return WaitFor(e2e::ShowsLogin, kGlance);
                       },
                       {60s, 180});
        ok = ok && WaitSteady(e2e::ShowsLogin, &login);
        if (ok) {
            // The driver waits for the frames that read each input: the login reads Tab and Return once
            // a frame.
            x.Type(settings.account);
            x.Key("Tab");
            x.Type(settings.password);
            x.Key("Return");
        }
        ok = ok && Until([&] { return m_Server.WaitForReceived(kLogonRequest, 1, 0ms); }, kScreen);
        // The avatar selection is the screen after the login, once its fade-in is over.
        e2e::Picture avatars;
        ok = ok &&
             WaitSteady([&](const e2e::Picture& p) { return e2e::IsScreen(p) && e2e::Differs(p, login); },
                        &avatars);
        if (ok) {
            x.Click(Layout::kSlotX, Layout::kSlotY);
            m_EnteredAt = Clock::now();
            x.Click(Layout::BoardEnterX(), Layout::kBoardEnterY);
        }
        ok = ok && Until([&] { return m_Server.WaitForReceived(kEnterSessionRequest, 1, 0ms); }, kScreen);
        return ok && WaitFor(
                         [&](const e2e::Picture& p) {
                             return e2e::IsScreen(p) && e2e::ChangedShare(p, avatars) > 0.3 &&
                                    e2e::ShowsWorld(p);
                         },
                         kScreen, nullptr, &m_WorldAt);
    }

    /// Leaves through the exit window to the server selection and quits there; the program's exit code, -1
    /// when it did not end in time.
    int LeaveAndQuit() {
        e2e::XDriver& x = *m_pX;
        const Area exitArea{Layout::kExitLeft, Layout::kExitTop, 114, 198};
        const e2e::Picture before = x.Grab();
        x.Key("0");
        if (!WaitFor([&](const e2e::Picture& p) { return e2e::ChangedShare(p, before, exitArea) > 0.05; }))
            return -1;
        x.Click(Layout::kExitX, Layout::ExitRowY(1));
        // The server selection takes clicks once it is up again and its fade is over.
        if (!WaitSteady(e2e::ShowsServerSelection, nullptr)) return -1;
        x.Click(Layout::kSelExitX, Layout::kSelExitY);
        return m_Client.WaitForExit(kStall);
    }

    /// The end of what the program wrote, for a failure's message.
    std::string OutputTail(size_t bytes = 600) const {
        const std::string output = e2e::ReadWholeFile(m_Dir.Path() / "output.txt");
        return output.substr(output.size() > bytes ? output.size() - bytes : 0);
    }

    pid_t Pid() const { return m_Client.Pid(); }
    bool Running() const { return m_Client.Running(); }
    /// Whether a wait found the client showing no frame for kStall.
    bool Stalled() const { return m_bStalled; }
    const SwapCount& Swaps() const { return m_Swaps; }
    Clock::time_point StartedAt() const { return m_Start; }
    Clock::time_point SelectionAt() const { return m_SelectionAt; }
    Clock::time_point EnteredAt() const { return m_EnteredAt; }
    Clock::time_point WorldAt() const { return m_WorldAt; }
    /// The client's CPU seconds when the server selection was first seen.
    double SelectionCpu() const { return m_fSelectionCpu; }

private:
    using Area = e2e::Area;

    /// The picture's mean brightness, 0 to 255.
    static double Brightness(const e2e::Picture& p) {
        if (p.Empty()) return 0.0;
        uint64_t sum = 0;
        for (uint8_t c : p.rgb) sum += c;
        return static_cast<double>(sum) / static_cast<double>(p.rgb.size());
    }

    /// Polls `done` until it holds (true), the patience runs out or the client shows no frame for kStall
    /// (false; a stall is noted).
    bool Until(const std::function<bool()>& done, Patience patience) {
        const auto start = Clock::now();
        const uint64_t startFrames = m_Swaps.Now();
        uint64_t last = startFrames;
        auto lastAt = start;
        for (;;) {
            if (done()) return true;
            if (!m_Client.Running()) return false;
            const auto now = Clock::now();
            if (m_Swaps.Now() != last) last = m_Swaps.Now(), lastAt = now;
            if (now - start >= patience.time && last - startFrames >= patience.frames) return false;
            if (now - lastAt >= kStall) {
                m_bStalled = true;
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    benchratio::TempDir m_Dir{"orvik-bench-client"};
    testserver::TestServer m_Server{0};
    testserver::WorldScript m_World;
    SwapCount m_Swaps{m_Dir.Path() / "swaps"};
    e2e::GameClientRun m_Client;
    e2e::XDriver* m_pX = nullptr;
    Clock::time_point m_Start, m_SelectionAt, m_EnteredAt, m_WorldAt;
    double m_fSelectionCpu = -1;
    bool m_bStalled = false;
};

}  // namespace democlient
