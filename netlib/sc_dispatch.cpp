#include "netlib/sc_dispatch.h"

#include <tuple>
#include <type_traits>

#include "netlib/nt_stub_gstocl.h"
#include "netlib/sc_message_table.h"

// The handler interface is written out for its includers (scripts/gen-stub-header.sh); every handler must
// take exactly the fields of its row.
#define SC_MSG(type, handler, ...)                                                                 \
    static_assert(std::is_same_v<decltype(&CNTStub_GSToCL::handler),                               \
                                 GS_RESULT (CNTStub_GSToCL::*)(SC_PP_MAP(SC_PARAM, __VA_ARGS__))>, \
                  #handler " differs from its row");
#define SC_NEVER(handler, ...) SC_MSG(0, handler, __VA_ARGS__)
#include "netlib/sc_messages.def"

namespace {

// A function of its own per message type, never inlined into the dispatcher's switch: one function holding
// the decoding of every type costs the compiler time and memory far beyond the sum of the types.
template <class Row, class Call>
[[gnu::noinline]] void DecodeAndCall(CNTPacket& packet, std::uint64_t frameTimeStamp, CWireValueLog& log,
                                     Call&& call) {
    // Value-initialised: a scalar the message does not hold is 0, never what the
    // stack held.
    typename Row::Args args{};
    Row::Read(packet, args, frameTimeStamp);
    const CWireCheck check = SCCheckFields<Row>(args);
    log.Note(Row::kType, Row::kName, check);
    if (check.Refused()) return;
    std::apply(call, args);
}

}  // namespace

bool DispatchServerMessage(CNTStub_GSToCL& stub, std::uint16_t type, CNTPacket& packet,
                           std::uint64_t frameTimeStamp, CWireValueLog& log) {
    switch (type) {
#define SC_MSG(type, handler, ...)                                                   \
    case type:                                                                       \
        DecodeAndCall<SCMessage<type>>(packet, frameTimeStamp, log,                  \
                                       [&stub](auto&... a) { stub.handler(a...); }); \
        return true;
#define SC_NEVER(handler, ...)
#include "netlib/sc_messages.def"
        default:
            return false;
    }
}

SCHandler SCHandlerOfMessage(std::uint16_t type) {
    switch (type) {
#define SC_MSG(type, handler, ...) \
    case type:                     \
        return SCHandler::handler;
#define SC_NEVER(handler, ...)
#include "netlib/sc_messages.def"
        default:
            return SCHandler::kCount;
    }
}

bool SCIsHandlerMessage(std::uint16_t type) {
    return SCHandlerOfMessage(type) != SCHandler::kCount;
}

// Out of line, so the null stub's table of handlers is emitted here only.
CNTNullStub_GSToCL::~CNTNullStub_GSToCL() = default;
