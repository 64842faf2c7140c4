#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "client/fx/effect_host.h"
#include "client/fx/event_system.h"
#include "client/fx/sound_host.h"

// The effects' and the sound's hosts answering as an empty world, for the tests of the effects layer and
// above (neutral_hosts.h holds the world's).
namespace testsupport {

/// Effect and ambient sounds on; no game, map, session or own avatar; nothing counted or traced.
class NeutralSoundHost : public fx::CSoundHost {
public:
    bool IsWaveOn() const override { return true; }
    bool IsNaturalSoundOn() const override { return true; }
    bool IsInGame() const override { return false; }
    void LookupTileGrid(int&, int&) const override {}
    bool GetMapBgmName(std::string&) const override { return false; }
    bool GetMyAvatarPos(float&, float&) const override { return false; }
    bool HasClientSession() const override { return false; }
    fx::CSoundOwner* GetMyAvatarOwner() override { return nullptr; }
    void ForEachSoundOwner(int, const std::function<void(fx::CSoundOwner&, float, float)>&) override {}
    void AddLoadedBytes(int32_t) override {}
    int ReloadLoadingPicture(const std::string&) override { return 0; }
    void SetLoadingFrame(int) override {}
    void Trace(std::string_view) override {}
};

/// A state-event system without data, installed behind GetEventSystem for the scope: no model has an event
/// to play.
class ScopedEventSystem : public fx::CEventSystem {
public:
    ScopedEventSystem() = default;
    ScopedEventSystem(const ScopedEventSystem&) = delete;
    ScopedEventSystem& operator=(const ScopedEventSystem&) = delete;

private:
    CScopedInstall<fx::CEventSystem> m_Install{*this};
};

/// No session (every emitter ends at once), no entity, no sound.
class NeutralEffectHost : public fx::CEffectHost {
public:
    bool HasSession() const override { return false; }
    const fx::CEffectOwner* FindOwner(int32_t, int32_t) const override { return nullptr; }
    void PlayEffectSound(const std::string&) override {}
    void PlaySoundAt(const std::string&, float, float, float) override {}
};

}  // namespace testsupport
