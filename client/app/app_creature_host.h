#pragma once

#include "client/world/creature_host.h"

/// What monsters and NPCs take from the application, the session, the game data and the sound layer.
/// Hover and target, effect scripts, the floating marks and the entities in scope answer as the empty host
/// until picking and the session provide them.
class CAppCreatureHost : public CCreatureHost {
public:
    bool HasClientSession() override;
    /// Monsters and NPCs start a code's effect groups with selector 0.
    void PlayEventOnEntity(uint32_t entityID, int32_t list, int32_t characterID, int32_t code) override;
    fx::CParticle* GetWorldParticles() override { return nullptr; }
    const CEffectTemplate* FindParticlePreset(int32_t id) override;
    bool IsWaveOn() override;
    bool IsAudible(int x, int y, int z) override;
    int AddMonsterSound(fx::CSoundOwner* owner, int soundID, int x, int y, int z) override;
    int AddSound(int soundID, int x, int y, int z) override;
    void DelSound(int slot) override;
    CTexture* FindEffectTexture(const char* name) override;
    CTexture* FindShadowTexture() override;
    int GetLightSetting() override;
    void DrawPlateText(const char* text, int x, int y, uint8_t r, uint8_t g, uint8_t b,
                       bool outlined) override;
    void ReportFatal(const char* text) override;
};
