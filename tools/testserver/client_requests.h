#pragma once

// The test server's side of the client requests, from the same rows as the client's builders
// (netlib/cs_requests.def): every request decoded by its row, and synchronous requests answered with
// their outputs written in the row's reply order.
//
// Reply types: the protocol does not say which message type answers which synchronous request (the client
// matches a reply by its request id alone). This server answers each request with the replyType column
// of its row: CS_Logon and CS_Logon_Cooperate share 10002, CS_Friendlist_Insert and CS_Friendlist_Delete
// share 21119, every other synchronous request has a type of its own among the 27 reply types.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "netlib/cs_request_table.h"
#include "tools/testserver/test_server.h"

namespace testserver {

/// A client request as its row reads it.
struct DecodedRequest {
    std::uint16_t type = 0;
    /// The request's name; empty when the type is no client request.
    std::string name;
    /// "name(arg=value, ...)" with the inputs in argument order (and the request id of a synchronous
    /// request); secrets show as "(hidden)".
    std::string text;
    /// True when the body held every field of the row and nothing more.
    bool complete = false;
};

DecodedRequest DecodeClientRequest(const ClientMessage& message);

/// True when the body written back from the values gives the very bytes that came: every field was
/// there, in the row's order and chunks, and nothing was left over.
bool RoundTrips(const ClientMessage& message, std::uint16_t type,
                const std::function<void(CNTPacket&)>& writeBody);

/// Reads a request of type Type from a received message; false when it is of another type or does not
/// hold exactly the row's fields.
template <std::uint16_t Type>
bool ReadClientRequest(const ClientMessage& message, CSRequest<Type>& out) {
    if (message.type != Type) return false;
    CNTPacket packet = message.ToPacket();
    std::uint16_t type = 0;
    std::uint16_t length = 0;
    packet >> type >> length;
    out.ReadBody(packet);
    return RoundTrips(message, Type, [&](CNTPacket& p) { out.WriteBody(p); });
}

/// Answers every request of type Type with its row's reply type, the request's id and the outputs of
/// the given values in the row's reply order.
template <std::uint16_t Type>
void ScriptRequestReply(TestServer& server, const CSRequest<Type>& outputs,
                        std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
    static_assert(CSRequest<Type>::kKind == CSKind::SYNC, "only synchronous requests are answered");
    ReplyScript script;
    script.replyType = CSRequest<Type>::kReplyType;
    script.body = [outputs](CNTPacket& p) { outputs.WriteReply(p); };
    script.delay = delay;
    server.ScriptReply(Type, std::move(script));
}

/// A request built from its values as the client's builder builds it (a synchronous request's id and an
/// attack's time as the values hold them).
template <std::uint16_t Type>
ClientMessage BuildClientRequest(const CSRequest<Type>& request) {
    CNTPacket packet;
    packet << Type << static_cast<std::uint16_t>(0);
    request.WriteBody(packet);
    return {Type, MessageBytes(packet)};
}

/// A request of the type with every value at its default; a message of no bytes for a type that is no
/// request.
ClientMessage BuildDefaultClientRequest(std::uint16_t type);

/// Answers every synchronous request with default outputs and status 0.
void ScriptDefaultReplies(TestServer& server);

/// The demo world of the test server program: the account logs on (with any password) to the avatars of
/// the world script's account, a chat line is acknowledged and answered by another avatar, and every other
/// synchronous request succeeds.
class DemoWorld {
public:
    static constexpr std::uint16_t kOwnMachineID = 1;
    static constexpr std::uint16_t kOtherMachineID = 2;
    static constexpr const char* kOtherLine = "Well met, traveller!";

    explicit DemoWorld(TestServer& server);
    /// Reacts to one received request; call it from the server's message callback.
    void OnRequest(const ClientMessage& message);

private:
    TestServer& m_server;
};

}  // namespace testserver
