/*
 * Carries out a list of file moves, one order of two paths per line, inside an install folder.
 * ApplyMoveInstructions reads each line through a bounded reader, splits it with ParseMoveLine,
 * confines both paths with OrderPath and hands them to MovePath. Orders run in file order, and one
 * that fails is reported and passed over without stopping the rest. The list is deleted at the
 * end.
 */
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
    // A link inside the folder could lead out of it although the path's text stays within, so both
    // tests must pass.
    if (!path || !platform::paths::IsFreeOfLinks(installDir, *path)) return std::nullopt;
    return path;
}

// A rename that replaces an existing file and falls back to copy and delete across file systems.
void MovePath(const fs::path& source, const fs::path& destination, std::error_code& ec) {
    ec.clear();
    fs::rename(source, destination, ec);
    // Only a move between file systems goes on to the copy; success and other errors return here.
    if (ec != std::errc::cross_device_link) return;
    ec.clear();
    fs::copy(
        source, destination,
        fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
        ec);
    // The source is removed only after a copy without error; a failure to remove it is reported
    // through ec too.
    if (!ec) fs::remove_all(source, ec);
}

// Two paths of an order never come near this; a longer line is skipped without being held whole.
constexpr size_t kMaxMoveLineBytes = 8192;
constexpr size_t kExcerptBytes = 80;

// Reads one line into `line`, keeping at most kMaxMoveLineBytes of it; `length` is the whole line's.
bool ReadBoundedLine(std::istream& in, std::string& line, size_t& length) {
    line.clear();
    length = 0;
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        // A last line without a newline still counts; the call after it reads nothing and returns
        // false.
        if (c == std::char_traits<char>::eof()) return length > 0;
        if (c == '\n') return true;
        // The count goes on past the limit while line stops growing, which is how the caller tells
        // a cut line from a whole one.
        if (length++ < kMaxMoveLineBytes) line.push_back(static_cast<char>(c));
    }
}

std::string Excerpt(const std::string& line, size_t length) {
    if (length <= kExcerptBytes) return line;
    return line.substr(0, kExcerptBytes) + "... (" + std::to_string(length) + " bytes)";
}

}  // namespace

// Quotes let a path hold spaces: "a b.txt" c.txt gives a b.txt and c.txt. Text after the second
// path is ignored.
bool ParseMoveLine(const std::string& line, std::string& source, std::string& destination) {
    std::istringstream in(line);
    source.clear();
    destination.clear();
    in >> std::quoted(source) >> std::quoted(destination);
    return !in.fail() && !source.empty() && !destination.empty();
}

MoveOrders ApplyMoveInstructions(const fs::path& file, const fs::path& installDir, CLauncherLog* log) {
    MoveOrders orders;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "Failed to open instruction file: " << file << "\n";
        return orders;
    }
    orders.opened = true;
    std::string line;
    size_t length = 0;
    while (ReadBoundedLine(in, line, length)) {
        // Only the first 8192 bytes are held here, so parsing them could yield a shortened path.
        if (length > kMaxMoveLineBytes) {
            std::cerr << "Line too long, skipped: " << Excerpt(line, length) << "\n";
            if (log)
                log->Write("[ApplyMoveInstructions] Line too long, skipped: %s\n",
                           Excerpt(line, length).c_str());
            continue;
        }
        // The file is read in binary mode, so a CRLF ending leaves its carriage return on the
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        std::string first, second;
        if (!ParseMoveLine(line, first, second)) {
            std::cerr << "Failed to parse line: " << Excerpt(line, line.size()) << "\n";
            continue;
        }
        const auto source = OrderPath(installDir, first);
        const auto destination = OrderPath(installDir, second);
        if (!source || !destination) {
            std::cerr << "Refused move order outside the launcher folder: " << Excerpt(line, line.size())
                      << "\n";
            if (log) log->Write("[ApplyMoveInstructions] Refused %s\n", Excerpt(line, line.size()).c_str());
            // Refusals are the only failures counted for the caller; the others are just printed
            // or logged.
            ++orders.refused;
            continue;
        }
        const fs::path parent = destination->parent_path();
        std::error_code ec;
        if (!parent.empty() && !fs::is_directory(parent, ec) && !CreateDirectory(parent)) {
            std::cerr << "Failed to create directory for: " << parent << "\n";
            continue;
        }
        MovePath(*source, *destination, ec);
        // Done after a failed move too, as a copy that broke off may already have changed the
        // folder.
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
    // The list goes even when orders failed, so they are not tried again from it. A false result
    // without an error means that the file was already gone.
    if (fs::remove(file, ec)) {
        std::cout << "Deleted instructions file: " << file << "\n";
    } else {
        std::cerr << "Failed to delete instructions file: " << file << " - "
                  << (ec ? ec.message() : std::string("no such file")) << "\n";
    }
    platform::paths::InvalidateListings();
    return orders;
}

}  // namespace tellwyn
