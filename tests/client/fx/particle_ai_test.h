#pragma once

#include "client/fx/particle_ai.h"
#include "platform/game_random.h"

namespace aitest {

/// Hands every value of a parameter set to an emitter through its four setters, as the template loader
/// does, so tests describe an emitter by the names of its values.
inline void Configure(CParticleAI& e, const ParticleAIParams& p, int32_t id = 1) {
    e.SetId(id);
    e.SetEmitterModel(p.m_pEmitterMesh, p.m_pEmitterTexture, p.m_fEmitterColour[0], p.m_fEmitterColour[1],
                      p.m_fEmitterColour[2], p.m_fEmitterAlpha, p.m_bEmitterAdditive, p.m_bFaceYaw,
                      p.m_bFacePitch, p.m_nWeaponMode);
    e.SetParticleModel(p.m_pParticleMesh, p.m_pParticleTexture, p.m_fParticleColour[0],
                       p.m_fParticleColour[1], p.m_fParticleColour[2], p.m_fTrailAlphaStart,
                       p.m_fTrailAlphaEnd, p.m_bParticleAdditive, p.m_nTrailLength, p.m_nTrailStep,
                       p.m_bRibbon, p.m_fWidthFactor, p.m_fRotationFactor);
    e.SetMotionParam(p.m_fFadeIn, p.m_fFadeOut, p.m_fVelocityTransfer, p.m_fDirectionKeep, p.m_fSpeed,
                     p.m_bJitter, p.m_fJitterInterval, p.m_fGravity, p.m_bBoxOnTarget, p.m_fBoxMaxXZ,
                     p.m_fBoxMaxY, p.m_fBoxMinXZ, p.m_fBoxMinY, p.m_fSizeFactor, p.m_bPulse,
                     p.m_fPulseInterval, p.m_fGrowthXZ, p.m_fGrowthY, p.m_fSizeMaxXZ, p.m_fSizeMaxY,
                     p.m_fSizeMinXZ, p.m_fSizeMinY, p.m_fSpin[0], p.m_fSpin[1], p.m_fSpin[2],
                     p.m_nMotionMode);
    e.CreateParticles(p.m_nPlacementMode, p.m_fScriptInterval, p.m_fUnused72, p.m_nEndMode, p.m_fLife,
                      p.m_nParticleCount, p.m_nPerActivation, p.m_fTimeStep, p.m_bRandomStartFrame,
                      p.m_fFrameSpeed, p.m_bRandomSpread, p.m_fSpreadMaxXZ, p.m_fSpreadMaxY, p.m_fSpreadMinXZ,
                      p.m_fSpreadMinY, p.m_bRandomSize, p.m_fStartSizeXZ, p.m_fStartSizeY,
                      p.m_bRandomRotation, p.m_fStartRotation[0], p.m_fStartRotation[1],
                      p.m_fStartRotation[2], p.m_nEndScriptID, p.m_nPeriodicScriptID);
}

/// A straight-flying emitter of one particle: speed 2, time step 0.05, life 10, sizes free to change.
inline ParticleAIParams StraightParams() {
    ParticleAIParams p;
    p.m_nParticleCount = 1;
    p.m_nPerActivation = 1;
    p.m_fTimeStep = 0.05f;
    p.m_fSpeed = 2;
    p.m_nMotionMode = 2;
    p.m_nEndMode = 1;
    p.m_fLife = 10;
    p.m_nTrailLength = 3;
    p.m_fStartSizeXZ = 1, p.m_fStartSizeY = 2;
    p.m_fSizeMinXZ = p.m_fSizeMinY = -100;
    p.m_fSizeMaxXZ = p.m_fSizeMaxY = 100;
    p.m_fScriptInterval = 1000;
    return p;
}

inline EffectAnchor Point(float x, float y, float z) {
    EffectAnchor a;
    a.x = x, a.y = y, a.z = z;
    return a;
}

inline EffectAnchor Entity(int32_t kind, int32_t id, float x = 0, float y = 0, float z = 0) {
    EffectAnchor a = Point(x, y, z);
    a.m_nKind = kind, a.m_nID = id;
    return a;
}

/// Installs a seeded generator for the scope; a twin with the same seed gives the values to expect.
class ScopedSeed {
public:
    explicit ScopedSeed(uint32_t seed) : m_pPrevious(CSingleObject<platform::GameRandom>::Installed()) {
        m_Random.Seed(seed);
        twin.Seed(seed);
        CSingleObject<platform::GameRandom>::Install(&m_Random);
    }
    ~ScopedSeed() { CSingleObject<platform::GameRandom>::Install(m_pPrevious); }
    ScopedSeed(const ScopedSeed&) = delete;
    ScopedSeed& operator=(const ScopedSeed&) = delete;

    platform::GameRandom twin;

private:
    platform::GameRandom* m_pPrevious;
    platform::GameRandom m_Random;
};

}  // namespace aitest
