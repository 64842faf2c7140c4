#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "client/world/monster_template.h"
#include "client/world/npc_prop.h"
#include "client/world/script_prop.h"
#include "client/world/script_tokenizer.h"
#include "client/world/template_fields.h"
#include "client/world/template_section.h"

namespace {

// The monster formats' rows (client/base/formats/monster_template.def, mon_state_template.def); the texts
// are strings of the record's own.
bool ReadMonsterTemplate(CTemplateReader& r, CMonsterTemplate& t) {
    return templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#define TF_TEXT(record, spec) \
    , templatefields::Custom([&](CTemplateReader& s) { return s.ReadString(t.record); })
#include "client/base/formats/monster_template.def"
    );
}

bool ReadMonStateTemplate(CTemplateReader& r, CMonStateTemplate& t) {
    return templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_TEXT(record, spec) \
    , templatefields::Custom([&](CTemplateReader& s) { return s.ReadString(t.record); })
#include "client/base/formats/mon_state_template.def"
    );
}

// The NPC formats' rows (client/base/formats/npc_*.def), read one after the other into record t. Texts are
// copied into the store (the name into the template's own string, a key of the store); a list is appended
// to the one the template holds (a second record of an NPC adds to it), its count checked against the
// bytes left before anything is allocated. The values read before a failure stay appended.
template <class T, class Member>
bool ReadNpcNumber(CTemplateReader& r, Member& member) {
    static_assert(std::is_same_v<T, Member>, "the field list names another type than the record's member");
    return r.Read(member);
}

bool ReadNpcText(CTemplateReader& r, CNPCProp& store, std::string_view& member) {
    std::string_view text;
    if (!r.ReadText(text, CTemplateReader::kLongString)) return false;
    member = store.KeepText(text);
    return true;
}

bool ReadNpcText(CTemplateReader& r, CNPCProp&, std::string& member) {
    std::string_view text;
    if (!r.ReadText(text, CTemplateReader::kLongString)) return false;
    member.assign(text);
    return true;
}

bool SkipNpcText(CTemplateReader& r) {
    std::string_view skipped;
    return r.ReadText(skipped, CTemplateReader::kLongString);
}

bool ReadNpcElement(CTemplateReader& r, CNPCProp& store, CNpcTemplate::Pair& t) {
    return true
#define TF_NUM(type, record, spec) &&ReadNpcNumber<type>(r, t.record)
#define TF_LONG_TEXT(record, spec) &&ReadNpcText(r, store, t.record)
#include "client/base/formats/npc_pair.def"
        ;
}

bool ReadNpcElement(CTemplateReader& r, CNPCProp& store, CNpcWarpEntry& t) {
    return true
#define TF_NUM(type, record, spec) &&ReadNpcNumber<type>(r, t.record)
#define TF_LONG_TEXT(record, spec) &&ReadNpcText(r, store, t.record)
#include "client/base/formats/npc_warp.def"
        ;
}

template <class T>
requires std::is_arithmetic_v<T>
bool ReadNpcElement(CTemplateReader& r, CNPCProp&, T& value) {
    return r.Read(value);
}

// The smallest element of each list: its numbers and the length of each of its texts.
template <class T>
constexpr size_t kMinNpcElementBytes = sizeof(T);
template <>
constexpr size_t kMinNpcElementBytes<CNpcTemplate::Pair> = 0
#define TF_NUM(type, record, spec) +templatefields::kNumberBytes<type>
#define TF_LONG_TEXT(record, spec) +templatefields::kLengthBytes
#include "client/base/formats/npc_pair.def"
    ;
template <>
constexpr size_t kMinNpcElementBytes<CNpcWarpEntry> = 0
#define TF_NUM(type, record, spec) +templatefields::kNumberBytes<type>
#define TF_LONG_TEXT(record, spec) +templatefields::kLengthBytes
#include "client/base/formats/npc_warp.def"
    ;

