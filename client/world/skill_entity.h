#pragma once

#include <cstdint>

#include "client/base/record_holder.h"

class TSkill;
class CSkillProp;
class CSkillTemplate;

/// A skill the player owns: its record (owned) and the charge time since it was last used. Its template is
/// looked up in the skill store by the record's skill id each time it is asked. Its record's holders let go
/// of it before the entity frees it.
class CSkillEntity {
public:
    static constexpr int32_t kKindSkill = 9;

    explicit CSkillEntity(const CSkillProp& skills);
    virtual ~CSkillEntity();

    /// Takes ownership of the record (a record it had before is freed).
    void SetSkill(TSkill* skill);
    TSkill* GetSkill() const { return m_pSkill.get(); }
    /// -1 when the template is missing.
    int32_t GetAttackType() const;
    /// 1 when the template is missing.
    int32_t GetTargetFlags() const;
    void ResetCharge() { m_fSkillCharge = 0.0f; }
    bool IsCharged() const;

    int32_t m_nKind = -1;
    float m_fSkillCharge = 0.0f;

private:
    const CSkillTemplate* FindTemplate() const;

    const CSkillProp& m_Skills;
    SkillRecordPtr m_pSkill;
};
