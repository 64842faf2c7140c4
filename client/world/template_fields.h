#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "client/world/template_reader.h"

// Reads a record by walking the field list of its format (client/base/formats/*.def):
//
//   return templatefields::Read(r, templatefields::Begin{}
//   #define TF_NUM(type, record, spec) , templatefields::Number<type>(t.record)
//   #define TF_NUMS(type, count, record, spec) , templatefields::Numbers<type, count>(t.record)
//   #define TF_TEXT(record, spec) , templatefields::Text(t.record)
//   #include "client/base/formats/item_template.def"
//   );
//
// A long text is Text(t.record, CTemplateReader::kLongString); a text kept in a std::string is
// String(t.record) (String(t.record, CTemplateReader::kLongString) for a long one); a list is a
// Custom(callable) that reads the list from the source. Each run of numbers between two texts or lists is
// read in one ReadFields call (one check of the bytes left for the run), as a loader written out by hand
// would read it. Source is a CTemplateReader or a CRecordCursor.
//
// The smallest record of a format, every text and list empty, is a sum over the same rows:
//
//   constexpr size_t kMinBytes = 0
//   #define TF_NUM(type, record, spec) + templatefields::kNumberBytes<type>
//   ...
//   #include "client/base/formats/quiz_answer.def"
//   ;
namespace templatefields {

struct Begin {};

// A number or an array of numbers of the record, read in place.
template <class F>
struct NumberField {
    F& ref;
};
struct TextField {
    std::string_view& ref;
    size_t bufferSize;
};
struct StringField {
    std::string& ref;
    size_t bufferSize;
};
template <class ReadList>
struct CustomField {
    ReadList read;
};

// What a row takes in a record at the least: a number its size, a text or list its int32 length or count.
template <class T, size_t N = 1>
inline constexpr size_t kNumberBytes = sizeof(T) * N;
inline constexpr size_t kLengthBytes = sizeof(int32_t);

// The row's type is the record member's type: a row that names another type does not compile.
template <class T, class Member>
NumberField<Member> Number(Member& member) {
    static_assert(std::is_same_v<T, Member>, "the field list names another type than the record's member");
    static_assert(std::is_arithmetic_v<T>, "a number field is an integer or floating-point number");
    return {member};
}
template <class T, size_t N, class Member>
NumberField<Member> Numbers(Member& member) {
    static_assert(std::is_same_v<T[N], Member>,
                  "the field list names another array than the record's member");
    return {member};
}
inline TextField Text(std::string_view& member, size_t bufferSize = CTemplateReader::kShortString) {
    return {member, bufferSize};
}
/// A text kept in a string of the record's own (records that are not views into the file's bytes); read
/// from a CTemplateReader only.
inline StringField String(std::string& member, size_t bufferSize = CTemplateReader::kShortString) {
    return {member, bufferSize};
}
/// A field the loader reads itself (a list): read(source) reads it and tells whether it was read whole.
template <class ReadList>
CustomField<ReadList> Custom(ReadList read) {
    return {read};
}

template <class T>
inline constexpr bool kIsCustom = false;
template <class ReadList>
inline constexpr bool kIsCustom<CustomField<ReadList>> = true;

template <class Source, class... Run>
[[gnu::always_inline]] inline bool ReadRun(Source& r, const std::tuple<Run&...>& run) {
    if constexpr (sizeof...(Run) == 0)
        return true;
    else
        return std::apply([&](Run&... fields) { return r.ReadFields(fields...); }, run);
}

// The numbers met since the last text wait in run until a text (or the end) comes.
template <class Source, class... Run>
[[gnu::always_inline]] inline bool Walk(Source& r, const std::tuple<Run&...>& run) {
    return ReadRun(r, run);
}
template <class Source, class... Run, class First, class... Rest>
[[gnu::always_inline]] inline bool Walk(Source& r, const std::tuple<Run&...>& run, First first,
                                        Rest... rest) {
    if constexpr (std::is_same_v<First, TextField>) {
        return ReadRun(r, run) && r.ReadText(first.ref, first.bufferSize) && Walk(r, std::tuple<>{}, rest...);
    } else if constexpr (std::is_same_v<First, StringField>) {
        return ReadRun(r, run) && r.ReadString(first.ref, first.bufferSize) &&
               Walk(r, std::tuple<>{}, rest...);
    } else if constexpr (kIsCustom<First>) {
        return ReadRun(r, run) && first.read(r) && Walk(r, std::tuple<>{}, rest...);
    } else {
        return Walk(r, std::tuple_cat(run, std::tie(first.ref)), rest...);
    }
}

/// Reads the fields in their order; false at the first that does not read (the source then fails as a
/// loader written out by hand would).
template <class Source, class... Fields>
[[gnu::always_inline]] inline bool Read(Source& r, Begin, Fields... fields) {
    return Walk(r, std::tuple<>{}, fields...);
}

}  // namespace templatefields
