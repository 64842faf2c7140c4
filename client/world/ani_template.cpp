#include "client/world/ani_template.h"

#include "client/engine/model_host.h"

const CAniTemplate* CAniTemplateStore::FindAniTemplate(int32_t key) const {
    const auto it = m_ByKey.find(key);
    return it == m_ByKey.end() ? nullptr : it->second.get();
}

const CAniTemplate* CAniTemplateStore::FindAniTemplateByName(const std::string& name) const {
    const auto it = m_ByName.find(LowerText(name));
    return it == m_ByName.end() ? nullptr : it->second;
}

bool CAniTemplateStore::Add(std::unique_ptr<CAniTemplate> record) {
    if (!record) return false;
    const CAniTemplate* raw = record.get();
    const bool newName = !m_ByName.contains(record->m_strName);
    const bool newKey = m_ByKey.try_emplace(record->m_nID, std::move(record)).second;
    if (!newName) return newKey;
    if (!newKey) {
        if (!record) return false;
        m_NameOnly.push_back(std::move(record));
    }
    m_ByName.emplace(raw->m_strName, raw);
    return true;
}
