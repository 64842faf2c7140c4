#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "client/fx/effect_host.h"
#include "client/fx/sound_host.h"
#include "client/world/creature_host.h"
#include "client/world/map_services.h"

// Hosts that answer as an empty world: no game, no session, nothing found, nothing played or drawn. Tests
// that need a host but not its answers use them, and fakes that answer a few methods derive from them.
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

/// A client session that places no NPC; no effect texture, sound or game-data bank; frame step 0, Light 2,
/// the camera at the origin.
class NeutralMapServices : public CMapServices {
public:
    bool HasClientSession() override { return true; }
    void CreateNPCEntity(const CObject&) override {}
    CTexture* GetEffectTexture(const std::string&) override { return nullptr; }
    CTextureBank* GetGameTextureBank() override { return nullptr; }
    float GetFrameStep() override { return 0.0f; }
    int FindEffectSound(const std::string&) override { return -1; }
    int GetLightSetting() override { return 2; }
    void GetCamera(float eye[3], float lookAt[3]) override {
        for (int i = 0; i < 3; ++i) eye[i] = lookAt[i] = 0.0f;
    }
};

/// No session, nothing hovered, no sound, no effects, Light 2.
class NeutralCreatureHost : public CCreatureHost {
public:
    bool HasClientSession() override { return false; }
    bool IsHoveredOrTarget(int32_t) override { return false; }
    CAvatarEntity* FindAvatarEntity(int32_t) override { return nullptr; }
    CMonsterEntity* FindMonsterEntity(int32_t) override { return nullptr; }
    bool GetAvatarPos(int32_t, float[3]) override { return false; }
    fx::CParticle* GetAvatarParticles(int32_t) override { return nullptr; }
    fx::CParticle* GetWorldParticles() override { return nullptr; }
    const CEffectTemplate* FindParticlePreset(int32_t) override { return nullptr; }
    void PlayEventOnEntity(uint32_t, int32_t, int32_t, int32_t) override {}
    void StartEntityEffect(int32_t, int32_t, int32_t, const float[3]) override {}
    bool IsWaveOn() override { return false; }
    bool IsAudible(int, int, int) override { return false; }
    int AddMonsterSound(fx::CSoundOwner*, int, int, int, int) override { return -1; }
    int AddSound(int, int, int, int) override { return -1; }
    void DelSound(int) override {}
    void AddMark(float, float, float, int32_t, int32_t) override {}
    CTexture* FindEffectTexture(const char*) override { return nullptr; }
    CTexture* FindShadowTexture() override { return nullptr; }
    int GetLightSetting() override { return 2; }
    void DrawPlateText(const char*, int, int, uint8_t, uint8_t, uint8_t, bool) override {}
    void ReportFatal(const char*) override {}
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
