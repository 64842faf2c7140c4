#pragma once

#include <cstdint>

#include "client/fx/particle.h"
#include "client/world/entity_base.h"
#include "client/world/monster_entity.h"
#include "netlib/nt_vector.h"

class TNPC;
class CMeshX;
namespace fx {
class CCharacter;
}

/// A non-player character standing on the map (entity kind 2). It decides nothing: from code 11 on it
/// plays the chain of follow-up codes its state-event records give.
class CNPCEntity : public CEntityBase {
public:
    static constexpr int kMaxBones = CMonsterEntity::kMaxBones;

    CNPCEntity();
    ~CNPCEntity() override;
    CNPCEntity(const CNPCEntity&) = delete;
    CNPCEntity& operator=(const CNPCEntity&) = delete;

    /// Takes ownership of the record; the character's box, unscaled, becomes the bounds.
    void SetTNPC(TNPC* record);
    TNPC* GetTNPC() const { return m_pTNPC; }
    CNTVector GetNpcPos() const;
    void SetNpcPos(float x, float y, float z);
    void SetNpcAY(float degrees);
    void SetModel(CMeshX* model) { m_pModel = model; }
    CMeshX* GetModel() const { return m_pModel; }
    int32_t GetAniState() const { return m_nAniState; }
    bool IsDead() const { return m_bDead != 0; }
    /// One frame of animation; false when the NPC has finished and is to be deleted.
    bool UpdateMotion(float dt);
    void UpdateParticles(float dt);
    void Render();

    CMeshX* m_pModel = nullptr;
    float m_fTargetAngle = 0.0f;
    float m_fDrawAngle = 0.0f;
    fx::CParticle m_Particle;
    TNPC* m_pTNPC = nullptr;
    float m_vColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fParticleTime = 0.0f;
    CBonePose m_Bones[kMaxBones];
    float m_fStateTime = 0.0f;
    float m_fFrame = 0.0f;
    uint8_t m_bDead = 0;
    float m_fRise = 0.0f;
    int32_t m_nAniState = 11;
    int32_t m_nPrevAniState = 11;
    int32_t m_nPrevFrame = 0;
    float m_fBlend = 0.0f;
    float m_fLifeTime = 0.0f;
    uint8_t m_bStateSoundPlayed = 0;

private:
    const fx::CCharacter* GetCharacter() const;
    void SetAniState(int32_t code);
    void RenderShadow(const fx::CCharacter& character);
    void DrawSkinned(const fx::CCharacter& character);
};
