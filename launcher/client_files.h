#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/http_client.h"

namespace tellwyn {

class CLauncherLog;
class CStatusText;
struct LauncherSettings;

/// The link targets of one listing page: upper-case anchors only, the parent-folder link ("[T...") left
/// out, each anchor on one line.
std::vector<std::string> ParseListingPage(std::string_view body);

/// A file entry "path-<md5>.gz" split at the last hyphen: false when it is not a file entry, the path or
/// the rest is longer than 127 characters, or the digest is not 32 lower-case hex digits.
bool SplitClientEntry(std::string_view entry, std::string& path, std::string& digest);

struct ListingOptions {
    std::string baseUrl;
    HttpLimits limits;
    int maxDepth = 16;
};

/// Appends the file entries under a folder URL, descending into sub-folders up to the depth limit and
/// never into a folder twice. False on a transfer error (the check then stops); a page that is not 200
/// adds nothing.
bool ListClientFiles(const std::string& url, std::vector<std::string>& entries, const ListingOptions& options,
                     CLauncherLog& log);

/// Downloads one data file; it replaces the installed one only when the server said 200 and the body's
/// MD5 is the expected one.
bool DownloadFile(const std::string& url, const std::filesystem::path& path, const std::string& expectedMd5,
                  const HttpLimits& limits, CLauncherLog& log);

/// Compares every listed data file with the installed copy and downloads the stale ones. False when the
/// listing could not be had, a listed name was refused (it would leave the launcher folder or go through
/// a link) or a download failed.
bool CheckClientFiles(const LauncherSettings& settings, CLauncherLog& log, CStatusText& status);

}  // namespace tellwyn
