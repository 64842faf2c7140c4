#include <gtest/gtest.h>

#include <chrono>

#include "client/windows/character/main_tool_bar.h"
#include "tests/client/windows/skill_book_fixture.h"

namespace skillbooktest {
namespace {

/// The toolbar's skill slot over the skill book and bar of the fixture.
class ToolBarSkillSlotTest : public SkillBookTest {
protected:
    void SetUp() override {
        SkillBookTest::SetUp();
        toolBar.Create();
    }
    GUIPoint SkillSlot() {
        const CGUIWindow& slot = toolBar.SmallButton(CMainToolBar::kSkillSlot);
        const GUIPoint pos = slot.GetRectPos();
        const GUIPoint size = slot.GetRectSize();
        return {pos.x + size.x / 2, pos.y + size.y / 2};
    }

    CMainToolBar toolBar{main};
};

TEST_F(ToolBarSkillSlotTest, ASkillOfTheWeaponDroppedOnTheSlotIsChosenAndGoesBackIntoTheBook) {
    Learn(1, kSlash, 103);
    book.ResetItemList();
    bar.SetViewList();
    const GUIPoint cell = book.CellPoint(0, 3);
    book.LButtonUp(cell.x, cell.y);
    ASSERT_TRUE(main.Item().IsHolding());
    const GUIPoint slot = SkillSlot();
    EXPECT_TRUE(toolBar.LButtonUp(slot.x, slot.y));
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(CellID(0, 3), kSlash);
    ASSERT_TRUE(server.WaitForReceived(kChooseSkill, 1, std::chrono::seconds(2)));
    EXPECT_EQ(Own().GetSelectSkillIndex(1), 103);
}

TEST_F(ToolBarSkillSlotTest, ASkillOfAnotherWeaponStaysOnTheCursor) {
    Learn(2, kSpin, 201);
    book.ResetItemList();
    const GUIPoint cell = book.CellPoint(1, 1);
    book.LButtonUp(cell.x, cell.y);
    ASSERT_TRUE(main.Item().IsHolding());
    const GUIPoint slot = SkillSlot();
    EXPECT_TRUE(toolBar.LButtonUp(slot.x, slot.y)) << "the click is consumed";
    EXPECT_TRUE(main.Item().IsHolding());
    EXPECT_EQ(Count(kChooseSkill), 0u);
    book.CancelHeldSkill();
}

}  // namespace
}  // namespace skillbooktest
