/*
 * Holds the lookups and keep steps of the rule stores that need more than a single call. Treasure
 * boxes, gamble records and quiz sets are filled in two stages: the loader reads into a pending
 * record, then the keep step enters it under its id. An id already present is refused, so the
 * first record stays.
 */
#include "client/world/game_rule_data.h"

#include <algorithm>
#include <utility>

namespace {

// Hands out a plain pointer while the map keeps ownership; null when the key is absent.
template <class Map>
auto FindIn(const Map& map, typename Map::key_type key) -> decltype(map.begin()->second.get()) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

const CRestatusTemplate* CRestatusData::Find(int32_t level, int32_t avatarTemplateID) const {
    const auto [first, last] = m_Records.equal_range(level);
    for (auto it = first; it != last; ++it)
        if (it->second.m_nAvatarTemplateID == avatarTemplateID) return &it->second;
    return nullptr;
}

// A value of 40 is looked up as 15 and -20 as -15. Null is still possible, when no rank was loaded
// for the clamped value.
const CPKTemplate* CPKTemplateData::Find(int32_t pkValue) const {
    const auto it = m_Records.find(std::clamp(pkValue, kLowest, kHighest));
    return it == m_Records.end() ? nullptr : &it->second;
}

// A stored 0 looks the same as a missing entry, so callers cannot tell them apart.
int16_t CTreasureData::GetItemAt(int16_t listID, int32_t index) const {
    const CShortList* list = FindList(listID);
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return 0;
    return (*list)[static_cast<size_t>(index)];
}

// The id must be read in before this call. The index is tried before Keep(), so a refused set
// stays pending and NextSet() starts it afresh.
bool CQuestQuizData::KeepSet() {
    CQuizSet* set = m_SetRecords.Pending();
    if (!set || !m_Sets.Insert(set->m_nID, set)) return false;
    m_SetRecords.Keep();
    return true;
}

const CQuizSet* CQuestQuizData::Find(int16_t setID) const {
    return m_Sets.Find(setID);
}

// The store takes the notice over; a refused one is destroyed with the parameter, so the caller
// must not hold on to its pointer.
bool CEventNoticeData::AddNotice(int16_t noticeID, std::unique_ptr<CEventNotice> notice) {
    return notice && m_Notices.try_emplace(noticeID, std::move(notice)).second;
}

const CEventNotice* CEventNoticeData::FindNotice(int16_t noticeID) const {
    return FindIn(m_Notices, noticeID);
}

bool CTreasureData::KeepBox() {
    const CTreasureTemplate* box = m_BoxRecords.Pending();
    if (!box || !m_Boxes.Insert(box->m_nBoxID, box)) return false;
    m_BoxRecords.Keep();
    return true;
}

bool CGambleData::KeepRecord() {
    const CGambleTemplate* record = m_RecordBlocks.Pending();
    if (!record || !m_Records.Insert(record->m_nID, record)) return false;
    m_RecordBlocks.Keep();
    return true;
}
