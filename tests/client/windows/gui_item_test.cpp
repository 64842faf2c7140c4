/*
 * Checks how item ids are sorted into classes and how the one item held by the mouse is picked up,
 * measured, given back and described. The first test calls static functions only; the others share
 * a fixture in which a fake supplies templates, room, weapon and avatar, and collects messages and
 * requests in data.out. Calls to windows and reports go to the manager's log instead. The tests
 * clear the list or log just before the action and then compare it whole, so an extra, missing or
 * reordered call fails. The hand is shared state: HoldItem refuses while something is held, so
 * loops empty it before each new hold.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "netlib/item_records.h"
#include "window_manager_fixture.h"

namespace guitest {
namespace {

TEST(GUIItemIdTest, IdClassesKindsAndMoney) {
    struct Case {
        int32_t id;
        bool item, skill, money;
    };
    // The rows sit on the borders of the ranges: items run from 10000 to 999999, and skills start
    // at 1000000 and still include 3999999. Ids such as 9999, 90, 45 and 0 belong to no class.
    const Case cases[] = {
        {10000, true, false, false}, {999999, true, false, false},  {1000000, false, true, false},
        {9999, false, false, false}, {40, false, false, true},      {10, false, false, true},
        {80, false, false, true},    {90, false, false, false},     {45, false, false, false},
        {0, false, false, false},    {3999999, false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GUIItem::IsItemID(c.id), c.item) << c.id;
        EXPECT_EQ(GUIItem::IsSkillID(c.id), c.skill) << c.id;
        EXPECT_EQ(GUIItem::IsMoneyItemID(c.id), c.money) << c.id;
    }
    // For 110005 the kind is the id divided by 10000, which gives 11. 400001 would give 40 that
    // way, yet it has to count as kind 30 together with 300001, and not as 39.
    EXPECT_TRUE(GUIItem::IsItemKind(400001, 30));
    EXPECT_TRUE(GUIItem::IsItemKind(300001, 30));
    EXPECT_FALSE(GUIItem::IsItemKind(400001, 40 - 1));
    EXPECT_TRUE(GUIItem::IsItemKind(110005, 11));
    // Group 1 ends at 1999999 and group 2 starts at 2000000; 4000000 already lies outside group 3.
    EXPECT_TRUE(GUIItem::IsSkillGroup1(1999999));
    EXPECT_TRUE(GUIItem::IsSkillGroup2(2000000));
    EXPECT_FALSE(GUIItem::IsSkillGroup3(4000000));
    // Weapon kinds are 11 to 14 with both ends included, so 10 and 15 are the nearest misses.
    for (int32_t k : {11, 14}) EXPECT_TRUE(GUIItem::IsWeaponKind(k));
    for (int32_t k : {10, 15}) EXPECT_FALSE(GUIItem::IsWeaponKind(k));
    // 149999 is the last id of weapon kind 14 and 150001 already sounds like wear. Skills share
    // the wear sound, while money and ids below the item range have none.
    const std::pair<int32_t, const char*> sounds[] = {{110001, "ItemSoundweapon01.wav"},
                                                      {149999, "ItemSoundweapon01.wav"},
                                                      {310001, "ItemSoundpotion01.wav"},
                                                      {300001, "ItemSoundpotion01.wav"},
                                                      {400001, "ItemSoundpotion01.wav"},
                                                      {150001, "ItemSoundwear01.wav"},
                                                      {1000001, "ItemSoundwear01.wav"},
                                                      {40, nullptr},
                                                      {9999, nullptr}};
    for (const auto& [id, sound] : sounds) {
        const char* got = GUIItem::ItemSoundOf(id);
        // A null sound is compared as an empty text, because a std::string must not be built from
        // a null pointer.
        EXPECT_EQ(got ? std::string(got) : "", sound ? std::string(sound) : "") << id;
    }
    // Skill slots run from 100 to 1000, both ends included.
    EXPECT_TRUE(GUIItem::IsSkillSlotIndex(100));
    EXPECT_TRUE(GUIItem::IsSkillSlotIndex(1000));
    EXPECT_FALSE(GUIItem::IsSkillSlotIndex(99));
    EXPECT_FALSE(GUIItem::IsSkillSlotIndex(1001));
}

class GUIItemTest : public ManagerTest {
protected:
    GUIItemTest() {
        main.Item().SetData(&data);
        // Only the item report is replaced by the recording hook; the skill report already in use
        // is handed back unchanged.
        main.Item().SetReports(&itemReport, main.Item().SkillReport());
    }
    FakeItemData data;
    /// The hand's item tooltip, recorded: the tooltip's own lines are the item report's tests.
    CStandInHook itemReport{"item report", main.Log()};
};

TEST_F(GUIItemTest, IconSizesForEveryCellSizeCentredOnTheMouse) {
    // Indexed by the number of cells, so entry 0 is not used. The sizes match 39.6 pixels a cell
    // with the fraction cut from the total: 3 cells give 118.8, hence 118, where cutting per cell
    // would give 117.
    const int32_t pixels[] = {0, 39, 79, 118, 158, 198};
    GUIItem& item = main.Item();
    for (int32_t c = 1; c <= 5; ++c) {
        for (int32_t r = 1; r <= 5; ++r) {
            // The same template is overwritten in each round, so the size has to follow the
            // current template. Width comes before height.
            data.items[100001] = {"Cloak", "cloak.shd", c, r};
            int32_t w = 0, h = 0;
            ASSERT_TRUE(item.IconSize(100001, w, h));
            EXPECT_EQ(w, pixels[c]) << c << "x" << r;
            EXPECT_EQ(h, pixels[r]) << c << "x" << r;
        }
    }
    data.items[100001] = {"Cloak", "cloak.shd", 2, 3};
    ASSERT_TRUE(item.HoldItem(1, 0, 100001, nullptr, nullptr));
    EXPECT_EQ(item.m_Icon.m_nW, 79);
    EXPECT_EQ(item.m_Icon.m_nH, 118);
    // The offsets equal half of the item's cells at 33 pixels each: 2 x 33 / 2 = 33 across and 3 x
    // 33 / 2 = 49 down. They are not half of the 79 x 118 icon.
    const GUIPoint at = item.HeldIconPos(200, 200);
    EXPECT_EQ(at.x, 200 - 33);
    EXPECT_EQ(at.y, 200 - 49);
    item.ResetItem();

    // Skills take one cell by the UI scale rule.
    struct Screen {
        int32_t w, h, iconW, iconH;
    };
    // At 1366 x 768 only the width differs from the 1024 x 768 result, 34 against 33, so the two
    // sides must be worked out separately.
    for (const Screen& s :
         {Screen{1024, 768, 33, 33}, Screen{1920, 1080, 47, 47}, Screen{1366, 768, 34, 33}}) {
        host.SetScreen(s.w, s.h);
        int32_t w = 0, h = 0;
        ASSERT_TRUE(item.IconSize(1000001, w, h));
        EXPECT_EQ(w, s.iconW) << s.w;
        EXPECT_EQ(h, s.iconH) << s.h;
    }
}

TEST_F(GUIItemTest, HoldingRefusalsBackupAndTribeNames) {
    GUIItem& item = main.Item();
    data.items[100001] = {"Cloak", "missing.shd", 1, 1};
    data.items[100002] = {"Ring", "ring.shd", 0, 0};
    // The refusals run while the hand is empty, so each one is due to the id or template and not
    // to an item already held.
    EXPECT_FALSE(item.HoldItem(1, 0, 0, nullptr, nullptr)) << "id below 1";
    EXPECT_FALSE(item.HoldItem(1, 0, 100009, nullptr, nullptr)) << "no template";
    EXPECT_FALSE(item.HoldItem(1, 0, 100002, nullptr, nullptr)) << "no cells";
    ASSERT_TRUE(item.HoldItem(1, 0, 100001, nullptr, nullptr));
    // A template whose picture cannot be had is still held, with the question mark picture in its
    // place.
    EXPECT_EQ(item.m_Icon.m_strTexName, "quest_item.shd");
    EXPECT_FALSE(item.HoldItem(5, 0, 1000001, nullptr, nullptr)) << "something is held already";
    // The refused skill came from source 5; the source must still be 1, so a refusal leaves the
    // held item untouched.
    EXPECT_EQ(item.GetHoldSource(), 1);

    // The backup outlives ResetItem and can be restored once; the second restore fails.
    EXPECT_TRUE(item.BackupItem());
    item.ResetItem();
    EXPECT_EQ(item.GetHoldSource(), -1);
    EXPECT_TRUE(item.RestoreBackup());
    EXPECT_EQ(item.GetHoldID(), 100001);
    EXPECT_FALSE(item.RestoreBackup()) << "the backup is used up";

    // The restored item still has source 1, so a reset for source 5 passes it by and only the
    // matching one empties the hand.
    item.ResetItemFrom(5);
    EXPECT_TRUE(item.IsHolding());
    item.ResetItemFrom(1);
    EXPECT_FALSE(item.IsHolding());

    const std::pair<int32_t, const char*> tribes[] = {{0, "All tribes "}, {1, "Rian"}, {2, "Kanhoa"},
                                                      {3, "On-du Sham "}, {4, " "},    {-1, " "}};
    // Numbers outside 0 to 3 give a single blank, not an empty text. The blanks at the end of some
    // names are part of the expected value.
    for (const auto& [i, name] : tribes) EXPECT_EQ(GUIItem::GetTribeName(i), name) << i;
}

TEST_F(GUIItemTest, HeldItemGoesBackToEachKindOfSourceBox) {
    struct Case {
        int32_t source;
        const char* call;  // null: the item stays held
    };
    // Each text names the window called, the item id and whether the hand was still full during
    // the call. Sources 1 and 5 both lead to window 8 and differ only in that last flag.
    const Case cases[] = {
        {1, "8 take back 100001 holding 1"},  // the carry box
        {5, "8 take back 100001 holding 0"},  // the equipment is rebuilt after the hand is empty
        {6, "18 take back 100001 holding 1"},
        {8, "6 take back 100001 holding 1"},
        {9, "11 take back 100001 holding 1"},
        {11, "14 take back 100001 holding 1"},
        {15, nullptr},
        {21, nullptr},
    };
    data.items[100001] = {"Cloak", "cloak.shd", 1, 1};
    GUIItem& item = main.Item();
    for (const Case& c : cases) {
        // Sources 15 and 21 leave the item held, and the next HoldItem would then be refused.
        item.ResetItem();
        ASSERT_TRUE(item.HoldItem(c.source, 0, 100001, nullptr, nullptr));
        // Cleared after the hold, so that the log contains only what RestoreItem does.
        ClearLog();
        item.RestoreItem();
        if (c.call) {
            EXPECT_EQ(Calls(), (std::vector<std::string>{c.call})) << c.source;
            EXPECT_FALSE(item.IsHolding()) << c.source;
        } else {
            EXPECT_TRUE(Calls().empty()) << c.source;
            EXPECT_TRUE(item.IsHolding()) << c.source << " has no give-back rule";
        }
    }

    // Closing a window drops a held item that came from it, and only that.
    item.ResetItem();
    // Source 6 belongs to window 18, as in the table above, so closing window 19 must not touch
    // the hand.
    ASSERT_TRUE(item.HoldItem(6, 0, 100001, nullptr, nullptr));
    main.OpenWindow(19);
    main.Keyboard().CloseWindow(19);
    EXPECT_TRUE(item.IsHolding());
    main.OpenWindow(18);
    main.Keyboard().CloseWindow(18);
    EXPECT_FALSE(item.IsHolding());
}

TEST_F(GUIItemTest, PickUpOnlyWithRoom) {
    struct Case {
        const char* name;
        int32_t id, skillCell, carrySpace, stack;
        bool holding;
        std::vector<std::string> out;
    };
    // In the three room columns -1 means no place. A skill looks only at the skill cell and an
    // item only at bag space or a stack, so the refused rows offer room of the wrong sort. A full
    // hand stops the pickup without even an error.
    const Case cases[] = {
        {"skill with a free cell", 1000001, 3, -1, -1, false, {"pickup skill 77"}},
        {"skill without a cell", 1000001, -1, 0, 0, false, {"error 145"}},
        {"item with a free place", 100001, -1, 2, -1, false, {"trace CS_PickupItem 77", "pickup item 77"}},
        {"item joining a stack", 100001, -1, -1, 4, false, {"trace CS_PickupItem 77", "pickup item 77"}},
        {"item without room", 100001, 0, -1, -1, false, {"error 145"}},
        {"money needs no room", 40, -1, -1, -1, false, {"trace CS_PickupItem 77", "pickup item 77"}},
        {"nothing while holding", 100001, 0, 0, 0, true, {}},
    };
    data.items[100002] = {"Cap", "cap.shd", 1, 1};
    for (const Case& c : cases) {
        data.skillCell = c.skillCell;
        data.carrySpace = c.carrySpace;
        data.stack = c.stack;
        main.Item().ResetItem();
        if (c.holding) {
            ASSERT_TRUE(main.Item().HoldItem(1, 0, 100002, nullptr, nullptr));
        }
        // Cleared after the hold, so that only the pickup's own output is compared.
        data.out.clear();
        main.Item().PickupWorldItem(c.id, 77);
        EXPECT_EQ(data.out, c.out) << c.name;
    }
}

TEST_F(GUIItemTest, SkillSlotsInfoTextsSwapSpaceAndTribes) {
    GUIItem& item = main.Item();
    data.out.clear();
    // Both functions must leave the same three steps in the same order: the relocation, its trace
    // with both slots, then the swap. The second call runs them with the slots reversed.
    EXPECT_TRUE(item.ReLocateSkill(100, 105));
    EXPECT_TRUE(item.SwapSkillSlot(105, 100));
    EXPECT_EQ(data.out,
              (std::vector<std::string>{
                  "relocate 41 105", "trace pGC->CS_ReLocateSkill(sindex,dindex); 100 105", "swap 100 105",
                  "relocate 42 100", "trace pGC->CS_ReLocateSkill(sindex,dindex); 105 100", "swap 105 100"}));

    data.out.clear();
    // The number 82 comes out as its text, and the four values after it pass through unchanged.
    item.AddInfoText(82, 0, 255, 0, 255);
    EXPECT_EQ(data.out, (std::vector<std::string>{"info 0 not now 0,255,0,255"}));

    // Records each question and gives a fixed answer, so the test can tell a refusal made before
    // the grid is asked from the grid's own refusal.
    struct Grid : IItemSwapSpace {
        bool CanSwapItems(int32_t a, int32_t id, int32_t b) override {
            asked.push_back({a, id, b});
            return fits;
        }
        bool fits = true;
        std::vector<std::array<int32_t, 3>> asked;
    } grid;
    EXPECT_FALSE(GUIItem::CheckSwapSpace(grid, 3, 100001, -1));
    EXPECT_TRUE(grid.asked.empty()) << "a negative slot is refused before the grid is asked";
    EXPECT_TRUE(GUIItem::CheckSwapSpace(grid, 3, 100001, 7));
    grid.fits = false;
    EXPECT_FALSE(GUIItem::CheckSwapSpace(grid, 3, 100001, 7));

    struct Tribe {
        int32_t templateID;
        bool rian, kanhoa, ondu;
    };
    for (const Tribe& t : {Tribe{1, true, false, false}, Tribe{2, false, true, false},
                           Tribe{3, false, false, true}, Tribe{0, false, false, false}}) {
        data.avatarTemplate = t.templateID;
        EXPECT_EQ(item.IsRianTribe(), t.rian) << t.templateID;
        EXPECT_EQ(item.IsKanhoaTribe(), t.kanhoa) << t.templateID;
        EXPECT_EQ(item.IsOnduShamTribe(), t.ondu) << t.templateID;
    }

    ClearLog();
    item.ResetItemReport();
    EXPECT_EQ(Calls("item report"), (std::vector<std::string>{"item report reset"}));
}

TEST_F(GUIItemTest, WeaponWearMessagesAtFiftyAndBelowOnTens) {
    struct Case {
        int32_t before, after;
        bool message;
    };
    // The count drops by one but never below 0. A message is due when the new count is at most 50
    // and divisible by ten: 51 to 50 reports, 61 to 60 is too high, and 55 to 54 is no ten. A
    // weapon already at 0 reports again.
    const Case cases[] = {{41, 40, true}, {51, 50, true}, {55, 54, false}, {61, 60, false},
                          {11, 10, true}, {1, 0, true},   {9, 8, false},   {0, 0, true}};
    data.items[110001] = {"Sword", "sword.shd", 1, 3};
    TItem weapon;
    weapon.SetItemID(110001);
    data.weapon = &weapon;
    for (const Case& c : cases) {
        weapon.SetItemCount(c.before);
        data.out.clear();
        main.Item().DecWeaponDurability();
        EXPECT_EQ(weapon.GetItemCount(), c.after) << c.before;
        const std::vector<std::string> expected = {
            "The remaining durability on Sword is now " + std::to_string(c.after) + ". 255,105,105",
            "sound error.wav"};
        EXPECT_EQ(data.out, c.message ? expected : std::vector<std::string>{}) << c.before;
    }
    // With no weapon the call only has to return without touching one.
    data.weapon = nullptr;
    main.Item().DecWeaponDurability();
}

TEST_F(GUIItemTest, TooltipTargetGoesToItsReportAndSetsTheCursor) {
    GUIItem& item = main.Item();
    ClearLog();
    item.SetReportID(100001, 3, nullptr, nullptr);
    EXPECT_EQ(item.DrawReport(10, 20), 1);
    item.SetReportID(1000005, 1, nullptr, nullptr);
    EXPECT_EQ(item.DrawReport(30, 40), 1);
    // Id 0 clears the target: the draw returns -1 and adds no line to the log checked below.
    item.SetReportID(0, 0, nullptr, nullptr);
    EXPECT_EQ(item.DrawReport(50, 60), -1);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"item report target 100001 3", "item report draw 10,20",
                                        "skill report target 1000005 1", "skill report draw 30,40"}));

    // A held potion stack shows its count from two up: the record's, else the template's default (1).
    struct Stack {
        int32_t id;
        int32_t recordCount;  // -1: no record
        int32_t shown;
    };
    for (const Stack& st :
         {Stack{310001, 5, 5}, Stack{310001, 1, 0}, Stack{310001, -1, 0}, Stack{110001, 5, 0}}) {
        data.items[st.id] = {"Potion", "potion.shd", 1, 1};
        TItem record;
        record.SetItemCount(st.recordCount);
        item.ResetItem();
        // Without a record a null pointer is passed, so the count of -1 set above never reaches
        // the hand. 110001 is no potion, so its 5 shows as 0, as does a potion count of one.
        ASSERT_TRUE(item.HoldItem(1, 0, st.id, st.recordCount < 0 ? nullptr : &record, nullptr));
        EXPECT_EQ(item.HeldStackCount(), st.shown) << st.id << " " << st.recordCount;
    }
    // The loop leaves its last item in the hand, which would make the next HoldItem fail.
    item.ResetItem();

    // The held icon asks for the catch cursor unless the own stand's price input is open.
    data.items[100001] = {"Cloak", "cloak.shd", 1, 1};
    ASSERT_TRUE(item.HoldItem(1, 0, 100001, nullptr, nullptr));
    // An item really is held here, so the -1 comes from the open price input and not from an empty
    // hand.
    data.priceInput = true;
    EXPECT_EQ(item.DrawHoldItem(10, 10), -1);
}

}  // namespace
}  // namespace guitest
