#include "client/app/game_folder_check.h"

#include <string>
#include <system_error>

#include "client/base/client_log.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace {

// The start-up load opens these first (the interface textures, then the avatar and item templates).
constexpr const char* kMarkers[] = {"Interface", "AvatarTemplateClient.ATF", "AvatarTemplateDB.TCT",
                                    "ItemTemplateDB.ITT", "WorldDataPath.WPF"};

}  // namespace

bool HasGameData(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const char* marker : kMarkers)
        if (std::filesystem::exists(platform::paths::Resolve(folder, marker), ec)) return true;
    return false;
}

void ReportMissingGameData(const std::filesystem::path& folder) {
    const std::string where = folder.string();
    WriteRingLog("game data missing; the game folder read was:");
    // A ring record is short: the end of a long path says the most.
    constexpr size_t kRecordText = CClientLog::kRecordSize - CClientLog::kTextOffset - 4;
    WriteRingLog(where.size() > kRecordText ? "..." + where.substr(where.size() - (kRecordText - 3)) : where);
    platform::ShowMessageBox(
        "The game data set is missing. Orvik read the game folder\n" + where +
            "\nand found no game data there. Install the game again, or start Orvik from "
            "its game folder.",
        "Orvik", MB_OK | MB_ICONERROR);
}
