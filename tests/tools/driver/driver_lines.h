#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace drivertest {

/// The lines the driver printed, one a line, for a failure message.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace drivertest
