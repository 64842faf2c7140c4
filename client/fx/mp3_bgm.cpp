#include "client/fx/mp3_bgm.h"

#include <sys/stat.h>

#include "platform/paths.h"

namespace fx {

namespace {

// A slow frame must not starve the output: up to this many refills of 0.2 s each run per frame while the
// ring holds less than a quarter second ahead.
constexpr int kRefillsPerFrame = 6;

}  // namespace

CMp3Bgm::CMp3Bgm(CSoundHost& host) : CBgmPlayer(host, "CMp3Bgm") {}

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
        TraceLoadFailed(path);
        return false;
    }
    AddName(path);
    return true;
}

CSoundStream* CMp3Bgm::GetEntry(const std::string& name) {
    const int i = Find(name);
    return i < 0 ? nullptr : m_Streamer.GetStream(static_cast<size_t>(i));
}

void CMp3Bgm::Play(const std::string& name) {
    if (!m_bMusicOn) return;
    const int i = FindLoaded(name, "Play");
    if (i < 0) return;
    // Running already: only the volume is given again.
    if (!m_Streamer.IsPlaying(static_cast<size_t>(i))) m_Streamer.Play(static_cast<size_t>(i), 0);
    m_Streamer.SetVolume(static_cast<size_t>(i), m_nVolume);
}

void CMp3Bgm::Stop(const std::string& name) {
    if (!m_bMusicOn) return;
    const int i = FindLoaded(name, "Stop");
    if (i < 0) return;
    m_Streamer.Stop(static_cast<size_t>(i));  // the next run starts from the beginning
}

void CMp3Bgm::StopAll() {
    StopStreams();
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

void CMp3Bgm::Release() {
    StopAll();
    m_Streamer.ReleaseAll();
    m_Names.clear();
}

}  // namespace fx
