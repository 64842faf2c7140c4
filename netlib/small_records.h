/*
 * Defines the data records that game messages are decoded into and encoded from, and ties each to
 * its wire layout. The structs hold the values in memory, the NTWireFields specialisations below
 * them name by member pointer which fields travel and in what order, and the closing assertions
 * pin the smallest encoded size of each record. A change to a record therefore touches three
 * places: the member, its field list and its size. Reordering members leaves the wire alone, while
 * reordering a list changes it. Some structs serve several messages through aliases, so an edit
 * for one use reaches the others.
 */
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/item_records.h"
#include "netlib/nt_packet.h"
#include "netlib/nt_vector.h"
#include "netlib/ole_date_time.h"

// Plain records of party and duel members, bank and stand results, guild and friend entries, quests, and
// the parameter records of requests and replies. Each travels as the fields its NTWireFields lists, in
// that order; scalars start at 0 so a message that ends early leaves defined values.

/// A duel participant.
struct CPKMember {
    // Unsigned here but signed in CPKMemberData. Both take 4 bytes on the wire, so the same bits
    // read differently above 2147483647.
    std::uint32_t m_nID = 0;
    CString m_strName;
    std::int32_t m_nLevel = 0;
    std::int32_t m_nWin = 0;
    std::int32_t m_nDraw = 0;
    std::int32_t m_nLoss = 0;
};

/// A duel fighter's state.
struct CPKMemberData {
    std::int32_t m_nID = 0;
    float m_fHP = 0.0f;
    float m_fMaxHP = 0.0f;
    CNTVector m_vPos;
    std::int16_t m_nZoneID = 0;
    std::int16_t m_nRecovery = 0;
    std::int16_t m_nValue = 0;
};

struct CPartyMember {
    std::uint32_t m_nID = 0;
    CString m_strName;
    std::int16_t m_nLevel = 0;
    float m_fHP = 0.0f;
    // Starts at 0 and stays 0 when the message ends early, so a ratio such as m_fHP / m_fMaxHP
    // needs a check for 0 first.
    float m_fMaxHP = 0.0f;
    std::int16_t m_nHPRecovery = 0;
    float m_fMP = 0.0f;
    float m_fMaxMP = 0.0f;
    std::int16_t m_nMPRecovery = 0;
    std::int16_t m_nZoneID = 0;
    CNTVector m_vPos;
};

// Carries current HP and MP without their maxima; a bar drawn from it needs m_fMaxHP and m_fMaxMP
// from the CPartyMember record.
struct CPartyMemberData {
    std::int32_t m_nID = 0;
    float m_fHP = 0.0f;
    float m_fMP = 0.0f;
};

// Takes 7 bytes on the wire (4 + 2 + 1), while alignment normally pads the struct to 8 in memory,
// so it has to travel field by field and not as a copied block.
struct sAttackResult {
    std::int32_t m_nID = 0;
    std::int16_t m_nValue = 0;
    std::uint8_t m_nFlag = 0;
};

/// A channel of the server list.
struct sGS {
    std::uint16_t m_nServerID = 0;
    std::uint16_t m_nValue = 0;

    // Compares with a bare id, so std::find over a list of sGS can look up a channel by its
    // std::uint16_t server id. m_nValue plays no part in the match.
    bool operator==(std::uint16_t serverID) const { return m_nServerID == serverID; }
};

/// A temporary id and a target index: warehouse moves, stand moves and quick-slot moves share it.
struct struct_BankItemParam {
    // The aliases below name this same type, not copies of it: overloads cannot tell them apart,
    // and a field added for one use lengthens the messages of the others.
    std::int16_t m_nTempUUID = 0;
    std::int16_t m_nIndex = 0;
};
using struct_CS_Goods = struct_BankItemParam;
using struct_ItemMoveParam = struct_BankItemParam;

struct struct_Buy_Goods {
    std::int32_t m_nAvatarID = 0;  ///< owner of the stand
    std::int16_t m_nTempUUID = 0;  ///< the goods
    std::int16_t m_nIndex = 0;     ///< target index
};

