#include "tools/testserver/client_requests.h"

#include <cstring>
#include <tuple>
#include <vector>

#include "netlib/cs_value_text.h"
#include "tools/testserver/client_request_rows.h"
#include "tools/testserver/server_messages.h"

namespace testserver {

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
    return {};
}

void ScriptDefaultReplies(TestServer& server) {
    ScriptDefaultRepliesIn<CSGroup::ACCOUNT>(server);
    ScriptDefaultRepliesIn<CSGroup::WORLD>(server);
    ScriptDefaultRepliesIn<CSGroup::STATS>(server);
    ScriptDefaultRepliesIn<CSGroup::SOCIAL>(server);
    ScriptDefaultRepliesIn<CSGroup::SKILL>(server);
}

namespace {

TAvatar DemoAvatar(std::uint32_t id, std::int16_t index, const char* name, std::int16_t templateID) {
    TAvatar avatar;
    avatar.SetID(id);
    avatar.SetAvatarIndex(index);
    avatar.SetNickname(name);
    avatar.SetAvatarTemplateID(templateID);
    return avatar;
}

TPrivData DemoPrivData(std::int16_t level, std::uint64_t gold) {
    TPrivData data;
    data.SetLevel(level);
    data.SetGold(gold);
    return data;
}

}  // namespace

DemoWorld::DemoWorld(TestServer& server) : m_server(server) {
    ScriptDefaultReplies(server);
    CSRequest<1002> logon;
    logon.machineID = kOwnMachineID;
    logon.avatars = {DemoAvatar(1001, 1, "Aldric", 1), DemoAvatar(1002, 2, "Sefa", 3)};
    logon.privData = {DemoPrivData(12, 3400), DemoPrivData(3, 150)};
    logon.status = GS_SUCCESS;
    ScriptRequestReply<1002>(server, logon);
}

void DemoWorld::OnRequest(const ClientMessage& message) {
    CSRequest<2002> chat;
    if (!ReadClientRequest<2002>(message, chat)) return;
    m_server.Push(BuildServerMessage<29003>({static_cast<std::uint8_t>(0)}));
    m_server.Push(BuildServerMessage<12002>({kOtherMachineID, CQuvCharString<200>(kOtherLine)}));
}

}  // namespace testserver
