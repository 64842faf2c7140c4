/*
 * Replaces the installed process spawner during a test, logging starts, waits and detaches and
 * returning scripted results. Wait and WhenEnded draw from one shared queue of end results, in the
 * order they are called and whatever the pid. One mutex guards the logs, the queues and the pid
 * counter.
 */
#include "tests/support/recording_process_spawner.h"

#include "platform/single_object.h"

namespace testsupport {

RecordingProcessSpawner::RecordingProcessSpawner()
    : m_previous(CSingleObject<platform::ProcessSpawner>::Installed()) {
    // The previous spawner is read before this line; read later, it would be this object, and the
    // destructor would leave a dangling pointer installed.
    CSingleObject<platform::ProcessSpawner>::Install(this);
}

RecordingProcessSpawner::~RecordingProcessSpawner() {
    CSingleObject<platform::ProcessSpawner>::Install(m_previous);
}

platform::SpawnResult RecordingProcessSpawner::Spawn(const std::string& program,
                                                     const std::vector<std::string>& args,
                                                     const platform::SpawnOptions& options) {
    std::lock_guard lock(m_lock);
    platform::SpawnResult result;
    if (!m_spawn_results.empty()) {
        result = m_spawn_results.front();
        m_spawn_results.pop_front();
    } else {
        // A queued result leaves the counter alone: a default start, a queued one and another
        // default start get 40000, the queued pid and 40001.
        result.pid = m_next_pid++;
    }
    m_starts.push_back({program, args, options, result.pid});
    return result;
}

// The caller must hold m_lock; locking again here would deadlock.
platform::WaitResult RecordingProcessSpawner::NextWaitResult() {
    if (m_wait_results.empty()) return {platform::WaitState::kExited, 0, 0};
    platform::WaitResult result = m_wait_results.front();
    m_wait_results.pop_front();
    return result;
}

// The timeout is ignored and the answer comes at once, even for a pid that Spawn did not give out.
platform::WaitResult RecordingProcessSpawner::Wait(pid_t pid, int) {
    std::lock_guard lock(m_lock);
    m_waited.push_back(pid);
    return NextWaitResult();
}

void RecordingProcessSpawner::Detach(pid_t pid) {
    std::lock_guard lock(m_lock);
    m_detached.push_back(pid);
}

void RecordingProcessSpawner::WhenEnded(pid_t pid, std::function<void(const platform::WaitResult&)> ended) {
    platform::WaitResult result;
    {
        std::lock_guard lock(m_lock);
        m_detached.push_back(pid);
        result = NextWaitResult();
    }
    // Runs after the lock is released, so the callback may spawn or wait again. An empty callback
    // still uses up a queued result.
    if (ended) ended(result);
}

void RecordingProcessSpawner::QueueSpawnResult(platform::SpawnResult result) {
    std::lock_guard lock(m_lock);
    m_spawn_results.push_back(result);
}

void RecordingProcessSpawner::QueueWaitResult(platform::WaitResult result) {
    std::lock_guard lock(m_lock);
    m_wait_results.push_back(result);
}

std::vector<RecordingProcessSpawner::Start> RecordingProcessSpawner::starts() const {
    std::lock_guard lock(m_lock);
    return m_starts;
}

std::vector<pid_t> RecordingProcessSpawner::waited() const {
    std::lock_guard lock(m_lock);
    return m_waited;
}

std::vector<pid_t> RecordingProcessSpawner::detached() const {
    std::lock_guard lock(m_lock);
    return m_detached;
}

}  // namespace testsupport
