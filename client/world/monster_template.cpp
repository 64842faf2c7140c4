/*
 * Indexes monster templates and their state records for lookup by id, with the records themselves
 * held in arenas. A record is filled in a pending slot and becomes permanent when its key is new;
 * a refused one leaves the slot to the next record. Templates are found by a 16-bit key, so ids 1
 * and 65537 share one entry.
 */
#include "client/world/monster_template.h"

#include <algorithm>
#include <utility>

void CMonsterTemplate::GetFootprintReach(float heading, int& reachX, int& reachZ) const {
    int sizeX = m_nSizeX;
    int sizeZ = m_nSizeZ;
    if (heading == 90.0f || heading == 270.0f) std::swap(sizeX, sizeZ);
    // A size of 3 or 4 reaches 1 tile, since the division drops the remainder; sizes below 1 give
    // 0.
    reachX = std::max(0, (sizeX - 1) / 2);
    reachZ = std::max(0, (sizeZ - 1) / 2);
}

void CMonStateTemplate::AddMonsterID(int32_t monsterID) {
    if (std::find(m_MonsterIDs.begin(), m_MonsterIDs.end(), monsterID) == m_MonsterIDs.end())
        m_MonsterIDs.push_back(monsterID);
}

const CMonsterTemplate* CMonsterTemplateStore::GetMonsterTemplate(int32_t templateID) const {
    const auto it = m_Templates.find(KeyOf(templateID));
    return it == m_Templates.end() ? nullptr : it->second;
}

const CMonStateTemplate* CMonsterTemplateStore::GetMonStateTemplate(int32_t monsterTemplateID) const {
    return m_States.Find(monsterTemplateID);
}

bool CMonsterTemplateStore::AddMonsterTemplate(std::unique_ptr<CMonsterTemplate> record) {
    if (!record) return false;
    NextMonsterTemplate() = *record;
    return KeepMonsterTemplate();
}

bool CMonsterTemplateStore::AddMonStateTemplate(int32_t key, std::unique_ptr<CMonStateTemplate> record) {
    if (!record) return false;
    NextMonStateTemplate() = std::move(*record);
    return KeepMonStateTemplate(key);
}

bool CMonsterTemplateStore::KeepMonsterTemplate() {
    const CMonsterTemplate* record = m_TemplateRecords.Pending();
    if (!record || !m_Templates.try_emplace(KeyOf(record->m_nTemplateID), record).second) return false;
    m_TemplateRecords.Keep();
    return true;
}

bool CMonsterTemplateStore::KeepMonStateTemplate(int32_t key) {
    if (!m_States.Insert(key, m_StateRecords.Pending())) return false;
    m_StateRecords.Keep();
    return true;
}

// Keys are signed, so ascending order begins with ids whose low word is 32768 or more: 40000 has
// key -25536 and is tried before 1000.
int32_t CMonsterTemplateStore::FindMonStateKey(int32_t stateID) const {
    for (const auto& [key, t] : m_Templates)
        if (t->m_nMonStateID == stateID) return t->m_nTemplateID;
    return -1;
}
