#pragma once

#include <string>
#include <vector>

#include "client/fx/sound_stream.h"

// The player for every music file that is not Ogg Vorbis (MP3 and WAV): each loaded file is its own stream,
// run, stopped and rewound on request, refilled once a frame on the main thread and started again from its
// beginning once it has played to its end, so music loops until it is stopped. Several may run at once.
namespace fx {

class CSoundHost;

class CMp3Bgm {
public:
    explicit CMp3Bgm(CSoundHost& host);
    ~CMp3Bgm();
    CMp3Bgm(const CMp3Bgm&) = delete;
    CMp3Bgm& operator=(const CMp3Bgm&) = delete;

    void Init();
    /// Opens the file (it must exist and decode); its file-name part becomes its name.
    bool Load(const std::string& path);
    void Play(const std::string& name);
    void Stop(const std::string& name);
    void StopAll();
    void Enable(bool on);
    void SetMusicOn(bool on) { m_bMusicOn = on; }
    bool IsMusicOn() const { return m_bMusicOn; }
    /// 0..100; in hundredths of a decibel v × 60 − 6000, for every entry.
    void SetVolume(int volume);
    int GetVolume() const { return m_nVolume; }
    /// Once a frame: refills the running entries and starts again those that reached their end.
    void Update();
    void Release();
    void PlayMapBgm();

    bool IsPlaying(const std::string& name);
    int GetLoadedCount() const { return static_cast<int>(m_Names.size()); }
    CSoundStream* GetEntry(const std::string& name);

private:
    int Find(const std::string& name) const;
    void CheckGraphEnd(size_t i);

    CSoundHost& m_Host;
    CSoundStreamer m_Streamer;
    bool m_bMusicOn = true;
    // Grows with the folder: no fixed count of entries, no fixed name length.
    std::vector<std::string> m_Names;
    int m_nVolume = -7500;
};

}  // namespace fx
