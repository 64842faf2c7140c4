/*
 * Builds whole sets of messages, one per table row, by running the four row ranges in ascending
 * order into one reserved vector. The sample and edge sets pass a single maker through all four
 * ranges, so its random state carries over from row to row; the zero set needs no maker.
 */
#include "tools/testserver/server_message_samples.h"

#include "tools/testserver/server_message_rows.h"

namespace testserver {

// Instantiated in server_message_rows_*.cpp.
#define TESTSERVER_SAMPLE_ROWS_EXTERN(part)                                                  \
    extern template void AppendSampleRows<SampleRowsBound(part), SampleRowsBound(part + 1)>( \
        SampleMaker&, std::vector<CNTPacket>&);                                              \
    extern template void AppendZeroRows<SampleRowsBound(part), SampleRowsBound(part + 1)>(   \
        std::vector<CNTPacket>&);
// One line per range; neighbouring ranges share a bound, so no row is lost or doubled: 10 rows
// would split at 0, 2, 5, 7 and 10.
TESTSERVER_SAMPLE_ROWS_EXTERN(0)
TESTSERVER_SAMPLE_ROWS_EXTERN(1)
TESTSERVER_SAMPLE_ROWS_EXTERN(2)
TESTSERVER_SAMPLE_ROWS_EXTERN(3)
#undef TESTSERVER_SAMPLE_ROWS_EXTERN
static_assert(kSampleRowParts == 4);

std::vector<CNTPacket> SampleServerMessages(std::uint32_t seed) {
    std::vector<CNTPacket> messages;
    messages.reserve(kSCMessageTypeCount);
    SampleMaker maker(seed);
    AppendSampleRows<SampleRowsBound(0), SampleRowsBound(1)>(maker, messages);
    AppendSampleRows<SampleRowsBound(1), SampleRowsBound(2)>(maker, messages);
    AppendSampleRows<SampleRowsBound(2), SampleRowsBound(3)>(maker, messages);
    AppendSampleRows<SampleRowsBound(3), SampleRowsBound(4)>(maker, messages);
    return messages;
}

std::vector<CNTPacket> EdgeServerMessages(std::uint32_t k) {
    std::vector<CNTPacket> messages;
    messages.reserve(kSCMessageTypeCount);
    // Booleans, texts and list lengths still come from the generator, seeded with k, so the order
    // of the ranges matters here too.
    SampleMaker maker = SampleMaker::Edges(k);
    AppendSampleRows<SampleRowsBound(0), SampleRowsBound(1)>(maker, messages);
    AppendSampleRows<SampleRowsBound(1), SampleRowsBound(2)>(maker, messages);
    AppendSampleRows<SampleRowsBound(2), SampleRowsBound(3)>(maker, messages);
    AppendSampleRows<SampleRowsBound(3), SampleRowsBound(4)>(maker, messages);
    return messages;
}

std::vector<CNTPacket> ZeroServerMessages() {
    std::vector<CNTPacket> messages;
    messages.reserve(kSCMessageTypeCount);
    // Nothing is drawn here, so the order of the calls decides only the order of the messages.
    AppendZeroRows<SampleRowsBound(0), SampleRowsBound(1)>(messages);
    AppendZeroRows<SampleRowsBound(1), SampleRowsBound(2)>(messages);
    AppendZeroRows<SampleRowsBound(2), SampleRowsBound(3)>(messages);
    AppendZeroRows<SampleRowsBound(3), SampleRowsBound(4)>(messages);
    return messages;
}

}  // namespace testserver
