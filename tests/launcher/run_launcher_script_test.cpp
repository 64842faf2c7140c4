// scripts/run-launcher.sh run twice on one demo installation, with stand-ins for the programs it builds: the
// client a player runs from the first run must keep its world while a second run comes and goes, and the
// second run's newer data set reaches the installation. The configuration the launcher makes on the first
// run gets a first window that fits the desktop, once the launcher's update run is done with the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/patience.h"
#include "tests/support/temp_dir.h"

extern char** environ;

#ifdef ORVIK_SOURCE_DIR

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program file a process runs, as /proc shows it (" (deleted)" once the file has been replaced).
std::string ExeOf(pid_t pid) {
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
}

// Ended: no entry any more, or a zombie nobody has collected yet.
bool Gone(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] == 'Z';
}

// A running process of the program file; -1 when none runs.
pid_t Running(const fs::path& program) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (ExeOf(pid) == program.string() && !Gone(pid)) return pid;
    }
    return -1;
}

fs::path Executable(const testsupport::TempDir& temp, const std::string& relative, const std::string& text) {
    const fs::path file = temp.Write(relative, text);
    fs::permissions(file, fs::perms::owner_all);
    return file;
}

class RunLauncherScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder without links, so that the programs' paths read as /proc shows them.
        m_root = fs::canonical(m_temp.path());
        m_demo = m_root / "demo";
        MakeBuild("build-a", "");
        // A later build of the client: another program file.
        MakeBuild("build-b", "another build");
    }

    void TearDown() override {
        // Each run, with its servers and the client its launcher started, is a process group of its own.
        for (const pid_t group : m_groups) kill(-group, SIGKILL);
        for (const pid_t run : m_runs)
            if (run > 0) waitpid(run, nullptr, 0);
    }

    // Stand-ins in the build folder's places: servers that say they listen and wait to be stopped, a data
    // generator, a launcher that starts the client (as Start does) when asked, and a client that is a
    // real program file, so that it can be told by its file.
    void MakeBuild(const std::string& name, const std::string& extra) {
        const std::string waitForStop = "exec sleep 600\n";
        Executable(m_temp, name + "/tools/demo_fileserver/orvik-demo-fileserver",
                   "#!/bin/sh\necho 1 > \"$2\"\n" + waitForStop);
        Executable(m_temp, name + "/tools/testserver/orvik-testserver",
                   "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/world.pid\"\n"
                   "echo 'orvik-testserver listening on 127.0.0.1:4242'\n" +
                       waitForStop);
        // Each build writes a data set of its own: a file that names the build.
        Executable(m_temp, name + "/tools/datagen/orvik-datagen",
                   "#!/bin/sh\nmkdir -p \"$1/data\"\necho " + name + " > \"$1/data/demo-set.txt\"\n");
        // Asked to (FAKE_UPDATE_RUN names the file that ends it), an update run as the launcher's: under
        // its thread's name, it makes the configuration with the launcher's defaults when there is none,
        // and once let go writes the installed version into it, each write replacing the file; then it
        // waits for Start (the file's name with ".start"). Like the launcher's own start of the client, it
        // ends only once the client runs.
        Executable(m_temp, name + "/launcher/tellwyn",
                   "#!/bin/sh\n"
                   "if [ -n \"$FAKE_UPDATE_RUN\" ]; then\n"
                   "  printf tellwyn-update >/proc/$$/comm\n"
                   "  config=$ORVIK_CONFIG_DIR/config.ini\n"
                   "  if [ ! -e \"$config\" ]; then\n"
                   "    printf '" +
                       std::string(kDefaults) +
                       "' >\"$config.new\" && mv \"$config.new\" \"$config\"\n"
                       "  fi\n"
                       "  while [ ! -e \"$FAKE_UPDATE_RUN\" ]; do sleep 0.01; done\n"
                       "  sed 's/^CVer=1247/CVer=1307/' \"$config\" >\"$config.new\" && mv \"$config.new\" "
                       "\"$config\"\n"
                       "  printf tellwyn >/proc/$$/comm\n"
                       "  while [ ! -e \"$FAKE_UPDATE_RUN.start\" ]; do sleep 0.01; done\n"
                       "fi\n"
                       "[ -n \"$FAKE_START_CLIENT\" ] || exit 0\n"
                       "client=$(realpath \"$(dirname \"$0\")/corvane\")\n"
                       "\"$client\" 600 </dev/null >/dev/null 2>&1 &\n"
                       "while [ \"$(readlink /proc/$!/exe)\" != \"$client\" ]; do sleep 0.01; done\n");
        const fs::path client = m_root / name / "client" / "corvane";
        fs::create_directories(client.parent_path());
        fs::copy_file(fs::canonical("/bin/sleep"), client);
        if (!extra.empty()) std::ofstream(client, std::ios::binary | std::ios::app) << extra;
    }

    // Runs the script on a build, with its output in a file of its own and these variables besides; the id
    // of the run.
    size_t StartRun(const std::string& build, bool startsClient, const std::vector<std::string>& more = {}) {
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) vars.emplace_back(*e);
        vars.insert(vars.end(), more.begin(), more.end());
        vars.push_back("DISPLAY=:orvik-test");
        vars.push_back("ORVIK_SKIP_BUILD=1");
        vars.push_back("ORVIK_BUILD_DIR=" + (m_root / build).string());
        vars.push_back("ORVIK_DEMO_DIR=" + m_demo.string());
        vars.push_back("ORVIK_GAME_PORT=0");
        if (startsClient) vars.push_back("FAKE_START_CLIENT=1");
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string script = std::string(ORVIK_SOURCE_DIR) + "/scripts/run-launcher.sh";
        const std::string output = (m_root / ("run-" + std::to_string(m_runs.size()) + ".txt")).string();
        char* argv[] = {const_cast<char*>("bash"), const_cast<char*>(script.c_str()), nullptr};
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(125);
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            execve("/bin/bash", argv, envp.data());
            _exit(127);
        }
        if (pid > 0) {
            setpgid(pid, pid);
            m_groups.push_back(pid);
        }
        m_runs.push_back(pid);
        return m_runs.size() - 1;
    }

    std::string Output(size_t run) const {
        return ReadFile(m_root / ("run-" + std::to_string(run) + ".txt"));
    }

    bool Ended(size_t run, int* status = nullptr) {
        if (m_runs[run] <= 0) return true;
        int got = 0;
        if (waitpid(m_runs[run], &got, WNOHANG) != m_runs[run]) return false;
        if (status) *status = got;
        m_runs[run] = -1;
        return true;
    }

    // The programs that describe the X display to the script: a 1366 x 768 screen under a window manager
    // that names no active window; the variable that puts them first in the search path.
    std::string FakeDesktop() {
        Executable(m_temp, "desktop/xdpyinfo", "#!/bin/sh\necho '  dimensions:    1366x768 pixels'\n");
        Executable(
            m_temp, "desktop/xprop",
            "#!/bin/sh\ncase \"$*\" in\n"
            "*_NET_SUPPORTING_WM_CHECK*) echo '_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x400001';;\n"
            "*_NET_WORKAREA*) echo '_NET_WORKAREA(CARDINAL) = 0, 0, 1366, 768';;\n"
            "*_NET_ACTIVE_WINDOW*) echo '_NET_ACTIVE_WINDOW(WINDOW): window id # 0x0';;\n"
            "esac\n");
        const char* path = std::getenv("PATH");
        return "PATH=" + (m_root / "desktop").string() + ":" + (path ? path : "/usr/bin:/bin");
    }

    /// The launcher's defaults for the whole game, as its stand-in writes them (a printf format).
    static constexpr const char* kDefaults =
        "[SCENE]\\r\\nversion=40519\\r\\nwidth=1366\\r\\nheight=768\\r\\nFullScreen=0\\r\\n[ETC]\\r\\n"
        "HPMPBar=1\\r\\n[UPDATER]\\r\\nTestMode=0\\r\\nCVer=1247\\r\\n";

    pid_t World(const std::string& build) const {
        const std::string text = ReadFile(m_root / build / "tools/testserver/world.pid");
        return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
    }

    testsupport::TempDir m_temp;
    fs::path m_root;
    fs::path m_demo;
    std::vector<pid_t> m_runs;
    std::vector<pid_t> m_groups;
};

