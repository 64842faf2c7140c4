#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/world/monster_template.h"
#include "client/world/npc_prop.h"
#include "client/world/script_prop.h"
#include "client/world/script_tokenizer.h"
#include "client/world/template_section.h"

namespace {

bool ReadMonsterTemplate(CTemplateReader& r, CMonsterTemplate& t) {
    return r.Read(t.m_nTemplateID) && r.ReadString(t.m_strName) &&
           r.ReadFields(t.m_nValues3, t.m_nNameColor, t.m_nValues8, t.m_fMaxHP, t.m_fHPRecovery,
                        t.m_fMoveCycle, t.m_nValues18, t.m_nShorts22, t.m_nValues24, t.m_nValue29,
                        t.m_nValues30, t.m_nMonStateID, t.m_nValues34, t.m_nBlocking, t.m_nSizeX, t.m_nSizeZ);
}

// A text of an NPC record, copied into the store; "" when it cannot be read (the reader has failed then).
std::string_view ReadNpcText(CTemplateReader& r, CNPCProp& store) {
    std::string_view text;
    if (!r.ReadText(text, CTemplateReader::kLongString)) return {};
    return store.KeepText(text);
}

// A list inside a record, appended to the list the template holds: its count is checked against the bytes
// left before anything is allocated. The values read before a failure stay appended.
template <class T>
bool ReadIdRun(CTemplateReader& r, std::span<const T>& list, std::span<T> run) {
    const size_t before = list.size();
    std::copy(list.begin(), list.end(), run.begin());
    size_t read = before;
    bool whole = true;
    for (; read < run.size(); ++read)
        if (!(whole = r.Read(run[read]))) break;
    list = run.first(read);
    return whole;
}

template <class T, class NewRun>
bool ReadIdList(CTemplateReader& r, std::span<const T>& list, NewRun&& newRun) {
    size_t count = 0;
    if (!r.ReadListCount(count, sizeof(T))) return false;
    if (count == 0) return true;
    return ReadIdRun(r, list, newRun(list.size() + count));
}

bool ReadNpcItemData(CTemplateReader& r, CNPCProp& store, CNpcTemplate& t) {
    if (!r.Read(t.m_nNpcID)) return false;
    t.m_strText1 = ReadNpcText(r, store);
    std::string_view name;
    if (r.ReadText(name, CTemplateReader::kLongString)) t.m_strName.assign(name);
    t.m_strText3 = ReadNpcText(r, store);
    t.m_strText4 = ReadNpcText(r, store);
    std::string_view skipped;
    (void)r.ReadText(skipped, CTemplateReader::kLongString);
    size_t count = 0;
    // A pair is at least its int16 value and an empty string's length.
    if (!(r.Read(t.m_nClickValue) && r.ReadListCount(count, 2 + 4))) return false;
    const std::span<CNpcTemplate::Pair> pairs = store.NewPairs(count);
    size_t read = 0;
    for (; read < count; ++read) {
        int16_t value = 0;
        if (!r.Read(value)) break;
        pairs[read] = {ReadNpcText(r, store), value};
    }
    t.m_Pairs = pairs.first(read);
    return r.Ok();
}

// The fields of an NpcItemTemplate.NIT record after its id, into t.
bool ReadNpcItemTemplate(CTemplateReader& r, CNPCProp& store, CNpcTemplate& t) {
    std::string_view skipped;
    (void)r.ReadText(skipped, CTemplateReader::kLongString);
    int16_t flags = 0;
    if (!r.Read(flags)) return false;
    CScriptProp::ExpandNpcFlags(flags, t);
    const auto ids = [&](size_t count) { return store.NewIDs(count); };
    const auto shorts = [&](size_t count) { return store.NewShorts(count); };
    if (!(ReadIdList(r, t.m_SellItems, ids) && ReadIdList(r, t.m_SecondIDs, ids) &&
          ReadIdList(r, t.m_QuizList, shorts)))
        return false;
    size_t count = 0;
    if (!r.ReadListCount(count, 2 + 4 + 4 + 4)) return false;
    if (count == 0) return r.Ok();
    const size_t before = t.m_Warps.size();
    const std::span<CNpcWarpEntry> warps = store.NewWarps(before + count);
    std::copy(t.m_Warps.begin(), t.m_Warps.end(), warps.begin());
    size_t read = before;
    for (; read < warps.size(); ++read) {
        CNpcWarpEntry& entry = warps[read];
        if (!(r.Read(entry.m_nValue) && r.Read(entry.m_nValue2) && r.Read(entry.m_nValue3))) break;
        entry.m_strText = ReadNpcText(r, store);
        if (!r.Ok()) break;
    }
    t.m_Warps = warps.first(read);
    return r.Ok();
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
        if (!(reader.Read(record.m_nID) && reader.ReadString(record.m_strText))) return RecordResult::Failed;
        ParseMonsterIds(record);
        const auto it = std::lower_bound(keyOfState.begin(), keyOfState.end(), record.m_nID,
                                         [](const auto& entry, int32_t id) { return entry.first < id; });
        const int32_t key = it != keyOfState.end() && it->first == record.m_nID ? it->second : -1;
        return store.KeepMonStateTemplate(key) ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadNpcItemData(CTemplateReader& reader, CNPCProp& store) {
    return LoadOneSection(reader, [&] {
        if (!ReadNpcItemData(reader, store, store.NextNpcTemplate())) return RecordResult::Failed;
        return store.KeepNpcTemplate() ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadNpcItemTemplate(CTemplateReader& reader, CNPCProp& store) {
    return LoadOneSection(reader, [&] {
        int16_t npcID = 0;
        if (!reader.Read(npcID)) return RecordResult::Failed;
        CNpcTemplate* t = store.GetNpcTemplate(npcID);
        // A record for an NPC without template is read in full and dropped, so the next one stays in step.
        CNpcTemplate dropped;
        if (!ReadNpcItemTemplate(reader, store, t ? *t : dropped)) return RecordResult::Failed;
        return t ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadNpcTemplateClient(CNPCProp& store, const std::function<bool()>& itemTemplateChecked) {
    bool ok = true;
    for (std::string_view name : {kNpcItemDataNif, kNpcItemDataNnf}) {
        CTemplateReader reader(name);
        ok = LoadNpcItemData(reader, store) && ok;
    }
    if (itemTemplateChecked && !itemTemplateChecked()) return false;
    CTemplateReader reader(kNpcItemTemplate);
    return LoadNpcItemTemplate(reader, store) && ok;
}
