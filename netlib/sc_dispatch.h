#pragma once

#include <cstdint>

#include "netlib/nt_packet.h"

class CNTStub_GSToCL;

/// Decodes one message of the 175 handler types into one call of its handler. The read position stands
/// behind the header; every field the message does not hold reaches the handler as zero (records, texts
/// and lists as freshly made), and nothing is read past the message. Returns false, reading nothing, for
/// every other type.
bool DispatchServerMessage(CNTStub_GSToCL& stub, std::uint16_t type, CNTPacket& packet,
                           std::uint64_t frameTimeStamp);
