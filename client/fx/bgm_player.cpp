/*
 * Holds what the music players share: finding an entry by its file name, turning the volume into
 * decibels and handing it to the streams, and the trace lines. An entry's index in the name list
 * is also its index in the streamer, so both must grow together and in the same order. The stream
 * calls made here run under the lock, while the name list is read outside it.
 */
#include "client/fx/bgm_player.h"

#include <cmath>

#include "client/fx/sound_host.h"

namespace fx {

// 0 gives -6000, 50 gives -3000 and 100 gives 0.
int MusicVolume(int volume) {
    const float scaled = (static_cast<float>(volume) / -100.0f) * 6000.0f;
    return -6000 - static_cast<int>(std::trunc(scaled));
}

CBgmPlayer::CBgmPlayer(CSoundHost& host, const char* className)
    : m_Host(host), m_Streamer(host), m_szClassName(className) {}

void CBgmPlayer::Enable(bool on) {
    m_bMusicOn = on;
    if (on)
        PlayMapBgm();
    else
        StopAll();
}

void CBgmPlayer::PlayMapBgm() {
    std::string name;
    if (m_Host.GetMapBgmName(name)) Play(name);
}

void CBgmPlayer::SetVolume(int volume) {
    m_nVolume = MusicVolume(volume);
    std::lock_guard lock(m_Lock);
    for (size_t i = 0; i < m_Streamer.GetCount(); ++i) m_Streamer.SetVolume(i, m_nVolume);
}

bool CBgmPlayer::IsPlaying(const std::string& name) {
    const int i = Find(name);
    std::lock_guard lock(m_Lock);
    // An unknown name is -1 and must be caught before the cast makes a huge index of it.
    return i >= 0 && m_Streamer.IsPlaying(static_cast<size_t>(i));
}

int CBgmPlayer::Find(const std::string& name) const {
    for (size_t i = 0; i < m_Names.size(); ++i)
        if (m_Names[i] == name) return static_cast<int>(i);
    return -1;
}

int CBgmPlayer::FindLoaded(const std::string& name, const char* request) const {
    const int i = Find(name);
    if (i < 0) m_Host.Trace(std::string(m_szClassName) + "::" + request + ": not loaded: " + name);
    return i;
}

void CBgmPlayer::AddName(const std::string& path) {
    const size_t slash = path.rfind('/');
    m_Names.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
}

void CBgmPlayer::TraceLoadFailed(const std::string& path) const {
    m_Host.Trace(std::string(m_szClassName) + "::Load failed: " + path);
}

void CBgmPlayer::StopStreams() {
    std::lock_guard lock(m_Lock);
    for (size_t i = 0; i < m_Streamer.GetCount(); ++i) m_Streamer.Stop(i);
}

}  // namespace fx
