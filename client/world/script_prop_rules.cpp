/*
 * Loads the rule tables: restatus, PK, notices, jewel mixtures, item upgrades, treasure, quizzes,
 * events and gambling. The loaders that take a file name open a reader and pass it on; those that
 * take a reader run a .def field list per record and hand whole records to the store. Treasure and
 * gamble files hold two sections, the records and then short lists of numbers, which share one
 * reader and one count of kept records. Quiz sets are nested, so their readers call each other
 * through the ReadQuizList overloads and copy texts into the store on the way.
 */
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "client/world/game_rule_data.h"
#include "client/world/script_prop.h"
#include "client/world/template_fields.h"
#include "client/world/template_section.h"

namespace {

// A list of numbers of type T read into storage the table hands out: its int32 count, then the values.
template <class T, class Values>
bool ReadNumberList(CTemplateReader& r, CShortListTable& table, Values& values) {
    // Compares the type named in the field list with the element type of the span at compile time.
    // A mismatch would make the loop below read values of the wrong width and put the rest of the
    // file out of step.
    static_assert(std::is_same_v<std::span<T>, Values>,
                  "the field list names another list than the record's");
    size_t count = 0;
    // The count is checked against the bytes left before storage is requested. With int16_t values
    // and 6 bytes left, a count of 3 fits, while 4 would need 8 bytes and fails here.
    if (!r.ReadListCount(count, sizeof(T))) return false;
    // Set before the values are read, so after a failure the span covers storage that is only
    // partly filled; the caller must then drop the record, as ReadShortLists does by returning
    // Failed. A count of 0 skips the loop and succeeds.
    values = table.NewValues(count);
    for (T& value : values)
        if (!r.Read(value)) return false;
    return true;
}

// The lists of treasure and gamble section 2 (client/base/formats/short_list.def), the values in the
// table's blocks.
bool ReadShortLists(CTemplateReader& r, size_t& kept, CShortListTable& table) {
    // kept is the caller's running count, so the lists are added to the records of the first
    // section.
    return ReadSection(r, kept, [&] {
        int16_t id = 0;
        std::span<int16_t> values;
        // The macros use the names of the field list without a record in front, so the locals id
        // and values must be called what short_list.def calls them.
        if (!templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(record)
#define TF_NUM_LIST(type, record, spec) \
    , templatefields::Custom([&](CTemplateReader& s) { return ReadNumberList<type>(s, table, record); })
#include "client/base/formats/short_list.def"
                                  ))
            return RecordResult::Failed;
        // The numbers already lie in the table's blocks; Add only ties them to the id, and may
        // refuse.
        return table.Add(id, values) ? RecordResult::Stored : RecordResult::Refused;
    });
}

// The quiz formats' rows (client/base/formats/quiz_*.def) read into record t: texts as views of the file's
// bytes, copied into the store once the record is read whole; lists through ReadQuizList.
bool ReadQuizList(CTemplateReader& r, CQuestQuizData& store, std::span<const CQuizAnswer>& list);
// Declared ahead because the question and set readers call these overloads, which in turn call the
// answer and question readers. The type of the list member picks the overload, and the nesting
// ends at the answers, which hold no list.
bool ReadQuizList(CTemplateReader& r, CQuestQuizData& store, std::span<const CQuizQuestion>& list);

// Goes through the field list twice, first to read and then to copy the texts, so the .def must
// allow being included more than once.
bool ReadQuizAnswer(CTemplateReader& r, CQuestQuizData& store, CQuizAnswer& t) {
    if (!templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_LONG_TEXT(record, spec) , templatefields::Text(t.record, CTemplateReader::kLongString)
#include "client/base/formats/quiz_answer.def"
                              ))
        return false;
// Numbers need no second step, so their macro expands to nothing here.
#define TF_NUM(type, record, spec)
// Replaces the view of the file's bytes by the store's copy, so the answer no longer depends on
// the reader. Running after the whole read, it copies no text of an answer that breaks off
// halfway.
#define TF_LONG_TEXT(record, spec) t.record = store.KeepText(t.record);
#include "client/base/formats/quiz_answer.def"
    return true;
}

