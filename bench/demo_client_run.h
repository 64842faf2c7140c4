#pragma once

// The game client program on the demo data set against the test server's world, driven through the X server
// like a player (needs $DISPLAY): its start, the way from the server selection into the world, and its way
// out again. The benchmarks that run the whole client share it, so each drives the same screens with the
// same checks as the end-to-end test.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/demo_screens.h"
#include "tests/e2e/game_client_run.h"
#include "tests/e2e/x_driver.h"
#include "tests/support/temp_dir.h"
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

/// The first picture for which `ready` holds, polled as fast as the grabs go; the time it was taken.
inline bool WaitFor(e2e::XDriver& x, const std::function<bool(const e2e::Picture&)>& ready,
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
/// way into the world reached each screen.
class DemoClientRun {
public:
    DemoClientRun() : m_World(m_Server, Settings()) {
        m_Server.SetOnMessage([this](const testserver::ClientMessage& m) { m_World.OnRequest(m); });
        fs::create_directories(m_Dir.path() / "config");
        fs::create_directories(m_Dir.path() / "state");
        m_Dir.Write("config/config.ini",
                    "[SCENE]\r\nversion=40519\r\nFullScreen=0\r\nwidth=" + std::to_string(Layout::kWidth) +
                        "\r\nheight=" + std::to_string(Layout::kHeight) + "\r\n");
    }
    ~DemoClientRun() {
        // Whatever happened, the child is reaped (killed when it did not end) before the folders go.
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

    /// Starts the program on the game folder and waits for its window at the demo size.
    bool Start(e2e::XDriver& x, const fs::path& program, const fs::path& game,
               const std::string& swapCounter) {
        const std::map<std::string, std::string> env = {
            {"LD_PRELOAD", swapCounter},
            {"ORVIK_SWAP_COUNT_FILE", (m_Dir.path() / "swaps").string()},
            // A sanitizer build's client takes the counter ahead of its runtime.
            {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"},
            {"ORVIK_CONFIG_DIR", (m_Dir.path() / "config").string()},
            {"ORVIK_STATE_DIR", (m_Dir.path() / "state").string()},
            {"ORVIK_GAME_PORT", std::to_string(m_Server.GetPort())},
            {"ORVIK_NO_MODAL", "1"},
            // As the end-to-end test runs it: no file server here, the data-file check meets a closed port.
            {"ORVIK_UPDATE_URL", "http://127.0.0.1:1/"},
        };
        m_Start = Clock::now();
        return m_Client.Start(program, game, env, m_Dir.path() / "output.txt") &&
               x.FindWindowOf(m_Client.Pid(), 30s) && x.Width() == Layout::kWidth &&
               x.Height() == Layout::kHeight;
    }

    /// From the server selection through the login and the first avatar's enter button to the first frame
    /// that shows the world.
    bool EnterWorld(e2e::XDriver& x) {
        const testserver::WorldSettings settings = Settings();
        e2e::Picture login, shown;
        bool ok = WaitFor(x, e2e::ShowsServerSelection, 60s, nullptr, &m_SelectionAt);
        m_fSelectionCpu = ProcessCpuSeconds(Pid());
        for (int attempt = 0; ok && attempt < 3 && !m_Server.WaitForReceived(kLogonRequest, 1, 0ms);
             ++attempt) {
            // The panel can show a few frames before the screen takes clicks: a click that went nowhere
            // is made again.
            x.Click(Layout::kGroupX, Layout::kGroupY);
            std::this_thread::sleep_for(500ms);
            x.Click(Layout::kChannelX, Layout::kChannelY);
            if (!WaitFor(x, e2e::ShowsLogin, 8s, nullptr, nullptr)) continue;
            // The login fades in.
            std::this_thread::sleep_for(600ms);
            login = x.Grab();
            x.Type(settings.account);
            std::this_thread::sleep_for(400ms);
            x.Key("Tab");
            std::this_thread::sleep_for(400ms);
            x.Type(settings.password);
            std::this_thread::sleep_for(400ms);
            x.Key("Return");
            m_Server.WaitForReceived(kLogonRequest, 1, 5s);
        }
        ok = ok && m_Server.WaitForReceived(kLogonRequest, 1, 1s);
        // The avatar selection is the screen after the login, once its fade-in is over.
        ok = ok && WaitFor(
                       x, [&](const e2e::Picture& p) { return e2e::IsScreen(p) && e2e::Differs(p, login); },
                       20s, nullptr, nullptr);
        e2e::Picture avatars;
        if (ok) {
            std::this_thread::sleep_for(1500ms);
            avatars = x.Grab();
            ok = e2e::IsScreen(avatars) && e2e::Differs(avatars, login);
        }
        if (ok) {
            x.Click(Layout::kSlotX, Layout::kSlotY);
            m_EnteredAt = Clock::now();
            x.Click(Layout::BoardEnterX(), Layout::kBoardEnterY);
        }
        ok = ok && m_Server.WaitForReceived(kEnterSessionRequest, 1, 40s);
        return ok && WaitFor(
                         x,
                         [&](const e2e::Picture& p) {
                             return e2e::IsScreen(p) && e2e::ChangedShare(p, avatars) > 0.3 &&
                                    e2e::ShowsWorld(p);
                         },
                         40s, &shown, &m_WorldAt);
    }

    /// Leaves through the exit window to the server selection and quits there; the program's exit code, -1
    /// when it did not end in time.
    int LeaveAndQuit(e2e::XDriver& x) {
        x.Key("0");
        std::this_thread::sleep_for(800ms);
        x.Click(Layout::kExitX, Layout::ExitRowY(1));
        // The server selection takes clicks once it is up again.
        std::this_thread::sleep_for(1s);
        WaitFor(x, e2e::ShowsServerSelection, 20s, nullptr, nullptr);
        std::this_thread::sleep_for(1s);
        x.Click(Layout::kSelExitX, Layout::kSelExitY);
        return m_Client.WaitForExit(20s);
    }

    /// The end of what the program wrote, for a failure's message.
    std::string OutputTail(size_t bytes = 600) const {
        const std::string output = e2e::ReadWholeFile(m_Dir.path() / "output.txt");
        return output.substr(output.size() > bytes ? output.size() - bytes : 0);
    }

    pid_t Pid() const { return m_Client.Pid(); }
    const SwapCount& Swaps() const { return m_Swaps; }
    Clock::time_point StartedAt() const { return m_Start; }
    Clock::time_point SelectionAt() const { return m_SelectionAt; }
    Clock::time_point EnteredAt() const { return m_EnteredAt; }
    Clock::time_point WorldAt() const { return m_WorldAt; }
    /// The client's CPU seconds when the server selection was first seen.
    double SelectionCpu() const { return m_fSelectionCpu; }

private:
    testsupport::TempDir m_Dir;
    testserver::TestServer m_Server{0};
    testserver::WorldScript m_World;
    SwapCount m_Swaps{m_Dir.path() / "swaps"};
    e2e::GameClientRun m_Client;
    Clock::time_point m_Start, m_SelectionAt, m_EnteredAt, m_WorldAt;
    double m_fSelectionCpu = -1;
};

}  // namespace democlient
