/*
 * Checks how small records go into packets and come out again. The first test sends each record
 * out and back and then runs the srtest set as well. A mistake shared by writer and reader would
 * survive that, so later tests lay bytes out by hand with MaskedWire and compare or read those.
 * The remaining ones cover how a vector follows the count on the wire, how a count larger than the
 * data is held down, and what a freshly made record holds.
 */
#include "netlib/small_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/netlib/small_records_round_trip.h"
#include "tests/support/masked_wire.h"

namespace {

using Bytes = std::vector<unsigned char>;
using testsupport::MaskedWire;
using testsupport::PacketBytes;
using testsupport::Reread;

using srtest::ExpectRoundTrip;
using srtest::Item;
using srtest::PKMember;
using srtest::Skill;

// A size is the fixed part plus, for a string, a 2-byte length and its characters: "duelist" gives
// 20 + 2 + 7 = 29.
TEST(SmallRecords, RoundTripOfEachWithItsSize) {
    {
        SCOPED_TRACE("CPKMember");
        ExpectRoundTrip(PKMember(10, "duelist"), 20 + 2 + 7);
    }
    {
        SCOPED_TRACE("CPKMemberData");
        // The 26 bytes are a 4-byte id, four floats and three 16-bit numbers. Only x and z of the
        // position travel, so its middle component is left at 0.
        ExpectRoundTrip(CPKMemberData{1, 2.5f, 3.5f, CNTVector(4, 0, 5), 6, 7, 8}, 26);
    }
    {
        SCOPED_TRACE("CPartyMember");
        ExpectRoundTrip(CPartyMember{1, "mate", 2, 3.0f, 4.0f, 5, 6.0f, 7.0f, 8, 9, CNTVector(10, 0, 11)},
                        36 + 2 + 4);
    }
    {
        SCOPED_TRACE("CPartyMemberData");
        ExpectRoundTrip(CPartyMemberData{1, 2.0f, 3.0f}, 12);
    }
    {
        SCOPED_TRACE("sAttackResult");
        ExpectRoundTrip(sAttackResult{-1, 2, 3}, 7);
    }
    {
        SCOPED_TRACE("sGS");
        ExpectRoundTrip(sGS{65535, 2}, 4);
    }
    {
        SCOPED_TRACE("struct_BankItemParam");
        ExpectRoundTrip(struct_BankItemParam{1, 2}, 4);
    }
    {
        SCOPED_TRACE("struct_Buy_Goods");
        ExpectRoundTrip(struct_Buy_Goods{1, 2, 3}, 8);
    }
    {
        SCOPED_TRACE("struct_CS_GoodsSet");
        ExpectRoundTrip(struct_CS_GoodsSet{1, 2, 3}, 10);
    }
    {
        SCOPED_TRACE("struct_Client_Environment");
        ExpectRoundTrip(struct_Client_Environment{1, 2}, 2);
    }
    {
        SCOPED_TRACE("struct_Friend_List");
        ExpectRoundTrip(struct_Friend_List{1, 2, 3, 4, 5, "pal"}, 14 + 2 + 3);
    }
    {
        SCOPED_TRACE("struct_SC_BankItemParam");
        ExpectRoundTrip(struct_SC_BankItemParam{Item(10), 20}, 18);
    }
    {
        SCOPED_TRACE("struct_GoodsToSkill");
        ExpectRoundTrip(struct_GoodsToSkill{Skill(10), 20}, 14);
    }
    {
        SCOPED_TRACE("struct_Guild_Info");
        ExpectRoundTrip(
            struct_Guild_Info{1, "guild", "master", COLEDateTime(40000.25), "notice", COLEDateTime(40001.5)},
            20 + (2 + 5) + (2 + 6) + (2 + 6));
    }
    {
        SCOPED_TRACE("struct_Guild_Member");
        // The first three values do not travel, so they stay 0 here; the wire has just the 2-byte
        // online value and the name.
        ExpectRoundTrip(struct_Guild_Member{0, 0, 0, 1, "member"}, 2 + 2 + 6);
    }
    {
        SCOPED_TRACE("struct_Online_Client");
        ExpectRoundTrip(struct_Online_Client{3, "on"}, 2 + 2 + 2);
    }
    {
        SCOPED_TRACE("struct_OtherAvatar_ShopState");
        ExpectRoundTrip(struct_OtherAvatar_ShopState{7, 1}, 5);
    }
    {
        SCOPED_TRACE("struct_Sell_Goods");
        ExpectRoundTrip(struct_Sell_Goods{7, 8}, 6);
    }
    {
        SCOPED_TRACE("struct_QuickItemParam");
        ExpectRoundTrip(struct_QuickItemParam{1, 2, CNTVector(3, 0, 4)}, 12);
    }
    srtest::ExpectServerRecordRoundTrips();
}

// The wire order is id, value, list, name, key1, key2, which differs from the order of the
// initialiser. The body is 4 + 2 + 2 + 3 + 4 + 2 = 17 bytes behind a 4-byte header.
TEST(SmallRecords, FriendListTravelsInItsOwnOrder) {
    CNTPacket out;
    out << std::uint16_t{21118} << std::uint16_t{0} << struct_Friend_List{1, 2, 3, 4, 5, "x"};
    MaskedWire want(21118);
    want.I32(1).I16(4).I16(5).Str("x").I32(2).I16(3);
    EXPECT_EQ(PacketBytes(out), want.Bytes());
    EXPECT_EQ(out.GetBufSize(), 4 + 17);

    // Reads the bytes laid out by hand, not the ones just written, so the reader is tested
    // independently of the writer.
    CNTPacket in = want.Packet();
    struct_Friend_List f;
    in >> f;
    EXPECT_EQ(f.m_nID, 1);
    EXPECT_EQ(f.m_nKey1, 2);
    EXPECT_EQ(f.m_nKey2, 3);
    EXPECT_EQ(f.m_nValue, 4);
    EXPECT_EQ(f.m_nList, 5);
    EXPECT_STREQ(f.m_strName, "x");
}

TEST(SmallRecords, GuildMemberReadsOnlyItsValueAndName) {
    MaskedWire w(21105);
    w.I16(1).Str("joined");
    CNTPacket in = w.Packet();
    // The starting values differ from those on the wire, which shows which members the read
    // replaces and which it leaves alone.
    struct_Guild_Member m{11, 12, 13, 0, "old"};
    in >> m;
    EXPECT_EQ(m.m_nValue1, 11);
    EXPECT_EQ(m.m_nValue2, 12);
    EXPECT_EQ(m.m_nValue3, 13);
    EXPECT_EQ(m.m_nOnline, 1);
    EXPECT_STREQ(m.m_strName, "joined");
}

TEST(SmallRecords, VectorsResizeToTheCount) {
    MaskedWire zero(11109);
    zero.I16(0);
    CNTPacket in0 = zero.Packet();
    // Starting with three elements proves that a count of zero empties the vector and does not
    // merely add nothing.
    std::vector<CPKMemberData> v(3);
    in0 >> v;
    EXPECT_TRUE(v.empty());

    MaskedWire two(11109);
    two.I16(2);
    for (int i = 0; i < 2; ++i) two.I32(40 + i).F32(1).F32(2).F32(3).F32(4).I16(5).I16(6).I16(7);
    CNTPacket in2 = two.Packet();
    std::vector<CPKMemberData> w(5);
    // A stale value in an element that outlasts the shrink from five to two. Recovery is the
    // second 16-bit number on the wire, so 6 has to replace 99.
    w[0].m_nRecovery = 99;
    in2 >> w;
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].m_nID, 40);
    EXPECT_EQ(w[1].m_nID, 41);
    EXPECT_EQ(w[0].m_nRecovery, 6);
}