struct struct_CS_GoodsSet {
    std::int16_t m_nTempUUID = 0;
    std::int32_t m_nIndex = 0;  ///< stand position
    std::int32_t m_nPrice = 0;
};

struct struct_Client_Environment {
    std::uint8_t m_nKind = 0;  ///< 1 party invitations, 2 shouts, 3 big shouts
    std::uint8_t m_nValue = 0;
};

/// A friend or blocked entry; its wire order differs from its memory order.
struct struct_Friend_List {
    std::int32_t m_nID = 0;
    std::int32_t m_nKey1 = 0;
    std::int16_t m_nKey2 = 0;
    std::int16_t m_nValue = 0;
    std::int16_t m_nList = 0;  ///< 0 friends, 1 blocked
    CString m_strName;
};

/// An item with a temporary id: goods taken back into the inventory, or an item drawn from the warehouse.
struct struct_SC_BankItemParam {
    // An item takes 16 bytes on the wire at the least: the asserted 18 less 2 for the temporary
    // id.
    TItem m_Item;
    std::int16_t m_nTempUUID = 0;
};
using struct_GoodsToItem = struct_SC_BankItemParam;

struct struct_GoodsToSkill {
    TSkill m_Skill;
    std::int16_t m_nTempUUID = 0;
};

struct struct_Guild_Info {
    std::int32_t m_nGuildID = 0;
    CString m_strGuildName;
    CString m_strMasterName;
    COLEDateTime m_CreateDate;
    CString m_strNotice;
    COLEDateTime m_NoticeDate;
};

/// Only the online flag and the name travel.
struct struct_Guild_Member {
    // This and the next two fields are missing from the wire list, so they are still 0 in a
    // freshly decoded member, and a value set here is lost when the record is written.
    std::int32_t m_nValue1 = 0;
    std::int32_t m_nValue2 = 0;
    std::int16_t m_nValue3 = 0;
    std::int16_t m_nOnline = 0;
    CString m_strName;
};

struct struct_Online_Client {
    std::int16_t m_nValue = 0;
    CString m_strName;
};

struct struct_OtherAvatar_ShopState {
    std::int32_t m_nAvatarID = 0;
    std::uint8_t m_nOpen = 0;
};

struct struct_Sell_Goods {
    std::int32_t m_nAvatarID = 0;
    std::int16_t m_nTempUUID = 0;
};
using struct_PK_Response = struct_Sell_Goods;

struct struct_QuickItemParam {
    std::int16_t m_nTempUUID = 0;
    std::int16_t m_nZoneID = 0;  ///< 0 in a request; the target world in the answer to a teleport scroll
    CNTVector m_vPos;
};

struct struct_SC_BankParam {
    std::uint64_t m_nBankGold = 0;
    std::uint64_t m_nGold = 0;
};

struct struct_SC_Buy_GoodsItem {
    std::int32_t m_nAvatarID = 0;
    std::int16_t m_nTempUUID = 0;
    TItem m_Item;
    std::uint64_t m_nGold = 0;
    // Signed 32-bit beside an unsigned 64-bit m_nGold. Plain arithmetic on the two converts the
    // price to unsigned, so -1 would become 18446744073709551615. The helpers in
    // netlib/saturating.h accept mixed signs: SaturatingSub<std::uint64_t> of 100 and 150 gives 0.
    std::int32_t m_nPrice = 0;
};

struct struct_SC_Buy_GoodsSkill {
    std::int32_t m_nAvatarID = 0;
    std::int16_t m_nTempUUID = 0;
    TSkill m_Skill;
    std::uint64_t m_nGold = 0;
    std::int32_t m_nPrice = 0;
};

struct struct_SC_DepositBankParam {
    std::uint64_t m_nBankGold = 0;
    std::uint64_t m_nGold = 0;
    // 8 bytes here, but the charge in struct_SC_DepositItemParam and struct_SC_Goods is a signed
    // 4-byte field; the widths are part of the wire format and cannot be evened out on one side
    // only.
    std::uint64_t m_nCharge = 0;
};

