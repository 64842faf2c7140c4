/*
 * Passes decoded server messages on to the window family each belongs to, reached through
 * Windows(). The handlers differ in three ways: barter and party invitations need a session, store
 * purchases and sales return the window's own result, and the gauge messages are first held within
 * their range and noted. A few do more than pass on: quests go to the quest engine, guild data is
 * also written to the own avatar, and guild and friend entries are filled in directly.
 */
#include "client/base/client_log.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/result_table.h"
#include "client/session/window_families.h"
#include "client/session/wire_rules.h"
#include "client/world/avatar_entity.h"
#include "netlib/world_records.h"

// Messages the game windows take: trade, barter, warehouse, stores, quests, party, duels, guild, friends. The
// windows own the rules, texts and sounds; these handlers hand them the decoded fields.

namespace {

/// The game windows.
CWindowFamilies& Windows() {
    return GetWindowFamilies();
}

// Writes the handler's name to the client profile, which leaves a trail of the barter messages
// that arrived.
void TraceHandler(const char* name) {
    GetClientProfile().WriteLine(name);
}

/// A party or duel member's value against the maximum its message carries: the maximum not below 0, the
/// value within 0 .. the maximum.
void HoldMemberGauge(CWireCheck& check, float& value, float& maximum) {
    // The maximum must be corrected before the value, because the value is then measured against
    // it. A maximum of -5 becomes 0, and a value of 50 is brought down to 0 with it. Both are
    // references, so the caller passes on the corrected numbers.
    check.Field("maximum");
    check.Gauge(maximum);
    check.Field("value");
    check.Gauge(value, maximum);
}

}  // namespace

// The NPC store answers with its own result.

GS_RESULT CGameClient::SC_BuyItem(std::int32_t& itemID, std::int16_t& value1, std::int16_t& value2,
                                  std::uint64_t& gold) {
    CWindowFamilies& w = Windows();
    // The window decides whether the purchase worked, and its result goes back to the dispatcher
    // unchanged. The other three store handlers do the same.
    return w.Trade().OnBuyItem(itemID, value1, value2, gold);
}

GS_RESULT CGameClient::SC_SellItem(std::int16_t& value, std::uint64_t& gold) {
    CWindowFamilies& w = Windows();
    return w.Trade().OnSellItem(value, gold);
}

GS_RESULT CGameClient::SC_BuySkill(TSkill& skill, std::uint64_t& gold) {
    CWindowFamilies& w = Windows();
    return w.Trade().OnBuySkill(skill, gold);
}

GS_RESULT CGameClient::SC_SellSkill(std::int16_t& value, std::uint64_t& gold) {
    CWindowFamilies& w = Windows();
    return w.Trade().OnSellSkill(value, gold);
}

// Needs neither a session nor an avatar here; the quick slot window gets the whole parameter
// block.
GS_RESULT CGameClient::SC_Use_QuickSlot(struct_QuickItemParam& param) {
    Windows().QuickSlot().OnUseQuickSlot(param);
    return 0;
}

// Barter happens between avatars in view: none of it applies outside a map.

GS_RESULT CGameClient::SC_EndBarter(std::int32_t& value, std::vector<TItem>& items,
                                    std::vector<TSkill>& skills, std::uint64_t& gold, std::int32_t& lune) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    TraceHandler("SC_EndBarter");
    CWindowFamilies& w = Windows();
    // The window takes the items, skills and gold. The lune amount is not among its arguments, so
    // it goes to the bank data separately, the same place SC_Update_Lune writes to.
    w.Barter().OnEndBarter(value, items, skills, gold);
    w.BankData().SetLune(lune);
    return 0;
}

GS_RESULT CGameClient::SC_CancelBarter(std::int32_t& value, std::int16_t& reason) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    TraceHandler("SC_CancelBarter");
    // Barter has one method for showing how it ended, which receives the partner value and the
    // reason together.
    Windows().Barter().ShowBarterResult(value, reason);
    return 0;
}

