#pragma once

#include <cstdint>

#include "netlib/nt_packet.h"

class CNTStub_GSToCL;
class CWireValueLog;

/// Decodes one message of the 175 handler types into one call of its handler. The read position stands
/// behind the header; every field the message does not hold reaches the handler as zero (records, texts
/// and lists as freshly made), and nothing is read past the message. The decoded fields pass the boundary
/// rule of netlib/wire_values.h first: a message it refuses reaches no handler; what it refuses or clamps
/// is noted in the log. Returns false, reading nothing, for every other type.
bool DispatchServerMessage(CNTStub_GSToCL& stub, std::uint16_t type, CNTPacket& packet,
                           std::uint64_t frameTimeStamp, CWireValueLog& log);
