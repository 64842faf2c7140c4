#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "netlib/nt_base.h"
#include "netlib/nt_packet.h"
#include "tests/support/patience.h"
#include "tools/testserver/test_server.h"

namespace testsupport {

/// Everything the client sent before this call has reached the server and been through its message
/// callback: a heartbeat sent now, marked with a number of its own, arrives after it on the one ordered
/// connection, and always arrives. A request that a fault kept back is then found missing at once, where a
/// wait for it would take the whole patience; a request that must not go out is found absent for certain,
/// not merely not yet arrived. The mark tells this heartbeat from the keep-alive's, which may have left
/// before the request that is waited for and still be on its way.
inline bool AllSentArrived(CNTBaseClient& client, testserver::TestServer& server) {
    // A closed connection has sent all it ever will: the server reads its end after everything before it.
    if (!client.IsConnected()) return server.WaitForClientGone(kPatience);
    static std::atomic<std::uint32_t> s_marks{0};
    const std::uint32_t mark = ++s_marks;
    CNTPacket marked;
    marked << CNTBaseClient::kHeartBeatType << static_cast<std::uint16_t>(0) << mark;
    // Past the game client's own send, which would log it as one of its requests.
    if (client.CNTBaseClient::SendToServer(marked) != 0) return false;
    return server.WaitForHandled(
        [mark](const testserver::ClientMessage& m) {
            if (m.type != CNTBaseClient::kHeartBeatType || m.bytes.size() != 8) return false;
            // Read back as it was written: the body travels masked.
            CNTPacket packet = m.ToPacket();
            std::uint16_t type = 0, length = 0;
            std::uint32_t seen = 0;
            packet >> type >> length >> seen;
            return seen == mark;
        },
        kPatience);
}

/// How many requests of the type the server holds once everything sent so far has arrived.
inline std::size_t ReceivedOnceAllArrived(CNTBaseClient& client, testserver::TestServer& server,
                                          std::uint16_t type) {
    if (!AllSentArrived(client, server)) return 0;
    return server.CountReceived(type);
}

}  // namespace testsupport
