/*
 * Decodes, builds and answers client requests by finding a type's row and passing the work to the
 * template of that row's group. The extern declarations keep those templates from being
 * instantiated here, so a new group needs its own extern line, a case in both switches and a call
 * in ScriptDefaultReplies. DemoWorld builds on the default replies and adds its own logon and
 * chat.
 */
#include "tools/testserver/client_requests.h"

#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "netlib/cs_value_text.h"
#include "tools/testserver/client_request_rows.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/world_script.h"

namespace testserver {

// The header is rebuilt and compared as well, so a message of another type fails even if its body
// matches. Sizes are compared before memcmp, which keeps it inside both buffers.
bool RoundTrips(const ClientMessage& message, std::uint16_t type,
                const std::function<void(CNTPacket&)>& writeBody) {
    CNTPacket rebuilt;
    rebuilt << type << static_cast<std::uint16_t>(0);
    writeBody(rebuilt);
    return !rebuilt.IsOverflowed() && rebuilt.GetBufSize() == message.bytes.size() &&
           std::memcmp(rebuilt.GetBuf(), message.bytes.data(), message.bytes.size()) == 0;
}

// Instantiated in client_requests_<group>.cpp.
TESTSERVER_CLIENT_REQUEST_GROUP(extern, ACCOUNT)
TESTSERVER_CLIENT_REQUEST_GROUP(extern, WORLD)
TESTSERVER_CLIENT_REQUEST_GROUP(extern, STATS)
TESTSERVER_CLIENT_REQUEST_GROUP(extern, SOCIAL)
TESTSERVER_CLIENT_REQUEST_GROUP(extern, SKILL)

DecodedRequest DecodeClientRequest(const ClientMessage& message) {
    const CSRowInfo* row = CSFindRequest(message.type);
    if (row == nullptr) {
        // The name stays empty, which marks the type as no request.
        DecodedRequest unknown;
        unknown.type = message.type;
        return unknown;
    }
    switch (row->group) {
        case CSGroup::ACCOUNT:
            return DecodeClientRequestIn<CSGroup::ACCOUNT>(message);
        case CSGroup::WORLD:
            return DecodeClientRequestIn<CSGroup::WORLD>(message);
        case CSGroup::STATS:
            return DecodeClientRequestIn<CSGroup::STATS>(message);
        case CSGroup::SOCIAL:
            return DecodeClientRequestIn<CSGroup::SOCIAL>(message);
        case CSGroup::SKILL:
            return DecodeClientRequestIn<CSGroup::SKILL>(message);
    }
    // Reached only for a group without a case above; the result then has type 0, not the
    // message's.
    return {};
}

ClientMessage BuildDefaultClientRequest(std::uint16_t type) {
    const CSRowInfo* row = CSFindRequest(type);
    if (row == nullptr) return {};
    switch (row->group) {
        case CSGroup::ACCOUNT:
            return BuildDefaultClientRequestIn<CSGroup::ACCOUNT>(type);
        case CSGroup::WORLD:
            return BuildDefaultClientRequestIn<CSGroup::WORLD>(type);
        case CSGroup::STATS:
            return BuildDefaultClientRequestIn<CSGroup::STATS>(type);
        case CSGroup::SOCIAL:
            return BuildDefaultClientRequestIn<CSGroup::SOCIAL>(type);
        case CSGroup::SKILL:
            return BuildDefaultClientRequestIn<CSGroup::SKILL>(type);
    }
    return {};
}

void ScriptDefaultReplies(TestServer& server) {
    ScriptDefaultRepliesIn<CSGroup::ACCOUNT>(server);
    ScriptDefaultRepliesIn<CSGroup::WORLD>(server);
    ScriptDefaultRepliesIn<CSGroup::STATS>(server);
    ScriptDefaultRepliesIn<CSGroup::SOCIAL>(server);
    ScriptDefaultRepliesIn<CSGroup::SKILL>(server);
}

DemoWorld::DemoWorld(TestServer& server) : m_server(server) {
    // Comes first because it also scripts 1002: the account's logon reply below is then the last
    // one set for that type.
    ScriptDefaultReplies(server);
    // The account of the world script, as its logon lists it.
    CSRequest<1002> logon;
    logon.machineID = kOwnMachineID;
    DemoAccount account = WorldScript::Account(WorldScript::kOwnName, WorldScript::kOwnGold);
    logon.avatars = std::move(account.avatars);
    logon.privData = std::move(account.privData);
    logon.status = GS_SUCCESS;
    // The script captures a copy of logon, so the local may end with the constructor.
    ScriptRequestReply<1002>(server, logon);
}

void DemoWorld::OnRequest(const ClientMessage& message) {
    CSRequest<2002> chat;
    // Other types, and a 2002 whose fields do not round-trip, get no push from here.
    if (!ReadClientRequest<2002>(message, chat)) return;
    // The acknowledgement is pushed before the other avatar's line.
    m_server.Push(BuildServerMessage<29003>({static_cast<std::uint8_t>(0)}));
    m_server.Push(BuildServerMessage<12002>({kOtherMachineID, CQuvCharString<200>(kOtherLine)}));
}

}  // namespace testserver
