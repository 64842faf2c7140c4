/*
 * Opens the audio output, loads the music and effect folders, and passes play requests to the
 * player that fits. Music goes to the Ogg player or the other one by the end of its name; effects
 * are looked up by name and played by index. That index is the position in the effect name list,
 * and the waves are loaded under the same number, so the list must keep its order after loading.
 * The host supplies the sound options, the avatar's position and the map's music.
 */
#include "client/fx/sound_admin.h"

#include <algorithm>

#include "client/base/client_log.h"
#include "netlib/saturating.h"
#include "platform/file_enum.h"
#include "platform/game_random.h"
#include "platform/paths.h"

namespace fx {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

/// The files of a folder in listing order, without "." and ".." and without folders.
std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> names;
    platform::CFileEnum files;
    platform::FindData entry;
    for (bool more = files.FindFirst(folder + "*.*", &entry); more; more = files.FindNext(&entry)) {
        if (entry.name == "." || entry.name == ".." || (entry.attrib & platform::kFileAttrSubdir)) continue;
        names.push_back(entry.name);
    }
    return names;
}

std::string Resolved(const std::string& name) {
    return platform::paths::ResolveData(name).string();
}

}  // namespace

CSoundAdmin::CSoundAdmin(CSoundHost& host)
    : m_Host(host),
      m_pOggBgm(std::make_unique<COggBgm>(host)),
      m_pMp3Bgm(std::make_unique<CMp3Bgm>(host)),
      m_pSound(std::make_unique<cal_sound>(host)) {}

CSoundAdmin::~CSoundAdmin() {
    Release();
}

// The players let go of their sources and buffers before the output closes beneath them. The
// destructor calls this too, so after an explicit call it runs a second time on the same players.
void CSoundAdmin::Release() {
    m_pSound->KillALData();
    m_pMp3Bgm->Release();
    m_pOggBgm->Release();  // ends the streaming thread first
    m_pDevice.reset();
}

bool CSoundAdmin::OpenDevice() {
    std::string error;
    m_pDevice = AudioDevice::OpenDefault(&error);
    if (!m_pDevice) {
        // The one word the player's logs have of it: the game goes on silent.
        const std::string line = "sound: " + error + ", the game goes on without sound";
        WriteRingLog(line);
        m_Host.Trace(line);
    }
    // Runs even when no output was opened, so the effect player is set up either way.
    m_pSound->Init();
    return m_pDevice != nullptr;
}

void CSoundAdmin::UseDevice(std::unique_ptr<AudioDevice> device) {
    m_pDevice = std::move(device);
    m_pSound->Init();
}

// The output comes first because the loaders fill players that work on it. One handed in by
// UseDevice is kept.
void CSoundAdmin::LoadSound() {
    if (!m_pDevice) OpenDevice();
    LoadBgmList();
    LoadEffectList();
}

void CSoundAdmin::LoadBgmList() {
    for (const std::string& name : ListFiles(kBgmFolder)) {
        // The extension is looked for anywhere in the lower-cased name, so "A.OGG" matches. Ogg
        // and mp3 names keep their spelling, wav names are stored in lower case.
        const std::string lower = Lower(name);
        if (Contains(lower, ".ogg") || Contains(lower, ".mp3"))
            m_BgmNames.push_back(name);
        else if (Contains(lower, ".wav"))
            m_BgmNames.push_back(lower);
    }
    LoadBgmFiles();
}

// Both players are set up before the first file is loaded into either.
void CSoundAdmin::LoadBgmFiles() {
    m_pOggBgm->InitSound();
    m_pMp3Bgm->Init();
    for (const std::string& name : m_BgmNames) {
        const std::string path = std::string(kBgmFolder) + name;
        if (IsOggName(path))
            m_pOggBgm->Load(path);
        else
            m_pMp3Bgm->Load(path);
    }
}

void CSoundAdmin::LoadEffectList() {
    for (const std::string& name : ListFiles(kEffectFolder)) {
        const std::string lower = Lower(name);
        if (Contains(lower, ".wav") || Contains(lower, ".ogg")) m_EffectNames.push_back(name);
    }
    LoadEffectSoundList();
}

