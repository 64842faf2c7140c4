/*
 * Compares local data files with the digests the file server lists and downloads those that
 * differ. LoadFileList turns the listing into the digest map, and CheckFile looks a path up there,
 * hashes the local file and fetches on a mismatch. While the map is empty CheckFile answers
 * kNotListed, so the listing has to be loaded first.
 */
#include "client/session/client_file_checker.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "client/base/client_log.h"
#include "launcher/client_files.h"
#include "launcher/launcher_log.h"
#include "platform/md5.h"
#include "platform/paths.h"

namespace {

// A listing transfer is capped at 4 << 20 = 4,194,304 bytes, a data file at 256 << 20 =
// 268,435,456.
tellwyn::HttpLimits ListingLimits() {
    tellwyn::HttpLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(3000);
    limits.stallTimeout = std::chrono::seconds(10);
    limits.maxBytes = 4ull << 20;
    return limits;
}

tellwyn::HttpLimits FileLimits() {
    tellwyn::HttpLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(3000);
    limits.stallTimeout = std::chrono::seconds(30);
    limits.maxBytes = 256ull << 20;
    return limits;
}

void Trace(const std::string& line) {
    WriteTraceLine(tellwyn::RedactUrls(line).c_str());
}

}  // namespace

CClientFileChecker::CClientFileChecker(std::string baseUrl)
    : m_strBaseURL(std::move(baseUrl)), m_ListLimits(ListingLimits()), m_FileLimits(FileLimits()) {
    // "ClientFiles/" is appended directly later, so the slash must be there; an empty URL becomes
    // "/".
    if (m_strBaseURL.empty() || m_strBaseURL.back() != '/') m_strBaseURL += '/';
}

CClientFileChecker& GetClientFileChecker() {
    return CSingleObject<CClientFileChecker>::Get();
}

void CClientFileChecker::EnsureFileList() {
    if (m_bListFetched) return;
    // Set before the attempt, so a failed listing is not asked for again here; a direct
    // LoadFileList call still tries.
    m_bListFetched = true;
    LoadFileList();
}

bool CClientFileChecker::LoadFileList() {
    m_bListFetched = true;
    m_mapFileMD5.clear();
    std::vector<std::string> entries;
    tellwyn::CLauncherLog quiet;
    const tellwyn::ListingOptions options{m_strBaseURL, m_ListLimits, m_nMaxDepth};
    if (!tellwyn::ListClientFiles(m_strBaseURL + "ClientFiles/", entries, options, quiet)) {
        Trace("CClientFileChecker: no data-file listing from " + m_strBaseURL);
        return false;
    }
    for (const std::string& entry : entries) {
        std::string path, digest;
        // An entry that does not split is skipped; a path listed twice keeps the later digest.
        if (!tellwyn::SplitClientEntry(entry, path, digest)) continue;
        m_mapFileMD5[path] = digest;
    }
    return true;
}

std::string CClientFileChecker::ListedPath(const std::string& path) const {
    if (m_mapFileMD5.contains(path)) return path;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    const std::string_view folder(path.data(), slash + 1);
    const std::string_view name(path.data() + slash + 1, path.size() - slash - 1);
    const auto sameLetters = [](char a, char b) {
        // tolower is undefined for negative values, which a plain char can hold.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    for (const auto& [listed, digest] : m_mapFileMD5) {
        const size_t s = listed.rfind('/');
        // Equal slash positions mean equally long folders, so the comparison below cannot run past
        // the listed path. "DATA/a.bin" finds "Data/a.bin", but not "Data/A.bin".
        if (s != slash || std::string_view(listed).substr(s + 1) != name) continue;
        if (std::equal(folder.begin(), folder.end(), listed.begin(), sameLetters)) return listed;
    }
    return path;
}

CClientFileChecker::Outcome CClientFileChecker::CheckFile(const std::string& path) {
    const auto listed = m_mapFileMD5.find(path);
    if (listed == m_mapFileMD5.end()) return Outcome::kNotListed;
    const std::string& published = listed->second;
    // Resolved before hashing or downloading, so a refused name touches no file.
    const auto local = platform::paths::ResolveForWriting(m_Root, path);
    if (!local) {
        Trace("CClientFileChecker: " + path + " refused, it would leave the data folder");
        return Outcome::kRefused;
    }
    // Not an MD5 digest: if doit leaves it unchanged, the comparison fails and the file is
    // fetched.
    std::string digest = "UNSET";
    md5_C::doit(local->string(), digest);
    if (digest == published) return Outcome::kFresh;

    const std::string url = m_strBaseURL + "ClientFiles/" + path + "-" + published + ".gz";
    tellwyn::CLauncherLog quiet;
    if (!tellwyn::DownloadFile(url, *local, published, m_FileLimits, quiet)) {
        Trace("CClientFileChecker: " + path + " is stale and could not be fetched; the local copy stays");
        return Outcome::kFailed;
    }
    return Outcome::kFetched;
}
