#pragma once

// The reply checks that expand every synchronous row of the request table. Expanding all rows in one unit
// makes it the slowest of the test program, so each request group is instantiated in a unit of its own
// (cs_request_replies_<group>.cpp) and the tests call the five.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <type_traits>

#include "netlib/cs_request_table.h"
#include "netlib/nt_main_client.h"
#include "tests/netlib/cs_request_support.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/test_server.h"

namespace cstest {

/// Fills every output of a request with a sample value and the status with 77.
template <class Request>
void FillOutputs(Request& request, std::uint32_t seed) {
    testserver::SampleMaker samples(seed);
    request.ForEachArg([&](const CSArgInfo& info, auto& value) {
        if (info.IsInput()) return;
        samples.Fill(value);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::uint32_t>)
            if (info.mode == CSArgMode::S) value = 77;
    });
}

template <class Request>
Bytes ReplyBytes(const Request& request) {
    CNTPacket p;
    request.WriteReply(p);
    return Bytes(p.GetBuf(), p.GetBuf() + p.GetBufSize());
}

/// Every synchronous request of group G that gets no reply: status 3, every other output as it was.
template <CSGroup G>
void CheckTimeOutsIn() {
    for (const CSRowInfo& row : kCSRequests) {
        if (row.kind != CSKind::SYNC || row.group != G) continue;
        SCOPED_TRACE(row.name);
        CSVisitRequestIn<G>(row.type, [&](auto& request) {
            using Request = std::remove_reference_t<decltype(request)>;
            if constexpr (Request::kKind == CSKind::SYNC) {
                FillOutputs(request, row.type);
                Request expected = request;
                expected.ForEachArg([](const CSArgInfo& info, auto& value) {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::uint32_t>)
                        if (info.mode == CSArgMode::S) value = 3;
                });
                RecordingProxy proxy;
                EXPECT_EQ(request.Call(proxy), GS_FAILURE);
                EXPECT_EQ(proxy.sent.size(), 1u);
                EXPECT_EQ(ReplyBytes(request), ReplyBytes(expected));
                EXPECT_FALSE(proxy.IsPending(kID));
            }
        });
    }
}

/// Every synchronous request of group G, its reply scripted on the server: the outputs arrive as scripted.
template <CSGroup G>
void CheckScriptedRepliesIn(testserver::TestServer& server, CNTProxy_CLToGS& proxy) {
    for (const CSRowInfo& row : kCSRequests) {
        if (row.kind != CSKind::SYNC || row.group != G) continue;
        SCOPED_TRACE(row.name);
        CSVisitRequestIn<G>(row.type, [&](auto& request) {
            using Request = std::remove_reference_t<decltype(request)>;
            if constexpr (Request::kKind == CSKind::SYNC) {
                Request scripted;
                FillOutputs(scripted, row.type + 1);
                testserver::ScriptRequestReply<Request::kType>(server, scripted);
                Request received;
                EXPECT_EQ(received.Call(proxy), GS_SUCCESS);
                EXPECT_EQ(ReplyBytes(received), ReplyBytes(scripted));
            }
        });
    }
}

#define CS_REPLY_CHECKS(G)                                                            \
    template void CheckTimeOutsIn<CSGroup::G>();                                      \
    template void CheckScriptedRepliesIn<CSGroup::G>(testserver::TestServer & server, \
                                                     CNTProxy_CLToGS & proxy);
#define CS_REPLY_CHECKS_EXTERN(G)                                                            \
    extern template void CheckTimeOutsIn<CSGroup::G>();                                      \
    extern template void CheckScriptedRepliesIn<CSGroup::G>(testserver::TestServer & server, \
                                                            CNTProxy_CLToGS & proxy);
CS_REPLY_CHECKS_EXTERN(ACCOUNT)
CS_REPLY_CHECKS_EXTERN(WORLD)
CS_REPLY_CHECKS_EXTERN(STATS)
CS_REPLY_CHECKS_EXTERN(SOCIAL)
CS_REPLY_CHECKS_EXTERN(SKILL)
#undef CS_REPLY_CHECKS_EXTERN

}  // namespace cstest
