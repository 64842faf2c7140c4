/*
 * Checks how CSkillReport turns a skill template, and optionally the player's own record of that
 * skill, into numbered text lines, and then lays those lines out as a box on the screen. A fake
 * source answers for the template, tribe, level and remaining buff minutes, so each test sets up a
 * case by changing plain fields. SetSkill fills the lines for one display place, chosen by its
 * second argument, and the tests call it again after changing the template. Layout then works from
 * those lines, with a fake text measure whose fixed sizes make the pixel results easy to work out
 * by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/windows/character/skill_report.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "platform/string_table.h"

namespace skillreporttest {
namespace {

constexpr int32_t kSlash = 1100001;
constexpr Rgba kGreen{90, 255, 90, 255};
constexpr Rgba kRed{255, 90, 90, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Template lookups go through a real CSkillProp, while tribe, level and minutes are plain fields a
// test can overwrite before calling SetSkill.
class FakeSource : public ISkillReportSource {
public:
    const CSkillTemplate* FindSkillTemplate(int32_t id) override { return skills.GetSkillTemplate(id); }
    int32_t OwnTribe() override { return tribe; }
    int32_t OwnLevel() override { return level; }
    int32_t BuffMinutesLeft(int32_t) override { return minutes; }

    CSkillTemplate& Add(int32_t id) {
        auto t = std::make_unique<CSkillTemplate>();
        t->m_nSkillID = id;
        t->m_strName = "Slash";
        t->m_nSkillLevel = 3;
        t->m_nTribe = 1;
        t->m_nWeaponType = 5;
        t->m_nProperty = 2;
        t->m_nReqLevel = 10;
        t->m_nPrice = 1200;
        t->m_nExpGoal = 50;
        // The fraction is deliberate: the expected text is "Attack +7", so 7.9 must be cut down,
        // not rounded to 8.
        t->m_fAttack = 7.9f;
        t->m_nBuffDuration = 30;
        t->m_strIcon = "slash.shd";
        t->m_strUpgradeText = "A quick cut.";
        // Taken before the move, which leaves t null. The object itself stays at the same heap
        // address when its ownership passes on.
        CSkillTemplate& ref = *t;
        skills.AddSkillTemplate(id, std::move(t));
        return ref;
    }

    CSkillProp skills;
    int32_t tribe = 1;
    int32_t level = 20;
    int32_t minutes = 4;
};

/// Seven pixels a letter, lines of 15.
class FakeMeasure : public ITextMeasure {
public:
    int32_t TextWidth(std::string_view text) override { return static_cast<int32_t>(text.size()) * 7; }
    int32_t LineHeight() override { return 15; }
};

class TallMeasure : public FakeMeasure {
public:
    int32_t LineHeight() override { return 22; }
};

struct Expected {
    int32_t line;
    std::string label;
    std::string value;
    Rgba colour;
};

class SkillReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::InstallEmbeddedStringTable());
        // Points into the template held by source, so tests edit it in place.
        t = &source.Add(kSlash);
    }
    void TearDown() override { platform::UninstallStringTable(); }
    /// The lines in use, by line number.
    std::map<int32_t, ReportLine> Used() {
        std::map<int32_t, ReportLine> used;
        // Unused slots are skipped but the numbers are kept as keys, so gaps such as 7 to 9 stay
        // visible to the tests.
        for (int32_t i = 0; i < CSkillReport::kLines; ++i)
            if (report.Lines()[static_cast<size_t>(i)].used) used[i] = report.Lines()[static_cast<size_t>(i)];
        return used;
    }
    void ExpectLines(const std::vector<Expected>& expected) {
        const std::map<int32_t, ReportLine> used = Used();
        // Comparing the counts first makes an unexpected extra line fail too. A failed ASSERT
        // leaves only this helper, and the calling test carries on.
        ASSERT_EQ(used.size(), expected.size());
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.line);
            const auto it = used.find(e.line);
            ASSERT_NE(it, used.end());
            EXPECT_EQ(it->second.label, e.label);
            EXPECT_EQ(it->second.value, e.value);
            EXPECT_EQ(it->second.colour, e.colour);
        }
    }

    FakeSource source;
    CSkillTemplate* t = nullptr;
    // Must stay below source, because members are initialised in declaration order and the report
    // is built from it.
    CSkillReport report{source};
    TSkill skill;
};

TEST_F(SkillReportTest, TheBookShowsEveryLineInItsColourForAnOwnSkill) {
    skill.SetSkillExp(7);
    report.SetSkill(kSlash, 9, &skill);
    ExpectLines({{0, "", "Slash   [ Level 3 ]", {255, 255, 0, 255}},
                 {1, "Tribe : ", "Rian", kGreen},
                 {2, " ", "(Sword)", kGreen},
                 {3, "Property :", "Tar", kGreen},
                 {4, "Req.Level", "10", kGreen},
                 {5, "Exp. :", "7 / 50", {243, 211, 144, 255}},
                 {6, "Price : ", "1,200 Dien", {249, 250, 83, 255}},
                 {10, "Effect : ", "Attack +7", {0, 187, 99, 255}},
                 {11, "Description", "A quick cut.", {199, 195, 195, 255}}});
    EXPECT_EQ(report.PictureName(), "slash.shd");
}

TEST_F(SkillReportTest, AnotherTribesSkillAndAHigherLevelShowInRed) {
    // The template is for tribe 1 and needs level 10, so tribe 2 and level 9 each miss their
    // requirement.
    source.tribe = 2;
    source.level = 9;
    t->m_nProperty = 0;
    report.SetSkill(kSlash, 6, nullptr);
    const std::map<int32_t, ReportLine> used = Used();
    EXPECT_EQ(used.at(1).colour, kRed);
    EXPECT_EQ(used.at(2).colour, kRed);
    // Lines close up when one is left out: without the property, the level moves from 4 to 3, and
    // without experience as well, the price moves from 6 to 4.
    EXPECT_EQ(used.at(3).label, "Req.Level") << "no property line for element 0";
    EXPECT_EQ(used.at(3).colour, kRed);
    EXPECT_EQ(used.at(4).label, "Price : ") << "no experience without a record";
}

TEST_F(SkillReportTest, TheToolbarSlotsShowOnlyTheirLines) {
    skill.SetSkillExp(12);
    t->m_fAttack = 0.0f;
    t->m_fDefence = 12.7f;
    report.SetSkill(kSlash, CSkillReport::kToolBarSkill, &skill);
    ExpectLines({{0, "", "Slash   [ Level 3 ]", {255, 255, 0, 255}},
                 {1, "Exp. :", "12 / 50", {243, 211, 144, 255}},
                 {10, "Effect : ", "Defense +12", {0, 187, 99, 255}}});
    report.SetSkill(kSlash, CSkillReport::kToolBarBuff, nullptr);
    // The second SetSkill replaces the first one's lines. The minutes are the source's 4 over the
    // template's 30, and the two blank lines still count as used.
    ExpectLines({{0, "", "Slash   [ Level 3 ]", {255, 255, 0, 255}},
                 {1, "Time", " : (4 / 30 Min)", kRed},
                 {2, "  ", " ", kWhite},
                 {3, "  ", " ", kWhite},
                 {10, "Effect : ", "Defense +12", {0, 187, 99, 255}},
                 {11, "Description", "A quick cut.", {199, 195, 195, 255}}});
}

TEST_F(SkillReportTest, EffectsJoinAndANullDescriptionIsHidden) {
    t->m_fCritical = 2.0f;
    t->m_nHPRecoveryMin = 5;
    t->m_nHPRecoveryMax = 9;
    t->m_strUpgradeText = "NULL";
    report.SetSkill(kSlash, 9, nullptr);
    const std::map<int32_t, ReportLine> used = Used();
    // Effects are joined by commas in a fixed order, and recovery shows as a range from its
    // minimum to its maximum.
    EXPECT_EQ(used.at(10).value, "Attack +7, Critical +2, HP Recovery   +5 ~ +9");
    EXPECT_EQ(used.count(11), 0u);
}

TEST_F(SkillReportTest, StandsShowTheirOwnPriceAndOutOfRangeIndexesNeverReadPastTheTables) {
    // Place 18 takes the price from the record's user index instead of the template's 1200. Place
    // 19 without a record shows 0, one line higher because the experience line is missing.
    skill.SetUserIndex(45000);
    report.SetSkill(kSlash, 18, &skill);
    EXPECT_EQ(Used().at(6).value, "45,000 Dien");
    report.SetSkill(kSlash, 19, nullptr);
    EXPECT_EQ(Used().at(5).value, "0 Dien");
    struct Case {
        int32_t weapon;
        std::string shown;
    };
    // Weapon types -1 and 20 fall back to the universal name, while 0, 12 and 16 show names of
    // their own.
    for (const Case& c : {Case{20, "(Universal)"}, Case{-1, "(Universal)"}, Case{0, "( )"},
                          Case{16, "(Under Development)"}, Case{12, "(Sham-Mir)"}}) {
        t->m_nWeaponType = c.weapon;
        report.SetSkill(kSlash, 9, nullptr);
        EXPECT_EQ(Used().at(2).value, c.shown) << c.weapon;
    }
    EXPECT_EQ(report.GetElementName(-1), "NULL");
    EXPECT_EQ(report.GetElementName(5), "NULL");
    EXPECT_EQ(report.GetElementName(4), "Ohra ");
    EXPECT_EQ(report.GetWeaponName(-30000), "Universal");
}

TEST_F(SkillReportTest, AWrappedDescriptionGrowsTheBoxAndTheScreenEdgesMoveIt) {
    FakeMeasure measure;
    report.SetSkill(kSlash, 9, nullptr);
    const ReportLayout plain = report.Layout(100, 100, measure, 1600, 1000);
    EXPECT_EQ(plain.width, 240);
    EXPECT_EQ(plain.height, 200);
    EXPECT_EQ(plain.left, 100);
    ASSERT_FALSE(plain.rows.empty());
    EXPECT_EQ(plain.rows.front().labelX, 100 + 68 + 15) << "the rows beside the picture are indented";
    EXPECT_EQ(plain.rows.back().labelX, 100 + 15);
    EXPECT_TRUE(plain.picture);

    // 61 letters: 427 pixels, two lines over 220.
    t->m_strUpgradeText = "This skill strikes twice and leaves the target slowed a while";
    report.SetSkill(kSlash, 9, nullptr);
    const ReportLayout grown = report.Layout(1500, 950, measure, 1600, 1000);
    // The box grows by both wrapped lines, 200 + 30 = 230. From 1500, 950 it would pass both
    // screen edges, so it is pushed back to 1360, 770.
    EXPECT_EQ(grown.height, 200 + 2 * 15);
    EXPECT_EQ(grown.left, 1600 - 240);
    EXPECT_EQ(grown.top, 1000 - grown.height);
    EXPECT_EQ(grown.rows.back().wrappedLines, 2);

    // A taller font than the authored one: the box still holds its last row and the wrapped lines.
    TallMeasure tall;
    const ReportLayout tallBox = report.Layout(0, 0, tall, 1600, 1000);
    const ReportLayout::Row& last = tallBox.rows.back();
    // With 22-pixel lines and two wrapped ones, at least 22 * 3 + 10 = 76 pixels must remain below
    // the top of the last row.
    EXPECT_GE(tallBox.top + tallBox.height, last.y + 22 * (1 + last.wrappedLines) + 10);

    report.SetSkill(kSlash, CSkillReport::kToolBarSkill, nullptr);
    EXPECT_FALSE(report.Layout(0, 0, measure, 1600, 1000).picture);
}

// An unknown id and a negative one both leave the report without lines.
TEST_F(SkillReportTest, NothingForAMissingTemplateOrNoSkill) {
    report.SetSkill(1999999, 9, nullptr);
    EXPECT_TRUE(Used().empty());
    report.SetSkill(-1, 9, nullptr);
    EXPECT_TRUE(Used().empty());
}

}  // namespace
}  // namespace skillreporttest
