#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "client/engine/avatar_resource.h"
#include "client/engine/model_reader.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_template.h"
#include "client/world/script_prop.h"
#include "client/world/template_fields.h"
#include "client/world/template_links.h"
#include "client/world/template_section.h"

namespace {

// The fewest bytes an animation template takes: its numbers and the lengths of its three empty texts.
constexpr size_t kMinAniTemplateBytes = 0
#define TF_NUM(type, record, spec) +templatefields::kNumberBytes<type>
#define TF_NUMS(type, count, record, spec) +templatefields::kNumberBytes<type, count>
#define TF_TEXT(record, spec) +templatefields::kLengthBytes
#include "client/base/formats/ani_template.def"
    ;

// The rows of an animation template (client/base/formats/ani_template.def) into t, the texts viewing the
// file's bytes; the runs of numbers between the texts are each checked against the bytes left once.
bool ReadAniFields(CTemplateReader& r, CAniTemplate& t) {
    return templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#define TF_TEXT(record, spec) , templatefields::Text(t.record)
#include "client/base/formats/ani_template.def"
    );
}

// Reads one animation template whole into a record of the store; the names come lower-cased, the sound
// resolved, and the effect text and its parsed entries are kept in the store.
bool ReadAniTemplate(CTemplateReader& r, CTemplateLinks& links, CAniTemplate& t, CAniTemplateStore& store) {
    if (!ReadAniFields(r, t)) return false;
    // The texts view the file's bytes until here; the record keeps the store's copies.
    t.m_strName = store.KeepLowered(t.m_strName);
    // Thousands of keys and names land in index slots all over tables larger than the fastest cache:
    // their slots are fetched while the rest of the record is read.
    store.PrefetchIndexes(t);
    t.m_strSound = store.KeepLowered(t.m_strSound);
    t.m_strEffect = store.KeepText(t.m_strEffect);
    t.m_nSoundIndex = links.FindEffectSound(std::string(t.m_strSound));
    CScriptProp::ParseEffectIds(t, store);
    return true;
}

// Reads one animation template for its checks only: the same reads, bounded as those of a kept record,
// and nothing made of them, since the record is not kept.
bool CheckAniTemplate(CTemplateReader& r) {
    CAniTemplate t;
    return ReadAniFields(r, t);
}

}  // namespace

bool CScriptProp::LoadAvatarTemplateClient(std::string_view fileName, CAvatarTemplateStore& store) {
    CTemplateReader reader(fileName);
    return LoadAvatarTemplateClient(reader, store);
}

bool CScriptProp::LoadAvatarTemplateClient(CTemplateReader& reader, CAvatarTemplateStore& store) {
    return LoadOneSection(reader, [&] {
        auto record = std::make_unique<CAvtClientTemplate>();
        CAvtClientTemplate& t = *record;
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#include "client/base/formats/avatar_client_template.def"
                                  ))
            return RecordResult::Failed;
        const int32_t id = t.m_nTemplateID;
        return store.AddAvatarClientTemplate(id, std::move(record)) ? RecordResult::Stored
                                                                    : RecordResult::Refused;
    });
}

bool CScriptProp::LoadAvatarTemplate(std::string_view fileName, CAvatarTemplateStore& store) {
    CTemplateReader reader(fileName);
    return LoadAvatarTemplate(reader, store);
}

bool CScriptProp::LoadAvatarTemplate(CTemplateReader& reader, CAvatarTemplateStore& store) {
    // A class's fields as the file has them, the texts viewing its bytes, before the record takes them.
    struct AvatarClassRow {
        int32_t m_nTemplateID = 0;
        std::string_view m_strBoneName, m_strName2;
        int32_t m_nValue4 = 0;
        int32_t m_nValues[6] = {};
        int32_t m_Looks[CAvtTemplate::kLooks] = {};
        int32_t m_nHomeWorld = 0;
        float m_fHomeX = 0, m_fHomeZ = 0, m_fAttackSpeed = 0;
    };
    return LoadOneSection(reader, [&] {
        AvatarClassRow row;
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(row.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(row.record)
#define TF_TEXT(record, spec) , templatefields::Text(row.record)
#include "client/base/formats/avatar_template.def"
                                  ))
            return RecordResult::Failed;
        auto record = std::make_unique<CAvtTemplate>();
        CAvtTemplate& t = *record;
        t.m_nTemplateID = row.m_nTemplateID;
        t.m_strBoneName = row.m_strBoneName;
        t.m_strName2 = row.m_strName2;
        t.m_nValue4 = row.m_nValue4;
        std::copy(std::begin(row.m_nValues), std::end(row.m_nValues), t.m_nValues);
        t.m_Looks.assign(std::begin(row.m_Looks), std::end(row.m_Looks));
        t.m_nHomeWorld = row.m_nHomeWorld;
        t.m_fHomeX = row.m_fHomeX;
        t.m_fHomeZ = row.m_fHomeZ;
        t.m_fAttackSpeed = row.m_fAttackSpeed;
        const auto id = static_cast<int16_t>(t.m_nTemplateID);
        return store.AddAvatarTemplate(id, std::move(record)) ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadCharAniTemplate(std::string_view fileName, CAniTemplateStore& store,
                                      CAvatarResource* resources) {
    CTemplateReader reader(fileName);
    return LoadCharAniTemplate(reader, store, resources);
}

bool CScriptProp::LoadCharAniTemplate(CTemplateReader& reader, CAniTemplateStore& store,
                                      CAvatarResource* resources) {
    size_t kept = 0;
    if (!reader.Missing())
        ReadSection(
            reader, kept,
            [&] {
                CAniTemplate& record = store.Next();
                if (!ReadAniTemplate(reader, m_Links, record, store)) return RecordResult::Failed;
                bool newKey = false;
                const bool stored = store.Keep(newKey);
                // The resources learn the name of a key the first time it is read.
                if (resources && newKey) resources->AddAniTemplate(record.m_nID, record.m_strName);
                return stored ? RecordResult::Stored : RecordResult::Refused;
            },
            [&](size_t count) {
                // The indexes are sized once for the records the file can hold, not what it claims.
                const size_t more = std::min(count, reader.Reader().Left() / kMinAniTemplateBytes);
                store.Reserve(more);
                if (resources) resources->ReserveAniTemplates(more);
            });
    return reader.Finish(kept);
}

bool CScriptProp::LoadNpcAniTemplate(std::string_view fileName) {
    CTemplateReader reader(fileName);
    return LoadNpcAniTemplate(reader);
}

bool CScriptProp::LoadNpcAniTemplate(CTemplateReader& reader) {
    // The records are read and checked but not kept.
    return LoadOneSection(
        reader, [&] { return CheckAniTemplate(reader) ? RecordResult::Stored : RecordResult::Failed; });
}

bool CScriptProp::LoadLevelTemplate(std::string_view fileName, CAvatarResource& resources) {
    CTemplateReader reader(fileName);
    return LoadLevelTemplate(reader, resources);
}

bool CScriptProp::LoadLevelTemplate(CTemplateReader& reader, CAvatarResource& resources) {
    // A level's row before the table takes it.
    struct LevelRow {
        int16_t level = 0;
        int32_t first = 0;
        int32_t second = 0;
    };
    return LoadOneSection(reader, [&] {
        LevelRow row;
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(row.record)
#include "client/base/formats/level_template.def"
                                  ))
            return RecordResult::Failed;
        const bool known = resources.m_Levels.contains(row.level);
        resources.AddLevel(row.level, row.first, row.second);
        return known ? RecordResult::Refused : RecordResult::Stored;
    });
}
