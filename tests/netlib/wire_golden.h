/*
 * Turns records into lines of readable text and builds sample wire bytes along with the text they
 * should decode to. A Show overload chains name and value pairs through a temporary Fields, whose
 * Put overloads choose the form by type; a record held inside another passes through Nested back
 * to its own Show. The builders append to the caller's MaskedWire, and the matching texts repeat
 * the same values under the names and in the order that Show uses. A change to a Show, a builder
 * or a text must therefore be carried into its partners.
 */
#pragma once

// The wire's records described a second time, for the golden tests: their fields as text by their accessors,
// and their bytes laid out by hand from the protocol's tables with the test's own builder. Nothing here
// reads the records' field lists.

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/quv_char_string.h"
#include "netlib/small_records.h"
#include "netlib/world_records.h"
#include "tests/support/masked_wire.h"

namespace wiregolden {

using testsupport::MaskedWire;

// ---------------------------------------------------------------------------------------------------------
// The fields a record holds, as text: each record's wire fields by their accessors, in the order of the
// protocol's table, so a failure names the field that went astray.

// A record inside a record or a message: its Show, found among all of them (defined after them).
template <class R>
std::string Nested(const R& record);

// Collects name=value pairs in a string stream. It is meant to be used as a temporary: calls are
// chained on it and Text ends the chain with a copy of the result.
class Fields {
public:
    // Returns itself so that calls can follow one another. The write position is above zero once
    // something has been written, so the separating space is left out before the first field:
    // ("id", 1)("hp", 2) gives id=1 hp=2.
    template <class V>
    Fields& operator()(const char* name, const V& value) {
        m_out << (m_out.tellp() > 0 ? " " : "") << name << '=';
        Put(value);
        return *this;
    }
    std::string Text() const { return m_out.str(); }

private:
    // The cast picks the character form of the CString for the stream. The quotes make an empty
    // text or a space at either end visible in a failure.
    void Put(const CString& v) { m_out << '"' << static_cast<const char*>(v) << '"'; }
    void Put(const char* v) { m_out << '"' << v << '"'; }
    // Nine significant digits tell any two different floats apart, and seventeen do the same for
    // doubles. The precision stays set on the stream, so each of the two sets its own before
    // writing.
    void Put(float v) { m_out << std::setprecision(9) << v; }
    void Put(double v) { m_out << std::setprecision(17) << v; }
    // Shown as its day number, so noon on day 40000 reads 40000.5 and no locale or date format
    // comes into it.
    void Put(const COLEDateTime& v) { Put(static_cast<double>(v)); }
    // An exact match without a template is preferred to the integral template below, which would
    // otherwise take a bool and print 1 or 0.
    void Put(bool v) { m_out << (v ? "true" : "false"); }
    // Widened first, because streaming a byte directly would print it as a character.
    void Put(std::uint8_t v) { m_out << static_cast<unsigned>(v); }
    // Prints x and z only, separated by a comma; a difference in y does not show in the text.
    void Put(const CNTVector& v) {
        Put(v.x);
        m_out << ',';
        Put(v.z);
    }
    // Elements go through Put again, so numbers, texts and whole records all work: two ids give
    // [5001 5002] and an empty vector gives []. This overload is more specialised than the one for
    // classes, so vectors come here.
    template <class V>
    void Put(const std::vector<V>& v) {
        m_out << '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) m_out << ' ';
            Put(v[i]);
        }
        m_out << ']';
    }
    // Takes the integer types that have no overload of their own and prints them in decimal.
    template <class V>
    requires(std::is_integral_v<V>) void Put(V v) { m_out << static_cast<long long>(v); }
    // For a class without an overload of its own above, which must then have a Show. The braces
    // mark where the inner record begins and ends, as in item={avatar=1 ...}.
    template <class V>
    requires(std::is_class_v<V>) void Put(const V& v) { m_out << '{' << Nested(v) << '}'; }

