#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "client/gui/gui_host.h"
#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/character/cash_portal.h"
#include "client/windows/character/main_tool_bar.h"
#include "client/windows/character/quick_slot.h"
#include "client/windows/gui_main_game.h"
#include "platform/string_table.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/client/windows/stand_in_main_game.h"

namespace {

// The width is the clamped share of 193 pixels: 50 of 100 gives 96.5. A maximum of 0 empties the
// bar and also shows 0 for the current value, so 30 of 0 does not appear as 30.
TEST(ToolBarGaugeTest, BarsClampTheirCurrentValueAndStayEmptyWithoutAMaximum) {
    struct Case {
        const char* why;
        float current, maximum;
        float width;
        // The numbers written on the bar are clamped like the width: 150 of 100 is shown as 100.
        int32_t shownCurrent, shownMaximum;
    };
    const Case cases[] = {
        {"half", 50, 100, 96.5f, 50, 100},
        {"maximum 0", 30, 0, 0, 0, 0},
        {"above the maximum", 150, 100, 193, 100, 100},
        {"below 0", -5, 100, 0, 0, 100},
        {"empty", 0, 100, 0, 0, 100},
    };
    for (const Case& c : cases) {
        const ToolBarGauge g = CalcToolBarGauge(c.current, c.maximum, 193);
        EXPECT_FLOAT_EQ(g.width, c.width) << c.why;
        EXPECT_EQ(g.current, c.shownCurrent) << c.why;
        EXPECT_EQ(g.maximum, c.shownMaximum) << c.why;
    }
}

// Below level 251 width and percent go together: 250 of 1000 is 25 percent and 48.25 of 193
// pixels. At level 251 any experience fills the bar while the percentage stays the true one, so 10
// of 1000 gives the full width and 1 percent.
TEST(ToolBarGaugeTest, ExperienceIsCappedAndTheLastLevelFillsTheBar) {
    struct Case {
        const char* why;
        uint64_t exp;
        // Signed, because -1 marks a level the table does not have; that and 0 both give an empty
        // gauge.
        int64_t requirement;
        int16_t level;
        float width, percent;
    };
    const Case cases[] = {
        {"a quarter", 250, 1000, 12, 48.25f, 25},
        {"above the requirement", 5000, 1000, 12, 193, 100},
        {"level 251", 10, 1000, 251, 193, 1},
        {"level 251 without experience", 0, 1000, 251, 0, 0},
        {"level 250 fills by its share", 10, 1000, 250, 1.93f, 1},
        {"no requirement", 10, 0, 12, 0, 0},
        {"level not in the table", 10, -1, 12, 0, 0},
    };
    for (const Case& c : cases) {
        const ToolBarExpGauge g = CalcToolBarExpGauge(c.exp, c.requirement, c.level, 193);
        EXPECT_FLOAT_EQ(g.width, c.width) << c.why;
        EXPECT_FLOAT_EQ(g.percent, c.percent) << c.why;
    }
}

class MainToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::InstallEmbeddedStringTable());
        // The size comes before bar.Create, which lays the buttons out for the screen it finds.
        guiHost.SetScreen(1360, 768);
        itemData.items[30001] = {"Ring", "ring.shd", 1, 1};
        main.Item().SetData(&itemData);
        bar.Create();
    }
    void TearDown() override { platform::UninstallStringTable(); }
    // Taken from the button's current rectangle, so the clicks still hit if the layout moves.
    static GUIPoint Centre(const CGUIWindow& w) {
        const GUIPoint pos = w.GetRectPos();
        const GUIPoint size = w.GetRectSize();
        return {pos.x + size.x / 2, pos.y + size.y / 2};
    }

    guitest::FakeHost guiHost;
    ScopedGUIHost guiScope{guiHost};
    /// The bar's buttons play their sounds through the session's host.
    testsupport::NeutralSessionHost sessionHost;
    CScopedInstall<CSessionHost> sessionScope{sessionHost};
    StandInMainGame main;
    guitest::FakeItemData itemData;
    // Needs main, so it is declared after it, and it must come before the member below, whose
    // initializer hands the bar's address to main.
    CMainToolBar bar{main};
    // What the application's composition root does.
    const bool installed = (main.SetToolBar(&bar), true);
};

