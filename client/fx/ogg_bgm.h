#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "client/fx/bgm_player.h"

// The music player for Ogg Vorbis files, with the thread that refills the playing stream. Only one music
// plays at a time. The thread runs only while a music plays; every stream operation of the main thread and
// every refill pass hold the player's lock, and the thread is told to stop and joined (with no lock held)
// before anything it uses goes away.
namespace fx {

class COggBgm final : public CBgmPlayer {
public:
    static constexpr int kPassSleepMs = 45;
    /// The refill thread's name among the process's threads.
    static constexpr const char* kThreadName = "corvane-music";

    explicit COggBgm(CSoundHost& host);
    ~COggBgm() override;

    /// Opens the streamer on the process's audio output; called before the first load.
    void InitSound();
    bool Load(const std::string& path);
    /// Stops all music, then streams the music loaded under exactly this file name (on its own thread).
    void Play(const std::string& name) override;
    void Stop(const std::string& name);
    void StopAll() override;
    /// One refill pass.
    void Update();
    /// Ends the thread, then releases every stream and forgets the loaded names: nothing plays again.
    void Release();

    bool IsThreadRunning() const { return m_Thread.joinable(); }

private:
    void StartThread();
    void EndThread();
    void ThreadMain();

    // Main thread only: the thread is started and joined there.
    std::thread m_Thread;
    std::mutex m_StopMutex;
    std::condition_variable m_StopSignal;
    bool m_bStopThread = false;
};

}  // namespace fx
