#include "client/world/monster_template.h"

#include <algorithm>
#include <utility>

void CMonsterTemplate::GetFootprintReach(float heading, int& reachX, int& reachZ) const {
    int sizeX = m_nSizeX;
    int sizeZ = m_nSizeZ;
    if (heading == 90.0f || heading == 270.0f) std::swap(sizeX, sizeZ);
    reachX = std::max(0, (sizeX - 1) / 2);
    reachZ = std::max(0, (sizeZ - 1) / 2);
}

void CMonStateTemplate::AddMonsterID(int32_t monsterID) {
    if (std::find(m_MonsterIDs.begin(), m_MonsterIDs.end(), monsterID) == m_MonsterIDs.end())
        m_MonsterIDs.push_back(monsterID);
}

const CMonsterTemplate* CMonsterTemplateStore::GetMonsterTemplate(int32_t templateID) const {
    const auto it = m_Templates.find(KeyOf(templateID));
    return it == m_Templates.end() ? nullptr : it->second.get();
}

const CMonStateTemplate* CMonsterTemplateStore::GetMonStateTemplate(int32_t monsterTemplateID) const {
    const auto it = m_States.find(monsterTemplateID);
    return it == m_States.end() ? nullptr : it->second.get();
}

bool CMonsterTemplateStore::AddMonsterTemplate(std::unique_ptr<CMonsterTemplate> record) {
    if (!record) return false;
    const int16_t key = KeyOf(record->m_nTemplateID);
    return m_Templates.try_emplace(key, std::move(record)).second;
}

bool CMonsterTemplateStore::AddMonStateTemplate(int32_t key, std::unique_ptr<CMonStateTemplate> record) {
    return record && m_States.try_emplace(key, std::move(record)).second;
}

int32_t CMonsterTemplateStore::FindMonStateKey(int32_t stateID) const {
    for (const auto& [key, t] : m_Templates)
        if (t->m_nMonStateID == stateID) return t->m_nTemplateID;
    return -1;
}