std::span<int32_t> NewNpcRun(CNPCProp& store, size_t count, const int32_t*) {
    return store.NewIDs(count);
}
std::span<int16_t> NewNpcRun(CNPCProp& store, size_t count, const int16_t*) {
    return store.NewShorts(count);
}
std::span<CNpcTemplate::Pair> NewNpcRun(CNPCProp& store, size_t count, const CNpcTemplate::Pair*) {
    return store.NewPairs(count);
}
std::span<CNpcWarpEntry> NewNpcRun(CNPCProp& store, size_t count, const CNpcWarpEntry*) {
    return store.NewWarps(count);
}

template <class T>
bool ReadNpcList(CTemplateReader& r, CNPCProp& store, std::span<const T>& list) {
    size_t count = 0;
    if (!r.ReadListCount(count, kMinNpcElementBytes<T>)) return false;
    if (count == 0) return true;
    const std::span<T> run = NewNpcRun(store, list.size() + count, static_cast<const T*>(nullptr));
    std::copy(list.begin(), list.end(), run.begin());
    size_t read = list.size();
    for (; read < run.size(); ++read)
        if (!ReadNpcElement(r, store, run[read])) break;
    list = run.first(read);
    return read == run.size();
}

template <class T, class Member>
bool ReadNpcNumberList(CTemplateReader& r, CNPCProp& store, Member& list) {
    static_assert(std::is_same_v<std::span<const T>, Member>,
                  "the field list names another list than the record's member");
    return ReadNpcList(r, store, list);
}

bool ReadNpcItemData(CTemplateReader& r, CNPCProp& store, CNpcTemplate& t) {
    return true
#define TF_NUM(type, record, spec) &&ReadNpcNumber<type>(r, t.record)
#define TF_LONG_TEXT(record, spec) &&ReadNpcText(r, store, t.record)
#define TF_DROPPED_LONG_TEXT(spec) &&SkipNpcText(r)
#define TF_LIST(record, spec) &&ReadNpcList(r, store, t.record)
#include "client/base/formats/npc_item_data.def"
        ;
}

// The key of an NpcItemTemplate.NIT record (its first row) into key's member.
bool ReadNpcItemTemplateKey(CTemplateReader& r, CNpcTemplate& key) {
    return true
#define TF_KEY(type, record, spec) &&ReadNpcNumber<type>(r, key.record)
#define TF_NUM(type, record, spec)
#define TF_DROPPED_LONG_TEXT(spec)
#define TF_NUM_LIST(type, record, spec)
#define TF_LIST(record, spec)
#include "client/base/formats/npc_item_template.def"
        ;
}

// The rows of an NpcItemTemplate.NIT record after its key, into t.
bool ReadNpcItemTemplate(CTemplateReader& r, CNPCProp& store, CNpcTemplate& t) {
    const bool whole = true
#define TF_KEY(type, record, spec)
#define TF_NUM(type, record, spec) &&ReadNpcNumber<type>(r, t.record)
#define TF_DROPPED_LONG_TEXT(spec) &&SkipNpcText(r)
#define TF_NUM_LIST(type, record, spec) &&ReadNpcNumberList<type>(r, store, t.record)
#define TF_LIST(record, spec) &&ReadNpcList(r, store, t.record)
#include "client/base/formats/npc_item_template.def"
        ;
    // The flags as far as they were read: the word and its bits agree.
    CScriptProp::ExpandNpcFlags(t.m_nServiceFlags, t);
    return whole;
}

}  // namespace

void CScriptProp::ParseMonsterIds(CMonStateTemplate& record) {
    // The parsed ids are distinct already: an empty list takes them whole.
    if (record.m_MonsterIDs.empty()) {
        record.m_MonsterIDs = ::ParseMonsterIds(record.m_strText);
        return;
    }
    for (int32_t id : ::ParseMonsterIds(record.m_strText)) record.AddMonsterID(id);
}

