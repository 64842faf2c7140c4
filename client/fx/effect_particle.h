#pragma once

#include <deque>
#include <memory>

#include "client/engine/math_lib.h"

namespace fx {

class CEffectInfo;

/// A trail particle: a head moving along a path from its origin, leaving its recent positions as a trail.
/// Times in seconds.
class CEffectParticle {
public:
    CEffectParticle() = default;
    virtual ~CEffectParticle() = default;

    /// False once the particle has died.
    bool Update(float time);
    void Draw();

    void SetInfo(const CEffectInfo* effect) { m_pEffect = effect; }
    /// The emitter's finished flag, shared so that it outlives the emitter.
    void SetEmitterFinished(std::shared_ptr<const bool> finished) {
        m_pEmitterFinished = std::move(finished);
    }

    const CEffectInfo* m_pEffect = nullptr;
    std::shared_ptr<const bool> m_pEmitterFinished;
    bool m_bFading = false;
    OPENGLVECTOR3 m_vAxis{0, 1, 0};
    OPENGLVECTOR3 m_vAxis2{1, 0, 0};
    OPENGLVECTOR3 m_vBaseVel;
    std::deque<OPENGLVECTOR3> m_Trail;
    OPENGLVECTOR3 m_vOrigin;
    OPENGLVECTOR3 m_vOffset;
    OPENGLVECTOR3 m_vVel;
    float m_fGravity = 0;
    float m_fPathGrowth = 0;
    float m_fWidth = 0;
    float m_fHeight = 0;
    float m_fSizeGrowth = 0;
    float m_fRotSpeed = 0;
    float m_fStartRot = 0;
    float m_fSpin = 0;
    float m_fLifeTime = 0;
    float m_fAge = 0;
    float m_fTrailTimer = 0;

private:
    void DrawQuad(const OPENGLVECTOR3& p, float angle, float w, float h);
    void DrawRibbon(float w);
};

}  // namespace fx
