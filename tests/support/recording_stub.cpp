/*
 * Defines each handler of the stub by expanding the message list. A handler ties its parameters
 * into a tuple of references and passes the tuple's address, untyped, to its row's function, which
 * copies the arguments before the handler returns.
 */
#include "tests/support/recording_stub.h"

#include <tuple>

#include "tests/support/recording_stub_rows.h"

namespace testsupport {

namespace {

static_assert(kRecordParts == 4);

GS_RESULT RecordThrough(RecordingStub& stub, SCHandler handler, const void* refs) {
    const auto i = static_cast<std::size_t>(handler);
    // With 10 handlers the bounds are 2, 5 and 7, so handler 6 takes entry 1 of part 2.
    if (i < RecordBound(1)) return RecordPart0()[i](stub, refs);
    if (i < RecordBound(2)) return RecordPart1()[i - RecordBound(1)](stub, refs);
    if (i < RecordBound(3)) return RecordPart2()[i - RecordBound(2)](stub, refs);
    return RecordPart3()[i - RecordBound(3)](stub, refs);
}

}  // namespace

#define SC_MSG(type, handler, ...)                                       \
    GS_RESULT RecordingStub::handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) { \
        const auto refs = std::tie(SC_PP_MAP(SC_NAME, __VA_ARGS__));     \
        return RecordThrough(*this, SCHandler::handler, &refs);          \
    }
#define SC_NEVER(handler, ...) SC_MSG(0, handler, __VA_ARGS__)
#include "netlib/sc_messages.def"

}  // namespace testsupport
