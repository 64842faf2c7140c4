#pragma once

#include "client/fx/sound_host.h"

/// What the sound layer takes from the application: the sound options, the own avatar, the current map's
/// music, the loading screen and the trace log.
class CAppSoundHost : public fx::CSoundHost {
public:
    bool IsWaveOn() const override;
    bool IsNaturalSoundOn() const override;
    bool IsInGame() const override;
    void LookupTileGrid(int& x, int& z) const override;
    bool GetMapBgmName(std::string& name) const override;
    bool GetMyAvatarPos(float& x, float& z) const override;
    bool HasClientSession() const override;
    fx::CSoundOwner* GetMyAvatarOwner() override;
    void ForEachSoundOwner(int kind,
                           const std::function<void(fx::CSoundOwner&, float, float)>& visit) override;
    void AddLoadedBytes(int32_t bytes) override;
    int ReloadLoadingPicture(const std::string& path) override;
    void SetLoadingFrame(int frame) override;
    void Trace(std::string_view line) override;
};