TEST_F(MainToolBarTest, WindowButtonsRaiseTheirKeysFlagsAndEveryClickOnTheBarIsConsumed) {
    EXPECT_EQ(&main.ToolBar(), static_cast<IToolBar*>(&bar));
    // The first ten of the window buttons raise the digit flag of their own index; the remaining
    // ones have letter keys and are not covered here.
    for (int32_t i = 0; i < 10; ++i) {
        const GUIPoint p = Centre(bar.WindowButton(i));
        EXPECT_TRUE(bar.LButtonUp(p.x, p.y)) << i;
        EXPECT_TRUE(main.Keyboard().DigitFlag(i)) << i;
        EXPECT_TRUE(bar.HitTest(p.x, p.y)) << i;
    }
    for (int32_t j = 0; j < CMainToolBar::kSmallButtons; ++j) {
        const GUIPoint p = Centre(bar.SmallButton(j));
        EXPECT_TRUE(bar.RButtonUp(p.x, p.y)) << j;
    }
    // The bar between the buttons and the gauge frame keep the click from the world; the screen above not.
    EXPECT_FALSE(bar.LButtonUp(3, 767));
    // HitTest and the click handlers answer different questions: at (3, 767) no button takes the
    // click, yet the point belongs to the bar and must not reach the world.
    EXPECT_TRUE(bar.HitTest(3, 767));
    EXPECT_TRUE(bar.HitTest(20, 20));
    EXPECT_FALSE(bar.HitTest(680, 400));
    EXPECT_FALSE(bar.RButtonUp(680, 400));
}

// The portal is a window of its own above the bar, but the bar's HitTest has to answer for its
// button too.
TEST_F(MainToolBarTest, ThePortalKeepsItsClickFromTheWorld) {
    const GUIPoint p = Centre(main.WindowOf<CCashPortal>()->Button());
    EXPECT_TRUE(bar.HitTest(p.x, p.y));
    EXPECT_FALSE(bar.HitTest(p.x, p.y - 40)) << "the screen above the portal";
}

// Worked through for 1920: the scale is 1920 / 1360, about 1.412, so 727 becomes 1026 and the bar
// starts at (1920 - 1026) / 2 = 447. The portal's 98 becomes 138, which puts it at 1920 - 138 =
// 1782.
TEST_F(MainToolBarTest, TheSlotsStandAtTheirPlacesOnTheBarAndTheQuickSlotGridLiesUnderItsButtons) {
    struct Case {
        int32_t width, height;
        int32_t x0, top;
        int32_t portalX, portalY;
    };
    // x0 = (W - floor(727 sx)) / 2, the buttons 5 px (scaled) below the bar's top; the portal
    // floor(98 sx) from the right edge and floor(34 sy) above the bar.
    for (const Case& c : {Case{1360, 768, 316, 733, 1262, 694}, Case{1920, 1080, 447, 1031, 1782, 976}}) {
        guiHost.SetScreen(c.width, c.height);
        // A new screen size moves nothing by itself; Create has to run again to place the buttons
        // for it.
        bar.Create();
        const double sx = c.width / 1360.0;
        // Offsets from the bar's left edge at the base width. The steps are 32 pixels, with 40
        // between the groups.
        const int32_t barSmallX[CMainToolBar::kSmallButtons] = {392, 424, 464, 496, 528,
                                                                560, 592, 624, 664, 696};
        for (int32_t j = 0; j < CMainToolBar::kSmallButtons; ++j) {
            const GUIPoint pos = bar.SmallButton(j).GetRectPos();
            // Button offsets are rounded up, while the bar's own width is rounded down. At 1920
            // the first one is 392 * 1.412 = 553.4, so 554, and the button stands at 447 + 554 =
            // 1001.
            EXPECT_EQ(pos.x, c.x0 + static_cast<int32_t>(std::ceil(barSmallX[j] * sx)))
                << c.width << " " << j;
            EXPECT_EQ(pos.y, c.top) << c.width << " " << j;
        }
        // The grid starts under the first quick-slot button; its cells follow at their own scaled pitch.
        const GUIPoint button = bar.SmallButton(CMainToolBar::kFirstQuickSlot).GetRectPos();
        // The quick-slot grid is a separate window, so its first cell must be moved together with
        // the button drawn there; otherwise a drop on the button would miss the cell.
        const GUIPoint cell = main.WindowOf<CQuickSlot>()->Grid().GetCellPos(0);
        EXPECT_EQ(cell.x, button.x) << c.width;
        EXPECT_EQ(cell.y, button.y) << c.width;
        const GUIPoint portal = main.WindowOf<CCashPortal>()->Button().GetRectPos();
        EXPECT_EQ(portal.x, c.portalX) << c.width;
        EXPECT_EQ(portal.y, c.portalY) << c.width;
    }
}

