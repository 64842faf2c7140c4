#include "client/fx/ogg_bgm.h"

#include <chrono>
#include <cmath>

#include "client/fx/sound_host.h"
#include "platform/paths.h"

namespace fx {

int MusicVolume(int volume) {
    const float scaled = (static_cast<float>(volume) / -100.0f) * 6000.0f;
    return -6000 - static_cast<int>(std::trunc(scaled));
}

COggBgm::COggBgm(CSoundHost& host) : m_Host(host), m_Streamer(host) {}

COggBgm::~COggBgm() {
    EndThread();
    std::lock_guard lock(m_Lock);
    for (size_t i = 0; i < m_Streamer.GetCount(); ++i) m_Streamer.Stop(i);
    m_Streamer.ReleaseAll();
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
        m_Host.Trace("COggBgm::Load failed: " + path);
        return false;
    }
    const size_t slash = path.rfind('/');
    m_Names.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
    return true;
}

int COggBgm::Find(const std::string& name) const {
    for (size_t i = 0; i < m_Names.size(); ++i)
        if (m_Names[i] == name) return static_cast<int>(i);
    return -1;
}

void COggBgm::Play(const std::string& name) {
    if (!m_bMusicOn) return;
    StopAll();
    const int i = Find(name);
    if (i < 0) {
        m_Host.Trace("COggBgm::Play: not loaded: " + name);
        return;
    }
    {
        std::lock_guard lock(m_Lock);
        m_Streamer.Play(static_cast<size_t>(i));
        m_Streamer.SetVolume(static_cast<size_t>(i), m_nVolume);
    }
    StartThread();
}

void COggBgm::Stop(const std::string& name) {
    if (!m_bMusicOn) return;
    const int i = Find(name);
    if (i < 0) {
        m_Host.Trace("COggBgm::Stop: not loaded: " + name);
        return;
    }
    bool playing = false;
    {
        std::lock_guard lock(m_Lock);
        playing = m_Streamer.IsPlaying(static_cast<size_t>(i));
    }
    if (!playing) return;
    EndThread();
    std::lock_guard lock(m_Lock);
    m_Streamer.Stop(static_cast<size_t>(i));
}

void COggBgm::StopAll() {
    EndThread();
    std::lock_guard lock(m_Lock);
    for (size_t i = 0; i < m_Streamer.GetCount(); ++i) m_Streamer.Stop(i);
}

void COggBgm::Enable(bool on) {
    m_bMusicOn = on;
    if (on)
        PlayMapBgm();
    else
        StopAll();
}

void COggBgm::PlayMapBgm() {
    std::string name;
    if (m_Host.GetMapBgmName(name)) Play(name);
}

void COggBgm::SetVolume(int volume) {
    m_nVolume = MusicVolume(volume);
    std::lock_guard lock(m_Lock);
    for (size_t i = 0; i < m_Streamer.GetCount(); ++i) m_Streamer.SetVolume(i, m_nVolume);
}

void COggBgm::Update() {
    std::lock_guard lock(m_Lock);
    m_Streamer.Update();
}

bool COggBgm::IsPlaying(const std::string& name) {
    const int i = Find(name);
    std::lock_guard lock(m_Lock);
    return i >= 0 && m_Streamer.IsPlaying(static_cast<size_t>(i));
}

void COggBgm::StartThread() {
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
    for (;;) {
        {
            std::unique_lock lock(m_StopMutex);
            if (m_StopSignal.wait_for(lock, std::chrono::milliseconds(kPassSleepMs),
                                      [this] { return m_bStopThread; }))
                return;
        }
        Update();
    }
}

}  // namespace fx
