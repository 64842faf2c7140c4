/*
 * Turns an upgrade file's two sections into id-indexed tables. Read takes the groups first,
 * letting ReadGroup build each with its entries and recipe ids, then the recipes. A record enters
 * its index only after all its fields were read, so a lookup cannot meet a half-filled one.
 * Recipes start where the last group ends, so a failed group also ends the load before any recipe.
 */
#include "client/world/upgrade_list.h"

#include "client/world/template_reader.h"

namespace {

// An entry is at least its id count and its SkillID.
constexpr size_t kEntryMinBytes = 4 + 4;

}  // namespace

bool CUpgradeTables::ReadGroup(CTemplateReader& reader, CUpgradeGroup& group) {
    size_t count = 0;
    if (!reader.Read(group.m_nGroupID) || !reader.ReadListCount(count, kEntryMinBytes)) return false;
    const std::span<CUpgradeEntry> entries = m_EntryRuns.Allocate(count);
    for (CUpgradeEntry& entry : entries) {
        int32_t raw = 0;
        // The id count comes before the SkillID, so it is checked once the SkillID is read too.
        if (!reader.Read(raw) || !reader.Read(entry.SkillID)) return false;
        // A negative count is taken as zero: with raw = -5 the entry has no ids and reading goes
        // on right after its SkillID.
        const size_t ids = raw > 0 ? static_cast<size_t>(raw) : 0;
        // Checked before the allocation, so a forged count cannot size the run; with SIZE_MAX as
        // capacity, only the bytes left limit it.
        if (!reader.Reader().CheckCount(ids, sizeof(int32_t), SIZE_MAX)) return false;
        const std::span<int32_t> run = m_IDRuns.Allocate(ids);
        for (int32_t& id : run)
            if (!reader.Read(id)) return false;
        entry.nIDs = run;
    }
    // Set last, once every entry has its ids.
    group.m_Entries = entries;
    return true;
}

const CUpgradeEntry* CUpgradeGroup::FindEntry(int32_t id) const {
    for (const CUpgradeEntry& entry : m_Entries)
        if (entry.SkillID == id) return &entry;
    return nullptr;
}

const CUpgradeEntry* CUpgradeTables::FindEntry(int16_t groupID, int32_t id) const {
    const CUpgradeGroup* group = FindGroup(groupID);
    return group ? group->FindEntry(id) : nullptr;
}

size_t CUpgradeTables::Read(CTemplateReader& reader) {
    size_t kept = 0;
    size_t groups = 0;
    if (!reader.ReadCount(groups)) return kept;
    for (size_t g = 0; g < groups; ++g) {
        CUpgradeGroup& group = m_GroupRecords.Next();
        if (!ReadGroup(reader, group)) return kept;
        // The index stores the record's address, so Keep follows only when the insert took it; a
        // repeated id is read to its end but not counted.
        if (m_Groups.Insert(group.m_nGroupID, &group)) {
            m_GroupRecords.Keep();
            ++kept;
        }
        reader.ReportProgress();
    }
    size_t records = 0;
    if (!reader.ReadCount(records)) return kept;
    for (size_t r = 0; r < records; ++r) {
        CUpgradeRecord& record = m_RecipeRecords.Next();
        if (!reader.ReadFields(record.nID, record.SkillID, record.m_nValue, record.m_nValue16,
                               record.m_nValues, record.m_nShorts))
            return kept;
        if (m_Records.Insert(record.nID, &record)) {
            m_RecipeRecords.Keep();
            ++kept;
        }
        reader.ReportProgress();
    }
    return kept;
}
