#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

/// A 64-bit count in an eight-byte file that two processes map: one moves it on, the other reads it
/// without a system call. A test that drives a program waits on it for the frames the program has drawn.
class SharedCounter {
public:
    /// Maps the file, made (holding 0) when it does not exist; null with the reason in error when it
    /// cannot be.
    static std::unique_ptr<SharedCounter> Map(const std::filesystem::path& file,
                                              std::string* error = nullptr);
    ~SharedCounter();
    SharedCounter(const SharedCounter&) = delete;
    SharedCounter& operator=(const SharedCounter&) = delete;

    uint64_t Load() const;
    /// Stores the count and wakes whoever waits on it, in this process or another.
    void Store(uint64_t value);
    /// Blocks until the count is at least `count` (true) or the deadline passes (false).
    bool WaitFor(uint64_t count, std::chrono::steady_clock::time_point deadline) const;

private:
    explicit SharedCounter(uint64_t* value) : m_pValue(value) {}
    uint64_t* m_pValue;
};

}  // namespace platform
