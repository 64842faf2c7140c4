/*
 * Feeds filled records one after another to ExpectRoundTrip, together with the number of bytes
 * each must take on the wire. Every record sits in a block of its own, so its SCOPED_TRACE ends
 * with the block and a failure names one record only. Sizes with variable parts are written as
 * sums, so counts and lengths can be checked by eye. The blocks share no state and their order
 * does not matter.
 */
#include "tests/netlib/small_records_round_trip.h"

namespace srtest {

void ExpectServerRecordRoundTrips() {
    {
        SCOPED_TRACE("struct_SC_BankParam");
        // The first value needs more than 32 bits: code that kept only the low half would bring it
        // back as 0.
        ExpectRoundTrip(struct_SC_BankParam{1ull << 40, 2}, 16);
    }
    {
        SCOPED_TRACE("struct_SC_Buy_GoodsItem");
        // The nested item takes 16 of the 34 bytes. The skill record below has a 12-byte skill in
        // that place, hence 30.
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
        // An item has no price, so the price is set separately after the assignment.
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
        // Two 2-byte counts, 4 bytes of gold and three 16-byte items make 56. The bet below spends
        // 8 bytes on its gold.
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
        // A member is 22 bytes plus its name; the empty name still costs its 2-byte length, which
        // is part of the 22.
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
        // Strings and vectors each begin with a 2-byte length, and the sum is 110. The record
        // below holds two quests, so it takes 2 + 220 + 5 + 3 = 230.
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

}  // namespace srtest
