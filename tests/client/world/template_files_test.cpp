/*
 * Writes one small file per template kind into a temporary data folder and loads each by name
 * through one CScriptProp into the store that keeps it. A lookup in nearly every store then shows
 * that the records arrived, while the message box, log and byte counter show that nothing was
 * reported and every file was counted. The second test covers the opposite case, a folder without
 * the file. The progress recorder and the folder are not passed to the loader, yet it reports to
 * the one and reads from the other, so both must exist before the first load.
 */
#include <gtest/gtest.h>

#include "client/engine/avatar_resource.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_template.h"
#include "client/world/item_prop.h"
#include "client/world/script_prop.h"
#include "client/world/skill_prop.h"
#include "client/world/upgrade_list.h"
#include "tests/support/recording_message_box.h"
#include "tools/fixtures/template_writer.h"
#include "world_test_support.h"

namespace {

// The start-up files read by name from the data folder, as the load sequence calls them; the names on
// disk differ in case, as an install copied from Windows may.
TEST(TemplateFiles, EachFileLoadsByItsNameFromTheDataFolder) {
    worldtest::RecordingProgress progress;
    worldtest::DataFolder folder;
    testsupport::RecordingMessageBox boxes;
    worldtest::FakeLinks links;
    CScriptProp script(links);

    const auto atf = fixtures::WriteAvtClientTemplates({{1, 40, 180, 0}, {2, 42, 170, 0}});
    const auto tct = fixtures::WriteAvtTemplates({{1, "xena"}, {2, "aerican"}});
    // The key built here for slash.ani equals 1103001, the number used to look it up after the
    // load.
    const auto cat =
        fixtures::WriteAniTemplates({{1001, "stand.ani"}, {MakeAniKey(11, 1, 3001), "slash.ani"}});
    std::vector<fixtures::ItemTemplateSpec> items(2);
    items[0].itemID = 10001, items[1].itemID = 10002;
    const auto itt = fixtures::WriteItemTemplates(items);
    const auto iot = fixtures::WriteItemOptions({{1}});
    std::vector<fixtures::SkillTemplateSpec> skills(1);
    skills[0].skillID = 1100000;
    const auto stt = fixtures::WriteSkillTemplates(skills);
    const auto ctf = fixtures::WriteCostumes({{10003}});
    const auto ntf = fixtures::WriteLevels({{1, 0, 100}});
    const auto npc = fixtures::WriteAniTemplates({{9001, "npc.ani"}});
    const auto sit = fixtures::WriteScrollItems({{5}});
    const auto sut = fixtures::WriteUpgradeTemplate({{1, {{1100000, {7}}}}}, {{7, 1100000}});
    // The first three names differ in case from those passed to the loader below, in the whole
    // name or just the extension; the other eight match exactly. Both kinds must open.
    folder.Write("AVATARTEMPLATECLIENT.ATF", atf);
    folder.Write("avatartemplatedb.tct", tct);
    folder.Write("CharAniTemplate.cat", cat);
    folder.Write("ItemTemplateDB.ITT", itt);
    folder.Write("ItemOptionTemplateDB.IOT", iot);
    folder.Write("SkillTemplateDB.STT", stt);
    folder.Write("CT.CTF", ctf);
    folder.Write("LevelTemplate.NTF", ntf);
    folder.Write("NpcAniTemplate.CAT", npc);
    folder.Write("ScrollItemTemplate.SIT", sit);
    folder.Write("SkillUpgradeTemplate.SUT", sut);

    CAvatarTemplateStore avatars;
    CAniTemplateStore animations;
    CAvatarResource resources;
    CItemProp itemProp;
    CSkillProp skillProp;
    CSkillUpgradeList upgrades;
    // Both avatar loads fill the same store, and the item, option, costume and scroll loads share
    // itemProp, so a load must leave the records of earlier ones in place for the lookups below to
    // succeed.
    EXPECT_TRUE(script.LoadAvatarTemplateClient("AvatarTemplateClient.ATF", avatars));
    EXPECT_TRUE(script.LoadAvatarTemplate("AvatarTemplateDB.TCT", avatars));
    EXPECT_TRUE(script.LoadCharAniTemplate("CharAniTemplate.CAT", animations, &resources));
    EXPECT_TRUE(script.LoadItemTemplate("ItemTemplateDB.ITT", itemProp));
    EXPECT_TRUE(script.LoadItemOptionTemplate("ItemOptionTemplateDB.IOT", itemProp));
    EXPECT_TRUE(script.LoadSkillTemplate("SkillTemplateDB.STT", skillProp));
    EXPECT_TRUE(script.LoadCostumeTemplate("CT.CTF", itemProp));
    EXPECT_TRUE(script.LoadLevelTemplate("LevelTemplate.NTF", resources));
    // No store is passed here and no lookup follows. The evidence for this file is the return
    // value, the empty log and its share of the byte total.
    EXPECT_TRUE(script.LoadNpcAniTemplate("NpcAniTemplate.CAT"));
    EXPECT_TRUE(script.LoadScrollItemTemplate("ScrollItemTemplate.SIT", itemProp));
    EXPECT_TRUE(script.LoadSkillUpgradeTemplate("SkillUpgradeTemplate.SUT", upgrades));

    EXPECT_EQ(2u, avatars.GetClientTemplateCount());
    EXPECT_EQ("aerican", avatars.GetAvatarTemplate(2)->m_strBoneName);
    EXPECT_EQ("slash.ani", animations.FindAniTemplate(1103001)->m_strName);
    EXPECT_EQ(2u, itemProp.GetItemCount());
    EXPECT_NE(nullptr, itemProp.GetItemOptionTemplate(1));
    EXPECT_NE(nullptr, skillProp.GetSkillTemplate(1100000));
    EXPECT_NE(nullptr, itemProp.GetCostumeTemplate(10003));
    // The level's values come packed in one 64-bit number, and the upper 32 bits must hold the 100
    // written as the third value of the level row.
    EXPECT_EQ(100, resources.GetLevelValues(1) >> 32);
    EXPECT_NE(nullptr, itemProp.GetScrollItemTemplate(5));
    EXPECT_NE(nullptr, upgrades.FindRecord(7));
    EXPECT_EQ(0u, boxes.count());
    EXPECT_TRUE(progress.logs.empty());
    // The counter adds up over all eleven loads, so the sum has to name every file written above.
    // A file loaded by a new line in this test must be added here too, or the totals differ.
    const size_t total = atf.Size() + tct.Size() + cat.Size() + itt.Size() + iot.Size() + stt.Size() +
                         ctf.Size() + ntf.Size() + npc.Size() + sit.Size() + sut.Size();
    EXPECT_EQ(static_cast<int64_t>(total), progress.loadedBytes);
}

TEST(TemplateFiles, AMissingFileLeavesItsStoreEmptyWithALogLine) {
    worldtest::RecordingProgress progress;
    worldtest::DataFolder folder;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    CSkillProp skills;
    // The folder exists but nothing was written to it, so opening the file fails. The load reports
    // that by returning false and leaves the store usable, with a count of zero.
    EXPECT_FALSE(script.LoadSkillTemplate("SkillTemplateDB.STT", skills));
    EXPECT_EQ(0u, skills.GetSkillCount());
    // A fatal check, because the next line reads the first log entry. That line must name the
    // file, so that a user can tell which one is absent.
    ASSERT_EQ(1u, progress.logs.size());
    EXPECT_NE(std::string::npos, progress.logs[0].find("SkillTemplateDB.STT"));
}

}  // namespace
