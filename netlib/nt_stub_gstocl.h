/*
 * Gives each server message a virtual function of its own, and supplies a second class whose
 * versions do nothing. The caller picks the function that belongs to a message, passes the decoded
 * fields as typed arguments and gets a GS_RESULT back. Neither class declares a data member, so
 * whatever must survive from one message to the next belongs to the deriving class. The two lists
 * of functions have to change together: a pure virtual function added to the first class without
 * an override in the second leaves the second abstract, and it can no longer be instantiated.
 */
#pragma once

// Written by scripts/gen-stub-header.sh from netlib/sc_messages.def; the test script checks that it is
// current. Plain declarations, so that an includer parses neither the message table nor its macros.

#include <cstdint>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/gs_result.h"
#include "netlib/item_records.h"
#include "netlib/nt_base.h"
#include "netlib/nt_vector.h"
#include "netlib/ole_date_time.h"
#include "netlib/priv_data.h"
#include "netlib/quv_char_string.h"
#include "netlib/small_records.h"
#include "netlib/world_records.h"

/// The handler interface of the server messages, implemented by the game client. Each handler receives
/// its message's fields in wire order; a parameter passed by reference names the dispatcher's local and is
/// valid only during the call. The order of the handlers is fixed (netlib/sc_messages.def): the game
/// client overrides them by position. SC_OtherAvatar_Die, SC_GM_Steal_Item and SC_Party_Reserved are
/// never called.
class CNTStub_GSToCL : public CNTStub {
public:
    // Declaring a copy constructor suppresses the implicit default constructor, so it is requested
    // here; without it a derived handler could not be default-constructed.
    CNTStub_GSToCL() = default;
    // The declared copy operations and destructor also suppress the implicit moves, so moving a
    // handler object copies this part of it. The class adds no data members, so only what CNTStub
    // holds is involved.
    CNTStub_GSToCL(const CNTStub_GSToCL&) = default;
    CNTStub_GSToCL& operator=(const CNTStub_GSToCL&) = default;
    // The override compiles only while CNTStub's destructor is virtual, which is also what lets a
    // handler object be deleted through a pointer to either base class.
    ~CNTStub_GSToCL() override = default;

