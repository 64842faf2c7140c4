#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/record_arena.h"
#include "client/world/upgrade_list.h"

// The stores of the single game features: stat and PK resets, PK ranks, client notices, jewel mixture
// recipes, item upgrades, treasure boxes, quizzes, event notices and the gamble. Values without a fixed
// meaning are kept as read for the windows that interpret them.

/// RestatusTemplate.RST: a 24-byte record.
struct CRestatusTemplate {
    int32_t m_nValue0 = 0;
    int32_t m_nLevel = 0;
    int32_t m_nAvatarTemplateID = 0;
    int32_t m_nNpcID = 0;
    int32_t m_nGold = 0;
    /// The reset is refused once the avatar's stat count reaches this.
    int32_t m_nStatLimit = 0;
};

/// Every restatus record, several per level, in file order within a level.
class CRestatusData {
public:
    void Add(const CRestatusTemplate& record) { m_Records.emplace(record.m_nLevel, record); }
    /// The first record of the level for that avatar template; null when none matches.
    const CRestatusTemplate* Find(int32_t level, int32_t avatarTemplateID) const;
    bool HasLevel(int32_t level) const { return m_Records.contains(level); }
    size_t GetCount() const { return m_Records.size(); }

private:
    std::multimap<int32_t, CRestatusTemplate> m_Records;
};

/// PKResetTemplate.PRT: a 16-byte record, keyed by its avatar template id.
struct CPKResetTemplate {
    int32_t m_nValue0 = 0;
    int32_t m_nAvatarTemplateID = 0;
    int32_t m_nNpcID = 0;
    int32_t m_nGold = 0;
};

/// The PK-reset records by avatar template id; the first of an id is kept.
using CPKResetData = std::map<int32_t, CPKResetTemplate>;

/// PKTemplateDB.PKT: a PK rank.
struct CPKTemplate {
    int32_t m_nPKValue = 0;
    std::string m_strName;
    uint8_t m_byRed = 0;
    uint8_t m_byGreen = 0;
    uint8_t m_byBlue = 0;
    /// The death case that uses them sets HP, MP and SP to their maxima times these.
    float m_fHPFactor = 0;
    float m_fMPFactor = 0;
    float m_fSPFactor = 0;
};

/// The PK ranks; a lookup holds the value to -15 ... 15 first.
class CPKTemplateData {
public:
    static constexpr int32_t kLowest = -15;
    static constexpr int32_t kHighest = 15;

    bool Add(const CPKTemplate& record) { return m_Records.try_emplace(record.m_nPKValue, record).second; }
    const CPKTemplate* Find(int32_t pkValue) const;
    size_t GetCount() const { return m_Records.size(); }

private:
    std::map<int32_t, CPKTemplate> m_Records;
};

/// NoticeClientData.NOT: a notice text and ten bytes.
struct CClientNotice {
    std::string m_strText;
    uint8_t m_byValues[10] = {};
};

/// JewelMixtureTemplate.JMT: a recipe; the jewel mixture window interprets its values.
struct CJewelMixtureTemplate {
    int16_t m_nID = 0;
    std::string m_strName;
    int32_t m_nValues6[6] = {};
    int32_t m_nValues5[5] = {};
    int32_t m_nValue = 0;
};

/// The item upgrade groups and recipes of ItemUpgradeTemplate.IUT.
class CItemUpgradeData : public CUpgradeTables {
public:
    /// The entry of the group whose id equals id (its recipe ids), or null.
    const CUpgradeEntry* GetUpgradeRecord(int16_t groupID, int32_t id) const {
        return FindEntry(groupID, id);
    }
};

/// TreasureTemplate.TTT section 1: a treasure box.
struct CTreasureTemplate {
    int16_t m_nBoxID = -1;
    int32_t m_nValue = -1;
    int32_t m_nValues10[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int16_t m_nShorts4[4] = {};
    int16_t m_nShorts16[16] = {};
    int16_t m_nShort = 0;
    int32_t m_nValue34 = 0;
    std::string m_strText;
};

/// A list of int16 values under an int16 id (treasure and gamble section 2), viewing values its table owns.
using CShortList = std::span<const int16_t>;

/// The lists of one file by id, their values in store blocks; the first list of an id is kept.
class CShortListTable {
public:
    /// Room for a list's values, owned by the table.
    std::span<int16_t> NewValues(size_t count) { return m_Values.Allocate(count); }
    /// Keeps values (from NewValues) as the list of id; false when a list of id is there.
    bool Add(int16_t id, CShortList values) {
        CShortList& list = m_Lists.Next();
        list = values;
        if (!m_Index.Insert(id, &list)) return false;
        m_Lists.Keep();
        return true;
    }
    const CShortList* Find(int16_t id) const { return m_Index.Find(id); }
    size_t size() const { return m_Index.size(); }

private:
    CRunArena<int16_t> m_Values;
    CRecordArena<CShortList> m_Lists;
    CFlatIndex<int16_t, const CShortList> m_Index;
};

/// The treasure boxes and lists; the first of an id is kept. Boxes are built in store blocks.
class CTreasureData {
public:
    CTreasureData() = default;
    virtual ~CTreasureData() = default;
    CTreasureData(const CTreasureData&) = delete;
    CTreasureData& operator=(const CTreasureData&) = delete;