TEST_F(MainToolBarTest, TheRunButtonTakesTheImageOfTheWalkOrRunMode) {
    bar.SetRunButton("walk_bt.shd");
    EXPECT_EQ(bar.WindowButton(CMainToolBar::kRunButton).m_strTexName, "walk_bt.shd");
    // The store button is checked to show that the change reaches the run button alone.
    EXPECT_EQ(bar.WindowButton(CMainToolBar::kStoreButton).m_strTexName, "trade_bt.shd");
    bar.SetRunButton("run_bt.shd");
    EXPECT_EQ(bar.WindowButton(CMainToolBar::kRunButton).m_strTexName, "run_bt.shd");
}

// The skill slot takes skills only. The click on it is still consumed, but the ring stays on the
// cursor and is not turned into a held skill.
TEST_F(MainToolBarTest, AnItemHeldOnTheSkillSlotChangesNothing) {
    TItem ring;
    ring.SetItemID(30001);
    ASSERT_TRUE(main.Item().HoldItem(1, 0, 30001, &ring, nullptr));
    const GUIPoint p = Centre(bar.SmallButton(CMainToolBar::kSkillSlot));
    EXPECT_TRUE(bar.LButtonUp(p.x, p.y));
    EXPECT_TRUE(main.Item().IsHolding());
    EXPECT_EQ(main.Item().GetHoldSkill(), nullptr);
    // The cursor was given the address of the local ring, so it is emptied before the ring goes
    // out of scope.
    main.Item().ResetItem();
}

// The second notice comes 2.0 s into the first. At 4.0 s the first one's 3.5 s would be over, but
// the text is still shown because the time started again; another 1.6 s brings the second to 3.6 s
// and ends it.
TEST_F(MainToolBarTest, ASecondNoticeReplacesTheFirstAndRestartsItsTime) {
    bar.ShowNoticeText(649, 3.5f);
    EXPECT_EQ(bar.NoticeText(), "You are not a member of a party.");
    bar.AdvanceNotice(2.0f);
    bar.ShowNoticeText(804, 3.5f);
    // Only the change of text matters here, so the second message is not spelled out.
    EXPECT_NE(bar.NoticeText(), "You are not a member of a party.");
    bar.AdvanceNotice(2.0f);
    EXPECT_TRUE(bar.IsNoticeShown());
    bar.AdvanceNotice(1.6f);
    EXPECT_FALSE(bar.IsNoticeShown());
    // The notice goes only once its time has passed, not when the timer reaches it.
    bar.ShowNoticeText(649, 3.5f);
    bar.AdvanceNotice(3.5f);
    EXPECT_TRUE(bar.IsNoticeShown());
    bar.AdvanceNotice(0.01f);
    EXPECT_FALSE(bar.IsNoticeShown());
}

// An open page makes its button look pressed, but the mouse-over look wins when the mouse is on
// it. The point (5, 5) is away from the buttons, so there only the page's state counts.
TEST_F(MainToolBarTest, TheAvatarButtonShowsPressedWhileTheCharacterPageIsOpen) {
    CAvatarInfoWnd& page = *main.WindowOf<CAvatarInfoWnd>();
    // The fixture creates only the toolbar, so the page has to be created before it can be shown.
    page.Create();
    page.Show();
    const GUIPoint over = Centre(bar.WindowButton(0));
    EXPECT_EQ(bar.WindowButtonLook(0, 5, 5), CLogInButton::kPressed) << "drawn pressed";
    EXPECT_EQ(bar.WindowButtonLook(0, over.x, over.y), CLogInButton::kOver) << "the mouse over it";
    EXPECT_EQ(bar.WindowButtonLook(1, 5, 5), CLogInButton::kNormal);
    page.Close(false);
    EXPECT_EQ(bar.WindowButtonLook(0, 5, 5), CLogInButton::kNormal);
}

