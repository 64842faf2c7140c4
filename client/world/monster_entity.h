#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "client/engine/math_lib.h"
#include "client/fx/particle.h"
#include "client/fx/sound_host.h"
#include "client/world/creature_draw.h"
#include "client/world/entity_base.h"
#include "netlib/nt_vector.h"

class TMonster;
class CAvatarEntity;
class CMonsterTemplate;
class CMeshX;
namespace fx {
class CCharacter;
class CEventData;
}  // namespace fx

/// A monster in view (entity kind 1). The server decides what it does; the entity turns its record, HP,
/// damage and animation codes into animation, effects, sound, a name plate with an HP bar and, for obstacle
/// monsters, blocked map tiles.
class CMonsterEntity : public CEntityBase, public fx::CSoundOwner {
public:
    static constexpr int kMaxBones = creature::kMaxBones;
    static constexpr uint32_t kEffectsDue = 8;
    /// The tile bits an obstacle sets on its footprint: blocked (2) and taken by an obstacle (8).
    static constexpr int32_t kFootprintBits = 2 | 8;

    CMonsterEntity();
    ~CMonsterEntity() override;
    CMonsterEntity(const CMonsterEntity&) = delete;
    CMonsterEntity& operator=(const CMonsterEntity&) = delete;

    /// Takes ownership of the record; with a template id above 0 the template and the character's scaled box
    /// are taken.
    void SetTMonster(TMonster* record);
    TMonster* GetTMonster() const { return m_pTMonster; }
    CDRVector* GetDRVector();
    CNTVector GetMonPos() const;
    void SetMonPos(float x, float y, float z);
    float GetMonAY() const;
    float GetMonHP() const;
    /// Ignored once the monster is dead.
    void SetMonHP(float hp);
    int32_t GetAniState() const { return m_nAniState; }
    bool IsDead() const { return m_bDead != 0; }
    int32_t GetMonsterID() const;
    int32_t GetTargetAvatarID() const { return m_nTargetAvatarID; }
    void SetTargetAvatarID(int32_t id) { m_nTargetAvatarID = id; }
    CAvatarEntity* GetTargetAvatar() const;
    CMonsterEntity* GetTargetMonster() const;
    const CMonsterTemplate* GetTemplate() const { return m_pTemplate; }

    /// A second hit before the next draw shows one number of the summed amount with kind 1.
    void AddDamage(float amount, uint8_t kind);
    void SetAniState(int32_t code);
    /// SetAniState unless the monster is dead or already in that code.
    void ChangeAniState(int32_t code);
    /// Keeps the mesh and starts the drawing heading at the record's; null changes nothing.
    void SetModel(CMeshX* model);
    CMeshX* GetModel() const { return m_pModel; }
    /// One frame of animation; false when the monster has finished and is to be deleted.
    bool UpdateMotion(float dt);
    void UpdateParticles(float dt);
    void Render();
    /// Frees the sound slot and deletes the record.
    void Release();

    /// Marks the obstacle footprint on the current map, remembering the tiles whose bits it set itself so
    /// that the destruction clears only those.
    void BlockFootprint();
    /// The HP bar's fill in percent (0..100); 0 without a positive maximum.
    int32_t GetHPPercent() const;

    uint32_t m_dwEventFlags = 0;
    fx::CParticle m_Particle;
    CMeshX* m_pModel = nullptr;
    float m_fLifeTime = 0.0f;
    float m_fParticleTime = 0.0f;
    float m_fFlashBase = 0.0f;
    int32_t m_nAniState = 11;
    int32_t m_nPrevAniState = 11;
    int32_t m_nPrevFrame = 0;
    float m_fBlend = 0.0f;
    uint8_t m_bHitFlash = 0;
    float m_fPendingDamage = 0.0f;
    int16_t m_nDamageKind = -1;
    int32_t m_nTargetAvatarID = -1;
    int32_t m_nTargetMonsterID = -1;
    TMonster* m_pTMonster = nullptr;
    creature::CBonePoses m_Bones;
    float m_vColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fDrawAngle = 0.0f;
    float m_fTargetAngle = 0.0f;
    const CMonsterTemplate* m_pTemplate = nullptr;
    float m_fStateTime = 0.0f;
    float m_fFrame = 0.0f;
    uint8_t m_bDead = 0;
    float m_fRise = 0.0f;
    uint8_t m_bStateSoundPlayed = 0;

private:
    const fx::CCharacter* GetCharacter() const;
    void PlayStateEffects(const fx::CEventData& event, const fx::CCharacter& character);
    void PlayStateSound(int16_t loop, int16_t soundID);
    void RenderShadow(const fx::CCharacter& character);
    void DrawSkinned(const fx::CCharacter& character);
    void DrawMorph(const fx::CCharacter& character);
    void DrawNickName(const fx::CCharacter& character);
    void ShowPendingDamage();
    void FreeFootprint();

    /// Tiles of the footprint whose bits this monster set (those already set by another stayed theirs),
    /// on the map they were set on.
    std::vector<std::pair<int32_t, int32_t>> m_OwnBlockedTiles;
    const void* m_pFootprintMap = nullptr;
    /// Answers GetDRVector before a record is bound.
    CDRVector m_NoRecordVector;
};
