#pragma once

// A sequence of server messages and the player's own steps between them, in the form the message-sequence
// fuzz target reads and its seed writer writes: steps one after another, each
//
//   u8  code     255 down to 256 - kPlayerStepKinds: a step of the player (255 the first kind of
//                PlayerStep); any other value: a server message, its row among the dispatched messages
//                (kSCMessageTypes) taken modulo their count, so every byte names a step and a row added to
//                the table is reached with no edit
//   u16 length   of the body, little-endian; a step that claims more than is left takes what is left
//   body         a message's fields as the server writes them (masked, as on the wire), or a player step's
//                arguments, one byte each unless PlayerStep says otherwise (a missing one reads as 0)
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

/// What the player does between two server messages, to the windows as they stand. The arguments in braces
/// are the step's body.
enum class PlayerStep : std::uint8_t {
    /// {box, cell}: a click on a cell of a shown window's grid (PlayerBox): with nothing in the hand it lifts
    /// what is there; with something held it places it there, which lends it to an offer or a stake, puts
    /// it on the own stand (the stand asks its price), moves a scroll to a quick slot or chooses a skill.
    kClickCell,
    /// {box, cell}: the pointer rests on a cell while the windows draw, which names the tooltip's target.
    kHover,
    /// {button}: a click on a button of a shown window (PlayerButton): Ready, Agree, close.
    kButton,
    /// {button, amount as u32}: the amount typed into the own stand's open price box, then OK for an even
    /// button, CANCEL for an odd one.
    kPrice,
    /// {question, button}: the open question of the question box (0) or of the duel (1) answered with its
    /// first button (even) or its second (odd).
    kAnswer,
    /// {}: Escape: what the hand holds goes back to where it came from.
    kCancel,
    /// {window}: a hot key or a menu entry (PlayerWindow).
    kOpen,
    kCount
};
inline constexpr std::size_t kPlayerStepKinds = static_cast<std::size_t>(PlayerStep::kCount);
static_assert(kSCMessageTypeCount + kPlayerStepKinds <= 256, "a step names its row or its kind in one byte");

/// The grids a player step names; a cell is taken modulo the grid's cells.
enum class PlayerBox : std::uint8_t {
    kBag,            ///< the bag's page in view
    kSkillBook,      ///< the six pages one after another
    kBarterOffer,    ///< the own offer
    kBarterPartner,  ///< the partner's offer
    kDuelStake,      ///< the own stake
    kDuelOpponent,   ///< the opponent's stake
    kStand,          ///< the own stand
    kQuickSlots,
    kSkillBar,
    kCount
};

enum class PlayerButton : std::uint8_t {
    kBarterReady,
    kBarterAgree,
    kBarterClose,
    kDuelReady,
    kDuelAgree,
    kDuelClose,
    kStandClose,
    kCount
};

enum class PlayerWindow : std::uint8_t {
    kInventory,  ///< the inventory with its bag
    kSkillBook,
    kStand,  ///< the own stand, which opens the inventory and the skill book with it
    kSkillBar,
    kChallenge,  ///< the avatar menu's duel challenge of the other avatar of the scenarios
    kBarter,     ///< the avatar menu's barter request to it
    kCount
};

/// The avatar the scenarios bring into view beside the own one, whom the menu entries name.
inline constexpr std::uint32_t kSequenceOtherID = 2;

/// The code of a player step.
inline constexpr std::uint8_t PlayerStepCode(PlayerStep kind) {
    return static_cast<std::uint8_t>(255 - static_cast<std::uint8_t>(kind));
}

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

/// Appends a player step with its arguments.
inline void AppendPlayerStep(std::vector<std::uint8_t>& out, PlayerStep kind,
                             const std::vector<std::uint8_t>& arguments = {}) {
    out.push_back(PlayerStepCode(kind));
    out.push_back(static_cast<std::uint8_t>(arguments.size() & 0xff));
    out.push_back(static_cast<std::uint8_t>(arguments.size() >> 8));
    out.insert(out.end(), arguments.begin(), arguments.end());
}

/// One step read back: its code as written, the message type of its row (0 for a player step) or the
/// player step's kind, and its body.
struct SequenceStep {
    std::uint8_t code;
    std::uint16_t type;
    std::span<const std::uint8_t> body;

    bool IsPlayerStep() const { return code >= 256 - kPlayerStepKinds; }
    PlayerStep Kind() const { return static_cast<PlayerStep>(255 - code); }
    /// The body's byte at n; 0 past its end.
    std::uint8_t Argument(std::size_t n) const { return n < body.size() ? body[n] : 0; }
};

/// Calls f(SequenceStep) for each step of the input, in order, at most maxSteps times; a last step
/// without its whole header is dropped. Returns how many steps were read.
template <class F>
std::size_t ForEachSequenceStep(std::span<const std::uint8_t> input, std::size_t maxSteps, F&& f) {
    std::size_t steps = 0;
    while (input.size() >= kSequenceStepHeaderSize && steps < maxSteps) {
        const std::uint8_t code = input[0];
        const bool player = code >= 256 - kPlayerStepKinds;
        const std::uint16_t type = player ? std::uint16_t{0} : kSCMessageTypes[code % kSCMessageTypeCount];
        const std::size_t claimed = static_cast<std::size_t>(input[1] | input[2] << 8);
        input = input.subspan(kSequenceStepHeaderSize);
        const std::size_t length = std::min(claimed, input.size());
        f(SequenceStep{code, type, input.first(length)});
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
        std::vector<std::uint8_t> bytes{
            step.IsPlayerStep() ? step.code : static_cast<std::uint8_t>(SequenceRowOf(step.type)),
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