GS_RESULT CGameClient::SC_RequestBarter(std::int32_t& requesterID) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    Windows().Barter().OnRequestBarter(requesterID);
    return 0;
}

GS_RESULT CGameClient::SC_ResponseBarter(std::int32_t& value1, std::int16_t& value2) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    Windows().Barter().OnResponseBarter(value1, value2);
    return 0;
}

// Carries one side's complete offer: items, skills, gold and a further value are handed over in a
// single call, so the window never sees half of it.
GS_RESULT CGameClient::SC_Dealing(std::int32_t& value1, std::vector<TItem>& items,
                                  std::vector<TSkill>& skills, std::uint64_t& gold, std::int32_t& value2) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    TraceHandler("SC_Dealing");
    Windows().Barter().OnDealing(value1, items, skills, gold, value2);
    return 0;
}

// The warehouse messages are not tied to a session, unlike barter. Deposits and drawn gold go to
// the warehouse window, while a drawn item goes to the inventory.
GS_RESULT CGameClient::SC_Deposit_Item(struct_SC_DepositItemParam& param) {
    Windows().WareHouse().OnDepositItem(param);
    return 0;
}

GS_RESULT CGameClient::SC_Deposit_Gold(struct_SC_DepositBankParam& param) {
    Windows().WareHouse().OnDepositGold(param);
    return 0;
}

GS_RESULT CGameClient::SC_DrawBankGold(struct_SC_BankParam& param) {
    Windows().WareHouse().OnDrawBankGold(param);
    return 0;
}

GS_RESULT CGameClient::SC_DrawBankItem(struct_SC_BankItemParam& param) {
    // The inventory takes the item out of the warehouse.
    Windows().CarryBox().OnDrawBankItem(param);
    return 0;
}

// Every change of the own stand sets the own avatar's shop state from what the stand still holds.

GS_RESULT CGameClient::SC_Item_To_Goods(struct_SC_Goods& goods) {
    CWindowFamilies& w = Windows();
    w.PrivateStore().OnItemToGoods(goods);
    // Must follow the change: called first, it would work out the state from what the stand held
    // before. The same pair of calls, in the same order, ends each of the handlers for the own
    // stand.
    w.PrivateStore().UpdateShopState();
    return 0;
}

GS_RESULT CGameClient::SC_Skill_To_Goods(struct_SC_Goods& goods) {
    CWindowFamilies& w = Windows();
    w.PrivateStore().OnSkillToGoods(goods);
    w.PrivateStore().UpdateShopState();
    return 0;
}

GS_RESULT CGameClient::SC_Goods_To_Item(struct_GoodsToItem& param) {
    CWindowFamilies& w = Windows();
    w.PrivateStore().OnGoodsToItem(param);
    w.PrivateStore().UpdateShopState();
    return 0;
}

GS_RESULT CGameClient::SC_Goods_To_Skill(struct_GoodsToSkill& param) {
    CWindowFamilies& w = Windows();
    w.PrivateStore().OnGoodsToSkill(param);
    w.PrivateStore().UpdateShopState();
    return 0;
}

// Something on the own stand was sold. The state is worked out again here as well, since the sale
// may have taken the last thing on offer.
GS_RESULT CGameClient::SC_SellOut_Goods(struct_SC_SellOut_Goods& param) {
    CWindowFamilies& w = Windows();
    w.PrivateStore().OnSellOutGoods(param);
    w.PrivateStore().UpdateShopState();
    return 0;
}

