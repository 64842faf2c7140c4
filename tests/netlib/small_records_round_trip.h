#pragma once

// The round trip of the small records, shared by the units that split the records between them (one unit
// instantiating every record's reader and writer is the slowest of the test program).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "netlib/small_records.h"
#include "tests/support/masked_wire.h"

namespace srtest {

using testsupport::PacketBytes;
using testsupport::Reread;

/// Writes the record, reads it back into a fresh one and writes that again: the two encodings must match
/// byte for byte (every field is filled with a distinct value, so a field read into the wrong place shows).
// Not inlined: the round trips of every record type in one test body would make one function the
// compiler takes minutes over.
template <class R>
[[gnu::noinline]] void ExpectRoundTrip(const R& record, std::size_t bytes) {
    CNTPacket out;
    out << std::uint16_t{2002} << std::uint16_t{0} << record;
    EXPECT_FALSE(out.IsOverflowed());
    EXPECT_EQ(out.GetBufSize(), 4 + bytes);
    EXPECT_EQ(NTWireSize(record), bytes);

    CNTPacket in = Reread(out);
    R back;
    in >> back;
    EXPECT_EQ(in.GetBytesLeft(), 0);
    CNTPacket again;
    again << std::uint16_t{2002} << std::uint16_t{0} << back;
    EXPECT_EQ(PacketBytes(again), PacketBytes(out));
}

inline TItem Item(std::int16_t seed) {
    TItem item;
    item.SetAvatarIndex(seed);
    item.SetItemIndex(static_cast<std::int16_t>(seed + 1));
    item.SetItemID(seed + 2);
    item.SetItemOptionID(static_cast<std::int16_t>(seed + 3));
    item.SetTempUUID(static_cast<std::int16_t>(seed + 4));
    item.SetItemCount(seed + 5);
    return item;
}

inline TSkill Skill(std::int16_t seed) {
    TSkill skill;
    skill.SetSkillIndex(seed);
    skill.SetSkillID(seed + 1);
    skill.SetSkillExp(seed + 2);
    skill.SetTempUUID(static_cast<std::int16_t>(seed + 3));
    return skill;
}

inline CPKMember PKMember(std::uint32_t seed, const char* name) {
    CPKMember m;
    m.m_nID = seed;
    m.m_strName = name;
    m.m_nLevel = static_cast<std::int32_t>(seed + 1);
    m.m_nWin = static_cast<std::int32_t>(seed + 2);
    m.m_nDraw = static_cast<std::int32_t>(seed + 3);
    m.m_nLoss = static_cast<std::int32_t>(seed + 4);
    return m;
}

/// The round trips of the server's trade, bank, duel and quest records.
void ExpectServerRecordRoundTrips();

}  // namespace srtest