struct struct_SC_DepositItemParam {
    TItem m_Item;
    std::int16_t m_nTempUUID = 0;
    std::uint64_t m_nGold = 0;
    std::int32_t m_nCharge = 0;
};

struct struct_SC_Goods {
    TGoods m_Goods;
    std::int16_t m_nTempUUID = 0;
    std::uint64_t m_nGold = 0;
    std::int32_t m_nCharge = 0;
};

struct struct_SC_Quiz_Quest {
    std::int16_t m_nQuizQuest = 0;
    std::uint64_t m_nExp = 0;
    std::int32_t m_nGold = 0;
    std::int32_t m_nValue = 0;
};

struct struct_SC_SellOut_Goods {
    std::int16_t m_nTempUUID = 0;
    std::uint64_t m_nGold = 0;
    std::int32_t m_nValue = 0;
};

struct struct_Update_Gold {
    std::uint8_t m_nReason = 0;
    std::uint64_t m_nGold = 0;
};

/// The warehouse contents: stored items, items the server could not place, bank gold.
struct CBankBalance {
    // Reserving lets each list grow to 800 items without reallocating. It is no limit, since a
    // longer list still grows, and it is paid on every default construction, even for an empty
    // warehouse. A copy need not keep the spare capacity.
    CBankBalance() {
        m_vecItem.reserve(800);
        m_vecUnplacedItem.reserve(800);
    }
    std::vector<TItem> m_vecItem;
    std::vector<TItem> m_vecUnplacedItem;
    // Signed 32-bit, while struct_SC_BankParam and struct_SC_DepositBankParam hold the bank gold
    // in 64 bits. A balance of 3000000000 fits there but not here, so copying from them needs a
    // range check.
    std::int32_t m_nBankGold = 0;
};

/// A duel stake.
struct struct_PK_Betting {
    // The reserved sizes are starting capacity only; nothing here holds a stake to 500 items or 60
    // skills.
    struct_PK_Betting() {
        m_vecItem.reserve(500);
        m_vecSkill.reserve(60);
    }
    std::vector<TItem> m_vecItem;
    std::vector<TSkill> m_vecSkill;
    std::uint64_t m_nGold = 0;
};

/// The two sides of a duel.
struct struct_PK_Member {
    struct_PK_Member() {
        m_vecTeamA.reserve(1000);
        m_vecTeamB.reserve(1000);
    }
    std::vector<CPKMember> m_vecTeamA;
    std::vector<CPKMember> m_vecTeamB;
};

struct stQuestData {
    CString m_strName;
    std::int32_t m_nValue = 0;
    COLEDateTime m_StartDate;
    COLEDateTime m_EndDate;
    CString m_strTitle;
    CString m_strText;
    // A fixed array, so it travels without a count: always four values, 16 bytes.
    std::int32_t m_nParam[4] = {};  ///< the fourth is a world id
    // This list and the two after it each carry their own length, and nothing here ties the
    // lengths together. Check an index against the list it is used on, not only against this one.
    std::vector<std::int32_t> m_vecMonsterID;
    std::vector<std::int32_t> m_vecKillCount;
    std::vector<std::int32_t> m_vecPartyFlag;
    std::int32_t m_nRewardDien = 0;
    std::int32_t m_nRewardLune = 0;
    std::int32_t m_nRewardExp = 0;
    // Paired with m_vecRewardItemCount by position only; the two lengths are read separately and
    // may differ.
    std::vector<std::int32_t> m_vecRewardItemID;
    std::vector<std::int32_t> m_vecRewardItemCount;
};

struct struct_SC_Quest_Data {
    std::vector<stQuestData> m_vecQuest;
    std::vector<std::uint8_t> m_vecDefinitions;
    std::vector<std::uint8_t> m_vecProgress;
};

// Variadic because a field list contains commas. Each use must follow the full definition of R,
// since it takes member pointers, and must precede the first use of R's wire size, since a
// template cannot be specialised after it has been instantiated. The caller supplies the closing
// semicolon.
#define NT_DESCRIBE(R, ...)                                           \
    template <>                                                       \
    struct NTWireFields<R> {                                          \
        static constexpr auto kFields = std::make_tuple(__VA_ARGS__); \
    }

