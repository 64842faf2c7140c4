#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "launcher/launcher_main.h"
#include "platform/ini.h"
#include "tests/launcher/x_windows.h"
#include "tests/support/patience.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(GuiProgram, SelfUpdaterIsDeletedOnlyForTheSingleArgument) {
    testsupport::TempDir temp;
    tellwyn::LauncherSettings settings;
    settings.installDir = temp.path();
    const struct {
        std::vector<std::string> args;
        bool removed;
    } cases[] = {
        {{"tellwyn", "rem_selfupd"}, true},       {{"tellwyn"}, false},
        {{"tellwyn", "rem_selfupd", "x"}, false}, {{"tellwyn", "REM_SELFUPD"}, false},
        {{"tellwyn", "rem_selfupd2"}, false},
    };
    for (const auto& c : cases) {
        temp.Write(settings.selfUpdaterName, "updater");
        std::vector<char*> argv;
        for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        tellwyn::RemoveSelfUpdaterIfAsked(static_cast<int>(argv.size()), argv.data(), settings);
        EXPECT_EQ(!fs::exists(temp.path() / settings.selfUpdaterName), c.removed) << c.args.size();
    }
}

TEST(GuiProgram, TheWindowFitsTheScreenAreaWholeOrScaledDown) {
    const struct {
        SDL_Rect area;
        tellwyn::WindowFit fit;
    } cases[] = {
        // Room enough: the desktop places it, as it is.
        {{0, 0, 1920, 1080}, {0, 0, 800, false}},
        {{0, 0, 800, 800}, {0, 0, 800, false}},
        // Unknown: as it is.
        {{0, 0, 0, 0}, {0, 0, 800, false}},
        // Too low: as high as the area, centred in it.
        {{0, 0, 1366, 768}, {299, 0, 768, true}},
        {{0, 0, 1366, 799}, {283, 0, 799, true}},
        // A panel above: below it. Too narrow: as wide as the area.
        {{0, 32, 1366, 736}, {315, 32, 736, true}},
        {{1920, 0, 720, 1280}, {1920, 280, 720, true}},
    };
    for (const auto& c : cases) {
        const tellwyn::WindowFit fit = tellwyn::FitWindow(800, c.area);
        EXPECT_EQ(std::tie(fit.x, fit.y, fit.size, fit.scaled),
                  std::tie(c.fit.x, c.fit.y, c.fit.size, c.fit.scaled))
            << c.area.x << "," << c.area.y << " " << c.area.w << "x" << c.area.h;
    }
}

TEST(GuiProgram, WarnsWhenTheInstallFolderCannotBeWritten) {
    testsupport::TempDir temp;
    testsupport::RecordingMessageBox boxes;
    EXPECT_TRUE(tellwyn::WarnUnlessInstallFolderWritable(temp.path()));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(tellwyn::WarnUnlessInstallFolderWritable(temp.path() / "missing"));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Warning");
    EXPECT_EQ(boxes.boxes()[0].text, "Your launcher is not running in admin mode. \nUpdates may fail!");
}

#ifdef TELLWYN_PROGRAM
// The real program, closed by the window system (TERM becomes SDL's quit event) while a patch is half
// downloaded: it ends at once, and nothing in the installation is half written.
TEST(GuiProgram, ClosingDuringADownloadEndsAtOnceAndLeavesInstalledFilesWhole) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    testsupport::TempDir temp;
    const fs::path install = temp.path() / "install";
    fs::create_directories(install);
    fs::copy_file(TELLWYN_PROGRAM, install / "tellwyn");
    fs::permissions(install / "tellwyn", fs::perms::owner_all);
    temp.Write("install/data/keep.txt", "original");

    httplib::Server server;
    std::atomic<bool> halfSent{false};
    std::atomic<bool> stop{false};
    server.Get("/update.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("[ORVIK]\r\n1248 patch.zip\r\n", "text/html");
    });
    server.Get("/patch.zip", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(100000, "application/zip",
                                      [&](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0) {
                                              const std::string half(50000, 'P');
                                              sink.write(half.data(), half.size());
                                              halfSent = true;
                                              return true;
                                          }
                                          while (!stop) std::this_thread::sleep_for(20ms);
                                          return false;
                                      });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("ORVIK_UPDATE_URL=" + base);
    env.push_back("ORVIK_NEWS_URL=" + base + "news.json");
    env.push_back("ORVIK_CONFIG_DIR=" + (temp.path() / "config").string());
    env.push_back("ORVIK_STATE_DIR=" + (temp.path() / "state").string());
    env.push_back("ORVIK_NO_MODAL=1");
    // The client this launcher waits for has a name no other process has: a client that happens to run
    // on the machine (another test's, or a person's) does not hold its update.
    env.push_back("ORVIK_CLIENT_PROGRAM=corvane-absent-" + std::to_string(getpid()));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = (install / "tellwyn").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    EXPECT_TRUE(testsupport::WaitUntil([&] { return halfSent.load(); }));
    std::this_thread::sleep_for(300ms);
    const auto closed = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    // Waiting for the held download would take the patch transfer's minute without data: "at once" is well
    // below that, with room for a loaded machine.
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() - closed < 25s)
        std::this_thread::sleep_for(20ms);
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    stop = true;
    server.stop();
    serving.join();

    ASSERT_EQ(done, pid) << "the launcher did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - closed, 20s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(install / "patch.zip"));
    EXPECT_EQ(temp.Read("install/data/keep.txt"), "original");
    EXPECT_EQ(platform::GetPrivateProfileInt("UPDATER", "CVer", -1, temp.path() / "config/config.ini"), 1247);
}

