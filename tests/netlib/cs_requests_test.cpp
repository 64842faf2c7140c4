#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "netlib/nt_main_client.h"
#include "tests/netlib/cs_request_support.h"
#include "tests/support/fake_clock.h"
#include "tests/support/net_test_client.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"

namespace {

using cstest::Bytes;
using cstest::kID;
using cstest::RecordingProxy;
using cstest::W;

struct GoldenRow {
    const char* name;
    std::function<void(RecordingProxy&)> call;
    W expected;
};

TItem Item(std::int16_t index, std::int32_t itemID, std::int16_t tempUUID, std::int32_t count) {
    TItem item;
    item.SetItemIndex(index);
    item.SetItemID(itemID);
    item.SetTempUUID(tempUUID);
    item.SetItemCount(count);
    return item;
}

TSkill Skill(std::int16_t index, std::int32_t skillID, std::int32_t exp, std::int16_t tempUUID) {
    TSkill skill;
    skill.SetSkillIndex(index);
    skill.SetSkillID(skillID);
    skill.SetSkillExp(exp);
    skill.SetTempUUID(tempUUID);
    return skill;
}

CDRVector Movement() {
    CDRVector v;
    v.SetPos(CNTVector(1.5f, 9.0f, 2.5f));
    v.SetAY(0.25f);
    v.SetSpeed(3.0f);
    return v;
}

// The attack requests read the clock: tick 1,000,000 and 12:00:05.250 UTC in every row.
W Attack(std::uint16_t type, std::uint32_t target) {
    W w(type);
    w.U32(target).U32(1'000'000).U16(5).U16(250);
    return w;
}

// Every builder of the proxy, called with known arguments; synchronous ones run into their (zero) time-out
// after sending, which is all the bytes need.
std::vector<GoldenRow> ProxyRows() {
    CString e;
    std::uint32_t st = 0;
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    std::int32_t i32 = 0;
    std::uint64_t u64 = 0;
    CNTVector vec;
    TItem item;
    TAvatar avatar;
    TPrivData priv;
    std::vector<TAvatar> avatars;
    std::vector<TPrivData> privs;
    std::vector<TItem> items;
    COLEDateTime date;
    CBankBalance balance;
    CQuvCharString<4> pw4;
    (void)e;
    return {
        {"CS_Logon",
         [=](RecordingProxy& p) mutable { p.CS_Logon("abc", "", u16, 0x01020304, avatars, privs, st); },
         W(1002).U16(kID).Str("abc").Str("").U32(0x01020304)},
        {"CS_CreateAvatar", [=](RecordingProxy& p) mutable { p.CS_CreateAvatar(2, "Nora", 3, st); },
         W(1003).U16(kID).I16(2).Str("Nora").I16(3)},
        {"CS_DeleteAvatar", [=](RecordingProxy& p) mutable { p.CS_DeleteAvatar(4, date, st); },
         W(1004).U16(kID).I16(4)},
        {"CS_CancelDeleteAvatar", [=](RecordingProxy& p) mutable { p.CS_CancelDeleteAvatar(5, st); },
         W(1005).U16(kID).I16(5)},
        {"CS_TryOnSession", [=](RecordingProxy& p) mutable { p.CS_TryOnSession(-1, 2, st); },
         W(1006).U16(kID).I16(-1).I16(2)},
        {"CS_EnterSession", [](RecordingProxy& p) { p.CS_EnterSession(); }, W(1007)},
        {"CS_LeaveSession", [](RecordingProxy& p) { p.CS_LeaveSession(); }, W(1008)},
        {"CS_BearAgain", [=](RecordingProxy& p) mutable { p.CS_BearAgain(9, vec); }, W(1009).U16(kID).I16(9)},
        {"CS_BearAndEnterSession", [](RecordingProxy& p) { p.CS_BearAndEnterSession(); }, W(1011)},
        {"CS_Warp_SessionIn", [=](RecordingProxy& p) mutable { p.CS_Warp_SessionIn(1, 2, 3, 4, vec, st); },
         W(1012).U16(kID).I16(1).I16(2).I16(3).I16(4)},
        {"CS_Warp_SessionIn_Free",
         [](RecordingProxy& p) { p.CS_Warp_SessionIn_Free(6, CNTVector(10.5f, 99.0f, -20.25f)); },
         W(1013).I16(6).F32(10.5f).F32(-20.25f)},
        {"CS_Warp_SessionIn_Ready", [](RecordingProxy& p) { p.CS_Warp_SessionIn_Ready(true); },
         W(1014).U8(1)},
        {"CS_Warp_SessionOut", [](RecordingProxy& p) { p.CS_Warp_SessionOut(false); }, W(1015).U8(0)},
        {"CS_Warp_NPC_Request", [=](RecordingProxy& p) mutable { p.CS_Warp_NPC_Request(77, i32, vec, st); },
         W(1016).U16(kID).I32(77)},
        {"CS_Change_AvatarNickName",
         [=](RecordingProxy& p) mutable { p.CS_Change_AvatarNickName(CQuvCharString<20>("Vel"), 8, st); },
         W(1017).U16(kID).Str("Vel").I16(8)},
        {"CS_Error", [](RecordingProxy& p) { p.CS_Error("oops"); }, W(1018).Str("oops")},
        {"CS_Get_BankBalance", [=](RecordingProxy& p) mutable { p.CS_Get_BankBalance(balance, pw4, st); },
         W(1019).U16(kID)},
        {"CS_Logon_Cooperate",
         [=](RecordingProxy& p) mutable {
             p.CS_Logon_Cooperate("ab", "xyz", 3, -4, u16, avatars, privs, st);
         },
         W(1020).U16(kID).Str("ab").Str("xyz").I16(3).I16(-4)},

        {"CS_Chat", [](RecordingProxy& p) { p.CS_Chat(CQuvCharString<200>("hello")); }, W(2002).Str("hello")},
        {"CS_AvatarMove", [](RecordingProxy& p) { p.CS_AvatarMove(Movement(), 2001, 0xA0B0C0D0); },
         W(2003).F32(1.5f).F32(2.5f).F32(0.25f).F32(3.0f).U16(2001).U32(0xA0B0C0D0)},
        {"CS_PutonItem", [=](RecordingProxy& p) mutable { p.CS_PutonItem(12, 3, st); },
         W(2004).I16(12).I16(3)},
        {"CS_TakeoffItem", [](RecordingProxy& p) { p.CS_TakeoffItem(12, 4); }, W(2005).I16(12).I16(4)},
        {"CS_ChooseWeapon", [](RecordingProxy& p) { p.CS_ChooseWeapon(2); }, W(2006).I16(2)},
        {"CS_BuyItems", [](RecordingProxy& p) { p.CS_BuyItems(110001, 5); }, W(2007).I32(110001).I16(5)},
        {"CS_BuyItem", [](RecordingProxy& p) { p.CS_BuyItem(110002, 6, 7); },
         W(2008).I32(110002).I16(6).I16(7)},
        {"CS_SellItem", [](RecordingProxy& p) { p.CS_SellItem(13); }, W(2009).I16(13)},
        {"CS_PickupItem", [](RecordingProxy& p) { p.CS_PickupItem(0x11223344); }, W(2010).U32(0x11223344)},
        {"CS_DropItem", [](RecordingProxy& p) { p.CS_DropItem(14); }, W(2011).I16(14)},
        {"CS_Avatar_AttackMonster", [](RecordingProxy& p) { p.CS_Avatar_AttackMonster(7, 3); },
         Attack(2012, 7).I32(3)},
        {"CS_ReLocateItemInInventory", [](RecordingProxy& p) { p.CS_ReLocateItemInInventory(15, 1002); },
         W(2013).I16(15).I16(1002)},
        {"CS_Use_Item", [](RecordingProxy& p) { p.CS_Use_Item(16); }, W(2014).I16(16)},
        {"CS_Wisper_Chat", [](RecordingProxy& p) { p.CS_Wisper_Chat(42, CQuvCharString<200>("psst")); },
         W(2015).U32(42).Str("psst")},
        {"CS_Wisper_Chat_Wide",
         [](RecordingProxy& p) {
             p.CS_Wisper_Chat_Wide(CQuvCharString<20>("Ivo"), CQuvCharString<200>("hi"));
         },
         W(2016).Str("Ivo").Str("hi")},
        {"CS_Avatar_AttackArea",
         [](RecordingProxy& p) { p.CS_Avatar_AttackArea(CNTVector(4.0f, 1.0f, 8.0f)); },
         W(2017).F32(4.0f).F32(8.0f)},
        {"CS_Avatar_SkillAttackMonster",
         [](RecordingProxy& p) { p.CS_Avatar_SkillAttackMonster(8, 4, 1100101); },
         Attack(2018, 8).I32(4).I32(1100101)},
        {"CS_Avatar_Reload", [](RecordingProxy& p) { p.CS_Avatar_Reload(); }, W(2019)},
        {"CS_UpdateJewelryCollection", [](RecordingProxy& p) { p.CS_UpdateJewelryCollection(17); },
         W(2020).I16(17)},
        {"CS_Request_ItemUpgrade",
         [=](RecordingProxy& p) mutable {
             p.CS_Request_ItemUpgrade(1, 2, {10, 11, 12}, 4, 5, u64, 7, st, i32, i32);
         },
         W(2021).U16(kID).I16(1).I32(2).U16(3).I16(10).I16(11).I16(12).I16(4).I16(5).I16(7)},
        {"CS_RepairItem", [](RecordingProxy& p) { p.CS_RepairItem(18); }, W(2022).I16(18)},
        {"CS_ExchangeItemInInventory", [](RecordingProxy& p) { p.CS_ExchangeItemInInventory(19, 20); },
         W(2023).I16(19).I16(20)},
        {"CS_Treasure_Item", [=](RecordingProxy& p) mutable { p.CS_Treasure_Item(3, {21}, item, u64, st); },
         W(2024).U16(kID).I16(3).U16(1).I16(21)},
        {"CS_Big_Shout", [](RecordingProxy& p) { p.CS_Big_Shout("HEAR"); }, W(2025).Str("HEAR")},
        {"CS_Shout", [](RecordingProxy& p) { p.CS_Shout("hey"); }, W(2026).Str("hey")},
        {"CS_Chat_To_Party", [](RecordingProxy& p) { p.CS_Chat_To_Party("go"); }, W(2027).Str("go")},
        {"CS_Item_To_Goods",
         [](RecordingProxy& p) {
             p.CS_Item_To_Goods({22, 3, 5000});
         },
         W(2028).I16(22).I32(3).I32(5000)},
        {"CS_Skill_To_Goods",
         [](RecordingProxy& p) {
             p.CS_Skill_To_Goods({23, 4, 6000});
         },
         W(2029).I16(23).I32(4).I32(6000)},
        {"CS_Goods_To_Item",
         [](RecordingProxy& p) {
             p.CS_Goods_To_Item({24, 5});
         },
         W(2030).I16(24).I16(5)},
        {"CS_Goods_To_Skill",
         [](RecordingProxy& p) {
             p.CS_Goods_To_Skill({25, 6});
         },
         W(2031).I16(25).I16(6)},
        {"CS_Relocate_Goods",
         [](RecordingProxy& p) {
             p.CS_Relocate_Goods({26, 7});
         },
         W(2032).I16(26).I16(7)},
        {"CS_Get_Catalogue", [](RecordingProxy& p) { p.CS_Get_Catalogue(555); }, W(2033).U32(555)},
        {"CS_Avatar_Buy_Goods",
         [](RecordingProxy& p) {
             p.CS_Avatar_Buy_Goods({556, 27, 8});
         },
         W(2034).I32(556).I16(27).I16(8)},
        {"CS_Avatar_Set_ShopName",
         [](RecordingProxy& p) { p.CS_Avatar_Set_ShopName(CQuvCharString<50>("Wares")); },
         W(2035).Str("Wares")},
        {"CS_Avatar_AttackAvatar", [](RecordingProxy& p) { p.CS_Avatar_AttackAvatar(9, 5); },
         Attack(2036, 9).I32(5)},
        {"CS_Avatar_SkillAttackAvatar",
         [](RecordingProxy& p) { p.CS_Avatar_SkillAttackAvatar(10, 6, 1100102); },
         Attack(2037, 10).I32(6).I32(1100102)},
        {"CS_Gamble_Item",
         [=](RecordingProxy& p) mutable { p.CS_Gamble_Item(1, 2, {}, 4, items, i32, u64, item, u64, st); },
         W(2038).U16(kID).I16(1).I16(2).U16(0).I16(4)},
        {"CS_Request_SkillUpgrade",
         [=](RecordingProxy& p) mutable {
             p.CS_Request_SkillUpgrade(1, 2, {3}, {4, 5}, 6, 7, u64, 8, st);
         },
         W(2039).U16(kID).I16(1).I32(2).U16(1).I16(3).U16(2).I16(4).I16(5).I32(6).I16(7).I16(8)},
        {"CS_Avatar_SkillMagicAvatar",
         [](RecordingProxy& p) { p.CS_Avatar_SkillMagicAvatar(11, 7, 1100103); },
         Attack(2040, 11).I32(7).I32(1100103)},
        {"CS_Avatar_SkillMagicMonster",
         [](RecordingProxy& p) { p.CS_Avatar_SkillMagicMonster(12, 8, 1100104); },
         Attack(2041, 12).I32(8).I32(1100104)},
        {"CS_Avatar_SkillBuffAvatar", [](RecordingProxy& p) { p.CS_Avatar_SkillBuffAvatar(13); },
         Attack(2042, 13)},

        {"CS_UI_ResetKiSystem", [](RecordingProxy& p) { p.CS_UI_ResetKiSystem(1, 2, 3); },
         W(3002).I16(1).I16(2).I16(3)},
        {"CS_IncParameter", [](RecordingProxy& p) { p.CS_IncParameter(2, 65535); },
         W(3003).I16(2).U16(65535)},
        {"CS_Deposit_Item",
         [](RecordingProxy& p) {
             p.CS_Deposit_Item({28, 104});
         },
         W(3004).I16(28).I16(104)},
        {"CS_Deposit_Gold", [](RecordingProxy& p) { p.CS_Deposit_Gold(0x0000000512345678ull); },
         W(3005).U64(0x0000000512345678ull)},
        {"CS_RelocateItemInBank",
         [](RecordingProxy& p) {
             p.CS_RelocateItemInBank({29, 105});
         },
         W(3006).I16(29).I16(105)},
        {"CS_DrawBankItem",
         [](RecordingProxy& p) {
             p.CS_DrawBankItem({30, 106});
         },
         W(3007).I16(30).I16(106)},
        {"CS_DrawBankGold", [](RecordingProxy& p) { p.CS_DrawBankGold(999); }, W(3008).U64(999)},
        {"CS_Move_QuickSlot",
         [](RecordingProxy& p) {
             p.CS_Move_QuickSlot({31, 2});
         },
         W(3009).I16(31).I16(2)},
        {"CS_Use_QuickSlot",
         [](RecordingProxy& p) {
             struct_QuickItemParam q;
             q.m_nTempUUID = 32;
             q.m_nZoneID = 3;
             q.m_vPos = CNTVector(5.0f, 0.0f, 6.0f);
             p.CS_Use_QuickSlot(q);
         },
         W(3010).I16(32).I16(3).F32(5.0f).F32(6.0f)},
        {"CS_Quiz_Quest", [](RecordingProxy& p) { p.CS_Quiz_Quest(4); }, W(3011).I16(4)},
        {"CS_Request_Restatus", [=](RecordingProxy& p) mutable { p.CS_Request_Restatus(2, priv, u64, st); },
         W(3012).U16(kID).I16(2)},
        {"CS_PPK_Reset", [=](RecordingProxy& p) mutable { p.CS_PPK_Reset(1, 2, u64, st); },
         W(3014).U16(kID).I16(1).I16(2)},
        {"CS_Set_BankPassword",
         [=](RecordingProxy& p) mutable {
             p.CS_Set_BankPassword(CQuvCharString<4>("1234"), CQuvCharString<4>("5678"), st);
         },
         W(3015).U16(kID).Str("1234").Str("5678")},
        {"CS_NPC_Buff", [=](RecordingProxy& p) mutable { p.CS_NPC_Buff(3, u64, st); },
         W(3016).U16(kID).I16(3)},
        {"CS_NPC_Trade_Event", [=](RecordingProxy& p) mutable { p.CS_NPC_Trade_Event(5, st); },
         W(3017).I16(5)},
        {"CS_NPC_Request_Redeem_Item_Pack", [](RecordingProxy& p) { p.CS_NPC_Request_Redeem_Item_Pack(); },
         W(3018)},
        {"CS_Request_UI_Quest_Data", [](RecordingProxy& p) { p.CS_Request_UI_Quest_Data(); }, W(3019)},
        {"CS_Quest_Claim_Reward", [](RecordingProxy& p) { p.CS_Quest_Claim_Reward("q1"); },
         W(3020).Str("q1")},
        {"CS_Quest_Reset", [](RecordingProxy& p) { p.CS_Quest_Reset("q2"); }, W(3021).Str("q2")},
        {"CS_Request_Item_Unstack", [](RecordingProxy& p) { p.CS_Request_Item_Unstack(33, 10); },
         W(3022).I16(33).I16(10)},

        {"CS_RequestBarter", [](RecordingProxy& p) { p.CS_RequestBarter(601); }, W(4001).U32(601)},
        {"CS_ResponseBarter", [](RecordingProxy& p) { p.CS_ResponseBarter(602, 1); },
         W(4002).U32(602).I16(1)},
        {"CS_CancelBarter", [](RecordingProxy& p) { p.CS_CancelBarter(603); }, W(4003).U32(603)},
        {"CS_Dealing", [](RecordingProxy& p) { p.CS_Dealing(604, {}, {}, 0, -1); },
         W(4004).U32(604).U16(0).U16(0).U64(0).I32(-1)},
        {"CS_DealSign", [](RecordingProxy& p) { p.CS_DealSign(605); }, W(4005).U32(605)},
        {"CS_Request_Make_Party", [](RecordingProxy& p) { p.CS_Request_Make_Party(606); }, W(5001).U32(606)},
        {"CS_Response_Make_Party", [](RecordingProxy& p) { p.CS_Response_Make_Party(607, true); },
         W(5002).U32(607).U8(1)},
        {"CS_Breakwith_Party", [](RecordingProxy& p) { p.CS_Breakwith_Party(); }, W(5003)},
        {"CS_Boss_Force_PartyMember_To_Breakwith_Party",
         [](RecordingProxy& p) { p.CS_Boss_Force_PartyMember_To_Breakwith_Party("Ott"); },
         W(5004).Str("Ott")},
        {"CS_Boss_Entrust_PartyMember", [](RecordingProxy& p) { p.CS_Boss_Entrust_PartyMember("Una"); },
         W(5005).Str("Una")},
        {"CS_PK_Request", [](RecordingProxy& p) { p.CS_PK_Request(608); }, W(5101).U32(608)},
        {"CS_PK_Response", [](RecordingProxy& p) { p.CS_PK_Response(609, false); }, W(5102).U32(609).U8(0)},
        {"CS_PK_Cancel", [](RecordingProxy& p) { p.CS_PK_Cancel(); }, W(5103)},
        {"CS_PK_Betting",
         [](RecordingProxy& p) {
             struct_PK_Betting bet;
             bet.m_vecItem = {Item(1003, 120001, 34, 2)};
             bet.m_vecSkill = {Skill(3, 1100105, 50, 35)};
             bet.m_nGold = 700;
             p.CS_PK_Betting(bet);
         },
         [] {
             W w(5104);
             w.U16(1);
             cstest::ItemWire(w, 1003, 120001, 34, 2);
             w.U16(1).I16(3).I32(1100105).I32(50).I16(35);
             w.U64(700);
             return w;
         }()},
        {"CS_PK_Avatar_Ready", [](RecordingProxy& p) { p.CS_PK_Avatar_Ready(); }, W(5105)},
        {"CS_PK_SetTime", [](RecordingProxy& p) { p.CS_PK_SetTime(3); }, W(5106).I16(3)},
        {"CS_PPK_State", [](RecordingProxy& p) { p.CS_PPK_State(1); }, W(5107).U8(1)},
        {"CS_Guild_Create",
         [=](RecordingProxy& p) mutable { p.CS_Guild_Create("Oak", "motto", i32, u64, st); },
         W(5201).U16(kID).Str("Oak").Str("motto")},
        {"CS_Guild_Delete", [=](RecordingProxy& p) mutable { p.CS_Guild_Delete("Oak", st); },
         W(5202).U16(kID).Str("Oak")},
        {"CS_Guild_Invite", [](RecordingProxy& p) { p.CS_Guild_Invite("Pia"); }, W(5203).Str("Pia")},
        {"CS_Guild_Join", [](RecordingProxy& p) { p.CS_Guild_Join(610); }, W(5204).I32(610)},
        {"CS_Guild_Leave", [](RecordingProxy& p) { p.CS_Guild_Leave(); }, W(5205)},
        {"CS_Guild_MemberPurge", [](RecordingProxy& p) { p.CS_Guild_MemberPurge("Rua"); },
         W(5206).Str("Rua")},
        {"CS_Guild_Info", [](RecordingProxy& p) { p.CS_Guild_Info(); }, W(5207)},
        {"CS_Guild_Notice",
         [=](RecordingProxy& p) mutable { p.CS_Guild_Notice(CQuvCharString<200>("rally"), u64, st); },
         W(5208).U16(kID).Str("rally")},
        {"CS_Guild_Chat", [](RecordingProxy& p) { p.CS_Guild_Chat(CQuvCharString<200>("yo")); },
         W(5209).Str("yo")},
        {"CS_Guild_Member_State", [](RecordingProxy& p) { p.CS_Guild_Member_State(); }, W(5210)},

        {"CS_ReLocateSkill", [](RecordingProxy& p) { p.CS_ReLocateSkill(1, 2); }, W(6001).I16(1).I16(2)},
        {"CS_ChooseSkill", [](RecordingProxy& p) { p.CS_ChooseSkill(0); }, W(6002).I16(0)},
        {"CS_BuySkill", [](RecordingProxy& p) { p.CS_BuySkill(1100106, 3, 4); },
         W(6003).I32(1100106).I16(3).I16(4)},
        {"CS_SellSkill", [](RecordingProxy& p) { p.CS_SellSkill(36); }, W(6004).I16(36)},
        {"CS_PickupSkill", [](RecordingProxy& p) { p.CS_PickupSkill(611); }, W(6005).U32(611)},
        {"CS_DropSkill", [](RecordingProxy& p) { p.CS_DropSkill(37); }, W(6006).I16(37)},
        {"CS_Set_Environment",
         [](RecordingProxy& p) {
             p.CS_Set_Environment({2, 1});
         },
         W(7001).U8(2).U8(1)},
        {"CS_TimeServer", [](RecordingProxy& p) { p.CS_TimeServer(); }, W(7002)},
        {"CS_Exchange_Money", [=](RecordingProxy& p) mutable { p.CS_Exchange_Money(100, 200, i32, i32, st); },
         W(7003).U16(kID).I32(100).I32(200)},
        {"CS_Friendlist_Insert",
         [=](RecordingProxy& p) mutable { p.CS_Friendlist_Insert("abc", 1, i32, st); },
         W(7004).U16(kID).I16(1).Str("abc")},
        {"CS_Friendlist_Delete", [=](RecordingProxy& p) mutable { p.CS_Friendlist_Delete(7, 2, st); },
         W(7005).U16(kID).I16(2).I32(7)},
        {"CS_Friendlist_OnOff", [](RecordingProxy& p) { p.CS_Friendlist_OnOff(); }, W(7006)},
        {"CS_GM_Move_To_Avatar",
         [=](RecordingProxy& p) mutable { p.CS_GM_Move_To_Avatar("Sol", i16, vec, st); },
         W(9001).U16(kID).Str("Sol")},
        {"CS_GM_Move_To_Position",
         [=](RecordingProxy& p) mutable { p.CS_GM_Move_To_Position(2, CNTVector(7.0f, 55.0f, 8.0f), st); },
         W(9002).U16(kID).I16(2).F32(7.0f).F32(8.0f)},
        {"CS_GM_Call_Avatar", [](RecordingProxy& p) { p.CS_GM_Call_Avatar("Tam"); }, W(9003).Str("Tam")},
        {"CS_GM_Move_Player_To_Position",
         [](RecordingProxy& p) { p.CS_GM_Move_Player_To_Position("Uli", 3, CNTVector(1.0f, 2.0f, 3.0f)); },
         W(9004).Str("Uli").I16(3).F32(1.0f).F32(3.0f)},
        {"CS_GM_Transparent", [](RecordingProxy& p) { p.CS_GM_Transparent(true); }, W(9005).U8(1)},
        {"CS_GM_Prohibit_Avatar_Chatting",
         [](RecordingProxy& p) { p.CS_GM_Prohibit_Avatar_Chatting("Vik", 60); }, W(9006).Str("Vik").I32(60)},
        {"CS_GM_Get_Avatar_Information",
         [=](RecordingProxy& p) mutable { p.CS_GM_Get_Avatar_Information("Wen", avatar, priv, st); },
         W(9007).U16(kID).Str("Wen")},
        {"CS_GM_Purge_Avatar", [](RecordingProxy& p) { p.CS_GM_Purge_Avatar("Xan"); }, W(9008).Str("Xan")},
        {"CS_GM_Change_Level", [](RecordingProxy& p) { p.CS_GM_Change_Level("Yul", 50); },
         W(9009).Str("Yul").I16(50)},
        {"CS_GM_Give_Skill", [](RecordingProxy& p) { p.CS_GM_Give_Skill("Zed", 1100107, 9); },
         W(9010).Str("Zed").I32(1100107).I32(9)},
        {"CS_GM_Give_Item", [](RecordingProxy& p) { p.CS_GM_Give_Item("Ada", 120002, 4); },
         W(9011).Str("Ada").I32(120002).I16(4)},
        {"CS_GM_Steal_Item", [=](RecordingProxy& p) mutable { p.CS_GM_Steal_Item("Bo", 38, item, st); },
         W(9012).U16(kID).Str("Bo").I16(38)},
        {"CS_GM_Add_Gold", [](RecordingProxy& p) { p.CS_GM_Add_Gold("Cy", 1000); },
         W(9013).Str("Cy").I32(1000)},
        {"CS_GM_ShutDown", [](RecordingProxy& p) { p.CS_GM_ShutDown(); }, W(9014)},
        {"CS_GM_Message", [](RecordingProxy& p) { p.CS_GM_Message("notice"); }, W(9015).Str("notice")},
        {"CS_GM_PKIndex", [](RecordingProxy& p) { p.CS_GM_PKIndex("Di", 2); }, W(9016).Str("Di").I16(2)},
        {"CS_GM_Spawn_Edit", [](RecordingProxy& p) { p.CS_GM_Spawn_Edit("add 1"); }, W(9017).Str("add 1")},
        {"CS_GM_Add_Lune", [](RecordingProxy& p) { p.CS_GM_Add_Lune("Eo", 30); }, W(9018).Str("Eo").I32(30)},
        {"CS_GM_Say", [](RecordingProxy& p) { p.CS_GM_Say("all"); }, W(9019).Str("all")},
        {"CS_GM_Test", [](RecordingProxy& p) { p.CS_GM_Test(); }, W(9020)},
        {"CS_GM_Command", [](RecordingProxy& p) { p.CS_GM_Command(CQuvCharString<200>("/who")); },
         W(9021).Str("/who")},
    };
}

class CSRequestGolden : public ::testing::Test {
protected:
    testsupport::ManualClock m_clock;
    testsupport::ScopedClock m_scoped{m_clock};
    testsupport::NetLogCapture m_log;

