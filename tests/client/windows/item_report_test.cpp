/*
 * Checks the item tooltip: which lines it lists for a window kind, their colours, the expiry and
 * repair cost lines, and the box they are laid out in. The fixture fills a few templates and sets
 * the own avatar's level and strength. A test then gives SetItem a template id, a window kind and,
 * if there is one, an item record. It reads the result through LineCount and Line, or through
 * Layout with a letter measure of fixed width. One report object is shared by all steps of a test,
 * so SetItem runs again after a template, the level or the premium status changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/windows/items/item_report.h"
#include "client/world/item_prop.h"
#include "platform/string_table.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/checked_access.h"

namespace {

using invtest::InventoryTest;

constexpr int32_t kHelmet = 40101;  // durable, a level and a strength requirement
constexpr int32_t kCharm = 210101;  // a Lune price, an option and percent bonuses
constexpr int32_t kPremium = 332005;

// Expected labels are looked up by id, so the comparisons follow the string table instead of
// repeating its wording.
std::string T(int32_t id) {
    return LoadTextStringCopy(id);
}

/// The item tooltip of the window manager over a small template set: the own avatar is a Rian (template 1)
/// of level 3 with strength 12.
class ItemReportTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // The last argument is the template's maximum: it shows as durability in "30 / 40" for the
        // helmet and as the count limit in "4 / 10" for the charm.
        CItemTemplate& helmet = AddItemTemplate(kHelmet, "Iron Helmet", 40);
        m_pHelmet = &helmet;
        // Against the own avatar these values give one case each: a foreign tribe (2 against 1), a
        // level too low (3 for 5) and a strength that is exactly enough (12 for 12).
        helmet.m_nTribe = 2;
        helmet.m_nReqLevel = 5;
        helmet.m_fReqStr = 12.0f;
        helmet.m_nDefence = 6;
        helmet.m_nDurabilityFlag = 1;
        helmet.m_nPrice = 1000;
        helmet.m_strDesc = "A plain helmet.";
        CItemTemplate& charm = AddItemTemplate(kCharm, "Moon Charm", 10);
        charm.m_nLunePrice = 7;
        charm.m_nOptionID = 3;
        charm.m_fBonus[0] = 0.05f;
        charm.m_fBonus[3] = 0.1f;
        // The text "NULL" stands for no description: the charm's expected lines contain none.
        charm.m_strDesc = "NULL";
        auto option = std::make_unique<CItemOptionTemplate>();
        option->m_nOptionID = 3;
        option->m_fStr = 2.0f;
        option->m_fDex = 3.5f;
        // The key has to equal the charm's m_nOptionID, which is how the tooltip gets from the
        // item to the +2 and +3 of its option line.
        data.data.m_ItemProp.AddItemOptionTemplate(3, std::move(option));
        CItemTemplate& premium = AddItemTemplate(kPremium, "Premium Pass", 30);
        premium.m_strDesc = "NULL";
        Own().SetLevel(3);
        Own().SetPower(12.0f);
    }
    /// "label|value" of each line after the name.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (int32_t n = 1; n < report.LineCount(); ++n)
            out.push_back(report.Line(n).label + "|" + report.Line(n).value);
        return out;
    }
    CItemReport& report = main.ItemReport();
    // Points at the registered template and does not own it. Tests change the description through
    // it and then call SetItem again.
    CItemTemplate* m_pHelmet = nullptr;
};

TEST_F(ItemReportTest, LinesByWindowKind) {
    // The last argument is the current durability for a durable item (30 of 40) and the stack
    // count for others (4 of 10 for the charm).
    const TItem helmet = invtest::MakeItem(1, kHelmet, 1000, 30);
    TItem charm = invtest::MakeItem(2, kCharm, 1001, 4);
    TItem standCharm = charm;
    // The stand cases expect the price from this field: 250 replaces the template's 7 Lune.
    standCharm.SetUserIndex(250);
    struct Case {
        const char* why;
        int32_t id, kind;
        const TItem* item;
        std::vector<std::string> lines;
    };
    const std::string tribe = T(370) + "|" + GUIItem::GetTribeName(2);
    const std::string reqs[] = {T(508) + "|5", T(509) + "|12"};
    // The sale line shows 15 % of the price, 1000 giving 150, while the store shows the full
    // 1,000. Option values lose their fraction, so 3.5 reads +3, and bonuses are shares of one, so
    // 0.05 reads +5%. Line order counts, as whole lists are compared.
    const Case cases[] = {
        {"the inventory: current durability, the sale share",
         kHelmet,
         1,
         &helmet,
         {tribe, reqs[0], reqs[1], T(389) + "|6", T(391) + "|30 / 40", T(892) + "|150 " + T(394),
          T(523) + "|A plain helmet."}},
        {"the store: the maximum, the full price",
         kHelmet,
         6,
         nullptr,
         {tribe, reqs[0], reqs[1], T(389) + "|6", T(391) + "|40", T(515) + "|1,000 " + T(394),
          T(523) + "|A plain helmet."}},
        {"the weapon list: no tribe block, no description",
         kHelmet,
         13,
         &helmet,
         {T(389) + "|6", T(391) + "|30 / 40", T(892) + "|150 " + T(394)}},
        {"Lune in the store",
         kCharm,
         6,
         nullptr,
         {T(370) + "|" + GUIItem::GetTribeName(0), T(515) + "|7 Lune",
          T(522) + "|" + T(516) + " +2, " + T(519) + " +3, " + T(388) + " +5%, " + T(34) + " +10%"}},
        {"Lune elsewhere: shown as Dien, no share",
         kCharm,
         1,
         &charm,
         {T(370) + "|" + GUIItem::GetTribeName(0), T(892) + "|7 " + T(394),
          T(522) + "|" + T(516) + " +2, " + T(519) + " +3, " + T(388) + " +5%, " + T(34) + " +10%"}},
        {"another stand: its price",
         kCharm,
         19,
         &standCharm,
         {T(370) + "|" + GUIItem::GetTribeName(0), T(515) + "|250 " + T(394),
          T(522) + "|" + T(516) + " +2, " + T(519) + " +3, " + T(388) + " +5%, " + T(34) + " +10%"}},
        {"the own stand: its price",
         kCharm,
         18,
         &standCharm,
         {T(370) + "|" + GUIItem::GetTribeName(0), T(515) + "|250 " + T(394),
          T(522) + "|" + T(516) + " +2, " + T(519) + " +3, " + T(388) + " +5%, " + T(34) + " +10%"}},
        {"a stand without a record: the template's price",
         kHelmet,
         18,
         nullptr,
         {tribe, reqs[0], reqs[1], T(389) + "|6", T(515) + "|1,000 " + T(394), T(523) + "|A plain helmet."}},
        {"the buff strip: the count, nothing of tribe or price",
         kCharm,
         14,
         &charm,
         {"Count|4 / 10",
          T(522) + "|" + T(516) + " +2, " + T(519) + " +3, " + T(388) + " +5%, " + T(34) + " +10%"}},
        {"the buff strip without a record: no count",
         kCharm,
         14,
         nullptr,
         {T(522) + "|" + T(516) + " +2, " + T(519) + " +3, " + T(388) + " +5%, " + T(34) + " +10%"}},
        {"no template: no tooltip", 990001, 1, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The report still holds the case before, so a line left over from it would fail here. The
        // unknown id at the end must empty a tooltip that was just filled.
        report.SetItem(c.id, c.kind, c.item);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(ItemReportTest, ColoursOfTribeAndRequirements) {
    report.SetItem(kHelmet, 1, nullptr);
    // Lines up to index 3 are read below, so a shorter tooltip has to end the test here.
    ASSERT_GE(report.LineCount(), 4);
    EXPECT_EQ(report.Line(0).valueColour, (Rgba{255, 255, 0, 255}));
    // Another tribe's item: red; a level above the own one: red label and value; strength equal: met.
    EXPECT_EQ(report.Line(1).valueColour, (Rgba{255, 90, 90, 255}));
    EXPECT_EQ(report.Line(2).labelColour, (Rgba{255, 50, 50, 255}));
    EXPECT_EQ(report.Line(2).valueColour, (Rgba{255, 55, 55, 255}));
    EXPECT_EQ(report.Line(3).labelColour, (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(report.Line(3).valueColour, (Rgba{55, 255, 55, 255}));
    Own().SetLevel(5);
    report.SetItem(kCharm, 1, nullptr);
    EXPECT_EQ(report.Line(1).valueColour, (Rgba{90, 255, 90, 255})) << "tribe 0 is everyone's";
}

TEST_F(ItemReportTest, ThePremiumPassShowsItsExpiryOnlyForAValidDateAndRepairCostsNeedTheirEntity) {
    const TItem pass = invtest::MakeItem(3, kPremium, 32, 1);
    Client().SC_Premium_Status(1, COLEDateTime(2027, 3, 9, 14, 5, 30));
    report.SetItem(kPremium, 14, &pass);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Count|1 / 30", "Expiry date:|09 MAR 2027 14:05:30",
                                        T(523) + "|+ 10% Experience bonus", "|+ 10 Warehouse tabs",
                                        "|+ Warehouse access anywhere", "|+ VIP Crown next to name"}));
    COLEDateTime invalid;
    invalid.SetStatus(COLEDateTime::invalid);
    // A date with invalid status and a default-built one must both drop the expiry line, leaving
    // five of the six lines, with the bonuses directly after the count.
    for (const COLEDateTime& date : {invalid, COLEDateTime{}}) {
        Client().SC_Premium_Status(1, date);
        report.SetItem(kPremium, 14, &pass);
        EXPECT_EQ(Lines().size(), 5u);
        EXPECT_EQ(testsupport::Nth(Lines(), 0), "Count|1 / 30");
        EXPECT_EQ(testsupport::Nth(Lines(), 1), T(523) + "|+ 10% Experience bonus");
    }

    // Repairing: the bag's own helmet shows its cost; a warehouse copy without an entity shows none.
    TItem* own = Own(9, kHelmet, 1002, 20);
    const TItem stored = invtest::MakeItem(10, kHelmet, 101, 20);
    main.RepairTool().SetRepairMode(true);
    report.SetItem(kHelmet, 1, own);
    const std::vector<std::string> bag = Lines();
    // Index 5 comes after the tribe, two requirements, defence and durability.
    ASSERT_GE(bag.size(), 6u);
    // A search limited to position 0 matches only a prefix, so the label is checked and the amount
    // is left open.
    EXPECT_EQ(bag[5].rfind(T(393) + "|", 0), 0u);
    report.SetItem(kHelmet, 15, &stored);
    EXPECT_EQ(Lines().size(), bag.size() - 1);
    main.RepairTool().SetRepairMode(false);
}

/// Letters of 7 pixels (or another width), lines of 16.
class LetterMeasure : public ITextMeasure {
public:
    explicit LetterMeasure(int32_t letter = 7) : m_nLetter(letter) {}
    int32_t TextWidth(std::string_view text) override {
        // Width grows strictly with the number of letters: the 15 of "A plain helmet." take 105
        // pixels at 7 and 135 at 9.
        return static_cast<int32_t>(text.size()) * m_nLetter;
    }
    int32_t LineHeight() override { return 16; }

private:
    int32_t m_nLetter;
};

TEST_F(ItemReportTest, TheBoxStaysOnScreenAndGrowsForAWrappedDescription) {
    LetterMeasure measure;
    report.SetItem(kHelmet, 1, nullptr);
    const ItemReportLayout free = report.Layout(100, 100, measure, 1360, 768);
    // The box opens 10 pixels right of and below the given point.
    EXPECT_EQ(free.left, 110);
    EXPECT_EQ(free.top, 110);
    // Opened at 1310, 710 the box would have just 50 by 58 pixels left, so it has to move. The
    // equal sizes below show that it is shifted and not shrunk.
    const ItemReportLayout corner = report.Layout(1300, 700, measure, 1360, 768);
    EXPECT_LE(corner.left + corner.width, 1360);
    EXPECT_LE(corner.top + corner.height, 768);
    EXPECT_EQ(corner.width, free.width);
    EXPECT_EQ(corner.height, free.height);

    m_pHelmet->m_strDesc =
        "A plain helmet of hammered iron, dented by many a careless blow and mended by as many smiths.";
    report.SetItem(kHelmet, 1, nullptr);
    const ItemReportLayout wrapped = report.Layout(100, 100, measure, 1360, 768);
    // Growth beyond 16 pixels rules out a box that makes room for a single extra line. The
    // description is the last row, so its line count is read from the back.
    EXPECT_GT(wrapped.height, free.height + 16);
    ASSERT_FALSE(wrapped.rows.empty());
    EXPECT_GE(wrapped.rows.back().lines, 3);
}

TEST_F(ItemReportTest, EveryValueStaysInsideTheBoxOnOneLineOrWrappedForAnyFontWidth) {
    struct Case {
        int32_t letter;
        const char* desc;
    };
    // The value column starts after the widest label's width, so a wide font leaves less room for values
    // than the wrap width: a short description then needs wrapping too.
    const Case cases[] = {
        {5, "A plain helmet."},
        {7, "A plain helmet."},
        {7, "A piece of the demo's equipment."},
        {9, "A piece of the demo's equipment."},
        {9, "A plain helmet of hammered iron, dented by many a careless blow and mended by as many smiths."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.letter) + " px: " + c.desc);
        LetterMeasure measure(c.letter);
        m_pHelmet->m_strDesc = c.desc;
        report.SetItem(kHelmet, 1, nullptr);
        const ItemReportLayout box = report.Layout(100, 100, measure, 1360, 768);
        const int32_t right = box.left + box.width - 3;  // inside the outline
        EXPECT_GT(box.valueX, box.left);
        EXPECT_LE(box.valueRight, right);
        ASSERT_FALSE(box.rows.empty());
        for (const ItemReportLayout::Row& row : box.rows) {
            // A row refers to its text by index into the report, so the layout must come from the
            // item that is set now.
            const std::string& value = report.Line(row.line).value;
            const int32_t width = measure.TextWidth(value);
            // A single line must fit the value column. A wrapped one needs enough lines to hold
            // the whole text: 93 letters at 9 pixels are 837, which a column of 200 would hold in
            // five lines but not in four.
            if (row.lines < 2)
                EXPECT_LE(box.valueX + width, box.valueRight) << value;
            else
                EXPECT_GE(row.lines * (box.valueRight - box.valueX), width) << value;
        }
        const ItemReportLayout::Row& last = box.rows.back();
        EXPECT_LE(last.y + last.lines * 16, box.top + box.height) << "the box grows for the wrapped lines";
    }
}

}  // namespace
