/*
 * Checks how the object records are decoded from packets, written back, copied and changed in
 * memory. The decoding tests build a message with MaskedWire, or byte by byte for the monster, and
 * stream it into a record. Fields are consumed strictly in wire order, so a wrong width shows up
 * in the fields behind it or in GetBytesLeft(). Fields that exist only locally are set beforehand
 * to prove that they survive. The later tests need no packet and pin copying, one-based element
 * access, state bits and the buff list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "netlib/item_records.h"
#include "netlib/world_records.h"
#include "tests/support/masked_wire.h"

namespace {

using testsupport::MaskedWire;

// The order of these calls is the wire order of the record. The decode and the write test share
// the message, so reader and writer are held to the same bytes.
MaskedWire AvatarWire() {
    MaskedWire w(14007);
    w.I16(12).U32(0xDEADBEEF).I16(7).I16(2).I16(3);
    w.F32(100.5f).F32(-20.25f).F32(90).F32(3.5f);  // CDRVector: x, z, heading, speed
    w.I16(1001).Str("Hero").Str("Best shop").U32(0x5).I16(9).I32(4242).Str("Guild");
    w.I16(11);
    // Elements 1 to 10 hold 10001 to 10010 and element 11 holds 230015, from which the weapon kind
    // is taken: 230015 / 10000 = 23.
    for (int i = 1; i <= 11; ++i) w.I32(i == 11 ? 230015 : 10000 + i);
    w.U8(1);
    return w;
}

TEST(AvatarRecord, GoldenDecode) {
    const MaskedWire w = AvatarWire();
    // The 49 are 12 bytes up to the template ID, 16 of movement, 2 for AniID, 6 for three string
    // lengths, 10 for state, PK index and guild ID, 2 for the appearance count and 1 for premium.
    // With 18 characters and eleven 4-byte elements the body has 111 bytes.
    EXPECT_EQ(w.BodySize(), 49u + 4 + 9 + 5 + 11 * 4);
    CNTPacket p = w.Packet();

    TAvatar a;
    // Set before decoding, so a reader that reset the record or took bytes for one of these fields
    // would be noticed.
    a.SetUserIndex(77);
    a.SetLastZoneID(5);
    a.SetCostumeDisplay(true);
    a.SetCostume({1, 2});
    a.GetDRVector()->SetDRState(DR_STATE_NEW_TARGET);
    p >> a;

    EXPECT_EQ(p.GetBytesLeft(), 0);
    EXPECT_EQ(a.GetJoinedSessionID(), 12);
    EXPECT_EQ(a.GetID(), 0xDEADBEEF);
    EXPECT_EQ(a.GetCurZoneID(), 7);
    EXPECT_EQ(a.GetAvatarIndex(), 2);
    EXPECT_EQ(a.GetAvatarTemplateID(), 3);
    EXPECT_EQ(a.GetDRVector()->GetPos().x, 100.5f);
    EXPECT_EQ(a.GetDRVector()->GetPos().z, -20.25f);
    EXPECT_EQ(a.GetDRVector()->GetAY(), 90.0f);
    EXPECT_EQ(a.GetDRVector()->GetSpeed(), 3.5f);
    EXPECT_EQ(a.GetAniID(), 1001);
    EXPECT_STREQ(a.GetNickname(), "Hero");
    EXPECT_STREQ(a.GetShopName(), "Best shop");
    // 5 is 1 + 4: the shop bit and the transparent bit are set, while the PPK bit, 2, is clear.
    EXPECT_EQ(a.GetAvatarState(), 5u);
    EXPECT_TRUE(a.GetShopState());
    EXPECT_FALSE(a.GetPPKState());
    EXPECT_TRUE(a.IsTransparent());
    EXPECT_EQ(a.GetPKIndex(), 9);
    EXPECT_EQ(a.GetGuildID(), 4242);
    EXPECT_STREQ(a.GetGuildName(), "Guild");
    ASSERT_EQ(a.GetAppearance().size(), 11u);
    EXPECT_EQ(a.GetAppearanceElement(1), 10001);
    EXPECT_EQ(a.GetWeaponItemKind(), 23);
    EXPECT_TRUE(a.GetPremium());
    // Local fields are not on the wire and keep their values.
    EXPECT_EQ(a.GetType(), OBJECT_TYPE_AVATAR);
    EXPECT_EQ(a.GetUserIndex(), 77);
    EXPECT_EQ(a.GetLastZoneID(), 5);
    EXPECT_TRUE(a.GetCostumeDisplay());
    EXPECT_EQ(a.GetCostume(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(a.GetDRVector()->GetDRState(), DR_STATE_NEW_TARGET);
}

TEST(AvatarRecord, WriterProducesTheSameBytesAndSize) {
    CNTPacket in = AvatarWire().Packet();
    TAvatar a;
    in >> a;
    CNTPacket out;
    // A record writes only its body, so the four header bytes, type and size, have to be put in
    // front of it here.
    out << std::uint16_t{14007} << std::uint16_t{0} << a;
    EXPECT_EQ(testsupport::PacketBytes(out), AvatarWire().Bytes());
    EXPECT_EQ(NTWireSize(a), AvatarWire().BodySize());
}

TEST(AvatarRecord, MessageEndingEarlyKeepsTheRest) {
    MaskedWire w(14007);
    // The nickname claims 10 characters but only 3 follow, so the message ends in the middle of it
    // and the reader has to settle for "abc".
    w.I16(1).U32(2).I16(3).I16(4).I16(5).F32(1).F32(2).F32(3).F32(4).I16(6).U16(10).Raw("abc", 3);
    CNTPacket p = w.Packet();
    TAvatar a;
    // These three fields lie behind the nickname on the wire. With no bytes left, the string and
    // the flag keep their old values, but the list is emptied because its count reads as 0.
    a.SetShopName("keep");
    a.SetAppearance({5, 6});
    a.SetPremium(true);
    p >> a;
    EXPECT_EQ(a.GetAniID(), 6);
    EXPECT_STREQ(a.GetNickname(), "abc");
    EXPECT_STREQ(a.GetShopName(), "keep");
    EXPECT_EQ(a.GetAppearance(), (std::vector<std::int32_t>{}));  // count unreadable: 0
    EXPECT_TRUE(a.GetPremium());
}

TEST(AvatarRecord, VectorCountIsBoundedByTheBytesLeft) {
    MaskedWire w(14002);
    w.I16(32000).I16(1).U32(5);  // claims 32000 avatars, holds less than one
    CNTPacket p = w.Packet();
    std::vector<TAvatar> avatars;
    p >> avatars;
    // Six bytes follow the count, less than the fixed part of one avatar, so not even a partly
    // filled element may appear.
    EXPECT_TRUE(avatars.empty());
}

TEST(MonsterRecord, GoldenDecodeByteForByte) {
    // Spelled out by hand so that the masking is checked without the help of MaskedWire. Only the
    // first byte of each field is XORed with the mask, whatever the field's width, and the header
    // is plain. The type is stored low byte first, 0x3AA9 = 15017, and 34 is the 4 header bytes
    // plus 30 of record.
    const unsigned char m = kTrafficMask;
    const std::vector<unsigned char> wire = {
        0xA9,
        0x3A,
        34,
        0,  // 15017: type only matters for the mask
        static_cast<unsigned char>(0x78 ^ m),
        0x56,
        0x34,
        0x12,  // ID
        static_cast<unsigned char>(0xFF ^ m),
        0xFF,  // CurZoneID -1
        static_cast<unsigned char>(0x2C ^ m),
        0x01,  // template 300
        static_cast<unsigned char>(0x00 ^ m),
        0x00,
        0x80,
        0x3F,  // x 1.0
        static_cast<unsigned char>(0x00 ^ m),
        0x00,
        0x00,
        0x40,  // z 2.0
        static_cast<unsigned char>(0x00 ^ m),
        0x00,
        0x34,
        0x43,  // heading 180
        static_cast<unsigned char>(0x00 ^ m),
        0x00,
        0xA0,
        0x40,  // speed 5
        static_cast<unsigned char>(0x05 ^ m),
        0x00,  // AniID 5
        static_cast<unsigned char>(0x00 ^ m),
        0x00,
        0x48,
        0x42,  // HP 50
    };
    CNTPacket p;
    p.Write(wire.data(), static_cast<std::uint16_t>(wire.size()));
    // Skips the header; otherwise the type and size would be decoded as the monster's ID.
    p.SetBufPoint(4);
    TMonster mon;
    mon.SetLastZoneID(4);
    p >> mon;
    EXPECT_EQ(p.GetBytesLeft(), 0);
    EXPECT_EQ(mon.GetID(), 0x12345678u);
    EXPECT_EQ(mon.GetCurZoneID(), -1);
    EXPECT_EQ(mon.GetMonsterTemplateID(), 300);
    EXPECT_EQ(mon.GetDRVector()->GetPos().x, 1.0f);
    EXPECT_EQ(mon.GetDRVector()->GetPos().z, 2.0f);
    EXPECT_EQ(mon.GetDRVector()->GetAY(), 180.0f);
    EXPECT_EQ(mon.GetDRVector()->GetSpeed(), 5.0f);
    EXPECT_EQ(mon.GetAniID(), 5);
    EXPECT_EQ(mon.GetMonHP(), 50.0f);
    EXPECT_EQ(mon.GetType(), OBJECT_TYPE_MONSTER);
    EXPECT_EQ(mon.GetLastZoneID(), 4);
    // 4 for the ID, 2 + 2 for zone and template, 16 for movement, 2 for AniID and 4 for HP. The
    // local last zone adds nothing.
    EXPECT_EQ(NTWireSize(mon), 30u);
}

TEST(WorldItemRecord, GoldenDecode) {
    MaskedWire w(14008);
    w.U32(99).I16(3).F32(10).F32(20).F32(45).F32(0).I32(120005).I32(250).I16(-2).U32(4711);
    EXPECT_EQ(w.BodySize(), 36u);
    CNTPacket p = w.Packet();
    TWorldItem item;
    item.SetWorldItemUUID("local");
    p >> item;
    EXPECT_EQ(p.GetBytesLeft(), 0);
    EXPECT_EQ(item.GetID(), 99u);
    EXPECT_EQ(item.GetCurZoneID(), 3);
    EXPECT_EQ(item.GetDRVector()->GetPos().z, 20.0f);
    EXPECT_EQ(item.GetWorldItemID(), 120005);
    EXPECT_EQ(item.GetWorldItemCount(), 250);
    // Count and experience are two views of the same wire field, so one 250 in the message answers
    // both getters.
    EXPECT_EQ(item.GetWorldItemExp(), 250);
    EXPECT_EQ(item.GetWorldItemOptionID(), -2);
    EXPECT_EQ(item.GetPriorityID(), 4711u);
    EXPECT_STREQ(item.GetWorldItemUUID(), "local");
    EXPECT_EQ(item.GetType(), OBJECT_TYPE_WORLDITEM);
}

TEST(NPCRecord, HasNoWireBytesAndAVectorIsItsCountOnly) {
    MaskedWire w(14006);
    w.I16(3);
    CNTPacket p = w.Packet();
    TNPC npc;
    p >> npc;
    // Still just behind the header: reading a single NPC consumes nothing, which leaves the count
    // for the vector read below.
    EXPECT_EQ(p.GetBufPoint(), 4);
    std::vector<TNPC> npcs;
    // No bytes follow the count of 3, yet three elements are expected. The limit by bytes left,
    // which empties the avatar list above, must therefore not reject records of zero size.
    p >> npcs;
    ASSERT_EQ(npcs.size(), 3u);
    EXPECT_EQ(npcs[2].GetType(), OBJECT_TYPE_NPC);
}

TEST(ObjectRecords, ConstructionValues) {
    TAvatar a;
    EXPECT_EQ(a.GetID(), 0u);
    EXPECT_EQ(a.GetCurZoneID(), -1);
    EXPECT_EQ(a.GetLastZoneID(), -1);
    EXPECT_EQ(a.GetType(), OBJECT_TYPE_AVATAR);
    // The type is not received from the wire, so each derived record has to set it on
    // construction; a plain TObject stays at 0.
    EXPECT_EQ(TMonster().GetType(), OBJECT_TYPE_MONSTER);
    EXPECT_EQ(TNPC().GetType(), OBJECT_TYPE_NPC);
    EXPECT_EQ(TNPC().GetNpcTemplateID(), 0);
    EXPECT_EQ(TWorldItem().GetType(), OBJECT_TYPE_WORLDITEM);
    EXPECT_EQ(TObject().GetType(), 0u);
    EXPECT_TRUE(TObject().SetJoinedSessionID(3));
}

TEST(AvatarRecord, AssignmentKeepsTheLocalFields) {
    TAvatar received;
    received.SetID(5);
    received.SetLastZoneID(9);
    received.SetCostumeDisplay(true);
    received.SetNickname("new");
    // A value no avatar has by itself, so it would be seen if assignment copied the type.
    received.SetType(77);
    received.SetBuff({0x1, 100, 3, 0.0f, 2});

    TAvatar entity;
    // Differs from both the 9 in the source and the initial -1, so the check below tells a kept
    // value from a copied or a reset one.
    entity.SetLastZoneID(1);
    entity = received;
    EXPECT_EQ(entity.GetID(), 5u);
    EXPECT_STREQ(entity.GetNickname(), "new");
    EXPECT_EQ(entity.GetBuffCount(), 1);
    EXPECT_EQ(entity.GetType(), OBJECT_TYPE_AVATAR);
    EXPECT_EQ(entity.GetLastZoneID(), 1);
    EXPECT_FALSE(entity.GetCostumeDisplay());

    // A new object has no earlier values to keep, so the fields left out of the copy get their
    // construction values: the last zone is -1, not 9.
    TAvatar copy(received);
    EXPECT_EQ(copy.GetType(), OBJECT_TYPE_AVATAR);
    EXPECT_EQ(copy.GetLastZoneID(), -1);
    EXPECT_FALSE(copy.GetCostumeDisplay());
    EXPECT_STREQ(copy.GetNickname(), "new");
}

TEST(ObjectRecords, CopiesTakeOnlyTheirFields) {
    TMonster m;
    m.SetID(3);
    m.SetJoinedSessionID(8);
    m.SetMonHP(12.5f);
    m.SetLastZoneID(2);
    TMonster m2;
    // ID and HP are carried over, but the joined session and the last zone stay at the target's 0
    // and -1.
    m2 = m;
    EXPECT_EQ(m2.GetID(), 3u);
    EXPECT_EQ(m2.GetMonHP(), 12.5f);
    EXPECT_EQ(m2.GetJoinedSessionID(), 0);
    EXPECT_EQ(m2.GetLastZoneID(), -1);

    TNPC n;
    n.SetID(4);
    n.SetNpcTemplateID(40);
    TNPC n2;
    n2.SetNpcTemplateID(41);
    // The NPC's template ID is not part of the assignment: the target keeps its own 41 while
    // taking over ID 4.
    n2 = n;
    EXPECT_EQ(n2.GetID(), 4u);
    EXPECT_EQ(n2.GetNpcTemplateID(), 41);

    TWorldItem w;
    w.SetWorldItemUUID("u");
    w.SetPriority(6);
    const TWorldItem w2(w);
    EXPECT_STREQ(w2.GetWorldItemUUID(), "u");
    EXPECT_EQ(w2.GetPriorityID(), 6u);
}

TEST(AvatarRecord, AppearanceElementsAreCheckedAgainstTheSize) {
    TAvatar a;
    // Reading an element of an empty list gives 0 instead of failing, and the weapon kind, which
    // is derived from element 11, is then 0 too.
    EXPECT_EQ(a.GetAppearanceElement(11), 0);
    EXPECT_EQ(a.GetWeaponItemKind(), 0);
    a.SetAppearanceElement(1, 5);  // nothing there yet
    EXPECT_TRUE(a.GetAppearance().empty());

    a.SetAppearance(std::vector<std::int32_t>(11, 0));
    a.SetAppearanceElement(11, 23 * 10000 + 15);
    EXPECT_EQ(a.GetWeaponItemKind(), 23);
    // The division truncates towards zero: -230015 / 10000 is -23, not -24.
    a.SetAppearanceElement(11, -(23 * 10000 + 15));
    EXPECT_EQ(a.GetWeaponItemKind(), -23);
    // Element numbers start at 1, so with 11 elements both 0 and 12 are outside. Writes there are
    // ignored and reads give 0.
    for (int n : {0, -1, 12, 1 << 30}) {
        a.SetAppearanceElement(n, 9);
        EXPECT_EQ(a.GetAppearanceElement(n), 0) << n;
    }
    a.SetCostume({1, 2});
    // Costume elements are numbered from 1 as well: 2 changes the last of the two, and 3 neither
    // writes nor extends the list.
    a.SetCostumeElement(2, 7);
    a.SetCostumeElement(3, 7);
    EXPECT_EQ(a.GetCostume(), (std::vector<std::int32_t>{1, 7}));
}

TEST(AvatarRecord, StateBits) {
    TAvatar a;
    a.SetAvatarState(7);
    // Clearing the transparent bit, 4, turns 7 into 3; the PPK and shop bits must not be touched.
    a.SetTransparentFlag(false);
    EXPECT_EQ(a.GetAvatarState(), 3u);
    a.SetPPKState(false);
    a.SetShopState(false);
    EXPECT_EQ(a.GetAvatarState(), 0u);
    // A bit without a setter of its own has to survive the change of another: 0x100 becomes 0x104.
    a.SetAvatarState(0x100);
    a.SetTransparentFlag(true);
    EXPECT_EQ(a.GetAvatarState(), 0x104u);
}

_BUFF_DATA Buff(std::uint32_t type, std::uint16_t value, float fvalue, std::int16_t count) {
    _BUFF_DATA b;
    b.m_nBuffType = type;
    b.m_nValue = value;
    b.m_fValue = fvalue;
    b.m_nCount = count;
    return b;
}

TEST(AvatarBuffs, SetFindSumAndCountDown) {
    TAvatar a;
    a.SetBuff(Buff(0x13, 1, 0, 5));
    // A stored buff matches if it has every bit of the new type: 0x13 & 0x12 is 0x12. The whole
    // entry is replaced, so bit 0x1 is gone afterwards and the search for it below gives -1.
    a.SetBuff(Buff(0x12, 2, 0, 6));  // matches the first: replaced in place
    EXPECT_EQ(a.GetBuffCount(), 1);
    EXPECT_EQ(a.GetBuff(0).m_nBuffType, 0x12u);
    a.SetBuff(Buff(0x20, 0, 0, 1));
    EXPECT_EQ(a.GetBuffCount(), 2);
    EXPECT_EQ(a.IsBuff(static_cast<_ENUM_BUFF_TYPE>(0x20)), 1);
    EXPECT_EQ(a.IsBuff(static_cast<_ENUM_BUFF_TYPE>(0x1)), -1);
    // An index outside the list, behind the end or negative, yields a buff of type 0.
    EXPECT_EQ(a.GetBuff(2).m_nBuffType, 0u);
    EXPECT_EQ(a.GetBuff(-1).m_nBuffType, 0u);

    TAvatar f;
    f.SetBuff(Buff(0x10, 0, 1.5f, 1));
    f.SetBuff(Buff(0x30, 0, 2.5f, 1));  // the 0x10 buff lacks bit 0x20: appended
    EXPECT_EQ(f.GetBuffCount(), 2);
    // Both buffs contain bit 0x10, so their float values are added: 1.5 + 2.5.
    EXPECT_FLOAT_EQ(f.IsBuffValue(static_cast<_ENUM_BUFF_TYPE>(0x10)), 4.0f);
    TAvatar i;
    i.SetBuff(Buff(0x3, 3, 9, 1));
    i.SetBuff(Buff(0x5, 4, 9, 1));
    // Here the integer values are summed, 3 + 4, and the float 9s are left out.
    EXPECT_FLOAT_EQ(i.IsBuffValue(static_cast<_ENUM_BUFF_TYPE>(0x1)), 7.0f);
    EXPECT_FLOAT_EQ(i.IsBuffValue(static_cast<_ENUM_BUFF_TYPE>(0x8)), 0.0f);

    TAvatar c;
    c.SetBuff(Buff(0x1, 0, 0, 1));
    c.SetBuff(Buff(0x2, 0, 0, 2));
    c.SetBuff(Buff(0x4, 0, 0, 1));
    c.SetBuff(Buff(0x8, 0, 0, 0));
    // A buff is removed when its count reaches exactly 0. The counts 1, 2, 1, 0 become 0, 1, 0,
    // -1, so 0x2 and 0x8 remain; one that starts at 0 goes negative and is not removed.
    c.DeCountBuff();
    ASSERT_EQ(c.GetBuffCount(), 2);
    EXPECT_EQ(c.GetBuff(0).m_nBuffType, 0x2u);
    EXPECT_EQ(c.GetBuff(0).m_nCount, 1);
    EXPECT_EQ(c.GetBuff(1).m_nCount, -1);
}

}  // namespace
