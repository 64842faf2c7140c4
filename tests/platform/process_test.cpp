/*
 * Starts real system programs through PosixProcessSpawner and checks the pids, exit codes and
 * errors that come back, as well as how the children look in /proc. The fixture installs a
 * ProcProcessLister, so the free functions that ask about running programs read the machine's own
 * list. A child that has ended keeps its pid until it is collected, which happens through Wait,
 * Detach or WhenEnded, so tests that start a long sleep kill and reap it at the end. A child goes
 * on at its own pace after Spawn returns, which is why several tests poll with WaitUntil before
 * they look. The last test checks the name rules on hand-made ProcessInfo values, without any
 * process.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/single_object.h"
#include "tests/support/patience.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::PosixProcessSpawner;
using platform::SpawnOptions;
using platform::WaitState;
using testsupport::TempDir;

// Returns the text after the colon, including the tab the kernel puts there, or an empty string
// when the process or the field is missing. Callers that turn it into a number need the process to
// exist still, as std::stoull throws on empty text.
std::string ProcStatusField(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return line.substr(field.size() + 1);
    return {};
}

// A copy of a system program under a name of our own, so the process list has something unique to find.
fs::path CopyProgram(const TempDir& dir, const char* from, const std::string& name) {
    fs::path to = dir.path() / name;
    fs::copy_file(from, to);
    // Makes sure the copy can be run and later removed, whatever mode the original had.
    fs::permissions(to, fs::perms::owner_all);
    return to;
}

class Spawner : public ::testing::Test {
protected:
    PosixProcessSpawner spawner;
    // The process list read here is the machine's own; what it looks for runs under a name no other
    // program has.
    platform::ProcProcessLister machine;
    // Declared after machine, so it is destroyed first and the lister outlives its installation.
    CScopedInstall<platform::ProcessLister> installMachine{machine};
    TempDir dir;

    // SIGKILL can be neither caught nor ignored, so the wait without a limit (-1) comes to an end.
    // The wait also collects the child; until then its /proc entry would remain.
    void KillAndReap(pid_t pid) {
        kill(pid, SIGKILL);
        spawner.Wait(pid, -1);
    }
};

TEST_F(Spawner, ExitCodesAreReported) {
    struct Case {
        const char* program;
        int code;
    };
    for (Case c : {Case{"/bin/true", 0}, Case{"/bin/false", 1}}) {
        auto started = spawner.Spawn(c.program, {}, {});
        ASSERT_TRUE(started.ok()) << c.program << " errno " << started.error;
        auto waited = spawner.Wait(started.pid, -1);
        EXPECT_EQ(waited.state, WaitState::kExited);
        EXPECT_EQ(waited.exit_code, c.code);
    }
}

TEST_F(Spawner, MissingProgramOrFolderFailsCleanly) {
    auto missing = spawner.Spawn((dir.path() / "no-such-program").string(), {}, {});
    EXPECT_FALSE(missing.ok());
    // The failed start is reported by Spawn itself with the errno, not as a child that starts and
    // then exits with some code.
    EXPECT_EQ(missing.error, ENOENT);

    SpawnOptions in_path;
    in_path.search_path = true;
    auto not_in_path = spawner.Spawn("orvik-no-such-program-anywhere", {}, in_path);
    EXPECT_FALSE(not_in_path.ok());
    EXPECT_EQ(not_in_path.error, ENOENT);

    EXPECT_FALSE(spawner.Spawn("", {}, {}).ok());

    SpawnOptions bad_folder;
    bad_folder.working_directory = (dir.path() / "missing-folder").string();
    auto no_folder = spawner.Spawn("/bin/true", {}, bad_folder);
    EXPECT_FALSE(no_folder.ok());
    EXPECT_NE(no_folder.error, 0);
}

TEST_F(Spawner, NameWithoutSlashIsNotLookedUpInPathUnlessAsked) {
    // "true" lives in PATH but not in the working folder.
    SpawnOptions here;
    here.working_directory = dir.path().string();
    EXPECT_FALSE(spawner.Spawn("true", {}, here).ok());

    // The bare name must be found in the working folder given in the options, not in the folder
    // the test itself runs in.
    CopyProgram(dir, "/bin/true", "local-program");
    auto local = spawner.Spawn("local-program", {}, here);
    ASSERT_TRUE(local.ok()) << local.error;
    EXPECT_EQ(spawner.Wait(local.pid, -1).exit_code, 0);

    SpawnOptions path;
    path.search_path = true;
    auto found = spawner.Spawn("true", {}, path);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(spawner.Wait(found.pid, -1).exit_code, 0);
}

TEST_F(Spawner, ArgumentsReachTheProgramVerbatimInTheWorkingFolder) {
    // touch creates a file named exactly by its argument; a shell would split and run the rest.
    const std::string name =
        "a b;touch pwned $(touch pwned2) `touch pwned3` 'q' \"d\" * | & > < \\ \t~ $HOME";
    SpawnOptions options;
    options.working_directory = dir.path().string();
    // The "--" ends touch's options, so whatever follows is taken as a file name.
    auto started = spawner.Spawn("/usr/bin/touch", {"--", name}, options);
    ASSERT_TRUE(started.ok()) << started.error;
    ASSERT_EQ(spawner.Wait(started.pid, -1).exit_code, 0);

    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        made.push_back(entry.path().filename().string());
    // Exactly one entry shows that nothing was split or run: a shell would have left files such as
    // "pwned" beside it.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], name);
}

TEST_F(Spawner, WaitPollsRunningChildrenAndReportsSignals) {
    auto started = spawner.Spawn("/bin/sleep", {"30"}, {});
    ASSERT_TRUE(started.ok());
    // A timeout of 0 only asks and returns at once; a positive one waits for up to that many
    // milliseconds.
    EXPECT_EQ(spawner.Wait(started.pid, 0).state, WaitState::kRunning);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(spawner.Wait(started.pid, 50).state, WaitState::kRunning);
    // Only the lower bound is checked, so a slow machine cannot make this fail.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(50));

    kill(started.pid, SIGTERM);
    auto waited =
        spawner.Wait(started.pid, static_cast<int>(testsupport::kPatience / std::chrono::milliseconds(1)));
    EXPECT_EQ(waited.state, WaitState::kExited);
    // A child ended by a signal is reported the way shells do it, as 128 plus the signal number:
    // SIGTERM is 15, so 143.
    EXPECT_EQ(waited.exit_code, 128 + SIGTERM);

    // The wait above has already collected the child, so the system no longer knows it as ours and
    // answers ECHILD.
    auto again = spawner.Wait(started.pid, 0);
    EXPECT_EQ(again.state, WaitState::kError);
    EXPECT_EQ(again.error, ECHILD);
}

TEST_F(Spawner, ChildGetsDefaultSignalsAndNoStrayDescriptors) {
    struct sigaction ignore {};
    struct sigaction old {};
    // An ignored signal and a blocked one both survive fork and exec, so the child would inherit
    // these settings unless the spawner resets them.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    sigset_t block;
    sigset_t old_mask;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &block, &old_mask);
    int stray = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC

    auto started = spawner.Spawn("/bin/sleep", {"30"}, {});

    // Put back before the first assertion, since a failing ASSERT leaves the test at once and
    // would leave the whole test program with the changed settings.
    sigaction(SIGPIPE, &old, nullptr);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    ASSERT_TRUE(started.ok());
    // /proc shows the child once it has replaced itself with the program.
    testsupport::WaitUntil(
        [&] { return ProcStatusField(started.pid, "Name").find("sleep") != std::string::npos; });

    // The kernel prints these masks in hexadecimal, with signal n at bit n - 1: SIGPIPE is 13, so
    // an ignored one would show as 0x1000.
    unsigned long long ignored = std::stoull(ProcStatusField(started.pid, "SigIgn"), nullptr, 16);
    unsigned long long blocked = std::stoull(ProcStatusField(started.pid, "SigBlk"), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(blocked & (1ull << (SIGUSR1 - 1)), 0u);
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(started.pid) + "/fd/" + std::to_string(stray)));
    close(stray);
    KillAndReap(started.pid);
}

TEST_F(Spawner, DetachedChildIsCollected) {
    auto started = spawner.Spawn("/bin/true", {}, {});
    ASSERT_TRUE(started.ok());
    spawner.Detach(started.pid);
    // A child that has ended but is not collected still has its /proc folder, so only its
    // disappearance shows that someone waited for it.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(started.pid)); }));
}

// A page opener is started and left: its end comes later, on a thread of the spawner, with its exit; its
// complaints stay off the caller's terminal.
TEST_F(Spawner, AWatchedChildReportsItsExitAndADetachedOneKeepsOffTheTerminal) {
    SpawnOptions options;
    options.detach_terminal = true;
    // Shared with the callback, which runs on another thread and could still come after the test
    // has given up waiting and returned.
    auto ended = std::make_shared<std::promise<platform::WaitResult>>();
    // Capturing redirects the descriptors themselves, so anything the child wrote to an inherited
    // stdout or stderr would turn up in the captured text.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The shell's read fails at once at the end of input, which skips "exit 9" and leads to "exit
    // 3". Had it been given a line, the code would be 9.
    auto started = spawner.Spawn(
        "/bin/sh", {"-c", "echo to-out; echo to-err >&2; read line && exit 9; exit 3"}, options);
    ASSERT_TRUE(started.ok()) << started.error;
    auto result = ended->get_future();
    spawner.WhenEnded(started.pid, [ended](const platform::WaitResult& exit) { ended->set_value(exit); });
    // The captured text is fetched only after the child has ended, so nothing it writes can arrive
    // too late to be noticed.
    ASSERT_EQ(result.wait_for(testsupport::kPatience), std::future_status::ready);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    const platform::WaitResult exit = result.get();
    EXPECT_EQ(exit.state, WaitState::kExited);
    // Its input is empty too: nothing it reads comes from the caller's terminal.
    EXPECT_EQ(exit.exit_code, 3);
    EXPECT_EQ(out.find("to-out"), std::string::npos) << out;
    EXPECT_EQ(err.find("to-err"), std::string::npos) << err;
    // Collected there: nobody else can wait for it any more.
    EXPECT_EQ(spawner.Wait(started.pid, 0).error, ECHILD);
}

TEST_F(Spawner, ProcessListFindsAStartedProgramByItsFileName) {
    // Longer than the kernel's 15-byte name, to show the full file name is matched.
    const std::string name = "OrvikProbe-" + std::to_string(getpid()) + ".exe";
    fs::path program = CopyProgram(dir, "/bin/sleep", name);
    // Checked before the start, so that a later match can only come from the program started here.
    ASSERT_FALSE(platform::IsProcessRunning(name));

    auto started = spawner.Spawn(program.string(), {"30"}, {});
    ASSERT_TRUE(started.ok()) << started.error;
    testsupport::WaitUntil([&] { return platform::IsProcessRunning(name); });

    EXPECT_TRUE(platform::IsProcessRunning(name));
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(platform::IsProcessRunning(lower));
    EXPECT_FALSE(platform::IsProcessRunning(lower, platform::NameMatch::kExact));
    EXPECT_TRUE(platform::IsProcessRunning(name, platform::NameMatch::kExact));
    // These 15 characters are exactly what the kernel keeps as comm, yet they must not match: the
    // full name is known here, and a cut one is not enough.
    EXPECT_FALSE(platform::IsProcessRunning(name.substr(0, 15)));

    bool listed = false;
    for (const auto& process : platform::ListProcesses())
        if (process.pid == started.pid) {
            listed = true;
            EXPECT_EQ(process.name(), name);
            EXPECT_EQ(process.exe_name, name);
            EXPECT_EQ(process.cmd_name, name);
            EXPECT_EQ(process.comm, name.substr(0, 15));
            // The temporary folder may itself be reached through a link, while /proc gives the
            // real path, so the expected one is made canonical.
            EXPECT_EQ(process.exe_path, fs::canonical(program).string());
            EXPECT_EQ(process.uid, getuid());
        }
    EXPECT_TRUE(listed);

    KillAndReap(started.pid);
    EXPECT_FALSE(platform::IsProcessRunning(name));
}

// A program is running when a process of the user runs that very file: a copy of it elsewhere, or the same
// file of another user, is not; the path may be given through a link.
TEST_F(Spawner, ProgramIsRunningOnlyAsThatFileOfThatUser) {
    fs::create_directories(dir.path() / "install");
    fs::create_directories(dir.path() / "other");
    const fs::path program = dir.path() / "install" / "corvane";
    fs::copy_file("/bin/sleep", program);
    // Same name and same contents in another folder: neither may be enough to count as the
    // program.
    fs::copy_file("/bin/sleep", dir.path() / "other" / "corvane");
    fs::create_directory_symlink(dir.path() / "install", dir.path() / "link");
    EXPECT_FALSE(platform::IsProgramRunning(program, getuid()));

    auto copy = spawner.Spawn((dir.path() / "other" / "corvane").string(), {"30"}, {});
    ASSERT_TRUE(copy.ok()) << copy.error;
    EXPECT_FALSE(platform::IsProgramRunning(program, getuid()));
    auto started = spawner.Spawn(program.string(), {"30"}, {});
    ASSERT_TRUE(started.ok()) << started.error;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return platform::IsProgramRunning(program, getuid()); }));
    EXPECT_TRUE(platform::IsProgramRunning(dir.path() / "link" / "corvane", getuid()));
    EXPECT_TRUE(platform::IsProgramRunning(dir.path() / "install" / "." / "corvane", getuid()));
    // Any user id other than the one running the test will do; no such user has to exist.
    EXPECT_FALSE(platform::IsProgramRunning(program, getuid() + 1));
    EXPECT_FALSE(platform::IsProgramRunning(dir.path() / "install" / "corv", getuid()));
    EXPECT_FALSE(platform::IsProgramRunning({}, getuid()));

    KillAndReap(started.pid);
    EXPECT_FALSE(platform::IsProgramRunning(program, getuid()));
    KillAndReap(copy.pid);
}

TEST_F(Spawner, EndedButUncollectedProcessIsNotRunning) {
    const std::string name = "OrvikZombie-" + std::to_string(getpid());
    fs::path program = CopyProgram(dir, "/bin/true", name);
    auto started = spawner.Spawn(program.string(), {}, {});
    ASSERT_TRUE(started.ok());
    std::string state;
    // The child is deliberately not waited for, so after its exit it stays in state Z until the
    // Wait at the end.
    testsupport::WaitUntil([&] {
        state = ProcStatusField(started.pid, "State");
        return state.find('Z') != std::string::npos;
    });
    // Without this, the check below could pass just because the process was already gone.
    ASSERT_NE(state.find('Z'), std::string::npos);
    EXPECT_FALSE(platform::IsProcessRunning(name));
    spawner.Wait(started.pid, -1);
}

TEST(ProcessNames, MatchingRules) {
    platform::ProcessInfo full;
    full.exe_name = "corvane";
    full.cmd_name = "RealCorvane.exe";
    full.comm = "RealCorvane.exe";

    // The name is exactly 15 bytes long, as the kernel cuts it. A longer name such as
    // "RealCorvaneLauncher" is then compared by its first 15 bytes and matches, while the 14 bytes
    // of "RealCorvaneLau" do not.
    platform::ProcessInfo kernel_only;  // another user's process where only the kernel name is readable
    kernel_only.comm = "RealCorvaneLaun";

    struct Case {
        const platform::ProcessInfo* process;
        const char* name;
        platform::NameMatch match;
        bool matches;
    };
    // For the full process either exe_name or cmd_name may match, but only as a whole:
    // "RealCorvane" does not stand for "RealCorvane.exe". An empty name matches nothing.
    const Case cases[] = {
        {&full, "corvane", platform::NameMatch::kExact, true},
        {&full, "RealCorvane.exe", platform::NameMatch::kExact, true},
        {&full, "REALCORVANE.EXE", platform::NameMatch::kExact, false},
        {&full, "REALCORVANE.EXE", platform::NameMatch::kIgnoreCase, true},
        {&full, "RealCorvane", platform::NameMatch::kIgnoreCase, false},
        {&full, "", platform::NameMatch::kIgnoreCase, false},
        {&kernel_only, "RealCorvaneLauncher", platform::NameMatch::kIgnoreCase, true},
        {&kernel_only, "RealCorvaneLau", platform::NameMatch::kIgnoreCase, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ProcessNameMatches(*c.process, c.name, c.match), c.matches) << c.name;
    // The name shown is that of the executable where it is known, with the kernel's name used when
    // there is nothing else.
    EXPECT_EQ(full.name(), "corvane");
    EXPECT_EQ(kernel_only.name(), "RealCorvaneLaun");
}

}  // namespace