    // Reference or value is part of each signature. An override must take std::int32_t& here; one
    // that takes a plain std::int32_t is a different function and leaves the derived class
    // abstract.
    virtual GS_RESULT SC_Error(std::int32_t& code) = 0;
    virtual GS_RESULT SC_Disconnect() = 0;
    // The time comes by value, so the handler owns its copy and may keep or change it.
    // SC_Time_Notice passes the same type by reference.
    virtual GS_RESULT SC_Event_Time(COLEDateTime serverTime) = 0;
    virtual GS_RESULT SC_Event_Push(std::uint64_t frameTimeStamp) = 0;
    // A handler that keeps avatars has to copy or move them out of the vector before it returns.
    // Pointers to elements left in the vector must not be stored.
    virtual GS_RESULT SC_GetScope_Avatar(std::vector<TAvatar>& avatars) = 0;
    // Carries world items, monsters and NPCs in one call, but no avatars; those come through
    // SC_GetScope_Avatar. A handler needs both functions to see all four kinds, and any of the
    // three lists may be tested for emptiness on its own.
    virtual GS_RESULT SC_GetScope_All(std::vector<TWorldItem>& worldItems, std::vector<TMonster>& monsters,
                                      std::vector<TNPC>& npcs) = 0;
    // The next three take one list each, with the same element types as SC_GetScope_All. Nothing
    // here forwards one form to the other, so common processing belongs in a helper that the
    // overrides call.
    virtual GS_RESULT SC_GetScope_WorldItem(std::vector<TWorldItem>& worldItems) = 0;
    virtual GS_RESULT SC_GetScope_Monster(std::vector<TMonster>& monsters) = 0;
    virtual GS_RESULT SC_GetScope_NPC(std::vector<TNPC>& npcs) = 0;
    // The AddScope handlers take one record where the GetScope handlers take a list of the same
    // type, so a handler can use one insertion routine for both forms.
    virtual GS_RESULT SC_AddScope_Avatar(TAvatar& avatar) = 0;
    virtual GS_RESULT SC_AddScope_WorldItem(TWorldItem& worldItem) = 0;
    virtual GS_RESULT SC_AddScope_Monster(TMonster& monster) = 0;
    virtual GS_RESULT SC_AddScope_NPC(TNPC& npc) = 0;
    // A single id of 32 bits, whereas SC_DelScope takes a list of 16-bit ids. Removal code shared
    // by the two should accept the wider type: 70000 fits here but has no 16-bit form.
    virtual GS_RESULT SC_DelScope_Object(std::int32_t& objectID) = 0;
    virtual GS_RESULT SC_DelScope(std::vector<std::int16_t>& ids) = 0;
    virtual GS_RESULT SC_Object_ZoneID(std::int32_t& objectID, std::int16_t& zoneID) = 0;
    // The 200 is part of the parameter's type, not a limit checked at run time.
    // CQuvCharString<20>, used for a sender name in SC_Wisper_Chat_Wide, is a different type, and
    // a reference to one cannot stand in for the other.
    virtual GS_RESULT SC_OtherAvatar_Chat(std::uint16_t& machineID, CQuvCharString<200>& text) = 0;
    // SC_Monster_Move has the same last three parameters, but its id is a signed 32-bit number and
    // this one an unsigned 16-bit number. Movement code shared by both has to take the id
    // separately or widen it.
    virtual GS_RESULT SC_OtherAvatar_Move(std::uint16_t& machineID, CDRVector& movement, std::int16_t& aniID,
                                          std::int32_t& value) = 0;
    virtual GS_RESULT SC_OtherAvatar_ChangeAppearance(std::uint16_t& machineID, std::int16_t& element,
                                                      std::int32_t& itemID) = 0;
    virtual GS_RESULT SC_OtherAvatar_ChooseWeapon(std::uint16_t& machineID, std::int16_t& weaponIndex) = 0;
    virtual GS_RESULT SC_OtherAvatar_ChangeName(std::uint16_t& machineID, CString& name) = 0;
    // The attacker's machine id is signed here and unsigned in the SC_OtherAvatar handlers. Bring
    // both to one type before comparing them: the 16 bits that read as 40000 unsigned read as
    // -25536 signed, and the two are unequal once promoted to int.
    virtual GS_RESULT SC_Avatar_Attack_Result(std::int32_t& monsterID, std::int16_t& attackerMachineID,
                                              float& monsterHP, std::uint8_t& value) = 0;
    // The list form of SC_Avatar_Attack_Result. The attacker is given once and comes first, not
    // second as in the single form, and each remaining field has a vector of its own. The
    // signature does not tie the lengths together, so a loop with one shared index must stay below
    // the size of each vector it reads.
    virtual GS_RESULT SC_Avatar_Attack_Results(std::int16_t& attackerMachineID,
                                               std::vector<std::int32_t>& monsterIDs,
                                               std::vector<float>& monsterHPs,
                                               std::vector<std::uint8_t>& values) = 0;
    // The first two parameters have the same type, so an override that swaps their names still
    // compiles and then treats the leading value as the target. Check the order by eye when
    // writing one.
    virtual GS_RESULT SC_Avatar_Damage_Result(std::int32_t& value, std::int32_t& targetID, float& hp,
                                              std::int16_t& damage, std::uint8_t& flag) = 0;
    // The leading value is given once for the whole call, while targets, hit points, damages and
    // flags are four separate vectors. Damage is a signed 16-bit number in both forms, so totals
    // need a wider type: 20000 + 20000 is 40000, past the 32767 that an element can hold.
    virtual GS_RESULT SC_Avatar_Damage_Results(std::int32_t& value, std::vector<std::int32_t>& targetIDs,
                                               std::vector<float>& hps, std::vector<std::int16_t>& damages,
                                               std::vector<std::uint8_t>& flags) = 0;
    // All three fields come by value here, while SC_Avatar_Attack_Result takes similar fields by
    // reference and adds the attacker. The signatures are not interchangeable.
    virtual GS_RESULT SC_Monster_Attack_Result(std::int32_t monsterID, float monsterHP,
                                               std::uint8_t flag) = 0;
    virtual GS_RESULT SC_Monster_Attack_Results(std::vector<std::int32_t>& monsterIDs,
                                                std::vector<float>& monsterHPs,
                                                std::vector<std::uint8_t>& flags) = 0;
    // The value here is one float, but the list form below has a vector of 32-bit integers in that
    // place. A handler cannot pass elements of one form to code that binds a float& without
    // converting them first.
    virtual GS_RESULT SC_Avatar_Magic_Result(std::int32_t targetID, std::int16_t& kind, float& value,
                                             std::int16_t& damage, std::uint8_t flag) = 0;
    virtual GS_RESULT SC_Avatar_Magic_Results(std::vector<std::int32_t>& targetIDs, std::int16_t& value1,
                                              std::vector<std::int32_t>& values, std::int16_t& value2,
                                              std::vector<std::uint8_t>& flags) = 0;
    // Names its target, while SC_Avatar_SetBuff has no id parameter at all. Code shared by the two
    // must get the target for the second from somewhere else.
    virtual GS_RESULT SC_Avatar_Buff(std::int32_t targetID, std::int16_t buffType, std::int32_t& skillID,
                                     std::int16_t& value1, std::int32_t& value2, std::uint8_t flag) = 0;
    virtual GS_RESULT SC_Avatar_SetBuff(std::int16_t buffType, std::int32_t& value1, std::int16_t& value2,
                                        std::int32_t& value3, std::int16_t& value4) = 0;
    virtual GS_RESULT SC_Avatar_Levelup(std::int16_t& level) = 0;
    // The avatar's id precedes the monster's. Both are std::int32_t&, so the compiler cannot
    // notice when an override names them the other way round.
    virtual GS_RESULT SC_Monster_Attack_Avatar(std::int32_t& avatarID, std::int32_t& monsterID,
                                               std::int16_t& damage, float& value) = 0;
    virtual GS_RESULT SC_Avatar_Hit(std::int32_t targetID, std::int16_t kind, std::int16_t damage,
                                    float value) = 0;
    // Only the monster's id is passed, and the same holds for SC_Monster_State, whose signature
    // has no state field. Anything else a handler needs about the monster must come from what it
    // stored earlier.
    virtual GS_RESULT SC_Monster_Die(std::int32_t& monsterID) = 0;
    virtual GS_RESULT SC_Monster_State(std::int32_t& monsterID) = 0;
    virtual GS_RESULT SC_Avatar_Die(std::uint64_t& exp) = 0;
    // Has to stay declared although it is not called: removing it would move every later handler
    // up by one position.
    virtual GS_RESULT SC_OtherAvatar_Die(std::uint16_t& machineID) = 0;
    // One item and one value; the list form below also has a single value, which therefore belongs
    // to the call and not to an element.
    virtual GS_RESULT SC_Drop_WorldItem(TWorldItem& worldItem, std::int32_t& value) = 0;
    virtual GS_RESULT SC_Drop_WorldItems(std::vector<TWorldItem>& worldItems, std::int32_t& value) = 0;
    // Identifies the sender by number, while SC_Wisper_Chat_Wide gives a name and a value whose
    // role the signature leaves open. A handler that shows both kinds in one place has to look up
    // the name for this one.
    virtual GS_RESULT SC_Wisper_Chat(std::int32_t& senderID, CQuvCharString<200>& text) = 0;
    virtual GS_RESULT SC_Wisper_Chat_Wide(std::int32_t& value, CQuvCharString<20>& senderName,
                                          CQuvCharString<200>& text) = 0;
    virtual GS_RESULT SC_Chat_To_Party(std::int32_t& senderID, CString& text) = 0;
    virtual GS_RESULT SC_Shout(CString& name, CString& text) = 0;
    virtual GS_RESULT SC_Big_Shout(std::int16_t& serverID, CString& name, CString& text) = 0;
    virtual GS_RESULT SC_Chat_Result(std::uint8_t& result) = 0;
    virtual GS_RESULT SC_UpdatePrivData(TPrivData& privData) = 0;
    virtual GS_RESULT SC_Update_Gold(struct_Update_Gold& gold) = 0;
    // The experience is an unsigned 64-bit number here and in SC_Avatar_Die, but a signed 32-bit
    // number in SC_Update_Skill_Exp. Keep the wide type for storage, since a narrowing copy loses
    // the upper half.
    virtual GS_RESULT SC_UpdatePrivData_ExpUp(std::uint8_t& kind, std::uint64_t& exp) = 0;
    // Ten references in a fixed mixture of widths: 16, 16, 32, 16, then six of 32 bits. Swapping
    // names among the last six compiles without a word, so an override should be checked against
    // this order one parameter at a time.
    virtual GS_RESULT SC_UpdatePrivData_Param(std::int16_t& value1, std::int16_t& value2,
                                              std::int32_t& value3, std::int16_t& value4,
                                              std::int32_t& value5, std::int32_t& value6,
                                              std::int32_t& value7, std::int32_t& value8,
                                              std::int32_t& value9, std::int32_t& value10) = 0;
    // The gauges are floats and arrive in the order hp, mp, sp, the same order in which
    // SC_UI_ResetKiSystem ends. Equal types mean that only the position tells them apart.
    virtual GS_RESULT SC_UpdatePrivData_Guage(float& hp, float& mp, float& sp) = 0;
    virtual GS_RESULT SC_Update_Skill_Exp(std::int16_t& skillIndex, std::int32_t exp) = 0;
    virtual GS_RESULT SC_Item_Expired(std::int16_t& tempUUID, std::int32_t value) = 0;
    virtual GS_RESULT SC_Monster_Move(std::int32_t& monsterID, CDRVector& movement, std::int16_t& aniID,
                                      std::int32_t& value) = 0;
    virtual GS_RESULT SC_Information(std::uint8_t& kind, CString& text) = 0;
    virtual GS_RESULT SC_Event_Increase_MonsterKilledCount(std::int16_t& count) = 0;
    virtual GS_RESULT SC_UI_ResetKiSystem(std::int16_t& atkReDivision, std::int16_t& defReDivision,
                                          std::int16_t& intellectReDivision, float& hp, float& mp,
                                          float& sp) = 0;
    // Gold is unsigned and 64 bits wide. A difference between two amounts must be guarded or done
    // in a signed type: 100 - 250 does not give -150 but wraps to 18446744073709551466.
    virtual GS_RESULT SC_BuyItem(std::int32_t& itemID, std::int16_t& value1, std::int16_t& value2,
                                 std::uint64_t& gold) = 0;
    virtual GS_RESULT SC_SellItem(std::int16_t& value, std::uint64_t& gold) = 0;
    // Carries the world item's id together with the item record, so both the object in the world
    // and the received item can be handled in one call. SC_Get_Gold has the same first field but
    // an amount in place of the record.
    virtual GS_RESULT SC_PickupItem(std::int32_t& worldItemID, TItem& item) = 0;
    virtual GS_RESULT SC_Get_Gold(std::int32_t& worldItemID, std::uint64_t& gold) = 0;
    virtual GS_RESULT SC_DropItem(std::int16_t& tempUUID) = 0;
    virtual GS_RESULT SC_Use_Item(std::int16_t& tempUUID) = 0;
    virtual GS_RESULT SC_RepairItem(std::int16_t& tempUUID, std::uint64_t& gold) = 0;
    virtual GS_RESULT SC_PickupSkill(std::int32_t& value, TSkill& skill) = 0;
    virtual GS_RESULT SC_DropSkill(std::int16_t& tempUUID) = 0;
    virtual GS_RESULT SC_BuySkill(TSkill& skill, std::uint64_t& gold) = 0;
    virtual GS_RESULT SC_SellSkill(std::int16_t& value, std::uint64_t& gold) = 0;
    virtual GS_RESULT SC_Skill_Reserved(std::int16_t& value) = 0;
    virtual GS_RESULT SC_Use_QuickSlot(struct_QuickItemParam& param) = 0;
    // All three parameters are 16-bit references. Their order, statistic, value, points, is the
    // only thing that separates them.
    virtual GS_RESULT SC_IncParameter(std::int16_t& statistic, std::int16_t& value, std::int16_t& points) = 0;
    virtual GS_RESULT SC_UpdatePrivData_ParamUp(std::int16_t& which, std::int32_t& amount) = 0;
    virtual GS_RESULT SC_Item_Reserved(std::int16_t& value) = 0;
    virtual GS_RESULT SC_Avatar_Pos(CNTVector& position) = 0;
    virtual GS_RESULT SC_GS_List(std::vector<sGS>& servers) = 0;
    // SC_Dealing has exactly the same parameter types in the same order, so the two overrides can
    // share a helper. What differs is which function is called, and that must be passed on if the
    // helper has to treat the end of a barter differently.
    virtual GS_RESULT SC_EndBarter(std::int32_t& value, std::vector<TItem>& items,
                                   std::vector<TSkill>& skills, std::uint64_t& gold, std::int32_t& lune) = 0;
    virtual GS_RESULT SC_CancelBarter(std::int32_t& value, std::int16_t& reason) = 0;
    virtual GS_RESULT SC_RequestBarter(std::int32_t& requesterID) = 0;
    virtual GS_RESULT SC_ResponseBarter(std::int32_t& value1, std::int16_t& value2) = 0;
    virtual GS_RESULT SC_Dealing(std::int32_t& value1, std::vector<TItem>& items, std::vector<TSkill>& skills,
                                 std::uint64_t& gold, std::int32_t& value2) = 0;
    virtual GS_RESULT SC_Event_Occurrence(std::int16_t eventID, CNTVector& position) = 0;
    virtual GS_RESULT SC_Event_Notice(std::uint16_t notice) = 0;
    virtual GS_RESULT SC_Event_Trade_NPC(std::uint8_t value, std::vector<std::int32_t>& list) = 0;
    virtual GS_RESULT SC_Event_NPC_Trade_Response(CString& text) = 0;
    virtual GS_RESULT SC_Avatar_Modify(TAvatar& avatar) = 0;
    // Brings four parts at once: the avatar, its private data, the items and the skills.
    // SC_Avatar_Modify brings only the first, so an override of that one has no new lists with
    // which to replace stored items or skills.
    virtual GS_RESULT SC_Avatar_Reload(TAvatar& avatar, TPrivData& privData, std::vector<TItem>& items,
                                       std::vector<TSkill>& skills) = 0;
    virtual GS_RESULT SC_Deposit_Item(struct_SC_DepositItemParam& param) = 0;
    virtual GS_RESULT SC_Deposit_Gold(struct_SC_DepositBankParam& param) = 0;
    virtual GS_RESULT SC_DrawBankGold(struct_SC_BankParam& param) = 0;
    virtual GS_RESULT SC_DrawBankItem(struct_SC_BankItemParam& param) = 0;
    // This and SC_Skill_To_Goods take the same struct type. The function that was called is what
    // separates an item from a skill, so a common helper needs that fact as an extra argument.
    virtual GS_RESULT SC_Item_To_Goods(struct_SC_Goods& goods) = 0;
    virtual GS_RESULT SC_Skill_To_Goods(struct_SC_Goods& goods) = 0;
    // Unlike the opposite direction above, items and skills have different struct types here, and
    // the compiler rejects an override that mixes them up.
    virtual GS_RESULT SC_Goods_To_Item(struct_GoodsToItem& param) = 0;
    virtual GS_RESULT SC_Goods_To_Skill(struct_GoodsToSkill& param) = 0;
    virtual GS_RESULT SC_Get_Catalogue(std::int32_t ownerID, std::vector<TGoods>& goods) = 0;
    virtual GS_RESULT SC_Buy_GoodsItem(struct_SC_Buy_GoodsItem& param) = 0;
    virtual GS_RESULT SC_Buy_GoodsSkill(struct_SC_Buy_GoodsSkill& param) = 0;
    virtual GS_RESULT SC_OtherAvatar_ShopName(std::int32_t& avatarID, CString& shopName) = 0;
    virtual GS_RESULT SC_OtherAvatar_ShopState(struct_OtherAvatar_ShopState& state) = 0;
    virtual GS_RESULT SC_Sell_Goods(struct_Sell_Goods& param) = 0;
    virtual GS_RESULT SC_SellOut_Goods(struct_SC_SellOut_Goods& param) = 0;
    // The bits are unsigned, so shifting them right fills with zeros and a single state can be
    // tested with a mask without regard to sign.
    virtual GS_RESULT SC_OtherAvatar_State(std::int32_t avatarID, std::uint32_t stateBits) = 0;
    virtual GS_RESULT SC_Quiz_Quest(struct_SC_Quiz_Quest& reward) = 0;
    virtual GS_RESULT SC_Quest_Data(struct_SC_Quest_Data& quests) = 0;
    // Each count is one byte, from 0 to 255. Arithmetic on two of them is done in int, but storing
    // the sum back wraps: 200 + 100 becomes 44. A stream prints std::uint8_t as a character, so
    // convert it before logging.
    virtual GS_RESULT SC_Quest_Kill_Count(std::int32_t questID, std::vector<std::uint8_t>& counts) = 0;
    virtual GS_RESULT SC_Refine_Success(std::int16_t machineID) = 0;
    virtual GS_RESULT SC_GM_Move(std::int16_t& zoneID, CNTVector& position) = 0;
    virtual GS_RESULT SC_GM_Transparent(std::int32_t& avatarID, std::uint8_t& on) = 0;
    virtual GS_RESULT SC_GM_Purge_Avatar(std::int32_t& value) = 0;
    virtual GS_RESULT SC_GM_Prohibit_Avatar_Chatting(std::int32_t& minutes) = 0;
    // Takes the complete private data and not just a level, with the same record type as
    // SC_UpdatePrivData, so one routine can apply both.
    virtual GS_RESULT SC_GM_Change_Level(TPrivData& privData) = 0;
    virtual GS_RESULT SC_GM_Give_Skill(TSkill& skill) = 0;
    virtual GS_RESULT SC_GM_Give_Item(TItem& item) = 0;
    virtual GS_RESULT SC_GM_Steal_Item(TItem& item) = 0;
    virtual GS_RESULT SC_GM_Add_Gold(std::uint64_t& gold) = 0;
    // The position is given by x and z alone, with no y, and SC_GM_Spawn_Delete has only those
    // two. A handler that pairs the messages must match floats, as the deletion carries no spawn
    // id.
    virtual GS_RESULT SC_GM_Spawn_Add(std::int32_t& spawnID, std::int32_t& value, float& x, float& z,
                                      std::int32_t& value2) = 0;
    virtual GS_RESULT SC_GM_Spawn_Delete(float& x, float& z) = 0;
    virtual GS_RESULT SC_GM_Reserved(std::int16_t& value) = 0;
    virtual GS_RESULT SC_Party_Result(std::int32_t code) = 0;
    virtual GS_RESULT SC_Party_Invite(std::int32_t inviterID) = 0;
    virtual GS_RESULT SC_Party_Leave(std::int32_t& memberID) = 0;
    virtual GS_RESULT SC_Party_Break() = 0;
    // A list of members, where SC_Party_AddMember brings one record of the same type. The later
    // updates in this group name the member by a 32-bit id, so a handler has to keep the records
    // findable by it.
    virtual GS_RESULT SC_Party_Join(std::vector<CPartyMember>& members) = 0;
    virtual GS_RESULT SC_Party_AddMember(CPartyMember& member) = 0;
    virtual GS_RESULT SC_Party_Reserved(std::int32_t& value) = 0;
    virtual GS_RESULT SC_Party_Member_Levelup(std::int32_t& memberID, std::int16_t& level) = 0;
    // The current amount precedes the maximum, here and in the MP message. A ratio should be taken
    // only after testing the maximum against zero.
    virtual GS_RESULT SC_Party_Member_HP(std::int32_t& memberID, float& hp, float& maxHP) = 0;
    virtual GS_RESULT SC_Party_Member_MP(std::int32_t& memberID, float& mp, float& maxMP) = 0;
    virtual GS_RESULT SC_Party_Member_Pos(std::int32_t& memberID, CNTVector& position) = 0;
    virtual GS_RESULT SC_Party_Member_Zone(std::int32_t& memberID, std::int16_t& zoneID) = 0;
    virtual GS_RESULT SC_Party_Member_Guage(CPartyMemberData& data) = 0;
    virtual GS_RESULT SC_PK_Request(std::int32_t challengerID, std::int16_t& challengerLevel) = 0;
    virtual GS_RESULT SC_PK_Response(std::int32_t id, std::uint8_t accepted) = 0;
    virtual GS_RESULT SC_PK_Member(struct_PK_Member& members) = 0;
    virtual GS_RESULT SC_PK_Request_Error(std::int16_t& reason) = 0;
    virtual GS_RESULT SC_PK_Close(std::int32_t textID) = 0;
    virtual GS_RESULT SC_PK_Betting(struct_PK_Betting& stake) = 0;
    virtual GS_RESULT SC_PK_Avatar_Ready(std::int32_t id) = 0;
    virtual GS_RESULT SC_PK_SetTime(std::int16_t option) = 0;
    virtual GS_RESULT SC_PK_Cancel(std::int32_t id) = 0;
    // Uses the same record type as SC_PK_Member_Data, so the start of a fight and a later refresh
    // of one fighter can go through the same code.
    virtual GS_RESULT SC_PK_Start(std::vector<CPKMemberData>& fighters) = 0;
    virtual GS_RESULT SC_PK_End(std::int16_t& result) = 0;
    virtual GS_RESULT SC_PK_Member_Data(CPKMemberData& data) = 0;
    virtual GS_RESULT SC_PK_Member_State(std::int32_t id, std::int16_t& state) = 0;
    virtual GS_RESULT SC_PK_Member_Pos(std::int32_t id, CNTVector& position) = 0;
    virtual GS_RESULT SC_PK_Member_Zone(std::int32_t id, std::int16_t& zoneID) = 0;
    // The fields come by value, but the party message for HP takes them by reference. An override
    // copied from one group to the other must have its parameter list adapted.
    virtual GS_RESULT SC_PK_Member_HP(std::int32_t id, float hp, float maxHP) = 0;
    virtual GS_RESULT SC_PK_Member_MP(std::int32_t id, float mp, float maxMP) = 0;
    virtual GS_RESULT SC_PK_Member_Levelup(std::int32_t id, std::int16_t level) = 0;
    virtual GS_RESULT SC_OtherAvatar_PKIndex(std::int32_t avatarID, std::int16_t pkIndex) = 0;
    // Gold is signed and 32 bits wide here, yet unsigned and 64 bits wide in SC_Give_Items. Check
    // the sign before widening: -1 converted to the unsigned type becomes 18446744073709551615.
    virtual GS_RESULT SC_Lose_Items(std::vector<std::int16_t>& tempUUIDs, std::int32_t gold) = 0;
    virtual GS_RESULT SC_Give_Items(std::vector<TItem>& items, std::uint64_t& gold, CString& text) = 0;
    virtual GS_RESULT SC_Show_Message(CString& text) = 0;
    virtual GS_RESULT SC_Information_Color(CString& text, std::uint32_t& color) = 0;
    virtual GS_RESULT SC_Guild_Reserved() = 0;
    virtual GS_RESULT SC_Guild_Invite(CString& inviter, CString& guildName, std::int32_t guildID) = 0;
    virtual GS_RESULT SC_Guild_Join(struct_Guild_Member& member) = 0;
    virtual GS_RESULT SC_Guild_Leave(CString& name) = 0;
    virtual GS_RESULT SC_Guild_MemberPurge(CString& name) = 0;
    // The member list comes before the record about the guild itself. An override that needs the
    // guild's data to process the members should read the second argument first.
    virtual GS_RESULT SC_Guild_Info(std::vector<struct_Guild_Member>& members, struct_Guild_Info& info) = 0;
    virtual GS_RESULT SC_Guild_Notice(CQuvCharString<200>& notice) = 0;
    virtual GS_RESULT SC_Guild_Chat(CString& name, CQuvCharString<200>& text) = 0;
    virtual GS_RESULT SC_Avatar_GuildInfo(std::int32_t avatarID, std::int32_t guildID,
                                          CString& guildName) = 0;
    virtual GS_RESULT SC_Guild_Invite_Reject(CString& name) = 0;
    // The state is a number passed by value and the member is named by a string. Several guild
    // messages work by name in this way, so a stored member list needs a lookup by name, and
    // SC_Guild_Member_Rename must update that key.
    virtual GS_RESULT SC_Guild_Member_State(std::int16_t online, CString& name) = 0;
    virtual GS_RESULT SC_Guild_Member_Info(CString& name, std::int16_t& value1, std::int16_t& value2,
                                           std::int16_t& value3) = 0;
    virtual GS_RESULT SC_Guild_Error(std::int32_t reason) = 0;
    // The new name comes before the old one. Both are CString&, so reversed names in an override
    // compile and make it search for a member under a name it does not have yet.
    virtual GS_RESULT SC_Guild_Member_Rename(std::int32_t value1, std::int32_t value2, CString& newName,
                                             CString& oldName) = 0;
    virtual GS_RESULT SC_Friend_List(std::vector<struct_Friend_List>& friends) = 0;
    virtual GS_RESULT SC_Friend_Info(std::int32_t value1, std::int32_t value2, CString& name,
                                     std::int16_t& value3, std::int16_t& value4, std::int16_t& flag) = 0;
    virtual GS_RESULT SC_Load_Items(std::vector<TItem>& items, std::uint8_t value) = 0;
    virtual GS_RESULT SC_Load_Skills(std::vector<TSkill>& skills, std::uint8_t value) = 0;
    virtual GS_RESULT SC_Load_Goods(std::vector<TGoods>& goods, std::uint8_t value) = 0;
    // Items and skills together with one trailing value, which applies to the call as a whole. The
    // separate handlers above end with a value of the same type, so all of them can feed common
    // loading code.
    virtual GS_RESULT SC_Load_ItemsSkills(std::vector<TItem>& items, std::vector<TSkill>& skills,
                                          std::uint8_t value) = 0;
    virtual GS_RESULT SC_Premium_Status(std::uint8_t premium, COLEDateTime endDate) = 0;
    virtual GS_RESULT SC_OtherAvatar_Premium_Status(std::uint16_t& machineID, std::uint8_t premium) = 0;
    virtual GS_RESULT SC_Time_Notice(COLEDateTime& date, std::uint8_t& flag) = 0;
    // The last position. A handler declared after this one leaves the positions of all the others
    // as they are, while one inserted higher up shifts those below it.
    virtual GS_RESULT SC_Update_Lune(std::int32_t lune) = 0;
};

