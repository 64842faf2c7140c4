#pragma once

#include <cstdint>

class CAvatarEntity;
class CMonsterEntity;
class CTexture;
class CEffectTemplate;
namespace fx {
class CParticle;
class CSoundOwner;
}  // namespace fx

/// What monsters and NPCs take from the session, the effect and sound layers and the application. The
/// base class answers as an empty world: no session, nothing hovered, no sound, no effects.
class CCreatureHost {
public:
    virtual ~CCreatureHost() = default;

    /// A client session is open (the skinned bodies are drawn only then).
    virtual bool HasClientSession() { return false; }
    /// The own avatar hovers over or targets the monster: its name plate and glow are drawn.
    virtual bool IsHoveredOrTarget(int32_t /*monsterID*/) { return false; }
    virtual CAvatarEntity* FindAvatarEntity(int32_t /*id*/) { return nullptr; }
    virtual CMonsterEntity* FindMonsterEntity(int32_t /*id*/) { return nullptr; }
    /// The position of an avatar in scope that still has its record; false when there is none.
    virtual bool GetAvatarPos(int32_t /*id*/, float /*pos*/[3]) { return false; }
    /// The own particle pool of an avatar in scope, null when none.
    virtual fx::CParticle* GetAvatarParticles(int32_t /*id*/) { return nullptr; }
    /// The world's particle pool, null when none.
    virtual fx::CParticle* GetWorldParticles() { return nullptr; }
    virtual const CEffectTemplate* FindParticlePreset(int32_t /*id*/) { return nullptr; }
    /// The event system plays the sound event of a code on an entity.
    virtual void PlayEventOnEntity(uint32_t /*entityID*/, int32_t /*list*/, int32_t /*characterID*/,
                                   int32_t /*code*/) {}
    /// Starts an effect script as an entity effect from a monster at a model-space point.
    virtual void StartEntityEffect(int32_t /*scriptID*/, int32_t /*sourceID*/, int32_t /*targetAvatarID*/,
                                   const float /*pos*/[3]) {}
    /// Effect sound is switched on ("wave").
    virtual bool IsWaveOn() { return false; }
    virtual bool IsAudible(int /*x*/, int /*y*/, int /*z*/) { return false; }
    /// A looping sound owned by the monster; its slot, -1 when none could play.
    virtual int AddMonsterSound(fx::CSoundOwner* /*owner*/, int /*soundID*/, int /*x*/, int /*y*/,
                                int /*z*/) {
        return -1;
    }
    virtual int AddSound(int /*soundID*/, int /*x*/, int /*y*/, int /*z*/) { return -1; }
    virtual void DelSound(int /*slot*/) {}
    /// A floating damage number at a world point.
    virtual void AddMark(float /*x*/, float /*y*/, float /*z*/, int32_t /*amount*/, int32_t /*type*/) {}
    /// The digit texture of the floating numbers, null when none.
    virtual CTexture* FindEffectTexture(const char* /*name*/) { return nullptr; }
    /// The shadow texture "entity_shadow.shd" of the game data's texture bank, null when missing.
    virtual CTexture* FindShadowTexture() { return nullptr; }
    /// The "Light" setting (3 = no lighting).
    virtual int GetLightSetting() { return 2; }
    /// Draws a text at window pixel (x, y) measured from the bottom, in font 4, optionally outlined.
    virtual void DrawPlateText(const char* /*text*/, int /*x*/, int /*y*/, uint8_t /*r*/, uint8_t /*g*/,
                               uint8_t /*b*/, bool /*outlined*/) {}
    /// A fault inside the per-frame drawing: written to the ring log, the application asked to exit.
    virtual void ReportFatal(const char* /*text*/) {}
};

/// The installed host; the empty base host until the application installs its own. Null restores it; the
/// host must outlive its installation (tests use CScopedCreatureHost).
CCreatureHost& GetCreatureHost();
void SetCreatureHost(CCreatureHost* host);

class CScopedCreatureHost {
public:
    explicit CScopedCreatureHost(CCreatureHost& host);
    ~CScopedCreatureHost();
    CScopedCreatureHost(const CScopedCreatureHost&) = delete;
    CScopedCreatureHost& operator=(const CScopedCreatureHost&) = delete;

private:
    CCreatureHost* m_pPrevious;
};
