#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tellwyn {

class CLauncherLog;

/// Caps on what one patch may unpack to, so a small archive cannot fill the disk.
struct PatchLimits {
    uint64_t maxEntryBytes = 2ull << 30;
    uint64_t maxTotalBytes = 8ull << 30;
    /// Kept free beyond the declared sizes of a patch's entries, for the log, the configuration and the
    /// temporary file of the entry being replaced.
    uint64_t freeSpaceMargin = 64ull << 20;
};

/// The bytes free to this user in the file system of a folder; nullopt when it cannot be told.
using FreeSpaceProbe = std::function<std::optional<uint64_t>(const std::filesystem::path& folder)>;

struct PatchContext {
    std::filesystem::path installDir;  ///< the launcher folder; nothing is written outside it
    PatchLimits limits;
    CLauncherLog* log = nullptr;
    /// Test seam; empty asks the file system.
    FreeSpaceProbe freeSpace;
    /// Names (relative to the install folder, any case) of the programs a patch may deliver; such a file is
    /// made executable when the archive records no permissions for it.
    std::vector<std::string> programNames;
    /// Set when an entry named "movefile" has been extracted; stays set for the rest of the run.
    bool moveInstructions = false;
};

/// Writes every file and folder of the archive below the install folder. Nothing is written when an entry
/// declares more than the entry cap, all of them more than the total cap, or the declared sizes with the
/// margin exceed the free space; an entry that unpacks past its declared size fails. Each file is unpacked
/// to a temporary file, its CRC-32 compared with the central directory's, and only then renamed into place.
/// An archive with an entry whose name would leave the folder, go through a link, or name a link or device
/// is refused whole before anything is written, each such entry named in the log. Otherwise false on the
/// first entry that fails (the message box says which); entries handled before stay.
bool ExtractPatch(const std::filesystem::path& archive, PatchContext& context);

/// True when a folder exists at the path afterwards; creates missing levels. Failures show the
/// "[CreateDirectory] ..." boxes.
bool CreateDirectory(const std::filesystem::path& path);

/// An existing file must be writable; a missing one must be creatable in its folder.
bool CanOpenForWriting(const std::filesystem::path& path);

/// What became of the orders of an instruction file.
struct MoveOrders {
    bool opened = false;  ///< the file could be opened; its orders were read
    size_t refused = 0;   ///< orders left out for leaving the folder or going through a link
};

/// Carries out the rename orders of an instruction file, then deletes it. An order whose path would leave
/// the folder or go through a link is left out and logged; the orders after it are carried out.
MoveOrders ApplyMoveInstructions(const std::filesystem::path& file, const std::filesystem::path& installDir,
                                 CLauncherLog* log = nullptr);

/// One order line: two paths, each a bare word or a quoted text with backslash escapes. False when the
/// line holds fewer than two paths.
bool ParseMoveLine(const std::string& line, std::string& source, std::string& destination);

}  // namespace tellwyn
