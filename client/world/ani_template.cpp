#include "client/world/ani_template.h"

#include "client/engine/model_reader.h"

const CAniTemplate* CAniTemplateStore::FindAniTemplate(int32_t key) const {
    const auto it = m_ByKey.find(key);
    return it == m_ByKey.end() ? nullptr : it->second;
}

const CAniTemplate* CAniTemplateStore::FindAniTemplateByName(const std::string& name) const {
    const auto it = m_ByName.find(LowerText(name));
    return it == m_ByName.end() ? nullptr : it->second;
}

bool CAniTemplateStore::Index(const CAniTemplate& record, bool& newKey) {
    newKey = m_ByKey.try_emplace(record.m_nID, &record).second;
    // A record kept under its key or only under its new name stays with the store either way.
    const bool newName = m_ByName.try_emplace(record.m_strName, &record).second;
    return newKey || newName;
}

bool CAniTemplateStore::Add(std::unique_ptr<CAniTemplate> record) {
    if (!record) return false;
    bool newKey = false;
    if (!Index(*record, newKey)) return false;
    m_Handed.push_back(std::move(record));
    return true;
}

bool CAniTemplateStore::Keep(bool& newKey) {
    newKey = false;
    const CAniTemplate* record = m_Records.Pending();
    if (!record || !Index(*record, newKey)) return false;
    m_Records.Keep();
    return true;
}