    void SetUp() override { m_clock.SetUtcTime(2024, 5, 6, 12, 0, 5, 250); }
};

TEST_F(CSRequestGolden, EveryProxyBuilderSendsItsRowsBytes) {
    for (const GoldenRow& row : ProxyRows()) {
        SCOPED_TRACE(row.name);
        RecordingProxy proxy;
        row.call(proxy);
        ASSERT_EQ(proxy.sent.size(), 1u);
        EXPECT_EQ(proxy.sent[0], row.expected.Bytes());
        // The test server reads it back with the same row, to the last byte.
        testserver::ClientMessage message;
        message.type = static_cast<std::uint16_t>(row.expected.Bytes()[0] | row.expected.Bytes()[1] << 8);
        message.bytes.assign(proxy.sent[0].begin(), proxy.sent[0].end());
        const testserver::DecodedRequest decoded = testserver::DecodeClientRequest(message);
        EXPECT_EQ(decoded.name, row.name);
        EXPECT_TRUE(decoded.complete) << decoded.text;
    }
}

// The heartbeat and the time answer are built by the connection; they travel on a real one.
TEST_F(CSRequestGolden, ConnectionBuiltRequestsReachTheServerAsTheirRows) {
    testserver::TestServer server;
    testsupport::RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(server.GetPort()));
    ASSERT_TRUE(server.WaitForClient(std::chrono::seconds(5)));
    client.CS_HeartBeat();
    std::uint32_t predicted = 0x01020304;
    client.CS_ResponseNetTime(predicted);
    ASSERT_TRUE(server.WaitForReceived(1010, 1, std::chrono::seconds(5)));
    const struct {
        std::uint16_t type;
        W expected;
    } rows[] = {{1021, W(1021)}, {1010, W(1010).U32(0x01020304)}};
    const auto received = server.GetReceived();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        auto it =
            std::find_if(received.begin(), received.end(), [&](const auto& m) { return m.type == row.type; });
        ASSERT_NE(it, received.end());
        EXPECT_EQ(Bytes(it->bytes.begin(), it->bytes.end()), row.expected.Bytes());
        EXPECT_TRUE(testserver::DecodeClientRequest(*it).complete);
    }
}

TEST(CSRequestTable, TheGoldenRowsCoverEveryRequestOfTheTable) {
    std::set<std::string> golden{"CS_HeartBeat", "CS_ResponseNetTime"};
    for (const GoldenRow& row : ProxyRows()) EXPECT_TRUE(golden.insert(row.name).second) << row.name;
    std::set<std::string> table;
    std::set<std::uint16_t> types;
    for (const CSRowInfo& row : kCSRequests) {
        table.insert(row.name);
        EXPECT_TRUE(types.insert(row.type).second) << row.type;
        EXPECT_EQ(CSFindRequest(row.type), &row);
        EXPECT_EQ(CSFindRequest(row.name), &row);
    }
    EXPECT_EQ(golden, table);
}

}  // namespace
