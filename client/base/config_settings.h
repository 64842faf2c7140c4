#pragma once

#include <cstdint>
#include <filesystem>

#include "client/base/single_object.h"

/// The version key of the current config.ini layout; a file without it is read as the older format.
inline constexpr int kConfigFileVersion = 40519;

/// The configuration settings of config.ini (the section and key of each beside it). The options window
/// edits them and the sound, scene and interface code read them, so they sit below every layer.
struct CConfigSettings {
    int32_t m_nWidth = 640;             // SCENE width
    int32_t m_nHeight = 480;            // SCENE height
    int32_t m_nBpp = 32;                // SCENE bpp
    int32_t m_nHz = 75;                 // SCENE hz
    uint8_t m_bFullScreen = 0;          // SCENE FullScreen
    int16_t m_nEasyConfig = 1;          // SCENE EasyConfig
    int32_t m_nEffectSound = 50;        // SCENE EffectSound
    int32_t m_nBgmSound = 50;           // SCENE BgmSound
    uint8_t m_bNaturalSound = 1;        // SCENE NaturalSound
    int16_t m_nShadow = 1;              // SCENE Shadow
    uint8_t m_bInterfaceBlend = 1;      // SCENE InterfaceBlend
    uint8_t m_bStencil = 1;             // SCENE Stencil
    int16_t m_nAvatarAttackEffect = 2;  // SCENE AvatarAttackEffect
    uint8_t m_bNatualEffect = 1;        // SCENE NatualEffect
    int16_t m_nLight = 2;               // SCENE Light
    int16_t m_nMotionBlend = 1;         // SCENE MotionBlend
    uint8_t m_bCITimestamp = 0;         // ETC CITimestamp
    uint8_t m_bAccKeys = 0;             // ETC AccKeys
    uint8_t m_bDayNight = 0;            // ETC DayNight
    uint8_t m_bShoutCtrl = 1;           // ETC ShoutCtrl
    uint8_t m_bHPMPBar = 1;             // ETC HPMPBar
    uint8_t m_bDiscordActivity = 0;     // ETC DiscordActivity
    int32_t m_nCVer = 1252;             // UPDATER CVer
    float m_nCamera = 0.0f;             // POSITION Camera, a whole number in the file
    uint8_t m_bWave = 1;                // SCENE wave, older format only
    uint8_t m_bMp3 = 1;                 // SCENE mp3, older format only
    int32_t m_nResolutionIndex = -1;    // never saved; -1 none chosen
};

/// config.ini in the user's configuration folder.
std::filesystem::path ConfigFilePath();
/// Reads the file into the settings; a missing file is first written with 1366x768 and the other defaults.
void ReadConfigFile(CConfigSettings& settings, const std::filesystem::path& path);
/// Updates the keys in place, keeping every other key; a file that cannot be read is left alone.
void WriteConfigFile(const CConfigSettings& settings, const std::filesystem::path& path);

/// The settings of the run (the application object's); tests install their own with CScopedInstall.
inline CConfigSettings& GetConfigSettings() {
    return CSingleObject<CConfigSettings>::Get();
}
