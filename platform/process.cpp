/*
 * Starts child programs with posix_spawn, waits for them or reaps them in the background, and
 * finds running programs through /proc. SpawnAttributes gathers what a child starts with, and
 * Spawn hands that to the system. A child that has ended stays a zombie until Wait, Detach or
 * WhenEnded collects it, and it can be collected once, so a pid belongs to one of them. Each
 * lookup takes a fresh snapshot from the process lister and compares its entries by name, or by
 * resolved path and user.
 */
#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/single_object.h"
#include "platform/unique_fd.h"

extern char** environ;

namespace platform {
namespace {

// Owns the two posix_spawn objects of one start. The constructor cannot return an error, so it
// keeps both init results: Prepare reports them, and the destructor destroys just what was
// initialised.
class SpawnAttributes {
public:
    SpawnAttributes() {
        m_attr_error = posix_spawnattr_init(&m_attr);
        m_actions_error = posix_spawn_file_actions_init(&m_actions);
    }
    ~SpawnAttributes() {
        if (m_attr_error == 0) posix_spawnattr_destroy(&m_attr);
        if (m_actions_error == 0) posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    // Returns 0 or the first error number, and must succeed before attr() and actions() are used.
    // The child carries out the file actions in the order they are added here.
    int Prepare(const SpawnOptions& options) {
        if (m_attr_error) return m_attr_error;
        if (m_actions_error) return m_actions_error;
        // A child must not inherit what the caller ignores or blocks (the network code ignores SIGPIPE).
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // The handling of these two signals cannot be changed, so they stay out of the set.
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        if (int e = posix_spawnattr_setsigmask(&m_attr, &none)) return e;
        if (int e = posix_spawnattr_setsigdefault(&m_attr, &all)) return e;
        // Without these flags posix_spawn ignores the mask and the default set stored above.
        if (int e = posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF))
            return e;
        if (!options.working_directory.empty()) {
            // The folder changes before the program is loaded, so a relative program path is
            // looked up from the new folder.
            if (int e = posix_spawn_file_actions_addchdir_np(&m_actions, options.working_directory.c_str()))
                return e;
        }
        if (options.detach_terminal) {
            for (const int fd : {0, 1, 2}) {
                if (int e = posix_spawn_file_actions_addopen(&m_actions, fd, "/dev/null",
                                                             fd == 0 ? O_RDONLY : O_WRONLY, 0))
                    return e;
            }
        }
        // Sockets and files of the caller that lack close-on-exec stay with the caller.
        if (int e = posix_spawn_file_actions_addclosefrom_np(&m_actions, 3)) return e;
        return 0;
    }

