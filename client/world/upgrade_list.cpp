#include "client/world/upgrade_list.h"

#include "client/world/template_reader.h"

namespace {

// An entry is at least its id count and its SkillID.
constexpr size_t kEntryMinBytes = 4 + 4;

std::unique_ptr<CUpgradeGroup> ReadGroup(CTemplateReader& reader) {
    auto group = std::make_unique<CUpgradeGroup>();
    size_t entries = 0;
    if (!reader.Read(group->m_nGroupID) || !reader.ReadListCount(entries, kEntryMinBytes)) return nullptr;
    group->m_Entries.reserve(entries);
    for (size_t e = 0; e < entries; ++e) {
        CUpgradeEntry entry;
        int32_t raw = 0;
        // The id count comes before the SkillID, so it is checked once the SkillID is read too.
        if (!reader.Read(raw) || !reader.Read(entry.SkillID)) return nullptr;
        const size_t ids = raw > 0 ? static_cast<size_t>(raw) : 0;
        if (!reader.Reader().CheckCount(ids, sizeof(int32_t), SIZE_MAX)) return nullptr;
        entry.nIDs.resize(ids);
        for (int32_t& id : entry.nIDs)
            if (!reader.Read(id)) return nullptr;
        group->m_Entries.push_back(std::move(entry));
    }
    return group;
}

}  // namespace

const CUpgradeEntry* CUpgradeGroup::FindEntry(int32_t id) const {
    for (const CUpgradeEntry& entry : m_Entries)
        if (entry.SkillID == id) return &entry;
    return nullptr;
}

const CUpgradeGroup* CUpgradeTables::FindGroup(int16_t groupID) const {
    const auto it = m_Groups.find(groupID);
    return it == m_Groups.end() ? nullptr : it->second.get();
}

const CUpgradeEntry* CUpgradeTables::FindEntry(int16_t groupID, int32_t id) const {
    const CUpgradeGroup* group = FindGroup(groupID);
    return group ? group->FindEntry(id) : nullptr;
}

const CUpgradeRecord* CUpgradeTables::FindRecord(int32_t nID) const {
    const auto it = m_Records.find(nID);
    return it == m_Records.end() ? nullptr : it->second.get();
}

bool CUpgradeTables::AddGroup(int16_t groupID, std::unique_ptr<CUpgradeGroup> group) {
    return group && m_Groups.try_emplace(groupID, std::move(group)).second;
}

bool CUpgradeTables::AddUpgradeRecord(int32_t nID, std::unique_ptr<CUpgradeRecord> record) {
    return record && m_Records.try_emplace(nID, std::move(record)).second;
}

size_t CUpgradeTables::Read(CTemplateReader& reader) {
    size_t kept = 0;
    size_t groups = 0;
    if (!reader.ReadCount(groups)) return kept;
    for (size_t g = 0; g < groups; ++g) {
        std::unique_ptr<CUpgradeGroup> group = ReadGroup(reader);
        if (!group) return kept;
        const int16_t id = group->m_nGroupID;
        kept += AddGroup(id, std::move(group)) ? 1 : 0;
        reader.ReportProgress();
    }
    size_t records = 0;
    if (!reader.ReadCount(records)) return kept;
    for (size_t r = 0; r < records; ++r) {
        auto record = std::make_unique<CUpgradeRecord>();
        if (!reader.Read(record->nID) || !reader.Read(record->SkillID) || !reader.Read(record->m_nValue) ||
            !reader.Read(record->m_nValue16) || !reader.Read(record->m_nValues) ||
            !reader.Read(record->m_nShorts))
            return kept;
        const int32_t nID = record->nID;
        kept += AddUpgradeRecord(nID, std::move(record)) ? 1 : 0;
        reader.ReportProgress();
    }
    return kept;
}
