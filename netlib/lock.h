#pragma once

#include <mutex>

/// The connection's and the request proxy's lock: re-entrant for the thread that holds it, one Leave per
/// Enter.
class CLock {
public:
    CLock() = default;
    ~CLock() = default;
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    void Enter() { m_cs.lock(); }
    /// Enters, then writes "Enter " and the formatted text (at most 511 characters) to the day log.
    void Enter(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Leave() { m_cs.unlock(); }
    /// Leaves, then writes "Leave " and the formatted text to the day log.
    void Leave(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::recursive_mutex& GetCriticalSection() { return m_cs; }

private:
    std::recursive_mutex m_cs;
};
