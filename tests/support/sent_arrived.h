#pragma once

#include <cstddef>
#include <cstdint>

#include "netlib/nt_base.h"
#include "tests/support/patience.h"
#include "tools/testserver/test_server.h"

namespace testsupport {

/// Everything the client sent before this call has reached the server and been through its message
/// callback: a heartbeat sent now arrives after it, on the one ordered connection, and always arrives. A
/// request that a fault kept back is then found missing at once, where a wait for it would take the whole
/// patience; a request that must not go out is found absent for certain, not merely not yet arrived.
/// (No keep-alive may run beside it: its own heartbeats would answer for this one.)
inline bool AllSentArrived(CNTBaseClient& client, testserver::TestServer& server) {
    // A closed connection has sent all it ever will: the server reads its end after everything before it.
    if (!client.IsConnected()) return server.WaitForClientGone(kPatience);
    const std::size_t beats = server.CountReceived(CNTBaseClient::kHeartBeatType);
    client.CS_HeartBeat();
    return server.WaitForReceived(CNTBaseClient::kHeartBeatType, beats + 1, kPatience);
}

/// How many requests of the type the server holds once everything sent so far has arrived.
inline std::size_t ReceivedOnceAllArrived(CNTBaseClient& client, testserver::TestServer& server,
                                          std::uint16_t type) {
    if (!AllSentArrived(client, server)) return 0;
    return server.CountReceived(type);
}

}  // namespace testsupport
