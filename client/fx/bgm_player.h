#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "client/fx/sound_stream.h"

// What the two music players keep alike: the loaded music by file name, the music-on switch, the volume
// given to every entry, and the streamer that holds one stream per loaded file. Each player keeps its own
// way of playing (one music on a refill thread, or several refilled once a frame) and its own loading.
namespace fx {

class CSoundHost;

class CBgmPlayer {
public:
    virtual ~CBgmPlayer() = default;
    CBgmPlayer(const CBgmPlayer&) = delete;
    CBgmPlayer& operator=(const CBgmPlayer&) = delete;

    virtual void Play(const std::string& name) = 0;
    virtual void StopAll() = 0;
    /// Switches music on (the map's music starts) or off (all music stops).
    void Enable(bool on);
    void PlayMapBgm();
    /// Sets the music-on switch without starting or stopping anything.
    void SetMusicOn(bool on) { m_bMusicOn = on; }
    bool IsMusicOn() const { return m_bMusicOn; }
    /// 0..100; in hundredths of a decibel v × 60 − 6000, for every entry.
    void SetVolume(int volume);
    int GetVolume() const { return m_nVolume; }

    bool IsPlaying(const std::string& name);
    int GetLoadedCount() const { return static_cast<int>(m_Names.size()); }

    /// The lock every stream operation of the shared code holds; tests inspect a stream under it.
    std::mutex& GetLock() { return m_Lock; }
    CSoundStreamer& GetStreamer() { return m_Streamer; }

protected:
    /// className names the player in its trace lines.
    CBgmPlayer(CSoundHost& host, const char* className);

    int Find(const std::string& name) const;
    /// The entry of this name, or -1 after a trace line naming the request that missed.
    int FindLoaded(const std::string& name, const char* request) const;
    /// Keeps the file-name part of the path as the name of the entry just loaded.
    void AddName(const std::string& path);
    void TraceLoadFailed(const std::string& path) const;
    /// Stops every entry; the next run of each starts from its beginning.
    void StopStreams();

    CSoundHost& m_Host;
    bool m_bMusicOn = true;
    int m_nVolume = -7500;
    // Only a player with a refill thread of its own needs it; the other takes it uncontended.
    std::mutex m_Lock;
    CSoundStreamer m_Streamer;
    // Names of no fixed length: the list grows with the folder.
    std::vector<std::string> m_Names;

private:
    const char* m_szClassName;
};

/// v × 60 − 6000 as the players compute it, in single precision.
int MusicVolume(int volume);

}  // namespace fx
