#pragma once

#include <cstdint>
#include <span>

#include "client/base/record_arena.h"

class CTemplateReader;

/// An entry of an upgrade group: the skill (or item) it is for and the recipe ids that apply, in file order.
/// The ids view what the tables own: they stay valid while the tables live.
struct CUpgradeEntry {
    int32_t SkillID = 0;
    std::span<const int32_t> nIDs;
};

/// An upgrade group of section 1; entries keep file order and are not de-duplicated.
class CUpgradeGroup {
public:
    virtual ~CUpgradeGroup() = default;
    int16_t m_nGroupID = 0;
    std::span<const CUpgradeEntry> m_Entries;

    /// The first entry for that id, or null.
    const CUpgradeEntry* FindEntry(int32_t id) const;
};

/// A recipe of section 2 (80 bytes in the file); its values are read by the upgrade windows.
class CUpgradeRecord {
public:
    virtual ~CUpgradeRecord() = default;
    int32_t nID = 0;
    int32_t SkillID = 0;
    int32_t m_nValue = 0;
    int16_t m_nValue16 = 0;
    /// The first is the gold cost of the upgrade.
    int32_t m_nValues[11] = {};
    int16_t m_nShorts[11] = {};
};

/// The two sections of an upgrade file (groups, then recipes), as skill and item upgrades share them. The
/// first group of a group id and the first recipe of an nID are kept. Groups, entries, ids and recipes are
/// built in blocks the tables own.
class CUpgradeTables {
public:
    CUpgradeTables() = default;
    virtual ~CUpgradeTables() = default;
    CUpgradeTables(const CUpgradeTables&) = delete;
    CUpgradeTables& operator=(const CUpgradeTables&) = delete;

    const CUpgradeGroup* FindGroup(int16_t groupID) const { return m_Groups.Find(groupID); }
    /// The entry of the group whose id equals id; null when the group or the entry is absent.
    const CUpgradeEntry* FindEntry(int16_t groupID, int32_t id) const;
    const CUpgradeRecord* FindRecord(int32_t nID) const { return m_Records.Find(nID); }

    size_t GetGroupCount() const { return m_Groups.size(); }
    size_t GetRecordCount() const { return m_Records.size(); }

    /// Reads both sections; stops at the first short or hostile field, keeping what was read whole.
    /// Returns the number of groups and recipes kept.
    size_t Read(CTemplateReader& reader);

private:
    bool ReadGroup(CTemplateReader& reader, CUpgradeGroup& group);

    CRecordArena<CUpgradeGroup> m_GroupRecords;
    CRunArena<CUpgradeEntry> m_EntryRuns;
    CRunArena<int32_t> m_IDRuns;
    CRecordArena<CUpgradeRecord> m_RecipeRecords;
    CFlatIndex<int16_t, const CUpgradeGroup> m_Groups;
    CFlatIndex<int32_t, const CUpgradeRecord> m_Records;
};

/// The skill upgrade recipes of SkillUpgradeTemplate.SUT, kept by the skill upgrade window.
class CSkillUpgradeList : public CUpgradeTables {};
