#include "client/fx/mp3_bgm.h"

#include <sys/stat.h>

#include "client/fx/ogg_bgm.h"
#include "client/fx/sound_host.h"
#include "platform/paths.h"

namespace fx {

namespace {

// A slow frame must not starve the output: up to this many refills of 0.2 s each run per frame while the
// ring holds less than a quarter second ahead.
constexpr int kRefillsPerFrame = 6;

}  // namespace

CMp3Bgm::CMp3Bgm(CSoundHost& host) : m_Host(host), m_Streamer(host) {}

CMp3Bgm::~CMp3Bgm() {
    Release();
}

void CMp3Bgm::Init() {
    Release();
    m_Streamer.Init();
    m_bMusicOn = true;
    m_nVolume = -7500;
}

bool CMp3Bgm::Load(const std::string& path) {
    struct stat st {};
    if (!m_Streamer.HasDevice()) m_Streamer.Init();
    const std::string file = platform::paths::ResolveData(path).string();
    if (::stat(file.c_str(), &st) != 0 || m_Streamer.LoadFile(file, true) < 0) {
        m_Host.Trace("CMp3Bgm::Load failed: " + path);
        return false;
    }
    const size_t slash = path.rfind('/');
    m_Names.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
    return true;
}

int CMp3Bgm::Find(const std::string& name) const {
    for (size_t i = 0; i < m_Names.size(); ++i)
        if (m_Names[i] == name) return static_cast<int>(i);
    return -1;
}

CSoundStream* CMp3Bgm::GetEntry(const std::string& name) {
    const int i = Find(name);
    return i < 0 ? nullptr : m_Streamer.GetStream(static_cast<size_t>(i));
}

void CMp3Bgm::Play(const std::string& name) {
    if (!m_bMusicOn) return;
    const int i = Find(name);
    if (i < 0) {
        m_Host.Trace("CMp3Bgm::Play: not loaded: " + name);
        return;
    }
    // Running already: only the volume is given again.
    if (!m_Streamer.IsPlaying(static_cast<size_t>(i))) m_Streamer.Play(static_cast<size_t>(i), 0);
    m_Streamer.SetVolume(static_cast<size_t>(i), m_nVolume);
}

void CMp3Bgm::Stop(const std::string& name) {
    if (!m_bMusicOn) return;
    const int i = Find(name);
    if (i < 0) {
        m_Host.Trace("CMp3Bgm::Stop: not loaded: " + name);
        return;
    }
    m_Streamer.Stop(static_cast<size_t>(i));  // the next run starts from the beginning
}

void CMp3Bgm::StopAll() {
    for (size_t i = 0; i < m_Streamer.GetCount(); ++i) m_Streamer.Stop(i);
}

void CMp3Bgm::Enable(bool on) {
    m_bMusicOn = on;
    if (on)
        PlayMapBgm();
    else
        StopAll();
}

void CMp3Bgm::PlayMapBgm() {
    std::string name;
    if (m_Host.GetMapBgmName(name)) Play(name);
}

void CMp3Bgm::SetVolume(int volume) {
    m_nVolume = MusicVolume(volume);
    for (size_t i = 0; i < m_Streamer.GetCount(); ++i) m_Streamer.SetVolume(i, m_nVolume);
}

void CMp3Bgm::Update() {
    for (size_t i = 0; i < m_Streamer.GetCount(); ++i) {
        CSoundStream* stream = m_Streamer.GetStream(i);
        if (!stream->IsPlaying()) continue;
        for (int n = 0; n < kRefillsPerFrame && stream->Update() > 0; ++n) {
        }
        CheckGraphEnd(i);
    }
}

void CMp3Bgm::CheckGraphEnd(size_t i) {
    CSoundStream* stream = m_Streamer.GetStream(i);
    if (!stream->HasEnded()) return;
    stream->Stop();
    stream->Play(0);
    stream->SetVolume(m_nVolume);
}

bool CMp3Bgm::IsPlaying(const std::string& name) {
    const int i = Find(name);
    return i >= 0 && m_Streamer.IsPlaying(static_cast<size_t>(i));
}

void CMp3Bgm::Release() {
    StopAll();
    m_Streamer.ReleaseAll();
    m_Names.clear();
}

}  // namespace fx