// Concerns somebody else's stand, so UpdateShopState, which is about the own one, is not called
// here or in the shop state handler below.
GS_RESULT CGameClient::SC_OtherAvatar_ShopName(std::int32_t& avatarID, CString& shopName) {
    Windows().PrivateStore().OnOtherAvatarShopName(avatarID, shopName);
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_ShopState(struct_OtherAvatar_ShopState& state) {
    Windows().PrivateStore().OnOtherAvatarShopState(state);
    return 0;
}

// From here to SC_Sell_Goods the messages belong to the window for visiting another avatar's
// stand, not to the own stand's window.
GS_RESULT CGameClient::SC_Get_Catalogue(std::int32_t ownerID, std::vector<TGoods>& goods) {
    Windows().OtherPrivateStore().OnGetCatalogue(ownerID, goods);
    return 0;
}

GS_RESULT CGameClient::SC_Buy_GoodsItem(struct_SC_Buy_GoodsItem& param) {
    CWindowFamilies& w = Windows();
    // Buying from a stand returns the window's result, as buying from the NPC store does.
    return w.OtherPrivateStore().OnBuyGoodsItem(param);
}

GS_RESULT CGameClient::SC_Buy_GoodsSkill(struct_SC_Buy_GoodsSkill& param) {
    CWindowFamilies& w = Windows();
    return w.OtherPrivateStore().OnBuyGoodsSkill(param);
}

GS_RESULT CGameClient::SC_Sell_Goods(struct_Sell_Goods& param) {
    Windows().OtherPrivateStore().OnSellGoods(param);
    return 0;
}

GS_RESULT CGameClient::SC_Quiz_Quest(struct_SC_Quiz_Quest& reward) {
    Windows().Quiz().OnQuizResult(reward);
    return 0;
}

GS_RESULT CGameClient::SC_Quest_Data(struct_SC_Quest_Data& quests) {
    // The engine gets its own copies: each blob is exactly the bytes the message carried, which bounds
    // every read of it.
    IQuestEngine& engine = GetQuestEngine();
    // The engine is emptied first, so quests from an earlier message do not survive. The
    // definitions are loaded before the progress, and both loads go by the same quest list, which
    // ties each blob to its quest.
    engine.ClearObjects();
    engine.Load(0, quests.m_vecQuest, quests.m_vecDefinitions);
    engine.Load(2, quests.m_vecQuest, quests.m_vecProgress);
    return 0;
}

GS_RESULT CGameClient::SC_Quest_Kill_Count(std::int32_t questID, std::vector<std::uint8_t>& counts) {
    IQuestEngine& engine = GetQuestEngine();
    // The counts are first made into a quest object for this ID, and the engine then updates
    // itself from that object. Quests other than this one are not loaded again.
    engine.Update(engine.CreateQuestObject(questID, counts));
    return 0;
}

GS_RESULT CGameClient::SC_Party_Result(std::int32_t code) {
    Windows().Party().OnPartyResult(code);
    return 0;
}

// The one party message that needs a session: an invitation is refused outside a map, while news
// about an existing party is taken at any time.
GS_RESULT CGameClient::SC_Party_Invite(std::int32_t inviterID) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    Windows().Party().OnInvite(inviterID);
    return 0;
}

GS_RESULT CGameClient::SC_Party_Leave(std::int32_t& memberID) {
    Windows().Party().OnMemberLeave(memberID);
    return 0;
}

GS_RESULT CGameClient::SC_Party_Break() {
    Windows().Party().BreakParty();
    return 0;
}

// Hands over the whole member list at once; SC_Party_AddMember is the message for a single
// newcomer.
GS_RESULT CGameClient::SC_Party_Join(std::vector<CPartyMember>& members) {
    Windows().Party().SetMemberList(members);
    return 0;
}

