#include <memory>
#include <string>

#include "client/world/item_prop.h"
#include "client/world/script_prop.h"
#include "client/world/skill_prop.h"
#include "client/world/template_links.h"
#include "client/world/template_section.h"
#include "client/world/upgrade_list.h"
#include "platform/message_box.h"

namespace {

bool IsNone(const std::string& name) {
    return name.empty() || name == "NULL";
}

bool ReadItemFields(CTemplateReader& r, CItemTemplate& t) {
    return r.Read(t.m_nKind) && r.Read(t.m_nItemID) && r.Read(t.m_nValue3) && r.Read(t.m_nTribe) &&
           r.Read(t.m_nValue5) && r.ReadString(t.m_strName) && r.ReadString(t.m_strName2) &&
           r.Read(t.m_nSize) && r.Read(t.m_nAttackMin) && r.Read(t.m_nAttackMax) && r.Read(t.m_nDefence) &&
           r.Read(t.m_nReqLevel) && r.Read(t.m_fReqDex) && r.Read(t.m_fReqStr) && r.Read(t.m_fReqInt) &&
           r.Read(t.m_fReqSense) && r.Read(t.m_fReqStamina) && r.Read(t.m_fReqKi) && r.Read(t.m_nValue19) &&
           r.Read(t.m_nCritical) && r.Read(t.m_nOverpower) && r.ReadString(t.m_strDesc) &&
           r.Read(t.m_nPrice) && r.Read(t.m_nValue24) && r.Read(t.m_fAttackSpeed) &&
           r.Read(t.m_nMaxDurability) && r.Read(t.m_nDurabilityFlag) && r.Read(t.m_fRange) &&
           r.Read(t.m_nValue29) && r.Read(t.m_nAttribute) && r.Read(t.m_nOptionID) && r.Read(t.m_nScrollID) &&
           r.Read(t.m_nGlowEffectID) && r.ReadString(t.m_strMesh) && r.ReadString(t.m_strMat1) &&
           r.ReadString(t.m_strMat2) && r.Read(t.m_nValue37) && r.ReadString(t.m_strIcon) &&
           r.ReadString(t.m_strIcon2) && r.Read(t.m_fTrailWidth) && r.Read(t.m_fTrailLength) &&
           r.ReadString(t.m_strColor) && r.ReadString(t.m_strEffectMesh) && r.Read(t.m_nValue44) &&
           r.Read(t.m_nLunePrice) && r.Read(t.m_nTrade) && r.Read(t.m_nUsageTime) && r.Read(t.m_fBonus);
}

bool ReadSkillFields(CTemplateReader& r, CSkillTemplate& t) {
    return r.Read(t.m_nSkillID) && r.ReadString(t.m_strName) && r.Read(t.m_nValue3) &&
           r.Read(t.m_nWeaponType) && r.Read(t.m_nTribe) && r.Read(t.m_nProperty) && r.Read(t.m_nPrice) &&
           r.Read(t.m_nReqLevel) && r.Read(t.m_nTargetFlags) && r.Read(t.m_nValue10) &&
           r.Read(t.m_nRangeMode) && r.Read(t.m_fAddRange) && r.Read(t.m_nOwnRange) && r.Read(t.m_nValue14) &&
           r.Read(t.m_fAttackSpeed) && r.Read(t.m_fSkill_Time) && r.Read(t.m_fMPCost) &&
           r.Read(t.m_nSkillLevel) && r.Read(t.m_nValue19) && r.Read(t.m_nExpGoal) &&
           r.Read(t.m_nNextSkillID) && r.Read(t.m_nValue22) && r.Read(t.m_nAttackType) &&
           r.Read(t.m_nHPRecoveryMin) && r.Read(t.m_nHPRecoveryMax) && r.Read(t.m_nValue26) &&
           r.Read(t.m_nValue27) && r.Read(t.m_fAttack) && r.Read(t.m_fDefence) && r.Read(t.m_fCritical) &&
           r.Read(t.m_nBuffDuration) && r.ReadString(t.m_strIcon) && r.ReadString(t.m_strIcon2) &&
           r.Read(t.m_nEffectScriptID) && r.Read(t.m_nAttackMotion) && r.ReadString(t.m_strUpgradeText) &&
           r.ReadString(t.m_strUpgradeText2);
}

}  // namespace

bool CScriptProp::LoadItemTemplate(std::string_view fileName, CItemProp& store) {
    CTemplateReader reader(fileName);
    return LoadItemTemplate(reader, store);
}

