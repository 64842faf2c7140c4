#pragma once

// The recording of each handler row, a range of rows at a time: each range is instantiated in its own
// compile unit (recording_stub_rows_*.cpp), each row in a function of its own. The handlers reach their
// row's function through a table, with their arguments as a tuple of references.

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include "tests/support/recording_stub.h"

namespace testsupport {

using RecordFn = GS_RESULT (*)(RecordingStub&, const void* refs);

template <class Args>
struct RefsOf;
template <class... T>
struct RefsOf<std::tuple<T...>> {
    using type = std::tuple<T&...>;
};

template <SCHandler H>
GS_RESULT RecordRow(RecordingStub& stub, const void* refs) {
    using Args = typename SCHandlerRow<H>::Args;
    return stub.Record<H>(Args(*static_cast<const typename RefsOf<Args>::type*>(refs)));
}

inline constexpr std::size_t kRecordParts = 4;
constexpr std::size_t RecordBound(std::size_t part) {
    return kSCHandlerCount * part / kRecordParts;
}

template <std::size_t First, std::size_t Last>
const RecordFn* RecordTable() {
    static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<RecordFn, sizeof...(I)>{&RecordRow<static_cast<SCHandler>(First + I)>...};
    }
    (std::make_index_sequence<Last - First>{});
    return table.data();
}

/// The table of rows [RecordBound(part), RecordBound(part + 1)).
const RecordFn* RecordPart0();
const RecordFn* RecordPart1();
const RecordFn* RecordPart2();
const RecordFn* RecordPart3();

#define RECORDING_STUB_PART(part)                                       \
    const RecordFn* RecordPart##part() {                                \
        return RecordTable<RecordBound(part), RecordBound(part + 1)>(); \
    }

}  // namespace testsupport
