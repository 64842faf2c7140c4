#pragma once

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
    void Store(uint64_t value);

private:
    explicit SharedCounter(uint64_t* value) : m_pValue(value) {}
    uint64_t* m_pValue;
};

}  // namespace platform
