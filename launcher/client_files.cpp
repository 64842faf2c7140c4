/*
 * Brings the installed data files in line with the server's listing, where the link to a file
 * carries its MD5. CheckClientFiles drives the run: ListClientFiles collects links through
 * ListFolder and ParseListingPage, SplitClientEntry turns a link into a path and a digest, and
 * DownloadFile fetches a file whose local digest differs. The whole listing is gathered before the
 * first comparison, so a transfer error while listing leaves the installed files untouched. A
 * refused or failed file does not stop the run; it makes the result false.
 */
#include "launcher/client_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "launcher/launcher_config.h"
#include "launcher/launcher_log.h"
#include "launcher/status_text.h"
#include "platform/md5.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace tellwyn {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kListingRoot = "/ClientFiles/";
constexpr size_t kMaxEntryPart = 127;

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool IsLowerHexDigest(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// After a read error hex still receives the digest of the bytes read so far, so a caller must test
// the result before using it.
bool FileMd5(const fs::path& path, std::string& hex) {
    const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return false;
    constexpr size_t kReadSize = 256 * 1024;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReadSize]);
    platform::Md5 md5;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer.get(), kReadSize);
        // A read interrupted by a signal has not failed; it is repeated before the error test
        // below can see it.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        md5.Update(buffer.get(), static_cast<size_t>(n));
    }
    hex = platform::Md5::ToHex(md5.Final());
    return ok;
}

// Handles one page, then calls itself for its sub-folders, so the files of a folder come before
// those beneath it. On false, entries keeps what was collected up to then.
bool ListFolder(const std::string& url, std::vector<std::string>& entries, const ListingOptions& options,
                CLauncherLog& log, int depth, std::set<std::string>& visited) {
    // Marked before the page is read, so a link back to this folder or to a parent is not followed
    // again.
    visited.insert(url);
    std::string body;
    const HttpResult result = HttpGet(url, body, options.limits);
    if (!result.transferred) {
        log.Write("[ListClientFiles] {%s} %s\n", result.errorKind.c_str(), result.error.c_str());
        return false;
    }
    // This counts as success, so one unavailable folder does not end the walk through its
    // siblings.
    if (result.status != 200) return true;

    std::vector<std::string> folders;
    for (std::string target : ParseListingPage(body)) {
        // A link to the root itself would be cut to an empty name below and be taken for a folder.
        if (target == kListingRoot) continue;
        // Targets become relative to the listing root: "/ClientFiles/data/" turns into "data/".
        // Folder URLs and download URLs are both built from this short form.
        if (target.compare(0, kListingRoot.size(), kListingRoot) == 0) target.erase(0, kListingRoot.size());
        if (EndsWith(target, ".gz"))
            entries.push_back(std::move(target));
        else
            folders.push_back(std::move(target));
    }
    for (const std::string& folder : folders) {
        const std::string folderUrl = options.baseUrl + "ClientFiles/" + folder;
        if (visited.count(folderUrl)) continue;
        // The starting page has depth 0. With maxDepth 2, folders at depths 1 and 2 are read, and
        // one at depth 3 is logged and left out without failing the listing.
        if (depth + 1 > options.maxDepth) {
            log.Write("[ListClientFiles] %s is nested too deep, skipped\n", folder.c_str());
            continue;
        }
        if (!ListFolder(folderUrl, entries, options, log, depth + 1, visited)) return false;
    }
    return true;
}

}  // namespace

// Runs a small state machine over each line: find an anchor, read up to the closing quote, then
// wait for the bracket that ends the tag. The target is stored only at that bracket, because the
// text after it tells whether this is the parent link.
std::vector<std::string> ParseListingPage(std::string_view body) {
    std::vector<std::string> targets;
    enum class State { kScan, kInAnchor, kComplete };
    size_t lineStart = 0;
    // The bound includes body.size(), where substr still gives a valid empty line; a last line
    // without a line feed is handled too, and lineStart then moves past the end.
    while (lineStart <= body.size()) {
        size_t lineEnd = body.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = body.size();
        const std::string_view line = body.substr(lineStart, lineEnd - lineStart);
        // The state starts afresh here, so an anchor left open on one line cannot swallow the
        // next.
        State state = State::kScan;
        size_t start = 0, end = 0;
        for (size_t i = 0; i < line.size();) {
            switch (state) {
                case State::kScan:
                    // "<A HREF=\"": the link target starts nine characters after the bracket.
                    if (i + 3 < line.size() && line[i] == '<' && line[i + 1] == 'A' && line[i + 3] == 'H') {
                        start = i + 9;
                        // On a line cut off right after the tag's start this lies beyond the end;
                        // the loop then stops and no target is added.
                        i = start;
                        state = State::kInAnchor;
                        continue;
                    }
                    break;
                case State::kInAnchor:
                    if (line[i] == '"') {
                        end = i;
                        state = State::kComplete;
                    }
                    break;
                case State::kComplete:
                    if (line[i] == '>') {
                        const bool parentLink =
                            i + 2 < line.size() && line[i + 1] == '[' && line[i + 2] == 'T';
                        if (!parentLink && end > start) targets.emplace_back(line.substr(start, end - start));
                        state = State::kScan;
                    }
                    break;
            }
            ++i;
        }
        lineStart = lineEnd + 1;
    }
    return targets;
}

