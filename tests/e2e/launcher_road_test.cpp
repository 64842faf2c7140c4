// The launcher's road as a newcomer takes it: scripts/run-launcher.sh with the programs of this build, the
// launcher's Start, and the client it starts logging on to the demo world and entering it, while the
// script keeps that world up for it; once the client has ended, the script stops the world and ends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/game_road.h"
#include "tests/support/patience.h"

extern char** environ;

#ifdef ORVIK_RUN_BUILD_DIR

namespace e2e {

namespace {

namespace fs = std::filesystem;

// A process of this user running the program file, -1 when none does (one that has ended shows no
// program any more).
pid_t Running(const fs::path& program) {
    std::error_code ec;
    const fs::path wanted = fs::weakly_canonical(program, ec);
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code readError;
        if (fs::read_symlink(entry.path() / "exe", readError) == wanted) return std::stoi(name);
    }
    return -1;
}

// Whether the process still runs the program (a process that has ended shows none).
bool Runs(pid_t pid, const fs::path& program) {
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) == fs::weakly_canonical(program, ec);
}

// Whether a server listens on the port (a connection to the world would take the client's place there:
// only for a world that should be gone).
bool Listening(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

class LauncherRoadTest : public GameRoadTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the test script starts Xvfb)";
        std::string error;
        m_x = XDriver::Open(&error);
        ASSERT_TRUE(m_x) << error;
        const char* binary = std::getenv("ORVIK_BINARY_DIR");
        m_artefacts = fs::path(binary ? binary : ".") / "e2e" /
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_artefacts);
        fs::create_directories(m_artefacts);
        m_demo = m_dir.path() / "demo";
        // The configuration of a player who runs the game windowed at the road's size.
        m_dir.Write("demo/config/Kivo/Orvik/config.ini",
                    "[SCENE]\r\nversion=40519\r\nFullScreen=0\r\nwidth=" + std::to_string(kWidth) +
                        "\r\nheight=" + std::to_string(kHeight) + "\r\n[UPDATER]\r\nCVer=1247\r\n");
    }

    void TearDown() override {
        // The script, its servers, the launcher and the client share the script's process group.
        if (m_script > 0) {
            kill(-m_script, SIGKILL);
            waitpid(m_script, nullptr, 0);
        }
    }

    // Runs the script in a process group of its own, with its output in the artefacts. It ends with the
    // test: the signal runs its clean-up, which stops its servers.
    void StartScript(const std::vector<std::string>& settings) {
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) vars.emplace_back(*e);
        vars.insert(vars.end(), settings.begin(), settings.end());
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string script = std::string(ORVIK_SOURCE_DIR) + "/scripts/run-launcher.sh";
        const std::string output = (m_artefacts / "script-output.txt").string();
        char* argv[] = {const_cast<char*>("bash"), const_cast<char*>(script.c_str()), nullptr};
        const pid_t parent = getpid();
        m_script = fork();
        ASSERT_GE(m_script, 0);
        if (m_script == 0) {
            setpgid(0, 0);
            if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(125);
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
            close_range(3, ~0u, 0);
            execve("/bin/bash", argv, envp.data());
            _exit(127);
        }
        setpgid(m_script, m_script);
    }

    bool ScriptEnded() {
        if (m_script <= 0) return true;
        if (waitpid(m_script, nullptr, WNOHANG) != m_script) return false;
        m_script = -1;
        return true;
    }

    std::string ScriptOutput() const { return ReadWholeFile(m_artefacts / "script-output.txt"); }

    // Waits for a program of the demo installation to run, for as long as the script does; its id.
    pid_t WaitForProgram(const std::string& name, std::chrono::milliseconds patience) {
        pid_t pid = -1;
        testsupport::WaitUntil(
            [&] { return (pid = Running(m_demo / "install" / name)) > 0 || ScriptEnded(); }, patience, 20ms);
        return pid;
    }

    fs::path m_demo;
    pid_t m_script = -1;
};

