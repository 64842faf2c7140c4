#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "netlib/nt_proxy.h"
#include "tests/support/masked_wire.h"

namespace cstest {

using Bytes = std::vector<unsigned char>;
using W = testsupport::MaskedWire;

/// The request id every synchronous request of these tests takes.
inline constexpr std::uint16_t kID = 7;

/// A proxy that records what it is asked to send and, when told, answers the synchronous request at once
/// with a prepared reply, as the dispatcher would hand it over.
class RecordingProxy : public CNTProxy_CLToGS {
public:
    RecordingProxy() {
        SetNextRequestID(kID);
        SetReplyTimeout(std::chrono::milliseconds(0));
    }

    bool Send(CNTPacket& packet) override {
        const auto* b = reinterpret_cast<const unsigned char*>(packet.GetBuf());
        sent.emplace_back(b, b + packet.GetBufSize());
        if (reply) {
            CNTPacket message;
            message.Write(reply->data(), static_cast<std::uint16_t>(reply->size()));
            message.SetBufPoint(4);
            std::uint16_t id = 0;
            message >> id;
            DeliverReply(id, message);
        }
        return sendResult;
    }

    std::vector<Bytes> sent;
    std::optional<Bytes> reply;
    bool sendResult = true;
};

/// The 100 bytes of a private-data record with the given level and gold and zeros elsewhere.
inline W& PrivDataWire(W& w, std::int16_t level, std::uint64_t gold) {
    w.I16(0);
    for (int i = 0; i < 6; ++i) w.F32(0);
    w.I16(0).I16(0).I16(0);
    w.F32(0).F32(0).F32(0);
    w.I16(level).U64(0).U64(gold);
    w.I16(0).I16(0).I16(0);
    w.F64(0);
    w.I32(0).I32(0).I32(0).I32(0);
    w.I16(0).I16(0).I16(0).I16(0);
    return w;
}

/// An avatar record with the given id and name, no appearance, everything else zero or empty.
inline W& AvatarWire(W& w, std::uint32_t id, const std::string& name) {
    w.I16(0).U32(id).I16(0).I16(0).I16(0);
    w.F32(0).F32(0).F32(0).F32(0);
    w.I16(0).Str(name).Str("").U32(0).I16(0).I32(0).Str("");
    w.I16(0).U8(0);
    return w;
}

inline W& ItemWire(W& w, std::int16_t index, std::int32_t itemID, std::int16_t tempUUID, std::int32_t count) {
    return w.I16(0).I16(index).I32(itemID).I16(0).I16(tempUUID).I32(count);
}

}  // namespace cstest
