#pragma once

// A sequence of server messages in the form the message-sequence fuzz target reads and its seed writer
// writes: steps one after another, each
//
//   u8  row      the message's row among the dispatched messages (kSCMessageTypes), taken modulo their
//                count, so every byte names a row and a row added to the table is reached with no edit
//   u16 length   of the body, little-endian; a step that claims more than is left takes what is left
//   body         the message's fields as the server writes them (masked, as on the wire)
//
// A step never reaches past its own body: a fuzzer's change inside one body leaves the other steps whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "netlib/item_records.h"
#include "netlib/nt_packet.h"
#include "netlib/sc_message_table.h"
#include "tools/datagen/demo_ids.h"

namespace testserver {

inline constexpr std::size_t kSequenceStepHeaderSize = 3;
static_assert(kSCMessageTypeCount <= 256, "a step names its row in one byte");

/// The row of a dispatched message type; kSCMessageTypeCount for any other type.
inline std::size_t SequenceRowOf(std::uint16_t type) {
    return static_cast<std::size_t>(std::find(std::begin(kSCMessageTypes), std::end(kSCMessageTypes), type) -
                                    std::begin(kSCMessageTypes));
}

/// Appends a built message (header and fields) as one step; false, appending nothing, for a type that is
/// not dispatched to a handler.
inline bool AppendSequenceStep(std::vector<std::uint8_t>& out, const CNTPacket& message) {
    const std::size_t row = SequenceRowOf(message.GetType());
    if (row >= kSCMessageTypeCount || message.GetBufSize() < kNTPacketHeaderSize) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.GetBuf());
    const std::size_t body = message.GetBufSize() - kNTPacketHeaderSize;
    out.push_back(static_cast<std::uint8_t>(row));
    out.push_back(static_cast<std::uint8_t>(body & 0xff));
    out.push_back(static_cast<std::uint8_t>(body >> 8));
    out.insert(out.end(), bytes + kNTPacketHeaderSize, bytes + message.GetBufSize());
    return true;
}

/// One step read back: the message type of its row and its body.
struct SequenceStep {
    std::uint16_t type;
    std::span<const std::uint8_t> body;
};

/// Calls f(SequenceStep) for each step of the input, in order, at most maxSteps times; a last step
/// without its whole header is dropped. Returns how many steps were read.
template <class F>
std::size_t ForEachSequenceStep(std::span<const std::uint8_t> input, std::size_t maxSteps, F&& f) {
    std::size_t steps = 0;
    while (input.size() >= kSequenceStepHeaderSize && steps < maxSteps) {
        const std::uint16_t type = kSCMessageTypes[input[0] % kSCMessageTypeCount];
        const std::size_t claimed = static_cast<std::size_t>(input[1] | input[2] << 8);
        input = input.subspan(kSequenceStepHeaderSize);
        const std::size_t length = std::min(claimed, input.size());
        f(SequenceStep{type, input.first(length)});
        input = input.subspan(length);
        ++steps;
    }
    return steps;
}

/// The steps of an input as whole messages, header and body each, in order. A last step that claimed more
/// than was left claims what it holds, so that a step moved elsewhere never swallows the steps after it; a
/// last step without its whole header is dropped.
inline std::vector<std::vector<std::uint8_t>> SplitSequenceSteps(std::span<const std::uint8_t> input) {
    std::vector<std::vector<std::uint8_t>> steps;
    ForEachSequenceStep(input, input.size(), [&](const SequenceStep& step) {
        std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(SequenceRowOf(step.type)),
                                        static_cast<std::uint8_t>(step.body.size() & 0xff),
                                        static_cast<std::uint8_t>(step.body.size() >> 8)};
        bytes.insert(bytes.end(), step.body.begin(), step.body.end());
        steps.push_back(std::move(bytes));
    });
    return steps;
}

/// Writes whole steps one after another into out while they fit in maxSize bytes; returns the size
/// written.
inline std::size_t JoinSequenceSteps(const std::vector<std::vector<std::uint8_t>>& steps, std::uint8_t* out,
                                     std::size_t maxSize) {
    std::size_t size = 0;
    for (const std::vector<std::uint8_t>& step : steps) {
        if (size + step.size() > maxSize) break;
        std::copy(step.begin(), step.end(), out + size);
        size += step.size();
    }
    return size;
}

/// The own avatar every sequence starts with, in the demo world: its machine id, what it wears and
/// carries, and its skills, each under the TempUUID the scenarios of the seeds name.
namespace sequence_start {

inline constexpr std::uint16_t kOwnID = 1;
inline constexpr std::uint64_t kGold = 5000;
/// Two of the bag's four pages are usable.
inline constexpr std::int16_t kBagPages = 2;
inline constexpr std::int16_t kLevel = 30;
/// Worn: the sword in hand (weapon cell 11, the weapon in use), the shield, the body and a ring.
inline constexpr std::int16_t kSword = 1;
inline constexpr std::int16_t kShield = 2;
inline constexpr std::int16_t kBody = 3;
inline constexpr std::int16_t kRing = 4;
/// Carried in the bag: draughts (on both pages), scrolls, ore and a second sword.
inline constexpr std::int16_t kDraughts = 5;
inline constexpr std::int16_t kScrolls = 6;
inline constexpr std::int16_t kOre = 7;
inline constexpr std::int16_t kSpareSword = 8;
inline constexpr std::int16_t kMoreDraughts = 9;
/// The first TempUUID the avatar does not hold.
inline constexpr std::int16_t kFreeTempUUID = 10;

inline TItem Item(std::int16_t tempUUID, std::int32_t id, std::int16_t index, std::int32_t count) {
    TItem item;
    item.SetTempUUID(tempUUID);
    item.SetItemID(id);
    item.SetItemIndex(index);
    item.SetItemCount(count);
    return item;
}

inline std::vector<TItem> Items() {
    return {Item(kSword, demo::kSwordItem, demo::kSwordKind, 100),
            Item(kShield, demo::kShieldItem, 2, 100),
            Item(kBody, demo::kXenaBodyItem, demo::kBodyElement, 100),
            Item(kRing, demo::kRingItem, demo::kRingKind, 1),
            Item(kDraughts, demo::kHPPotionItem, 1000, 5),
            Item(kScrolls, demo::kScrollItem, 1001, 2),
            Item(kOre, demo::kIronOreItem, 1002, 3),
            Item(kSpareSword, demo::kTemperedSwordItem, 1003, 100),
            Item(kMoreDraughts, demo::kHPPotionItem, 2000, 2)};
}

inline std::vector<TSkill> Skills() {
    TSkill slash, thrust;
    slash.SetTempUUID(1);
    slash.SetSkillID(demo::kSlashSkill);
    slash.SetSkillIndex(100);
    thrust.SetTempUUID(2);
    thrust.SetSkillID(demo::kThrustSkill);
    thrust.SetSkillIndex(101);
    return {slash, thrust};
}

}  // namespace sequence_start

}  // namespace testserver