GS_RESULT CGameClient::SC_Party_AddMember(CPartyMember& member) {
    Windows().Party().AddMember(member);
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_Levelup(std::int32_t& memberID, std::int16_t& level) {
    Windows().Party().OnMemberLevelup(memberID, level);
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_HP(std::int32_t& memberID, float& hp, float& maxHP) {
    CWireCheck check;
    // Corrects hp and maxHP in place, so the call to the window below already gets a value between
    // 0 and the maximum. The note sits between the two, once both fields have been checked.
    HoldMemberGauge(check, hp, maxHP);
    wirerules::Note<SCHandler::SC_Party_Member_HP>(*this, check);
    Windows().Party().SetMemberHP(memberID, hp, maxHP);
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_MP(std::int32_t& memberID, float& mp, float& maxMP) {
    CWireCheck check;
    // Same order as for the HP: the pair is held, noted under this handler's name, then passed on.
    HoldMemberGauge(check, mp, maxMP);
    wirerules::Note<SCHandler::SC_Party_Member_MP>(*this, check);
    Windows().Party().SetMemberMP(memberID, mp, maxMP);
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_Pos(std::int32_t& memberID, CNTVector& position) {
    Windows().Party().SetMemberPos(memberID, position);
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_Zone(std::int32_t& memberID, std::int16_t& zoneID) {
    Windows().Party().SetMemberZone(memberID, zoneID);
    return 0;
}

GS_RESULT CGameClient::SC_Party_Member_Guage(CPartyMemberData& data) {
    Windows().Party().SetMemberGuage(data);
    return 0;
}

// Opens the group of duel messages, which go to a single window, PkInterface. None of them asks
// for a session here, so the window has to cope with one that arrives at any time.
GS_RESULT CGameClient::SC_PK_Request(std::int32_t challengerID, std::int16_t& challengerLevel) {
    Windows().PkInterface().OnChallenge(challengerID, challengerLevel);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Response(std::int32_t id, std::uint8_t accepted) {
    Windows().PkInterface().OnResponse(id, accepted);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member(struct_PK_Member& members) {
    Windows().PkInterface().OnPkMembers(members);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Request_Error(std::int16_t& reason) {
    Windows().PkInterface().OnRequestError(reason);
    return 0;
}

// The server sends the ID of the text that gives the reason, and the window's cancel method
// receives it.
GS_RESULT CGameClient::SC_PK_Close(std::int32_t textID) {
    Windows().PkInterface().OnCancel(textID);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Betting(struct_PK_Betting& stake) {
    Windows().PkInterface().OnOtherBet(stake);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Avatar_Ready(std::int32_t id) {
    Windows().PkInterface().OnAccept(id);
    return 0;
}

// The value is an option and not a time: it is passed on as it came, and the window turns it into
// a duration.
GS_RESULT CGameClient::SC_PK_SetTime(std::int16_t option) {
    Windows().PkInterface().SetDuration(option);
    return 0;
}

// Names the avatar that quit, unlike SC_PK_Close, which carries a text ID.
GS_RESULT CGameClient::SC_PK_Cancel(std::int32_t id) {
    Windows().PkInterface().OnMemberQuit(id);
    return 0;
}

// Carries the data of the fighters in one list; later changes to one of them come through the
// single member messages below.
GS_RESULT CGameClient::SC_PK_Start(std::vector<CPKMemberData>& fighters) {
    Windows().PkInterface().OnDuelStart(fighters);
    return 0;
}

GS_RESULT CGameClient::SC_PK_End(std::int16_t& result) {
    Windows().PkInterface().OnResult(result);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_Data(CPKMemberData& data) {
    Windows().PkInterface().SetMemberInfo(data);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_State(std::int32_t id, std::int16_t& state) {
    Windows().PkInterface().SetMemberValue(id, state);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_Pos(std::int32_t id, CNTVector& position) {
    Windows().PkInterface().SetMemberData(id, position);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_Zone(std::int32_t id, std::int16_t& zoneID) {
    Windows().PkInterface().OnMemberMove(id, zoneID);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_HP(std::int32_t id, float hp, float maxHP) {
    CWireCheck check;
    // The parameters are passed by value here, so the correction affects this handler's own
    // copies, and those are what the window gets.
    HoldMemberGauge(check, hp, maxHP);
    wirerules::Note<SCHandler::SC_PK_Member_HP>(*this, check);
    Windows().PkInterface().SetMemberHP(id, hp, maxHP);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_MP(std::int32_t id, float mp, float maxMP) {
    CWireCheck check;
    HoldMemberGauge(check, mp, maxMP);
    wirerules::Note<SCHandler::SC_PK_Member_MP>(*this, check);
    // The MP is held and noted like the HP, so a bad value is still reported, but it then goes to
    // a separate method of the window and not to one that sets it.
    Windows().PkInterface().OnMemberIgnored(id, mp, maxMP);
    return 0;
}

GS_RESULT CGameClient::SC_PK_Member_Levelup(std::int32_t id, std::int16_t level) {
    Windows().PkInterface().OnMemberLevel(id, level);
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Invite(CString& inviter, CString& guildName, std::int32_t guildID) {
    Windows().Guild().OnInvite(inviter, guildName, guildID);
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Join(struct_Guild_Member& member) {
    Windows().Guild().OnJoin(member);
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Leave(CString& name) {
    Windows().Guild().OnLeave(name);
    return 0;
}

GS_RESULT CGameClient::SC_Guild_MemberPurge(CString& name) {
    Windows().Guild().OnMemberPurge(name);
    return 0;
}

// Guild data is kept in three places: the entity has the guild's info, the avatar record its name,
// and the window the members. Without an own avatar nothing is written, not even to the window, so
// the three stay in step.
GS_RESULT CGameClient::SC_Guild_Info(std::vector<struct_Guild_Member>& members, struct_Guild_Info& info) {
    TAvatar* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTAvatar() : nullptr;
    if (!own) return GS_FAILURE;
    m_pMyAvatarEntity->SetGuildInfo(info);
    own->SetGuildName(info.m_strGuildName);
    Windows().Guild().SetGuildInfo(members, info);
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Notice(CQuvCharString<200>& notice) {
    // The notice arrives in a fixed buffer of 200 characters and is turned into a CString, the
    // form the window takes.
    Windows().Guild().SetNoticeText(CString(notice.GetString()));
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Member_State(std::int16_t online, CString& name) {
    Windows().Guild().SetMemberState(online, name);
    return 0;
}

// Fills in the member's entry directly, without a window method. A name that is not in the guild
// list is ignored and does not count as an error.
GS_RESULT CGameClient::SC_Guild_Member_Info(CString& name, std::int16_t& value1, std::int16_t& value2,
                                            std::int16_t& value3) {
    CWindowFamilies& w = Windows();
    CGuildMemberEntry* member = w.Guild().FindMember(name);
    if (!member) return 0;
    // The fields do not follow the order of the message: the second value goes to m_nValue and the
    // first is the world ID.
    member->m_nValue = value2;
    member->m_nWorldID = value1;
    // Reduced to 0 or 1, so a value of 3 also counts as online.
    member->m_bOnline = value3 != 0 ? 1 : 0;
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Error(std::int32_t reason) {
    Windows().Guild().OnGuildError(reason);
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Member_Rename(std::int32_t, std::int32_t, CString& newName,
                                              CString& oldName) {
    // The message has the new name first, the window wants the old one first. Passing them on in
    // the order received would look for the new name and rename it back to the old one. The two
    // numbers of the message are not used.
    Windows().Guild().RenameMember(oldName, newName);
    return 0;
}

GS_RESULT CGameClient::SC_Friend_List(std::vector<struct_Friend_List>& friends) {
    // Each record carries the number of the list it belongs to, which is passed beside it, so one
    // message can fill several lists.
    for (const struct_Friend_List& record : friends) Windows().FriendList().AddFriend(record, record.m_nList);
    return 0;
}

GS_RESULT CGameClient::SC_Friend_Info(std::int32_t value1, std::int32_t value2, CString& name,
                                      std::int16_t& value3, std::int16_t& value4, std::int16_t& flag) {
    CWindowFamilies& w = Windows();
    // A name not among the friends is a listed avatar that changed its nickname.
    CFriendEntry* entry = w.FriendList().FindFriend(name, 0);
    if (!entry) {
        // The two numbers identify the entry, since the name cannot: it is the new one and not yet
        // in the list. Nothing else is updated in this case.
        w.FriendList().RenameFriend(value1, value2, name);
        return 0;
    }
    // As with guild members the order differs from the message: the fourth value is the status and
    // the third the world ID. The flag is reduced to true or false.
    entry->m_nStatus = value4;
    entry->m_nWorldID = value3;
    entry->m_bOnline = flag != 0;
    return 0;
}
