#pragma once

// Whole sets of server messages for tests, benchmarks and the fuzz corpus writer: one message of every
// dispatched type. Built here, row by row in a few compile units, so no includer expands the whole table.

#include <cstdint>
#include <vector>

#include "netlib/nt_packet.h"

namespace testserver {

/// One message of every dispatched type, in handler order, with sample field values (SampleMaker); the
/// same seed gives the same messages.
std::vector<CNTPacket> SampleServerMessages(std::uint32_t seed);

/// One message of every dispatched type, in handler order, its numbers at the edges of their types
/// (SampleMaker::Edges): case k and case k + 1 differ in every number.
std::vector<CNTPacket> EdgeServerMessages(std::uint32_t k);

/// One message of every dispatched type, in handler order, built from value-initialised fields: what the
/// dispatcher hands over for a message whose body is empty, written back.
std::vector<CNTPacket> ZeroServerMessages();

}  // namespace testserver
