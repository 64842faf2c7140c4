#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "netlib/nt_packet.h"

namespace testsupport {

/// Builds the bytes a game server sends, field by field, independently of CNTPacket: each field is one
/// chunk, little-endian, with bytes 0, 4, 8 ... of the chunk XORed with the traffic mask.
class MaskedWire {
public:
    explicit MaskedWire(std::uint16_t type, bool masked = true) : m_bMasked(masked) {
        m_bytes = {static_cast<unsigned char>(type & 0xff), static_cast<unsigned char>(type >> 8), 0, 0};
    }

    MaskedWire& Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            m_bytes.push_back(m_bMasked && i % 4 == 0 ? static_cast<unsigned char>(b[i] ^ kTrafficMask)
                                                      : b[i]);
        }
        return *this;
    }
    MaskedWire& U8(std::uint8_t v) { return Raw(&v, 1); }
    MaskedWire& I16(std::int16_t v) { return Raw(&v, 2); }
    MaskedWire& U16(std::uint16_t v) { return Raw(&v, 2); }
    MaskedWire& I32(std::int32_t v) { return Raw(&v, 4); }
    MaskedWire& U32(std::uint32_t v) { return Raw(&v, 4); }
    MaskedWire& F32(float v) { return Raw(&v, 4); }
    MaskedWire& U64(std::uint64_t v) { return Raw(&v, 8); }
    MaskedWire& F64(double v) { return Raw(&v, 8); }
    MaskedWire& Str(const std::string& s) {
        U16(static_cast<std::uint16_t>(s.size()));
        return s.empty() ? *this : Raw(s.data(), s.size());
    }

    /// The whole message with its length filled in.
    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> b = m_bytes;
        b[2] = static_cast<unsigned char>(b.size() & 0xff);
        b[3] = static_cast<unsigned char>(b.size() >> 8);
        return b;
    }
    std::size_t BodySize() const { return m_bytes.size() - 4; }

    /// A received message positioned just behind its header, as a decoder sees it.
    CNTPacket Packet() const {
        const std::vector<unsigned char> b = Bytes();
        CNTPacket p;
        p.Write(b.data(), static_cast<std::uint16_t>(b.size()));
        p.SetBufPoint(4);
        return p;
    }

private:
    std::vector<unsigned char> m_bytes;
    bool m_bMasked;
};

/// The bytes of a packet as they stand.
inline std::vector<unsigned char> PacketBytes(const CNTPacket& p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p.GetBuf());
    return std::vector<unsigned char>(b, b + p.GetBufSize());
}

/// A received copy of what was built, positioned just behind its header.
inline CNTPacket Reread(const CNTPacket& built) {
    CNTPacket p;
    p.Write(built.GetBuf(), built.GetBufSize());
    p.SetBufPoint(4);
    return p;
}

}  // namespace testsupport