// What /proc tells of a process: its state and parent from "stat", a pending kill from "status".
// Empty once the process has gone, also when it goes while the file is read.
std::string ProcFile(pid_t pid, const char* name) {
    const int fd = open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return n < 0 ? std::string() : text;
}

// Ended: no entry, or a zombie that nobody has collected yet.
bool Gone(pid_t pid) {
    const std::string stat = ProcFile(pid, "stat");
    const size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] == 'Z';
}

// A kill has been sent and is only waiting to be delivered.
bool KillPending(pid_t pid) {
    const std::string status = ProcFile(pid, "status");
    for (const char* field : {"\nShdPnd:", "\nSigPnd:"}) {
        const size_t at = status.find(field);
        if (at != std::string::npos &&
            (std::strtoull(status.c_str() + at + std::strlen(field), nullptr, 16) & (1ull << (SIGKILL - 1))))
            return true;
    }
    return false;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code ec;
    for (fs::directory_iterator entry("/proc", ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        const std::string stat = ProcFile(pid, "stat");
        const size_t paren = stat.rfind(')');
        if (paren == std::string::npos || paren + 4 >= stat.size()) continue;
        if (std::strtol(stat.c_str() + paren + 4, nullptr, 10) == parent && !Gone(pid))
            children.push_back(pid);
    }
    return children;
}

// The processes below `root`, each with its parent, a parent before its children.
std::vector<std::pair<pid_t, pid_t>> DescendantsOf(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> found;
    std::vector<pid_t> parents{root};
    for (size_t i = 0; i < parents.size(); ++i)
        for (const pid_t child : ChildrenOf(parents[i])) {
            found.emplace_back(child, parents[i]);
            parents.push_back(child);
        }
    return found;
}

bool HasThread(pid_t pid, const std::string& name) {
    std::error_code ec;
    for (fs::directory_iterator task("/proc/" + std::to_string(pid) + "/task", ec), end; !ec && task != end;
         task.increment(ec)) {
        const std::string comm =
            ProcFile(pid, ("task/" + task->path().filename().string() + "/comm").c_str());
        if (comm == name + "\n") return true;
    }
    return false;
}

// Starts a program that the kernel ends when the thread that started it ends, so a test that dies leaves
// none behind; -1 when it could not be started.
pid_t SpawnTied(const std::string& program, std::vector<std::string> args, std::vector<std::string> env) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec; a parent gone before the tie took effect
        // shows as a changed parent.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(125);
        // None of the test's sockets (its server's) go with it.
        close_range(3, ~0u, 0);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

std::vector<std::string> Environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    return env;
}