    // Holds the text so far; its write position also tells operator() whether a separator is
    // needed.
    std::ostringstream m_out;
};

// ItemText below writes these names in this order by hand, so the two have to change together.
inline std::string Show(const TItem& r) {
    return Fields()("avatar", r.GetAvatarIndex())("index", r.GetItemIndex())("id", r.GetItemID())(
               "option", r.GetItemOptionID())("temp", r.GetTempUUID())("count", r.GetItemCount())
        .Text();
}
inline std::string Show(const TSkill& r) {
    return Fields()("index", r.GetSkillIndex())("id", r.GetSkillID())("exp", r.GetSkillExp())("temp",
                                                                                              r.GetTempUUID())
        .Text();
}
// The names and their order are repeated in kGoodsText. The first six fields match those of an
// item, with the price added at the end.
inline std::string Show(const TGoods& r) {
    return Fields()("avatar", r.GetAvatarIndex())("index", r.GetGoodsIndex())("id", r.GetGoodsID())(
               "option", r.GetItemOptionID())("temp", r.GetTempUUID())("count", r.GetItemCount())(
               "price", r.GetPrice())
        .Text();
}
// Used by itself and, through Nested, for the dr field of avatars, monsters and world items.
inline std::string Show(const CDRVector& r) {
    return Fields()("x", r.GetPos().x)("z", r.GetPos().z)("heading", r.GetAY())("speed", r.GetSpeed()).Text();
}
// The movement record is reached through a pointer that is dereferenced without a check, so it
// must not be null. It appears as dr={x=... z=... heading=... speed=...} in the middle of the
// line.
inline std::string Show(const TAvatar& r) {
    return Fields()("session", r.GetJoinedSessionID())("id", r.GetID())("zone", r.GetCurZoneID())(
               "avatar", r.GetAvatarIndex())("template", r.GetAvatarTemplateID())("dr", *r.GetDRVector())(
               "ani", r.GetAniID())("nick", r.GetNickname())("shop", r.GetShopName())(
               "state", r.GetAvatarState())("pk", r.GetPKIndex())("guildID", r.GetGuildID())(
               "guild", r.GetGuildName())("looks", r.GetAppearance())("premium", r.GetPremium())
        .Text();
}
inline std::string Show(const TMonster& r) {
    return Fields()("id", r.GetID())("zone", r.GetCurZoneID())("template", r.GetMonsterTemplateID())(
               "dr", *r.GetDRVector())("ani", r.GetAniID())("hp", r.GetMonHP())
        .Text();
}
inline std::string Show(const TNPC& r) {
    // Nothing of it travels: a decoded record is the made one.
    return Fields()("id", r.GetID())("zone", r.GetCurZoneID()).Text();
}
// The fields of the base come first, then those of the item lying in the world; as with avatars,
// the dr pointer has to be valid.
inline std::string Show(const TWorldItem& r) {
    return Fields()("id", r.GetID())("zone", r.GetCurZoneID())("dr", *r.GetDRVector())(
               "item", r.GetWorldItemID())("count", r.GetWorldItemCount())(
               "option", r.GetWorldItemOptionID())("priority", r.GetPriorityID())
        .Text();
}
// The four selected skills are read by an index that runs from 1 to 4, not from 0.
inline std::string Show(const TPrivData& r) {
    return Fields()("points", r.GetParamPoint())("power", r.GetPower())("intellect", r.GetIntellect())(
               "staminar", r.GetStaminar())("dexterity", r.GetDexterity())("plyometric", r.GetPlyometric())(
               "ki", r.GetKI())("atkRe", r.GetAtkReDivision())("defRe", r.GetDefReDivision())(
               "intRe", r.GetIntellectReDivision())("hp", r.GetHP())("mp", r.GetMP())("sp", r.GetSP())(
               "level", r.GetLevel())("exp", r.GetExp())("gold", r.GetGold())(
               "weapon", r.GetUseWeaponIndex())("slots", r.GetMaxInventorySlot())("quiz", r.GetQuizQuest())(
               "deleted", r.GetDeleteAvatarDate())("win", r.GetPKWin())("draw", r.GetPKDraw())(
               "loss", r.GetPKLoss())("stat", r.GetStatCount())("skill1", r.GetSelectSkillIndex(1))(
               "skill2", r.GetSelectSkillIndex(2))("skill3", r.GetSelectSkillIndex(3))(
               "skill4", r.GetSelectSkillIndex(4))
        .Text();
}
// PKMemberText relies on these names; draw is the number that the wire table calls ties.
inline std::string Show(const CPKMember& r) {
    return Fields()("id", r.m_nID)("name", r.m_strName)("level", r.m_nLevel)("win", r.m_nWin)(
               "draw", r.m_nDraw)("loss", r.m_nLoss)
        .Text();
}
// The position prints as x,z in one field, so the two floats that travel for it appear under a
// single name.
inline std::string Show(const CPKMemberData& r) {
    return Fields()("id", r.m_nID)("hp", r.m_fHP)("maxHP", r.m_fMaxHP)("pos", r.m_vPos)("zone", r.m_nZoneID)(
               "recovery", r.m_nRecovery)("value", r.m_nValue)
        .Text();
}
inline std::string Show(const CPartyMember& r) {
    return Fields()("id", r.m_nID)("name", r.m_strName)("level", r.m_nLevel)("hp", r.m_fHP)(
               "maxHP", r.m_fMaxHP)("hpRe", r.m_nHPRecovery)("mp", r.m_fMP)("maxMP", r.m_fMaxMP)(
               "mpRe", r.m_nMPRecovery)("zone", r.m_nZoneID)("pos", r.m_vPos)
        .Text();
}
inline std::string Show(const CPartyMemberData& r) {
    return Fields()("id", r.m_nID)("hp", r.m_fHP)("mp", r.m_fMP).Text();
}
inline std::string Show(const sAttackResult& r) {
    return Fields()("id", r.m_nID)("value", r.m_nValue)("flag", r.m_nFlag).Text();
}
inline std::string Show(const sGS& r) {
    return Fields()("server", r.m_nServerID)("value", r.m_nValue).Text();
}
inline std::string Show(const struct_BankItemParam& r) {
    return Fields()("temp", r.m_nTempUUID)("index", r.m_nIndex).Text();
}
inline std::string Show(const struct_Buy_Goods& r) {
    return Fields()("owner", r.m_nAvatarID)("temp", r.m_nTempUUID)("index", r.m_nIndex).Text();
}
inline std::string Show(const struct_CS_GoodsSet& r) {
    return Fields()("temp", r.m_nTempUUID)("index", r.m_nIndex)("price", r.m_nPrice).Text();
}
inline std::string Show(const struct_Client_Environment& r) {
    return Fields()("kind", r.m_nKind)("value", r.m_nValue).Text();
}
// The letters follow the order of the members. On the wire d, e and the name come directly after
// a, and b and c are last, so this line is not in the order of the bytes.
inline std::string Show(const struct_Friend_List& r) {
    return Fields()("a", r.m_nID)("b", r.m_nKey1)("c", r.m_nKey2)("d", r.m_nValue)("e", r.m_nList)(
               "name", r.m_strName)
        .Text();
}
inline std::string Show(const struct_SC_BankItemParam& r) {
    return Fields()("item", r.m_Item)("temp", r.m_nTempUUID).Text();
}
inline std::string Show(const struct_GoodsToSkill& r) {
    return Fields()("skill", r.m_Skill)("temp", r.m_nTempUUID).Text();
}
inline std::string Show(const struct_Guild_Info& r) {
    return Fields()("id", r.m_nGuildID)("name", r.m_strGuildName)("master", r.m_strMasterName)(
               "created", r.m_CreateDate)("notice", r.m_strNotice)("noticed", r.m_NoticeDate)
        .Text();
}
// The first three values do not travel: after a read they show whatever the target held before, so
// the expected text depends on how that target was made.
inline std::string Show(const struct_Guild_Member& r) {
    return Fields()("v1", r.m_nValue1)("v2", r.m_nValue2)("v3", r.m_nValue3)("online", r.m_nOnline)(
               "name", r.m_strName)
        .Text();
}
inline std::string Show(const struct_Online_Client& r) {
    return Fields()("value", r.m_nValue)("name", r.m_strName).Text();
}
inline std::string Show(const struct_OtherAvatar_ShopState& r) {
    return Fields()("avatar", r.m_nAvatarID)("open", r.m_nOpen).Text();
}
inline std::string Show(const struct_Sell_Goods& r) {
    return Fields()("avatar", r.m_nAvatarID)("temp", r.m_nTempUUID).Text();
}
inline std::string Show(const struct_QuickItemParam& r) {
    return Fields()("temp", r.m_nTempUUID)("zone", r.m_nZoneID)("pos", r.m_vPos).Text();
}
inline std::string Show(const struct_SC_BankParam& r) {
    return Fields()("bank", r.m_nBankGold)("gold", r.m_nGold).Text();
}
// The item comes out in braces through Nested, so a wrong byte inside it shows under the item's
// own field names.
inline std::string Show(const struct_SC_Buy_GoodsItem& r) {
    return Fields()("owner", r.m_nAvatarID)("temp", r.m_nTempUUID)("item", r.m_Item)("gold", r.m_nGold)(
               "price", r.m_nPrice)
        .Text();
}
inline std::string Show(const struct_SC_Buy_GoodsSkill& r) {
    return Fields()("owner", r.m_nAvatarID)("temp", r.m_nTempUUID)("skill", r.m_Skill)("gold", r.m_nGold)(
               "price", r.m_nPrice)
        .Text();
}
inline std::string Show(const struct_SC_DepositBankParam& r) {
    return Fields()("bank", r.m_nBankGold)("gold", r.m_nGold)("charge", r.m_nCharge).Text();
}
inline std::string Show(const struct_SC_DepositItemParam& r) {
    return Fields()("item", r.m_Item)("temp", r.m_nTempUUID)("gold", r.m_nGold)("charge", r.m_nCharge).Text();
}
// The goods are a full nested record with a price of their own; gold and charge belong to the
// outer one.
inline std::string Show(const struct_SC_Goods& r) {
    return Fields()("goods", r.m_Goods)("temp", r.m_nTempUUID)("gold", r.m_nGold)("charge", r.m_nCharge)
        .Text();
}
inline std::string Show(const struct_SC_Quiz_Quest& r) {
    return Fields()("quiz", r.m_nQuizQuest)("exp", r.m_nExp)("gold", r.m_nGold)("value", r.m_nValue).Text();
}
inline std::string Show(const struct_SC_SellOut_Goods& r) {
    return Fields()("temp", r.m_nTempUUID)("gold", r.m_nGold)("value", r.m_nValue).Text();
}
inline std::string Show(const struct_Update_Gold& r) {
    return Fields()("reason", r.m_nReason)("gold", r.m_nGold).Text();
}
// Both lists print as records in braces within square brackets, for example items=[{avatar=1 ...}
// {avatar=2 ...}], so an item that slipped from one list into the other is seen at once.
inline std::string Show(const CBankBalance& r) {
    return Fields()("items", r.m_vecItem)("unplaced", r.m_vecUnplacedItem)("gold", r.m_nBankGold).Text();
}
inline std::string Show(const struct_PK_Betting& r) {
    return Fields()("items", r.m_vecItem)("skills", r.m_vecSkill)("gold", r.m_nGold).Text();
}
inline std::string Show(const struct_PK_Member& r) {
    return Fields()("a", r.m_vecTeamA)("b", r.m_vecTeamB).Text();
}
// The four parameters are listed one by one as p0 to p3 so that a failure names the one that is
// wrong. QuestText has to repeat all of these names in this order.
inline std::string Show(const stQuestData& r) {
    return Fields()("name", r.m_strName)("value", r.m_nValue)("start", r.m_StartDate)("end", r.m_EndDate)(
               "title", r.m_strTitle)("text", r.m_strText)("p0", r.m_nParam[0])("p1", r.m_nParam[1])(
               "p2", r.m_nParam[2])("p3", r.m_nParam[3])("monsters", r.m_vecMonsterID)(
               "kills", r.m_vecKillCount)("party", r.m_vecPartyFlag)("dien", r.m_nRewardDien)(
               "lune", r.m_nRewardLune)("rewardExp", r.m_nRewardExp)("rewardItems", r.m_vecRewardItemID)(
               "rewardCounts", r.m_vecRewardItemCount)
        .Text();
}
// Each quest appears in full inside the list, while definitions and progress are plain numbers.
inline std::string Show(const struct_SC_Quest_Data& r) {
    return Fields()("quests", r.m_vecQuest)("definitions", r.m_vecDefinitions)("progress", r.m_vecProgress)
        .Text();
}
// Written for a capacity of 20 only; it lets the string be shown like any other record.
inline std::string Show(const CQuvCharString<20>& r) {
    return Fields()("text", r.GetString()).Text();
}