void CSoundAdmin::LoadEffectSoundList() {
    // The list position becomes the wave's number, the same one FindEffectSound returns.
    for (size_t i = 0; i < m_EffectNames.size(); ++i)
        m_pSound->LoadWave(static_cast<int>(i), Resolved(std::string(kEffectFolder) + m_EffectNames[i]));
    const int frames = m_Host.ReloadLoadingPicture("LoadImage/new_logo.shd");
    m_Host.SetLoadingFrame(ChooseLoadingFrame(frames));
}

int CSoundAdmin::ChooseLoadingFrame(int frames) {
    // Must return early: with one frame every remainder is 0 and the loop below would never end.
    if (frames <= 1) return 0;
    int frame = 0;
    while (frame == 0) frame = game_rand() % frames;
    // Frame 0 is drawn again until another comes up; with two frames the result is thus frame 1.
    return frame;
}

// A linear search; when two names differ only in case, the first one listed wins.
int CSoundAdmin::FindEffectSound(const std::string& name) const {
    const std::string lower = Lower(name);
    for (size_t i = 0; i < m_EffectNames.size(); ++i)
        if (Lower(m_EffectNames[i]) == lower) return static_cast<int>(i);
    return -1;
}

void CSoundAdmin::PlayEffectSound(const std::string& name) {
    // The name "NULL" stands for no sound.
    if (!m_Host.IsWaveOn() || name == "NULL") return;
    float x = 0, z = 0;
    if (!m_Host.GetMyAvatarPos(x, z)) return;
    // Coordinates become whole numbers, and ones beyond the int range are held at its ends. Height
    // is passed as 0.
    m_pSound->Add(FindEffectSound(name), SaturatingCast<int>(x), 0, SaturatingCast<int>(z));
}

int CSoundAdmin::PlaySoundAt(const std::string& name, int loop, float x, float y, float z, short kind) {
    // A kind other than 0 or 1 is not tied to an option and plays regardless.
    if ((kind == 0 && !m_Host.IsWaveOn()) || (kind == 1 && !m_Host.IsNaturalSoundOn())) return -1;
    const int index = FindEffectSound(name);
    if (index < 0) return -1;
    return m_pSound->Add(index, loop, SaturatingCast<int>(x), SaturatingCast<int>(y), SaturatingCast<int>(z));
}

bool CSoundAdmin::IsOggName(const std::string& name) {
    // Shorter names must leave here, since size() - 3 is unsigned and would wrap to a huge
    // position, at which substr throws.
    if (name.size() < 3) return false;
    const std::string tail = name.substr(name.size() - 3);
    return tail == "ogg" || tail == "OGG";
}

int CSoundAdmin::PlayBgm(const std::string& name) {
    if (IsOggName(name))
        m_pOggBgm->Play(name);
    else
        m_pMp3Bgm->Play(name);
    return 0;
}

void CSoundAdmin::StopBgm(const std::string& name) {
    if (IsOggName(name))
        m_pOggBgm->Stop(name);
    else
        m_pMp3Bgm->Stop(name);
}

// The old music stops before the map is asked, so a map without music is silent.
void CSoundAdmin::PlayMapBgm() {
    StopAllBgm();
    std::string name;
    if (m_Host.GetMapBgmName(name)) PlayBgm(name);
}

void CSoundAdmin::StopAllBgm() {
    m_pOggBgm->StopAll();
    m_pMp3Bgm->StopAll();
}

void CSoundAdmin::EnableBgm(bool on) {
    m_pOggBgm->Enable(on);
    m_pMp3Bgm->Enable(on);
}

void CSoundAdmin::UpdateBgm() {
    // Only this player is driven from the frame; the Ogg player streams on its own thread.
    m_pMp3Bgm->Update();
}

void CSoundAdmin::SetBgmFlag(bool on) {
    m_pOggBgm->SetMusicOn(on);
    m_pMp3Bgm->SetMusicOn(on);
}

}  // namespace fx
