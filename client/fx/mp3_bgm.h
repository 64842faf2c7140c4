#pragma once

#include <string>

#include "client/fx/bgm_player.h"

// The player for every music file that is not Ogg Vorbis (MP3 and WAV): each loaded file is its own stream,
// run, stopped and rewound on request, refilled once a frame on the main thread and started again from its
// beginning once it has played to its end, so music loops until it is stopped. Several may run at once.
namespace fx {

class CMp3Bgm final : public CBgmPlayer {
public:
    explicit CMp3Bgm(CSoundHost& host);
    ~CMp3Bgm() override;

    void Init();
    /// Opens the file (it must exist and decode); its file-name part becomes its name.
    bool Load(const std::string& path);
    void Play(const std::string& name) override;
    void Stop(const std::string& name);
    void StopAll() override;
    /// Once a frame: refills the running entries and starts again those that reached their end.
    void Update();
    void Release();

    CSoundStream* GetEntry(const std::string& name);

private:
    void CheckGraphEnd(size_t i);
};

}  // namespace fx
