#include <AL/alc.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/app/crash_reporter.h"
#include "client/app/exit_codes.h"
#include "client/app/program.h"
#include "client/fx/ogg_bgm.h"
#include "client/fx/sound_admin.h"
#include "client/session/exit_wnd.h"
#include "client/session/sel_server.h"
#include "platform/shared_counter.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/patience.h"
#include "tests/support/recording_message_box.h"
#include "tools/fixtures/sound_writer.h"

namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Waits for the child; -1 when it did not end within the timeout (it is then killed).
int WaitExitCode(pid_t pid, std::chrono::milliseconds timeout, bool* signalled = nullptr) {
    // The child's process descriptor turns readable when it ends: the wait blocks on that, up to the timeout.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd end{fd, POLLIN, 0};
        while (::poll(&end, 1, static_cast<int>(timeout.count())) < 0 && errno == EINTR) {
        }
        ::close(fd);
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        if (signalled) *signalled = WIFSIGNALED(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

/// The game's own font faces in a game folder (any face will do for the program).
void InstallGameFaces(const std::filesystem::path& gameFolder, std::initializer_list<const char*> faces) {
    const auto fonts = gameFolder / "INTERFACE" / "FONT";
    std::filesystem::create_directories(fonts);
    for (const char* face : faces)
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts / face,
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST(CorvaneProgram, FirstRunWritesItsFilesAndSigtermTakesTheQuitPath) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::filesystem::path program = ORVIK_CLIENT_UNDER_TEST;
    ASSERT_TRUE(std::filesystem::exists(program));
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "work");
    // One of the game's faces is missing: the text renderer falls back and says so once in the ring log.
    InstallGameFaces(dir.path() / "work", {"friz_qua_med.ttf"});
    const std::string configDir = (dir.path() / "config").string();
    const std::string stateDir = (dir.path() / "state").string();
    const std::string framesFile = (dir.path() / "frames").string();
    const auto frames = platform::SharedCounter::Map(framesFile);
    ASSERT_TRUE(frames);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir((dir.path() / "work").c_str()) != 0) _exit(101);
        setenv("ORVIK_CONFIG_DIR", configDir.c_str(), 1);
        setenv("ORVIK_STATE_DIR", stateDir.c_str(), 1);
        // Whoever runs the test, the program's boxes are logged, never waited on.
        setenv("ORVIK_NO_MODAL", "1", 1);
        unsetenv("ORVIK_UPDATE_URL");
        // The quit path is what is tested, not how fast a loaded machine draws a start-up frame.
        setenv("ORVIK_CLOSE_DEADLINE_MS", "120000", 1);
        setenv("ORVIK_FRAME_COUNTER", framesFile.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(102);
    }
    // The program writes its GL report when its window opens, before it draws the first frame.
    const auto glInfo = dir.path() / "state" / "gl_Info.txt";
    if (!frames->WaitFor(1, std::chrono::steady_clock::now() + testsupport::kPatience))
        WaitExitCode(pid, 0ms);  // ends it
    ASSERT_GE(frames->Load(), 1u) << "no window within a minute";
    ASSERT_TRUE(std::filesystem::exists(glInfo));
    // Frames run through start-up loading before the signal comes.
    if (!frames->WaitFor(10, std::chrono::steady_clock::now() + 60s)) WaitExitCode(pid, 0ms);
    ASSERT_GE(frames->Load(), 10u) << "the program drew fewer than 10 frames in a minute";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitExitCode(pid, testsupport::kPatience), 1);

    const std::string info = ReadAll(glInfo);
    // A log: none of it in the game folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "work" / "gl_Info.txt"));
    EXPECT_NE(info.find("Stencil:"), std::string::npos) << info;
    EXPECT_EQ(info.find("Stencil:0\n"), std::string::npos) << info;
    const std::string config = ReadAll(std::filesystem::path(configDir) / "config.ini");
    EXPECT_EQ(
        config.rfind("[SCENE]\nversion=40519\nwidth=1366\nheight=768\nFullScreen=0\nbpp=32\nhz=75\n", 0), 0u)
        << config;
    EXPECT_NE(config.find("[UPDATER]\nCVer=1252\nURL=https://update.orvik.invalid/\n[POSITION]\nCamera=0\n"),
              std::string::npos)
        << config;
    // Start-up loading also logs the template files this empty folder lacks; the font line comes once.
    const std::string ring = ReadAll(std::filesystem::path(stateDir) / "log_client.txt");
    ASSERT_EQ(ring.size() % 102, 0u) << ring;
    const std::string fallback = "font friz_qua_bold.ttf not found";
    const size_t first = ring.find(fallback);
    EXPECT_NE(first, std::string::npos) << ring;
    EXPECT_EQ(ring.find(fallback, first + 1), std::string::npos) << ring;
}

/// How a test ends the program from its first frame on the server selection.
enum class Ending {
    kExitFlag,
    kFault,
    // The ways a player or the desktop ends the program, each while music streams on its own thread.
    kGameExit,
    kLostConnection,
    kWindowClose,
    kDesktopQuit,
    kTermSignal,
};