    const posix_spawnattr_t* attr() const { return &m_attr; }
    const posix_spawn_file_actions_t* actions() const { return &m_actions; }

private:
    posix_spawnattr_t m_attr;
    posix_spawn_file_actions_t m_actions;
    int m_attr_error = 0;
    int m_actions_error = 0;
};

bool IsDigits(const char* text) {
    if (!*text) return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

// Reads until the end of the file or the limit, since files in /proc report no usable size. An
// unopenable file gives an empty string, and a failed read keeps what came before it.
std::string ReadSmallFile(const std::string& path, size_t limit) {
    std::string out;
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return out;
    char buffer[4096];
    while (out.size() < limit) {
        ssize_t n = read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::string BaseName(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsZombie(const std::string& dir) {
    // The state follows the last ')' (the name itself may contain parentheses).
    std::string stat = ReadSmallFile(dir + "/stat", 1024);
    size_t close_paren = stat.rfind(')');
    // In "42 (a) b) Z 1" the last parenthesis is followed by a space and then the state, two
    // places on. An unreadable file counts as no zombie.
    return close_paren != std::string::npos && close_paren + 2 < stat.size() && stat[close_paren + 2] == 'Z';
}

// The real user of the status file's "Uid:" line (real, effective, saved, file system); -1 when unreadable.
uid_t RealUid(const std::string& dir) {
    const std::string status = ReadSmallFile(dir + "/status", 4096);
    const size_t at = status.find("\nUid:");
    if (at == std::string::npos) return static_cast<uid_t>(-1);
    char* end = nullptr;
    // The five characters skipped are the newline and "Uid:". strtoul passes over the tab and
    // stops after the first number, so "Uid: 1000 1001" gives 1000.
    const unsigned long uid = std::strtoul(status.c_str() + at + 5, &end, 10);
    return end == status.c_str() + at + 5 ? static_cast<uid_t>(-1) : static_cast<uid_t>(uid);
}

// The path as the kernel shows a running program's: absolute, with every link resolved.
std::filesystem::path ResolvedProgram(const std::filesystem::path& program) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(program, ec);
    if (ec) absolute = program;
    // Unlike canonical, this accepts a path whose last parts do not exist, so a program file that
    // has since been removed can still be compared.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
}

bool NamesEqual(std::string_view a, std::string_view b, NameMatch match) {
    if (a.size() != b.size()) return false;
    if (match == NameMatch::kExact) return a == b;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Expects the status of a child that has ended. Death by a signal becomes 128 plus its number, as
// shells report it: SIGKILL (9) gives 137.
WaitResult ExitOf(int status) {
    WaitResult result;
    result.state = WaitState::kExited;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace

// On success the caller holds a pid that still has to be collected; on failure error is set.
SpawnResult PosixProcessSpawner::Spawn(const std::string& program, const std::vector<std::string>& args,
                                       const SpawnOptions& options) {
    SpawnResult result;
    if (program.empty()) {
        result.error = ENOENT;
        return result;
    }
    SpawnAttributes spawn;
    if (int e = spawn.Prepare(options)) {
        result.error = e;
        return result;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    // By convention the program's own name comes first. The pointers borrow from program and args,
    // which outlive the call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    // Both calls return the error number itself and do not report it through errno.
    int e = options.search_path
                ? posix_spawnp(&pid, program.c_str(), spawn.actions(), spawn.attr(), argv.data(), environ)
                : posix_spawn(&pid, program.c_str(), spawn.actions(), spawn.attr(), argv.data(), environ);
    if (e != 0) {
        result.error = e;
        return result;
    }
    result.pid = pid;
    return result;
}

// A negative timeout blocks until the child ends; otherwise the child is polled. kRunning leaves
// it uncollected, so Wait can be called again.
WaitResult PosixProcessSpawner::Wait(pid_t pid, int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    std::chrono::microseconds pause(200);
    WaitResult result;
    for (;;) {
        int status = 0;
        pid_t got = waitpid(pid, &status, timeout_ms < 0 ? 0 : WNOHANG);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.state = WaitState::kError;
            result.error = errno;
            return result;
        }
        if (got == pid) return ExitOf(status);
        // Checked after waitpid, so a timeout of 0 still polls once.
        if (Clock::now() >= deadline) {
            result.state = WaitState::kRunning;
            return result;
        }
        std::this_thread::sleep_for(pause);
        // Short children are noticed quickly and long ones cost little: the pause grows from 0.2
        // ms through 6.4 to 12.8 ms and stays there. A timeout can overrun by about that much.
        if (pause < std::chrono::milliseconds(10)) pause *= 2;
    }
}

// The empty callback still leaves a thread waiting, so the child does not remain a zombie.
void PosixProcessSpawner::Detach(pid_t pid) {
    WhenEnded(pid, {});
}

// The callback runs on the waiting thread, not the caller's, so what it captures must be usable
// there and live until the child ends.
void PosixProcessSpawner::WhenEnded(pid_t pid, std::function<void(const WaitResult&)> ended) {
    // To waitpid, 0 and negative values mean a group of children or any child, which would steal
    // another caller's exit status. The callback is not run for them.
    if (pid <= 0) return;
    std::thread([pid, ended = std::move(ended)] {
        int status = 0;
        pid_t got = -1;
        while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        WaitResult result;
        if (got == pid) {
            result = ExitOf(status);
        } else {
            result.state = WaitState::kError;
            result.error = errno;
        }
        if (ended) ended(result);
    }).detach();
}

ProcessSpawner& GetProcessSpawner() {
    return CSingleObject<ProcessSpawner>::Get();
}

// The reference points into this object and lasts no longer than it does.
const std::string& ProcessInfo::name() const {
    if (!exe_name.empty()) return exe_name;
    if (!cmd_name.empty()) return cmd_name;
    return comm;
}

ProcessLister& GetProcessLister() {
    return CSingleObject<ProcessLister>::Get();
}

std::vector<ProcessInfo> ListProcesses() {
    return GetProcessLister().List();
}

// Processes can end while the folder is read, so each field is read on its own and stays empty
// when its file is gone or may not be read.
std::vector<ProcessInfo> ProcProcessLister::List() {
    std::vector<ProcessInfo> processes;
    DIR* proc = opendir("/proc");
    if (!proc) return processes;
    while (dirent* entry = readdir(proc)) {
        if (!IsDigits(entry->d_name)) continue;
        const std::string dir = std::string("/proc/") + entry->d_name;
        // A zombie has already ended and would otherwise count as running.
        if (IsZombie(dir)) continue;

        ProcessInfo info;
        info.pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        info.comm = ReadSmallFile(dir + "/comm", 64);
        if (!info.comm.empty() && info.comm.back() == '\n') info.comm.pop_back();

        char target[4096];
        ssize_t n = readlink((dir + "/exe").c_str(), target, sizeof target - 1);
        // readlink adds no terminator, so the length comes from n. It fails for kernel threads and
        // for processes this user may not inspect.
        if (n > 0) {
            std::string_view path(target, static_cast<size_t>(n));
            constexpr std::string_view kDeleted = " (deleted)";
            // The kernel adds this suffix once the file is removed or replaced; without it the
            // process still matches its original path.
            if (path.ends_with(kDeleted)) path.remove_suffix(kDeleted.size());
            info.exe_name = BaseName(path);
            info.exe_path = std::string(path);
        }
        info.uid = RealUid(dir);
        std::string cmdline = ReadSmallFile(dir + "/cmdline", 4096);
        // The arguments are separated by NUL bytes, so c_str() ends the view after the first one,
        // the name the program was started under.
        info.cmd_name = BaseName(std::string_view(cmdline.c_str()));

        // A process that ended between readdir and here has nothing left to read.
        if (info.comm.empty() && info.exe_name.empty() && info.cmd_name.empty()) continue;
        processes.push_back(std::move(info));
    }
    closedir(proc);
    return processes;
}

bool ProcessNameMatches(const ProcessInfo& process, std::string_view file_name, NameMatch match) {
    if (file_name.empty()) return false;
    // Either name may match, as a script's executable is its interpreter. The shortened kernel
    // name counts just when both are empty.
    if (!process.exe_name.empty() || !process.cmd_name.empty())
        return NamesEqual(process.exe_name, file_name, match) ||
               NamesEqual(process.cmd_name, file_name, match);
    // The kernel keeps only the first 15 bytes of the name.
    constexpr size_t kCommMax = 15;
    // "background-worker" is compared as "background-work", so names that share their first 15
    // bytes cannot be told apart here.
    return NamesEqual(process.comm, file_name.substr(0, kCommMax), match);
}

bool IsProcessRunning(std::string_view file_name, NameMatch match) {
    for (const ProcessInfo& process : ListProcesses())
        if (ProcessNameMatches(process, file_name, match)) return true;
    return false;
}

// The snapshot includes the calling process, so a program asking about its own file and user finds
// itself. A process whose executable link could not be read has an empty path and does not match.
bool IsProgramRunning(const std::filesystem::path& program, uid_t uid) {
    if (program.empty()) return false;
    const std::string wanted = ResolvedProgram(program).string();
    for (const ProcessInfo& process : ListProcesses())
        if (process.uid == uid && process.exe_path == wanted) return true;
    return false;
}

}  // namespace platform
