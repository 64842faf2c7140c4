#include "netlib/sc_dispatch.h"

#include <tuple>

#include "netlib/nt_stub_gstocl.h"
#include "netlib/sc_message_table.h"

namespace {

template <class Row, class Call>
void DecodeAndCall(CNTPacket& packet, std::uint64_t frameTimeStamp, Call&& call) {
    // Value-initialised: a scalar the message does not hold is 0, never what the
    // stack held.
    typename Row::Args args{};
    Row::Read(packet, args, frameTimeStamp);
    std::apply(call, args);
}

}  // namespace

bool DispatchServerMessage(CNTStub_GSToCL& stub, std::uint16_t type, CNTPacket& packet,
                           std::uint64_t frameTimeStamp) {
    switch (type) {
#define SC_MSG(type, handler, ...)                                                                           \
    case type:                                                                                               \
        DecodeAndCall<SCMessage<type>>(packet, frameTimeStamp, [&stub](auto&... a) { stub.handler(a...); }); \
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
