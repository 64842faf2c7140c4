/*
 * Turns SIGTERM, SIGINT and SIGHUP into a read on a dedicated thread, so the stop callback runs as
 * ordinary code and not inside a signal handler. The constructor starts that thread; the
 * destructor wakes it through the eventfd and joins it.
 */
#include "platform/stop_signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

StopSignalWatch::StopSignalWatch(int exit_code, std::function<void()> on_stop) {
    const sigset_t stop = StopSet();
    // A signalfd needs its signals blocked, and threads started later inherit this mask.
    if (pthread_sigmask(SIG_BLOCK, &stop, nullptr) != 0) return;
    m_signals.Reset(signalfd(-1, &stop, SFD_CLOEXEC));
    m_wake.Reset(eventfd(0, EFD_CLOEXEC));
    if (!m_signals || !m_wake) {
        pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
        return;
    }
    m_thread = std::thread(
        [signals = m_signals.Get(), wake = m_wake.Get(), exit_code, on_stop = std::move(on_stop)] {
            pollfd fds[2] = {{signals, POLLIN, 0}, {wake, POLLIN, 0}};
            for (;;) {
                if (poll(fds, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                // Checked first: when a wake and a signal are both ready, the watch ends without
                // stopping the process.
                if (fds[1].revents != 0) return;
                signalfd_siginfo info{};
                if (fds[0].revents != 0 && read(signals, &info, sizeof info) == sizeof info) {
                    if (on_stop) on_stop();
                    // _Exit runs no atexit handlers or static destructors and need not flush
                    // stdio, so buffered output is written out here.
                    std::fflush(nullptr);
                    std::_Exit(exit_code);
                }
            }
        });
}

StopSignalWatch::~StopSignalWatch() {
    if (!m_thread.joinable()) return;
    const uint64_t one = 1;
    if (write(m_wake.Get(), &one, sizeof one) == sizeof one) {
        m_thread.join();
        return;
    }
    // A watch that cannot be woken keeps watching until the process ends; nothing waits for it.
    m_thread.detach();
    // The detached thread still polls these descriptors, so they are given up, not closed.
    m_signals.Release();
    m_wake.Release();
}

}  // namespace platform