NT_DESCRIBE(CPKMember, &CPKMember::m_nID, &CPKMember::m_strName, &CPKMember::m_nLevel, &CPKMember::m_nWin,
            &CPKMember::m_nDraw, &CPKMember::m_nLoss);
NT_DESCRIBE(CPKMemberData, &CPKMemberData::m_nID, &CPKMemberData::m_fHP, &CPKMemberData::m_fMaxHP,
            &CPKMemberData::m_vPos, &CPKMemberData::m_nZoneID, &CPKMemberData::m_nRecovery,
            &CPKMemberData::m_nValue);
NT_DESCRIBE(CPartyMember, &CPartyMember::m_nID, &CPartyMember::m_strName, &CPartyMember::m_nLevel,
            &CPartyMember::m_fHP, &CPartyMember::m_fMaxHP, &CPartyMember::m_nHPRecovery, &CPartyMember::m_fMP,
            &CPartyMember::m_fMaxMP, &CPartyMember::m_nMPRecovery, &CPartyMember::m_nZoneID,
            &CPartyMember::m_vPos);
NT_DESCRIBE(CPartyMemberData, &CPartyMemberData::m_nID, &CPartyMemberData::m_fHP, &CPartyMemberData::m_fMP);
NT_DESCRIBE(sAttackResult, &sAttackResult::m_nID, &sAttackResult::m_nValue, &sAttackResult::m_nFlag);
NT_DESCRIBE(sGS, &sGS::m_nServerID, &sGS::m_nValue);
// Covers struct_CS_Goods and struct_ItemMoveParam as well. Describing an alias separately would
// define the same specialisation twice and fail to compile.
NT_DESCRIBE(struct_BankItemParam, &struct_BankItemParam::m_nTempUUID, &struct_BankItemParam::m_nIndex);
NT_DESCRIBE(struct_Buy_Goods, &struct_Buy_Goods::m_nAvatarID, &struct_Buy_Goods::m_nTempUUID,
            &struct_Buy_Goods::m_nIndex);
NT_DESCRIBE(struct_CS_GoodsSet, &struct_CS_GoodsSet::m_nTempUUID, &struct_CS_GoodsSet::m_nIndex,
            &struct_CS_GoodsSet::m_nPrice);
NT_DESCRIBE(struct_Client_Environment, &struct_Client_Environment::m_nKind,
            &struct_Client_Environment::m_nValue);
// The name sits before the two keys, so their position depends on its length. With a 5-byte name,
// the id is at 0, m_nValue at 4, m_nList at 6, the text at 8 with its 2-byte length, m_nKey1 at 15
// and m_nKey2 at 19, 21 bytes in all.
NT_DESCRIBE(struct_Friend_List, &struct_Friend_List::m_nID, &struct_Friend_List::m_nValue,
            &struct_Friend_List::m_nList, &struct_Friend_List::m_strName, &struct_Friend_List::m_nKey1,
            &struct_Friend_List::m_nKey2);
NT_DESCRIBE(struct_SC_BankItemParam, &struct_SC_BankItemParam::m_Item, &struct_SC_BankItemParam::m_nTempUUID);
NT_DESCRIBE(struct_GoodsToSkill, &struct_GoodsToSkill::m_Skill, &struct_GoodsToSkill::m_nTempUUID);
NT_DESCRIBE(struct_Guild_Info, &struct_Guild_Info::m_nGuildID, &struct_Guild_Info::m_strGuildName,
            &struct_Guild_Info::m_strMasterName, &struct_Guild_Info::m_CreateDate,
            &struct_Guild_Info::m_strNotice, &struct_Guild_Info::m_NoticeDate);
NT_DESCRIBE(struct_Guild_Member, &struct_Guild_Member::m_nOnline, &struct_Guild_Member::m_strName);
NT_DESCRIBE(struct_Online_Client, &struct_Online_Client::m_nValue, &struct_Online_Client::m_strName);
NT_DESCRIBE(struct_OtherAvatar_ShopState, &struct_OtherAvatar_ShopState::m_nAvatarID,
            &struct_OtherAvatar_ShopState::m_nOpen);