bool SplitClientEntry(std::string_view entry, std::string& path, std::string& digest) {
    if (!EndsWith(entry, ".gz")) return false;
    // The last hyphen is the separator, so a path may contain hyphens itself: "a-b-<md5>.gz" gives
    // the path "a-b". A hyphen at position 0 would leave an empty path and is refused.
    const size_t hyphen = entry.rfind('-');
    if (hyphen == std::string_view::npos || hyphen == 0) return false;
    const std::string_view head = entry.substr(0, hyphen);
    const std::string_view rest = entry.substr(hyphen);
    // The rest is measured with its hyphen; in the plain form it has 36 characters: 1 for the
    // hyphen, 32 digits and 3 for ".gz".
    if (head.size() > kMaxEntryPart || rest.size() > kMaxEntryPart) return false;
    std::string_view hex = rest.substr(1);
    hex = hex.substr(0, hex.find('.'));
    if (!IsLowerHexDigest(hex)) return false;
    path.assign(head);
    digest.assign(hex);
    return true;
}

bool ListClientFiles(const std::string& url, std::vector<std::string>& entries, const ListingOptions& options,
                     CLauncherLog& log) {
    std::set<std::string> visited;
    return ListFolder(url, entries, options, log, 0, visited);
}

bool DownloadFile(const std::string& url, const fs::path& path, const std::string& expectedMd5,
                  const HttpLimits& limits, CLauncherLog& log) {
    // The check runs on the temporary file before it is renamed, so a body with the wrong digest
    // never reaches the installed path.
    const DownloadResult r = DownloadToFile(url, path, limits, [&](const fs::path& temp, uint64_t) {
        std::string digest;
        return FileMd5(temp, digest) && digest == expectedMd5;
    });
    switch (r.status) {
        case DownloadStatus::Written:
            // A bare file name has an empty parent path, so "." stands for the current folder.
            platform::paths::InvalidateListing(path.parent_path().empty() ? fs::path(".")
                                                                          : path.parent_path());
            return true;
        case DownloadStatus::CannotCreate: {
            char text[1024];
            std::snprintf(text, sizeof text, "Error when saving file %s (errno: %d) {%s}", path.c_str(),
                          r.openErrno, std::strerror(r.openErrno));
            platform::ShowMessageBox(text, "Error!!", MB_OK);
            log.Write("[DownloadFile] {fopen} %s ERROR!\n", path.c_str());
            return false;
        }
        case DownloadStatus::TransferFailed:
            log.Write("[DownloadFile] %s {%s} %s\n", url.c_str(), r.http.errorKind.c_str(),
                      r.http.error.c_str());
            return false;
        case DownloadStatus::BadStatus:
            log.Write("[DownloadFile] %s HTTP status %ld, not saved\n", url.c_str(), r.http.status);
            return false;
        default:
            log.Write("[DownloadFile] %s not saved: %s\n", url.c_str(), DownloadStatusText(r.status));
            return false;
    }
}

bool CheckClientFiles(const LauncherSettings& settings, CLauncherLog& log, CStatusText& status) {
    auto pause = [&] { std::this_thread::sleep_for(settings.statusPause); };
    const std::string url = settings.baseUrl + "ClientFiles/";
    status.Set("Checking client files...");
    pause();

    std::vector<std::string> entries;
    const ListingOptions options{settings.baseUrl, settings.listLimits, settings.maxListingDepth};
    if (!ListClientFiles(url, entries, options, log)) {
        status.Set("Client files check done.");
        pause();
        return false;
    }

    bool allWritten = true;
    for (const std::string& entry : entries) {
        std::string name, expected;
        // An unusable entry is only logged and does not turn the result false, unlike a refused
        // path or a failed download.
        if (!SplitClientEntry(entry, name, expected)) {
            log.Write("[CheckClientFiles] %s is not a file entry, skipped\n", entry.c_str());
            continue;
        }
        const auto path = platform::paths::ResolveConfined(settings.installDir, name);
        if (!path || !platform::paths::IsFreeOfLinks(settings.installDir, *path)) {
            log.Write("[CheckClientFiles] %s refused: outside the launcher folder\n", name.c_str());
            allWritten = false;
            continue;
        }
        // "UNSET" can never equal a digest accepted by SplitClientEntry, so if no hash is stored
        // here the file counts as stale and is fetched.
        std::string local = "UNSET";
        md5_C::doit(path->string(), local, md5_C::kLauncherText);
        if (local == expected) continue;

        log.Write("[CheckClientFiles] %s MD5 mismatch (%s - %s), Attempting download\n", name.c_str(),
                  expected.c_str(), local.c_str());
        status.Set("Updating %s", name.c_str());
        pause();
        // The URL takes the full entry with digest and ".gz", while the file is stored under the
        // bare path.
        if (!DownloadFile(url + entry, *path, expected, settings.fileLimits, log)) {
            platform::ShowMessageBox("Error updating files! Contact support.", "ERROR", MB_OK);
            log.Write("[CheckClientFiles] %s download FAIL\n", name.c_str());
            allWritten = false;
        }
    }
    status.Set("Client files check done.");
    pause();
    return allWritten;
}

}  // namespace tellwyn
