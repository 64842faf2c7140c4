/*
 * Pins down how item, skill and goods records travel in a packet and how they turn into one
 * another. One test writes all three and reads them back, another fixes the exact bytes of an
 * item. The rest check the places derived from an item index, the conversion of a skill into
 * goods, and what Init leaves untouched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "netlib/item_records.h"
#include "tests/support/masked_wire.h"

namespace {

using testsupport::MaskedWire;

TEST(ItemRecords, RoundTripKeepsLocalFields) {
    TItem item;
    item.SetAvatarIndex(2);
    item.SetItemIndex(2015);
    item.SetItemID(230015);
    item.SetItemOptionID(-3);
    item.SetTempUUID(77);
    item.SetItemCount(100000);
    TSkill skill;
    skill.SetSkillIndex(4);
    skill.SetSkillID(1200003);
    skill.SetSkillExp(40);
    skill.SetTempUUID(-5);
    TGoods goods;
    goods = item;
    // The price is set after the assignment because an item has none to bring along.
    goods.SetPrice(900);

    CNTPacket out;
    out << std::uint16_t{16037} << std::uint16_t{0} << item << skill << goods;
    // The 4-byte header is followed by 16 bytes of item, 12 of skill and 20 of goods, 52 in all;
    // the wire sizes below add up to 48 without the header.
    EXPECT_EQ(out.GetBufSize(), 4 + 16 + 12 + 20);
    EXPECT_EQ(NTWireSize(item) + NTWireSize(skill) + NTWireSize(goods), 48u);

    CNTPacket in = testsupport::Reread(out);
    TItem item2;
    // User index, item UUID and the skill's avatar index are not on the wire. They are set before
    // reading to prove that extraction leaves them alone.
    item2.SetUserIndex(8);
    item2.SetItemUUID("uuid");
    TSkill skill2;
    skill2.SetAvatarIndex(6);
    TGoods goods2;
    in >> item2 >> skill2 >> goods2;
    EXPECT_EQ(item2.GetAvatarIndex(), 2);
    EXPECT_EQ(item2.GetItemIndex(), 2015);
    EXPECT_EQ(item2.GetItemID(), 230015);
    EXPECT_EQ(item2.GetItemOptionID(), -3);
    EXPECT_EQ(item2.GetTempUUID(), 77);
    EXPECT_EQ(item2.GetItemCount(), 100000);
    EXPECT_EQ(item2.GetUserIndex(), 8);
    EXPECT_STREQ(item2.GetItemUUID(), "uuid");
    EXPECT_EQ(skill2.GetSkillIndex(), 4);
    EXPECT_EQ(skill2.GetSkillID(), 1200003);
    EXPECT_EQ(skill2.GetSkillExp(), 40);
    EXPECT_EQ(skill2.GetTempUUID(), -5);
    EXPECT_EQ(skill2.GetAvatarIndex(), 6);
    EXPECT_EQ(goods2.GetGoodsID(), 230015);
    EXPECT_EQ(goods2.GetPrice(), 900);
    EXPECT_EQ(goods2.GetItemCount(), 100000);
    EXPECT_EQ(goods2.GetTempUUID(), 77);
}

TEST(ItemRecords, GoldenItemBytes) {
    TItem item;
    // Each byte of the multi-byte values is different, so a swapped field or byte order shows up
    // in the comparison.
    item.SetAvatarIndex(1);
    item.SetItemIndex(0x0203);
    item.SetItemID(0x04050607);
    item.SetItemOptionID(0x0809);
    item.SetTempUUID(0x0A0B);
    item.SetItemCount(0x0C0D0E0F);
    CNTPacket out;
    out << std::uint16_t{2002} << std::uint16_t{0} << item;
    const unsigned char m = kTrafficMask;
    using B = std::vector<unsigned char>;
    // Fields are little-endian and only the lowest byte of each is XORed with the mask: 0x0203
    // becomes 0x03 ^ m, 0x02. The header stays plain, and its second value, written as 0, holds
    // the total size 4 + 16 = 20.
    EXPECT_EQ(testsupport::PacketBytes(out), (B{0xD2,
                                                0x07,
                                                20,
                                                0,
                                                static_cast<unsigned char>(1 ^ m),
                                                0,
                                                static_cast<unsigned char>(0x03 ^ m),
                                                0x02,
                                                static_cast<unsigned char>(0x07 ^ m),
                                                0x06,
                                                0x05,
                                                0x04,
                                                static_cast<unsigned char>(0x09 ^ m),
                                                0x08,
                                                static_cast<unsigned char>(0x0B ^ m),
                                                0x0A,
                                                static_cast<unsigned char>(0x0F ^ m),
                                                0x0E,
                                                0x0D,
                                                0x0C}));
}

TEST(ItemRecords, DerivedPlaces) {
    struct Case {
        // The slot is index / 1000, the tab index / 100 and the cell index % 100, so 2015 gives 2,
        // 20 and 15. Division truncates toward zero, which makes -205 slot 0, tab -2 and cell -5.
        std::int16_t index, slot, tab, cell;
    };
    for (const Case& c :
         {Case{2015, 2, 20, 15}, Case{-205, 0, -2, -5}, Case{0, 0, 0, 0}, Case{32767, 32, 327, 67}}) {
        TItem item;
        item.SetItemIndex(c.index);
        EXPECT_EQ(item.GetItemSlotIndex(), c.slot) << c.index;
        EXPECT_EQ(item.GetWarehouseTabIndex(), c.tab) << c.index;
        EXPECT_EQ(item.GetWarehouseSlotIndex(), c.cell) << c.index;
    }
}

TEST(ItemRecords, GoodsFromSkillAndInitKeepsTempUUID) {
    TSkill skill;
    skill.SetSkillExp(40);
    skill.SetSkillID(1100001);
    skill.SetSkillIndex(3);
    skill.SetSkillUUID("s-1");
    TGoods goods;
    goods.SetPrice(900);
    goods.SetItemOptionID(5);
    // The skill's experience of 40 becomes the item count as well, the option id is reset to 0,
    // and the price of 900 survives because a skill carries none.
    goods = skill;
    EXPECT_EQ(goods.GetItemOptionID(), 0);
    EXPECT_EQ(goods.GetItemCount(), 40);
    EXPECT_EQ(goods.GetSkillExp(), 40);
    EXPECT_EQ(goods.GetPrice(), 900);
    EXPECT_EQ(goods.GetGoodsIndex(), 3);
    EXPECT_STREQ(goods.GetGoodsUUID(), "s-1");

    // Init does not touch the temporary UUID, so construction has to zero it separately.
    EXPECT_EQ(TItem().GetTempUUID(), 0);
    EXPECT_EQ(TSkill().GetTempUUID(), 0);
    EXPECT_EQ(TGoods().GetTempUUID(), 0);
    TItem item;
    item.SetTempUUID(7);
    item.SetItemID(5);
    // Clears the item id but keeps the 7, so a record can be reset without losing its temporary
    // UUID.
    item.Init();
    EXPECT_EQ(item.GetTempUUID(), 7);
    EXPECT_EQ(item.GetItemID(), 0);
}

}  // namespace
