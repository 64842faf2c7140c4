#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SpawnOptions {
    /// Folder the program starts in; empty keeps the caller's. A relative program path is looked up
    /// from this folder.
    std::string working_directory;
    /// Look a program name without '/' up in PATH. Off: the name is a path (relative to the working
    /// folder), as the Windows build found its programs beside itself.
    bool search_path = false;
    /// Standard input, output and error on /dev/null: the program neither reads the caller's terminal
    /// nor writes to it.
    bool detach_terminal = false;
};

struct SpawnResult {
    pid_t pid = -1;
    int error = 0;  ///< errno when the program could not be started
    bool ok() const { return pid > 0; }
};

enum class WaitState { kRunning, kExited, kError };

struct WaitResult {
    WaitState state = WaitState::kError;
    int exit_code = 0;  ///< the exit status, or 128 + the signal number when a signal ended it
    int error = 0;      ///< errno for kError (ECHILD: not a child of ours, or already collected)
};

/// Starts programs: argv only, never through a shell, never with more rights than the caller. The child
/// gets the caller's environment, default signal handling and no descriptors beyond 0, 1 and 2.
class ProcessSpawner {
public:
    virtual ~ProcessSpawner() = default;
    /// argv[0] is `program` as given, followed by `args`, each passed verbatim.
    virtual SpawnResult Spawn(const std::string& program, const std::vector<std::string>& args,
                              const SpawnOptions& options) = 0;
    /// Waits up to timeout_ms (0 polls, negative waits for good). An exit that is reported is collected.
    virtual WaitResult Wait(pid_t pid, int timeout_ms) = 0;
    /// Nobody will wait for this child: its exit is collected in the background so no zombie stays.
    virtual void Detach(pid_t pid) = 0;
    /// As Detach, and `ended` gets the child's exit once it has ended, on a thread of the spawner: it only
    /// hands the result over.
    virtual void WhenEnded(pid_t pid, std::function<void(const WaitResult&)> ended) = 0;
};

class PosixProcessSpawner : public ProcessSpawner {
public:
    SpawnResult Spawn(const std::string& program, const std::vector<std::string>& args,
                      const SpawnOptions& options) override;
    WaitResult Wait(pid_t pid, int timeout_ms) override;
    void Detach(pid_t pid) override;
    void WhenEnded(pid_t pid, std::function<void(const WaitResult&)> ended) override;
};

/// The process's spawner, installed at start-up behind `CSingleObject<ProcessSpawner>` (none is built in).
ProcessSpawner& GetProcessSpawner();

struct ProcessInfo {
    pid_t pid = 0;
    std::string exe_name;  ///< file name of /proc/<pid>/exe; empty when it cannot be read
    std::string cmd_name;  ///< file name of argv[0]
    std::string comm;      ///< the kernel's name, cut to 15 bytes
    /// The full path of /proc/<pid>/exe (" (deleted)" left out); empty when it cannot be read, as for
    /// another user's process.
    std::string exe_path;
    uid_t uid = static_cast<uid_t>(-1);  ///< the real user; -1 when unknown
    /// The best name known: exe_name, else cmd_name, else comm.
    const std::string& name() const;
};

/// Where the list of running processes comes from. The program reads /proc; a test installs a list of
/// its own, so what else runs on the machine never changes its result.
class ProcessLister {
public:
    virtual ~ProcessLister() = default;
    virtual std::vector<ProcessInfo> List() = 0;
};

/// Running processes from /proc (zombies, which have ended, are left out). Empty when /proc is unreadable.
class ProcProcessLister : public ProcessLister {
public:
    std::vector<ProcessInfo> List() override;
};

/// The process's lister, installed at start-up behind `CSingleObject<ProcessLister>` (none is built in).
ProcessLister& GetProcessLister();

/// The running processes, from the installed lister.
std::vector<ProcessInfo> ListProcesses();

enum class NameMatch { kIgnoreCase, kExact };

/// True when the program file name (no folder) is the one of the process: its executable's or its
/// argv[0]'s file name, or its kernel name when neither can be read.
bool ProcessNameMatches(const ProcessInfo& process, std::string_view file_name, NameMatch match);
bool IsProcessRunning(std::string_view file_name, NameMatch match = NameMatch::kIgnoreCase);

/// True when a process of the user runs the program file itself: its executable's path is `program`
/// (made absolute, its links resolved). A copy or another program of the same name elsewhere does not count.
bool IsProgramRunning(const std::filesystem::path& program, uid_t uid);

}  // namespace platform
