/*
 * Lists the entries of a ZIP archive from its central directory, without reading local headers or
 * file data. ReadZipDirectory starts at the file's end: it finds the end record, goes on to the
 * ZIP64 records when a field is saturated, checks the directory's position against the file size
 * and then parses entry after entry. Numbers are decoded through a cursor that does not read past
 * its bytes. A failure returns false with a reason and leaves the list empty. The entry methods
 * interpret the stored attributes as folders, special files and Unix modes.
 */
#include "launcher/zip_directory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace tellwyn {
namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr uint32_t kZip64EndOfDirectory = 0x06064b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr size_t kEndRecordSize = 22;
// The comment's length is a 16-bit field, so the end record starts at most 22 + 65535 = 65557
// bytes before the end of the file.
constexpr size_t kMaxCommentSize = 0xFFFF;
// A central directory this large would describe millions of entries; patches never come close.
constexpr uint64_t kMaxDirectoryBytes = 256ull << 20;

// Little-endian reads that check the bytes left before each read.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}

    bool U16(uint16_t& v) {
        return Take(2, [&](const uint8_t* p) { v = static_cast<uint16_t>(p[0] | p[1] << 8); });
    }
    bool U32(uint32_t& v) {
        return Take(4, [&](const uint8_t* p) {
            v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        });
    }
    // When only the low half is there, its four bytes are already consumed, so a caller must stop
    // on false and not read on.
    bool U64(uint64_t& v) {
        uint32_t lo = 0, hi = 0;
        if (!U32(lo) || !U32(hi)) return false;
        v = static_cast<uint64_t>(hi) << 32 | lo;
        return true;
    }
    // Gives a pointer into the cursor's data, not a copy; it is valid only while that buffer
    // lives.
    bool Bytes(size_t n, const uint8_t*& p) {
        return Take(n, [&](const uint8_t* q) { p = q; });
    }
    bool Skip(size_t n) {
        const uint8_t* p = nullptr;
        return Bytes(n, p);
    }
    size_t left() const { return m_left; }

private:
    template <typename F>
    bool Take(size_t n, F&& read) {
        // Comparing with the bytes left, instead of adding n to the pointer first, keeps a huge n
        // from overflowing. A refused read does not move the cursor.
        if (n > m_left) return false;
        read(m_data);
        m_data += n;
        m_left -= n;
        return true;
    }
    const uint8_t* m_data;
    size_t m_left;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadAt(std::FILE* f, uint64_t offset, size_t size, std::vector<uint8_t>& out) {
    out.resize(size);
    if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    // Reading nothing succeeds, which lets an archive with an empty directory through.
    return size == 0 || std::fread(out.data(), 1, size, f) == size;
}

// Replaces the 32-bit fields that are saturated with their ZIP64 values from the extra field.
bool ApplyZip64Extra(Cursor extra, ZipEntryInfo& e, bool wideSize, bool wideCompressed, bool wideOffset) {
    // Each block is a 16-bit id, a 16-bit size and a body. Fewer than four bytes cannot hold
    // another header and are ignored.
    while (extra.left() >= 4) {
        uint16_t id = 0, size = 0;
        extra.U16(id);
        extra.U16(size);
        const uint8_t* body = nullptr;
        if (!extra.Bytes(size, body)) return false;
        if (id != 0x0001) continue;
        Cursor z(body, size);
        // The block holds values only for the saturated fields, in this fixed order. If just the
        // offset is saturated, the first eight bytes are the offset, so reading a size there would
        // be wrong.
        if (wideSize && !z.U64(e.size)) return false;
        if (wideCompressed && !z.U64(e.compressedSize)) return false;
        if (wideOffset && !z.U64(e.localHeaderOffset)) return false;
        return true;
    }
    // Without a ZIP64 block the 32-bit values stand, unless one of them was saturated and its real
    // value is therefore unknown.
    return !(wideSize || wideCompressed || wideOffset);
}

}  // namespace

bool ZipEntryInfo::IsDirectory() const {
    // One sign of a folder is enough: the DOS directory bit, a trailing slash or backslash, or a
    // directory type in the Unix mode, which counts only when the high byte of versionMadeBy is 3
    // (Unix).
    if (externalAttributes & 0x10) return true;
    if (!name.empty() && (name.back() == '/' || name.back() == '\\')) return true;
    return (versionMadeBy >> 8) == 3 && S_ISDIR(externalAttributes >> 16);
}