TEST_F(LauncherRoadTest, StartHandsOverToAClientThatLogsOnAndTheWorldStopsOnceItEnds) {
    const fs::path frames = m_dir.path() / "frames";
    std::string error;
    m_pFrames = platform::SharedCounter::Map(frames, &error);
    ASSERT_TRUE(m_pFrames) << error;
    StartScript({
        "ORVIK_BUILD_DIR=" + std::string(ORVIK_RUN_BUILD_DIR),
        "ORVIK_SKIP_BUILD=1",
        "ORVIK_DEMO_DIR=" + m_demo.string(),
        // Any free port: a world of another run on this machine keeps the game's own.
        "ORVIK_GAME_PORT=0",
        std::string("ORVIK_WORLD_PASSWORD=") + kPassword,
        "ORVIK_FRAME_COUNTER=" + frames.string(),
        "ORVIK_NO_MODAL=1",
    });

    // The first run writes the demo data set before anything starts.
    const pid_t launcher = WaitForProgram("tellwyn", std::chrono::minutes(10));
    ASSERT_GT(launcher, 0) << "the launcher did not start:\n" << ScriptOutput();
    ASSERT_TRUE(m_x->FindWindowOf(launcher, 60s)) << "the launcher showed no window";
    // The launcher counts no frames: its clicks wait for nothing. Start does nothing while the update runs,
    // and the update may take minutes on a busy machine without anything being wrong: each of its transfers
    // may go a minute without data before it gives up, an update list two minutes in all. So Start is
    // clicked until the launcher has started the client, and no longer: a click after that would land on
    // whatever window stands there then. The launcher then ends, under the sanitizers after its exit checks.
    m_x->SetFrameWait([](int) {});
    const fs::path launcherProgram = m_demo / "install" / "tellwyn";
    const fs::path launcherLog = m_demo / "config" / "Kivo" / "Orvik" / "Tellwyn.log";
    pid_t client = -1;
    const bool started = testsupport::WaitUntil(
        [&] {
            if ((client = Running(m_demo / "install" / "corvane")) > 0) return true;
            if (!Runs(launcher, launcherProgram)) return true;
            m_x->Click(68 + 102, 622 + 37);
            return false;
        },
        std::chrono::minutes(10), 500ms);
    if (client <= 0) SavePng(m_x->Grab(), m_artefacts / "00-launcher.png");
    ASSERT_GT(client, 0) << (started ? "the launcher ended without starting the client:\n"
                                     : "Start started no client:\n")
                         << ScriptOutput() << "its log:\n"
                         << ReadWholeFile(launcherLog) << Saw("00-launcher");
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !Runs(launcher, launcherProgram); }, 2min, 20ms))
        << "Start did not end the launcher:\n"
        << ScriptOutput() << "its log:\n"
        << ReadWholeFile(launcherLog);
    std::error_code ec;
    fs::copy_file(launcherLog, m_artefacts / "Tellwyn.log", fs::copy_options::overwrite_existing, ec);

    std::smatch world;
    const std::string output = ScriptOutput();
    ASSERT_TRUE(std::regex_search(output, world, std::regex("world on 127\\.0\\.0\\.1:([0-9]+)"))) << output;
    const int worldPort = std::stoi(world[1]);
    ASSERT_TRUE(m_x->FindWindowOf(client, 60s)) << "the client showed no window";
    ASSERT_EQ(m_x->Width(), kWidth);
    ASSERT_EQ(m_x->Height(), kHeight);
    const fs::path clientProgram = m_demo / "install" / "corvane";
    m_x->SetFrameWait([this, client, clientProgram](int count) {
        const uint64_t until = Frames() + static_cast<uint64_t>(count);
        // An input that ends the client (its exit) is followed by no frame.
        Until([&] { return Frames() >= until || !Runs(client, clientProgram); },
              Patience{std::chrono::hours(24), UINT64_MAX});
    });

    // The launcher is gone; the world it left the client must still be there.
    const Picture selection = ServerSelection("01-server-selection");
    const Picture login = ToLogin(selection);
    TypeLogon();
    const Picture avatars = NextScreen("03-avatar-selection", login);
    ASSERT_LT(ArtShare(avatars, Layout::kBoxOverLogin, BoxOverPanel()), 0.5)
        << "the logon was refused" << Saw("03-avatar-selection");
    EXPECT_FALSE(ShowsLogin(avatars)) << "still the login" << Saw("03-avatar-selection");
    m_x->Click(Layout::kSlotX, Layout::kSlotY);
    m_x->Click(Layout::BoardEnterX(), Layout::kBoardEnterY);
    const Picture inWorld =
        Steady("04-in-world", [&](const Picture& p) { return ShowsWorld(p) && Differs(p, avatars); });
    EXPECT_TRUE(ShowsWorld(inWorld)) << "no world" << Saw("04-in-world");

    // The player leaves through the exit window; the script then stops the world and ends.
    m_x->Key("0");
    const Picture exitWindow = Shot("05-exit-window", ShowsExitWindow);
    EXPECT_TRUE(ShowsExitWindow(exitWindow)) << "no exit window" << Saw("05-exit-window");
    m_x->Click(Layout::kExitX, Layout::ExitRowY(3));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !Runs(client, clientProgram); }, 60s, 20ms))
        << "the client did not end";
    if (Runs(client, clientProgram)) kill(client, SIGKILL);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ScriptEnded(); }, 60s, 20ms))
        << "the script did not end with the client:\n"
        << ScriptOutput();
    EXPECT_FALSE(Listening(worldPort)) << "the world outlived the script";
}

}  // namespace

}  // namespace e2e

#endif
