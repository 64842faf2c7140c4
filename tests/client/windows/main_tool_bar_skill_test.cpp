/*
 * Checks what the toolbar's skill slot reports and what dropping a skill on it does. The slot
 * keeps no skill of its own here: SkillSlotState follows the character's selection, the worn
 * weapon and the charge, so the tests change those and ask again. The drop tests lift a skill out
 * of the book with a click and release it over the slot.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "client/windows/character/main_tool_bar.h"
#include "client/windows/items/inventory_window.h"
#include "tests/client/windows/skill_book_fixture.h"
#include "tests/support/patience.h"

namespace skillbooktest {
namespace {

/// The toolbar's skill slot over the skill book and bar of the fixture.
class ToolBarSkillSlotTest : public SkillBookTest {
protected:
    void SetUp() override {
        SkillBookTest::SetUp();
        toolBar.Create();
    }
    // The centre in screen coordinates, the form in which LButtonUp takes its clicks.
    GUIPoint SkillSlot() {
        const CGUIWindow& slot = toolBar.SmallButton(CMainToolBar::kSkillSlot);
        const GUIPoint pos = slot.GetRectPos();
        const GUIPoint size = slot.GetRectSize();
        return {pos.x + size.x / 2, pos.y + size.y / 2};
    }

    CMainToolBar toolBar{main};
};

/// The skill slot over a worn sword whose selected skill, the skill in use, has a cool-down of 4 seconds.
class ToolBarSkillCooldownTest : public ToolBarSkillSlotTest {
protected:
    static constexpr int32_t kSwordItem = 110001;

    // A skill index is the weapon's number times 100 plus the cell on its page: 103 is cell 3 for
    // weapon 1, 201 is cell 1 for weapon 2. Both skills are learnt, so a refused selection cannot
    // be blamed on a missing skill.
    void SetUp() override {
        ToolBarSkillSlotTest::SetUp();
        AddItemTemplate(kSwordItem, "Sword").m_nKind = 11;
        ASSERT_TRUE(inventory.SetEquipCell(11, kSwordItem, nullptr));
        Template(kSlash).m_fSkill_Time = 4.0f;
        Learn(1, kSlash, 103);
        Learn(2, kSpin, 201);
        book.ResetItemList();
        Own().SetSelectSkillIndex(1, 103);
        book.SetUseSkill(103);
    }

    CInventoryWindow& inventory = *main.WindowOf<CInventoryWindow>();
};

// The share is charge / 4: a charge of 3 gives 0.75.
TEST_F(ToolBarSkillCooldownTest, TheMaskIsTheShareOfTheCooldownCharged) {
    struct Case {
        float charge, share;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0.25f}, Case{3, 0.75f}, Case{4, 1}}) {
        Entity(1).m_fSkillCharge = c.charge;
        const ToolBarSkillSlot slot = toolBar.SkillSlotState();
        EXPECT_EQ(slot.skillID, kSlash) << c.charge;
        EXPECT_FLOAT_EQ(slot.cooldown, c.share) << c.charge;
    }
    // The book's charge update fills the mask with the frames.
    Entity(1).m_fSkillCharge = 0;
    // From 0 the first update gives 2 / 4 = 0.5; the second would reach 7 and is held at 4.
    book.UpdateSkillCharge(2.0f);
    EXPECT_FLOAT_EQ(toolBar.SkillSlotState().cooldown, 0.5f);
    book.UpdateSkillCharge(5.0f);
    EXPECT_FLOAT_EQ(toolBar.SkillSlotState().cooldown, 1.0f) << "the charge stops at the cool-down";
}

TEST_F(ToolBarSkillCooldownTest, TheSlotShowsTheSkillOnlyForTheWornActiveWeaponAndMasksOnlyACooldown) {
    // A cool-down of 0 leaves nothing to divide by, so the share must be 0 although a charge of 1
    // is set.
    Template(kSlash).m_fSkill_Time = 0;
    Entity(1).m_fSkillCharge = 1;
    EXPECT_EQ(toolBar.SkillSlotState().skillID, kSlash);
    EXPECT_FLOAT_EQ(toolBar.SkillSlotState().cooldown, 0) << "no cool-down, no mask";

    // A selection that names a skill of another weapon's page shows the empty slot.
    Own().SetSelectSkillIndex(1, 201);
    EXPECT_EQ(toolBar.SkillSlotState().skillID, 0);
    Own().SetSelectSkillIndex(1, 0);
    EXPECT_EQ(toolBar.SkillSlotState().skillID, 0) << "no skill chosen";
    Own().SetSelectSkillIndex(1, 103);
    // Index 103 is valid again at this point, so only the empty equip cell can clear the slot.
    inventory.ClearEquipCell(11);
    EXPECT_EQ(toolBar.SkillSlotState().skillID, 0) << "the weapon is not worn";
}

// Index 100 is cell 0 of the page, the lowest index that still names a skill, unlike a selection
// of 0.
TEST_F(ToolBarSkillCooldownTest, TheFirstCellOfTheWeaponsPageCountsAsAChosenSkill) {
    Learn(3, kThrust, 100);
    book.ResetItemList();
    Own().SetSelectSkillIndex(1, 100);
    EXPECT_EQ(toolBar.SkillSlotState().skillID, kThrust);
}

TEST_F(ToolBarSkillSlotTest, ASkillOfTheWeaponDroppedOnTheSlotIsChosenAndGoesBackIntoTheBook) {
    Learn(1, kSlash, 103);
    book.ResetItemList();
    bar.SetViewList();
    const GUIPoint cell = book.CellPoint(0, 3);
    // The first click lifts the skill onto the cursor; the second, on the toolbar, drops it.
    book.LButtonUp(cell.x, cell.y);
    ASSERT_TRUE(main.Item().IsHolding());
    const GUIPoint slot = SkillSlot();
    EXPECT_TRUE(toolBar.LButtonUp(slot.x, slot.y));
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(CellID(0, 3), kSlash);
    // The drop has to reach the server as one message before the stored selection is compared.
    ASSERT_TRUE(Received(kChooseSkill, 1));
    EXPECT_EQ(Own().GetSelectSkillIndex(1), 103);
}

TEST_F(ToolBarSkillSlotTest, ASkillOfAnotherWeaponStaysOnTheCursor) {
    Learn(2, kSpin, 201);
    book.ResetItemList();
    const GUIPoint cell = book.CellPoint(1, 1);
    book.LButtonUp(cell.x, cell.y);
    ASSERT_TRUE(main.Item().IsHolding());
    const GUIPoint slot = SkillSlot();
    // True says only that the bar took the click; the refusal shows in the skill still being held
    // and in no message sent.
    EXPECT_TRUE(toolBar.LButtonUp(slot.x, slot.y)) << "the click is consumed";
    EXPECT_TRUE(main.Item().IsHolding());
    EXPECT_EQ(Count(kChooseSkill), 0u);
    // The refused skill is still on the cursor, so the test puts it back itself.
    book.CancelHeldSkill();
}

}  // namespace
}  // namespace skillbooktest
