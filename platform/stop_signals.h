#pragma once

#include <functional>
#include <thread>

#include "platform/unique_fd.h"

namespace platform {

/// Ends the program at once when it is asked to stop (SIGTERM, SIGINT or SIGHUP), whatever its threads are
/// doing: one may wait for a modal box to be answered, another for a transfer. Built first in `main`,
/// before any thread starts, it blocks the signals for every thread of the program and takes them on a
/// thread of its own, which runs `on_stop` there and ends the process with `exit_code`. Programs it
/// starts get the default handling back (see ProcessSpawner).
class StopSignalWatch {
public:
    explicit StopSignalWatch(int exit_code, std::function<void()> on_stop = {});
    /// Stops watching; the signals stay blocked, so a stop request that comes later waits for the end.
    ~StopSignalWatch();
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;

    /// False when the signals could not be taken: they then keep their default handling.
    bool Watching() const { return m_thread.joinable(); }

private:
    UniqueFd m_signals;
    UniqueFd m_wake;
    std::thread m_thread;
};

}  // namespace platform
