#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <system_error>

#include "launcher/launcher_log.h"
#include "launcher/patch.h"
#include "platform/paths.h"

namespace tellwyn {
namespace fs = std::filesystem;
namespace {

// Outside paths are only ever taken relative to the install folder and may not reach out of it.
std::optional<fs::path> OrderPath(const fs::path& installDir, const std::string& name) {
    auto path = platform::paths::ResolveConfined(installDir, name);
    if (!path || !platform::paths::IsFreeOfLinks(installDir, *path)) return std::nullopt;
    return path;
}

// A rename that replaces an existing file and falls back to copy and delete across file systems.
void MovePath(const fs::path& source, const fs::path& destination, std::error_code& ec) {
    ec.clear();
    fs::rename(source, destination, ec);
    if (ec != std::errc::cross_device_link) return;
    ec.clear();
    fs::copy(
        source, destination,
        fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
        ec);
    if (!ec) fs::remove_all(source, ec);
}

}  // namespace

bool ParseMoveLine(const std::string& line, std::string& source, std::string& destination) {
    std::istringstream in(line);
    source.clear();
    destination.clear();
    in >> std::quoted(source) >> std::quoted(destination);
    return !in.fail() && !source.empty() && !destination.empty();
}

bool ApplyMoveInstructions(const fs::path& file, const fs::path& installDir, CLauncherLog* log) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "Failed to open instruction file: " << file << "\n";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        std::string first, second;
        if (!ParseMoveLine(line, first, second)) {
            std::cerr << "Failed to parse line: " << line << "\n";
            continue;
        }
        const auto source = OrderPath(installDir, first);
        const auto destination = OrderPath(installDir, second);
        if (!source || !destination) {
            std::cerr << "Refused move order outside the launcher folder: " << line << "\n";
            if (log) log->Write("[ApplyMoveInstructions] Refused %s\n", line.c_str());
            continue;
        }
        const fs::path parent = destination->parent_path();
        std::error_code ec;
        if (!parent.empty() && !fs::is_directory(parent, ec) && !CreateDirectory(parent)) {
            std::cerr << "Failed to create directory for: " << parent << "\n";
            continue;
        }
        MovePath(*source, *destination, ec);
        platform::paths::InvalidateListings();
        if (ec) {
            std::cerr << "Error moving file from " << *source << " to " << *destination << ": "
                      << ec.message() << "\n";
        } else {
            std::cout << "Moved " << *source << " to " << *destination << "\n";
        }
    }
    in.close();
    std::error_code ec;
    if (fs::remove(file, ec)) {
        std::cout << "Deleted instructions file: " << file << "\n";
    } else {
        std::cerr << "Failed to delete instructions file: " << file << " - "
                  << (ec ? ec.message() : std::string("no such file")) << "\n";
    }
    platform::paths::InvalidateListings();
    return true;
}

}  // namespace tellwyn
