// The words of the demo data set as the player reads them: each record's texts are its own, every label
// fits the place the client writes it in at the client's face, and names agree with what they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/string_table.h"
#include "tools/datagen/demo_canvas.h"
#include "tools/datagen/demo_data_set.h"

namespace {

/// The glyph size the item grids write an icon's label in (the interface face at 10 pixels), and how far
/// right of its point the glyphs land.
constexpr int kLabelHeight = 10;
constexpr int kGlyphShift = 2;
constexpr int kCell = 33;

std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

class DemoWordsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::InstallEmbeddedStringTable()); }
    void TearDown() override { platform::UninstallStringTable(); }
};

// A tooltip's description tells the item apart: none is missing, none is another item's.
TEST_F(DemoWordsTest, EveryItemHasADescriptionOfItsOwn) {
    std::map<std::string, int32_t> seen;
    for (const fixtures::ItemTemplateSpec& item : datagen::DemoItems()) {
        SCOPED_TRACE(item.name);
        EXPECT_FALSE(item.desc.empty());
        EXPECT_NE(item.desc, "NULL");
        const auto [at, added] = seen.emplace(item.desc, item.itemID);
        EXPECT_TRUE(added) << "the same description as item " << at->second;
        EXPECT_NE(item.desc, item.name);
    }
    EXPECT_GE(seen.size(), 10u);
}

// An icon's label is written from its place in the icon (Part of the grid's table for the item's size) and
// must end inside the icon's cells, in the face and size the grids use; most items carry none.
TEST_F(DemoWordsTest, EveryIconLabelEndsInsideItsIcon) {
    // The label's place in the icon by size code (x only), and the cells the size covers across.
    const int offsets[7] = {0, 16, 16, 48, 15, 49, 49};
    const int columns[7] = {0, 1, 1, 2, 1, 2, 2};
    for (const fixtures::ItemTemplateSpec& item : datagen::DemoItems()) {
        if (item.name2.empty()) continue;
        SCOPED_TRACE(item.name + ": \"" + item.name2 + "\"");
        ASSERT_GE(item.size, 1);
        ASSERT_LE(item.size, 6);
        const int shift = item.name2.size() > 3 ? 14 : item.name2.size() == 3 ? 6 : 0;
        const int width = datagen::TextWidth(item.name2, kLabelHeight);
        ASSERT_GT(width, 0) << "the interface face cannot be read";
        const int left = offsets[item.size] - shift + kGlyphShift;
        EXPECT_GE(left, 0);
        EXPECT_LE(left + width, columns[item.size] * kCell + 1);
    }
}

// A weapon is the weapon of one tribe, named as that tribe calls its kind: the inventory labels the weapon
// cell of a kind by the wearer's tribe, so a weapon for all tribes would read wrong for two of them.
TEST_F(DemoWordsTest, EveryWeaponIsNamedAsItsTribeCallsItsKind) {
    // The inventory's labels of the weapon kinds 11 to 14 for the Rian, the Kanhoa and the On-du Sham.
    const int32_t kLabels[3][4] = {{471, 472, 473, 470}, {474, 475, 476, 477}, {693, 694, 695, 696}};
    int weapons = 0;
    for (const fixtures::ItemTemplateSpec& item : datagen::DemoItems()) {
        if (item.kind < 11 || item.kind > 14) continue;
        ++weapons;
        SCOPED_TRACE(item.name);
        ASSERT_GE(item.tribe, 1) << "a weapon for every tribe";
        ASSERT_LE(item.tribe, 3);
        const std::string kindName = Trimmed(LoadTextStringCopy(kLabels[item.tribe - 1][item.kind - 11]));
        ASSERT_FALSE(kindName.empty());
        EXPECT_NE(item.name.find(kindName), std::string::npos) << "not a " << kindName;
    }
    EXPECT_GE(weapons, 2);
}

// A class skill belongs to its class and names the weapon its id gives (class x 1,000,000 + weapon digit x
// 100,000 + n): the skill tooltip shows both, green for the own tribe. A general skill (digits 5 and 6)
// belongs to no weapon and names none of them: the tooltip's weapon names end at 16, above which it reads
// "Universal".
TEST_F(DemoWordsTest, EveryClassSkillNamesItsOwnTribeAndWeapon) {
    int classSkills = 0;
    for (const fixtures::SkillTemplateSpec& skill : datagen::DemoSkills()) {
        const int32_t avatarClass = skill.skillID / 1000000, digit = skill.skillID / 100000 % 10;
        if (avatarClass < 1 || avatarClass > 3) continue;
        ++classSkills;
        SCOPED_TRACE(skill.name);
        EXPECT_EQ(skill.tribe, avatarClass);
        ASSERT_GE(digit, 1);
        ASSERT_LE(digit, 6);
        if (digit <= 4)
            EXPECT_EQ(skill.weaponType, (avatarClass - 1) * 4 + digit);
        else
            EXPECT_GT(skill.weaponType, 16);
    }
    EXPECT_GE(classSkills, 5);
}

// A monster's name plate is drawn in one of the five colour classes; a name that names a colour is drawn in
// that colour.
TEST_F(DemoWordsTest, EveryMonsterNamePlateHasAColourItsNameAgreesWith) {
    // The classes: 0 dark grey, 1 red, 2 light grey, 3 blue, 4 orange.
    const std::map<std::string, std::set<int32_t>> kColourWords = {
        {"Grey", {0, 2}}, {"Gray", {0, 2}}, {"Red", {1}},   {"White", {2}}, {"Silver", {2}},
        {"Blue", {3}},    {"Orange", {4}},  {"Black", {0}}, {"Dark", {0}}};
    for (const fixtures::MonsterTemplateSpec& monster : datagen::DemoMonsters()) {
        SCOPED_TRACE(monster.name);
        EXPECT_GE(monster.nameColor, 0);
        EXPECT_LE(monster.nameColor, 4);
        for (const auto& [word, classes] : kColourWords) {
            if (monster.name.find(word) != std::string::npos) {
                EXPECT_TRUE(classes.contains(monster.nameColor)) << "drawn in class " << monster.nameColor;
            }
        }
    }
}

// Every row of the help pictures is a key and what it does, both ending inside the window, and the rows fit
// the two pictures.
TEST_F(DemoWordsTest, EveryHelpRowIsAKeyAndItsTextInsideTheWindow) {
    const std::vector<datagen::HelpRow>& rows = datagen::DemoHelpRows();
    EXPECT_GT(rows.size(), static_cast<size_t>(datagen::kHelpUpperRows))
        << "the lower picture holds rows too";
    EXPECT_LE(rows.size(), static_cast<size_t>(datagen::kHelpUpperRows + datagen::kHelpLowerRows));
    for (const datagen::HelpRow& row : rows) {
        SCOPED_TRACE(row.key + ": " + row.text);
        EXPECT_FALSE(Trimmed(row.key).empty());
        EXPECT_FALSE(Trimmed(row.text).empty());
        const int keyWidth = datagen::TextWidth(row.key, datagen::kHelpTextHeight);
        const int textWidth = datagen::TextWidth(row.text, datagen::kHelpTextHeight);
        ASSERT_GT(keyWidth, 0) << "the interface face cannot be read";
        // The key's cap stands left of the text's column; the text ends inside the window's gold edge.
        EXPECT_LT(16 + keyWidth + 12, datagen::kHelpTextLeft);
        EXPECT_LE(datagen::kHelpTextLeft + textWidth, datagen::kHelpWidth - 3);
    }
}

}  // namespace
