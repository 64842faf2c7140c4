#pragma once

#include <cstddef>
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
// Each run of numbers between two texts is read in one ReadFields call (one check of the bytes left for
// the run), as a loader written out by hand would read it. Source is a CTemplateReader or a CRecordCursor.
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