TEST_F(RunLauncherScriptTest, ASecondRunKeepsTheRunningClientAndItsWorld) {
    const fs::path installed = m_demo / "install" / "corvane";
    const size_t first = StartRun("build-a", true);
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return Output(first).find("the game client runs") != std::string::npos || Ended(first);
    })) << Output(first);
    const pid_t client = Running(installed);
    ASSERT_GT(client, 0) << Output(first);
    const pid_t world = World("build-a");
    ASSERT_GT(world, 0);

    // A second run of another build while the client plays: it leaves the client's program file alone,
    // says so, and ends (when its launcher ends) without waiting for a client it did not start.
    const size_t second = StartRun("build-b", false);
    int status = 0;
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ended(second, &status); })) << Output(second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output(second);
    EXPECT_NE(Output(second).find(installed.string() + " runs (process " + std::to_string(client) + ")"),
              std::string::npos)
        << Output(second);
    EXPECT_EQ(ExeOf(client), installed.string());
    EXPECT_TRUE(ReadFile(installed) == ReadFile(m_root / "build-a/client/corvane"))
        << "the client was replaced";
    // The data set it wrote anew replaces the installation's older copy, as a new installation would.
    EXPECT_EQ(ReadFile(m_demo / "install" / "data" / "demo-set.txt"), "build-b\n");

    // The first run watches its client, checking about once a second: over a few of its checks it and
    // its world stay.
    EXPECT_FALSE(testsupport::WaitUntil([&] { return Ended(first); }, 2500ms, 50ms)) << Output(first);
    EXPECT_FALSE(Gone(world));

    // The client ends: the first run stops its world and ends.
    kill(client, SIGTERM);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ended(first, &status); })) << Output(first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output(first);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Gone(world); }));

    // With nothing running, the next run installs the later build.
    const size_t third = StartRun("build-b", false);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ended(third, &status); })) << Output(third);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output(third);
    EXPECT_TRUE(ReadFile(installed) == ReadFile(m_root / "build-b/client/corvane"))
        << "the old client stayed";
}

