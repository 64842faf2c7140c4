#pragma once

#include <cstdint>

/// The type of a chat-box line. It fixes the line's colour, whether the fading list shown while the chat
/// box is hidden repeats it, and whether its speaker gets a balloon over the head.
enum class ChatType : int16_t {
    /// An avatar's spoken line; the caller's colour, white without one.
    kNormal = 0,
    kWhisper = 1,
    kParty = 2,
    /// Guild chat, guild notices and the guild and friend commands' messages.
    kGuild = 3,
    kShout = 4,
    kBigShout = 5,
    /// A trade request typed as a command.
    kTradeNotice = 6,
    /// A system line in the caller's colour, white without one.
    kSystem = 7,
    /// Joins, leaves and level-ups of party members.
    kPartyNotice = 8,
    /// Drawn in the guild colour; nothing sends it.
    kUnused = 9,
};
