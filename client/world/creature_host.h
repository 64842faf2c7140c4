#pragma once

#include <cstdint>

#include "client/base/single_object.h"

class CAvatarEntity;
class CMonsterEntity;
class CTexture;
class CEffectTemplate;
namespace fx {
class CParticle;
class CSoundOwner;
}  // namespace fx

/// What monsters and NPCs take from the session, the effect and sound layers and the application.
class CCreatureHost {
public:
    virtual ~CCreatureHost() = default;

    /// A client session is open (the skinned bodies are drawn only then).
    virtual bool HasClientSession() = 0;
    /// The own avatar hovers over or targets the monster: its name plate and glow are drawn.
    virtual bool IsHoveredOrTarget(int32_t monsterID) = 0;
    virtual CAvatarEntity* FindAvatarEntity(int32_t id) = 0;
    virtual CMonsterEntity* FindMonsterEntity(int32_t id) = 0;
    /// The position of an avatar in scope that still has its record; false when there is none.
    virtual bool GetAvatarPos(int32_t id, float pos[3]) = 0;
    /// The own particle pool of an avatar in scope, null when none.
    virtual fx::CParticle* GetAvatarParticles(int32_t id) = 0;
    /// The world's particle pool, null when none.
    virtual fx::CParticle* GetWorldParticles() = 0;
    virtual const CEffectTemplate* FindParticlePreset(int32_t id) = 0;
    /// The event system plays the sound event of a code on an entity.
    virtual void PlayEventOnEntity(uint32_t entityID, int32_t list, int32_t characterID, int32_t code) = 0;
    /// Starts an effect script as an entity effect from a monster at a model-space point.
    virtual void StartEntityEffect(int32_t scriptID, int32_t sourceID, int32_t targetAvatarID,
                                   const float pos[3]) = 0;
    /// Effect sound is switched on ("wave").
    virtual bool IsWaveOn() = 0;
    virtual bool IsAudible(int x, int y, int z) = 0;
    /// A looping sound owned by the monster; its slot, -1 when none could play.
    virtual int AddMonsterSound(fx::CSoundOwner* owner, int soundID, int x, int y, int z) = 0;
    virtual int AddSound(int soundID, int x, int y, int z) = 0;
    virtual void DelSound(int slot) = 0;
    /// A floating damage number at a world point.
    virtual void AddMark(float x, float y, float z, int32_t amount, int32_t type) = 0;
    /// The digit texture of the floating numbers, null when none.
    virtual CTexture* FindEffectTexture(const char* name) = 0;
    /// The shadow texture "entity_shadow.shd" of the game data's texture bank, null when missing.
    virtual CTexture* FindShadowTexture() = 0;
    /// The "Light" setting (3 = no lighting).
    virtual int GetLightSetting() = 0;
    /// Draws a text at window pixel (x, y) measured from the bottom, in font 4, optionally outlined.
    virtual void DrawPlateText(const char* text, int x, int y, uint8_t r, uint8_t g, uint8_t b,
                               bool outlined) = 0;
    /// A fault inside the per-frame drawing: written to the ring log, the application asked to exit.
    virtual void ReportFatal(const char* text) = 0;
};

/// The installed host; using it before one was installed is a fault of the start-up order. The host must
/// outlive its installation (tests use CScopedCreatureHost).
inline CCreatureHost& GetCreatureHost() {
    return CSingleObject<CCreatureHost>::Get();
}
using CScopedCreatureHost = CScopedInstall<CCreatureHost>;
