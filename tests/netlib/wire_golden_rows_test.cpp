// The party, duel, list, quest, guild and friend messages as the server lays them out, from the protocol's
// message tables: each reaches its handler with the records read field by field in their places.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "netlib/nt_main_client.h"
#include "tests/netlib/wire_golden.h"
#include "tests/support/recording_stub.h"

namespace wiregolden {
namespace {

/// The library's dispatcher handing what it decodes to a recording handler object.
class Dispatcher : public CNTMainClient {
public:
    // Attach gets the address of a member that is already built, because members are constructed
    // before the constructor's body runs.
    Dispatcher() { Attach(&stub); }
    // Close runs here, in the body, while the stub is still alive. Once the body ends the stub is
    // destroyed first and the base class, which was given its address, only afterwards.
    ~Dispatcher() override { Close(); }
    void EndGame() override {}

    testsupport::RecordingStub stub;
};

// One message and what its handler must receive. The message number appears three times in a row:
// in the wire's header, in type and in Arguments; type only labels a failure, so the other two
// have to agree for the row to work.
struct RowCase {
    std::uint16_t type;
    MaskedWire wire;
    /// The handler's arguments of the one call the message gave, as text.
    std::function<std::string(const testsupport::RecordingStub&)> shown;
    std::string fields;
};

// Builds the reader for one message type. The argument tuple differs from type to type, so the
// number must be a template argument, and std::function hides the difference to let all rows share
// one vector.
template <std::uint16_t Type>
std::function<std::string(const testsupport::RecordingStub&)> Arguments() {
    return [](const testsupport::RecordingStub& stub) {
        // Index 0 is the first recorded call. It exists only because the test clears the stub
        // before each row and asserts a count of one before it calls shown.
        const auto args = stub.ArgsOf<Type>(0);
        Fields f;
        // The comma fold runs left to right, so the text keeps the handler's argument order.
        // Arguments have no name, so a list followed by a byte shows as "=[...] =1".
        std::apply([&](const auto&... a) { (f("", a), ...); }, args);
        return f.Text();
    };
}

std::vector<RowCase> Rows() {
    std::vector<RowCase> rows;
    {
        // 11004: vec<CPartyMember>.
        MaskedWire w(11004);
        // A list starts with its element count as an i16, then the records follow with nothing
        // between them.
        w.I16(2);
        // Distinct bytes expose a swap or a wrong byte order: 0x0506 must show as level 1286 and
        // 0x0708 as hpRe 1800. HP and MP stay below their maxima, since the dispatcher would
        // otherwise clamp them and the text would differ.
        w.U32(0x01020304).Str("Hal").I16(0x0506).F32(11.5f).F32(120.0f).I16(0x0708).F32(12.5f).F32(130.0f);
        w.I16(0x090A).I16(0x0B0C).F32(5.5f).F32(-6.5f);
        // The second member differs in every field, so a wrong width in the first record shifts
        // these bytes and shows up here.
        w.U32(0x11121314).Str("Ivo").I16(0x1516).F32(21.5f).F32(220.0f).I16(0x1718).F32(22.5f).F32(230.0f);
        w.I16(0x191A).I16(0x1B1C).F32(7.5f).F32(-8.5f);
        rows.push_back(
            {11004, w, Arguments<11004>(),
             "=[{id=16909060 name=\"Hal\" level=1286 hp=11.5 maxHP=120 hpRe=1800 mp=12.5 maxMP=130 "
             "mpRe=2314 zone=2828 pos=5.5,-6.5} {id=286397204 name=\"Ivo\" level=5398 hp=21.5 "
             "maxHP=220 hpRe=5912 mp=22.5 maxMP=230 mpRe=6426 zone=6940 pos=7.5,-8.5}]"});
    }
    {
        // 11005: CPartyMember.
        MaskedWire w(11005);
        // The same record as in 11004, but bare: no count comes before it.
        w.U32(0x01020304).Str("Hal").I16(0x0506).F32(11.5f).F32(120.0f).I16(0x0708).F32(12.5f).F32(130.0f);
        w.I16(0x090A).I16(0x0B0C).F32(5.5f).F32(-6.5f);
        rows.push_back({11005, w, Arguments<11005>(),
                        "={id=16909060 name=\"Hal\" level=1286 hp=11.5 maxHP=120 hpRe=1800 mp=12.5 maxMP=130 "
                        "mpRe=2314 zone=2828 pos=5.5,-6.5}"});
    }
    {
        // 11012: CPartyMemberData.
        MaskedWire w(11012);
        w.I32(0x01020304).F32(7.5f).F32(8.5f);
        rows.push_back({11012, w, Arguments<11012>(), "={id=16909060 hp=7.5 mp=8.5}"});
    }
    {
        // 11103: struct_PK_Member, the two sides.
        MaskedWire w(11103);
        // Each side carries its own count, so the second i16 is read only after the whole first
        // side.
        w.I16(1);
        PKMember(w, 7, "Orla");
        w.I16(1);
        PKMember(w, 9, "Brin");
        rows.push_back({11103, w, Arguments<11103>(),
                        "={a=[{" + PKMemberText(7, "Orla") + "}] b=[{" + PKMemberText(9, "Brin") + "}]}"});
    }
    {
        // 11106: struct_PK_Betting.
        MaskedWire w(11106);
        w.I16(1);
        Item(w, 0x10);
        w.I16(1);
        Skill(w, 0x20);
        w.U64(0x1112131415161718ull);
        rows.push_back({11106, w, Arguments<11106>(),
                        "={items=[{" + ItemText(0x10) + "}] skills=[{" + SkillText(0x20) +
                            "}] gold=1230066625199609624}"});
    }
    {
        // 11109: vec<CPKMemberData>.
        MaskedWire w(11109);
        // The position takes two floats, x and z; the three i16 that follow are zone, recovery and
        // value.
        w.I16(1)
            .I32(0x01020304)
            .F32(10.5f)
            .F32(200.0f)
            .F32(30.5f)
            .F32(-40.5f)
            .I16(0x0506)
            .I16(0x0708)
            .I16(0x090A);
        rows.push_back(
            {11109, w, Arguments<11109>(),
             "=[{id=16909060 hp=10.5 maxHP=200 pos=30.5,-40.5 zone=1286 recovery=1800 value=2314}]"});
    }
    {
        // 13011: vec<TItem>, u8.
        MaskedWire w(13011);
        w.I16(2);
        Item(w, 0x10);
        Item(w, 0x20);
        // The closing byte is a second handler argument, outside the list. It comes out right only
        // if both items were read at their exact length.
        w.U8(1);
        rows.push_back(
            {13011, w, Arguments<13011>(), "=[{" + ItemText(0x10) + "} {" + ItemText(0x20) + "}] =1"});
    }
    {
        // 13012: vec<TSkill>, u8.
        MaskedWire w(13012);
        w.I16(1);
        Skill(w, 0x30);
        w.U8(2);
        rows.push_back({13012, w, Arguments<13012>(), "=[{" + SkillText(0x30) + "}] =2"});
    }
    {
        // 13013: vec<TGoods>, u8.
        MaskedWire w(13013);
        w.I16(1);
        Goods(w);
        w.U8(3);
        rows.push_back({13013, w, Arguments<13013>(), std::string("=[{") + kGoodsText + "}] =3"});
    }
    {
        // 13014: vec<TItem>, vec<TSkill>, u8.
        MaskedWire w(13014);
        w.I16(1);
        Item(w, 0x40);
        w.I16(1);
        Skill(w, 0x50);
        w.U8(4);
        rows.push_back(
            {13014, w, Arguments<13014>(), "=[{" + ItemText(0x40) + "}] =[{" + SkillText(0x50) + "}] =4"});
    }
    {
        // 17010: struct_SC_Quest_Data.
        MaskedWire w(17010);
        w.I16(1);
        Quest(w, "first");
        // Two byte lists, each with its own count. 0xFE must show as 254, which a signed byte
        // would turn into -2.
        w.I16(2).U8(1).U8(2).I16(1).U8(0xFE);
        rows.push_back({17010, w, Arguments<17010>(),
                        "={quests=[{" + QuestText("first") + "}] definitions=[1 2] progress=[254]}"});
    }
    {
        // 17011: i32, vec<u8>.
        MaskedWire w(17011);
        w.I32(0x01020304).I16(3).U8(5).U8(6).U8(7);
        rows.push_back({17011, w, Arguments<17011>(), "=16909060 =[5 6 7]"});
    }
    {
        // 21105: struct_Guild_Member, only its value and name.
        MaskedWire w(21105);
        // v1, v2 and v3 are not on the wire and stay 0 in the expected text; 0x0102 lands in
        // online as 258.
        w.I16(0x0102).Str("Bram");
        rows.push_back({21105, w, Arguments<21105>(), "={v1=0 v2=0 v3=0 online=258 name=\"Bram\"}"});
    }
    {
        // 21108: vec<struct_Guild_Member>, then struct_Guild_Info.
        MaskedWire w(21108);
        w.I16(2).I16(1).Str("Orla").I16(0).Str("Bram");
        // The guild record follows the last member directly, without a count, and arrives as the
        // handler's second argument.
        w.I32(0x01020304).Str("Oakhall").Str("Orla").F64(40000.25).Str("Meet at dawn").F64(40001.75);
        rows.push_back(
            {21108, w, Arguments<21108>(),
             "=[{v1=0 v2=0 v3=0 online=1 name=\"Orla\"} {v1=0 v2=0 v3=0 online=0 name=\"Bram\"}] "
             "={id=16909060 name=\"Oakhall\" master=\"Orla\" created=40000.25 notice=\"Meet at dawn\" "
             "noticed=40001.75}"});
    }
    {
        // 21118: vec<struct_Friend_List>, each a, d, e, name, b, c.
        MaskedWire w(21118);
        w.I16(2);
        // The expected text is in a, b, c, d, e order while the wire is not: 0x0506 is d (1286)
        // and 0x090A0B0C, after the name, is b (151653132).
        w.I32(0x01020304).I16(0x0506).I16(0x0708).Str("pal").I32(0x090A0B0C).I16(0x0D0E);
        // d and e are both 1 here, so only the first entry can reveal the two being swapped.
        w.I32(0x11121314).I16(1).I16(1).Str("foe").I32(0x191A1B1C).I16(0x1D1E);
        rows.push_back({21118, w, Arguments<21118>(),
                        "=[{a=16909060 b=151653132 c=3342 d=1286 e=1800 name=\"pal\"} {a=286397204 "
                        "b=421141276 c=7454 d=1 e=1 name=\"foe\"}]"});
    }
    return rows;
}

TEST(WireGoldenRows, PartyDuelListQuestGuildAndFriendMessagesReachTheirHandlersFieldByField) {
    Dispatcher client;
    for (const RowCase& row : Rows()) {
        SCOPED_TRACE(row.type);
        // One dispatcher serves every row, so the calls of the row before must go or the count and
        // index 0 would refer to them.
        client.stub.Clear();
        client.ProcessMessageBytes(row.wire.Bytes());
        // An assertion that ends the test, because shown reads call 0 and needs it to be there.
        ASSERT_EQ(client.stub.Count(), 1u);
        EXPECT_EQ(row.shown(client.stub), row.fields);
    }
}

}  // namespace
}  // namespace wiregolden