TEST(SmallRecords, HostileCountsNeverOutgrowTheMessage) {
    struct Case {
        const char* name;
        std::int16_t count;
        std::size_t bodyBytes;
        std::size_t want;
    };
    // The size is bounded by the whole 26-byte records that the remaining bytes can hold: 88 bytes
    // give 3 with 10 left over, whatever the count claims. A negative count gives none.
    for (const Case& c :
         {Case{"negative", -5, 100, 0}, Case{"beyond", 32767, 26 * 3 + 10, 3}, Case{"exact", 2, 26 * 2, 2}}) {
        SCOPED_TRACE(c.name);
        MaskedWire w(11109);
        w.I16(c.count);
        const std::string filler(c.bodyBytes, '\x01');
        w.Raw(filler.data(), filler.size());
        CNTPacket in = w.Packet();
        std::vector<CPKMemberData> v;
        in >> v;
        EXPECT_EQ(v.size(), c.want);
    }
    // A quest record holds vectors within; each is bounded by what is left at its place.
    MaskedWire q(17010);
    // The last number is the count of monster ids. It claims 30000, but 40 bytes follow, enough
    // for ten 4-byte ids, and nothing remains for the vectors after it.
    q.I16(1).Str("n").I32(0).F64(0).F64(0).Str("").Str("").I32(0).I32(0).I32(0).I32(0).I16(30000);
    const std::string rest(40, '\0');
    q.Raw(rest.data(), rest.size());
    CNTPacket in = q.Packet();
    struct_SC_Quest_Data data;
    in >> data;
    ASSERT_EQ(data.m_vecQuest.size(), 1u);
    EXPECT_EQ(data.m_vecQuest[0].m_vecMonsterID.size(), 10u);
    EXPECT_EQ(in.GetBytesLeft(), 0);
}

TEST(SmallRecords, ConstructionReservesAndServerListCompares) {
    // The checks ask for at least the reserved amount, because reserve may allocate more than
    // requested.
    EXPECT_GE(struct_PK_Betting().m_vecItem.capacity(), 500u);
    EXPECT_GE(struct_PK_Betting().m_vecSkill.capacity(), 60u);
    EXPECT_EQ(struct_PK_Betting().m_nGold, 0u);
    EXPECT_GE(struct_PK_Member().m_vecTeamB.capacity(), 1000u);
    EXPECT_GE(CBankBalance().m_vecUnplacedItem.capacity(), 800u);
    // Only the server id takes part in this comparison; 99 is the other member and must not match.
    EXPECT_TRUE((sGS{7, 99} == std::uint16_t{7}));
    EXPECT_FALSE((sGS{7, 99} == std::uint16_t{99}));
    EXPECT_EQ(CPartyMember().m_fHP, 0.0f);
    EXPECT_EQ(sAttackResult().m_nFlag, 0);
}

}  // namespace
