#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/fx/sound_stream.h"

// The music player for Ogg Vorbis files: the loaded music by file name, the music-on switch, the volume,
// and the thread that refills the playing stream. Only one music plays at a time. The thread runs only while
// a music plays; every stream operation of the main thread and every refill pass hold one lock, and the
// thread is told to stop and joined (with no lock held) before anything it uses goes away.
namespace fx {

class CSoundHost;

class COggBgm {
public:
    static constexpr int kPassSleepMs = 45;

    explicit COggBgm(CSoundHost& host);
    virtual ~COggBgm();
    COggBgm(const COggBgm&) = delete;
    COggBgm& operator=(const COggBgm&) = delete;

    /// Opens the streamer on the process's audio output; called before the first load.
    void InitSound();
    bool Load(const std::string& path);
    /// Stops all music, then streams the music loaded under exactly this file name (on its own thread).
    void Play(const std::string& name);
    void Stop(const std::string& name);
    void StopAll();
    void Enable(bool on);
    /// Sets the music-on switch without starting or stopping anything.
    void SetMusicOn(bool on) { m_bMusicOn = on; }
    bool IsMusicOn() const { return m_bMusicOn; }
    /// 0..100; in hundredths of a decibel v × 60 − 6000.
    void SetVolume(int volume);
    int GetVolume() const { return m_nVolume; }
    /// One refill pass.
    void Update();
    void PlayMapBgm();

    bool IsPlaying(const std::string& name);
    bool IsThreadRunning() const { return m_Thread.joinable(); }
    int GetLoadedCount() const { return static_cast<int>(m_Names.size()); }

    /// The lock every stream operation holds; tests inspect a stream under it.
    std::mutex& GetLock() { return m_Lock; }
    CSoundStreamer& GetStreamer() { return m_Streamer; }

private:
    int Find(const std::string& name) const;
    void StartThread();
    void EndThread();
    void ThreadMain();

    CSoundHost& m_Host;
    bool m_bMusicOn = true;
    // Main thread only: the thread is started and joined there.
    std::thread m_Thread;
    std::mutex m_StopMutex;
    std::condition_variable m_StopSignal;
    bool m_bStopThread = false;
    // Names of no fixed length: the list grows with the folder.
    std::vector<std::string> m_Names;
    std::mutex m_Lock;
    CSoundStreamer m_Streamer;
    int m_nVolume = -7500;
};

/// v × 60 − 6000 as the players compute it, in single precision.
int MusicVolume(int volume);

}  // namespace fx