NT_DESCRIBE(struct_Sell_Goods, &struct_Sell_Goods::m_nAvatarID, &struct_Sell_Goods::m_nTempUUID);
NT_DESCRIBE(struct_QuickItemParam, &struct_QuickItemParam::m_nTempUUID, &struct_QuickItemParam::m_nZoneID,
            &struct_QuickItemParam::m_vPos);
// Both fields have the same type, so swapping them here would compile, keep the asserted 16 bytes
// and exchange the two balances.
NT_DESCRIBE(struct_SC_BankParam, &struct_SC_BankParam::m_nBankGold, &struct_SC_BankParam::m_nGold);
NT_DESCRIBE(struct_SC_Buy_GoodsItem, &struct_SC_Buy_GoodsItem::m_nAvatarID,
            &struct_SC_Buy_GoodsItem::m_nTempUUID, &struct_SC_Buy_GoodsItem::m_Item,
            &struct_SC_Buy_GoodsItem::m_nGold, &struct_SC_Buy_GoodsItem::m_nPrice);
NT_DESCRIBE(struct_SC_Buy_GoodsSkill, &struct_SC_Buy_GoodsSkill::m_nAvatarID,
            &struct_SC_Buy_GoodsSkill::m_nTempUUID, &struct_SC_Buy_GoodsSkill::m_Skill,
            &struct_SC_Buy_GoodsSkill::m_nGold, &struct_SC_Buy_GoodsSkill::m_nPrice);
NT_DESCRIBE(struct_SC_DepositBankParam, &struct_SC_DepositBankParam::m_nBankGold,
            &struct_SC_DepositBankParam::m_nGold, &struct_SC_DepositBankParam::m_nCharge);
NT_DESCRIBE(struct_SC_DepositItemParam, &struct_SC_DepositItemParam::m_Item,
            &struct_SC_DepositItemParam::m_nTempUUID, &struct_SC_DepositItemParam::m_nGold,
            &struct_SC_DepositItemParam::m_nCharge);
NT_DESCRIBE(struct_SC_Goods, &struct_SC_Goods::m_Goods, &struct_SC_Goods::m_nTempUUID,
            &struct_SC_Goods::m_nGold, &struct_SC_Goods::m_nCharge);
NT_DESCRIBE(struct_SC_Quiz_Quest, &struct_SC_Quiz_Quest::m_nQuizQuest, &struct_SC_Quiz_Quest::m_nExp,
            &struct_SC_Quiz_Quest::m_nGold, &struct_SC_Quiz_Quest::m_nValue);
NT_DESCRIBE(struct_SC_SellOut_Goods, &struct_SC_SellOut_Goods::m_nTempUUID, &struct_SC_SellOut_Goods::m_nGold,
            &struct_SC_SellOut_Goods::m_nValue);
NT_DESCRIBE(struct_Update_Gold, &struct_Update_Gold::m_nReason, &struct_Update_Gold::m_nGold);
NT_DESCRIBE(CBankBalance, &CBankBalance::m_vecItem, &CBankBalance::m_vecUnplacedItem,
            &CBankBalance::m_nBankGold);
NT_DESCRIBE(struct_PK_Betting, &struct_PK_Betting::m_vecItem, &struct_PK_Betting::m_vecSkill,
            &struct_PK_Betting::m_nGold);
NT_DESCRIBE(struct_PK_Member, &struct_PK_Member::m_vecTeamA, &struct_PK_Member::m_vecTeamB);
// m_nParam is one entry that stands for the whole array; the other entries are one value, text or
// list each.
NT_DESCRIBE(stQuestData, &stQuestData::m_strName, &stQuestData::m_nValue, &stQuestData::m_StartDate,
            &stQuestData::m_EndDate, &stQuestData::m_strTitle, &stQuestData::m_strText,
            &stQuestData::m_nParam, &stQuestData::m_vecMonsterID, &stQuestData::m_vecKillCount,
            &stQuestData::m_vecPartyFlag, &stQuestData::m_nRewardDien, &stQuestData::m_nRewardLune,
            &stQuestData::m_nRewardExp, &stQuestData::m_vecRewardItemID, &stQuestData::m_vecRewardItemCount);
