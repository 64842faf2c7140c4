#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CTemplateReader;

/// An entry of an upgrade group: the skill (or item) it is for and the recipe ids that apply, in file order.
struct CUpgradeEntry {
    int32_t SkillID = 0;
    std::vector<int32_t> nIDs;
};

/// An upgrade group of section 1; entries keep file order and are not de-duplicated.
class CUpgradeGroup {
public:
    virtual ~CUpgradeGroup() = default;
    int16_t m_nGroupID = 0;
    std::vector<CUpgradeEntry> m_Entries;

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
/// first group of a group id and the first recipe of an nID are kept; refused ones are freed.
class CUpgradeTables {
public:
    virtual ~CUpgradeTables() = default;

    const CUpgradeGroup* FindGroup(int16_t groupID) const;
    /// The entry of the group whose id equals id; null when the group or the entry is absent.
    const CUpgradeEntry* FindEntry(int16_t groupID, int32_t id) const;
    const CUpgradeRecord* FindRecord(int32_t nID) const;

    bool AddGroup(int16_t groupID, std::unique_ptr<CUpgradeGroup> group);
    bool AddUpgradeRecord(int32_t nID, std::unique_ptr<CUpgradeRecord> record);

    size_t GetGroupCount() const { return m_Groups.size(); }
    size_t GetRecordCount() const { return m_Records.size(); }

    /// Reads both sections; stops at the first short or hostile field, keeping what was read whole.
    /// Returns the number of groups and recipes kept.
    size_t Read(CTemplateReader& reader);

private:
    std::map<int16_t, std::unique_ptr<CUpgradeGroup>> m_Groups;
    std::map<int32_t, std::unique_ptr<CUpgradeRecord>> m_Records;
};

/// The skill upgrade recipes of SkillUpgradeTemplate.SUT, kept by the skill upgrade window.
class CSkillUpgradeList : public CUpgradeTables {};
