#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace e2e {

/// The client program as a child process in a game folder of its own, with its configuration and logs in
/// folders of their own; its output goes to a file beside them.
class GameClientRun {
public:
    GameClientRun() = default;
    ~GameClientRun();
    GameClientRun(const GameClientRun&) = delete;
    GameClientRun& operator=(const GameClientRun&) = delete;

    /// Starts `program` in `gameFolder` with these variables added to the environment; false when it could
    /// not be started. The kernel kills the program when the thread that started it ends, so a test or a
    /// benchmark that dies leaves no client behind.
    bool Start(const std::filesystem::path& program, const std::filesystem::path& gameFolder,
               const std::map<std::string, std::string>& env, const std::filesystem::path& outputFile);
    pid_t Pid() const { return m_pid; }
    /// Whether the process was started and has not ended (it may not have been waited for yet).
    bool Running() const;
    /// The exit code once the process ended in time; -1 when it did not end (it is then killed), 128 + n
    /// when signal n ended it.
    int WaitForExit(std::chrono::milliseconds timeout);

private:
    pid_t m_pid = -1;
};

/// A file's whole contents; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace e2e