TEST_F(MainToolBarTest, EveryButtonNamesItsKeyInItsTooltip) {
    const char* const windowTips[CMainToolBar::kWindowButtons] = {
        "Avatar (1)",   "Skill(Shaman) (2)", "Inventory (3)", "Group (4)", "Quest (5)",      "Minimap (6)",
        "Chatting (7)", "Option (8)",        "Guild (9)",     "Menu (0)",  "Run / Walk (C)", "Vend (M)"};
    // The order is that of the keys: 1 to 9 for buttons 0 to 8, then 0 for the tenth, then the two
    // letter keys.
    for (int32_t i = 0; i < CMainToolBar::kWindowButtons; ++i)
        EXPECT_EQ(bar.WindowButtonTip(i), windowTips[i]) << i;
    const std::pair<int32_t, const char*> smallTips[] = {{CMainToolBar::kHPSlot, "HP Potion (Z)"},
                                                         {CMainToolBar::kMPSlot, "MP Potion (X)"},
                                                         {CMainToolBar::kWeaponSlot, "Weapon"},
                                                         {CMainToolBar::kSkillSlot, "Skill (TAB)"}};
    for (const auto& [slot, tip] : smallTips) {
        EXPECT_EQ(bar.SmallButtonTip(slot), tip) << slot;
        // The text is held twice, as the result of SmallButtonTip and in the button's own help
        // message, and the two must agree.
        EXPECT_EQ(bar.SmallButton(slot).m_HelpMsg.m_strText, tip) << slot;
    }
}

TEST_F(MainToolBarTest, ATooltipThatWouldPassTheRightEdgeIsPulledBack) {
    // Just above the bottom edge; right of the mouse while it fits.
    EXPECT_EQ(bar.TipPoint(600, 80).x, 625);
    // The arguments are the mouse's x and the tooltip's width. The box starts 25 pixels right of
    // the mouse, so 600 gives 625; its height on the screen does not depend on the mouse.
    EXPECT_EQ(bar.TipPoint(600, 80).y, 768 - 27);
    EXPECT_EQ(bar.TipPoint(1256, 80).x, 1360 - 100) << "1281 + 80 passes 1360";
    EXPECT_EQ(bar.TipPoint(1255, 80).x, 1280) << "ends at the edge";
    guiHost.SetScreen(1920, 1080);
    // A tooltip that is pulled back goes to a fixed distance from the right edge, whatever its
    // width: 100 pixels at the base size, which scales to 141 here. The 27 from the bottom scales
    // to 37 in the same way, rounded down.
    EXPECT_EQ(bar.TipPoint(1900, 50).x, 1920 - 141);
    EXPECT_EQ(bar.TipPoint(1900, 50).y, 1080 - 37);
}

// The order of the looks is not the order of the quarters in the texture: normal is the last
// quarter, pressed the second and mouse-over the third. Swapping two entries would still draw a
// valid button, only with the wrong look.
TEST_F(MainToolBarTest, WindowButtonsTakeTheirLooksFromTheTexturesQuarters) {
    const CLogInButton& b = bar.WindowButton(CMainToolBar::kQuestButton);
    // normal, pressed, mouse-over
    EXPECT_EQ(b.m_UV[0], (UVRect{0.0f, 0.75f, 1.0f, 1.0f}));
    EXPECT_EQ(b.m_UV[1], (UVRect{0.0f, 0.25f, 1.0f, 0.5f}));
    EXPECT_EQ(b.m_UV[2], (UVRect{0.0f, 0.5f, 1.0f, 0.75f}));
}

// Nothing has been put into the slots, so each tip falls back to its key: slot 0 names F1 and slot
// 5 names F6.
TEST_F(MainToolBarTest, EmptyQuickSlotsNameTheirKeys) {
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(bar.SmallButtonTip(CMainToolBar::kFirstQuickSlot + i),
                  "Quick Slot (F" + std::to_string(i + 1) + ")");
}

}  // namespace
