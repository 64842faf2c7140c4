#pragma once

// The value source of the fuzz targets' changes that keep a server message whole: one number of a message
// at an edge of its type. Built only with the fuzz targets (fuzz/CMakeLists.txt), row by row in a few
// compile units, as the sample sets are.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace testserver {

/// The body of a message of the row (the row's index among kSCMessageTypes; its fields masked, as on the
/// wire) with one of its numbers, chosen by seed, at an edge of its type (0, -1, the largest, the
/// smallest, ...), in out: the message read as the client reads it and written again whole. False, out
/// unchanged, for a row without numbers or out of range, or a message that no longer fits.
bool EdgeServerMessageNumber(std::size_t row, std::span<const std::uint8_t> body, std::uint32_t seed,
                             std::vector<std::uint8_t>& out);

/// In a stream of whole messages as the connection frames them (u16 type, u16 total length, the body),
/// one message of a dispatched type, chosen by seed, with one of its numbers at an edge of its type; the
/// stream is rewritten in place, within maxSize bytes. Returns the new size, or 0 when no message of the
/// stream could be changed (the stream is then as it was).
std::size_t EdgeStreamNumber(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::uint32_t seed);

}  // namespace testserver
