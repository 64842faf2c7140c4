/*
 * Loads skill templates and skill upgrade tables from bytes built in memory or written to a
 * temporary data folder, then looks the records up in their stores. The parameterised test runs
 * one set of expectations over two sources of bytes, so an error shared by the fixture writer and
 * the loader still shows against the hand-made layout. The remaining tests cover how long skill
 * texts stay valid, the size of a record, and how the upgrade tables treat repeated ids.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "client/world/script_prop.h"
#include "client/world/skill_prop.h"
#include "client/world/upgrade_list.h"
#include "tests/client/world/template_layouts.h"
#include "tools/fixtures/template_writer.h"
#include "world_test_support.h"

namespace {

using worldtest::ReaderOf;

using worldtest::DistinctSkill;

// Every field a value of its own, so a field read into the wrong member shows: from the fixture writer's
// bytes (the round trip) and from the records laid out by hand (the format itself). The second record
// repeats the id and is refused.
struct SkillBytes {
    const char* source;
    // A plain function pointer, which the captureless lambdas below convert to. The bytes are
    // therefore built when a test body calls it, not when the suite is registered.
    fixtures::ByteWriter (*bytes)();
    // GoogleTest finds this by argument-dependent lookup and prints the source name for a
    // parameter instead of its raw bytes.
    friend void PrintTo(const SkillBytes& b, std::ostream* os) { *os << b.source; }
};
class EverySkillField : public ::testing::TestWithParam<SkillBytes> {};

INSTANTIATE_TEST_SUITE_P(
    SkillTemplates, EverySkillField,
    ::testing::Values(
        SkillBytes{"Written",
                   [] {
                       return fixtures::WriteSkillTemplates({DistinctSkill(), DistinctSkill("later")});
                   }},
        SkillBytes{"LaidOut",
                   [] {
                       return worldtest::FileOfRecords(
                           {worldtest::LaidOutSkill(), worldtest::LaidOutSkill("later")});
                   }}),
    [](const ::testing::TestParamInfo<SkillBytes>& info) { return std::string(info.param.source); });

TEST_P(EverySkillField, IsReadIntoItsMember) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    // The loader gets its texture ids from here: the two icon names map to 5 and 6, the values
    // expected in m_nIconTexID and m_nIcon2TexID at the end. Two different ids reveal swapped
    // icons.
    links.textures = {{"s_icon", 5}, {"s_icon2", 6}};
    CScriptProp script(links);
    CSkillProp skills;
    const auto bytes = GetParam().bytes();
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadSkillTemplate(reader, skills));

    // A refused duplicate does not fail the load: the call above returned true, yet of the two
    // records sharing id 1100001 one is stored.
    EXPECT_EQ(1u, skills.GetSkillCount());
    const CSkillTemplate* t = skills.GetSkillTemplate(1100001);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("Slash", t->m_strName);
    EXPECT_EQ(3, t->m_nValue3);
    EXPECT_EQ(4, t->m_nWeaponType);
    EXPECT_EQ(5, t->m_nTribe);
    EXPECT_EQ(6, t->m_nProperty);
    EXPECT_EQ(7, t->m_nPrice);
    EXPECT_EQ(8, t->m_nReqLevel);
    EXPECT_EQ(9, t->m_nTargetFlags);
    EXPECT_EQ(10, t->m_nValue10);
    EXPECT_EQ(11, t->m_nRangeMode);
    // The float fields carry a half, which a read as an integer would lose. Halves are exact in
    // binary, so plain equality is enough.
    EXPECT_EQ(12.5f, t->m_fAddRange);
    EXPECT_EQ(13, t->m_nOwnRange);
    EXPECT_EQ(14, t->m_nValue14);
    EXPECT_EQ(15.5f, t->m_fAttackSpeed);
    EXPECT_EQ(16.5f, t->m_fSkill_Time);
    EXPECT_EQ(17.5f, t->m_fMPCost);
    EXPECT_EQ(18, t->m_nSkillLevel);
    EXPECT_EQ(19, t->m_nValue19);
    EXPECT_EQ(20, t->m_nExpGoal);
    EXPECT_EQ(21, t->m_nNextSkillID);
    EXPECT_EQ(22, t->m_nValue22);
    EXPECT_EQ(23, t->m_nAttackType);
    EXPECT_EQ(24, t->m_nHPRecoveryMin);
    EXPECT_EQ(25, t->m_nHPRecoveryMax);
    EXPECT_EQ(26, t->m_nValue26);
    EXPECT_EQ(27, t->m_nValue27);
    EXPECT_EQ(28.5f, t->m_fAttack);
    EXPECT_EQ(29.5f, t->m_fDefence);
    EXPECT_EQ(30.5f, t->m_fCritical);
    EXPECT_EQ(31, t->m_nBuffDuration);
    EXPECT_EQ("s_icon", t->m_strIcon);
    EXPECT_EQ("s_icon2", t->m_strIcon2);
    EXPECT_EQ(34, t->m_nEffectScriptID);
    EXPECT_EQ(35, t->m_nAttackMotion);
    EXPECT_EQ("up one", t->m_strUpgradeText);
    EXPECT_EQ("up two", t->m_strUpgradeText2);
    EXPECT_EQ(5, t->m_nIconTexID);
    EXPECT_EQ(6, t->m_nIcon2TexID);
}

// Skill texts view the file's bytes, which the store keeps: valid after the reader is gone, its buffer has
// read another file of the same size, and bytes a caller handed in are freed.
TEST(SkillTemplates, TextsOutliveTheReaderItsBufferAndTheCallersBytes) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    CSkillProp skills;
    // Every text starts with the tag, so a view into reused or freed memory shows up as a wrong
    // tag or as garbage.
    auto skill = [](int32_t id, const std::string& tag) {
        fixtures::SkillTemplateSpec r = DistinctSkill();
        r.skillID = id, r.name = tag + " name", r.icon = tag + " icon", r.icon2 = tag + " icon2";
        r.upgradeText = tag + " one", r.upgradeText2 = tag + " two";
        return r;
    };
    worldtest::DataFolder folder;
    folder.Write("SkillTemplateDB.STT", fixtures::WriteSkillTemplates({skill(1, "file")}));
    // FILE is as long as file, which gives both files the same size and layout. If the store still
    // viewed a reused buffer, skill 1 would read in capitals.
    folder.Write("Other.STT", fixtures::WriteSkillTemplates({skill(1, "FILE")}));
    ASSERT_TRUE(script.LoadSkillTemplate("SkillTemplateDB.STT", skills));
    EXPECT_TRUE(CTemplateReader("Other.STT").Ok());
    {
        // Held by pointer so that the bytes can be freed at a chosen moment, while the store lives
        // on.
        auto bytes =
            std::make_unique<fixtures::ByteWriter>(fixtures::WriteSkillTemplates({skill(2, "held")}));
        auto reader = ReaderOf(*bytes);
        ASSERT_TRUE(script.LoadSkillTemplate(reader, skills));
        bytes.reset();
    }
    // Both skills are checked after both loads, which also shows that a second load adds to the
    // store instead of replacing it.
    for (const auto& [id, tag] : {std::pair<int32_t, std::string>{1, "file"}, {2, "held"}}) {
        const CSkillTemplate* t = skills.GetSkillTemplate(id);
        ASSERT_NE(nullptr, t) << id;
        EXPECT_EQ(tag + " name", t->m_strName);
        EXPECT_EQ(tag + " icon", t->m_strIcon);
        EXPECT_EQ(tag + " icon2", t->m_strIcon2);
        EXPECT_EQ(tag + " one", t->m_strUpgradeText);
        EXPECT_EQ(tag + " two", t->m_strUpgradeText2);
    }
}

TEST(SkillTemplates, AnEmptyRecordHasTheSizeOfItsFields) {
    // 31 numeric fields of 132 - 6 x 4 bytes, and six empty strings of 4 bytes each.
    EXPECT_EQ(4u + 132u, fixtures::WriteSkillTemplates({{}}).Size());
}

TEST(SkillUpgrades, GroupsEntriesAndRecipesRoundTrip) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    CSkillUpgradeList list;
    fixtures::UpgradeRecipeSpec recipe{501,
                                       1100001,
                                       3,
                                       4,
                                       {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                       {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}};
    // Same id as the first recipe but value 99. Finding 3 in m_nValue further down proves that the
    // first record of an id is kept.
    fixtures::UpgradeRecipeSpec repeated = recipe;
    repeated.value = 99;
    const auto bytes = fixtures::WriteUpgradeTemplate(
        {{7, {{1100001, {501, 502, 501}}, {1100002, {}}, {1100001, {503}}}}, {7, {{9, {9}}}}, {-2, {}}},
        {recipe, repeated, {502, 1100002, 0, 0, {}, {}}});
    // Each group takes 2 + 4 bytes, each of its entries 8 more plus 4 per recipe id, and each
    // recipe 80. Group 7 is thus 6 + 20 + 8 + 12 = 46 bytes, and the whole file 4 + 46 + 18 + 6 +
    // 4 + 240 = 318.
    EXPECT_EQ(4 + (2 + 4 + 8 + 12 + 8 + 8 + 4) + (2 + 4 + 8 + 4) + (2 + 4) + 4 + 3 * 80, bytes.Size());
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadUpgradeTables(reader, list));

    // Three groups and three recipes were written, but the second group 7 and the second recipe
    // 501 are refused. The refused group is not merged into the first, which is why entry 9 is not
    // found below.
    EXPECT_EQ(2u, list.GetGroupCount());
    EXPECT_EQ(2u, list.GetRecordCount());
    const CUpgradeGroup* group = list.FindGroup(7);
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(3u, group->m_Entries.size());
    // Repeated recipe ids and repeated entries are kept; the first entry of an id is the one found.
    const std::span<const int32_t> ids = list.FindEntry(7, 1100001)->nIDs;
    EXPECT_EQ((std::vector<int32_t>{501, 502, 501}), std::vector<int32_t>(ids.begin(), ids.end()));
    // An entry without recipes is found and has an empty list, whereas an unknown entry or group
    // gives a null pointer. Callers must test the pointer before reading nIDs.
    EXPECT_TRUE(list.FindEntry(7, 1100002)->nIDs.empty());
    EXPECT_EQ(nullptr, list.FindEntry(7, 9));
    EXPECT_EQ(nullptr, list.FindEntry(8, 1100001));
    EXPECT_NE(nullptr, list.FindGroup(-2));

    const CUpgradeRecord* r = list.FindRecord(501);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(1100001, r->SkillID);
    EXPECT_EQ(3, r->m_nValue);
    EXPECT_EQ(4, r->m_nValue16);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(5 + i, r->m_nValues[i]);
        EXPECT_EQ(16 + i, r->m_nShorts[i]);
    }
    // An entry of group 7 names recipe 503, which has no record. The load accepts that, so a
    // recipe id taken from an entry can still look up to null.
    EXPECT_EQ(nullptr, list.FindRecord(503));
    // Progress counts the whole file, including the refused group and recipe.
    EXPECT_EQ(static_cast<int64_t>(bytes.Size()), progress.loadedBytes);
}

}  // namespace
