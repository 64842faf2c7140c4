/*
 * Exercises the application object's settings and key latches by driving the real classes and
 * looking at the results. The first tests construct CCorvane directly and feed it window messages
 * or look for side effects on disk. The fixture tests put an ini text into a temporary folder
 * tree, call ReadConfig or WriteConfig on a CGLBase, and then compare its fields, the file's text
 * or the sound manager's volumes. The version number in the file decides which keys ReadConfig
 * accepts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "client/app/gl_base.h"
#include "client/app/globals.h"
#include "client/fx/sound_admin.h"
#include "client/world/game_data.h"
#include "tests/client/app/app_fixture.h"

namespace {

// Building the application object touches no file and no display: config.ini is read and the window made
// by Open, a step that can fail and report it.
TEST(AppObject, IsBuiltWithoutReadingConfigOrOpeningAWindow) {
    clienttest::ClientFolders folders;
    CClientGlobals globals;
    CAppServices services;
    {
        CCorvane app(services);
        EXPECT_FALSE(std::filesystem::exists(folders.ConfigFile()));
        EXPECT_EQ(app.GetWindow(), nullptr);
        EXPECT_EQ(&GetApp(), &app);
        // CConfigSettings is a base of CCorvane, so the installed settings must be this very
        // object's base part, not a second instance.
        EXPECT_EQ(&GetConfigSettings(), static_cast<CConfigSettings*>(&app));
    }
    // Checked once the inner scope has destroyed the object: destruction must not write the file
    // either, and must leave no settings object installed.
    EXPECT_FALSE(std::filesystem::exists(folders.ConfigFile()));
    EXPECT_FALSE(CSingleObject<CConfigSettings>::IsInstalled());
}

// The key-down latches of the window procedure are the application object's: a key-down the last object saw
// does not make a lone key-up count as a press for the next one.
TEST(AppObject, AKeyDownSeenByOneApplicationIsNotTheNextOnes) {
    clienttest::ClientFolders folders;
    CClientGlobals globals;
    CAppServices services;
    {
        CCorvane first(services);
        first.WindowProc(WM_KEYDOWN, 'A', 0);
        first.WindowProc(WM_SYSKEYDOWN, VK_MENU, 0);
    }
    CCorvane next(services);
    next.WindowProc(WM_KEYUP, 'A', 0);
    next.WindowProc(WM_SYSKEYUP, VK_MENU, 0);
    next.m_KeyState.NextFrame();
    EXPECT_FALSE(next.m_KeyState.IsKeyMessage('A'));
    EXPECT_FALSE(next.m_KeyState.IsKeyMessage(VK_MENU));
    // The counterpart: a full press on the same object does count, so the two false results above
    // do not come from messages being ignored altogether.
    next.WindowProc(WM_KEYDOWN, 'A', 0);
    next.WindowProc(WM_KEYUP, 'A', 0);
    next.m_KeyState.NextFrame();
    EXPECT_TRUE(next.m_KeyState.IsKeyMessage('A'));
}

// Binary mode keeps line ends as they are, so callers compare exact bytes. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder is created first because a stream does not create one. The temporary stream closes at
// the end of its statement, so the text is on disk before the caller reads it.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Compared byte for byte, so the order of sections and keys counts as much as the values.
const char* const kFirstRunFile =
    "[SCENE]\n"
    "version=40519\n"
    "width=1366\n"
    "height=768\n"
    "FullScreen=0\n"
    "bpp=32\n"
    "hz=75\n"
    "EasyConfig=1\n"
    "EffectSound=50\n"
    "BgmSound=50\n"
    "NaturalSound=1\n"
    "Shadow=1\n"
    "InterfaceBlend=1\n"
    "Stencil=1\n"
    "AvatarAttackEffect=2\n"
    "NatualEffect=1\n"
    "Light=2\n"
    "MotionBlend=1\n"
    "[ETC]\n"
    "CITimestamp=0\n"
    "AccKeys=0\n"
    "DayNight=0\n"
    "ShoutCtrl=1\n"
    "HPMPBar=1\n"
    "DiscordActivity=0\n"
    "[UPDATER]\n"
    "CVer=1252\n"
    "URL=https://update.orvik.invalid/\n"
    "[POSITION]\n"
    "Camera=0\n";

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("ORVIK_UPDATE_URL"); }
    clienttest::ClientFolders m_folders;
    // Reading the settings hands the volumes to the game data's sound manager.
    CAppSoundHost m_soundHost;
    // Declared after the sound host because it is constructed from it; destruction runs in
    // reverse, with the install guard going first.
    CGameData m_gameData{m_soundHost};
    CScopedInstall<CGameData> m_installGameData{m_gameData};
};

TEST_F(ConfigTest, FirstRunCreatesTheFoldersAndWritesTheInMemoryDefaults) {
    CGLBase base;
    base.ReadConfig();
    EXPECT_EQ(ReadAll(m_folders.ConfigFile()), kFirstRunFile);
    // Read back: the written values, not the defaults of missing keys.
    EXPECT_EQ(base.m_nWidth, 1366);
    EXPECT_EQ(base.m_nHeight, 768);
    EXPECT_EQ(base.m_bFullScreen, 0);
    // Proves the value came from the file: a missing CITimestamp key would read as 1.
    EXPECT_EQ(base.m_bCITimestamp, 0);
    EXPECT_EQ(base.m_nCVer, 1252);
}

// The section is spelled [scene] here and [SCENE] in the written file, so this passes only if
// section names are matched without regard to case.
TEST_F(ConfigTest, TheCurrentVersionIsReadKeyByKey) {
    WriteFile(
        m_folders.ConfigFile(),
        "[scene]\nversion=40519\nwidth=1920\nheight=1080\nbpp=16\nhz=60\nFullScreen=7\nEasyConfig=70000\n"
        "EffectSound=abc\nLight=3\nWindow1024Size=5\n[ETC]\nAccKeys=2\nDiscordActivity=1\n"
        "[UPDATER]\nCVer=1400\n[POSITION]\nCamera=-45\n");
    CGLBase base;
    base.ReadConfig();
    EXPECT_EQ(base.m_nWidth, 1920);
    EXPECT_EQ(base.m_nHeight, 1080);
    EXPECT_EQ(base.m_nBpp, 16);
    EXPECT_EQ(base.m_nHz, 60);
    EXPECT_EQ(base.m_bFullScreen, 1);              // any non-zero value is 1
    // 70000 wraps to 4464.
    EXPECT_EQ(base.m_nEasyConfig, 70000 - 65536);  // a 16-bit field
    EXPECT_EQ(base.m_nEffectSound, 0);             // non-numeric reads as 0
    EXPECT_EQ(base.m_nBgmSound, 50);               // missing: the read default
    EXPECT_EQ(base.m_nLight, 3);
    EXPECT_EQ(base.m_bCITimestamp, 1);  // missing: read default 1, not the in-memory 0
    EXPECT_EQ(base.m_bAccKeys, 1);
    EXPECT_EQ(base.m_bDiscordActivity, 1);
    EXPECT_EQ(base.m_nCVer, 1400);
    EXPECT_EQ(base.m_nCamera, -45.0f);
}

TEST_F(ConfigTest, AnOlderVersionReadsOnlyTheOldKeysAndIsNotRewritten) {
    const std::string text =
        "[SCENE]\nversion=40518\nheight=600\nbpp=16\nFullScreen=1\nmp3=0\nwave=0\nLight=3\n[UPDATER]\nCVer="
        "1300\n";
    WriteFile(m_folders.ConfigFile(), text);
    CGLBase base;
    base.ReadConfig();
    // The file has no width, and this path falls back to 640, not to the 1366 of a first run.
    EXPECT_EQ(base.m_nWidth, 640);
    EXPECT_EQ(base.m_nHeight, 600);
    EXPECT_EQ(base.m_nBpp, 16);
    EXPECT_EQ(base.m_nHz, 75);
    EXPECT_EQ(base.m_bFullScreen, 0);  // starts windowed
    EXPECT_EQ(base.m_bMp3, 0);
    EXPECT_EQ(base.m_bWave, 0);
    // Light=3 and CVer=1300 stand in the file but are not read for version 40518, one below the
    // current 40519.
    EXPECT_EQ(base.m_nLight, 2);
    EXPECT_EQ(base.m_nCVer, 1252);
    EXPECT_EQ(ReadAll(m_folders.ConfigFile()), text);
}

TEST_F(ConfigTest, WritingKeepsTheLauncherKeysAndTruncatesTheCamera) {
    WriteFile(m_folders.ConfigFile(),
              "[UPDATER]\nTestMode=1\nCVer=1315\nURL=https://elsewhere.invalid/\n; launcher note\n");
    CGLBase base;
    // Both signs are needed to pin truncation toward zero: rounding down would give -3 here, and
    // rounding up would give 3 for 2.9 below.
    base.m_nCamera = -2.9f;
    base.WriteConfig();
    const std::string text = ReadAll(m_folders.ConfigFile());
    // WriteConfig has no such key or note of its own, so they survive only if it edits the
    // existing text instead of replacing the file.
    EXPECT_NE(text.find("TestMode=1\n"), std::string::npos);
    EXPECT_NE(text.find("; launcher note\n"), std::string::npos);
    EXPECT_NE(text.find("Camera=-2\n"), std::string::npos);
    base.m_nCamera = 2.9f;
    base.WriteConfig();
    EXPECT_NE(ReadAll(m_folders.ConfigFile()).find("Camera=2\n"), std::string::npos);
}

TEST_F(ConfigTest, SoundSettingsGoToTheSoundManager) {
    CClientGlobals globals;
    WriteFile(m_folders.ConfigFile(), "[SCENE]\nversion=40519\nEffectSound=30\nBgmSound=70\n");
    fx::CSoundAdmin* sound = &globals.m_GameData.GetSoundAdmin();
    // Music is switched off first, so the checks below show that ReadConfig turns it on.
    sound->SetBgmFlag(false);
    CGLBase base;
    base.ReadConfig();
    EXPECT_TRUE(sound->GetOggBgm().IsMusicOn());
    EXPECT_TRUE(sound->GetMp3Bgm().IsMusicOn());
    // 70 * 60 - 6000 = -1800; the setting 0 to 100 maps linearly to -6000 to 0.
    EXPECT_EQ(sound->GetOggBgm().GetVolume(), 70 * 60 - 6000);
    EXPECT_EQ(sound->GetMp3Bgm().GetVolume(), 70 * 60 - 6000);
    // Effects use a power curve instead: 30 becomes 0.3, and 0.3 to the power 2.9 is about 0.03.
    EXPECT_FLOAT_EQ(sound->GetEffectSound().GetGain(), std::pow(0.3f, 2.9f));
}

}  // namespace