// The launcher program itself in an installation of its own, against a file server of the test, its boxes
// shown for real on the display: the states a player can close it in, by its Close button or by the
// desktop's stop signal.
class LauncherProgramTest : public ::testing::Test {
protected:
    static constexpr auto kPoll = 20ms;

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display";
        std::string error;
        m_x = launchertest::XWindows::Open(&error);
        ASSERT_TRUE(m_x) << error;
        m_server.Get("/update.html", [this](const httplib::Request&, httplib::Response& response) {
            ++m_listRequests;
            if (m_list)
                response.set_content(*m_list, "text/html");
            else
                response.status = 404;
        });
        m_server.Get("/patch.zip", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(100000, "application/zip",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset == 0) {
                                                  const std::string half(50000, 'P');
                                                  sink.write(half.data(), half.size());
                                                  m_halfSent = true;
                                                  return true;
                                              }
                                              // The rest never comes: the download stays open
                                              // until the test lets the server go.
                                              m_stopped.wait();
                                              return false;
                                          });
        });
        const int port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        m_base = "http://127.0.0.1:" + std::to_string(port) + "/";
        m_serving = std::thread([this] { m_server.listen_after_bind(); });
        // Stopped before it listens, the server would not stop at all.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return m_server.is_running(); }));
    }

    void TearDown() override {
        EndProgram();
        m_stop.set_value();
        if (m_serving.joinable()) {
            m_server.stop();
            m_serving.join();
        }
    }

    // Starts the program from a fresh installation, where the installation's client already runs when
    // asked; its boxes are real boxes, whatever the test's own environment says.
    void StartProgram(bool clientRuns) {
        m_temp.emplace();
        m_install = m_temp->path() / "install";
        fs::create_directories(m_install);
        fs::copy_file(TELLWYN_PROGRAM, m_install / "tellwyn");
        if (clientRuns) StartClient();
        std::vector<std::string> env = Environment();
        std::erase_if(env, [](const std::string& entry) {
            return entry.starts_with("CI=") || entry.starts_with("ORVIK_NO_MODAL=");
        });
        // The program ends SDL as it ends, which unloads the GL driver; what the driver leaves would read as
        // a leak of an unknown module. The launcher's own objects are checked by the window tests, which
        // keep SDL up.
        for (std::string& entry : env)
            if (entry.starts_with("LSAN_OPTIONS=")) entry += ":detect_leaks=0";
        if (!std::getenv("LSAN_OPTIONS")) env.push_back("LSAN_OPTIONS=detect_leaks=0");
        env.push_back("ORVIK_UPDATE_URL=" + m_base);
        env.push_back("ORVIK_NEWS_URL=" + m_base + "news.json");
        env.push_back("ORVIK_CONFIG_DIR=" + (m_temp->path() / "config").string());
        env.push_back("ORVIK_STATE_DIR=" + (m_temp->path() / "state").string());
        m_pid = SpawnTied((m_install / "tellwyn").string(), {}, env);
        ASSERT_GT(m_pid, 0);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return m_x->Find(m_pid, "Orvik") != 0; },
                                           testsupport::kPatience, kPoll))
            << "the launcher showed no window";
    }

    // The client of the installation runs: a program file of that name in the install folder.
    void StartClient() {
        fs::copy_file("/bin/sleep", m_install / "corvane");
        m_client = SpawnTied((m_install / "corvane").string(), {"600"}, Environment());
        ASSERT_GT(m_client, 0);
        // Running once its program is the client's file (not yet the test's, before the exec).
        std::error_code ec;
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                return fs::read_symlink("/proc/" + std::to_string(m_client) + "/exe", ec) ==
                       m_install / "corvane";
            },
            testsupport::kPatience, kPoll));
    }

    // A click on the launcher's window as it is now: SDL makes the window again when it sets up its
    // renderer, so the first one shown may be gone.
    void Click(int x, int y) { m_x->Click(m_x->Find(m_pid, "Orvik"), x, y); }

    // The update run has begun and ended: the window is idle.
    bool RunEnded() const { return m_listRequests > 0 && !HasThread(m_pid, "tellwyn-update"); }

    // A box of the launcher is up: a child process that shows a window of that caption.
    pid_t WaitForBox(const std::string& caption) {
        pid_t box = -1;
        testsupport::WaitUntil(
            [&] {
                for (const pid_t child : ChildrenOf(m_pid))
                    if (m_x->Find(child, caption) != 0) box = child;
                return box > 0 || Gone(m_pid);
            },
            testsupport::kPatience, kPoll);
        return box;
    }

    // The program's status once it has ended, with `again` done every half second meanwhile; nullopt when
    // it did not end in time.
    std::optional<int> WaitForEnd(const std::function<void()>& again = {}) {
        int status = 0;
        auto next = std::chrono::steady_clock::now();
        const bool ended = testsupport::WaitUntil(
            [&] {
                if (waitpid(m_pid, &status, WNOHANG) == m_pid) return true;
                if (again && std::chrono::steady_clock::now() >= next) {
                    again();
                    next = std::chrono::steady_clock::now() + 500ms;
                }
                return false;
            },
            testsupport::kPatience, kPoll);
        if (!ended) return std::nullopt;
        m_pid = -1;
        return status;
    }

    void EndProgram() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_client > 0) {
            kill(m_client, SIGKILL);
            waitpid(m_client, nullptr, 0);
            m_client = -1;
        }
    }

    std::unique_ptr<launchertest::XWindows> m_x;
    httplib::Server m_server;
    std::thread m_serving;
    std::string m_base;
    std::optional<std::string> m_list;
    std::atomic<int> m_listRequests{0};
    std::atomic<bool> m_halfSent{false};
    std::promise<void> m_stop;
    std::shared_future<void> m_stopped = m_stop.get_future().share();
    std::optional<testsupport::TempDir> m_temp;
    fs::path m_install;
    pid_t m_pid = -1;
    pid_t m_client = -1;
};

