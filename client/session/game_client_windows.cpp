#include "client/session/game_client.h"

// Messages the game windows take: trade, barter, warehouse, stores, quests, party, duels, guild, friends.

GS_RESULT CGameClient::SC_BuyItem(std::int32_t&, std::int16_t&, std::int16_t&, std::uint64_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_SellItem(std::int16_t&, std::uint64_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_BuySkill(TSkill&, std::uint64_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_SellSkill(std::int16_t&, std::uint64_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Use_QuickSlot(struct_QuickItemParam&) {
    return 0;
}

GS_RESULT CGameClient::SC_EndBarter(std::int32_t&, std::vector<TItem>&, std::vector<TSkill>&, std::uint64_t&,
                                    std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_CancelBarter(std::int32_t&, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_RequestBarter(std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_ResponseBarter(std::int32_t&, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Dealing(std::int32_t&, std::vector<TItem>&, std::vector<TSkill>&, std::uint64_t&,
                                  std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Deposit_Item(struct_SC_DepositItemParam&) {
    return 0;
}

GS_RESULT CGameClient::SC_Deposit_Gold(struct_SC_DepositBankParam&) {
    return 0;
}

GS_RESULT CGameClient::SC_DrawBankGold(struct_SC_BankParam&) {
    return 0;
}

GS_RESULT CGameClient::SC_DrawBankItem(struct_SC_BankItemParam&) {
    return 0;
}

GS_RESULT CGameClient::SC_Item_To_Goods(struct_SC_Goods&) {
    return 0;
}

GS_RESULT CGameClient::SC_Skill_To_Goods(struct_SC_Goods&) {
    return 0;
}

GS_RESULT CGameClient::SC_Goods_To_Item(struct_GoodsToItem&) {
    return 0;
}

GS_RESULT CGameClient::SC_Goods_To_Skill(struct_GoodsToSkill&) {
    return 0;
}

GS_RESULT CGameClient::SC_Get_Catalogue(std::int32_t, std::vector<TGoods>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Buy_GoodsItem(struct_SC_Buy_GoodsItem&) {
    return 0;
}

GS_RESULT CGameClient::SC_Buy_GoodsSkill(struct_SC_Buy_GoodsSkill&) {
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_ShopName(std::int32_t&, CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_ShopState(struct_OtherAvatar_ShopState&) {
    return 0;
}

GS_RESULT CGameClient::SC_Sell_Goods(struct_Sell_Goods&) {
    return 0;
}

GS_RESULT CGameClient::SC_SellOut_Goods(struct_SC_SellOut_Goods&) {
    return 0;
}

GS_RESULT CGameClient::SC_Quiz_Quest(struct_SC_Quiz_Quest&) {
    return 0;
}

GS_RESULT CGameClient::SC_Quest_Data(struct_SC_Quest_Data&) {
    return 0;
}

GS_RESULT CGameClient::SC_Quest_Kill_Count(std::int32_t, std::vector<std::uint8_t>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Result(std::int32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Invite(std::int32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Leave(std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Break() {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Join(std::vector<CPartyMember>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_AddMember(CPartyMember&) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_Levelup(std::int32_t&, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_HP(std::int32_t&, float&, float&) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_MP(std::int32_t&, float&, float&) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_Pos(std::int32_t&, CNTVector&) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_Zone(std::int32_t&, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_Guage(CPartyMemberData&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Request(std::int32_t, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Response(std::int32_t, std::uint8_t) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member(struct_PK_Member&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Request_Error(std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Close(std::int32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Betting(struct_PK_Betting&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Avatar_Ready(std::int32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_SetTime(std::int16_t) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Cancel(std::int32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Start(std::vector<CPKMemberData>&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_End(std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_Data(CPKMemberData&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_State(std::int32_t, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_Pos(std::int32_t, CNTVector&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_Zone(std::int32_t, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_HP(std::int32_t, float, float) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_MP(std::int32_t, float, float) {
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_Levelup(std::int32_t, std::int16_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Invite(CString&, CString&, std::int32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Join(struct_Guild_Member&) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Leave(CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_MemberPurge(CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Info(std::vector<struct_Guild_Member>&, struct_Guild_Info&) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Notice(CQuvCharString<200>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Member_State(std::int16_t, CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Member_Info(CString&, std::int16_t&, std::int16_t&, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Error(std::int32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Member_Rename(std::int32_t, std::int32_t, CString&, CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Friend_List(std::vector<struct_Friend_List>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Friend_Info(std::int32_t, std::int32_t, CString&, std::int16_t&, std::int16_t&,
                                      std::int16_t&) {
    return 0;
}