// The list is read in the first pass, at its place among the fields. When a later field fails, the
// texts of answers already read have therefore been copied to the store, though the question's own
// have not.
bool ReadQuizQuestion(CTemplateReader& r, CQuestQuizData& store, CQuizQuestion& t) {
    if (!templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_LONG_TEXT(record, spec) , templatefields::Text(t.record, CTemplateReader::kLongString)
#define TF_LIST(record, spec) \
    , templatefields::Custom([&](CTemplateReader& s) { return ReadQuizList(s, store, t.record); })
#include "client/base/formats/quiz_question.def"
                              ))
        return false;
#define TF_NUM(type, record, spec)
#define TF_LONG_TEXT(record, spec) t.record = store.KeepText(t.record);
// Nothing left to do for a list: its elements copied their texts while they were read.
#define TF_LIST(record, spec)
#include "client/base/formats/quiz_question.def"
    return true;
}

// Works like the question reader one level up; its result decides whether LoadQueryData offers the
// set to the store.
bool ReadQuizSet(CTemplateReader& r, CQuestQuizData& store, CQuizSet& t) {
    if (!templatefields::Read(r, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_LONG_TEXT(record, spec) , templatefields::Text(t.record, CTemplateReader::kLongString)
#define TF_LIST(record, spec) \
    , templatefields::Custom([&](CTemplateReader& s) { return ReadQuizList(s, store, t.record); })
#include "client/base/formats/quiz_set.def"
                              ))
        return false;
#define TF_NUM(type, record, spec)
#define TF_LONG_TEXT(record, spec) t.record = store.KeepText(t.record);
#define TF_LIST(record, spec)
#include "client/base/formats/quiz_set.def"
    return true;
}

// The smallest answer and question: their numbers and the length or count of each text and list.
constexpr size_t kMinQuizAnswerBytes = 0
#define TF_NUM(type, record, spec) +templatefields::kNumberBytes<type>
#define TF_LONG_TEXT(record, spec) +templatefields::kLengthBytes
#include "client/base/formats/quiz_answer.def"
    ;
// An inner list adds just its count, since it may be empty. The sum must stay a lower bound: a
// larger figure would make ReadListCount turn down valid files.
constexpr size_t kMinQuizQuestionBytes = 0
#define TF_NUM(type, record, spec) +templatefields::kNumberBytes<type>
#define TF_LONG_TEXT(record, spec) +templatefields::kLengthBytes
#define TF_LIST(record, spec) +templatefields::kLengthBytes
#include "client/base/formats/quiz_question.def"
    ;

bool ReadQuizList(CTemplateReader& r, CQuestQuizData& store, std::span<const CQuizAnswer>& list) {
    size_t count = 0;
    if (!r.ReadListCount(count, kMinQuizAnswerBytes)) return false;
    // Answers are filled in place in the store's storage, and reading their texts calls the store
    // again, so that storage must not move in the meantime.
    const std::span<CQuizAnswer> answers = store.NewAnswers(count);
    for (CQuizAnswer& a : answers)
        if (!ReadQuizAnswer(r, store, a)) return false;
    // Assigned once every answer is read; after a failure the caller's list is what it was before.
    list = answers;
    return true;
}

bool ReadQuizList(CTemplateReader& r, CQuestQuizData& store, std::span<const CQuizQuestion>& list) {
    size_t count = 0;
    if (!r.ReadListCount(count, kMinQuizQuestionBytes)) return false;
    // Each question asks the store for answers and texts while this run is still being filled, so
    // later requests must leave the run where it is.
    const std::span<CQuizQuestion> questions = store.NewQuestions(count);
    for (CQuizQuestion& q : questions)
        if (!ReadQuizQuestion(r, store, q)) return false;
    list = questions;
    return true;
}

}  // namespace

