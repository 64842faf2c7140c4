#pragma once

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace testsupport {

/// The descriptors the process holds now: a step that leaves the count higher leaked one.
inline std::size_t OpenDescriptorCount() {
    std::error_code ec;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
        ++count;
    return count;
}

}  // namespace testsupport
