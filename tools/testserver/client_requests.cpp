#include "tools/testserver/client_requests.h"

#include <cstring>
#include <tuple>
#include <vector>

#include "netlib/cs_value_text.h"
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

DecodedRequest DecodeClientRequest(const ClientMessage& message) {
    DecodedRequest decoded;
    decoded.type = message.type;
    CSVisitRequest(message.type, [&](auto& request) {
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

void ScriptDefaultReplies(TestServer& server) {
    for (const CSRowInfo& row : kCSRequests) {
        if (row.kind != CSKind::SYNC) continue;
        CSVisitRequest(row.type, [&](auto& request) {
            using Request = std::remove_reference_t<decltype(request)>;
            if constexpr (Request::kKind == CSKind::SYNC) ScriptRequestReply<Request::kType>(server, request);
        });
    }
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
    logon.avatars = {DemoAvatar(1001, 0, "Aldric", 1), DemoAvatar(1002, 1, "Sefa", 3)};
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
