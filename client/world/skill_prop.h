#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "client/base/record_arena.h"
#include "client/world/template_reader.h"

/// A skill of SkillTemplateDB.STT. Fields without a fixed meaning are kept as read (m_nValueN, N the field
/// number of the record). The texts view the bytes of the file the store kept when it read the record
/// (CTemplateReader::KeepBytes), valid while the store lives; a record handed in whole views texts that
/// outlive the store.
class CSkillTemplate {
public:
    virtual ~CSkillTemplate() = default;

    int32_t m_nSkillID = 0;
    std::string_view m_strName;
    int16_t m_nValue3 = 0;
    int32_t m_nWeaponType = 0;
    int16_t m_nTribe = 0;
    int16_t m_nProperty = 0;
    int32_t m_nPrice = 0;
    int16_t m_nReqLevel = 0;
    int16_t m_nTargetFlags = 0;
    int16_t m_nValue10 = 0;
    /// 3: the skill's own range (m_nOwnRange) replaces the weapon's; otherwise m_fAddRange is added to it.
    int16_t m_nRangeMode = 0;
    float m_fAddRange = 0;
    int32_t m_nOwnRange = 0;
    int32_t m_nValue14 = 0;
    float m_fAttackSpeed = 0;
    float m_fSkill_Time = 0;
    float m_fMPCost = 0;
    int32_t m_nSkillLevel = 0;
    int32_t m_nValue19 = 0;
    int32_t m_nExpGoal = 0;
    int32_t m_nNextSkillID = 0;
    int32_t m_nValue22 = 0;
    int16_t m_nAttackType = 0;
    int32_t m_nHPRecoveryMin = 0;
    int32_t m_nHPRecoveryMax = 0;
    int32_t m_nValue26 = 0;
    int32_t m_nValue27 = 0;
    float m_fAttack = 0;
    float m_fDefence = 0;
    float m_fCritical = 0;
    int32_t m_nBuffDuration = 0;
    std::string_view m_strIcon;
    std::string_view m_strIcon2;
    int32_t m_nEffectScriptID = 0;
    int32_t m_nAttackMotion = 0;
    std::string_view m_strUpgradeText;
    std::string_view m_strUpgradeText2;

    int32_t m_nIconTexID = -1;
    int32_t m_nIcon2TexID = -1;
};

/// The skill template store; the first record of a skill id is kept, a refused one is freed.
class CSkillProp {
public:
    CSkillProp() = default;
    virtual ~CSkillProp() = default;
    CSkillProp(const CSkillProp&) = delete;
    CSkillProp& operator=(const CSkillProp&) = delete;

    const CSkillTemplate* GetSkillTemplate(int32_t skillID) const {
        CSkillTemplate* const* record = m_Skills.Find(skillID);
        return record ? *record : nullptr;
    }
    /// True when stored.
    bool AddSkillTemplate(int32_t skillID, std::unique_ptr<CSkillTemplate> record) {
        if (!record) return false;
        CSkillTemplate*& slot = m_Skills[skillID];
        if (slot) return false;
        slot = record.get();
        m_HandedSkills.push_back(std::move(record));
        return true;
    }
    /// A record to read a skill into, built in the store's own blocks; KeepSkillTemplate() then stores it
    /// under its m_nSkillID as AddSkillTemplate would (false, and the record is dropped, for a repeated id).
    CSkillTemplate& NextSkillTemplate() { return m_SkillRecords.Next(); }
    bool KeepSkillTemplate() {
        CSkillTemplate* record = m_SkillRecords.Pending();
        if (!record) return false;
        CSkillTemplate*& slot = m_Skills[record->m_nSkillID];
        if (slot) return false;
        slot = record;
        m_SkillRecords.Keep();
        return true;
    }
    /// Keeps the bytes of a skill file for as long as the store lives: the texts of the skills read from it
    /// view them.
    void KeepSkillFile(CTemplateBytes bytes) { m_SkillFiles.push_back(std::move(bytes)); }
    size_t GetSkillCount() const { return m_Skills.Size(); }

private:
    // Skills read by the loader live in these blocks, their texts in the files kept; skills handed in
    // whole are owned one by one.
    CRecordArena<CSkillTemplate> m_SkillRecords;
    std::vector<CTemplateBytes> m_SkillFiles;
    std::vector<std::unique_ptr<CSkillTemplate>> m_HandedSkills;
    CFlatTable<int32_t, CSkillTemplate*> m_Skills;
};