bool CScriptProp::LoadRestatusTemplate(std::string_view fileName, CRestatusData& store) {
    CTemplateReader reader(fileName);
    return LoadRestatusTemplate(reader, store);
}

bool CScriptProp::LoadRestatusTemplate(CTemplateReader& reader, CRestatusData& store) {
    return LoadOneSection(reader, [&] {
        CRestatusTemplate t;
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#include "client/base/formats/restatus_template.def"
                                  ))
            return RecordResult::Failed;
        // Add reports nothing that is used here: a record read whole counts as stored.
        store.Add(t);
        return RecordResult::Stored;
    });
}

bool CScriptProp::LoadPKResetTemplate(std::string_view fileName, CPKResetData& store) {
    CTemplateReader reader(fileName);
    return LoadPKResetTemplate(reader, store);
}

bool CScriptProp::LoadPKResetTemplate(CTemplateReader& reader, CPKResetData& store) {
    return LoadOneSection(reader, [&] {
        CPKResetTemplate t;
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#include "client/base/formats/pk_reset_template.def"
                                  ))
            return RecordResult::Failed;
        // The first record of an avatar template wins. For the ids 5, 7, 5 the third record is
        // refused and the map keeps the first 5.
        return store.try_emplace(t.m_nAvatarTemplateID, t).second ? RecordResult::Stored
                                                                  : RecordResult::Refused;
    });
}

bool CScriptProp::LoadPKTemplate(std::string_view fileName, CPKTemplateData& store) {
    CTemplateReader reader(fileName);
    return LoadPKTemplate(reader, store);
}

bool CScriptProp::LoadPKTemplate(CTemplateReader& reader, CPKTemplateData& store) {
    return LoadOneSection(reader, [&] {
        // A local record, so its texts are read with String into members of its own, not as views.
        CPKTemplate t;
        // The factors are floats in the file and are read as such.
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_TEXT(record, spec) , templatefields::String(t.record)
#include "client/base/formats/pk_template.def"
                                  ))
            return RecordResult::Failed;
        return store.Add(t) ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadNoticeClient(std::string_view fileName, std::vector<CClientNotice>& store) {
    CTemplateReader reader(fileName);
    return LoadNoticeClient(reader, store);
}

bool CScriptProp::LoadNoticeClient(CTemplateReader& reader, std::vector<CClientNotice>& store) {
    return LoadOneSection(reader, [&] {
        CClientNotice notice;
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(notice.record)
#define TF_LONG_TEXT(record, spec) , templatefields::String(notice.record, CTemplateReader::kLongString)
#include "client/base/formats/client_notice.def"
                                  ))
            return RecordResult::Failed;
        // Notices are kept in file order and duplicates are not looked for.
        store.push_back(std::move(notice));
        return RecordResult::Stored;
    });
}

bool CScriptProp::LoadJewelTemplate(std::string_view fileName, std::vector<CJewelMixtureTemplate>& store) {
    CTemplateReader reader(fileName);
    return LoadJewelTemplate(reader, store);
}

bool CScriptProp::LoadJewelTemplate(CTemplateReader& reader, std::vector<CJewelMixtureTemplate>& store) {
    return LoadOneSection(reader, [&] {
        CJewelMixtureTemplate t;
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#define TF_LONG_TEXT(record, spec) , templatefields::String(t.record, CTemplateReader::kLongString)
#include "client/base/formats/jewel_mixture_template.def"
                                  ))
            return RecordResult::Failed;
        // Moved, not copied, as t ends with this call; like the notices, mixtures are appended in
        // file order.
        store.push_back(std::move(t));
        return RecordResult::Stored;
    });
}

bool CScriptProp::LoadItemUpgradeTemplate(std::string_view fileName, CItemUpgradeData& store) {
    CTemplateReader reader(fileName);
    // Takes the same path as the skill upgrades; the store interprets the file.
    return LoadUpgradeTables(reader, store);
}

