#include "client/world/npc_prop.h"

const CNpcTemplate* CNPCProp::GetNpcTemplate(int16_t npcID) const {
    const auto it = m_ByID.find(npcID);
    return it == m_ByID.end() ? nullptr : it->second;
}

CNpcTemplate* CNPCProp::GetNpcTemplate(int16_t npcID) {
    const auto it = m_ByID.find(npcID);
    return it == m_ByID.end() ? nullptr : it->second;
}

const CNpcTemplate* CNPCProp::GetNpcTemplate(const std::string& name) const {
    const auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second;
}

bool CNPCProp::AddNpcTemplate(std::unique_ptr<CNpcTemplate> record) {
    if (!record) return false;
    const bool byID = m_ByID.try_emplace(record->m_nNpcID, record.get()).second;
    const bool byName = m_ByName.try_emplace(record->m_strName, record.get()).second;
    if (!byID && !byName) return false;
    m_Records.push_back(std::move(record));
    return true;
}