TEST_F(LauncherProgramTest, CloseAndTheStopSignalEndTheLauncherAndItsBoxesInEveryState) {
    const std::string patchDue = "[ORVIK]\r\n1248 patch.zip\r\n";
    enum class State { kIdle, kTransfer, kClientBox, kErrorBox, kAfterErrorBox, kStartFailedBox };
    enum class Stop { kClose, kSignal };
    const struct {
        const char* name;
        State state;
        Stop stop;
    } cases[] = {
        {"idle", State::kIdle, Stop::kClose},
        {"in a patch transfer", State::kTransfer, Stop::kClose},
        {"waiting for the running client, its box shown", State::kClientBox, Stop::kClose},
        {"waiting for the running client, its box shown", State::kClientBox, Stop::kSignal},
        {"an error box of the update shown", State::kErrorBox, Stop::kClose},
        {"an error box of the update shown", State::kErrorBox, Stop::kSignal},
        {"after an error box was answered", State::kAfterErrorBox, Stop::kClose},
        // The window's own box (Start could not start the client) holds the window: only the signal
        // reaches the program then.
        {"the box of a failed Start shown", State::kStartFailedBox, Stop::kSignal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.stop == Stop::kClose ? ", closed" : ", signalled"));
        m_list = c.state == State::kErrorBox || c.state == State::kAfterErrorBox
                     ? std::nullopt
                     : std::optional<std::string>(c.state == State::kIdle || c.state == State::kStartFailedBox
                                                      ? "[ORVIK]\r\n1000 old.zip\r\n"
                                                      : patchDue);
        m_listRequests = 0;
        m_halfSent = false;
        StartProgram(c.state == State::kClientBox);
        if (HasFatalFailure()) return;

        pid_t box = -1;
        switch (c.state) {
            case State::kIdle:
                ASSERT_TRUE(
                    testsupport::WaitUntil([&] { return RunEnded(); }, testsupport::kPatience, kPoll));
                break;
            case State::kTransfer:
                ASSERT_TRUE(testsupport::WaitUntil([&] { return m_halfSent.load(); }));
                break;
            case State::kClientBox:
                box = WaitForBox("Error");
                break;
            case State::kErrorBox:
                box = WaitForBox("Error");
                break;
            case State::kAfterErrorBox: {
                const pid_t answered = WaitForBox("Error");
                ASSERT_GT(answered, 0) << "no box";
                m_x->Close(m_x->Find(answered, "Error"));
                ASSERT_TRUE(testsupport::WaitUntil([&] { return Gone(answered) && RunEnded(); },
                                                   testsupport::kPatience, kPoll))
                    << "the box stayed after it was closed";
                break;
            }
            case State::kStartFailedBox:
                ASSERT_TRUE(
                    testsupport::WaitUntil([&] { return RunEnded(); }, testsupport::kPatience, kPoll));
                Click(68 + 102, 622 + 37);
                box = WaitForBox("Error");
                break;
        }
        if (c.state == State::kClientBox || c.state == State::kErrorBox ||
            c.state == State::kStartFailedBox) {
            ASSERT_GT(box, 0) << "no box";
        }
        const pid_t launcher = m_pid;
        const std::vector<std::pair<pid_t, pid_t>> started = DescendantsOf(launcher);
        // The update thread leaves SDL to the window's thread: a run of the program of its own shows the
        // thread's box (in a child of that run).
        if (c.state == State::kClientBox || c.state == State::kErrorBox) {
            EXPECT_TRUE(std::any_of(started.begin(), started.end(), [&](const auto& process) {
                return process.second != launcher;
            })) << "the update thread showed its box itself";
        }

        if (c.stop == Stop::kSignal) kill(m_pid, SIGTERM);
        // A click the window has not read yet is made again, as a player would.
        const auto close = [&] { Click(534 + 102, 622 + 37); };
        const std::optional<int> status = c.stop == Stop::kClose ? WaitForEnd(close) : WaitForEnd();
        ASSERT_TRUE(status.has_value()) << "the launcher did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        // Whatever the program started for itself (a box, and the process that shows it) ends with the
        // process that started it: once that has ended, its end is on the way.
        for (const auto& [process, starter] : started) {
            const pid_t parent = starter;
            if (parent != launcher) {
                EXPECT_TRUE(
                    testsupport::WaitUntil([&] { return Gone(parent); }, testsupport::kPatience, kPoll));
            }
            EXPECT_TRUE(Gone(process) || KillPending(process))
                << "process " << process << " outlived " << parent;
        }
        for (const auto& left : started)
            if (!Gone(left.first)) kill(left.first, SIGKILL);
        EndProgram();
    }
}
#endif

}  // namespace
