/*
 * Checks the pop-up list that switches between equipped weapons, and the tool bar slot that shows
 * the active one. The fixture fills equipment cells 11 and 13 and makes 11 the current kind, so
 * only buttons 0 and 2 have a weapon behind them. The click tests open the list through the window
 * manager, click a point taken from the laid-out button, and read the manager's log to see whether
 * a switch was asked for.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/windows/character/main_tool_bar.h"
#include "client/windows/character/wepon_pop_list.h"
#include "platform/string_table.h"
#include "tests/client/windows/inventory_fixture.h"

namespace {

using invtest::kBlade;
using invtest::kBow;
using invtest::kSword;

/// The weapon list of a real window manager whose inventory wears a sword (11) and a bow (13).
class WeponPopListTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        ASSERT_TRUE(platform::InstallEmbeddedStringTable());
        inventory.SetEquipCell(11, kSword, Own(1, kSword, 11));
        inventory.SetEquipCell(13, kBow, Own(2, kBow, 13));
        inventory.SetWeaponKind(11);
        main.Services().m_nWeaponKind = 11;
        list.Create();
        main.Log().clear();
    }
    void TearDown() override {
        platform::UninstallStringTable();
        InventoryTest::TearDown();
    }
    // Layout runs first so the rectangle is current, and the two-pixel offset keeps the point off
    // the button's edge.
    GUIPoint ButtonPoint(int32_t i) {
        list.Layout();
        const GUIPoint p = list.Button(i).GetRectPos();
        return {p.x + 2, p.y + 2};
    }

    CWeponPopList& list = *main.WindowOf<CWeponPopList>();
};

TEST_F(WeponPopListTest, OnlyTheEquippedTypesStandInTheColumnAndTheSecondChoosesItsType) {
    ASSERT_EQ(&main.Families().WeponPopList(), static_cast<IWeponPopList*>(&list));
    main.OpenWindow(WINDOW_WEAPONPOPLIST);
    ASSERT_TRUE(list.IsShow());
    EXPECT_EQ(list.PresentCount(), 2);
    EXPECT_TRUE(list.IsPresent(0));
    EXPECT_FALSE(list.IsPresent(1));
    EXPECT_TRUE(list.IsPresent(2));
    // One cell to the left of the skill bar, ending 40 px above the bottom: the bow's button is the lower.
    list.Layout();
    const GUIPoint sword = list.Button(0).GetRectPos(), bow = list.Button(2).GetRectPos();
    // Integer division makes 633 / 2 = 316, so x is 316 + 640 + 24 = 980. With y at 664 the bow
    // starts at 696 and ends at 728, so the probe at 736 falls below the column.
    EXPECT_EQ(sword.x, (1360 - 727) / 2 + 20 * 32 + 24);
    EXPECT_EQ(sword.y, 768 - 40 - 2 * 32);
    EXPECT_EQ(bow.y, sword.y + 32);
    EXPECT_FALSE(list.HitTest(bow.x + 2, bow.y + 40)) << "no third button";

    const GUIPoint p = ButtonPoint(2);
    EXPECT_EQ(list.LButtonUp(p.x, p.y), 1);
    EXPECT_EQ(main.Log(), (StandInLog{"concept 15000"}));
    EXPECT_FALSE(list.IsShow());
}

TEST_F(WeponPopListTest, TheCurrentTypeOrAnAttackOnlyCloseTheListAndABarterKeepsItShut) {
    struct Case {
        const char* why;
        int32_t button;
        int32_t state;
    };
    // The last two rows click the bow, which differs from the current type, so the state is what
    // holds the switch back.
    const Case cases[] = {{"the current type", 0, 2000}, {"attacking", 2, 3000}, {"falling", 2, 14000}};
    for (const Case& c : cases) {
        main.Services().m_nConcept = c.state;
        main.OpenWindow(WINDOW_WEAPONPOPLIST);
        main.Log().clear();
        const GUIPoint p = ButtonPoint(c.button);
        EXPECT_EQ(list.LButtonUp(p.x, p.y), 1) << c.why;
        EXPECT_EQ(main.Log(), StandInLog{}) << c.why;
        EXPECT_FALSE(list.IsShow()) << c.why;
    }
    // Restores the first row's state, in which the list did open, leaving the barter window as the
    // reason it stays shut.
    main.Services().m_nConcept = 2000;
    main.OpenWindow(WINDOW_BARTER);
    main.OpenWindow(WINDOW_WEAPONPOPLIST);
    EXPECT_FALSE(list.IsShow());
}

TEST_F(WeponPopListTest, IconsFollowTheClassAndTheToolBarsWeaponSlotShowsTheActiveOne) {
    struct Case {
        int32_t avatarClass, type;
        bool framed;
        int32_t x, y;
    };
    // In the framed rows x is 128 for each type above 11, so 13 gives 256. The refused rows step
    // outside the ranges: classes 0 and 4, types 10 and 15.
    const Case cases[] = {{1, 11, true, 0, 0},  {2, 13, true, 256, 128}, {3, 14, true, 384, 384},
                          {0, 11, false, 0, 0}, {4, 12, false, 0, 0},    {1, 15, false, 0, 0},
                          {1, 10, false, 0, 0}};
    for (const Case& c : cases) {
        int32_t x = -1, y = -1;
        EXPECT_EQ(CWeponPopList::IconFrame(c.avatarClass, c.type, x, y), c.framed) << c.avatarClass << c.type;
        if (c.framed) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
    CMainToolBar bar{main};
    bar.Create();
    bar.ShowWeaponImage();
    EXPECT_EQ(bar.ShownWeaponImage(), 11);
    inventory.SetWeaponKind(13);
    bar.ShowWeaponImage();
    EXPECT_EQ(bar.ShownWeaponImage(), 13);

    // The weapon slot's tooltip is the worn weapon of that kind while nothing is held.
    TItem blade = privtest::MakeItem(9, kBlade, 0);
    ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromStore, 0, kBlade, &blade, nullptr));
    list.UpdateWeaponTip();
    EXPECT_NE(main.Item().GetReportID(), kBow);
    main.Item().ResetItem();
    list.UpdateWeaponTip();
    EXPECT_EQ(main.Item().GetReportID(), kBow);
}

}  // namespace
