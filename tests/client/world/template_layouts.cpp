/*
 * Builds sample template records in pairs: a Distinct function fills a spec struct, and the
 * LaidOut function after it writes the same values as literals into a ByteWriter. Neither half
 * calls the other or a fixture writer, so a changed value or field has to be edited by hand in
 * both. Many values equal the field's 1-based place in the record, which makes a misplaced field
 * easy to name from its value. FileOfRecords joins laid-out records into a counted section, while
 * LaidOutQuizFile writes its own count because its sets nest questions and answers.
 */
#include "tests/client/world/template_layouts.h"

#include <bit>

namespace worldtest {

fixtures::ItemTemplateSpec DistinctItem() {
    // From attackMin on, each number is the field's place among the record's 57 values, with
    // strings and array elements counted: desc is the 22nd, so price is 23. A field inserted in
    // the middle shifts all the numbers after it.
    fixtures::ItemTemplateSpec r;
    r.kind = 11, r.itemID = 10101, r.value3 = 3, r.tribe = 2, r.value5 = 5;
    r.name = "Blade", r.name2 = "Second";
    r.size = 6, r.attackMin = 9, r.attackMax = 10, r.defence = 11, r.reqLevel = 12;
    // Float fields get a fraction that binary floats hold exactly, so a value that passes through
    // an integer on the way loses its .5 and shows up.
    r.reqStats = {13.5f, 14.5f, 15.5f, 16.5f, 17.5f, 18.5f};
    r.value19 = 19, r.critical = 20, r.overpower = 21, r.desc = "A blade";
    r.price = 23, r.value24 = 24, r.attackSpeed = 25.5f, r.maxDurability = 26, r.durabilityFlag = 27;
    r.range = 28.5f, r.value29 = 29, r.attribute = 30, r.optionID = 31, r.scrollID = 32, r.glowEffectID = 33;
    r.mesh = "Blade.msh", r.mat1 = "mat_a", r.mat2 = "mat_b", r.value37 = 37, r.icon = "icon_a",
    r.icon2 = "icon_b";
    r.trailWidth = 40.5f, r.trailLength = 41.5f, r.colour = "BLUE", r.effectMesh = "glow.fix";
    r.value44 = 44, r.lunePrice = 45, r.trade = {46, 47, 48, 49, 50, 51}, r.usageTime = 52;
    r.bonus = {53.5f, 54.5f, 55.5f, 56.5f, 57.5f};
    return r;
}

fixtures::ByteWriter LaidOutItem() {
    fixtures::ByteWriter w;
    w.I32(11).I32(10101).I32(3).I32(2).I32(5).String("Blade").String("Second");
    w.I32(6).I32(9).I32(10).I32(11).I32(12);
    w.F32(13.5f).F32(14.5f).F32(15.5f).F32(16.5f).F32(17.5f).F32(18.5f);
    w.I32(19).I32(20).I32(21).String("A blade");
    w.I32(23).I32(24).F32(25.5f).I32(26).I32(27).F32(28.5f).I32(29).I32(30).I32(31).I32(32).I32(33);
    // The 37 is a two-byte field between four-byte ones and strings. Written as I32 it would push
    // everything after it two bytes on.
    w.String("Blade.msh").String("mat_a").String("mat_b").I16(37).String("icon_a").String("icon_b");
    w.F32(40.5f).F32(41.5f).String("BLUE").String("glow.fix").I32(44).I32(45);
    // The six trade values are two bytes each, 12 bytes in all, unlike the four-byte fields on
    // both sides of them.
    for (int16_t v : {46, 47, 48, 49, 50, 51}) w.I16(v);
    w.I32(52);
    for (float v : {53.5f, 54.5f, 55.5f, 56.5f, 57.5f}) w.F32(v);
    return w;
}

fixtures::SkillTemplateSpec DistinctSkill(const std::string& name) {
    fixtures::SkillTemplateSpec r;
    // The numbers follow the field's place here too: the two icons are the 32nd and 33rd values,
    // so effectScriptID is 34.
    r.skillID = 1100001, r.name = name, r.value3 = 3, r.weaponType = 4, r.tribe = 5, r.property = 6;
    r.price = 7, r.reqLevel = 8, r.targetFlags = 9, r.value10 = 10, r.rangeMode = 11, r.addRange = 12.5f;
    r.ownRange = 13, r.value14 = 14, r.attackSpeed = 15.5f, r.chargeTime = 16.5f, r.mpCost = 17.5f;
    r.skillLevel = 18, r.value19 = 19, r.expGoal = 20, r.nextSkillID = 21, r.value22 = 22, r.attackType = 23;
    r.hpRecoveryMin = 24, r.hpRecoveryMax = 25, r.value26 = 26, r.value27 = 27;
    r.attack = 28.5f, r.defence = 29.5f, r.critical = 30.5f, r.buffDuration = 31;
    r.icon = "s_icon", r.icon2 = "s_icon2", r.effectScriptID = 34, r.attackMotion = 35;
    r.upgradeText = "up one", r.upgradeText2 = "up two";
    return r;
}

fixtures::ByteWriter LaidOutSkill(const std::string& name) {
    fixtures::ByteWriter w;
    // Two-byte and four-byte integers alternate without a pattern in this record, so the widths
    // have to be taken from here and not from the spec's assignments, which look the same for
    // both.
    w.I32(1100001).String(name).I16(3).I32(4).I16(5).I16(6);
    w.I32(7).I16(8).I16(9).I16(10).I16(11).F32(12.5f);
    w.I32(13).I32(14).F32(15.5f).F32(16.5f).F32(17.5f);
    w.I32(18).I32(19).I32(20).I32(21).I32(22).I16(23);
    w.I32(24).I32(25).I32(26).I32(27);
    w.F32(28.5f).F32(29.5f).F32(30.5f).I32(31).String("s_icon").String("s_icon2");
    w.I32(34).I32(35).String("up one").String("up two");
    return w;
}

fixtures::ItemOptionSpec DistinctItemOption() {
    // Filled by position: the id, six floats, three integers. Reordering the spec's members
    // changes what these values mean without touching this line.
    return {7, {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}, {8, 9, 10}};
}

fixtures::ByteWriter LaidOutItemOption() {
    fixtures::ByteWriter w;
    w.I32(7).F32(1.5f).F32(2.5f).F32(3.5f).F32(4.5f).F32(5.5f).F32(6.5f).I32(8).I32(9).I32(10);
    return w;
}

fixtures::CostumeSpec DistinctCostume() {
    return {50001, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
}

fixtures::ByteWriter LaidOutCostume() {
    fixtures::ByteWriter w;
    w.I32(50001);
    // The bound is inclusive: twelve looks, 1 to 12, matching the spec's list.
    for (int32_t look = 1; look <= 12; ++look) w.I32(look);
    return w;
}

fixtures::ScrollItemSpec DistinctScrollItem() {
    // The first value is negative to show that the sign survives: -3 in two bytes is 0xFFFD, which
    // an unsigned read would turn into 65533.
    return {-3, 23, 4, 5, 6, {7, 8, 9, 10}, 11};
}

fixtures::ByteWriter LaidOutScrollItem() {
    fixtures::ByteWriter w;
    // Only the 5 and the 6 are four bytes wide, and they sit between two-byte fields, so a wrong
    // width on either side moves the rest of the record.
    w.I16(-3).I16(23).I16(4).I32(5).I32(6).I16(7).I16(8).I16(9).I16(10).I16(11);
    return w;
}

fixtures::AvtClientTemplateSpec DistinctAvatarClient() {
    // The fractions mark the two floats between the integers. All four fields are four bytes, so a
    // swap would leave the size the same and change only the contents.
    return {2, 40.5f, 180.5f, 7};
}

fixtures::ByteWriter LaidOutAvatarClient() {
    fixtures::ByteWriter w;
    w.I32(2).F32(40.5f).F32(180.5f).I32(7);
    return w;
}

fixtures::AvtTemplateSpec DistinctAvatarClass() {
    fixtures::AvtTemplateSpec r;
    // Cut to 16 bits, 0x10003 would become 3, so a loader or writer that narrows the id gives a
    // visibly different one.
    r.templateID = 0x10003, r.boneName = "xena", r.name2 = "Xena", r.value4 = 4,
    r.values = {5, 6, 7, 8, 9, 10};
    r.looks = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    r.homeWorld = 23, r.homeX = 24.5f, r.homeZ = 25.5f, r.attackSpeed = 26.5f;
    return r;
}

fixtures::ByteWriter LaidOutAvatarClass() {
    fixtures::ByteWriter w;
    w.I32(0x10003).String("xena").String("Xena").I32(4);
    // One run covers two spec members: 5 to 10 are the six values and 11 to 22 the twelve looks.
    // The file has no count or gap between them.
    for (int32_t v = 5; v <= 22; ++v) w.I32(v);
    w.I32(23).F32(24.5f).F32(25.5f).F32(26.5f);
    return w;
}

fixtures::AniTemplateSpec DistinctAniTemplate() {
    // The effect text is stored as a plain string, so its comment mark and the comma-separated
    // numbers after it belong to the bytes and must match the laid-out copy character for
    // character.
    return {2103001,     "Attack01.ANI",
            {3, 4, 5},   6.5f,
            "Swing.WAV", 8,
            9,           "EFT_NUM 2 EFT_ID 1 2 3 // note EFT_ID 4,5,6",
            11.5f,       12.5f,
            13,          14,
            15,          16.5f};
}

fixtures::ByteWriter LaidOutAniTemplate() {
    fixtures::ByteWriter w;
    w.I32(2103001).String("Attack01.ANI").I32(3).I32(4).I32(5).F32(6.5f).String("Swing.WAV").I32(8).I32(9);
    // 13 is four bytes wide, but 14 and 15 are two each, although the spec lists the three alike.
    w.String("EFT_NUM 2 EFT_ID 1 2 3 // note EFT_ID 4,5,6").F32(11.5f).F32(12.5f).I32(13).I16(14).I16(15);
    w.F32(16.5f);
    return w;
}

fixtures::LevelSpec DistinctLevel() {
    // 70000 and 80000 don't fit in 16 bits: narrowed, they would come out as 4464 and 14464.
    return {-3, 70000, 80000};
}

fixtures::ByteWriter LaidOutLevel() {
    fixtures::ByteWriter w;
    w.I16(-3).I32(70000).I32(80000);
    return w;
}

fixtures::MonsterTemplateSpec DistinctMonster() {
    fixtures::MonsterTemplateSpec r;
    r.templateID = 0x00011389, r.name = "Dune Wolf", r.values3 = {3, 4, 5, 6}, r.nameColor = 7;
    // Array members are named after the place of their first element: values8 holds places 8 to
    // 14, so maxHP is the 15th value.
    r.values8 = {8, 9, 10, 11, 12, 13, 14}, r.maxHP = 15.5f, r.hpRecovery = 16.5f, r.moveCycle = 17.5f;
    r.values18 = {18, 19, 20, 21}, r.shorts22 = {22, 23}, r.values24 = {24, 25, 26, 27, 28}, r.value29 = 29;
    r.values30 = {30, 31, 32}, r.monStateID = 33, r.values34 = {34, 35}, r.blocking = 36, r.sizeX = 37;
    r.sizeZ = 38;
    return r;
}

fixtures::ByteWriter LaidOutMonster() {
    fixtures::ByteWriter w;
    w.I32(0x00011389).String("Dune Wolf").I32(3).I32(4).I32(5).I32(6).I32(7);
    for (int32_t v = 8; v <= 14; ++v) w.I32(v);
    w.F32(15.5f).F32(16.5f).F32(17.5f).I32(18).I32(19).I32(20).I32(21).I16(22).I16(23);
    for (int32_t v = 24; v <= 28; ++v) w.I32(v);
    // Single two-byte fields (29, 33) stand between groups of four-byte ones here, and the record
    // ends in three two-byte fields.
    w.I16(29).I32(30).I32(31).I32(32).I16(33).I32(34).I32(35).I16(36).I16(37).I16(38);
    return w;
}

fixtures::MonStateSpec DistinctMonState() {
    // The text names the same id that DistinctMonster uses, 0x11389, so the two records can be
    // used together.
    return {7, "MON_ID 0x11389"};
}

fixtures::ByteWriter LaidOutMonState() {
    fixtures::ByteWriter w;
    w.I32(7).String("MON_ID 0x11389");
    return w;
}

fixtures::NpcItemDataSpec DistinctNpcItemData() {
    // The last member is a list of number and text pairs. The second number is negative to check
    // the sign of a two-byte field inside a list.
    return {12, "Welcome", "Hesk", "third", "fourth", "dropped", 7, {{3, "buy"}, {-4, "sell"}}};
}

fixtures::ByteWriter LaidOutNpcItemData() {
    fixtures::ByteWriter w;
    w.I16(12).String("Welcome").String("Hesk").String("third").String("fourth").String("dropped").I16(7);
    // The 2 is the number of pairs. It has no member in the spec and comes from the list's length,
    // so adding a pair there means raising it here.
    w.I32(2).I16(3).String("buy").I16(-4).String("sell");
    return w;
}

fixtures::NpcItemTemplateSpec DistinctNpcItemTemplate() {
    // The zero inside the first list is an ordinary element and is counted, and the second warp
    // has negative coordinates and an empty name, which still takes its place in the record.
    return {
        12, "dropped", 0x4005, {1001, 0, 1002}, {77, 78}, {5, 6}, {{9, 100, 200, "Port"}, {8, -1, -2, ""}}};
}

fixtures::ByteWriter LaidOutNpcItemTemplate() {
    fixtures::ByteWriter w;
    w.I16(12).String("dropped").I16(0x4005);
    // Each of the four lists has its own four-byte count in front, also where the elements are
    // only two bytes wide, as in the third list.
    w.I32(3).I32(1001).I32(0).I32(1002);
    w.I32(2).I32(77).I32(78);
    w.I32(2).I16(5).I16(6);
    // A warp is a two-byte number, two four-byte ones and a string, so its length depends on the
    // name and the next warp has no fixed offset.
    w.I32(2).I16(9).I32(100).I32(200).String("Port").I16(8).I32(-1).I32(-2).String("");
    return w;
}

std::vector<fixtures::QuizSetSpec> DistinctQuizSets() {
    fixtures::QuizQuestionSpec q1{1, 2, "Which sea?", {}};
    // Each question has four answer lists by index. Those not assigned here stay empty: lists 1
    // and 3 of the first question, and 0 to 2 of the second.
    q1.answers[0] = {{3, 4, "North"}, {5, 6, "South"}};
    q1.answers[2] = {{7, 8, "East"}};
    fixtures::QuizQuestionSpec q2{9, 10, "", {}};
    q2.answers[3] = {{11, 12, "West"}};
    // Id 20 comes twice on purpose, with different titles. The file keeps both sets in this order.
    return {{20, "Seas", {q1, q2}}, {20, "later", {}}, {21, "", {}}};
}

fixtures::ByteWriter LaidOutQuizFile() {
    fixtures::ByteWriter w;
    // The file's own count of sets, so this result must not be passed through FileOfRecords, which
    // would put a second count in front.
    w.I32(3);
    // Set 20, two questions.
    w.I16(20).String("Seas").I32(2);
    w.I16(1).I16(2).String("Which sea?");
    // Four answer lists follow every question, each with its count, and an empty one is a bare
    // zero. Here the counts run 2, 0, 1, 0. Leaving out a zero would make the next count be read
    // for the wrong list.
    w.I32(2).I16(3).I16(4).String("North").I16(5).I16(6).String("South");
    w.I32(0);
    w.I32(1).I16(7).I16(8).String("East");
    w.I32(0);
    w.I16(9).I16(10).String("");
    w.I32(0).I32(0).I32(0);
    w.I32(1).I16(11).I16(12).String("West");
    // Set 20 again, and set 21, without questions.
    w.I16(20).String("later").I32(0);
    w.I16(21).String("").I32(0);
    return w;
}

fixtures::ByteWriter FileOfRecords(std::initializer_list<fixtures::ByteWriter> records) {
    fixtures::ByteWriter w;
    // The count is four bytes and is written even for an empty list, which then gives a section of
    // just a zero.
    w.I32(static_cast<int32_t>(records.size()));
    // Records follow one another with no length or padding between them, so a reader can find the
    // next one only by reading each field at its right width.
    for (const fixtures::ByteWriter& r : records) w.Bytes(r.Data().data(), r.Size());
    return w;
}

fixtures::WorldPathSpec DistinctWorldPath() {
    // The doubled backslashes are C++ escapes; each is one byte in the record.
    return {0x10200, "data\\w200", "tex\\w200", "map\\w200.map", "obj\\w200", "list\\w200.lst", "rain2.shd"};
}

fixtures::ByteWriter LaidOutWorldPath() {
    fixtures::ByteWriter w;
    w.I32(0x10200).String("data\\w200").String("tex\\w200").String("map\\w200.map").String("obj\\w200");
    w.String("list\\w200.lst").String("rain2.shd");
    return w;
}

fixtures::EffectPresetSpec DistinctEffectPreset() {
    fixtures::EffectPresetSpec p{0x10031, {}, "spark.dds", {34, 35}, "second", 0x10037, 9, 0x10039, 40};
    // Gives numbers[i] the value 2 + i, its place in the record, up to 32 for the last of the 31.
    for (size_t i = 0; i < p.numbers.size(); ++i) p.numbers[i] = static_cast<uint32_t>(2 + i);
    // Must come after the loop, which has just put 2 here. The bits of 1.5f are kept (0x3FC00000),
    // where a plain conversion would store 1, so the bytes equal the F32(1.5f) in the layout.
    p.numbers[0] = std::bit_cast<uint32_t>(1.5f);
    return p;
}

fixtures::ByteWriter LaidOutEffectPreset() {
    fixtures::ByteWriter w;
    w.I32(0x10031).F32(1.5f);
    // The 30 numbers after the float: 3 to 32.
    for (int32_t v = 3; v <= 32; ++v) w.I32(v);
    w.String("spark.dds").I16(34).I16(35).String("second").I32(0x10037).I16(9).I32(0x10039).I16(40);
    return w;
}

fixtures::RestatusSpec DistinctRestatus() {
    return {0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 0x10006};
}

fixtures::ByteWriter LaidOutRestatus() {
    fixtures::ByteWriter w;
    // Six four-byte values in a row, each needing more than 16 bits, so narrowing any of them
    // shortens the record.
    for (int32_t v = 0x10001; v <= 0x10006; ++v) w.I32(v);
    return w;
}

fixtures::PKResetSpec DistinctPKReset() {
    return {0x10001, 0x10002, 0x10003, 0x10004};
}

fixtures::ByteWriter LaidOutPKReset() {
    fixtures::ByteWriter w;
    for (int32_t v = 0x10001; v <= 0x10004; ++v) w.I32(v);
    return w;
}

fixtures::GambleSpec DistinctGamble() {
    return {3, 4, {0x10005, 6, 7, 8, 9, 10, 11}, {12, 13, 14, 15, 16}, {0x10017, 18, 19, 20, 21, 22}};
}

fixtures::ByteWriter LaidOutGamble() {
    fixtures::ByteWriter w;
    // The seven wide values start with 0x10005, written apart because it doesn't fit the run 6 to
    // 11.
    w.I16(3).I16(4).I32(0x10005);
    for (int32_t v = 6; v <= 11; ++v) w.I32(v);
    // Five two-byte values between two groups of four-byte ones.
    for (int16_t v = 12; v <= 16; ++v) w.I16(v);
    w.I32(0x10017);
    for (int32_t v = 18; v <= 22; ++v) w.I32(v);
    return w;
}

fixtures::PKTemplateSpec DistinctPKTemplate() {
    return {-7, "Outlaw", 2, 3, 4, 0.25f, 0.5f, 0.75f};
}

fixtures::ByteWriter LaidOutPKTemplate() {
    fixtures::ByteWriter w;
    // The floats start right after the three single bytes; the record has no padding to align
    // them.
    w.I32(-7).String("Outlaw").U8(2).U8(3).U8(4).F32(0.25f).F32(0.5f).F32(0.75f);
    return w;
}

fixtures::ClientNoticeSpec DistinctClientNotice() {
    return {"Server restarts at noon", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
}

fixtures::ByteWriter LaidOutClientNotice() {
    fixtures::ByteWriter w;
    w.String("Server restarts at noon");
    // Ten single bytes follow the text directly, with no count, since their number is fixed.
    for (uint8_t v = 1; v <= 10; ++v) w.U8(v);
    return w;
}

fixtures::JewelMixtureSpec DistinctJewelMixture() {
    return {7, "Ruby", {0x10001, 2, 3, 4, 5, 6}, {0x10007, 8, 9, 10, 11}, 0x10012};
}

fixtures::ByteWriter LaidOutJewelMixture() {
    fixtures::ByteWriter w;
    w.I16(7).String("Ruby").I32(0x10001);
    // Both lists and the closing value are plain four-byte integers with no counts, twelve in all,
    // so only the values show where one member ends and the next begins.
    for (int32_t v = 2; v <= 6; ++v) w.I32(v);
    w.I32(0x10007);
    for (int32_t v = 8; v <= 11; ++v) w.I32(v);
    w.I32(0x10012);
    return w;
}

fixtures::EventNoticeSpec DistinctEventNotice() {
    return {{4, 5, 6, 7}, "Harvest", "Double drops"};
}

fixtures::ByteWriter LaidOutEventNotice() {
    fixtures::ByteWriter w;
    // The four numbers come before both texts, and each is two bytes wide.
    w.I16(4).I16(5).I16(6).I16(7).String("Harvest").String("Double drops");
    return w;
}

fixtures::TreasureBoxSpec DistinctTreasureBox() {
    fixtures::TreasureBoxSpec box{
        5, 0x10006, {0x10007, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {17, 18, 19, 20}, {}, 37, 0x10026, "Chest"};
    // Fills the member left empty above with 21 to 36, continuing the 17 to 20 of the list before
    // it.
    for (int i = 0; i < 16; ++i) box.shorts16[i] = static_cast<int16_t>(21 + i);
    return box;
}

fixtures::ByteWriter LaidOutTreasureBox() {
    fixtures::ByteWriter w;
    w.I16(5).I32(0x10006).I32(0x10007);
    for (int32_t v = 8; v <= 16; ++v) w.I32(v);
    // Covers two members in one run: four values, 17 to 20, then the sixteen from 21 to 36.
    for (int16_t v = 17; v <= 36; ++v) w.I16(v);
    w.I16(37).I32(0x10026).String("Chest");
    return w;
}

fixtures::ShortListSpec DistinctShortList() {
    return {40, {100, 101, 102}};
}

fixtures::ByteWriter LaidOutShortList() {
    fixtures::ByteWriter w;
    // The count is four bytes although the id before it and the values after it are two.
    w.I16(40).I32(3).I16(100).I16(101).I16(102);
    return w;
}

fixtures::MapNameSpec DistinctMapName() {
    return {0x10007, "Hollow Reach"};
}

fixtures::ByteWriter LaidOutMapName() {
    fixtures::ByteWriter w;
    // The name is raw characters in a fixed field of 30 bytes, filled up with zeros: 12 characters
    // and 18 zeros. The 12 is the length of this text and must change with it, or the record no
    // longer ends where the field does.
    w.I32(0x10007).Bytes("Hollow Reach").Zeros(30 - 12);
    return w;
}

}  // namespace worldtest
