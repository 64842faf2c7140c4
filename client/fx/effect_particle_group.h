#pragma once

#include <list>
#include <memory>

#include "client/engine/math_lib.h"

namespace fx {

class CEffectInfo;
class CEffectParticle;
class CEffectHost;

using EffectParticleList = std::list<std::unique_ptr<CEffectParticle>>;

/// Random draws from an effect range.
float DrawRange32(float min, float max);
float DrawRange16(float min, float max);

/// An emitter: one running instance of an effect, attached to an owner entity or placed at a position. It
/// waits for its start delay, travels toward its destination and emits batches of trail particles.
class CEffectParticleGroup {
public:
    CEffectParticleGroup();
    virtual ~CEffectParticleGroup() = default;

    void SetInfo(const CEffectInfo* effect) { m_pEffect = effect; }
    void SetParticleList(EffectParticleList* list) { m_pList = list; }
    void SetHost(const CEffectHost* host) { m_pHost = host; }
    void AttachToOwner(int32_t kind, int32_t id);
    void SetPosition(float x, float y, float z);
    /// False when the emitter has ended.
    bool Update(float time);
    /// True when the emitter had already arrived on all three axes.
    bool Move(float time);
    void Emit();

    const CEffectInfo* GetInfo() const { return m_pEffect; }
    bool IsFinished() const { return *m_pFinished; }

    OPENGLVECTOR3 m_vPos;
    OPENGLVECTOR3 m_vVel;
    int32_t m_nOwnerKind = -1;
    int32_t m_nOwnerID = -1;
    /// Shared with the particles it emitted, which may outlive it.
    std::shared_ptr<bool> m_pFinished;
    int32_t m_nTargetKind = 0;
    int32_t m_nTargetID = 0;
    OPENGLVECTOR3 m_vOwnerPos;
    OPENGLVECTOR3 m_vTargetPos;
    float m_fWaited = 0;
    bool m_bArrived[3] = {};
    float m_fLift = 0;
    float m_fDuration = 0;
    float m_fElapsed = 0;
    float m_fEmitTimer = 0;
    float m_fEmitInterval = 0;

private:
    bool HasSession() const;
    const class CEffectOwner* Find(int32_t kind, int32_t id) const;

    const CEffectInfo* m_pEffect = nullptr;
    EffectParticleList* m_pList = nullptr;
    const CEffectHost* m_pHost = nullptr;
};

}  // namespace fx
