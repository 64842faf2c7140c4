#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "launcher/http_client.h"
#include "launcher/patch.h"

namespace tellwyn {

/// Where the operator's file server lies when nothing else is set; ORVIK_UPDATE_URL overrides it.
inline constexpr const char* kDefaultUpdateBaseUrl = "https://update.orvik.invalid/";

/// Everything the update run takes from its surroundings. Tests point the addresses at a loopback server
/// and the folders at temporary ones.
struct LauncherSettings {
    std::string baseUrl = kDefaultUpdateBaseUrl;  ///< ends in "/"
    std::filesystem::path installDir;             ///< the launcher folder; empty: the working directory
    std::filesystem::path configPath;             ///< config.ini
    std::filesystem::path oldConfigPath;          ///< config.ini of older versions, moved over once
    std::filesystem::path logPath;                ///< Tellwyn.log
    /// Where patches are downloaded to, in files of the launcher's own naming; empty: "patches" beside the
    /// log. The game never looks there, and a name in the update list never reaches it.
    std::filesystem::path scratchDir;

    /// Program file names: the running client that blocks patching, the self-updater and the new
    /// launcher a patch delivers.
    std::string clientProgramName = "corvane";
    std::string selfUpdaterName = "lupd";
    std::string nextLauncherName = "@tellwyn";

    /// Every download keeps the launcher's pace (http_client.h). The update list and the folder listings are
    /// small: they also have an overall deadline.
    HttpLimits listLimits{
        std::chrono::milliseconds(15000), kDownloadWindow, 16ull << 20, false, kDownloadFloorBytesPerSecond,
        std::chrono::milliseconds(120000)};
    HttpLimits patchLimits{std::chrono::milliseconds(15000), kDownloadWindow, 4ull << 30, false,
                           kDownloadFloorBytesPerSecond};
    HttpLimits fileLimits{std::chrono::milliseconds(15000), kDownloadWindow, 2ull << 30, false,
                          kDownloadFloorBytesPerSecond};
    PatchLimits patch;
    int maxListingDepth = 16;

    /// Pause after a status change so the window gets to show it.
    std::chrono::milliseconds statusPause{25};
    /// Pause between checks for a running client after its box has been answered.
    std::chrono::milliseconds clientWaitPause{500};

    /// Test seam; empty means the real thing. (The running-client check reads the platform's process
    /// list, which tests replace there.)
    std::function<void(int)> exitProcess;
};

/// The settings of this installation: the folders from the path module, the base address from the
/// environment or the built-in one.
LauncherSettings DefaultLauncherSettings(const std::filesystem::path& installDir);

/// The updater's two values of config.ini.
struct LauncherConfig {
    int nTestMode = 0;
    int nCVer = 1315;
};

/// Makes sure config.ini exists (moved from the old folder, or created with defaults), then reads TestMode
/// and CVer.
LauncherConfig ReadLauncherConfig(const LauncherSettings& settings);

/// Writes the defaults for the whole game into a new config.ini, in one go.
void WriteDefaultConfig(const std::filesystem::path& configPath, const std::string& baseUrl);

}  // namespace tellwyn
