#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "client/engine/math_lib.h"

class CTexture;
class CParticleManager;
namespace engine {
class CFixObj;
}  // namespace engine
namespace fx {
class CEffectHost;
class CEffectOwner;
}  // namespace fx

/// Where an emitter's particles come from or go to: kind 1 an avatar and 2 a monster (x, y, z then an
/// offset from the entity), anything else a plain point at x, y, z.
struct EffectAnchor {
    int32_t m_nKind = 0;
    int32_t m_nID = 0;
    float x = 0, y = 0, z = 0;
};

/// The emitter template values, named by what they do. Flags are true when their template field is
/// nonzero; a mesh or texture of null means none.
struct ParticleAIParams {
    // Emitter look.
    engine::CFixObj* m_pEmitterMesh = nullptr;
    CTexture* m_pEmitterTexture = nullptr;
    float m_fEmitterColour[3] = {};
    float m_fEmitterAlpha = 0;
    bool m_bEmitterAdditive = false;
    bool m_bFaceYaw = false;
    bool m_bFacePitch = false;
    int16_t m_nWeaponMode = 0;
    // Particle look.
    engine::CFixObj* m_pParticleMesh = nullptr;
    CTexture* m_pParticleTexture = nullptr;
    float m_fParticleColour[3] = {};
    float m_fTrailAlphaStart = 0;
    float m_fTrailAlphaEnd = 0;
    bool m_bParticleAdditive = false;
    int32_t m_nTrailLength = 0;
    int32_t m_nTrailStep = 0;
    bool m_bRibbon = false;
    float m_fWidthFactor = 0;
    float m_fRotationFactor = 0;
    // Motion.
    float m_fFadeIn = 0;
    float m_fFadeOut = 0;
    float m_fVelocityTransfer = 0;
    float m_fDirectionKeep = 0;
    float m_fSpeed = 0;
    bool m_bJitter = false;
    float m_fJitterInterval = 0;
    float m_fGravity = 0;
    bool m_bBoxOnTarget = false;
    float m_fBoxMaxXZ = 0, m_fBoxMaxY = 0, m_fBoxMinXZ = 0, m_fBoxMinY = 0;
    float m_fSizeFactor = 0;
    bool m_bPulse = false;
    float m_fPulseInterval = 0;
    float m_fGrowthXZ = 0, m_fGrowthY = 0;
    float m_fSizeMaxXZ = 0, m_fSizeMaxY = 0, m_fSizeMinXZ = 0, m_fSizeMinY = 0;
    float m_fSpin[3] = {};
    int16_t m_nMotionMode = 0;
    // Particles.
    int16_t m_nPlacementMode = 0;
    float m_fScriptInterval = 0;
    float m_fUnused72 = 0;
    int16_t m_nEndMode = 0;
    float m_fLife = 0;
    int32_t m_nParticleCount = 0;
    int32_t m_nPerActivation = 0;
    float m_fTimeStep = 0;
    bool m_bRandomStartFrame = false;
    float m_fFrameSpeed = 0;
    bool m_bRandomSpread = false;
    float m_fSpreadMaxXZ = 0, m_fSpreadMaxY = 0, m_fSpreadMinXZ = 0, m_fSpreadMinY = 0;
    bool m_bRandomSize = false;
    float m_fStartSizeXZ = 0, m_fStartSizeY = 0;
    bool m_bRandomRotation = false;
    float m_fStartRotation[3] = {};
    int32_t m_nEndScriptID = -1;
    int32_t m_nPeriodicScriptID = -1;
};

/// One particle of an emitter's pool. Its trail lives in the emitter (CParticleAI::GetTrail).
struct SubParticle {
    bool m_bAlive = false;
    float m_fAge = 0;
    float m_fJitterClock = 0;
    float m_fEndClock = 0;
    float m_fPulseClock = 0;
    float m_fFrameOffset = 0;
    OPENGLVECTOR3 m_vSize;
    OPENGLVECTOR3 m_vSizeChange;
    OPENGLVECTOR3 m_vRotation;
    OPENGLVECTOR3 m_vMotion;
    OPENGLVECTOR3 m_vVelocity;
    float m_fScriptClock = 0;
    /// The source avatar's weapon mesh, drawn with the particle; not owned.
    engine::CFixObj* m_pWeaponMesh = nullptr;
    EffectAnchor m_Target;
};

/// A 3D effect emitter: built once from an emitter template, woken by effect scripts, stepped and drawn
/// every frame with a fixed pool of particles.
class CParticleAI {
public:
    /// Pools and trails are allocated from template values: a hostile template is held to these, and one
    /// emitter never holds more than kMaxTrailPositions trail positions (the trail is cut to fit).
    static constexpr int32_t kMaxParticles = 1024;
    static constexpr int32_t kMaxTrailPositions = 1 << 16;
    /// The longest update a frame may hand over, in seconds.
    static constexpr float kMaxFrameTime = 0.08f;

    CParticleAI() = default;
    virtual ~CParticleAI() = default;
    CParticleAI(const CParticleAI&) = delete;
    CParticleAI& operator=(const CParticleAI&) = delete;
    CParticleAI(CParticleAI&&) = default;
    CParticleAI& operator=(CParticleAI&&) = default;