/// The child's own codes, beside the program's: the music the ending is to meet did not start.
constexpr int kNoMusic = 90;
/// The process came to its end with the audio device open or the music thread still running.
constexpr int kSoundLeftRunning = 91;

constexpr const char* kMusic = "field.ogg";

void Say(const char* line) {
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line, std::strlen(line));
}

/// A thread of this process carries the name.
bool ThreadNamed(const char* name) {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string comm = ReadAll(task.path() / "comm");
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        if (comm == name) return true;
    }
    return false;
}

// The last of the process's own exit work, just before the libraries clean up after themselves: the
// audio library then tears down what it still holds, and a thread that calls into it afterwards aborts
// the process, however the program ended.
void CheckSoundEnded() {
    if (alcGetCurrentContext() != nullptr) {
        Say("the audio device was still open when the process ended\n");
        _exit(kSoundLeftRunning);
    }
    if (ThreadNamed(fx::COggBgm::kThreadName)) {
        Say("the music thread still ran when the process ended\n");
        _exit(kSoundLeftRunning);
    }
}

/// A server-select screen that ends the program in its first frame, the way its test asks.
class EndingSelServer : public CSELSERVER {
public:
    explicit EndingSelServer(Ending ending) : m_ending(ending) {}
    void InitNetwork() override {}
    void Process() override {
        if (m_bDone) return;
        m_bDone = true;
        if (m_ending != Ending::kExitFlag && m_ending != Ending::kFault) {
            fx::CSoundAdmin& sound = GetGameData().GetSoundAdmin();
            sound.PlayBgm(kMusic);
            if (!sound.GetOggBgm().IsThreadRunning()) {
                Say("the music did not start\n");
                _exit(kNoMusic);
            }
        }
        switch (m_ending) {
            case Ending::kExitFlag:
                GetApp().SetExitFlag();
                break;
            case Ending::kFault:
                std::raise(SIGSEGV);
                break;
            case Ending::kGameExit:
                GetApp().m_ExitWnd.Choose(CExitWnd::kGameExit);
                break;
            case Ending::kLostConnection:
                GetGameClient().SC_Disconnect();
                break;
            case Ending::kWindowClose:
                platform::SynthesizeWindowClose();
                break;
            case Ending::kDesktopQuit:
                platform::SynthesizeQuit();
                break;
            case Ending::kTermSignal:
                std::raise(SIGTERM);
                break;
        }
    }

private:
    Ending m_ending;
    bool m_bDone = false;
};

class EndingServices : public CAppServices {
public:
    explicit EndingServices(Ending ending) : m_ending(ending) {}
    std::unique_ptr<CSELSERVER> CreateSelServer() override {
        return std::make_unique<EndingSelServer>(m_ending);
    }

private:
    Ending m_ending;
};

/// The program's own run in this process, ended from its first frame on the server selection.
[[noreturn]] void RunClient(Ending ending) {
    std::atexit(CheckSoundEnded);
    EndingServices services(ending);
    std::exit(RunCorvane(services));
}

class ClientDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child runs this again: it must find the parent's folder, not make its own.
        if (const char* shared = std::getenv("CLIENT_DEATH_TEST_DIR")) {
            m_root = shared;
        } else {
            m_dir = std::make_unique<testsupport::TempDir>();
            m_root = m_dir->path();
            setenv("CLIENT_DEATH_TEST_DIR", m_root.c_str(), 1);
        }
        // A game folder (its interface folder says so) with the game's faces and one music.
        std::filesystem::create_directories(m_root / "work" / "Interface");
        InstallGameFaces(m_root / "work", {"friz_qua_med.ttf", "friz_qua_bold.ttf"});
        const auto music = m_root / "work" / "Sound" / "bgm" / kMusic;
        std::filesystem::create_directories(music.parent_path());
        std::ofstream(music, std::ios::binary)
            << fixtures::EncodeOgg(fixtures::TonePcm(22050, 2, 22050), 2, 22050);
        setenv("ORVIK_CONFIG_DIR", (m_root / "config").c_str(), 1);
        setenv("ORVIK_STATE_DIR", (m_root / "state").c_str(), 1);
        // A loaded machine may spend long on a frame: the signal's way through the queue is what is tested.
        setenv("ORVIK_CLOSE_DEADLINE_MS", "120000", 1);
    }
    void TearDown() override {
        if (m_dir) unsetenv("CLIENT_DEATH_TEST_DIR");
        unsetenv("ORVIK_CONFIG_DIR");
        unsetenv("ORVIK_STATE_DIR");
        unsetenv("ORVIK_CLOSE_DEADLINE_MS");
    }
    std::filesystem::path RingLog() const { return m_root / "state" / "log_client.txt"; }

    std::unique_ptr<testsupport::TempDir> m_dir;
    std::filesystem::path m_root;
    // The empty game folder makes the loaders report missing files in boxes: recorded, never shown, so
    // the program run on its own at a display does not wait for a click.
    testsupport::RecordingMessageBox m_boxes;
};

