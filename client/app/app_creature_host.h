#pragma once

#include "client/engine/texture.h"
#include "client/world/avatar_entity.h"
#include "client/world/creature_host.h"
#include "client/world/monster_entity.h"

/// What monsters and NPCs take from the application, the session, the game data and the sound layer.
/// The entities in scope are the client session's; hover and target are the own avatar's; a code's effect
/// groups start through the event system; floating numbers go to the game data's marks. The world's
/// particle pool answers as the empty host until the application holds it.
class CAppCreatureHost : public CCreatureHost {
public:
    bool HasClientSession() override;
    CAvatarEntity* FindAvatarEntity(int32_t id) override;
    CMonsterEntity* FindMonsterEntity(int32_t id) override;
    bool IsHoveredOrTarget(int32_t monsterID) override;
    fx::CParticle* GetAvatarParticles(int32_t id) override;
    void StartEntityEffect(int32_t scriptID, int32_t sourceID, int32_t targetAvatarID,
                           const float pos[3]) override;
    bool GetAvatarPos(int32_t id, float pos[3]) override;
    /// Monsters and NPCs start a code's effect groups with selector 0.
    void PlayEventOnEntity(uint32_t entityID, int32_t list, int32_t characterID, int32_t code) override;
    fx::CParticle* GetWorldParticles() override;
    const CEffectTemplate* FindParticlePreset(int32_t id) override;
    bool IsWaveOn() override;
    bool IsAudible(int x, int y, int z) override;
    int AddMonsterSound(fx::CSoundOwner* owner, int soundID, int x, int y, int z) override;
    int AddSound(int soundID, int x, int y, int z) override;
    void DelSound(int slot) override;
    void AddMark(float x, float y, float z, int32_t amount, int32_t type) override;
    CTexture* FindEffectTexture(const char* name) override;
    CTexture* FindShadowTexture() override;
    int GetLightSetting() override;
    void DrawPlateText(const char* text, int x, int y, uint8_t r, uint8_t g, uint8_t b,
                       bool outlined) override;
    void ReportFatal(const char* text) override;
};
