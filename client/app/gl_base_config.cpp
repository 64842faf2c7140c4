#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/app/gl_base.h"
#include "client/app/services_world.h"
#include "platform/ini.h"
#include "platform/paths.h"

namespace {

// Where the operator's update server lies; the launcher writes the same key.
constexpr const char* kDefaultUpdateBaseUrl = "https://update.orvik.invalid/";

std::string UpdateBaseUrl() {
    if (const char* url = std::getenv("ORVIK_UPDATE_URL"); url && *url) return url;
    return kDefaultUpdateBaseUrl;
}

uint8_t Bool(int v) {
    return v != 0 ? 1 : 0;
}

}  // namespace

std::filesystem::path CGLBase::ConfigPath() {
    return platform::paths::ConfigDir() / "config.ini";
}

void CGLBase::ReadConfig() {
    const std::filesystem::path path = ConfigPath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        platform::paths::EnsureDirectory(path.parent_path());
        m_nWidth = 1366;
        m_nHeight = 768;
        WriteConfig();
    }

    platform::IniFile ini;
    ini.Load(path);
    if (ini.GetInt("SCENE", "version", 0) == kConfigVersion) {
        ini.GetInt("SCENE", "Window1024Size", 1024);
        m_nWidth = ini.GetInt("SCENE", "width", 1366);
        m_nHeight = ini.GetInt("SCENE", "height", 768);
        m_nBpp = ini.GetInt("SCENE", "bpp", 32);
        m_nHz = ini.GetInt("SCENE", "hz", 75);
        m_bFullScreen = Bool(ini.GetInt("SCENE", "FullScreen", 1));
        m_nEasyConfig = static_cast<int16_t>(ini.GetInt("SCENE", "EasyConfig", 1));
        m_nEffectSound = ini.GetInt("SCENE", "EffectSound", 50);
        m_nBgmSound = ini.GetInt("SCENE", "BgmSound", 50);
        m_bNaturalSound = Bool(ini.GetInt("SCENE", "NaturalSound", 1));
        m_nShadow = static_cast<int16_t>(ini.GetInt("SCENE", "Shadow", 1));
        m_bInterfaceBlend = Bool(ini.GetInt("SCENE", "InterfaceBlend", 1));
        m_bStencil = Bool(ini.GetInt("SCENE", "Stencil", 1));
        m_nAvatarAttackEffect = static_cast<int16_t>(ini.GetInt("SCENE", "AvatarAttackEffect", 2));
        m_bNatualEffect = Bool(ini.GetInt("SCENE", "NatualEffect", 1));
        m_nLight = static_cast<int16_t>(ini.GetInt("SCENE", "Light", 2));
        m_nMotionBlend = static_cast<int16_t>(ini.GetInt("SCENE", "MotionBlend", 1));
        m_bCITimestamp = Bool(ini.GetInt("ETC", "CITimestamp", 1));
        m_bAccKeys = Bool(ini.GetInt("ETC", "AccKeys", 0));
        m_bDayNight = Bool(ini.GetInt("ETC", "DayNight", 0));
        m_bShoutCtrl = Bool(ini.GetInt("ETC", "ShoutCtrl", 1));
        m_bHPMPBar = Bool(ini.GetInt("ETC", "HPMPBar", 1));
        m_bDiscordActivity = Bool(ini.GetInt("ETC", "DiscordActivity", 0));
        m_nCVer = ini.GetInt("UPDATER", "CVer", 1247);
        m_nCamera = static_cast<float>(ini.GetInt("POSITION", "Camera", 0));
    } else {
        m_nWidth = ini.GetInt("SCENE", "width", 640);
        m_nHeight = ini.GetInt("SCENE", "height", 480);
        m_nBpp = ini.GetInt("SCENE", "bpp", 32);
        m_nHz = ini.GetInt("SCENE", "hz", 75);
        m_bMp3 = Bool(ini.GetInt("SCENE", "mp3", 1));
        m_bWave = Bool(ini.GetInt("SCENE", "wave", 1));
    }

    // The music players are switched on whatever the music switch says.
    CGameData* data = GetGameData();
    if (CSoundAdmin* sound = data ? data->GetSoundAdmin() : nullptr) {
        sound->SetBgmFlag(1);
        sound->GetOggBgm().SetVolume(m_nBgmSound);
        sound->GetMp3Bgm().SetVolume(m_nBgmSound);
        sound->GetEffectSound().SetVolume(m_nEffectSound);
    }
}

void CGLBase::WriteConfig() {
    const std::filesystem::path path = ConfigPath();
    platform::IniFile ini;
    // A file that cannot be read is not overwritten: it holds the launcher's keys too.
    if (!ini.Load(path)) return;
    ini.SetInt("SCENE", "version", kConfigVersion);
    ini.SetInt("SCENE", "width", m_nWidth);
    ini.SetInt("SCENE", "height", m_nHeight);
    ini.SetInt("SCENE", "FullScreen", m_bFullScreen);
    ini.SetInt("SCENE", "bpp", m_nBpp);
    ini.SetInt("SCENE", "hz", m_nHz);
    ini.SetInt("SCENE", "EasyConfig", m_nEasyConfig);
    ini.SetInt("SCENE", "EffectSound", m_nEffectSound);
    ini.SetInt("SCENE", "BgmSound", m_nBgmSound);
    ini.SetInt("SCENE", "NaturalSound", m_bNaturalSound);
    ini.SetInt("SCENE", "Shadow", m_nShadow);
    ini.SetInt("SCENE", "InterfaceBlend", m_bInterfaceBlend);
    ini.SetInt("SCENE", "Stencil", m_bStencil);
    ini.SetInt("SCENE", "AvatarAttackEffect", m_nAvatarAttackEffect);
    ini.SetInt("SCENE", "NatualEffect", m_bNatualEffect);
    ini.SetInt("SCENE", "Light", m_nLight);
    ini.SetInt("SCENE", "MotionBlend", m_nMotionBlend);
    ini.SetInt("ETC", "CITimestamp", m_bCITimestamp);
    ini.SetInt("ETC", "AccKeys", m_bAccKeys);
    ini.SetInt("ETC", "DayNight", m_bDayNight);
    ini.SetInt("ETC", "ShoutCtrl", m_bShoutCtrl);
    ini.SetInt("ETC", "HPMPBar", m_bHPMPBar);
    ini.SetInt("ETC", "DiscordActivity", m_bDiscordActivity);
    ini.SetInt("UPDATER", "CVer", m_nCVer);
    ini.SetString("UPDATER", "URL", UpdateBaseUrl());
    ini.SetInt("POSITION", "Camera", static_cast<int>(std::trunc(m_nCamera)));
    ini.Save(path);
    platform::paths::InvalidateListing(path.parent_path());
}