/// A handler object that accepts every server message and does nothing with it: the base of a program's
/// handler that takes a few messages, or none (a benchmark that only decodes).
class CNTNullStub_GSToCL : public CNTStub_GSToCL {
public:
    // These defaults follow the same pattern as in the interface: the object has no state of its
    // own, so creating or copying one costs nothing beyond the base part.
    CNTNullStub_GSToCL() = default;
    CNTNullStub_GSToCL(const CNTNullStub_GSToCL&) = default;
    CNTNullStub_GSToCL& operator=(const CNTNullStub_GSToCL&) = default;
    // Only declared here, so a program that creates or derives from this class must also link the
    // definition. It is the one virtual function of the class without an inline body, and under
    // the Itanium C++ ABI the virtual table is therefore emitted where the destructor is defined.
    ~CNTNullStub_GSToCL() override;

    // Parameters stay unnamed because no body reads them, which avoids warnings about unused ones.
    // Each body returns 0. The override keyword makes a signature changed in the interface an
    // error here. A class derived from this one should use it too: a mismatched function without
    // it compiles as a new function, and the message still ends in the empty body.
    GS_RESULT SC_Error(std::int32_t&) override { return 0; }
    GS_RESULT SC_Disconnect() override { return 0; }
    GS_RESULT SC_Event_Time(COLEDateTime) override { return 0; }
    GS_RESULT SC_Event_Push(std::uint64_t) override { return 0; }
    GS_RESULT SC_GetScope_Avatar(std::vector<TAvatar>&) override { return 0; }
    // A derived class that wants every monster needs three overrides: this one,
    // SC_GetScope_Monster and SC_AddScope_Monster. Taking only the last two loses the monsters
    // that arrive in the combined message, with no error to show it.
    GS_RESULT SC_GetScope_All(std::vector<TWorldItem>&, std::vector<TMonster>&, std::vector<TNPC>&) override {
        return 0;
    }
    GS_RESULT SC_GetScope_WorldItem(std::vector<TWorldItem>&) override { return 0; }
    GS_RESULT SC_GetScope_Monster(std::vector<TMonster>&) override { return 0; }
    GS_RESULT SC_GetScope_NPC(std::vector<TNPC>&) override { return 0; }
    GS_RESULT SC_AddScope_Avatar(TAvatar&) override { return 0; }
    // World items have five entrances: the combined list, the item list, this single record and
    // the two SC_Drop_WorldItem forms. Each one left without an override is silently ignored.
    GS_RESULT SC_AddScope_WorldItem(TWorldItem&) override { return 0; }
    GS_RESULT SC_AddScope_Monster(TMonster&) override { return 0; }
    GS_RESULT SC_AddScope_NPC(TNPC&) override { return 0; }
    GS_RESULT SC_DelScope_Object(std::int32_t&) override { return 0; }
    GS_RESULT SC_DelScope(std::vector<std::int16_t>&) override { return 0; }
    GS_RESULT SC_Object_ZoneID(std::int32_t&, std::int16_t&) override { return 0; }
    GS_RESULT SC_OtherAvatar_Chat(std::uint16_t&, CQuvCharString<200>&) override { return 0; }
    GS_RESULT SC_OtherAvatar_Move(std::uint16_t&, CDRVector&, std::int16_t&, std::int32_t&) override {
        return 0;
    }
    GS_RESULT SC_OtherAvatar_ChangeAppearance(std::uint16_t&, std::int16_t&, std::int32_t&) override {
        return 0;
    }
    GS_RESULT SC_OtherAvatar_ChooseWeapon(std::uint16_t&, std::int16_t&) override { return 0; }
    GS_RESULT SC_OtherAvatar_ChangeName(std::uint16_t&, CString&) override { return 0; }
    GS_RESULT SC_Avatar_Attack_Result(std::int32_t&, std::int16_t&, float&, std::uint8_t&) override {
        return 0;
    }
    // The single and list forms are independent. Overriding SC_Avatar_Attack_Result does not make
    // this function split its vectors into single calls.
    GS_RESULT SC_Avatar_Attack_Results(std::int16_t&, std::vector<std::int32_t>&, std::vector<float>&,
                                       std::vector<std::uint8_t>&) override {
        return 0;
    }
    GS_RESULT SC_Avatar_Damage_Result(std::int32_t&, std::int32_t&, float&, std::int16_t&,
                                      std::uint8_t&) override {
        return 0;
    }
    GS_RESULT SC_Avatar_Damage_Results(std::int32_t&, std::vector<std::int32_t>&, std::vector<float>&,
                                       std::vector<std::int16_t>&, std::vector<std::uint8_t>&) override {
        return 0;
    }
    GS_RESULT SC_Monster_Attack_Result(std::int32_t, float, std::uint8_t) override { return 0; }
    GS_RESULT SC_Monster_Attack_Results(std::vector<std::int32_t>&, std::vector<float>&,
                                        std::vector<std::uint8_t>&) override {
        return 0;
    }
    // The mixture of values and references repeats the interface exactly: the first and last
    // parameters by value, the middle three by reference. Changing one of them here alone breaks
    // the build.
    GS_RESULT SC_Avatar_Magic_Result(std::int32_t, std::int16_t&, float&, std::int16_t&,
                                     std::uint8_t) override {
        return 0;
    }
    GS_RESULT SC_Avatar_Magic_Results(std::vector<std::int32_t>&, std::int16_t&, std::vector<std::int32_t>&,
                                      std::int16_t&, std::vector<std::uint8_t>&) override {
        return 0;
    }
    GS_RESULT SC_Avatar_Buff(std::int32_t, std::int16_t, std::int32_t&, std::int16_t&, std::int32_t&,
                             std::uint8_t) override {
        return 0;
    }
    GS_RESULT SC_Avatar_SetBuff(std::int16_t, std::int32_t&, std::int16_t&, std::int32_t&,
                                std::int16_t&) override {
        return 0;
    }
    GS_RESULT SC_Avatar_Levelup(std::int16_t&) override { return 0; }
    GS_RESULT SC_Monster_Attack_Avatar(std::int32_t&, std::int32_t&, std::int16_t&, float&) override {
        return 0;
    }
    GS_RESULT SC_Avatar_Hit(std::int32_t, std::int16_t, std::int16_t, float) override { return 0; }
    GS_RESULT SC_Monster_Die(std::int32_t&) override { return 0; }
    GS_RESULT SC_Monster_State(std::int32_t&) override { return 0; }
    GS_RESULT SC_Avatar_Die(std::uint64_t&) override { return 0; }
    GS_RESULT SC_OtherAvatar_Die(std::uint16_t&) override { return 0; }
    GS_RESULT SC_Drop_WorldItem(TWorldItem&, std::int32_t&) override { return 0; }
    GS_RESULT SC_Drop_WorldItems(std::vector<TWorldItem>&, std::int32_t&) override { return 0; }
    GS_RESULT SC_Wisper_Chat(std::int32_t&, CQuvCharString<200>&) override { return 0; }
    GS_RESULT SC_Wisper_Chat_Wide(std::int32_t&, CQuvCharString<20>&, CQuvCharString<200>&) override {
        return 0;
    }
    GS_RESULT SC_Chat_To_Party(std::int32_t&, CString&) override { return 0; }
    GS_RESULT SC_Shout(CString&, CString&) override { return 0; }
    GS_RESULT SC_Big_Shout(std::int16_t&, CString&, CString&) override { return 0; }
    GS_RESULT SC_Chat_Result(std::uint8_t&) override { return 0; }
    GS_RESULT SC_UpdatePrivData(TPrivData&) override { return 0; }
    GS_RESULT SC_Update_Gold(struct_Update_Gold&) override { return 0; }
    GS_RESULT SC_UpdatePrivData_ExpUp(std::uint8_t&, std::uint64_t&) override { return 0; }
    // Equal neighbours cannot be told apart without names, so take the parameter names for a new
    // override from the interface and not from this list.
    GS_RESULT SC_UpdatePrivData_Param(std::int16_t&, std::int16_t&, std::int32_t&, std::int16_t&,
                                      std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
                                      std::int32_t&, std::int32_t&) override {
        return 0;
    }
    GS_RESULT SC_UpdatePrivData_Guage(float&, float&, float&) override { return 0; }
    GS_RESULT SC_Update_Skill_Exp(std::int16_t&, std::int32_t) override { return 0; }
    GS_RESULT SC_Item_Expired(std::int16_t&, std::int32_t) override { return 0; }
    GS_RESULT SC_Monster_Move(std::int32_t&, CDRVector&, std::int16_t&, std::int32_t&) override { return 0; }
    GS_RESULT SC_Information(std::uint8_t&, CString&) override { return 0; }
    GS_RESULT SC_Event_Increase_MonsterKilledCount(std::int16_t&) override { return 0; }
    GS_RESULT SC_UI_ResetKiSystem(std::int16_t&, std::int16_t&, std::int16_t&, float&, float&,
                                  float&) override {
        return 0;
    }
    GS_RESULT SC_BuyItem(std::int32_t&, std::int16_t&, std::int16_t&, std::uint64_t&) override { return 0; }
    GS_RESULT SC_SellItem(std::int16_t&, std::uint64_t&) override { return 0; }
    GS_RESULT SC_PickupItem(std::int32_t&, TItem&) override { return 0; }
    GS_RESULT SC_Get_Gold(std::int32_t&, std::uint64_t&) override { return 0; }
    GS_RESULT SC_DropItem(std::int16_t&) override { return 0; }
    GS_RESULT SC_Use_Item(std::int16_t&) override { return 0; }
    GS_RESULT SC_RepairItem(std::int16_t&, std::uint64_t&) override { return 0; }
    GS_RESULT SC_PickupSkill(std::int32_t&, TSkill&) override { return 0; }
    GS_RESULT SC_DropSkill(std::int16_t&) override { return 0; }
    GS_RESULT SC_BuySkill(TSkill&, std::uint64_t&) override { return 0; }
    GS_RESULT SC_SellSkill(std::int16_t&, std::uint64_t&) override { return 0; }
    GS_RESULT SC_Skill_Reserved(std::int16_t&) override { return 0; }
    GS_RESULT SC_Use_QuickSlot(struct_QuickItemParam&) override { return 0; }
    GS_RESULT SC_IncParameter(std::int16_t&, std::int16_t&, std::int16_t&) override { return 0; }
    GS_RESULT SC_UpdatePrivData_ParamUp(std::int16_t&, std::int32_t&) override { return 0; }
    GS_RESULT SC_Item_Reserved(std::int16_t&) override { return 0; }
    GS_RESULT SC_Avatar_Pos(CNTVector&) override { return 0; }
    GS_RESULT SC_GS_List(std::vector<sGS>&) override { return 0; }
    // Ignoring a barter message leaves the passed lists and amounts untouched. A derived class
    // that tracks barters also has to take SC_CancelBarter, or it never learns that one was called
    // off.
    GS_RESULT SC_EndBarter(std::int32_t&, std::vector<TItem>&, std::vector<TSkill>&, std::uint64_t&,
                           std::int32_t&) override {
        return 0;
    }
    GS_RESULT SC_CancelBarter(std::int32_t&, std::int16_t&) override { return 0; }
    GS_RESULT SC_RequestBarter(std::int32_t&) override { return 0; }
    GS_RESULT SC_ResponseBarter(std::int32_t&, std::int16_t&) override { return 0; }
    GS_RESULT SC_Dealing(std::int32_t&, std::vector<TItem>&, std::vector<TSkill>&, std::uint64_t&,
                         std::int32_t&) override {
        return 0;
    }
    GS_RESULT SC_Event_Occurrence(std::int16_t, CNTVector&) override { return 0; }
    GS_RESULT SC_Event_Notice(std::uint16_t) override { return 0; }
    GS_RESULT SC_Event_Trade_NPC(std::uint8_t, std::vector<std::int32_t>&) override { return 0; }
    GS_RESULT SC_Event_NPC_Trade_Response(CString&) override { return 0; }
    GS_RESULT SC_Avatar_Modify(TAvatar&) override { return 0; }
    // Bypasses the single handlers: a derived class that collects items through SC_Load_Items
    // alone does not see the lists brought by this message.
    GS_RESULT SC_Avatar_Reload(TAvatar&, TPrivData&, std::vector<TItem>&, std::vector<TSkill>&) override {
        return 0;
    }
    GS_RESULT SC_Deposit_Item(struct_SC_DepositItemParam&) override { return 0; }
    GS_RESULT SC_Deposit_Gold(struct_SC_DepositBankParam&) override { return 0; }
    GS_RESULT SC_DrawBankGold(struct_SC_BankParam&) override { return 0; }
    GS_RESULT SC_DrawBankItem(struct_SC_BankItemParam&) override { return 0; }
    GS_RESULT SC_Item_To_Goods(struct_SC_Goods&) override { return 0; }
    GS_RESULT SC_Skill_To_Goods(struct_SC_Goods&) override { return 0; }
    GS_RESULT SC_Goods_To_Item(struct_GoodsToItem&) override { return 0; }
    GS_RESULT SC_Goods_To_Skill(struct_GoodsToSkill&) override { return 0; }
    GS_RESULT SC_Get_Catalogue(std::int32_t, std::vector<TGoods>&) override { return 0; }
    GS_RESULT SC_Buy_GoodsItem(struct_SC_Buy_GoodsItem&) override { return 0; }
    GS_RESULT SC_Buy_GoodsSkill(struct_SC_Buy_GoodsSkill&) override { return 0; }
    GS_RESULT SC_OtherAvatar_ShopName(std::int32_t&, CString&) override { return 0; }
    GS_RESULT SC_OtherAvatar_ShopState(struct_OtherAvatar_ShopState&) override { return 0; }
    GS_RESULT SC_Sell_Goods(struct_Sell_Goods&) override { return 0; }
    GS_RESULT SC_SellOut_Goods(struct_SC_SellOut_Goods&) override { return 0; }
    GS_RESULT SC_OtherAvatar_State(std::int32_t, std::uint32_t) override { return 0; }
    GS_RESULT SC_Quiz_Quest(struct_SC_Quiz_Quest&) override { return 0; }
    GS_RESULT SC_Quest_Data(struct_SC_Quest_Data&) override { return 0; }
    GS_RESULT SC_Quest_Kill_Count(std::int32_t, std::vector<std::uint8_t>&) override { return 0; }
    GS_RESULT SC_Refine_Success(std::int16_t) override { return 0; }
    GS_RESULT SC_GM_Move(std::int16_t&, CNTVector&) override { return 0; }
    GS_RESULT SC_GM_Transparent(std::int32_t&, std::uint8_t&) override { return 0; }
    GS_RESULT SC_GM_Purge_Avatar(std::int32_t&) override { return 0; }
    GS_RESULT SC_GM_Prohibit_Avatar_Chatting(std::int32_t&) override { return 0; }
    GS_RESULT SC_GM_Change_Level(TPrivData&) override { return 0; }
    GS_RESULT SC_GM_Give_Skill(TSkill&) override { return 0; }
    GS_RESULT SC_GM_Give_Item(TItem&) override { return 0; }
    GS_RESULT SC_GM_Steal_Item(TItem&) override { return 0; }
    GS_RESULT SC_GM_Add_Gold(std::uint64_t&) override { return 0; }
    GS_RESULT SC_GM_Spawn_Add(std::int32_t&, std::int32_t&, float&, float&, std::int32_t&) override {
        return 0;
    }
    GS_RESULT SC_GM_Spawn_Delete(float&, float&) override { return 0; }
    GS_RESULT SC_GM_Reserved(std::int16_t&) override { return 0; }
    GS_RESULT SC_Party_Result(std::int32_t) override { return 0; }
    GS_RESULT SC_Party_Invite(std::int32_t) override { return 0; }
    GS_RESULT SC_Party_Leave(std::int32_t&) override { return 0; }
    GS_RESULT SC_Party_Break() override { return 0; }
    GS_RESULT SC_Party_Join(std::vector<CPartyMember>&) override { return 0; }
    GS_RESULT SC_Party_AddMember(CPartyMember&) override { return 0; }
    GS_RESULT SC_Party_Reserved(std::int32_t&) override { return 0; }
    GS_RESULT SC_Party_Member_Levelup(std::int32_t&, std::int16_t&) override { return 0; }
    GS_RESULT SC_Party_Member_HP(std::int32_t&, float&, float&) override { return 0; }
    GS_RESULT SC_Party_Member_MP(std::int32_t&, float&, float&) override { return 0; }
    GS_RESULT SC_Party_Member_Pos(std::int32_t&, CNTVector&) override { return 0; }
    GS_RESULT SC_Party_Member_Zone(std::int32_t&, std::int16_t&) override { return 0; }
    GS_RESULT SC_Party_Member_Guage(CPartyMemberData&) override { return 0; }
    GS_RESULT SC_PK_Request(std::int32_t, std::int16_t&) override { return 0; }
    GS_RESULT SC_PK_Response(std::int32_t, std::uint8_t) override { return 0; }
    GS_RESULT SC_PK_Member(struct_PK_Member&) override { return 0; }
    GS_RESULT SC_PK_Request_Error(std::int16_t&) override { return 0; }
    GS_RESULT SC_PK_Close(std::int32_t) override { return 0; }
    GS_RESULT SC_PK_Betting(struct_PK_Betting&) override { return 0; }
    GS_RESULT SC_PK_Avatar_Ready(std::int32_t) override { return 0; }
    GS_RESULT SC_PK_SetTime(std::int16_t) override { return 0; }
    GS_RESULT SC_PK_Cancel(std::int32_t) override { return 0; }
    GS_RESULT SC_PK_Start(std::vector<CPKMemberData>&) override { return 0; }
    GS_RESULT SC_PK_End(std::int16_t&) override { return 0; }
    GS_RESULT SC_PK_Member_Data(CPKMemberData&) override { return 0; }
    GS_RESULT SC_PK_Member_State(std::int32_t, std::int16_t&) override { return 0; }
    GS_RESULT SC_PK_Member_Pos(std::int32_t, CNTVector&) override { return 0; }
    GS_RESULT SC_PK_Member_Zone(std::int32_t, std::int16_t&) override { return 0; }
    // Values here, references in the party group above, just as the interface has them.
    GS_RESULT SC_PK_Member_HP(std::int32_t, float, float) override { return 0; }
    GS_RESULT SC_PK_Member_MP(std::int32_t, float, float) override { return 0; }
    GS_RESULT SC_PK_Member_Levelup(std::int32_t, std::int16_t) override { return 0; }
    GS_RESULT SC_OtherAvatar_PKIndex(std::int32_t, std::int16_t) override { return 0; }
    GS_RESULT SC_Lose_Items(std::vector<std::int16_t>&, std::int32_t) override { return 0; }
    GS_RESULT SC_Give_Items(std::vector<TItem>&, std::uint64_t&, CString&) override { return 0; }
    GS_RESULT SC_Show_Message(CString&) override { return 0; }
    GS_RESULT SC_Information_Color(CString&, std::uint32_t&) override { return 0; }
    GS_RESULT SC_Guild_Reserved() override { return 0; }
    GS_RESULT SC_Guild_Invite(CString&, CString&, std::int32_t) override { return 0; }
    GS_RESULT SC_Guild_Join(struct_Guild_Member&) override { return 0; }
    GS_RESULT SC_Guild_Leave(CString&) override { return 0; }
    GS_RESULT SC_Guild_MemberPurge(CString&) override { return 0; }
    GS_RESULT SC_Guild_Info(std::vector<struct_Guild_Member>&, struct_Guild_Info&) override { return 0; }
    GS_RESULT SC_Guild_Notice(CQuvCharString<200>&) override { return 0; }
    GS_RESULT SC_Guild_Chat(CString&, CQuvCharString<200>&) override { return 0; }
    GS_RESULT SC_Avatar_GuildInfo(std::int32_t, std::int32_t, CString&) override { return 0; }
    GS_RESULT SC_Guild_Invite_Reject(CString&) override { return 0; }
    GS_RESULT SC_Guild_Member_State(std::int16_t, CString&) override { return 0; }
    GS_RESULT SC_Guild_Member_Info(CString&, std::int16_t&, std::int16_t&, std::int16_t&) override {
        return 0;
    }
    GS_RESULT SC_Guild_Error(std::int32_t) override { return 0; }
    GS_RESULT SC_Guild_Member_Rename(std::int32_t, std::int32_t, CString&, CString&) override { return 0; }
    GS_RESULT SC_Friend_List(std::vector<struct_Friend_List>&) override { return 0; }
    GS_RESULT SC_Friend_Info(std::int32_t, std::int32_t, CString&, std::int16_t&, std::int16_t&,
                             std::int16_t&) override {
        return 0;
    }
    GS_RESULT SC_Load_Items(std::vector<TItem>&, std::uint8_t) override { return 0; }
    GS_RESULT SC_Load_Skills(std::vector<TSkill>&, std::uint8_t) override { return 0; }
    GS_RESULT SC_Load_Goods(std::vector<TGoods>&, std::uint8_t) override { return 0; }
    // A derived class that overrides only SC_Load_Items and SC_Load_Skills drops both lists when
    // they arrive together in this message.
    GS_RESULT SC_Load_ItemsSkills(std::vector<TItem>&, std::vector<TSkill>&, std::uint8_t) override {
        return 0;
    }
    GS_RESULT SC_Premium_Status(std::uint8_t, COLEDateTime) override { return 0; }
    GS_RESULT SC_OtherAvatar_Premium_Status(std::uint16_t&, std::uint8_t) override { return 0; }
    GS_RESULT SC_Time_Notice(COLEDateTime&, std::uint8_t&) override { return 0; }
    // Keep this list as complete as the interface. A handler missing here shows up as an error
    // only where an object of this class, or of one derived from it, is created.
    GS_RESULT SC_Update_Lune(std::int32_t) override { return 0; }
};