void CScriptProp::ExpandNpcFlags(int16_t flags, CNpcTemplate& t) {
    t.m_nServiceFlags = flags;
    for (int bit = 0; bit < CNpcTemplate::kServiceFlags; ++bit)
        t.m_bServices[bit] = ((flags >> bit) & 1) != 0;
}

bool CScriptProp::LoadMonsterTemplate(std::string_view fileName, CMonsterTemplateStore& store) {
    CTemplateReader reader(fileName);
    return LoadMonsterTemplate(reader, store);
}

bool CScriptProp::LoadMonsterTemplate(CTemplateReader& reader, CMonsterTemplateStore& store) {
    size_t kept = 0;
    if (!reader.Missing()) {
        size_t count = 0;
        if (reader.ReadCount(count)) {
            size_t read = 0;
            for (; read < count; ++read) {
                if (!ReadMonsterTemplate(reader, store.NextMonsterTemplate())) break;
                kept += store.KeepMonsterTemplate() ? 1 : 0;
                reader.ReportProgress();
            }
            // A count the file does not hold is not the number of monsters: the records read are.
            store.m_nMonsterCount = static_cast<int32_t>(read);
        }
    }
    return reader.Finish(kept);
}

bool CScriptProp::LoadMonStateTemplate(std::string_view fileName, CMonsterTemplateStore& store) {
    CTemplateReader reader(fileName);
    return LoadMonStateTemplate(reader, store);
}

bool CScriptProp::LoadMonStateTemplate(CTemplateReader& reader, CMonsterTemplateStore& store) {
    // The first template in ascending key order that names a state record gives that record its key: the
    // (state, key) pairs in ascending key order, sorted by state keeping that order, give it first.
    std::vector<std::pair<int16_t, int32_t>> keyOfState;
    keyOfState.reserve(store.Templates().size());
    for (const auto& [key, t] : store.Templates())
        keyOfState.emplace_back(t->m_nMonStateID, t->m_nTemplateID);
    std::stable_sort(keyOfState.begin(), keyOfState.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return LoadOneSection(reader, [&] {
        CMonStateTemplate& record = store.NextMonStateTemplate();
        if (!ReadMonStateTemplate(reader, record)) return RecordResult::Failed;
        ParseMonsterIds(record);
        const auto it = std::lower_bound(keyOfState.begin(), keyOfState.end(), record.m_nID,
                                         [](const auto& entry, int32_t id) { return entry.first < id; });
        const int32_t key = it != keyOfState.end() && it->first == record.m_nID ? it->second : -1;
        return store.KeepMonStateTemplate(key) ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadNpcItemData(std::string_view fileName, CNPCProp& store) {
    CTemplateReader reader(fileName);
    return LoadNpcItemData(reader, store);
}

bool CScriptProp::LoadNpcItemData(CTemplateReader& reader, CNPCProp& store) {
    return LoadOneSection(reader, [&] {
        if (!ReadNpcItemData(reader, store, store.NextNpcTemplate())) return RecordResult::Failed;
        return store.KeepNpcTemplate() ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadNpcItemTemplate(std::string_view fileName, CNPCProp& store) {
    CTemplateReader reader(fileName);
    return LoadNpcItemTemplate(reader, store);
}

bool CScriptProp::LoadNpcItemTemplate(CTemplateReader& reader, CNPCProp& store) {
    return LoadOneSection(reader, [&] {
        CNpcTemplate key;
        if (!ReadNpcItemTemplateKey(reader, key)) return RecordResult::Failed;
        CNpcTemplate* t = store.GetNpcTemplate(key.m_nNpcID);
        // A record for an NPC without template is read in full and dropped, so the next one stays in step.
        CNpcTemplate dropped;
        if (!ReadNpcItemTemplate(reader, store, t ? *t : dropped)) return RecordResult::Failed;
        return t ? RecordResult::Stored : RecordResult::Refused;
    });
}
