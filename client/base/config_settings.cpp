/*
 * Loads the settings from config.ini and saves them back, going through an in-memory IniFile in
 * both directions. Reading first has the writer create a missing file, then loads it and lets the
 * version key choose between the full set of keys and a short older one. Writing loads the
 * existing file, changes its own keys and saves the whole, so section and key names must agree
 * between the two functions.
 */
#include "client/base/config_settings.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/url_opener.h"

namespace {

// Where the operator's update server lies; the launcher writes the same key.
constexpr const char* kDefaultUpdateBaseUrl = "https://update.orvik.invalid/";

// The environment variable wins when it is set and not empty. It is looked up on each call, so
// every save records the address in force at that moment.
std::string UpdateBaseUrl() {
    if (const char* url = std::getenv("ORVIK_UPDATE_URL"); url && *url) return url;
    return kDefaultUpdateBaseUrl;
}

// The test against zero comes before the narrowing: a plain cast to uint8_t would turn 256 into 0,
// while this gives 1.
uint8_t Bool(int v) {
    return v != 0 ? 1 : 0;
}

}  // namespace

std::filesystem::path ConfigFilePath() {
    return platform::paths::ConfigDir() / "config.ini";
}

void ReadConfigFile(CConfigSettings& s, const std::filesystem::path& path) {
    std::error_code ec;
    // With an error_code the check does not throw; if it fails it returns false, and the path is
    // then handled like a missing file.
    if (!std::filesystem::exists(path, ec)) {
        platform::paths::EnsureDirectory(path.parent_path());
        s.m_nWidth = 1366;
        s.m_nHeight = 768;
        // The other fields go out as the caller passed them in, and the read below takes them from
        // the file again. With m_nCVer at 1252 the new file holds 1252; the fallback 1247 is for a
        // current file that lacks the key.
        WriteConfigFile(s, path);
    }

    platform::IniFile ini;
    ini.Load(path);
    if (ini.GetInt("SCENE", "version", 0) == kConfigFileVersion) {
        ini.GetInt("SCENE", "Window1024Size", 1024);
        s.m_nWidth = ini.GetInt("SCENE", "width", 1366);
        s.m_nHeight = ini.GetInt("SCENE", "height", 768);
        s.m_nBpp = ini.GetInt("SCENE", "bpp", 32);
        s.m_nHz = ini.GetInt("SCENE", "hz", 75);
        s.m_bFullScreen = Bool(ini.GetInt("SCENE", "FullScreen", 1));
        // The cast keeps the low 16 bits, so 65537 in the file would arrive as 1.
        s.m_nEasyConfig = static_cast<int16_t>(ini.GetInt("SCENE", "EasyConfig", 1));
        s.m_nEffectSound = ini.GetInt("SCENE", "EffectSound", 50);
        s.m_nBgmSound = ini.GetInt("SCENE", "BgmSound", 50);
        s.m_bNaturalSound = Bool(ini.GetInt("SCENE", "NaturalSound", 1));
        s.m_nShadow = static_cast<int16_t>(ini.GetInt("SCENE", "Shadow", 1));
        s.m_bInterfaceBlend = Bool(ini.GetInt("SCENE", "InterfaceBlend", 1));
        s.m_bStencil = Bool(ini.GetInt("SCENE", "Stencil", 1));
        s.m_nAvatarAttackEffect = static_cast<int16_t>(ini.GetInt("SCENE", "AvatarAttackEffect", 2));
        s.m_bNatualEffect = Bool(ini.GetInt("SCENE", "NatualEffect", 1));
        s.m_nLight = static_cast<int16_t>(ini.GetInt("SCENE", "Light", 2));
        s.m_nMotionBlend = static_cast<int16_t>(ini.GetInt("SCENE", "MotionBlend", 1));
        s.m_bCITimestamp = Bool(ini.GetInt("ETC", "CITimestamp", 1));
        s.m_bAccKeys = Bool(ini.GetInt("ETC", "AccKeys", 0));
        s.m_bDayNight = Bool(ini.GetInt("ETC", "DayNight", 0));
        s.m_bShoutCtrl = Bool(ini.GetInt("ETC", "ShoutCtrl", 1));
        s.m_bHPMPBar = Bool(ini.GetInt("ETC", "HPMPBar", 1));
        s.m_bDiscordActivity = Bool(ini.GetInt("ETC", "DiscordActivity", 0));
        s.m_nCVer = ini.GetInt("UPDATER", "CVer", 1247);
        s.m_nCamera = static_cast<float>(ini.GetInt("POSITION", "Camera", 0));
    } else {
        // Only these six fields are set from an older file; the rest keep the caller's values. A
        // later save stamps the current version, after which mp3 and wave are no longer read.
        s.m_nWidth = ini.GetInt("SCENE", "width", 640);
        s.m_nHeight = ini.GetInt("SCENE", "height", 480);
        s.m_nBpp = ini.GetInt("SCENE", "bpp", 32);
        s.m_nHz = ini.GetInt("SCENE", "hz", 75);
        s.m_bMp3 = Bool(ini.GetInt("SCENE", "mp3", 1));
        s.m_bWave = Bool(ini.GetInt("SCENE", "wave", 1));
    }
}

