#pragma once

// How the demo world's script answers a synchronous request itself (its scripted default reply turned off):
// the reply carries the request's id back, then the row's reply fields.
#include <cstdint>

#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"

namespace testserver::world {

/// The request id of a synchronous request; its answer carries it back.
inline std::uint16_t RequestID(const ClientMessage& message) {
    CNTPacket packet = message.ToPacket();
    std::uint16_t type = 0, length = 0, requestID = 0;
    packet >> type >> length >> requestID;
    return requestID;
}

template <std::uint16_t Type>
void Answer(TestServer& server, const ClientMessage& request, const CSRequest<Type>& reply) {
    const std::uint16_t id = RequestID(request);
    server.Push(BuildMessage(CSRequest<Type>::kReplyType, [&](CNTPacket& p) {
        p << id;
        reply.WriteReply(p);
    }));
}

/// A refusal: the request's outputs as they were sent, and the code.
template <std::uint16_t Type>
bool Refuse(TestServer& server, const ClientMessage& request, CSRequest<Type> reply, std::uint32_t code) {
    reply.status = code;
    Answer<Type>(server, request, reply);
    return true;
}

// Result codes of the protocol the world answers with.
inline constexpr std::uint32_t kBusy = 1;
inline constexpr std::uint32_t kNotPermitted = 10;
inline constexpr std::uint32_t kNameTaken = 15;
inline constexpr std::uint32_t kNotFoundAvatar = 21;
inline constexpr std::uint32_t kNotFoundItem = 22;
inline constexpr std::uint32_t kNotFoundSession = 23;
inline constexpr std::uint32_t kNotInInventory = 26;
inline constexpr std::uint32_t kNotFoundSkill = 30;
inline constexpr std::uint32_t kWrongItem = 36;
inline constexpr std::uint32_t kFullInventory = 66;
inline constexpr std::uint32_t kNotFoundPortal = 70;
inline constexpr std::uint32_t kShortOfGold = 71;
inline constexpr std::uint32_t kNoSellItem = 72;
inline constexpr std::uint32_t kNoBuyItem = 73;
inline constexpr std::uint32_t kBadItemIndex = 75;
inline constexpr std::uint32_t kNotFoundNpc = 76;
inline constexpr std::uint32_t kGuildNameTaken = 121;
inline constexpr std::uint32_t kQuestError = 140;

}  // namespace testserver::world
