#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tellwyn {

/// One entry of a ZIP archive's central directory: what the patch extraction needs to know of it.
struct ZipEntryInfo {
    std::string name;  ///< as stored (CP949 unless the UTF-8 flag is set)
    uint16_t versionMadeBy = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc32 = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint32_t externalAttributes = 0;
    uint64_t localHeaderOffset = 0;

    bool IsUtf8Name() const { return (flags & 0x0800) != 0; }
    /// The MS-DOS directory attribute, or a name ending in a separator.
    bool IsDirectory() const;
    /// Made on a Unix system with a file type other than a regular file or a folder (links, devices).
    bool IsSpecialFile() const;
    /// The Unix st_mode of an entry made on a Unix system that records one.
    std::optional<uint32_t> UnixMode() const;
};

/// Reads the central directory (ZIP64 included). Every count, length and offset is checked against the
/// file before it is used; a truncated or hostile directory gives false with `error` set.
bool ReadZipDirectory(const std::filesystem::path& archive, std::vector<ZipEntryInfo>& entries,
                      std::string& error);

}  // namespace tellwyn
