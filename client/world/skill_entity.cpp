/*
 * Answers questions about one owned skill from its template, looked up afresh on each call, with
 * fixed fallbacks when there is no skill or template.
 */
#include "client/world/skill_entity.h"

#include "client/world/skill_prop.h"
#include "netlib/item_records.h"

CSkillEntity::CSkillEntity(const CSkillProp& skills) : m_Skills(skills) {}
CSkillEntity::~CSkillEntity() = default;

// Takes ownership and releases the skill held before; null leaves none.
void CSkillEntity::SetSkill(TSkill* skill) {
    m_pSkill.reset(skill);
}

const CSkillTemplate* CSkillEntity::FindTemplate() const {
    return m_pSkill ? m_Skills.GetSkillTemplate(m_pSkill->GetSkillID()) : nullptr;
}

int32_t CSkillEntity::GetAttackType() const {
    const CSkillTemplate* t = FindTemplate();
    return t ? t->m_nAttackType : -1;
}

int32_t CSkillEntity::GetTargetFlags() const {
    const CSkillTemplate* t = FindTemplate();
    // The uint16_t step keeps the result non-negative: -1 becomes 65535.
    return t ? static_cast<int32_t>(static_cast<uint16_t>(t->m_nTargetFlags)) : 1;
}

bool CSkillEntity::IsCharged() const {
    const CSkillTemplate* t = FindTemplate();
    if (!t) return false;
    if (t->m_fSkill_Time <= 0.0f) return true;
    // Reaching the time exactly counts: for 2.0, a charge of 2.0 passes, 1.5 doesn't.
    return !(t->m_fSkill_Time > m_fSkillCharge);
}
