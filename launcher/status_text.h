#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

namespace tellwyn {

/// The one-line status shared by the update thread (writer) and the window (reader, once per frame).
class CStatusText {
public:
    static constexpr size_t kCapacity = 512;

    /// Formats printf-style, cut to 511 characters, and replaces the shared text. Any thread.
    void Set(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Copies the text when the lock is free; false (and `out` untouched) when it is busy, so a frame
    /// never waits for the update thread.
    bool TryCopy(std::string& out) const;
    std::string Get() const;

private:
    mutable std::mutex m_lock;
    char m_text[kCapacity] = {};
};

/// 0 update not finished, 1 applying patches, 2 finished (Start may start the client).
enum UpdateStateValue : int { kUpdateNotFinished = 0, kUpdateApplying = 1, kUpdateFinished = 2 };

}  // namespace tellwyn
