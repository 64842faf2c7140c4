#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace launchertest {

enum class ZipMethod : uint16_t { kStored = 0, kDeflate = 8, kBzip2 = 12, kLzma = 14 };

struct ZipEntryOptions {
    std::optional<uint32_t> crcOverride;   ///< stored in both headers instead of the real CRC
    std::optional<uint32_t> unixMode;      ///< made on Unix with this st_mode
    std::optional<uint32_t> sizeOverride;  ///< declared unpacked size in both headers instead of the real one
    bool utf8Name = false;
};

/// Builds ZIP archives in memory with every compression method the patches use, and with the hostile
/// shapes the extraction must refuse (wrong CRCs, link entries, names leaving the folder).
class ZipWriter {
public:
    using Options = ZipEntryOptions;

    void AddFile(const std::string& name, const std::string& data, ZipMethod method = ZipMethod::kDeflate,
                 const Options& options = {});
    /// A directory entry with the MS-DOS attribute 0x10.
    void AddDirectory(const std::string& name);
    /// A Unix symbolic link entry pointing at target.
    void AddSymlink(const std::string& name, const std::string& target);

    std::string Finish() const;

private:
    struct Entry {
        std::string name;
        uint16_t method = 0;
        uint16_t flags = 0;
        uint16_t madeBy = 20;
        uint32_t crc = 0;
        uint32_t size = 0;
        uint32_t externalAttributes = 0;
        std::string compressed;
        uint32_t offset = 0;
    };
    void Add(Entry entry);

    std::string m_body;
    std::vector<Entry> m_entries;
};

std::string Compress(ZipMethod method, const std::string& data, uint16_t& flags);

}  // namespace launchertest