    const CTreasureTemplate* FindBox(int16_t boxID) const { return m_Boxes.Find(boxID); }
    const CShortList* FindList(int16_t listID) const { return m_Lists.Find(listID); }
    /// The index-th value of the list, or 0 when the index or the list is not there.
    int16_t GetItemAt(int16_t listID, int32_t index) const;
    /// Loading: a box built in the store to read into; the one handed out before and not kept is started
    /// afresh. KeepBox() keeps it unless its id is there.
    CTreasureTemplate& NextBox() { return m_BoxRecords.Next(); }
    bool KeepBox();
    CShortListTable& Lists() { return m_Lists; }
    size_t GetBoxCount() const { return m_Boxes.size(); }
    size_t GetListCount() const { return m_Lists.size(); }

private:
    CRecordArena<CTreasureTemplate> m_BoxRecords;
    CFlatIndex<int16_t, const CTreasureTemplate> m_Boxes;
    CShortListTable m_Lists;
};

/// QueryData.QDF: an answer, a question with its four answer lists, and a quiz set. Texts and lists view
/// what the store owns: they stay valid while the store lives.
struct CQuizAnswer {
    int16_t m_nValue1 = 0;
    int16_t m_nValue2 = 0;
    std::string_view m_strText = "NULL";
};

struct CQuizQuestion {
    int16_t m_nValue1 = 0;
    int16_t m_nValue2 = 0;
    std::string_view m_strText = "NULL";
    std::span<const CQuizAnswer> m_Answers[4];
};

struct CQuizSet {
    int16_t m_nID = 0;
    std::string_view m_strName = "NULL";
    std::span<const CQuizQuestion> m_Questions;
};

/// The quiz sets by id; the first set of an id is kept. Sets, questions, answers and their texts are built
/// in blocks the store owns, not allocated one by one.
class CQuestQuizData {
public:
    CQuestQuizData() = default;
    virtual ~CQuestQuizData() = default;
    CQuestQuizData(const CQuestQuizData&) = delete;
    CQuestQuizData& operator=(const CQuestQuizData&) = delete;

    const CQuizSet* Find(int16_t setID) const;
    size_t GetCount() const { return m_Sets.size(); }

    /// A set to read into; the one handed out before and not kept is started afresh.
    CQuizSet& NextSet() { return m_SetRecords.Next(); }
    /// Keeps the set NextSet() handed out last unless a set of its id is there; false when refused.
    bool KeepSet();
    /// Room for a set's questions and a question's answers, and a copy of a text, all owned by the store.
    std::span<CQuizQuestion> NewQuestions(size_t count) { return m_Questions.Allocate(count); }
    std::span<CQuizAnswer> NewAnswers(size_t count) { return m_Answers.Allocate(count); }
    std::string_view KeepText(std::string_view text) { return m_Texts.Keep(text); }

private:
    CRecordArena<CQuizSet> m_SetRecords;
    CRunArena<CQuizQuestion> m_Questions;
    CRunArena<CQuizAnswer> m_Answers;
    CTextArena m_Texts;
    CFlatIndex<int16_t, const CQuizSet> m_Sets;
};

/// EventDataTemplate.EDT: an event notice with its two texts.
struct CEventNotice {
    int16_t m_nValues[4] = {-1, -1, -1, -1};
    std::string m_strText1;
    std::string m_strText2;
    int16_t GetID() const { return m_nValues[0]; }
};

/// The event notices by id; a notice whose id is present is refused.
class CEventNoticeData {
public:
    CEventNoticeData() = default;
    virtual ~CEventNoticeData() = default;
    bool AddNotice(int16_t noticeID, std::unique_ptr<CEventNotice> notice);
    const CEventNotice* FindNotice(int16_t noticeID) const;
    size_t GetCount() const { return m_Notices.size(); }

private:
    std::map<int16_t, std::unique_ptr<CEventNotice>> m_Notices;
};

/// GambleTemplate.GTT section 1: a 66-byte gamble record.
struct CGambleTemplate {
    int16_t m_nID = -1;
    int16_t m_nValue = 0;
    int32_t m_nValues7[7] = {-1, -1, -1, -1, -1, -1, -1};
    int16_t m_nShorts5[5] = {};
    int32_t m_nValues6[6] = {-1, -1, -1, -1, -1, -1};
};

/// The gamble records and lists; the first of an id is kept in each. Records are built in store blocks.
class CGambleData {
public:
    CGambleData() = default;
    virtual ~CGambleData() = default;
    CGambleData(const CGambleData&) = delete;
    CGambleData& operator=(const CGambleData&) = delete;

    /// Loading: a record built in the store to read into; the one handed out before and not kept is started
    /// afresh. KeepRecord() keeps it unless its id is there.
    CGambleTemplate& NextRecord() { return m_RecordBlocks.Next(); }
    bool KeepRecord();
    CShortListTable& Lists() { return m_Lists; }
    const CGambleTemplate* FindRecord(int16_t id) const { return m_Records.Find(id); }
    const CShortList* FindList(int16_t id) const { return m_Lists.Find(id); }
    size_t GetRecordCount() const { return m_Records.size(); }
    size_t GetListCount() const { return m_Lists.size(); }

private:
    CRecordArena<CGambleTemplate> m_RecordBlocks;
    CFlatIndex<int16_t, const CGambleTemplate> m_Records;
    CShortListTable m_Lists;
};