TEST_F(ClientDeathTest, TheExitFlagEndsTheProcessWithZero) {
    EXPECT_EXIT(
        {
            std::filesystem::current_path(m_root / "work");
            RunClient(Ending::kExitFlag);
        },
        ::testing::ExitedWithCode(kExitByFlag), "");
}

// However the program is ended, it ends with the code of that way, never by an abort: the music thread that
// refills the stream is gone and the audio device closed before the audio library cleans up at exit.
TEST_F(ClientDeathTest, EveryWayOfEndingGivesItsCodeWhileMusicStreams) {
    const struct Case {
        const char* way;
        Ending ending;
        int code;
    } cases[] = {
        {"Game Exit in the exit window", Ending::kGameExit, kExitByFlag},
        {"the connection lost", Ending::kLostConnection, kExitByFlag},
        {"the window's close button", Ending::kWindowClose, kExitByQuit},
        {"the desktop's quit", Ending::kDesktopQuit, kExitByQuit},
        {"SIGTERM", Ending::kTermSignal, kExitByQuit},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                std::filesystem::current_path(m_root / "work");
                RunClient(c.ending);
            },
            ::testing::ExitedWithCode(c.code), "")
            << c.way;
    }
}

TEST_F(ClientDeathTest, AFaultInAFrameWritesTheBannerAndEndsAtOnceLeavingConfigAlone) {
    // A settings file of the current layout, so reading it writes nothing: any change would come from
    // code that ran after the fault.
    const std::filesystem::path config = m_root / "config" / "config.ini";
    std::filesystem::create_directories(config.parent_path());
    const std::string settings =
        "[SCENE]\r\nversion=40519\r\nwidth=800\r\nheight=600\r\nFullScreen=0\r\nBgmSound=17\r\n";
    {
        std::ofstream out(config, std::ios::binary);
        out << settings;
    }
    EXPECT_EXIT(
        {
            std::filesystem::current_path(m_root / "work");
            RunClient(Ending::kFault);
        },
        ::testing::ExitedWithCode(kExitCrashed), "");
    // Start-up loading logs the template files this empty folder lacks; the banner is the last record.
    const std::string log = ReadAll(RingLog());
    ASSERT_GE(log.size(), 102u);
    ASSERT_EQ(log.size() % 102, 0u);
    const std::string last = log.substr(log.size() - 102);
    const std::string number = std::to_string(log.size() / 102 - 1) + ") ";
    EXPECT_EQ(last.substr(0, number.size()), number);
    EXPECT_EQ(last.substr(12, 64), "----------------- EXCEPTION_ACCESS_VIOLATION -------------------");
    EXPECT_EQ(ReadAll(config), settings);
}

TEST(CrashBanner, EachSignalMapsToItsSixtyFourCharacterBanner) {
    struct Case {
        int signal;
        int code;
        const char* banner;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, "----------------- EXCEPTION_ACCESS_VIOLATION -------------------"},
        {SIGBUS, BUS_ADRALN, "----------------- EXCEPTION_DATATYPE_MISALIGNMENT --------------"},
        {SIGBUS, BUS_OBJERR, "----------------- EXCEPTION_IN_PAGE_ERROR ----------------------"},
        {SIGTRAP, TRAP_BRKPT, "----------------- EXCEPTION_BREAKPOINT -------------------------"},
        {SIGTRAP, TRAP_TRACE, "----------------- EXCEPTION_SINGLE_STEP ------------------------"},
        {SIGFPE, FPE_INTDIV, "----------------- EXCEPTION_INT_DIVIDE_BY_ZERO -----------------"},
        {SIGFPE, FPE_INTOVF, "----------------- EXCEPTION_INT_OVERFLOW -----------------------"},
        {SIGFPE, FPE_FLTDIV, "----------------- EXCEPTION_FLT_DIVIDE_BY_ZERO -----------------"},
        {SIGFPE, FPE_FLTOVF, "----------------- EXCEPTION_FLT_OVERFLOW -----------------------"},
        {SIGFPE, FPE_FLTUND, "----------------- EXCEPTION_FLT_UNDERFLOW ----------------------"},
        {SIGFPE, FPE_FLTRES, "----------------- EXCEPTION_FLT_INEXACT_RESULT -----------------"},
        {SIGFPE, FPE_FLTINV, "----------------- EXCEPTION_FLT_INVALID_OPERATION --------------"},
        {SIGILL, ILL_PRVOPC, "----------------- EXCEPTION_PRIV_INSTRUCTION -------------------"},
        {SIGILL, ILL_ILLOPC, "----------------- EXCEPTION_ILLEGAL_INSTRUCTION ----------------"},
        {SIGFPE, 0, ""},
        {SIGABRT, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CrashBanner(c.signal, c.code), c.banner) << c.signal << "/" << c.code;
        if (*c.banner) {
            EXPECT_EQ(std::string(c.banner).size(), 64u);
        }
    }
}

}  // namespace
