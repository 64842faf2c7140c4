#include "launcher/launcher_config.h"

#include <cstdlib>
#include <system_error>

#include "launcher/updater.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/url_opener.h"

namespace tellwyn {
namespace fs = std::filesystem;
namespace {

struct DefaultKey {
    const char* section;
    const char* key;
    int value;
};

// The defaults of a new file for the whole game. The two volumes are the client's own first-run value: the
// client reads them as percentages, and 1 would start every new installation all but silent.
constexpr DefaultKey kDefaults[] = {
    {"SCENE", "version", 40519},  {"SCENE", "width", 1366},
    {"SCENE", "height", 768},     {"SCENE", "FullScreen", 0},
    {"SCENE", "bpp", 32},         {"SCENE", "hz", 75},
    {"SCENE", "EasyConfig", 1},   {"SCENE", "EffectSound", 50},
    {"SCENE", "BgmSound", 50},    {"SCENE", "NaturalSound", 1},
    {"SCENE", "Shadow", 1},       {"SCENE", "InterfaceBlend", 1},
    {"SCENE", "Stencil", 1},      {"SCENE", "AvatarAttackEffect", 2},
    {"SCENE", "NatualEffect", 1}, {"SCENE", "Light", 2},
    {"SCENE", "MotionBlend", 1},  {"ETC", "CITimestamp", 1},
    {"ETC", "AccKeys", 0},        {"ETC", "DayNight", 0},
    {"ETC", "ShoutCtrl", 1},      {"ETC", "HPMPBar", 1},
    {"UPDATER", "TestMode", 0},   {"UPDATER", "CVer", 1247},
};

bool MoveFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) return false;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) return false;
    fs::remove(from, ec);
    return true;
}

}  // namespace

LauncherSettings DefaultLauncherSettings(const fs::path& installDir) {
    LauncherSettings s;
    s.installDir = installDir;
    const fs::path configDir = platform::paths::ConfigDir();
    s.configPath = configDir / "config.ini";
    // Older versions kept the file under another maker folder beside this one.
    s.oldConfigPath = configDir.parent_path().parent_path() / "PVLMK" / "Orvik" / "config.ini";
    s.logPath = configDir / "Tellwyn.log";
    s.scratchDir = platform::paths::StateDir() / "patches";
    if (const char* url = std::getenv("ORVIK_UPDATE_URL"); url && *url) {
        s.baseUrl = url;
        if (s.baseUrl.back() != '/') s.baseUrl += '/';
    }
    return s;
}

void WriteDefaultConfig(const fs::path& configPath, const std::string& baseUrl) {
    platform::IniFile ini;
    for (const DefaultKey& d : kDefaults) ini.SetInt(d.section, d.key, d.value);
    // The file is readable by others and the key is never read back: a user and password stay out of it.
    ini.SetString("UPDATER", "URL", platform::UrlWithoutCredentials(baseUrl));
    ini.Save(configPath);
}

LauncherConfig ReadLauncherConfig(const LauncherSettings& settings) {
    std::error_code ec;
    if (!fs::exists(settings.configPath, ec)) {
        platform::paths::EnsureDirectory(settings.configPath.parent_path());
        if (!fs::exists(settings.oldConfigPath, ec) || !MoveFile(settings.oldConfigPath, settings.configPath))
            WriteDefaultConfig(settings.configPath, settings.baseUrl);
    }
    LauncherConfig config;
    config.nTestMode = platform::GetPrivateProfileInt("UPDATER", "TestMode", 0, settings.configPath);
    config.nCVer = platform::GetPrivateProfileInt("UPDATER", "CVer", 1315, settings.configPath);
    return config;
}

void CUpdater::ReadConfig() {
    const LauncherConfig config = ReadLauncherConfig(m_settings);
    m_nTestMode = config.nTestMode;
    m_nCVer = config.nCVer;
    m_log.Write("[ReadConfig] CVer: %d\n", m_nCVer);
}

void CUpdater::WriteDefaultConfig() {
    tellwyn::WriteDefaultConfig(m_settings.configPath, m_settings.baseUrl);
}

}  // namespace tellwyn
