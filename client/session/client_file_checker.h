#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "client/base/single_object.h"
#include "client/session/session_settings.h"
#include "launcher/http_client.h"

/// The data-file freshness check: the file server publishes the MD5 of every data file in its
/// "ClientFiles/" folder listing; a file about to be read whose digest differs, or that is missing, is
/// fetched again. The transfers follow the launcher's rules (only a complete 200 answer whose body has the
/// published digest replaces the file, through a temporary file; bounded listing depth; connect and stall
/// time-outs), and a failure leaves the local file as it was: the loader then reads what is on disk.
class CClientFileChecker {
public:
    enum class Outcome {
        kNotListed,  ///< the listing names no such file (or there is no listing)
        kFresh,      ///< the local digest is the published one
        kFetched,    ///< a fresh copy replaced the local file
        kFailed,     ///< stale, and the fetch failed: the local file is unchanged
        kRefused,    ///< the name would leave the data folder
    };

    explicit CClientFileChecker(std::string baseUrl = ReadSessionSettings().fileServerUrl);

    /// Fetches the listing and fills the digest map; false (and an empty map) when it could not be had.
    bool LoadFileList();
    /// LoadFileList the first time only: one listing serves the whole run.
    void EnsureFileList();
    /// Compares one data file (a path relative to the data folder, as the listing names it) and fetches
    /// it again when stale.
    Outcome CheckFile(const std::string& path);
    /// The listing's own spelling of a path whose folder is given in another case (the texture bank names
    /// a pack by its folder in upper case, the listing keeps the folder's real name); the file name must
    /// match exactly. The path as given when the listing holds it or nothing matches.
    std::string ListedPath(const std::string& path) const;

    /// Path below "ClientFiles/" to its published digest, compared byte for byte.
    std::map<std::string, std::string> m_mapFileMD5;
    /// Ends in "/".
    std::string m_strBaseURL;
    /// The folder the paths are relative to.
    std::filesystem::path m_Root = ".";
    tellwyn::HttpLimits m_ListLimits;
    tellwyn::HttpLimits m_FileLimits;
    int m_nMaxDepth = 16;
    bool m_bListFetched = false;
};

/// The checker the application's globals built, or a test's own.
CClientFileChecker& GetClientFileChecker();
