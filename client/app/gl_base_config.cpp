/*
 * Moves the settings between the object's fields and config.ini; a read also passes the volumes on
 * to the sound players, which belong to the game data, so that object must exist first.
 */
#include <filesystem>

#include "client/app/gl_base.h"
#include "client/fx/sound_admin.h"
#include "client/world/game_data.h"
#include "platform/paths.h"

std::filesystem::path CGLBase::ConfigPath() {
    return ConfigFilePath();
}

void CGLBase::ReadConfig() {
    ReadConfigFile(*this, ConfigPath());

    // The music players are switched on whatever the music switch says.
    fx::CSoundAdmin& sound = GetGameData().GetSoundAdmin();
    sound.SetBgmFlag(1);
    sound.GetOggBgm().SetVolume(m_nBgmSound);
    sound.GetMp3Bgm().SetVolume(m_nBgmSound);
    sound.GetEffectSound().SetVolume(m_nEffectSound);
}

void CGLBase::WriteConfig() {
    WriteConfigFile(*this, ConfigPath());
}
