#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/process.h"

namespace testsupport {

/// Records every start instead of running anything. Starts succeed with made-up pids (from 40000 up)
/// unless a result was queued; Wait answers "exited with 0" unless a result was queued, and so does
/// WhenEnded, at once on the caller's thread (the child counts as detached). Installs itself for its
/// lifetime and restores the previous spawner afterwards.
class RecordingProcessSpawner : public platform::ProcessSpawner {
public:
    struct Start {
        std::string program;
        std::vector<std::string> args;
        platform::SpawnOptions options;
        pid_t pid = -1;
    };

    RecordingProcessSpawner();
    ~RecordingProcessSpawner() override;
    RecordingProcessSpawner(const RecordingProcessSpawner&) = delete;
    RecordingProcessSpawner& operator=(const RecordingProcessSpawner&) = delete;

    platform::SpawnResult Spawn(const std::string& program, const std::vector<std::string>& args,
                                const platform::SpawnOptions& options) override;
    platform::WaitResult Wait(pid_t pid, int timeout_ms) override;
    void Detach(pid_t pid) override;
    void WhenEnded(pid_t pid, std::function<void(const platform::WaitResult&)> ended) override;

    void QueueSpawnResult(platform::SpawnResult result);
    void QueueWaitResult(platform::WaitResult result);

    std::vector<Start> starts() const;
    std::vector<pid_t> waited() const;
    std::vector<pid_t> detached() const;

private:
    platform::WaitResult NextWaitResult();

    mutable std::mutex m_lock;
    std::vector<Start> m_starts;
    std::vector<pid_t> m_waited;
    std::vector<pid_t> m_detached;
    std::deque<platform::SpawnResult> m_spawn_results;
    std::deque<platform::WaitResult> m_wait_results;
    pid_t m_next_pid = 40000;
    platform::ProcessSpawner* m_previous;
};

}  // namespace testsupport
