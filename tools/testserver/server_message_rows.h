#pragma once

// The rows of the sample sets, a range at a time: each range is instantiated in its own compile unit
// (server_message_rows_*.cpp), each row in a function of its own.

#include <cstddef>
#include <utility>
#include <vector>

#include "tools/testserver/server_messages.h"

namespace testserver {

template <std::uint16_t Type>
[[gnu::noinline]] void AppendSample(SampleMaker& maker, std::vector<CNTPacket>& out) {
    out.push_back(BuildServerMessage<Type>(maker.Args<SCMessage<Type>>()));
}

template <std::uint16_t Type>
[[gnu::noinline]] void AppendZero(std::vector<CNTPacket>& out) {
    out.push_back(BuildServerMessage<Type>(typename SCMessage<Type>::Args{}));
}

/// Rows [First, Last) of kSCMessageTypes, in order. Sample values are drawn row after row, so the rows
/// of a set must be appended in order with one maker.
template <std::size_t First, std::size_t Last>
void AppendSampleRows(SampleMaker& maker, std::vector<CNTPacket>& out) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (AppendSample<kSCMessageTypes[First + I]>(maker, out), ...);
    }
    (std::make_index_sequence<Last - First>{});
}

template <std::size_t First, std::size_t Last>
void AppendZeroRows(std::vector<CNTPacket>& out) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (AppendZero<kSCMessageTypes[First + I]>(out), ...);
    }
    (std::make_index_sequence<Last - First>{});
}

/// The ranges: four parts of about 44 rows.
inline constexpr std::size_t kSampleRowParts = 4;
constexpr std::size_t SampleRowsBound(std::size_t part) {
    return kSCMessageTypeCount * part / kSampleRowParts;
}

#define TESTSERVER_SAMPLE_ROWS_PART(part)                                             \
    template void AppendSampleRows<SampleRowsBound(part), SampleRowsBound(part + 1)>( \
        SampleMaker&, std::vector<CNTPacket>&);                                       \
    template void AppendZeroRows<SampleRowsBound(part), SampleRowsBound(part + 1)>(std::vector<CNTPacket>&);

}  // namespace testserver
