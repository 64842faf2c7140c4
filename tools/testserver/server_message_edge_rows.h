#pragma once

// The rows of the edge changes (server_message_edges.h), a range at a time: each range is instantiated in
// its own compile unit (server_message_edge_rows_*.cpp), each row in a function of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "tools/testserver/number_edges.h"
#include "tools/testserver/server_message_rows.h"
#include "tools/testserver/server_messages.h"

namespace testserver {

/// The body of a message of the row read as the client reads it, one of its numbers set to an edge of
/// its type, and written again whole.
template <std::uint16_t Type>
[[gnu::noinline]] bool EdgeRowNumber(std::span<const std::uint8_t> body, std::uint32_t seed,
                                     std::vector<std::uint8_t>& out) {
    using Row = SCMessage<Type>;
    const std::size_t n = std::min<std::size_t>(body.size(), kNTPacketBufSize - kNTPacketHeaderSize);
    CNTPacket in;
    in << Type << static_cast<std::uint16_t>(kNTPacketHeaderSize + n);
    // The header went in through the typed insertion; the body goes in as it came, still masked.
    std::copy_n(body.data(), n, reinterpret_cast<std::uint8_t*>(in.GetBuf()) + kNTPacketHeaderSize);
    in.SetBufSize(static_cast<std::uint16_t>(kNTPacketHeaderSize + n));
    in.SetBufPoint(kNTPacketHeaderSize);
    typename Row::Args args{};
    Row::Read(in, args, 0);
    if (!SetOneNumberToEdge(args, seed)) return false;
    const CNTPacket built = BuildRowMessage<Row>(args);
    if (built.IsOverflowed()) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(built.GetBuf());
    out.assign(bytes + kNTPacketHeaderSize, bytes + built.GetBufSize());
    return true;
}

using EdgeRowFunction = bool (*)(std::span<const std::uint8_t>, std::uint32_t, std::vector<std::uint8_t>&);

/// Rows [First, Last) of kSCMessageTypes, in order.
template <std::size_t First, std::size_t Last>
void AppendEdgeRows(std::vector<EdgeRowFunction>& out) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (out.push_back(&EdgeRowNumber<kSCMessageTypes[First + I]>), ...);
    }
    (std::make_index_sequence<Last - First>{});
}

#define TESTSERVER_EDGE_ROWS_PART(part)                                             \
    template void AppendEdgeRows<SampleRowsBound(part), SampleRowsBound(part + 1)>( \
        std::vector<EdgeRowFunction>&);

}  // namespace testserver
