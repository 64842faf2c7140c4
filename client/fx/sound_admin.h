#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/fx/audio_device.h"
#include "client/fx/cal_sound.h"
#include "client/fx/mp3_bgm.h"
#include "client/fx/ogg_bgm.h"
#include "client/fx/sound_host.h"

// The one object through which the client plays sound: it owns the audio output and the three players
// (streamed Ogg music, the other music, positional effect sounds), lists the two sound folders, turns effect
// file names into their indexes, routes music by file extension and applies the sound options.
namespace fx {

class CSoundAdmin {
public:
    static constexpr const char* kEffectFolder = "Sound/effect/";
    static constexpr const char* kBgmFolder = "Sound/bgm/";

    /// Builds the players; the output is opened by OpenDevice (or handed in by UseDevice).
    explicit CSoundAdmin(CSoundHost& host);
    virtual ~CSoundAdmin();
    CSoundAdmin(const CSoundAdmin&) = delete;
    CSoundAdmin& operator=(const CSoundAdmin&) = delete;

    /// Opens the system's default output; false (sound stays silent) when there is none.
    bool OpenDevice();
    /// Plays through the device given (tests hand a loopback device).
    void UseDevice(std::unique_ptr<AudioDevice> device);
    /// Ends all sound for good, as the destructor does: every source, buffer and stream is released, the
    /// music thread ended and the output closed. The players stay, silent. For a process that ends without
    /// taking its objects down: nothing may touch the audio library while it cleans up at exit.
    void Release();
    AudioDevice* GetDevice() { return m_pDevice.get(); }

    /// Lists both folders and loads what they hold; opens the default output first when none is open.
    void LoadSound();
    void LoadBgmList();
    void LoadBgmFiles();
    void LoadEffectList();
    void LoadEffectSoundList();

    /// Index of the effect whose name equals this one without regard to ASCII case; -1 when none does.
    int FindEffectSound(const std::string& name) const;
    /// A one-shot at the own avatar's position.
    void PlayEffectSound(const std::string& name);
    /// kind 0 needs the effect-sound option, kind 1 the ambient-sound option. The slot, or -1.
    int PlaySoundAt(const std::string& name, int loop, float x, float y, float z, short kind);

    int PlayBgm(const std::string& name);
    void StopBgm(const std::string& name);
    void PlayMapBgm();
    void StopAllBgm();
    void EnableBgm(bool on);
    void UpdateBgm();
    void SetBgmFlag(bool on);

    /// The last three characters are exactly "ogg" or "OGG".
    static bool IsOggName(const std::string& name);
    /// The loading picture's frame: 0 for one frame or none, else a random one of 1..n-1.
    static int ChooseLoadingFrame(int frames);

    COggBgm& GetOggBgm() { return *m_pOggBgm; }
    CMp3Bgm& GetMp3Bgm() { return *m_pMp3Bgm; }
    cal_sound& GetEffectSound() { return *m_pSound; }
    const std::vector<std::string>& GetEffectNames() const { return m_EffectNames; }
    const std::vector<std::string>& GetBgmNames() const { return m_BgmNames; }

private:
    CSoundHost& m_Host;
    // Declared first: it outlives every source, buffer and stream of the players.
    std::unique_ptr<AudioDevice> m_pDevice;
    std::unique_ptr<COggBgm> m_pOggBgm;
    std::unique_ptr<CMp3Bgm> m_pMp3Bgm;
    std::unique_ptr<cal_sound> m_pSound;
    std::vector<std::string> m_EffectNames;
    std::vector<std::string> m_BgmNames;
};

}  // namespace fx
