/*
 * Covers chat, movement, items, goods, upgrades and combat, with the packet each call must send.
 * The combat rows begin with the shared Attack() prefix, which contains clock readings, so they
 * match just while the test's clock is set to the moment that prefix assumes. The other rows
 * depend on nothing but their arguments and, where a reply is awaited, on the proxy's next id
 * being kID.
 */
#include "tests/netlib/cs_request_rows.h"

namespace cstest {

// The builders of the WORLD group, called with known arguments; synchronous ones run into their (zero)
// time-out after sending, which is all the bytes need.
std::vector<GoldenRow> ProxyRowsWorld() {
    // CS_PutonItem is passed this status although its packet has no id, so look at the expected
    // bytes, not at the arguments, to see whether a request carries one.
    std::uint32_t st = 0;
    std::int32_t i32 = 0;
    // Serves as output of the upgrade, treasure and gamble requests. CS_Gamble_Item gets it for
    // two outputs, which is harmless because the row checks just the bytes sent.
    std::uint64_t u64 = 0;
    TItem item;
    // An output list, unlike the {} in the same CS_Gamble_Item call: the {} is an input and sends
    // its count U16(0), while items sends nothing.
    std::vector<TItem> items;
    // An attack row is the prefix plus its own fields. CS_Avatar_AttackMonster(7, 3) expects type
    // 2012, target 7, tick 1,000,000, second 5, millisecond 250 and then I32(3). The skill attacks
    // add the skill id after that, and CS_Avatar_SkillBuffAvatar adds nothing. In CS_AvatarMove
    // the position (1.5, 9, 2.5) leaves as 1.5 and 2.5, followed by the angle 0.25 and the speed
    // 3.
    return {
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
             // The capacities 20 and 200 do not show in the packet: the expected strings are built
             // from the text alone, just as for builders that take a plain string.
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
             // The u64 between 5 and 7 is an output in the midst of the inputs, so the packet goes
             // from I16(5) directly to I16(7). The list {10, 11, 12} leaves as the count 3 and
             // then its three 16-bit values. The last three arguments are outputs too.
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
             // Mixed widths: the first value is sent in 16 bits, the other two in 32 bits each.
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
             // Going back from goods, both values are 16 bits wide, so this packet is shorter than
             // that of CS_Item_To_Goods.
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
             // Here the first value is the 32-bit one and the other two take 16 bits, the reverse
             // of the CS_Item_To_Goods layout.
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
             // Two lists follow each other, each with its own count: {3} gives 1, 3 and {4, 5}
             // gives 2, 4, 5. Without the counts the server could not tell where the first one
             // ends. Then 6 takes 32 bits, 7 and 8 take 16 each, and the u64 between 7 and 8 is an
             // output that is not sent.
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
    };
}

}  // namespace cstest
