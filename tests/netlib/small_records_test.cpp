#include "netlib/small_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/masked_wire.h"

namespace {

using Bytes = std::vector<unsigned char>;
using testsupport::MaskedWire;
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

TItem Item(std::int16_t seed) {
    TItem item;
    item.SetAvatarIndex(seed);
    item.SetItemIndex(static_cast<std::int16_t>(seed + 1));
    item.SetItemID(seed + 2);
    item.SetItemOptionID(static_cast<std::int16_t>(seed + 3));
    item.SetTempUUID(static_cast<std::int16_t>(seed + 4));
    item.SetItemCount(seed + 5);
    return item;
}

TSkill Skill(std::int16_t seed) {
    TSkill skill;
    skill.SetSkillIndex(seed);
    skill.SetSkillID(seed + 1);
    skill.SetSkillExp(seed + 2);
    skill.SetTempUUID(static_cast<std::int16_t>(seed + 3));
    return skill;
}

CPKMember PKMember(std::uint32_t seed, const char* name) {
    CPKMember m;
    m.m_nID = seed;
    m.m_strName = name;
    m.m_nLevel = static_cast<std::int32_t>(seed + 1);
    m.m_nWin = static_cast<std::int32_t>(seed + 2);
    m.m_nDraw = static_cast<std::int32_t>(seed + 3);
    m.m_nLoss = static_cast<std::int32_t>(seed + 4);
    return m;
}

TEST(SmallRecords, RoundTripOfEachWithItsSize) {
    {
        SCOPED_TRACE("CPKMember");
        ExpectRoundTrip(PKMember(10, "duelist"), 20 + 2 + 7);
    }
    {
        SCOPED_TRACE("CPKMemberData");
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
    {
        SCOPED_TRACE("struct_SC_BankParam");
        ExpectRoundTrip(struct_SC_BankParam{1ull << 40, 2}, 16);
    }
    {
        SCOPED_TRACE("struct_SC_Buy_GoodsItem");
        ExpectRoundTrip(struct_SC_Buy_GoodsItem{1, 2, Item(10), 3, 4}, 34);
    }
    {
        SCOPED_TRACE("struct_SC_Buy_GoodsSkill");
        ExpectRoundTrip(struct_SC_Buy_GoodsSkill{1, 2, Skill(10), 3, 4}, 30);
    }
    {
        SCOPED_TRACE("struct_SC_DepositBankParam");
        ExpectRoundTrip(struct_SC_DepositBankParam{1, 2, 3}, 24);
    }
    {
        SCOPED_TRACE("struct_SC_DepositItemParam");
        ExpectRoundTrip(struct_SC_DepositItemParam{Item(10), 1, 2, 3}, 30);
    }
    {
        SCOPED_TRACE("struct_SC_Goods");
        TGoods goods;
        goods = Item(10);
        goods.SetPrice(99);
        ExpectRoundTrip(struct_SC_Goods{goods, 1, 2, 3}, 34);
    }
    {
        SCOPED_TRACE("struct_SC_Quiz_Quest");
        ExpectRoundTrip(struct_SC_Quiz_Quest{1, 2, 3, 4}, 18);
    }
    {
        SCOPED_TRACE("struct_SC_SellOut_Goods");
        ExpectRoundTrip(struct_SC_SellOut_Goods{1, 2, 3}, 14);
    }
    {
        SCOPED_TRACE("struct_Update_Gold");
        ExpectRoundTrip(struct_Update_Gold{3, 1ull << 33}, 9);
    }
    {
        SCOPED_TRACE("CBankBalance");
        CBankBalance b;
        b.m_vecItem = {Item(10), Item(20)};
        b.m_vecUnplacedItem = {Item(30)};
        b.m_nBankGold = 5000;
        ExpectRoundTrip(b, 2 + 2 + 4 + 16 * 3);
    }
    {
        SCOPED_TRACE("struct_PK_Betting");
        struct_PK_Betting b;
        b.m_vecItem = {Item(10)};
        b.m_vecSkill = {Skill(10), Skill(20)};
        b.m_nGold = 77;
        ExpectRoundTrip(b, 2 + 2 + 8 + 16 + 12 * 2);
    }
    {
        SCOPED_TRACE("struct_PK_Member");
        struct_PK_Member m;
        m.m_vecTeamA = {PKMember(1, "a")};
        m.m_vecTeamB = {PKMember(2, "bb"), PKMember(3, "")};
        ExpectRoundTrip(m, 2 + 2 + (22 + 1) + (22 + 2) + 22);
    }
    {
        SCOPED_TRACE("stQuestData and struct_SC_Quest_Data");
        stQuestData q;
        q.m_strName = "quest";
        q.m_nValue = 1;
        q.m_StartDate = COLEDateTime(40000.0);
        q.m_EndDate = COLEDateTime(40010.0);
        q.m_strTitle = "title";
        q.m_strText = "text";
        q.m_nParam[0] = 2;
        q.m_nParam[3] = 5;
        q.m_vecMonsterID = {100, 101};
        q.m_vecKillCount = {5, 6};
        q.m_vecPartyFlag = {0, 1};
        q.m_nRewardDien = 7;
        q.m_nRewardLune = 8;
        q.m_nRewardExp = 9;
        q.m_vecRewardItemID = {120000};
        q.m_vecRewardItemCount = {1};
        const std::size_t questBytes =
            (2 + 5) + 4 + 8 + 8 + (2 + 5) + (2 + 4) + 16 + 3 * (2 + 8) + 12 + 2 * (2 + 4);
        ExpectRoundTrip(q, questBytes);
        struct_SC_Quest_Data data;
        data.m_vecQuest = {q, q};
        data.m_vecDefinitions = {1, 2, 3};
        data.m_vecProgress = {4};
        ExpectRoundTrip(data, 2 + 2 * questBytes + (2 + 3) + (2 + 1));
    }
}

TEST(SmallRecords, FriendListTravelsInItsOwnOrder) {
    CNTPacket out;
    out << std::uint16_t{21118} << std::uint16_t{0} << struct_Friend_List{1, 2, 3, 4, 5, "x"};
    MaskedWire want(21118);
    want.I32(1).I16(4).I16(5).Str("x").I32(2).I16(3);
    EXPECT_EQ(PacketBytes(out), want.Bytes());
    EXPECT_EQ(out.GetBufSize(), 4 + 17);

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
    std::vector<CPKMemberData> v(3);
    in0 >> v;
    EXPECT_TRUE(v.empty());

    MaskedWire two(11109);
    two.I16(2);
    for (int i = 0; i < 2; ++i) two.I32(40 + i).F32(1).F32(2).F32(3).F32(4).I16(5).I16(6).I16(7);
    CNTPacket in2 = two.Packet();
    std::vector<CPKMemberData> w(5);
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
    EXPECT_GE(struct_PK_Betting().m_vecItem.capacity(), 500u);
    EXPECT_GE(struct_PK_Betting().m_vecSkill.capacity(), 60u);
    EXPECT_EQ(struct_PK_Betting().m_nGold, 0u);
    EXPECT_GE(struct_PK_Member().m_vecTeamB.capacity(), 1000u);
    EXPECT_GE(CBankBalance().m_vecUnplacedItem.capacity(), 800u);
    EXPECT_TRUE((sGS{7, 99} == std::uint16_t{7}));
    EXPECT_FALSE((sGS{7, 99} == std::uint16_t{99}));
    EXPECT_EQ(CPartyMember().m_fHP, 0.0f);
    EXPECT_EQ(sAttackResult().m_nFlag, 0);
}

}  // namespace