// Has to stay below every Show. The records live outside this namespace, so argument-dependent
// lookup would not find the overloads here, and only those declared before this definition are
// seen. A new record therefore needs its Show above this point.
template <class R>
std::string Nested(const R& record) {
    return Show(record);
}

// ---------------------------------------------------------------------------------------------------------
// The wire forms, laid out from the tables. Every field holds a value of its own, its bytes unlike its
// neighbours', so that no two fields can change places unseen.

inline void DR(MaskedWire& w, float x, float z, float heading, float speed) {
    // Sixteen bytes, in the same order in which Show prints a CDRVector.
    w.F32(x).F32(z).F32(heading).F32(speed);
}
// TItem: i16 AvatarIndex, i16 ItemIndex, i32 ItemID, i16 ItemOptionID, i16 TempUUID, i32 ItemCount.
inline void Item(MaskedWire& w, std::int16_t seed) {
    // Each field is the seed plus an offset of its own, so one number gives a whole distinct item:
    // seed 1 gives 1, 258, 16909057, 515, 772 and 67438081. The sums are computed as int and cast
    // back to 16 bits, so a seed above 31996 would wrap here but not in ItemText.
    w.I16(seed).I16(static_cast<std::int16_t>(seed + 0x0101)).I32(0x01020300 + seed);
    w.I16(static_cast<std::int16_t>(seed + 0x0202)).I16(static_cast<std::int16_t>(seed + 0x0303));
    w.I32(0x04050600 + seed);
}
// Repeats the offsets of Item in the names and order of Show. The sums are printed as int, which
// agrees with the wire as long as they fit in 16 bits.
inline std::string ItemText(std::int16_t seed) {
    return "avatar=" + std::to_string(seed) + " index=" + std::to_string(seed + 0x0101) +
           " id=" + std::to_string(0x01020300 + seed) + " option=" + std::to_string(seed + 0x0202) +
           " temp=" + std::to_string(seed + 0x0303) + " count=" + std::to_string(0x04050600 + seed);
}
// TSkill: i16 SkillIndex, i32 SkillID, i32 SkillExp, i16 TempUUID.
inline void Skill(MaskedWire& w, std::int16_t seed) {
    // Uses the same offsets as Item for the id and the temp number, so a skill and an item with
    // one seed share those values; only the layout tells them apart.
    w.I16(seed).I32(0x01020300 + seed).I32(0x04050600 + seed).I16(static_cast<std::int16_t>(seed + 0x0303));
}
// The decimal twin of Skill: seed 1 gives index=1 id=16909057 exp=67438081 temp=772.
inline std::string SkillText(std::int16_t seed) {
    return "index=" + std::to_string(seed) + " id=" + std::to_string(0x01020300 + seed) +
           " exp=" + std::to_string(0x04050600 + seed) + " temp=" + std::to_string(seed + 0x0303);
}
// TGoods: i16 AvatarIndex, i16 GoodsIndex, i32 GoodsID, i16 ItemOptionID, i16 TempUUID, i32 ItemCount,
// i32 Price.
inline void Goods(MaskedWire& w) {
    // Takes no seed, so it makes the same 20 bytes at each call and the expected text can be a
    // constant.
    w.I16(0x0102).I16(0x1389).I32(210001).I16(0x0304).I16(0x0506).I32(0x0A0B0C0D).I32(0x11223344);
}
// The values of Goods in decimal: 0x0102 is 258, 0x1389 is 5001 and 0x11223344 is 287454020.
constexpr const char* kGoodsText =
    "avatar=258 index=5001 id=210001 option=772 temp=1286 count=168496141 price=287454020";