    void SetId(int32_t id) { m_nID = id; }
    int32_t GetId() const { return m_nID; }
    void SetEmitterModel(engine::CFixObj* mesh, CTexture* texture, float r, float g, float b, float alpha,
                         bool additive, bool faceYaw, bool facePitch, int16_t weaponMode);
    void SetParticleModel(engine::CFixObj* mesh, CTexture* texture, float r, float g, float b,
                          float trailAlphaStart, float trailAlphaEnd, bool additive, int32_t trailLength,
                          int32_t trailStep, bool ribbon, float widthFactor, float rotationFactor);
    void SetMotionParam(float fadeIn, float fadeOut, float velocityTransfer, float directionKeep, float speed,
                        bool jitter, float jitterInterval, float gravity, bool boxOnTarget, float boxMaxXZ,
                        float boxMaxY, float boxMinXZ, float boxMinY, float sizeFactor, bool pulse,
                        float pulseInterval, float growthXZ, float growthY, float sizeMaxXZ, float sizeMaxY,
                        float sizeMinXZ, float sizeMinY, float spinX, float spinY, float spinZ,
                        int16_t motionMode);
    /// Sets the particle values and allocates the pool (the old one goes): the only allocation. The setters
    /// are inline: a load of the game data configures hundreds of emitters with seventy values each.
    void CreateParticles(int16_t placementMode, float scriptInterval, float unused72, int16_t endMode,
                         float life, int32_t particleCount, int32_t perActivation, float timeStep,
                         bool randomStartFrame, float frameSpeed, bool randomSpread, float spreadMaxXZ,
                         float spreadMaxY, float spreadMinXZ, float spreadMinY, bool randomSize,
                         float startSizeXZ, float startSizeY, bool randomRotation, float rotX, float rotY,
                         float rotZ, int32_t endScriptId, int32_t periodicScriptId);

    /// The game side: entities, session and sounds; null uses the installed one. Must outlive use.
    void SetHost(fx::CEffectHost* host);
    void SetSourceTarget(const EffectAnchor& source, const EffectAnchor& target);
    /// Wakes idle particles at the source; returns how many woke.
    int Activate();
    /// One simulation step when one is due; with a manager, particles start effect scripts on it.
    void Update(float seconds, CParticleManager* manager);
    void Draw();

    const ParticleAIParams& GetParams() const { return m_Params; }
    const std::vector<SubParticle>& GetParticles() const { return m_Particles; }
    /// Positions per particle (at least 1; position 0 is the current one).
    int32_t GetTrailLength() const { return m_nTrailLength; }
    std::span<const OPENGLVECTOR3> GetTrail(size_t particle) const;
    const EffectAnchor& GetSource() const { return m_Source; }
    const EffectAnchor& GetTarget() const { return m_Target; }
    float GetEmitterClock() const { return m_fEmitterClock; }
    float GetAccumulator() const { return m_fAccumulator; }
    int32_t GetLastWoken() const { return m_nLastWoken; }
    size_t GetAliveCount() const;

private:
    // The pool and trails for the particle count and trail length set last.
    void CreatePool();
    std::span<OPENGLVECTOR3> Trail(size_t particle);
    const fx::CEffectOwner* Find(const EffectAnchor& a) const;
    bool UsesWeaponPoint() const;
    bool Wake(SubParticle& p, size_t index);
    bool AnchorMove(const EffectAnchor& a, OPENGLVECTOR3& out) const;
    void Step(SubParticle& p, size_t index, float s, CParticleManager* manager);
    void Kill(SubParticle& p);
    void StartScriptAt(int32_t scriptId, const OPENGLVECTOR3& at, CParticleManager* manager) const;
    float GroundHeight(float x, float z) const;
    int EmitterFrames() const;
    void DrawParticle(const SubParticle& p, size_t index);

    int32_t m_nID = 0;
    ParticleAIParams m_Params;
    fx::CEffectHost* m_pHost = nullptr;
    float m_fEmitterClock = 0;
    float m_fAccumulator = 0;
    EffectAnchor m_Source;
    EffectAnchor m_Target;
    std::vector<SubParticle> m_Particles;
    std::vector<OPENGLVECTOR3> m_Trails;
    int32_t m_nTrailLength = 1;
    int32_t m_nLastWoken = -1;
};

inline void CParticleAI::SetEmitterModel(engine::CFixObj* mesh, CTexture* texture, float r, float g, float b,
                                         float alpha, bool additive, bool faceYaw, bool facePitch,
                                         int16_t weaponMode) {
    ParticleAIParams& p = m_Params;
    p.m_pEmitterMesh = mesh, p.m_pEmitterTexture = texture;
    p.m_fEmitterColour[0] = r, p.m_fEmitterColour[1] = g, p.m_fEmitterColour[2] = b;
    p.m_fEmitterAlpha = alpha, p.m_bEmitterAdditive = additive;
    p.m_bFaceYaw = faceYaw, p.m_bFacePitch = facePitch, p.m_nWeaponMode = weaponMode;
}

