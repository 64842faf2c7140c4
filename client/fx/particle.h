#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/math_lib.h"

class CTexture;
class CEffectTemplate;
class CEffectProp;

namespace fx {

/// One sprite particle of a pool. Ages, mid times and lifetimes count pool steps; velocities are units per
/// step.
struct stParticle {
    bool m_bLoop = false;
    bool m_bAlive = false;
    OPENGLVECTOR3 m_vPos;
    OPENGLVECTOR3 m_vVel;
    float m_fSteer = 0;
    OPENGLVECTOR3 m_vColour;
    float m_fAge = 0;
    float m_fMidTime = 0;
    float m_fLifeTime = 0;
    OPENGLVECTOR3 m_vKeys[3];
    float m_fAngles[3] = {};
    OPENGLVECTOR3 m_vTargetVel;
    int32_t m_nShape = 0;
    CTexture* m_pTexture = nullptr;
    bool m_bAdditive = false;
    bool m_bDepthTest = false;
    float m_fFrameSpeed = 0;
    int32_t m_nFrameOffset = 0;
    // Counts the spawns into this slot, so that a handle to an earlier particle cannot end a later one.
    uint32_t m_nGeneration = 0;
};

struct stTextParticle {
    bool m_bAlive = false;
    std::string m_strText;
    OPENGLVECTOR3 m_vPos;
    OPENGLVECTOR3 m_vVel;
    float m_fSteer = 0;
    float m_fAge = 0;
    float m_fLifeTime = 0;
    float m_fSize = 0;
    OPENGLVECTOR3 m_vTargetVel;
    bool m_bAdditive = false;
    bool m_bDepthTest = false;
};

class CParticle;

/// What a spawn hands out: a particle that its owner may end. It knows when its pool is gone or when the
/// slot has since been taken by another particle, and then does nothing.
class CParticleHandle {
public:
    CParticleHandle() = default;
    explicit operator bool() const { return !m_Pool.expired(); }
    /// True while the particle it names is alive.
    bool IsAlive() const;
    /// Ends the particle it names (what writing 0 through the alive flag did).
    void Kill() const;
    int32_t GetIndex() const { return m_nIndex; }

private:
    friend class CParticle;
    stParticle* Find() const;

    std::weak_ptr<CParticle*> m_Pool;
    int32_t m_nIndex = -1;
    uint32_t m_nGeneration = 0;
};

/// What the spawn operation takes; vectors and angles as the preset gives them.
struct ParticleSpawn {
    OPENGLVECTOR3 pos;
    OPENGLVECTOR3 vel;
    OPENGLVECTOR3 targetVel;
    float steer = 0;
    OPENGLVECTOR3 colour;
    float midTime = 0;
    float lifeTime = 0;
    float startAge = 0;
    int32_t velSpread = 0;
    int32_t angleSpread = 0;
    OPENGLVECTOR3 keys[3];
    float angles[3] = {};
    int32_t shape = 0;
    CTexture* texture = nullptr;
    bool additive = false;
    bool depthTest = false;
    bool loop = false;
    float frameSpeed = 0;
    bool randomFrame = false;
};

/// A fixed pool of sprite particles, sized once by its owner; a spawn takes the first dead record and a
/// full pool drops it.
class CParticle {
public:
    CParticle();
    virtual ~CParticle();
    CParticle(const CParticle&) = delete;
    CParticle& operator=(const CParticle&) = delete;

    void Init(int32_t n);
    /// Sizes the pool as Init does but takes its memory at the first spawn: an owner made by the thousand
    /// (monsters coming into view) that mostly never spawns a particle pays nothing for its pool.
    void InitOnFirstSpawn(int32_t n);
    void InitText(int32_t n);
    void ClearAll();
    /// Keeps the digit texture "effect_number_001.shd" as the lookup finds it (the effect-texture manager).
    void LoadNumberTexture(const std::function<CTexture*(const std::string&)>& lookup) {
        m_pNumberTexture = lookup ? lookup("effect_number_001.shd") : nullptr;
    }
    CTexture* GetNumberTexture() const { return m_pNumberTexture; }

    CParticleHandle Spawn(const ParticleSpawn& s);
    /// The preset of the store installed with SetParticlePresets.
    CParticleHandle SpawnPreset(const OPENGLVECTOR3& pos, int32_t presetId, bool loop);
    CParticleHandle SpawnFromPreset(const CEffectTemplate& preset);
    CParticleHandle SpawnFromPresetAt(const CEffectTemplate& preset, float x, float y, float z);
    CParticleHandle SpawnFromPresetBetween(float fromX, float fromY, float fromZ, float toX, float toY,
                                           float toZ, const CEffectTemplate& preset, bool absolute);
    CParticleHandle SpawnFromPresetExact(const OPENGLVECTOR3& pos, const CEffectTemplate& preset);

    void Update(float step);
    /// Draws through the effects' GL layer (particle_draw.cpp).
    void Draw();

    int32_t GetCount() const { return static_cast<int32_t>(m_Particles.size()); }
    int32_t GetTextCount() const { return static_cast<int32_t>(m_TextParticles.size()); }
    const stParticle& GetParticle(int32_t i) const { return m_Particles[static_cast<size_t>(i)]; }
    stParticle& GetParticle(int32_t i) { return m_Particles[static_cast<size_t>(i)]; }
    int32_t CountAlive() const;

    float m_fJitter = 0;
    OPENGLVECTOR3 m_vRight, m_vUp, m_vBack;

private:
    friend class CParticleHandle;
    CParticleHandle Spawn(const ParticleSpawn& s, OPENGLVECTOR3 pos, bool loop);
    ParticleSpawn FromPreset(const CEffectTemplate& preset) const;
    void DrawShape(const stParticle& p, float w, float h, float alpha, float angle, bool textured);

    std::vector<stParticle> m_Particles;
    size_t m_nDeferred = 0;  // the size InitOnFirstSpawn asked for, while nothing has been spawned
    std::vector<stTextParticle> m_TextParticles;
    CTexture* m_pNumberTexture = nullptr;
    std::shared_ptr<CParticle*> m_pSelf;
};

/// The jitter of a whole-number range s: rand() % (s + 1) - s / 2; a range of 0 (or below) gives 0.
float SpreadJitter(int32_t s);

/// The preset store the pools spawn from by id; the game data installs its own. Null: no presets.
void SetParticlePresets(const CEffectProp* presets);
const CEffectProp* GetParticlePresets();

/// Pools advance by one step per 0.05 s of frame time, at most one step a frame.
class CParticleStepper {
public:
    static constexpr float kStepTime = 0.05f;
    /// True when a step is due this frame.
    bool Advance(float frameTime) {
        m_fAccumulated += frameTime;
        if (m_fAccumulated <= kStepTime) return false;
        m_fAccumulated -= kStepTime;
        return true;
    }
    float m_fAccumulated = 0;
};

}  // namespace fx