bool CScriptProp::LoadTreasureTemplate(std::string_view fileName, CTreasureData& store) {
    CTemplateReader reader(fileName);
    return LoadTreasureTemplate(reader, store);
}

// The second section starts where the first one ends, so && reads the lists only if the boxes came
// through; after a broken box the position in the file means nothing. Boxes kept up to then still
// count.
bool CScriptProp::LoadTreasureTemplate(CTemplateReader& reader, CTreasureData& store) {
    size_t kept = 0;
    if (!reader.Missing()) {
        (void)(ReadSection(reader, kept,
                           [&] {
                               CTreasureTemplate& t = store.NextBox();
                               if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#define TF_LONG_TEXT(record, spec) , templatefields::String(t.record, CTemplateReader::kLongString)
#include "client/base/formats/treasure_box_template.def"
                                                         ))
                                   return RecordResult::Failed;
                               // The store handed out t and now decides whether the box it just
                               // filled stays.
                               return store.KeepBox() ? RecordResult::Stored : RecordResult::Refused;
                           }) &&
               ReadShortLists(reader, kept, store.Lists()));
    }
    // The results of both sections are dropped above, so the verdict rests with Finish, which a
    // missing file reaches with a count of 0.
    return reader.Finish(kept);
}

bool CScriptProp::LoadQueryData(std::string_view fileName, CQuestQuizData& store) {
    CTemplateReader reader(fileName);
    return LoadQueryData(reader, store);
}

bool CScriptProp::LoadQueryData(CTemplateReader& reader, CQuestQuizData& store) {
    return LoadOneSection(reader, [&] {
        // The set is filled inside the store, and a failed read returns before KeepSet, so a
        // partial set is not kept.
        if (!ReadQuizSet(reader, store, store.NextSet())) return RecordResult::Failed;
        return store.KeepSet() ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadEventDataTemplate(std::string_view fileName, CEventNoticeData& store) {
    CTemplateReader reader(fileName);
    return LoadEventDataTemplate(reader, store);
}

bool CScriptProp::LoadEventDataTemplate(CTemplateReader& reader, CEventNoticeData& store) {
    return LoadOneSection(reader, [&] {
        // Allocated per record because the store takes over ownership; on a failed read the
        // pointer frees the notice.
        auto notice = std::make_unique<CEventNotice>();
        if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(notice->record)
#define TF_LONG_TEXT(record, spec) , templatefields::String(notice->record, CTemplateReader::kLongString)
#include "client/base/formats/event_notice.def"
                                  ))
            return RecordResult::Failed;
        // Taken before the call, because the order in which arguments are evaluated is not fixed
        // and the pointer may be empty once it has been moved from.
        const int16_t id = notice->GetID();
        return store.AddNotice(id, std::move(notice)) ? RecordResult::Stored : RecordResult::Refused;
    });
}

bool CScriptProp::LoadGambleTemplate(std::string_view fileName, CGambleData& store) {
    CTemplateReader reader(fileName);
    return LoadGambleTemplate(reader, store);
}

// Same order as for treasure: records first, then the short lists if the records came through,
// with one count for both.
bool CScriptProp::LoadGambleTemplate(CTemplateReader& reader, CGambleData& store) {
    size_t kept = 0;
    if (!reader.Missing()) {
        (void)(ReadSection(reader, kept,
                           [&] {
                               CGambleTemplate& t = store.NextRecord();
                               if (!templatefields::Read(reader, templatefields::Begin{}
#define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
#define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
#include "client/base/formats/gamble_template.def"
                                                         ))
                                   return RecordResult::Failed;
                               // A refused record does not end the section; only Failed stands for
                               // bytes that could not be read.
                               return store.KeepRecord() ? RecordResult::Stored : RecordResult::Refused;
                           }) &&
               ReadShortLists(reader, kept, store.Lists()));
    }
    return reader.Finish(kept);
}
