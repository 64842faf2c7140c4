#include "launcher/patch.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <numeric>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "launcher/file_mode.h"
#include "launcher/launcher_log.h"
#include "launcher/zip_directory.h"
#include "platform/cp949.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace tellwyn {
namespace fs = std::filesystem;
namespace {

struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

std::string FoldCase(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool IsAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Entry names are CP949 unless the archive marks them as UTF-8; file names on this side are UTF-8.
std::string EntryName(const ZipEntryInfo& info) {
    if (info.IsUtf8Name() || IsAscii(info.name)) return info.name;
    return platform::cp949::ToUtf8(info.name);
}

// The unpacked bytes of one entry: for a file that replaces one, in a temporary file beside the target,
// renamed over it once whole; for a new file, in the target itself, made here and nowhere else (there is
// nothing to keep whole, and a rename per file was most of the cost of many small files). Removed unless
// committed.
class EntryFile {
public:
    EntryFile(const fs::path& target, mode_t mode, bool replaces) {
        if (replaces) {
            std::string pattern = (target.parent_path() / (".tellwyn-XXXXXX")).string();
            m_File.Reset(mkostemp(pattern.data(), O_CLOEXEC));
            if (m_File) m_path = pattern;
        } else {
            m_File.Reset(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (m_File) {
                m_path = target;
                m_bInPlace = true;
            }
        }
        if (m_File) ::fchmod(m_File.Get(), mode);
    }
    ~EntryFile() {
        m_File.Reset();
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;

    bool Open() const { return static_cast<bool>(m_File); }
    bool Write(const void* data, size_t size) {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = ::write(m_File.Get(), p, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            p += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    bool CommitTo(const fs::path& target) {
        if (!m_File.Close() || (!m_bInPlace && ::rename(m_path.c_str(), target.c_str()) != 0)) return false;
        m_path.clear();
        return true;
    }

private:
    platform::UniqueFd m_File;
    fs::path m_path;
    bool m_bInPlace = false;
};

enum class Unpack { Ok, CannotCreate, WriteFailed, ReadFailed, TooLarge, PastDeclaredSize };

struct UnpackResult {
    Unpack status = Unpack::Ok;
    uint32_t crc = 0;
    std::string error;
};

UnpackResult UnpackEntry(archive* a, EntryFile& out, uint64_t declared, const PatchLimits& limits,
                         uint64_t& total) {
    UnpackResult r;
    uLong crc = crc32(0L, Z_NULL, 0);
    uint64_t written = 0;
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int rc = archive_read_data_block(a, &block, &size, &offset);
        if (rc == ARCHIVE_EOF) break;
        if (rc != ARCHIVE_OK || static_cast<uint64_t>(offset) != written) {
            r.status = Unpack::ReadFailed;
            r.error = archive_error_string(a) ? archive_error_string(a) : "unexpected block";
            break;
        }
        if (size > limits.maxEntryBytes - written || size > limits.maxTotalBytes - total) {
            r.status = Unpack::TooLarge;
            break;
        }
        // The free-space check trusted the declared size; a compressed bomb may not pass it.
        if (size > declared - written) {
            r.status = Unpack::PastDeclaredSize;
            break;
        }
        if (!out.Write(block, size)) {
            r.status = Unpack::WriteFailed;
            r.error = std::strerror(errno);
            break;
        }
        // zlib's crc32 takes an unsigned int length.
        const auto* bytes = static_cast<const Bytef*>(block);
        for (size_t done = 0; done < size;) {
            const size_t chunk = std::min<size_t>(size - done, 1u << 30);
            crc = crc32(crc, bytes + done, static_cast<uInt>(chunk));
            done += chunk;
        }
        written += size;
        total += size;
    }
    r.crc = static_cast<uint32_t>(crc);
    return r;
}

std::optional<uint64_t> FreeSpaceOf(const fs::path& folder) {
    struct statvfs st {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

// Refuses a patch whose entries, as declared, would not fit in the install folder's file system.
bool HasRoomFor(const std::vector<ZipEntryInfo>& directory, const PatchContext& context, CLauncherLog& log) {
    uint64_t declared = 0;
    for (const ZipEntryInfo& info : directory) {
        if (info.IsDirectory()) continue;
        declared = info.size > UINT64_MAX - declared ? UINT64_MAX : declared + info.size;
    }
    const std::optional<uint64_t> free =
        context.freeSpace ? context.freeSpace(context.installDir) : FreeSpaceOf(context.installDir);
    if (!free) return true;  // nothing to go by; the per-entry caps still hold
    const uint64_t margin = context.limits.freeSpaceMargin;
    if (declared <= *free && *free - declared >= margin) return true;
    log.Write("[ExtractPatch] Not enough free space: the patch unpacks to %llu bytes, %llu bytes are free\n",
              static_cast<unsigned long long>(declared), static_cast<unsigned long long>(*free));
    return false;
}

// Refuses, before anything of it is unpacked, a patch whose entries declare more than the caps allow; the
// unpacking then holds each entry to its declared size, so nothing larger can come of it.
bool WithinSizeCaps(const std::vector<ZipEntryInfo>& directory, const PatchLimits& limits,
                    CLauncherLog& log) {
    uint64_t declared = 0;
    bool within = true;
    for (const ZipEntryInfo& info : directory) {
        if (info.IsDirectory()) continue;
        if (info.size > limits.maxEntryBytes) {
            log.Write("[ExtractPatch] Refused %s: declares %llu bytes, above the size cap of %llu\n",
                      EntryName(info).c_str(), static_cast<unsigned long long>(info.size),
                      static_cast<unsigned long long>(limits.maxEntryBytes));
            within = false;
        }
        declared = info.size > UINT64_MAX - declared ? UINT64_MAX : declared + info.size;
    }
    if (within && declared > limits.maxTotalBytes) {
        log.Write("[ExtractPatch] Refused: the entries declare %llu bytes, above the size cap of %llu\n",
                  static_cast<unsigned long long>(declared),
                  static_cast<unsigned long long>(limits.maxTotalBytes));
        within = false;
    }
    return within;
}

// Tells of each entry of an archive whether it may be written, before anything is: a link, a device or the
// like, a name that leaves the install folder, or a link on the way to its target is refused. Each folder
// the entries name is looked at once; below a folder that does not exist yet nothing can be a link.
class EntryCheck {
public:
    explicit EntryCheck(const fs::path& installDir) : m_installDir(installDir) {}

    /// Why the entry may not be written, or null.
    const char* RefusalOf(const ZipEntryInfo& info, const std::string& name) {
        if (info.IsSpecialFile()) return "not a file or a folder";
        const auto clean = platform::paths::ConfineName(name);
        if (!clean) return "outside the launcher folder";
        const size_t slash = clean->rfind('/');
        const Folder& folder = FolderOf(slash == std::string::npos ? std::string() : clean->substr(0, slash));
        if (!folder.linkFree) return "through a link";
        if (!folder.exists) return nullptr;
        const fs::path target = platform::paths::Resolve(
            folder.path, slash == std::string::npos ? *clean : clean->substr(slash + 1));
        struct stat st {};
        return ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? "through a link" : nullptr;
    }

private:
    struct Folder {
        fs::path path;
        bool linkFree = true;
        bool exists = true;
    };

    const Folder& FolderOf(const std::string& relative) {
        auto [it, fresh] = m_folders.try_emplace(FoldCase(relative));
        Folder& folder = it->second;
        if (!fresh || relative.empty()) {
            if (fresh) folder.path = m_installDir;
            return folder;
        }
        folder.path = platform::paths::Resolve(m_installDir, relative);
        folder.linkFree = platform::paths::IsFreeOfLinks(m_installDir, folder.path);
        struct stat st {};
        folder.exists = ::lstat(folder.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        return folder;
    }

    const fs::path& m_installDir;
    std::unordered_map<std::string, Folder> m_folders;
};

// Every entry of the archive that may not be written, each named in the log. A patch holding one is not
// applied at all: the installation keeps the version it has rather than part of the next one.
size_t LogRefusedEntries(const std::vector<ZipEntryInfo>& directory, const fs::path& installDir,
                         CLauncherLog& log) {
    EntryCheck check(installDir);
    size_t refused = 0;
    for (const ZipEntryInfo& info : directory) {
        const std::string name = EntryName(info);
        if (const char* why = check.RefusalOf(info, name)) {
            log.Write("[ExtractPatch] Refused %s: %s\n", name.c_str(), why);
            ++refused;
        }
    }
    return refused;
}

bool FailDirectory(CLauncherLog& log, const std::string& name) {
    char text[1024];
    std::snprintf(text, sizeof text, "[ExtractPatch] Could not create directory %s!\n", name.c_str());
    platform::ShowMessageBox(text, "Error", MB_OK);
    log.WriteText(text);
    return false;
}

}  // namespace

bool CreateDirectory(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        platform::ShowMessageBox("[CreateDirectory] Error: " + ec.message(), "Fatal Error", MB_OK);
        if (ec == std::errc::permission_denied)
            platform::ShowMessageBox(
                "[CreateDirectory] Permission denied: Check your permissions. (" + path.string() + ")",
                "Fatal Error", MB_OK);
        return false;
    }
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return true;
        platform::ShowMessageBox(
            "[CreateDirectory] File exists and is not a directory.(" + path.string() + ")", "Fatal Error",
            MB_OK);
        return false;
    }
    // The levels about to be created go into the path module's cached listings one by one; dropping the
    // whole cache per folder made extraction slow down with every folder.
    std::vector<fs::path> missing;
    fs::path level = path.lexically_normal();
    if (!level.has_filename() && level.has_relative_path()) level = level.parent_path();
    for (struct stat st{}; !level.empty() && ::lstat(level.c_str(), &st) != 0; level = level.parent_path()) {
        missing.push_back(level);
        if (level == level.parent_path()) break;
    }
    fs::create_directories(path, ec);
    if (ec) {
        platform::paths::InvalidateListings();
    } else {
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) platform::paths::NoteCreated(*it, true);
    }
    if (ec) {
        platform::ShowMessageBox("[CreateDirectory] Error: " + ec.message(), "Fatal Error", MB_OK);
        if (ec == std::errc::permission_denied)
            platform::ShowMessageBox(
                "[CreateDirectory] Permission denied: Check your permissions. (" + path.string() + ")",
                "Fatal Error", MB_OK);
        return false;
    }
    if (!fs::is_directory(path, ec)) {
        platform::ShowMessageBox("[CreateDirectory] Directory could not be created. (" + path.string() + ")",
                                 "Fatal Error", MB_OK);
        return false;
    }
    return true;
}

bool CanOpenForWriting(const fs::path& path) {
    if (platform::UniqueFd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC))) return true;
    if (errno != ENOENT) return false;
    const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    return ::access(parent.c_str(), W_OK | X_OK) == 0;
}

bool ExtractPatch(const fs::path& archivePath, PatchContext& context) {
    // Without a log asked for, a closed one of this extraction's own writes nothing.
    CLauncherLog closed;
    CLauncherLog& log = context.log ? *context.log : closed;
    std::vector<ZipEntryInfo> directory;
    std::string error;
    if (!ReadZipDirectory(archivePath, directory, error)) {
        log.Write("[ExtractPatch] Cannot read %s (%s)\n", archivePath.string().c_str(), error.c_str());
        return false;
    }
    // The reader walks the entries in the order of their data in the file.
    std::vector<size_t> order(directory.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return directory[a].localHeaderOffset < directory[b].localHeaderOffset;
    });

    if (const size_t refused = LogRefusedEntries(directory, context.installDir, log)) {
        log.Write("[ExtractPatch] %s not applied: %zu of its entries refused, nothing written\n",
                  archivePath.string().c_str(), refused);
        return false;
    }
    if (!WithinSizeCaps(directory, context.limits, log)) {
        log.Write("[ExtractPatch] %s not applied: above the size cap, nothing written\n",
                  archivePath.string().c_str());
        return false;
    }
    if (!HasRoomFor(directory, context, log)) return false;

    ArchivePtr reader(archive_read_new());
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 1 << 17) != ARCHIVE_OK) {
        log.Write("[ExtractPatch] Cannot open %s (%s)\n", archivePath.string().c_str(),
                  archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "");
        return false;
    }

    const mode_t umask = ProcessUmask();
    std::vector<std::string> programs;
    for (const std::string& program : context.programNames) {
        if (auto clean = platform::paths::ConfineName(program)) programs.push_back(FoldCase(*clean));
    }
    uint64_t total = 0;
    std::unordered_map<std::string, fs::path> created;
    std::unordered_set<std::string> readyFolders;
    std::unordered_set<std::string> linkFreeFolders;
    // New files are not added to the path module's folder listings one by one (that would read a folder
    // once per file); they are forgotten once, whichever way the extraction ends.
    struct ForgetListings {
        const std::unordered_map<std::string, fs::path>& names;
        ~ForgetListings() {
            if (!names.empty()) platform::paths::InvalidateListings();
        }
    } forget{created};
    for (size_t index = 0;; ++index) {
        archive_entry* entry = nullptr;
        const int rc = archive_read_next_header(reader.get(), &entry);
        if (rc == ARCHIVE_EOF) {
            if (index != directory.size()) {
                log.Write("[ExtractPatch] %s ends before its last entry\n", archivePath.string().c_str());
                return false;
            }
            break;
        }
        if (rc < ARCHIVE_WARN || index >= directory.size()) {
            log.Write(
                "[ExtractPatch] Cannot read %s (%s)\n", archivePath.string().c_str(),
                archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "extra entry");
            return false;
        }
        const ZipEntryInfo& info = directory[order[index]];
        const char* readerName = archive_entry_pathname(entry);
        // The reader turns the backslashes of archives made on Windows into slashes.
        if (IsAscii(info.name) && (!readerName || platform::paths::ToSlashes(info.name) !=
                                                      platform::paths::ToSlashes(readerName))) {
            log.Write("[ExtractPatch] Entry %s does not match the central directory\n", info.name.c_str());
            return false;
        }
        const std::string name = EntryName(info);

        // Every entry was checked before the first was written; one refused here is seen otherwise by the
        // reader than by the central directory, or its folder changed since: the patch stops at it.
        const mode_t type = archive_entry_filetype(entry);
        const bool isDirectory = info.IsDirectory();
        if (info.IsSpecialFile() || (!isDirectory && type != AE_IFREG)) {
            log.Write("[ExtractPatch] Refused %s: not a file or a folder\n", name.c_str());
            return false;
        }
        const auto clean = platform::paths::ConfineName(name);
        if (!clean) {
            log.Write("[ExtractPatch] Refused %s: outside the launcher folder\n", name.c_str());
            return false;
        }
        // A name written earlier in this run wins: the cached folder listings do not know it yet.
        const std::string folded = FoldCase(*clean);
        const auto earlier = created.find(folded);
        const fs::path target =
            earlier != created.end() ? earlier->second : platform::paths::Resolve(context.installDir, *clean);
        // Folders already checked in this run (inside the install folder, no link on the way, a writable
        // folder) are not walked again for every file they receive: only the entry itself is looked at.
        // Folders of folder entries are only known to be free of links (writing is checked at their first
        // file), which spares the walk for the folders after them.
        const fs::path dir = isDirectory && !target.has_filename() ? target.parent_path() : target;
        const fs::path parent = dir.parent_path();
        const bool parentReady = !isDirectory && readyFolders.count(parent.native()) != 0;
        const bool parentWalked = parentReady || (isDirectory && linkFreeFolders.count(parent.native()) != 0);
        struct stat replaced {};
        const bool existed = ::lstat(dir.c_str(), &replaced) == 0;
        if (parentWalked ? existed && S_ISLNK(replaced.st_mode)
                         : !platform::paths::IsFreeOfLinks(context.installDir, target)) {
            log.Write("[ExtractPatch] Refused %s: through a link\n", name.c_str());
            return false;
        }

        if (isDirectory) {
            // Below a folder walked already, a missing folder is one mkdir; anything else (a file in the
            // way, a failure) takes the full path with its reports.
            const bool made = parentWalked && !existed && ::mkdir(dir.c_str(), 0777) == 0;
            if (made)
                platform::paths::NoteCreated(dir, true);
            else if (!(parentWalked && existed && S_ISDIR(replaced.st_mode)) && !CreateDirectory(target))
                return FailDirectory(log, name);
            linkFreeFolders.insert(dir.native());
            if (!parentWalked) linkFreeFolders.insert(parent.native());
            continue;
        }

        if (!parentReady) {
            std::error_code ec;
            if (!parent.empty() && !fs::is_directory(parent, ec) && !CreateDirectory(parent))
                return FailDirectory(log, name);
        }
        const bool writable =
            existed ? CanOpenForWriting(target)
                    : parentReady || ::access(parent.empty() ? "." : parent.c_str(), W_OK | X_OK) == 0;
        if (!writable) {
            platform::ShowMessageBox("[ExtractPatch] Fail! Can't access " + name +
                                         " for editing.\nAre you running in administrator mode?",
                                     "Fatal Error", MB_OK);
            return false;
        }
        if (!parentReady) readyFolders.insert(parent.native());
        const std::optional<mode_t> replacedMode =
            existed && S_ISREG(replaced.st_mode) ? std::optional<mode_t>(replaced.st_mode) : std::nullopt;
        const bool program = std::find(programs.begin(), programs.end(), folded) != programs.end();
        EntryFile file(target, ModeForReplacement(info.UnixMode(), replacedMode, umask, program), existed);
        if (!file.Open()) {
            log.Write("[ExtractPatch] Cannot write beside %s (%s)\n", target.string().c_str(),
                      std::strerror(errno));
            return false;
        }
        const UnpackResult unpacked = UnpackEntry(reader.get(), file, info.size, context.limits, total);
        if (unpacked.status == Unpack::TooLarge) {
            log.Write("[ExtractPatch] %s unpacks to more than the size cap\n", name.c_str());
            return false;
        }
        if (unpacked.status == Unpack::PastDeclaredSize) {
            log.Write("[ExtractPatch] %s unpacks past its declared size of %llu bytes\n", name.c_str(),
                      static_cast<unsigned long long>(info.size));
            return false;
        }
        if (unpacked.status == Unpack::WriteFailed) {
            log.Write("[ExtractPatch] Cannot write %s (%s)\n", name.c_str(), unpacked.error.c_str());
            return false;
        }
        if (unpacked.crc != info.crc32) {
            platform::ShowMessageBox("Update failed! Corrupted file", "Error", MB_OK);
            log.Write("[ExtractPatch] CRC32 failed! (%s) (%lld) (%lld)\n", name.c_str(),
                      static_cast<long long>(info.crc32), static_cast<long long>(unpacked.crc));
            return false;
        }
        if (unpacked.status == Unpack::ReadFailed) {
            log.Write("[ExtractPatch] Cannot extract %s (%s)\n", name.c_str(), unpacked.error.c_str());
            return false;
        }
        if (!file.CommitTo(target)) {
            log.Write("[ExtractPatch] Cannot replace %s (%s)\n", target.string().c_str(),
                      std::strerror(errno));
            return false;
        }
        if (!existed) created.emplace(folded, target);
        if (*clean == "movefile") context.moveInstructions = true;
    }
    return true;
}

}  // namespace tellwyn
