/*
 * Routes each received message by its type: replies go to the proxy, the time message to
 * SC_SetNetTime, one type is discarded, and the rest reach the attached stub. ProcessMessageBytes
 * wraps raw bytes in a packet and joins the same path. The packet's read position links the steps,
 * so each must consume exactly its own fields.
 */
#include "netlib/nt_main_client.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "netlib/nt_proxy.h"
#include "netlib/nt_stub_gstocl.h"
#include "netlib/sc_dispatch.h"

namespace {

constexpr std::array<uint16_t, 27> kReplyTypes = {
    10002, 10003, 10004, 10006, 10007, 10008, 10011, 10012, 10015, 11119, 11122, 12011, 16004, 16024,
    16028, 16043, 16045, 17012, 17013, 21001, 21002, 21005, 21011, 21101, 21102, 21109, 21119,
};
// The binary search in IsReplyType could miss an entry out of order, and that reply would go to
// DispatchToStub.
static_assert(std::is_sorted(kReplyTypes.begin(), kReplyTypes.end()));

}  // namespace

bool CNTMainClient::IsReplyType(uint16_t type) {
    return std::binary_search(kReplyTypes.begin(), kReplyTypes.end(), type);
}

uint32_t CNTMainClient::ProcessPacketFromServer(CNTPacket& packet) {
    uint16_t type = 0;
    uint16_t length = 0;
    // Reading the unused length moves the position to 4, where unmasking starts. An empty message
    // leaves type 0.
    packet >> type >> length;
    if (IsReplyType(type)) {
        uint16_t requestID = 0;
        // DeliverReply gets the packet at position 6, behind the id.
        packet >> requestID;
        if (CNTProxy* proxy = GetProxy()) proxy->DeliverReply(requestID, packet);
        return 0;
    }
    if (type == kSetNetTimeType) {
        uint32_t serverTime = 0;
        uint32_t latency = 0;
        packet >> serverTime >> latency;
        SC_SetNetTime(serverTime, latency);
        return 0;
    }
    if (type == kDroppedType) return 0;
    DispatchToStub(type, packet);
    return 0;
}

uint32_t CNTMainClient::ProcessMessageBytes(std::span<const uint8_t> bytes) {
    CNTPacket packet;
    const size_t n = std::min<size_t>(bytes.size(), kNTPacketBufSize);
    // Copied directly because Write would mask bytes already in wire form; 20000 bytes are cut to
    // 16384.
    if (n != 0) std::memcpy(packet.GetBuf(), bytes.data(), n);
    packet.SetBufSize(static_cast<uint16_t>(n));
    packet.SetBufPoint(0);
    return ProcessPacketFromServer(packet);
}

void CNTMainClient::DispatchToStub(uint16_t type, CNTPacket& packet) {
    // Without a handler object a handler message is dropped; an unknown type is dropped either way.
    if (auto* stub = dynamic_cast<CNTStub_GSToCL*>(GetStub()))
        DispatchServerMessage(*stub, type, packet, GetFrameTimeStamp(), m_messageValueLog);
}