NT_DESCRIBE(struct_SC_Quest_Data, &struct_SC_Quest_Data::m_vecQuest, &struct_SC_Quest_Data::m_vecDefinitions,
            &struct_SC_Quest_Data::m_vecProgress);

#undef NT_DESCRIBE

// Fixed wire sizes (a text or vector counted by its 2-byte length alone).
static_assert(kNTWireMinSize<CPKMember> == 20 + 2);
// Three 4-byte fields, 8 bytes for the position and three 2-byte fields make 26. These assertions
// catch a dropped field or a changed width, but not a changed order, because the sum stays the
// same.
static_assert(kNTWireMinSize<CPKMemberData> == 26);
static_assert(kNTWireMinSize<CPartyMember> == 36 + 2);
static_assert(kNTWireMinSize<CPartyMemberData> == 12);
static_assert(kNTWireMinSize<sAttackResult> == 7);
static_assert(kNTWireMinSize<sGS> == 4);
static_assert(kNTWireMinSize<struct_BankItemParam> == 4);
static_assert(kNTWireMinSize<struct_Buy_Goods> == 8);
static_assert(kNTWireMinSize<struct_CS_GoodsSet> == 10);
static_assert(kNTWireMinSize<struct_Client_Environment> == 2);
// 4 + 2 + 2 + 4 + 2 for the numbers, and 2 for the length of the name.
static_assert(kNTWireMinSize<struct_Friend_List> == 14 + 2);
static_assert(kNTWireMinSize<struct_SC_BankItemParam> == 18);
static_assert(kNTWireMinSize<struct_GoodsToSkill> == 14);
static_assert(kNTWireMinSize<struct_Guild_Info> == 20 + 3 * 2);
static_assert(kNTWireMinSize<struct_Guild_Member> == 2 + 2);
static_assert(kNTWireMinSize<struct_Online_Client> == 2 + 2);
static_assert(kNTWireMinSize<struct_OtherAvatar_ShopState> == 5);
static_assert(kNTWireMinSize<struct_Sell_Goods> == 6);
static_assert(kNTWireMinSize<struct_QuickItemParam> == 12);
static_assert(kNTWireMinSize<struct_SC_BankParam> == 16);
// 4 + 2 + 16 for the item + 8 + 4. The skill variant below is 4 bytes shorter because a skill
// takes 12.
static_assert(kNTWireMinSize<struct_SC_Buy_GoodsItem> == 34);
static_assert(kNTWireMinSize<struct_SC_Buy_GoodsSkill> == 30);
static_assert(kNTWireMinSize<struct_SC_DepositBankParam> == 24);
static_assert(kNTWireMinSize<struct_SC_DepositItemParam> == 30);
// Leaves 20 bytes for the TGoods after the 2-byte id, the 8-byte gold and the 4-byte charge.
static_assert(kNTWireMinSize<struct_SC_Goods> == 34);
static_assert(kNTWireMinSize<struct_SC_Quiz_Quest> == 18);
static_assert(kNTWireMinSize<struct_SC_SellOut_Goods> == 14);
static_assert(kNTWireMinSize<struct_Update_Gold> == 9);
// An empty warehouse is two zero counts and the gold, 8 bytes.
static_assert(kNTWireMinSize<CBankBalance> == 2 + 2 + 4);
static_assert(kNTWireMinSize<struct_PK_Betting> == 2 + 2 + 8);
static_assert(kNTWireMinSize<struct_PK_Member> == 2 + 2);
// Adds up to 64 bytes in field order, with 16 for the four parameters, 3 * 2 for the monster, kill
// and party lists, 12 for the three rewards and 2 * 2 for the reward item lists. Texts and list
// elements come on top.
static_assert(kNTWireMinSize<stQuestData> == 2 + 4 + 8 + 8 + 2 + 2 + 16 + 3 * 2 + 12 + 2 * 2);
static_assert(kNTWireMinSize<struct_SC_Quest_Data> == 6);
