// Every record of the wire against bytes laid out by hand from the protocol's tables: the field order, the
// widths and the byte order come from the test's own builder, never from the records' field lists, so a
// list that reads and writes two fields in each other's place fails here although every round trip holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/netlib/wire_golden.h"

namespace wiregolden {
namespace {

using testsupport::PacketBytes;

// ---------------------------------------------------------------------------------------------------------
// The cases.

struct GoldenCase {
    std::string name;
    std::vector<unsigned char> wire;  // the whole message: header and the record
    /// Reads the record from the wire into a made one; its fields as text, then the bytes left after it.
    std::function<std::string(CNTPacket&)> read;
    std::string fields;
    /// Writes the record as read (none for the records only the server sends); the message it gives.
    std::function<std::vector<unsigned char>(CNTPacket&)> readAndWrite;
};

constexpr std::uint16_t kType = 13002;

template <class R>
GoldenCase Golden(std::string name, const MaskedWire& wire, std::string fields) {
    GoldenCase c{std::move(name), wire.Bytes(), {}, std::move(fields), {}};
    c.read = [](CNTPacket& p) {
        R r;
        p >> r;
        return Show(r) + " left=" + std::to_string(p.GetBytesLeft());
    };
    if constexpr (requires(CNTPacket & p, const R& r) { p << r; }) {
        c.readAndWrite = [](CNTPacket& in) {
            R r;
            in >> r;
            CNTPacket out;
            out << kType << std::uint16_t{0} << r;
            return PacketBytes(out);
        };
    }
    return c;
}

std::vector<GoldenCase> Records() {
    std::vector<GoldenCase> cases;
    {
        MaskedWire w(kType);
        Item(w, 0x11);
        cases.push_back(Golden<TItem>("TItem", w, ItemText(0x11)));
    }
    {
        MaskedWire w(kType);
        Skill(w, 0x22);
        cases.push_back(Golden<TSkill>("TSkill", w, SkillText(0x22)));
    }
    {
        MaskedWire w(kType);
        Goods(w);
        cases.push_back(Golden<TGoods>("TGoods", w, kGoodsText));
    }
    {
        // i16 JoinedSessionID, u32 ID, i16 CurZoneID, i16 AvatarIndex, i16 AvatarTemplateID, CDRVector,
        // i16 AniID, str Nickname, str ShopName, u32 AvatarState, i16 PKIndex, i32 GuildID, str GuildName,
        // vec of i32 Appearance, u8 Premium.
        MaskedWire w(kType);
        w.I16(0x0102).U32(0x03040506).I16(0x0708).I16(0x090A).I16(0x0B0C);
        DR(w, 100.5f, -20.25f, 90.0f, 3.5f);
        w.I16(0x0D0E).Str("Hero").Str("Best shop").U32(0x0F101112).I16(0x1314).I32(0x15161718).Str("Guild");
        w.I16(2).I32(0x191A1B1C).I32(0x1D1E1F20).U8(1);
        cases.push_back(Golden<TAvatar>(
            "TAvatar", w,
            "session=258 id=50595078 zone=1800 avatar=2314 template=2828 "
            "dr={x=100.5 z=-20.25 heading=90 speed=3.5} ani=3342 nick=\"Hero\" shop=\"Best shop\" "
            "state=252711186 pk=4884 guildID=353769240 guild=\"Guild\" looks=[421141276 488513312] "
            "premium=true"));
    }
    {
        // u32 ID, i16 CurZoneID, i16 MonsterTemplateID, CDRVector, i16 AniID, f32 MonHP.
        MaskedWire w(kType);
        w.U32(0x01020304).I16(0x0506).I16(0x0708);
        DR(w, 1.5f, 2.5f, 180.0f, 4.0f);
        w.I16(0x090A).F32(77.25f);
        cases.push_back(Golden<TMonster>("TMonster", w,
                                         "id=16909060 zone=1286 template=1800 "
                                         "dr={x=1.5 z=2.5 heading=180 speed=4} ani=2314 hp=77.25"));
    }
    {
        MaskedWire w(kType);
        cases.push_back(Golden<TNPC>("TNPC", w, "id=0 zone=-1"));
    }
    {
        // u32 ID, i16 CurZoneID, CDRVector, i32 WorldItemID, i32 WorldItemCount, i16 WorldItemOptionID,
        // u32 Priority.
        MaskedWire w(kType);
        w.U32(0x01020304).I16(0x0506);
        DR(w, -8.5f, 9.5f, 45.0f, 0.0f);
        w.I32(0x0708090A).I32(0x0B0C0D0E).I16(0x0F10).U32(0x11121314);
        cases.push_back(Golden<TWorldItem>("TWorldItem", w,
                                           "id=16909060 zone=1286 dr={x=-8.5 z=9.5 heading=45 speed=0} "
                                           "item=117967114 count=185339150 option=3856 priority=286397204"));
    }
    {
        // i16 ParamPoint; f32 Power, Intellect, Staminar, Dexterity, Plyometric, KI; i16 AtkReDivision,
        // DefReDivision, IntellectReDivision; f32 HP, MP, SP; i16 Level; u64 Exp; u64 Gold; i16
        // UseWeaponIndex; i16 MaxInventorySlot; i16 QuizQuest; DATE DeleteAvatarDate; i32 PKWin, PKDraw,
        // PKLoss, StatCount; i16 selected skills 1 to 4.
        MaskedWire w(kType);
        w.I16(0x0102);
        w.F32(1.5f).F32(2.5f).F32(3.5f).F32(4.5f).F32(5.5f).F32(6.5f);
        w.I16(0x0304).I16(0x0506).I16(0x0708);
        w.F32(100.0f).F32(50.0f).F32(25.0f);
        w.I16(0x090A).U64(0x0102030405060708ull).U64(0x1112131415161718ull);
        w.I16(23).I16(3).I16(0x0B0C).F64(45000.5);
        w.I32(0x21222324).I32(0x25262728).I32(0x292A2B2C).I32(0x2D2E2F30);
        w.I16(100).I16(200).I16(0).I16(1000);
        cases.push_back(Golden<TPrivData>(
            "TPrivData", w,
            "points=258 power=1.5 intellect=2.5 staminar=3.5 dexterity=4.5 plyometric=5.5 ki=6.5 "
            "atkRe=772 defRe=1286 intRe=1800 hp=100 mp=50 sp=25 level=2314 exp=72623859790382856 "
            "gold=1230066625199609624 weapon=23 slots=3 quiz=2828 deleted=45000.5 win=555885348 "
            "draw=623257384 loss=690629420 stat=758001456 skill1=100 skill2=200 skill3=0 skill4=1000"));
    }
    {
        MaskedWire w(kType);
        PKMember(w, 0xA1A2A3A4, "duelist");
        cases.push_back(Golden<CPKMember>("CPKMember", w, PKMemberText(0xA1A2A3A4, "duelist")));
    }
    {
        // i32 id, f32 HP, f32 maximum HP, CNTVector position, i16, i16, i16.
        MaskedWire w(kType);
        w.I32(0x01020304).F32(10.5f).F32(200.0f).F32(30.5f).F32(-40.5f).I16(0x0506).I16(0x0708).I16(0x090A);
        cases.push_back(Golden<CPKMemberData>(
            "CPKMemberData", w,
            "id=16909060 hp=10.5 maxHP=200 pos=30.5,-40.5 zone=1286 recovery=1800 value=2314"));
    }
    {
        // u32 id, str name, i16 level, f32 HP, f32 maximum HP, i16, f32 MP, f32 maximum MP, i16, i16 zone,
        // CNTVector position.
        MaskedWire w(kType);
        w.U32(0x01020304).Str("mate").I16(0x0506).F32(11.5f).F32(120.0f).I16(0x0708).F32(12.5f).F32(130.0f);
        w.I16(0x090A).I16(0x0B0C).F32(5.5f).F32(-6.5f);
        cases.push_back(
            Golden<CPartyMember>("CPartyMember", w,
                                 "id=16909060 name=\"mate\" level=1286 hp=11.5 maxHP=120 hpRe=1800 "
                                 "mp=12.5 maxMP=130 mpRe=2314 zone=2828 pos=5.5,-6.5"));
    }
    {
        MaskedWire w(kType);
        w.I32(0x01020304).F32(7.5f).F32(8.5f);
        cases.push_back(Golden<CPartyMemberData>("CPartyMemberData", w, "id=16909060 hp=7.5 mp=8.5"));
    }
    {
        MaskedWire w(kType);
        w.I32(0x01020304).I16(0x0506).U8(7);
        cases.push_back(Golden<sAttackResult>("sAttackResult", w, "id=16909060 value=1286 flag=7"));
    }
    {
        MaskedWire w(kType);
        w.U16(0x0102).U16(0x0304);
        cases.push_back(Golden<sGS>("sGS", w, "server=258 value=772"));
    }
    {
        MaskedWire w(kType);
        w.I16(0x0102).I16(0x0304);
        cases.push_back(Golden<struct_BankItemParam>(
            "struct_BankItemParam (struct_CS_Goods, struct_ItemMoveParam)", w, "temp=258 index=772"));
    }
    {
        MaskedWire w(kType);
        w.I32(0x01020304).I16(0x0506).I16(0x0708);
        cases.push_back(
            Golden<struct_Buy_Goods>("struct_Buy_Goods", w, "owner=16909060 temp=1286 index=1800"));
    }
    {
        MaskedWire w(kType);
        w.I16(0x0102).I32(0x03040506).I32(0x0708090A);
        cases.push_back(
            Golden<struct_CS_GoodsSet>("struct_CS_GoodsSet", w, "temp=258 index=50595078 price=117967114"));
    }
    {
        MaskedWire w(kType);
        w.U8(2).U8(9);
        cases.push_back(Golden<struct_Client_Environment>("struct_Client_Environment", w, "kind=2 value=9"));
    }
    {
        // Memory a, b, c, d, e, name; wire a, d, e, name, b, c.
        MaskedWire w(kType);
        w.I32(0x01020304).I16(0x0506).I16(0x0708).Str("pal").I32(0x090A0B0C).I16(0x0D0E);
        cases.push_back(Golden<struct_Friend_List>(
            "struct_Friend_List", w, "a=16909060 b=151653132 c=3342 d=1286 e=1800 name=\"pal\""));
    }
    {
        MaskedWire w(kType);
        Item(w, 0x33);
        w.I16(0x4142);
        cases.push_back(Golden<struct_SC_BankItemParam>("struct_SC_BankItemParam (struct_GoodsToItem)", w,
                                                        "item={" + ItemText(0x33) + "} temp=16706"));
    }
    {
        MaskedWire w(kType);
        Skill(w, 0x44);
        w.I16(0x4344);
        cases.push_back(Golden<struct_GoodsToSkill>("struct_GoodsToSkill", w,
                                                    "skill={" + SkillText(0x44) + "} temp=17220"));
    }
    {
        // i32 guild id, str name, str master, DATE created, str notice, DATE noticed.
        MaskedWire w(kType);
        w.I32(0x01020304).Str("Oakhall").Str("Orla").F64(40000.25).Str("Meet at dawn").F64(40001.75);
        cases.push_back(
            Golden<struct_Guild_Info>("struct_Guild_Info", w,
                                      "id=16909060 name=\"Oakhall\" master=\"Orla\" created=40000.25 "
                                      "notice=\"Meet at dawn\" noticed=40001.75"));
    }
    {
        // Only the value and the name travel.
        MaskedWire w(kType);
        w.I16(0x0102).Str("Bram");
        cases.push_back(
            Golden<struct_Guild_Member>("struct_Guild_Member", w, "v1=0 v2=0 v3=0 online=258 name=\"Bram\""));
    }
    {
        MaskedWire w(kType);
        w.I16(0x0102).Str("on");
        cases.push_back(Golden<struct_Online_Client>("struct_Online_Client", w, "value=258 name=\"on\""));
    }
    {
        MaskedWire w(kType);
        w.I32(0x01020304).U8(1);
        cases.push_back(Golden<struct_OtherAvatar_ShopState>("struct_OtherAvatar_ShopState", w,
                                                             "avatar=16909060 open=1"));
    }
    {
        MaskedWire w(kType);
        w.I32(0x01020304).I16(0x0506);
        cases.push_back(Golden<struct_Sell_Goods>("struct_Sell_Goods (struct_PK_Response)", w,
                                                  "avatar=16909060 temp=1286"));
    }
    {
        MaskedWire w(kType);
        w.I16(0x0102).I16(0x0304).F32(1500.5f).F32(-2500.5f);
        cases.push_back(Golden<struct_QuickItemParam>("struct_QuickItemParam", w,
                                                      "temp=258 zone=772 pos=1500.5,-2500.5"));
    }
    {
        MaskedWire w(kType);
        w.U64(0x0102030405060708ull).U64(0x1112131415161718ull);
        cases.push_back(Golden<struct_SC_BankParam>("struct_SC_BankParam", w,
                                                    "bank=72623859790382856 gold=1230066625199609624"));
    }
    {
        // i32, i16, TItem, u64 gold, i32.
        MaskedWire w(kType);
        w.I32(0x01020304).I16(0x0506);
        Item(w, 0x55);
        w.U64(0x1112131415161718ull).I32(0x21222324);
        cases.push_back(Golden<struct_SC_Buy_GoodsItem>("struct_SC_Buy_GoodsItem", w,
                                                        "owner=16909060 temp=1286 item={" + ItemText(0x55) +
                                                            "} gold=1230066625199609624 price=555885348"));
    }
    {
        MaskedWire w(kType);
        w.I32(0x01020304).I16(0x0506);
        Skill(w, 0x66);
        w.U64(0x1112131415161718ull).I32(0x21222324);
        cases.push_back(Golden<struct_SC_Buy_GoodsSkill>("struct_SC_Buy_GoodsSkill", w,
                                                         "owner=16909060 temp=1286 skill={" +
                                                             SkillText(0x66) +
                                                             "} gold=1230066625199609624 price=555885348"));
    }
    {
        MaskedWire w(kType);
        w.U64(0x0102030405060708ull).U64(0x1112131415161718ull).U64(0x2122232425262728ull);
        cases.push_back(Golden<struct_SC_DepositBankParam>(
            "struct_SC_DepositBankParam", w,
            "bank=72623859790382856 gold=1230066625199609624 charge=2387509390608836392"));
    }
    {
        // TItem, i16, u64, i32.
        MaskedWire w(kType);
        Item(w, 0x77);
        w.I16(0x0506).U64(0x1112131415161718ull).I32(0x21222324);
        cases.push_back(Golden<struct_SC_DepositItemParam>(
            "struct_SC_DepositItemParam", w,
            "item={" + ItemText(0x77) + "} temp=1286 gold=1230066625199609624 charge=555885348"));
    }
    {
        // TGoods, i16, u64, i32.
        MaskedWire w(kType);
        Goods(w);
        w.I16(0x0506).U64(0x1112131415161718ull).I32(0x21222324);
        cases.push_back(Golden<struct_SC_Goods>(
            "struct_SC_Goods", w,
            std::string("goods={") + kGoodsText + "} temp=1286 gold=1230066625199609624 charge=555885348"));
    }
    {
        // i16, u64 experience, i32 gold, i32.
        MaskedWire w(kType);
        w.I16(0x0102).U64(0x1112131415161718ull).I32(0x21222324).I32(0x25262728);
        cases.push_back(Golden<struct_SC_Quiz_Quest>(
            "struct_SC_Quiz_Quest", w, "quiz=258 exp=1230066625199609624 gold=555885348 value=623257384"));
    }
    {
        MaskedWire w(kType);
        w.I16(0x0102).U64(0x1112131415161718ull).I32(0x21222324);
        cases.push_back(Golden<struct_SC_SellOut_Goods>("struct_SC_SellOut_Goods", w,
                                                        "temp=258 gold=1230066625199609624 value=555885348"));
    }
    {
        MaskedWire w(kType);
        w.U8(3).U64(0x1112131415161718ull);
        cases.push_back(
            Golden<struct_Update_Gold>("struct_Update_Gold", w, "reason=3 gold=1230066625199609624"));
    }
    {
        // vec TItem, vec TItem, i32.
        MaskedWire w(kType);
        w.I16(2);
        Item(w, 0x10);
        Item(w, 0x20);
        w.I16(1);
        Item(w, 0x30);
        w.I32(0x01020304);
        cases.push_back(Golden<CBankBalance>("CBankBalance", w,
                                             "items=[{" + ItemText(0x10) + "} {" + ItemText(0x20) +
                                                 "}] unplaced=[{" + ItemText(0x30) + "}] gold=16909060"));
    }
    {
        // vec TItem, vec TSkill, u64 gold.
        MaskedWire w(kType);
        w.I16(1);
        Item(w, 0x10);
        w.I16(2);
        Skill(w, 0x20);
        Skill(w, 0x30);
        w.U64(0x1112131415161718ull);
        cases.push_back(Golden<struct_PK_Betting>("struct_PK_Betting", w,
                                                  "items=[{" + ItemText(0x10) + "}] skills=[{" +
                                                      SkillText(0x20) + "} {" + SkillText(0x30) +
                                                      "}] gold=1230066625199609624"));
    }
    {
        MaskedWire w(kType);
        w.I16(1);
        PKMember(w, 7, "Orla");
        w.I16(2);
        PKMember(w, 9, "Brin");
        PKMember(w, 11, "Cade");
        cases.push_back(Golden<struct_PK_Member>("struct_PK_Member", w,
                                                 "a=[{" + PKMemberText(7, "Orla") + "}] b=[{" +
                                                     PKMemberText(9, "Brin") + "} {" +
                                                     PKMemberText(11, "Cade") + "}]"));
    }
    {
        MaskedWire w(kType);
        Quest(w, "first");
        cases.push_back(Golden<stQuestData>("stQuestData", w, QuestText("first")));
    }
    {
        // vec stQuestData, vec u8, vec u8.
        MaskedWire w(kType);
        w.I16(2);
        Quest(w, "first");
        Quest(w, "second");
        w.I16(3).U8(1).U8(2).U8(3).I16(2).U8(0xFE).U8(0x7F);
        cases.push_back(Golden<struct_SC_Quest_Data>("struct_SC_Quest_Data", w,
                                                     "quests=[{" + QuestText("first") + "} {" +
                                                         QuestText("second") +
                                                         "}] definitions=[1 2 3] progress=[254 127]"));
    }
    {
        MaskedWire w(kType);
        w.Str("twenty characters ok");
        cases.push_back(Golden<CQuvCharString<20>>("CQuvCharString<20>", w, "text=\"twenty characters ok\""));
    }
    return cases;
}

TEST(WireGolden, EveryRecordReadsItsFieldsFromTheTableLayoutAndWritesItBackByteForByte) {
    for (const GoldenCase& c : Records()) {
        SCOPED_TRACE(c.name);
        CNTPacket in;
        ASSERT_TRUE(in.Write(c.wire.data(), static_cast<std::uint16_t>(c.wire.size())));
        in.SetBufPoint(4);
        EXPECT_EQ(c.read(in), c.fields + " left=0");
        if (!c.readAndWrite) continue;
        CNTPacket again;
        again.Write(c.wire.data(), static_cast<std::uint16_t>(c.wire.size()));
        again.SetBufPoint(4);
        EXPECT_EQ(c.readAndWrite(again), c.wire);
    }
}

}  // namespace
}  // namespace wiregolden