void WriteConfigFile(const CConfigSettings& s, const std::filesystem::path& path) {
    platform::IniFile ini;
    // A file that cannot be read is not overwritten: it holds the launcher's keys too.
    if (!ini.Load(path)) return;
    ini.SetInt("SCENE", "version", kConfigFileVersion);
    ini.SetInt("SCENE", "width", s.m_nWidth);
    ini.SetInt("SCENE", "height", s.m_nHeight);
    ini.SetInt("SCENE", "FullScreen", s.m_bFullScreen);
    ini.SetInt("SCENE", "bpp", s.m_nBpp);
    ini.SetInt("SCENE", "hz", s.m_nHz);
    ini.SetInt("SCENE", "EasyConfig", s.m_nEasyConfig);
    ini.SetInt("SCENE", "EffectSound", s.m_nEffectSound);
    ini.SetInt("SCENE", "BgmSound", s.m_nBgmSound);
    ini.SetInt("SCENE", "NaturalSound", s.m_bNaturalSound);
    ini.SetInt("SCENE", "Shadow", s.m_nShadow);
    ini.SetInt("SCENE", "InterfaceBlend", s.m_bInterfaceBlend);
    ini.SetInt("SCENE", "Stencil", s.m_bStencil);
    ini.SetInt("SCENE", "AvatarAttackEffect", s.m_nAvatarAttackEffect);
    ini.SetInt("SCENE", "NatualEffect", s.m_bNatualEffect);
    ini.SetInt("SCENE", "Light", s.m_nLight);
    ini.SetInt("SCENE", "MotionBlend", s.m_nMotionBlend);
    ini.SetInt("ETC", "CITimestamp", s.m_bCITimestamp);
    ini.SetInt("ETC", "AccKeys", s.m_bAccKeys);
    ini.SetInt("ETC", "DayNight", s.m_bDayNight);
    ini.SetInt("ETC", "ShoutCtrl", s.m_bShoutCtrl);
    ini.SetInt("ETC", "HPMPBar", s.m_bHPMPBar);
    ini.SetInt("ETC", "DiscordActivity", s.m_bDiscordActivity);
    ini.SetInt("UPDATER", "CVer", s.m_nCVer);
    // Others can read the file: a user and password in the address stay out of it.
    ini.SetString("UPDATER", "URL", platform::UrlWithoutCredentials(UpdateBaseUrl()));
    // The fraction is dropped toward zero: 2.7 is stored as 2 and -2.7 as -2, and the next read
    // returns that whole number.
    ini.SetInt("POSITION", "Camera", static_cast<int>(std::trunc(s.m_nCamera)));
    ini.Save(path);
    platform::paths::InvalidateListing(path.parent_path());
}