bool CScriptProp::LoadItemTemplate(CTemplateReader& reader, CItemProp& store) {
    return LoadOneSection(reader, [&] {
        CItemTemplate& t = store.NextItemTemplate();
        if (!ReadItemFields(reader, t)) return RecordResult::Failed;
        // Only a record read whole registers anything; in the order the fields come in the file.
        ItemCellsOfSize(t.m_nSize, t.m_nCellWidth, t.m_nCellHeight);
        if (t.m_strMesh != "NULL") store.RegisterItemMesh(t.m_nItemID, t.m_strMesh, t.m_nTribe, m_Links);
        store.SetMatID1(t.m_nItemID, t.m_strMat1, m_Links);
        if (!IsNone(t.m_strMat2)) store.SetMatID2(t.m_nItemID, t.m_strMat2, m_Links);
        t.m_nIconTexID = m_Links.GetTexID(t.m_strIcon);
        t.m_nIcon2TexID = m_Links.GetTexID(t.m_strIcon2);
        t.m_nColor = ItemColorValue(t.m_strColor, m_Links);
        if (!IsNone(t.m_strEffectMesh)) t.m_pEffectMesh = m_Links.GetEffectMesh(t.m_strEffectMesh);
        return store.KeepItemTemplate() ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadItemOptionTemplate(std::string_view fileName, CItemProp& store) {
    CTemplateReader reader(fileName);
    if (reader.Missing()) platform::GetMessageBox().Show(kItemOptionLoadError, "Error", MB_OK);
    return LoadItemOptionTemplate(reader, store);
}

bool CScriptProp::LoadItemOptionTemplate(CTemplateReader& reader, CItemProp& store) {
    return LoadOneSection(reader, [&] {
        auto record = std::make_unique<CItemOptionTemplate>();
        CItemOptionTemplate& t = *record;
        if (!(reader.Read(t.m_nOptionID) && reader.Read(t.m_fStr) && reader.Read(t.m_fInt) &&
              reader.Read(t.m_fDex) && reader.Read(t.m_fSense) && reader.Read(t.m_fStamina) &&
              reader.Read(t.m_fKi) && reader.Read(t.m_nValue)))
            return RecordResult::Failed;
        const int32_t id = t.m_nOptionID;
        return store.AddItemOptionTemplate(id, std::move(record)) ? RecordResult::Stored
                                                                  : RecordResult::Refused;
    });
}

bool CScriptProp::LoadCostumeTemplate(std::string_view fileName, CItemProp& store) {
    CTemplateReader reader(fileName);
    return LoadCostumeTemplate(reader, store);
}

bool CScriptProp::LoadCostumeTemplate(CTemplateReader& reader, CItemProp& store) {
    return LoadOneSection(reader, [&] {
        auto record = std::make_unique<CCostumeTemplate>();
        if (!(reader.Read(record->m_nItemID) && reader.Read(record->m_nLook))) return RecordResult::Failed;
        const int32_t id = record->m_nItemID;
        return store.AddCostumeTemplate(id, std::move(record)) ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadScrollItemTemplate(std::string_view fileName, CItemProp& store) {
    CTemplateReader reader(fileName);
    return LoadScrollItemTemplate(reader, store);
}

bool CScriptProp::LoadScrollItemTemplate(CTemplateReader& reader, CItemProp& store) {
    return LoadOneSection(reader, [&] {
        auto record = std::make_unique<CScrollItemTemplate>();
        CScrollItemTemplate& t = *record;
        if (!(reader.Read(t.m_nScrollID) && reader.Read(t.m_nSlot) && reader.Read(t.m_nValue3) &&
              reader.Read(t.m_nValue4) && reader.Read(t.m_nValue5) && reader.Read(t.m_nStrength) &&
              reader.Read(t.m_nValue10)))
            return RecordResult::Failed;
        const int16_t id = t.m_nScrollID;
        return store.AddScrollItemTemplate(id, std::move(record)) ? RecordResult::Stored
                                                                  : RecordResult::Refused;
    });
}

bool CScriptProp::LoadSkillTemplate(std::string_view fileName, CSkillProp& store) {
    CTemplateReader reader(fileName);
    return LoadSkillTemplate(reader, store);
}

bool CScriptProp::LoadSkillTemplate(CTemplateReader& reader, CSkillProp& store) {
    return LoadOneSection(reader, [&] {
        CSkillTemplate& t = store.NextSkillTemplate();
        if (!ReadSkillFields(reader, t)) return RecordResult::Failed;
        t.m_nIconTexID = m_Links.GetTexID(t.m_strIcon);
        t.m_nIcon2TexID = m_Links.GetTexID(t.m_strIcon2);
        return store.KeepSkillTemplate() ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadSkillUpgradeTemplate(std::string_view fileName, CSkillUpgradeList& store) {
    CTemplateReader reader(fileName);
    return LoadUpgradeTables(reader, store);
}

bool CScriptProp::LoadUpgradeTables(CTemplateReader& reader, CUpgradeTables& store) {
    const size_t kept = reader.Missing() ? 0 : store.Read(reader);
    return reader.Finish(kept);
}
