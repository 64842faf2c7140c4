/*
 * Turns the files of item, item option, costume, scroll item and skill templates into records of
 * their stores. A field reader expands a .def list into one templatefields::Read call, so the list
 * fixes the order in which the bytes are read. A loader asks the store for a record, fills it in
 * place and asks the store to keep it; the section loop hears Stored, Refused or, for a broken
 * read, Failed. Icon, mesh and colour names are resolved through m_Links in the same pass. Upgrade
 * tables differ: their store reads the file itself.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "client/world/item_prop.h"
#include "client/world/script_prop.h"
#include "client/world/skill_prop.h"
#include "client/world/template_fields.h"
#include "client/world/template_links.h"
#include "client/world/template_section.h"
#include "client/world/upgrade_list.h"
#include "platform/bounded_reader.h"
#include "platform/message_box.h"

namespace {

// An absent name is either empty or the exact word NULL; any other spelling, such as "null",
// counts as a real name.
bool IsNone(std::string_view name) {
    return name.empty() || name == "NULL";
}

// The texts view the file's bytes, which the store keeps (CItemProp::KeepItemFile). Source is the reader or
// a cursor over it (CRecordCursor).
template <class Source>
bool ReadItemFields(Source& r, CItemTemplate& t) {
    // Each macro expands to an argument with a leading comma, which is why Begin{} has to stand in
    // front. Source is a parameter so that the loader can run the same list over a cursor first
    // and over the reader after it.
    return templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#define TF_TEXT(record, spec) , templatefields::Text(t.record)
#include "client/base/formats/item_template.def"
    );
}

// The texts view the file's bytes, which the store keeps (CSkillProp::KeepSkillFile).
template <class Source>
bool ReadSkillFields(Source& r, CSkillTemplate& t) {
    return templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#define TF_TEXT(record, spec) , templatefields::Text(t.record)
#include "client/base/formats/skill_template.def"
    );
}

bool ReadItemOptionFields(CTemplateReader& r, CItemOptionTemplate& t) {
    return templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#define TF_TEXT(record, spec) , templatefields::Text(t.record)
#include "client/base/formats/item_option_template.def"
    );
}

bool ReadCostumeFields(CTemplateReader& r, CCostumeTemplate& t) {
    return templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#define TF_TEXT(record, spec) , templatefields::Text(t.record)
#include "client/base/formats/costume_template.def"
    );
}

bool ReadScrollItemFields(CTemplateReader& r, CScrollItemTemplate& t) {
    return templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#define TF_TEXT(record, spec) , templatefields::Text(t.record)
#include "client/base/formats/scroll_item_template.def"
    );
}

}  // namespace

bool CScriptProp::LoadItemTemplate(std::string_view fileName, CItemProp& store) {
    CTemplateReader reader(fileName);
    return LoadItemTemplate(reader, store);
}

// The count in the file is just a hint for the index size. The smallest record takes 38 * 4 + 10 *
// 4 = 192 bytes, so with 1,920 bytes left a count of 50,000 reserves room for 10 items.
bool CScriptProp::LoadItemTemplate(CTemplateReader& reader, CItemProp& store) {
    // The smallest record: its numbers and the length of each of its texts.
    constexpr size_t kMinItemRecordBytes = 38 * 4 + 10 * 4;
    // A record starts with its kind, directly followed by its id, so the id lies one kind's size
    // past the start.
    constexpr size_t kNextItemIdAt = sizeof(CItemTemplate::m_nKind);
    size_t kept = 0;
    if (reader.Missing()) return reader.Finish(kept);
    // Comes before the first record is read: the texts point into these bytes, which have to live
    // as long as the items do.
    store.KeepItemFile(reader.KeepBytes());
    ReadSection(
        reader, kept,
        [&] {
            CItemTemplate& t = store.NextItemTemplate();
            // On success Consume moves the reader past the record. If the cursor pass fails, the
            // reader takes the same record again into the same t, and a second failure leaves
            // before anything is registered.
            if (CRecordCursor cursor(reader); ReadItemFields(cursor, t))
                reader.Consume(cursor);
            else if (!ReadItemFields(reader, t))
                return RecordResult::Failed;
            // Thousands of ids land in index slots all over a table larger than the fastest cache: the
            // slot of the next record's id (after its kind) is fetched while this record is stored.
            if (reader.Reader().Left() >= kNextItemIdAt + sizeof(int32_t))
                store.PrefetchItem(
                    platform::LoadLittleEndian<int32_t>(reader.Reader().Current() + kNextItemIdAt));
            // Only a record read whole registers anything; in the order the fields come in the file.
            ItemCellsOfSize(t.m_nSize, t.m_nCellWidth, t.m_nCellHeight);
            // The word NULL alone skips this step; an empty mesh name is still registered.
            if (t.m_strMesh != "NULL") store.RegisterItemMesh(t.m_nItemID, t.m_strMesh, t.m_nTribe, m_Links);
            if (!IsNone(t.m_strMat1)) store.SetMatID1(t.m_nItemID, t.m_strMat1, m_Links);
            if (!IsNone(t.m_strMat2)) store.SetMatID2(t.m_nItemID, t.m_strMat2, m_Links);
            // Icon names go to the lookup as they are, without a test for NULL.
            t.m_nIconTexID = m_Links.GetTexID(t.m_strIcon);
            t.m_nIcon2TexID = m_Links.GetTexID(t.m_strIcon2);
            // -1 marks an item that names no colour.
            t.m_nColor = t.m_strColor == "NULL" ? -1 : ItemColorValue(t.m_strColor, m_Links);
            if (!IsNone(t.m_strEffectMesh)) t.m_pEffectMesh = m_Links.GetEffectMesh(t.m_strEffectMesh);
            // The store decides last, so a refused record has already registered its mesh and
            // materials.
            return store.KeepItemTemplate() ? RecordResult::Stored : RecordResult::Refused;
        },
        [&](size_t count) {
            // Thousands of items: the index is sized once instead of rehashed as it grows, for no more
            // records than the bytes left can hold.
            store.ReserveItems(std::min(count, reader.Reader().Left() / kMinItemRecordBytes));
        });
    // The result of ReadSection is not used; Finish gets the number of kept records and gives the
    // verdict.
    return reader.Finish(kept);
}

bool CScriptProp::LoadItemOptionTemplate(std::string_view fileName, CItemProp& store) {
    CTemplateReader reader(fileName);
    // The box only informs: the load goes on with the missing reader and returns its result. A
    // caller that brings its own reader gets no box.
    if (reader.Missing()) platform::GetMessageBox().Show(kItemOptionLoadError, "Error", MB_OK);
    return LoadItemOptionTemplate(reader, store);
}

bool CScriptProp::LoadItemOptionTemplate(CTemplateReader& reader, CItemProp& store) {
    return LoadOneSection(reader, [&] {
        CItemOptionTemplate& t = store.NextItemOptionTemplate();
        if (!ReadItemOptionFields(reader, t)) return RecordResult::Failed;
        return store.KeepItemOptionTemplate() ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadCostumeTemplate(std::string_view fileName, CItemProp& store) {
    CTemplateReader reader(fileName);
    return LoadCostumeTemplate(reader, store);
}

bool CScriptProp::LoadCostumeTemplate(CTemplateReader& reader, CItemProp& store) {
    return LoadOneSection(reader, [&] {
        CCostumeTemplate& t = store.NextCostumeTemplate();
        if (!ReadCostumeFields(reader, t)) return RecordResult::Failed;
        return store.KeepCostumeTemplate() ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadScrollItemTemplate(std::string_view fileName, CItemProp& store) {
    CTemplateReader reader(fileName);
    return LoadScrollItemTemplate(reader, store);
}

bool CScriptProp::LoadScrollItemTemplate(CTemplateReader& reader, CItemProp& store) {
    return LoadOneSection(reader, [&] {
        CScrollItemTemplate& t = store.NextScrollItemTemplate();
        if (!ReadScrollItemFields(reader, t)) return RecordResult::Failed;
        return store.KeepScrollItemTemplate() ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadSkillTemplate(std::string_view fileName, CSkillProp& store) {
    CTemplateReader reader(fileName);
    return LoadSkillTemplate(reader, store);
}

bool CScriptProp::LoadSkillTemplate(CTemplateReader& reader, CSkillProp& store) {
    // A missing file has no bytes to keep, but LoadOneSection still gets its reader, so that the
    // outcome is reported the same way.
    if (!reader.Missing()) store.KeepSkillFile(reader.KeepBytes());
    return LoadOneSection(reader, [&] {
        CSkillTemplate& t = store.NextSkillTemplate();
        // As with items: the cursor first, then the reader over the same record.
        if (CRecordCursor cursor(reader); ReadSkillFields(cursor, t))
            reader.Consume(cursor);
        else if (!ReadSkillFields(reader, t))
            return RecordResult::Failed;
        t.m_nIconTexID = m_Links.GetTexID(t.m_strIcon);
        t.m_nIcon2TexID = m_Links.GetTexID(t.m_strIcon2);
        return store.KeepSkillTemplate() ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadSkillUpgradeTemplate(std::string_view fileName, CSkillUpgradeList& store) {
    CTemplateReader reader(fileName);
    return LoadUpgradeTables(reader, store);
}

// Shared by the skill and the item upgrades, whose stores both pass as CUpgradeTables. For a
// missing file the store is not asked to read and Finish gets 0.
bool CScriptProp::LoadUpgradeTables(CTemplateReader& reader, CUpgradeTables& store) {
    const size_t kept = reader.Missing() ? 0 : store.Read(reader);
    return reader.Finish(kept);
}
