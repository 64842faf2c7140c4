#include "client/world/ani_template.h"

#include "client/engine/model_reader.h"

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
    // A new name indexes this record, which the store keeps below under its key or as name-only.
    const bool newName = m_ByName.try_emplace(raw->m_strName, raw).second;
    // Files list their records by ascending key, so the end is almost always the place.
    const bool newKey =
        m_ByKey.try_emplace(m_ByKey.end(), raw->m_nID, std::move(record))->second.get() == raw;
    if (!newName) return newKey;
    if (!newKey) m_NameOnly.push_back(std::move(record));
    return true;
}