// CPKMember: u32 id, str name, i32 level, i32 wins, i32 ties, i32 losses.
inline void PKMember(MaskedWire& w, std::uint32_t id, const char* name) {
    // Only the id and the name vary, which is enough to tell members of a list apart; the level
    // and the three results are the same for each.
    w.U32(id).Str(name).I32(0x01020304).I32(0x05060708).I32(0x090A0B0C).I32(0x0D0E0F10);
}
// The quotes match those that Fields puts around a text. The four numbers are the hex constants of
// PKMember in decimal, so 0x01020304 appears as 16909060.
inline std::string PKMemberText(std::uint32_t id, const char* name) {
    return "id=" + std::to_string(id) + " name=\"" + name +
           "\" level=16909060 win=84281096 draw=151653132 loss=219025168";
}

// stQuestData: str, i32, DATE, DATE, str, str, i32 x 4, vec i32 x 3, i32 x 3, vec i32 x 2.
inline void Quest(MaskedWire& w, const char* name) {
    // The dates end in a half and a quarter, which a double holds exactly. They therefore print as
    // 40000.5 and 40010.25 even with seventeen digits, where a fraction such as 0.1 would show a
    // long tail.
    w.Str(name).I32(0x01020304).F64(40000.5).F64(40010.25).Str("Wolves").Str("Hunt them");
    w.I32(0x11111111).I32(0x22222222).I32(0x33333333).I32(0x44444444);
    // Each vector is a 16-bit count and its elements. The first three have lengths 2, 1 and 3, so
    // a reader that mixed up their counts would lose its place and spoil the fields after them.
    w.I16(2).I32(5001).I32(5002).I16(1).I32(0x0A0B0C0D).I16(3).I32(1).I32(0).I32(1);
    w.I32(0x05060708).I32(0x090A0B0C).I32(0x0D0E0F10);
    // The reward ids and reward counts are two separate vectors, each with its own length in
    // front, and not a list of pairs.
    w.I16(1).I32(210001).I16(1).I32(4);
}
// Must follow both Quest for the values and the Show of stQuestData for the names. Only the quest
// name varies; the rest is fixed text, with 0x11111111 for example written as 286331153.
inline std::string QuestText(const char* name) {
    return std::string("name=\"") + name +
           "\" value=16909060 start=40000.5 end=40010.25 title=\"Wolves\" text=\"Hunt them\" "
           "p0=286331153 p1=572662306 p2=858993459 p3=1145324612 monsters=[5001 5002] kills=[168496141] "
           "party=[1 0 1] dien=84281096 lune=151653132 rewardExp=219025168 rewardItems=[210001] "
           "rewardCounts=[4]";
}

}  // namespace wiregolden