inline void CParticleAI::SetParticleModel(engine::CFixObj* mesh, CTexture* texture, float r, float g, float b,
                                          float trailAlphaStart, float trailAlphaEnd, bool additive,
                                          int32_t trailLength, int32_t trailStep, bool ribbon,
                                          float widthFactor, float rotationFactor) {
    ParticleAIParams& p = m_Params;
    p.m_pParticleMesh = mesh, p.m_pParticleTexture = texture;
    p.m_fParticleColour[0] = r, p.m_fParticleColour[1] = g, p.m_fParticleColour[2] = b;
    p.m_fTrailAlphaStart = trailAlphaStart, p.m_fTrailAlphaEnd = trailAlphaEnd;
    p.m_bParticleAdditive = additive, p.m_nTrailLength = trailLength, p.m_nTrailStep = trailStep;
    p.m_bRibbon = ribbon, p.m_fWidthFactor = widthFactor, p.m_fRotationFactor = rotationFactor;
}

inline void CParticleAI::SetMotionParam(float fadeIn, float fadeOut, float velocityTransfer,
                                        float directionKeep, float speed, bool jitter, float jitterInterval,
                                        float gravity, bool boxOnTarget, float boxMaxXZ, float boxMaxY,
                                        float boxMinXZ, float boxMinY, float sizeFactor, bool pulse,
                                        float pulseInterval, float growthXZ, float growthY, float sizeMaxXZ,
                                        float sizeMaxY, float sizeMinXZ, float sizeMinY, float spinX,
                                        float spinY, float spinZ, int16_t motionMode) {
    ParticleAIParams& p = m_Params;
    p.m_fFadeIn = fadeIn, p.m_fFadeOut = fadeOut;
    p.m_fVelocityTransfer = velocityTransfer, p.m_fDirectionKeep = directionKeep, p.m_fSpeed = speed;
    p.m_bJitter = jitter, p.m_fJitterInterval = jitterInterval, p.m_fGravity = gravity;
    p.m_bBoxOnTarget = boxOnTarget;
    p.m_fBoxMaxXZ = boxMaxXZ, p.m_fBoxMaxY = boxMaxY, p.m_fBoxMinXZ = boxMinXZ, p.m_fBoxMinY = boxMinY;
    p.m_fSizeFactor = sizeFactor, p.m_bPulse = pulse, p.m_fPulseInterval = pulseInterval;
    p.m_fGrowthXZ = growthXZ, p.m_fGrowthY = growthY;
    p.m_fSizeMaxXZ = sizeMaxXZ, p.m_fSizeMaxY = sizeMaxY, p.m_fSizeMinXZ = sizeMinXZ,
    p.m_fSizeMinY = sizeMinY;
    p.m_fSpin[0] = spinX, p.m_fSpin[1] = spinY, p.m_fSpin[2] = spinZ;
    p.m_nMotionMode = motionMode;
}

inline void CParticleAI::CreateParticles(int16_t placementMode, float scriptInterval, float unused72,
                                         int16_t endMode, float life, int32_t particleCount,
                                         int32_t perActivation, float timeStep, bool randomStartFrame,
                                         float frameSpeed, bool randomSpread, float spreadMaxXZ,
                                         float spreadMaxY, float spreadMinXZ, float spreadMinY,
                                         bool randomSize, float startSizeXZ, float startSizeY,
                                         bool randomRotation, float rotX, float rotY, float rotZ,
                                         int32_t endScriptId, int32_t periodicScriptId) {
    ParticleAIParams& p = m_Params;
    p.m_nPlacementMode = placementMode, p.m_fScriptInterval = scriptInterval, p.m_fUnused72 = unused72;
    p.m_nEndMode = endMode, p.m_fLife = life, p.m_nParticleCount = particleCount;
    p.m_nPerActivation = perActivation, p.m_fTimeStep = timeStep;
    p.m_bRandomStartFrame = randomStartFrame, p.m_fFrameSpeed = frameSpeed;
    p.m_bRandomSpread = randomSpread;
    p.m_fSpreadMaxXZ = spreadMaxXZ, p.m_fSpreadMaxY = spreadMaxY;
    p.m_fSpreadMinXZ = spreadMinXZ, p.m_fSpreadMinY = spreadMinY;
    p.m_bRandomSize = randomSize, p.m_fStartSizeXZ = startSizeXZ, p.m_fStartSizeY = startSizeY;
    p.m_bRandomRotation = randomRotation;
    p.m_fStartRotation[0] = rotX, p.m_fStartRotation[1] = rotY, p.m_fStartRotation[2] = rotZ;
    p.m_nEndScriptID = endScriptId, p.m_nPeriodicScriptID = periodicScriptId;
    CreatePool();
}

/// The template loader's view of an emitter array: one emitter per emitter template, in file order.
class CParticleEmitters {
public:
    virtual ~CParticleEmitters() = default;
    /// Replaces the array by count emitters in their initial state.
    virtual void CreateEmitters(size_t count) = 0;
    /// Emitter index of the array, or null past its end.
    virtual CParticleAI* GetEmitter(size_t index) = 0;
};