// The launcher makes the configuration for the whole game on the first run, with a window of 1366 x 768,
// which on a 1366 x 768 desktop with a title bar would run off the screen. The run leaves the file to the
// launcher while its update run writes it, then gives the window the size that fits (the screen less the
// frame), every other line and the version the update wrote as they are. A second run finds the player's
// configuration and leaves it alone.
TEST_F(RunLauncherScriptTest, TheLaunchersFirstConfigurationGetsAWindowThatFitsTheDesktop) {
    const fs::path config = m_demo / "config" / "Kivo" / "Orvik" / "config.ini";
    const fs::path updateRun = m_root / "update-run";
    const std::vector<std::string> vars = {FakeDesktop(), "FAKE_UPDATE_RUN=" + updateRun.string()};
    const size_t first = StartRun("build-a", false, vars);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return fs::exists(config) || Ended(first); })) << Output(first);
    EXPECT_FALSE(testsupport::WaitUntil(
        [&] { return ReadFile(config).find("width=1366") == std::string::npos; }, 1000ms, 50ms))
        << "the window was sized while the launcher's update run wrote the file";
    std::ofstream(updateRun).put('\n');
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return ReadFile(config).find("width=1351") != std::string::npos;
    })) << ReadFile(config)
        << Output(first);
    EXPECT_EQ(ReadFile(config),
              "[SCENE]\r\nversion=40519\r\nwidth=1351\r\nheight=728\r\nFullScreen=0\r\n[ETC]\r\nHPMPBar=1\r\n"
              "[UPDATER]\r\nTestMode=0\r\nCVer=1307\r\n");
    // Start: the launcher ends, and the run with it.
    std::ofstream(updateRun.string() + ".start").put('\n');
    int status = 0;
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ended(first, &status); })) << Output(first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output(first);
    EXPECT_NE(Output(first).find("the client's first window is 1351 x 728"), std::string::npos)
        << Output(first);

    const std::string players = "[SCENE]\r\nversion=40519\r\nwidth=1024\r\nheight=768\r\n";
    std::ofstream(config, std::ios::binary | std::ios::trunc) << players;
    const size_t second = StartRun("build-a", false, vars);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ended(second, &status); })) << Output(second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output(second);
    EXPECT_EQ(ReadFile(config), players);
}

}  // namespace

#endif
