#pragma once

// The test server's work on every request row, a group of rows at a time: each group is instantiated in its
// own compile unit (client_requests_<group>.cpp), each row in a function of its own.

#include <string>
#include <type_traits>

#include "netlib/cs_value_text.h"
#include "tools/testserver/client_requests.h"

namespace testserver {

/// DecodeClientRequest for a message whose type is a row of group G.
template <CSGroup G>
DecodedRequest DecodeClientRequestIn(const ClientMessage& message) {
    DecodedRequest decoded;
    decoded.type = message.type;
    CSVisitRequestIn<G>(message.type, [&](auto& request) {
        using Request = std::remove_reference_t<decltype(request)>;
        decoded.complete = ReadClientRequest<Request::kType>(message, request);
        decoded.name = Request::kName;
        std::string args;
        if constexpr (Request::kKind == CSKind::SYNC) args = "id=" + cstext::Text(request.id);
        if constexpr (Request::kKind == CSKind::TIMED) args = "time=" + cstext::Text(request.attackTime);
        const std::string inputs = cstext::ArgsText(request, [](const CSArgInfo& a) { return a.IsInput(); });
        if (!args.empty() && !inputs.empty()) args += ", ";
        decoded.text = decoded.name + "(" + args + inputs + ")";
    });
    return decoded;
}

/// BuildDefaultClientRequest for a type that is a row of group G.
template <CSGroup G>
ClientMessage BuildDefaultClientRequestIn(std::uint16_t type) {
    ClientMessage message;
    CSVisitRequestIn<G>(type, [&](auto& request) { message = BuildClientRequest(request); });
    return message;
}

/// ScriptDefaultReplies for the synchronous requests of group G.
template <CSGroup G>
void ScriptDefaultRepliesIn(TestServer& server) {
    for (const CSRowInfo& row : kCSRequests) {
        if (row.kind != CSKind::SYNC || row.group != G) continue;
        CSVisitRequestIn<G>(row.type, [&](auto& request) {
            using Request = std::remove_reference_t<decltype(request)>;
            if constexpr (Request::kKind == CSKind::SYNC) ScriptRequestReply<Request::kType>(server, request);
        });
    }
}

#define TESTSERVER_CLIENT_REQUEST_GROUP(prefix, group)                                          \
    prefix template DecodedRequest DecodeClientRequestIn<CSGroup::group>(const ClientMessage&); \
    prefix template void ScriptDefaultRepliesIn<CSGroup::group>(TestServer&);                   \
    prefix template ClientMessage BuildDefaultClientRequestIn<CSGroup::group>(std::uint16_t);

}  // namespace testserver
