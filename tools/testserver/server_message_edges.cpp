/*
 * Sets one number of a message to an edge of its type, in a lone body or in a stream of framed
 * messages edited in place. The stream function walks the headers, picks a message of a known type
 * by seed and passes its body to the row function, which calls that type's rewriter from a table
 * built on first use. The new body goes back under its new length and later messages shift. A
 * return of 0 leaves the buffer unchanged.
 */
#include "tools/testserver/server_message_edges.h"

#include <algorithm>
#include <iterator>

#include "tools/testserver/server_message_edge_rows.h"

namespace testserver {

// Instantiated in server_message_edge_rows_*.cpp.
#define TESTSERVER_EDGE_ROWS_EXTERN(part)                                                  \
    extern template void AppendEdgeRows<SampleRowsBound(part), SampleRowsBound(part + 1)>( \
        std::vector<EdgeRowFunction>&);
TESTSERVER_EDGE_ROWS_EXTERN(0)
TESTSERVER_EDGE_ROWS_EXTERN(1)
TESTSERVER_EDGE_ROWS_EXTERN(2)
TESTSERVER_EDGE_ROWS_EXTERN(3)
#undef TESTSERVER_EDGE_ROWS_EXTERN
static_assert(kSampleRowParts == 4);

bool EdgeServerMessageNumber(std::size_t row, std::span<const std::uint8_t> body, std::uint32_t seed,
                             std::vector<std::uint8_t>& out) {
    // Entry i must rewrite type kSCMessageTypes[i], so the parts are appended in ascending order.
    static const std::vector<EdgeRowFunction> rows = [] {
        std::vector<EdgeRowFunction> table;
        table.reserve(kSCMessageTypeCount);
        AppendEdgeRows<SampleRowsBound(0), SampleRowsBound(1)>(table);
        AppendEdgeRows<SampleRowsBound(1), SampleRowsBound(2)>(table);
        AppendEdgeRows<SampleRowsBound(2), SampleRowsBound(3)>(table);
        AppendEdgeRows<SampleRowsBound(3), SampleRowsBound(4)>(table);
        return table;
    }();
    return row < rows.size() && rows[row](body, seed, out);
}

std::size_t EdgeStreamNumber(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::uint32_t seed) {
    struct Frame {
        std::size_t at, length, row;
    };
    std::vector<Frame> frames;
    for (std::size_t at = 0; at + kNTPacketHeaderSize <= size;) {
        const auto type = static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
        const auto length = static_cast<std::size_t>(data[at + 2] | data[at + 3] << 8);
        // The length counts the header, so a length of 0 would keep the walk in place forever;
        // messages before a broken or cut one stay candidates.
        if (length < kNTPacketHeaderSize || at + length > size) break;
        const auto row =
            static_cast<std::size_t>(std::find(std::begin(kSCMessageTypes), std::end(kSCMessageTypes), type) -
                                     std::begin(kSCMessageTypes));
        if (row < kSCMessageTypeCount) frames.push_back({at, length, row});
        at += length;
    }
    if (frames.empty()) return 0;
    // The seed is spent in stages: 17 with 3 frames picks frame 2 and passes on 5, which among 4
    // numbers picks number 1 and edge 1, the -1.
    const Frame& f = frames[seed % frames.size()];
    std::vector<std::uint8_t> body;
    const std::span<const std::uint8_t> old(data + f.at + kNTPacketHeaderSize,
                                            f.length - kNTPacketHeaderSize);
    if (!EdgeServerMessageNumber(f.row, old, seed / static_cast<std::uint32_t>(frames.size()), body))
        return 0;
    const std::size_t length = kNTPacketHeaderSize + body.size();
    const std::size_t newSize = size - f.length + length;
    if (length > 0xFFFF || newSize > maxSize) return 0;
    // The messages after it move with its new length.
    const std::vector<std::uint8_t> tail(data + f.at + f.length, data + size);
    data[f.at + 2] = static_cast<std::uint8_t>(length & 0xFF);
    data[f.at + 3] = static_cast<std::uint8_t>(length >> 8);
    // A longer body overwrites the start of the next message, hence the tail copied out
    // beforehand.
    std::copy(body.begin(), body.end(), data + f.at + kNTPacketHeaderSize);
    std::copy(tail.begin(), tail.end(), data + f.at + length);
    return newSize;
}

}  // namespace testserver