bool ZipEntryInfo::IsSpecialFile() const {
    if ((versionMadeBy >> 8) != 3) return false;
    // The Unix mode sits in the upper 16 bits: 0x81A40000 gives 0x81A4, octal 100644, a regular
    // file.
    const uint32_t mode = externalAttributes >> 16;
    // A mode without type bits says nothing about the type, so the entry is not treated as
    // special. True is left for symbolic links, devices, pipes and sockets.
    if ((mode & S_IFMT) == 0) return false;
    return !S_ISREG(mode) && !S_ISDIR(mode);
}

std::optional<uint32_t> ZipEntryInfo::UnixMode() const {
    if ((versionMadeBy >> 8) != 3) return std::nullopt;
    const uint32_t mode = externalAttributes >> 16;
    // Permission bits of 0 are taken as not recorded, so the caller gets no mode instead of one
    // that denies all access.
    if ((mode & 07777) == 0) return std::nullopt;
    return mode;
}

bool ReadZipDirectory(const std::filesystem::path& archive, std::vector<ZipEntryInfo>& entries,
                      std::string& error) {
    entries.clear();
    File f(std::fopen(archive.c_str(), "rb"));
    if (!f) {
        error = "cannot open the archive";
        return false;
    }
    if (fseeko(f.get(), 0, SEEK_END) != 0) {
        error = "cannot seek";
        return false;
    }
    const off_t fileEnd = ftello(f.get());
    // Also catches ftello failing, since it then returns -1.
    if (fileEnd < static_cast<off_t>(kEndRecordSize)) {
        error = "not a ZIP archive";
        return false;
    }
    const uint64_t fileSize = static_cast<uint64_t>(fileEnd);
    const uint64_t tailSize = std::min<uint64_t>(fileSize, kEndRecordSize + kMaxCommentSize);
    std::vector<uint8_t> tail;
    if (!ReadAt(f.get(), fileSize - tailSize, tailSize, tail)) {
        error = "cannot read the archive's end";
        return false;
    }

    // The end record is the last signature whose comment reaches exactly to the end of the file.
    size_t endPos = SIZE_MAX;
    // Starts at the last position where 22 bytes still fit and goes down to 0; with a tail of 100
    // bytes the first pos is 78. Testing before the decrement keeps the unsigned counter from
    // wrapping inside the loop.
    for (size_t pos = tailSize - kEndRecordSize + 1; pos-- > 0;) {
        Cursor c(tail.data() + pos, tailSize - pos);
        uint32_t sig = 0;
        c.U32(sig);
        if (sig != kEndOfDirectory) continue;
        uint16_t commentLen = 0;
        Cursor cc(tail.data() + pos + 20, 2);
        cc.U16(commentLen);
        if (pos + kEndRecordSize + commentLen == tailSize) {
            endPos = pos;
            break;
        }
    }
    if (endPos == SIZE_MAX) {
        error = "no end of central directory";
        return false;
    }
    // The signature is already checked, and the 18 bytes after it cover the 16 read below, so
    // these results need no test.
    Cursor end(tail.data() + endPos + 4, kEndRecordSize - 4);
    uint16_t disk = 0, directoryDisk = 0, diskEntries = 0, totalEntries16 = 0;
    uint32_t directorySize32 = 0, directoryOffset32 = 0;
    end.U16(disk);
    end.U16(directoryDisk);
    end.U16(diskEntries);
    end.U16(totalEntries16);
    end.U32(directorySize32);
    end.U32(directoryOffset32);
    uint64_t totalEntries = totalEntries16, directorySize = directorySize32,
             directoryOffset = directoryOffset32;

    const uint64_t endOffset = fileSize - tailSize + endPos;
    // One saturated field is enough to turn to the ZIP64 end record, whose values then replace all
    // three and not just the saturated one.
    if (totalEntries16 == 0xFFFF || directorySize32 == 0xFFFFFFFF || directoryOffset32 == 0xFFFFFFFF) {
        if (endOffset < 20) {
            error = "ZIP64 locator missing";
            return false;
        }
        std::vector<uint8_t> locator;
        // The locator has a fixed size of 20 bytes and lies directly before the end record.
        if (!ReadAt(f.get(), endOffset - 20, 20, locator)) {
            error = "cannot read the ZIP64 locator";
            return false;
        }
        Cursor l(locator.data(), locator.size());
        uint32_t sig = 0, locDisk = 0, disks = 0;
        uint64_t end64Offset = 0;
        l.U32(sig);
        l.U32(locDisk);
        l.U64(end64Offset);
        l.U32(disks);
        if (sig != kZip64Locator || end64Offset > fileSize - 56) {
            error = "bad ZIP64 locator";
            return false;
        }
        std::vector<uint8_t> end64;
        if (!ReadAt(f.get(), end64Offset, 56, end64)) {
            error = "cannot read the ZIP64 end record";
            return false;
        }
        Cursor z(end64.data(), end64.size());
        uint64_t recordSize = 0, diskEntries64 = 0;
        uint32_t disk32 = 0, directoryDisk32 = 0;
        uint16_t made = 0, needed = 0;
        z.U32(sig);
        z.U64(recordSize);
        z.U16(made);
        z.U16(needed);
        z.U32(disk32);
        z.U32(directoryDisk32);
        z.U64(diskEntries64);
        z.U64(totalEntries);
        z.U64(directorySize);
        z.U64(directoryOffset);
        if (sig != kZip64EndOfDirectory) {
            error = "bad ZIP64 end record";
            return false;
        }
    }
    // The first test keeps the subtraction from wrapping. Adding offset and size instead could
    // overflow with 64-bit values from the ZIP64 record.
    if (directoryOffset > fileSize || directorySize > fileSize - directoryOffset) {
        error = "central directory outside the file";
        return false;
    }
    // An entry takes at least 46 bytes, so a directory of 460 bytes can hold no more than 10. This
    // also bounds the memory reserved below, which follows the stated count.
    if (directorySize > kMaxDirectoryBytes || totalEntries > directorySize / 46) {
        error = "central directory too large for its entry count";
        return false;
    }
    std::vector<uint8_t> directory;
    if (!ReadAt(f.get(), directoryOffset, static_cast<size_t>(directorySize), directory)) {
        error = "cannot read the central directory";
        return false;
    }

    Cursor c(directory.data(), directory.size());
    entries.reserve(static_cast<size_t>(totalEntries));
    for (uint64_t i = 0; i < totalEntries; ++i) {
        ZipEntryInfo e;
        uint32_t sig = 0, compressed32 = 0, size32 = 0, offset32 = 0;
        uint16_t needed = 0, time = 0, date = 0, nameLen = 0, extraLen = 0, commentLen = 0, startDisk = 0,
                 internal = 0;
        const uint8_t* name = nullptr;
        const uint8_t* extra = nullptr;
        // The reads follow the layout of the entry, so their order must not change. The chain
        // stops at the first field that does not fit, and the three lengths are known before the
        // parts they measure.
        if (!c.U32(sig) || sig != kDirectoryEntry || !c.U16(e.versionMadeBy) || !c.U16(needed) ||
            !c.U16(e.flags) || !c.U16(e.method) || !c.U16(time) || !c.U16(date) || !c.U32(e.crc32) ||
            !c.U32(compressed32) || !c.U32(size32) || !c.U16(nameLen) || !c.U16(extraLen) ||
            !c.U16(commentLen) || !c.U16(startDisk) || !c.U16(internal) || !c.U32(e.externalAttributes) ||
            !c.U32(offset32) || !c.Bytes(nameLen, name) || !c.Bytes(extraLen, extra) || !c.Skip(commentLen)) {
            error = "truncated central directory entry " + std::to_string(i);
            entries.clear();
            return false;
        }
        // The name has no terminator in the file, so its length must be given.
        e.name.assign(reinterpret_cast<const char*>(name), nameLen);
        e.compressedSize = compressed32;
        e.size = size32;
        e.localHeaderOffset = offset32;
        if (!ApplyZip64Extra(Cursor(extra, extraLen), e, size32 == 0xFFFFFFFF, compressed32 == 0xFFFFFFFF,
                             offset32 == 0xFFFFFFFF)) {
            error = "bad ZIP64 extra field of " + e.name;
            entries.clear();
            return false;
        }
        // Tested after the ZIP64 step, so that the final offset is compared and not a saturated
        // placeholder.
        if (e.localHeaderOffset >= fileSize) {
            error = "entry outside the file: " + e.name;
            entries.clear();
            return false;
        }
        entries.push_back(std::move(e));
    }
    return true;
}

}  // namespace tellwyn
