/*
 * Runs Ogg music by pairing streamer calls on the main thread with a refill thread. Play silences
 * everything, starts the stream under m_Lock and only then starts the thread; Stop and StopAll
 * join the thread before they stop a stream. m_StopMutex guards just the stop flag.
 */
#include "client/fx/ogg_bgm.h"

#include <pthread.h>

#include <chrono>

#include "client/fx/sound_host.h"
#include "platform/paths.h"

namespace fx {

COggBgm::COggBgm(CSoundHost& host) : CBgmPlayer(host, "COggBgm") {}

COggBgm::~COggBgm() {
    Release();
}

void COggBgm::Release() {
    // Must come before the lock is taken: the join inside waits for a pass that may itself need
    // m_Lock, so holding it here would deadlock.
    StopAll();
    std::lock_guard lock(m_Lock);
    m_Streamer.ReleaseAll();
    m_Names.clear();
}

void COggBgm::InitSound() {
    std::lock_guard lock(m_Lock);
    m_Streamer.Init();
}

bool COggBgm::Load(const std::string& path) {
    int index = -1;
    {
        std::lock_guard lock(m_Lock);
        index = m_Streamer.LoadFile(platform::paths::ResolveData(path).string());
    }
    if (index < 0) {
        TraceLoadFailed(path);
        return false;
    }
    // Added only after a successful load, because the index found for a name is used as the
    // stream's index.
    AddName(path);
    return true;
}

void COggBgm::Play(const std::string& name) {
    if (!m_bMusicOn) return;
    // Runs before the lookup, so asking for a name that is not loaded still ends the current
    // music.
    StopAll();
    const int i = FindLoaded(name, "Play");
    if (i < 0) return;
    {
        std::lock_guard lock(m_Lock);
        m_Streamer.Play(static_cast<size_t>(i));
        m_Streamer.SetVolume(static_cast<size_t>(i), m_nVolume);
    }
    StartThread();
}

void COggBgm::Stop(const std::string& name) {
    if (!m_bMusicOn) return;
    const int i = FindLoaded(name, "Stop");
    if (i < 0) return;
    bool playing = false;
    {
        std::lock_guard lock(m_Lock);
        playing = m_Streamer.IsPlaying(static_cast<size_t>(i));
    }
    // An idle entry returns here, which leaves the thread running for whichever other music is
    // playing.
    if (!playing) return;
    EndThread();
    std::lock_guard lock(m_Lock);
    m_Streamer.Stop(static_cast<size_t>(i));
}

void COggBgm::StopAll() {
    EndThread();
    StopStreams();
}

void COggBgm::Update() {
    std::lock_guard lock(m_Lock);
    m_Streamer.Update();
}

void COggBgm::StartThread() {
    // Assigning to a std::thread that is still joinable would terminate the process, so the old
    // one is joined first.
    EndThread();
    {
        std::lock_guard lock(m_StopMutex);
        m_bStopThread = false;
    }
    m_Thread = std::thread([this] { ThreadMain(); });
}

void COggBgm::EndThread() {
    if (!m_Thread.joinable()) return;
    {
        std::lock_guard lock(m_StopMutex);
        m_bStopThread = true;
    }
    m_StopSignal.notify_all();
    // Joined with no lock held: the thread finishes the pass it is in, which takes the player's lock.
    m_Thread.join();
    m_Host.Trace("--------Sound Thread end");
}

void COggBgm::ThreadMain() {
    // Named for whoever looks at the process's threads (a debugger, top, a test of how the program ends).
    pthread_setname_np(pthread_self(), kThreadName);
    for (;;) {
        {
            std::unique_lock lock(m_StopMutex);
            // The flag is tested before waiting, so a stop signalled early is not missed. A
            // timeout yields false and leads to a refill; a stop ends the wait at once.
            if (m_StopSignal.wait_for(lock, std::chrono::milliseconds(kPassSleepMs),
                                      [this] { return m_bStopThread; }))
                return;
        }
        Update();
    }
}

}  // namespace fx
