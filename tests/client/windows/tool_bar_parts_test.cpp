/*
 * Checks the tool bar's clock, its strip of item buffs and its cash portal. The clock's texts are
 * first computed from fixed dates without a window. The other tests share a fixture that hooks a
 * tool bar into the window manager and takes the strip and the portal from that manager. Strip
 * tests put entries in by slot and read back the rows laid out from them, while portal tests click
 * through the bar and read the warp left on the host. State carries over from step to step within
 * a test, so the order of the clicks and of the Clear calls matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/windows/character/cash_portal.h"
#include "client/windows/character/main_tool_bar.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/character/ui_watch.h"
#include "client/world/avatar_template.h"
#include "platform/string_table.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

using invtest::kRing;
using privtest::MakeItem;

// The seconds are dropped, not rounded: 23:59:59 stays 23:59 on the same day. The invalid and null
// dates carry the same good fields as the first one, so the status alone must empty the text.
TEST(UIWatchTest, TheClockShowsTheShownDateAndNothingForADateThatIsNotValid) {
    EXPECT_EQ(CUIWatch::FormatTime(COLEDateTime(2026, 3, 5, 9, 7, 0)), "05,MAR,09:07");
    EXPECT_EQ(CUIWatch::FormatTime(COLEDateTime(2026, 12, 31, 23, 59, 59)), "31,DEC,23:59");
    COLEDateTime invalid(2026, 3, 5, 9, 7, 0);
    invalid.SetStatus(COLEDateTime::invalid);
    EXPECT_EQ(CUIWatch::FormatTime(invalid), "");
    COLEDateTime null(2026, 3, 5, 9, 7, 0);
    null.SetStatus(COLEDateTime::null);
    EXPECT_EQ(CUIWatch::FormatTime(null), "");
}

// The zone label tells how far the shown time is from Greenwich's, to the nearest quarter hour.
TEST(UIWatchTest, TheZoneLabelIsTheShownTimesDistanceFromUtc) {
    const COLEDateTime utc(2026, 3, 5, 9, 7, 0);
    struct Row {
        COLEDateTime shown;
        const char* label;
    };
    // The difference counts across midnight: 23:07 on the 4th is 10 hours before 09:07 on the 5th,
    // and 00:52 on the 6th is 15:45 after it. One minute rounds to zero, which has no sign or
    // number, and minutes appear only when they are not zero.
    for (const Row& row :
         {Row{COLEDateTime(2026, 3, 5, 10, 7, 0), "GMT + 1"}, Row{COLEDateTime(2026, 3, 5, 9, 7, 0), "GMT"},
          Row{COLEDateTime(2026, 3, 5, 9, 8, 0), "GMT"}, Row{COLEDateTime(2026, 3, 5, 4, 7, 0), "GMT - 5"},
          Row{COLEDateTime(2026, 3, 5, 14, 37, 0), "GMT + 5:30"},
          Row{COLEDateTime(2026, 3, 4, 23, 7, 0), "GMT - 10"},
          Row{COLEDateTime(2026, 3, 6, 0, 52, 0), "GMT + 15:45"}}) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(CUIWatch::ZoneText(row.shown, utc), row.label);
    }
    COLEDateTime invalid(2026, 3, 5, 9, 7, 0);
    invalid.SetStatus(COLEDateTime::invalid);
    EXPECT_EQ(CUIWatch::ZoneText(invalid, utc), "");
}

/// The tool bar's strip and portal in a real window manager over the game client on the loopback server.
class ToolBarPartsTest : public invtest::InventoryTest {
protected:
    // The bar is registered with main before Create, and the log is emptied last so that a test
    // starts without the entries of the setup.
    void SetUp() override {
        InventoryTest::SetUp();
        ASSERT_TRUE(platform::InstallEmbeddedStringTable());
        host.SetAppState(kAppStatePlay);
        main.SetToolBar(&bar);
        bar.Create();
        main.Log().clear();
    }
    void TearDown() override {
        main.SetToolBar(&main.ToolBarStandIn());
        platform::UninstallStringTable();
        InventoryTest::TearDown();
    }
    // Clicks two pixels inside the button's corner, by way of the bar. The result tells that the
    // bar took the click, not that a warp followed: a refused portal returns true as well.
    bool ClickPortal() {
        const GUIPoint p = portal.Button().GetRectPos();
        return bar.LButtonUp(p.x + 2, p.y + 2);
    }

    CMainToolBar bar{main};
    // Both references are bound while the fixture is constructed, before SetUp runs, so main must
    // already have these windows by then.
    CUIItemBuffWnd& strip = *main.WindowOf<CUIItemBuffWnd>();
    CCashPortal& portal = *main.WindowOf<CCashPortal>();
};

// The clock's label follows the time it shows against the system's UTC time: a machine on UTC with no
// offset from the server shows "GMT", one two hours east "GMT + 2".
TEST_F(ToolBarPartsTest, TheClocksZoneLabelMatchesTheTimeItShows) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock installed(clock);
    clock.SetUtcTime(2026, 3, 5, 9, 7, 0);
    CUIWatch& watch = bar.Watch();
    ASSERT_TRUE(watch.IsReady());
    watch.Draw(COLEDateTime(2026, 3, 5, 9, 7, 0));
    EXPECT_EQ(watch.ZoneLabel(), "GMT");
    // The shown time is 2 hours and 30 seconds ahead of the clock set above, and the odd seconds
    // round away.
    watch.Draw(COLEDateTime(2026, 3, 5, 11, 7, 30));
    EXPECT_EQ(watch.TimeText(), "05,MAR,11:07");
    EXPECT_EQ(watch.ZoneLabel(), "GMT + 2");
}

TEST_F(ToolBarPartsTest, TheStripKeepsSlots21To32AndRefusesAnyOther) {
    ASSERT_EQ(&main.Families().ItemBuff(), static_cast<IItemBuffWnd*>(&strip));
    struct Case {
        int32_t slot;
        bool kept;
    };
    const Case cases[] = {{20, false}, {21, true},  {23, true},  {32, true},
                          {33, false}, {-5, false}, {999, false}};
    for (const Case& c : cases) {
        strip.Clear();
        strip.SetBuffItem(7, c.slot, 330001, MakeItem(7, 330001, 0));
        EXPECT_EQ(strip.Rows().size(), c.kept ? 1u : 0u) << c.slot;
        // Slots 21 and 22 take a row, but the search by TempUUID passes over them, so slot 21
        // gives one row and no found item.
        EXPECT_EQ(strip.FindBuffItem(7) != nullptr, c.kept && c.slot >= 23) << c.slot;
    }

    // Removal by slot, and by TempUUID for any slot outside 23 to 32; an unknown one changes nothing.
    strip.Clear();
    strip.SetBuffItem(7, 25, 330001, MakeItem(7, 330001, 0, 40));
    strip.SetBuffItem(8, 30, 330002, MakeItem(8, 330002, 0));
    strip.SetBuffItem(9, 32, 332005, MakeItem(9, 332005, 0));
    EXPECT_EQ(strip.GetBuffItem(25)->GetItemCount(), 40) << "a copy of the record";
    // Slot 25 is in the range, so the slot decides and the TempUUID 99, which no entry has, does
    // not matter. With slot 5 below, the TempUUID decides: 99 matches nothing, 9 removes the entry
    // in slot 32.
    strip.RemoveBuffItem(25, 99);
    EXPECT_EQ(strip.GetBuffItem(25), nullptr);
    strip.RemoveBuffItem(5, 99);
    EXPECT_EQ(strip.Rows().size(), 2u);
    strip.RemoveBuffItem(5, 9);
    EXPECT_EQ(strip.GetBuffItem(32), nullptr);
    EXPECT_NE(strip.GetBuffItem(30), nullptr);
}

TEST_F(ToolBarPartsTest, OnlyActiveEntriesTakeRowsAndATakenOffRingLeavesItsRow) {
    TItem* ring = Own(3, kRing, 21);
    TItem* ring2 = Own(4, kRing, 22);
    strip.LinkBuffItem(3, 21, kRing, ring);
    strip.LinkBuffItem(4, 22, kRing, ring2);
    strip.SetBuffItem(7, 25, 330001, MakeItem(7, 330001, 0));
    EXPECT_EQ(strip.GetBuffItem(21), nullptr) << "the rings are not asked for by slot";
    std::vector<CUIItemBuffWnd::Row> rows = strip.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].top, 99);
    // Rows are 34 apart, so the third one starts at 167.
    EXPECT_EQ(rows[2].top, 99 + 2 * 34);
    // The first ring taken off: the second one moves up to the first row.
    strip.ClearBuffItem(21);
    rows = strip.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].slot, 22);
    EXPECT_EQ(rows[0].top, 99);
    EXPECT_EQ(rows[1].slot, 25);
    // The game client's record is only linked, never freed by the strip.
    strip.Clear();
    EXPECT_EQ(Client().FindItemEntity(3)->GetItem(), ring);
}

TEST_F(ToolBarPartsTest, TwoPortalClicksGoToWorld200AndBackWithTheWarpArmedWithFlag1) {
    // This start point matters only for the third click, when no return world is left.
    auto record = std::make_unique<CAvtTemplate>();
    record->m_nHomeWorld = 4;
    record->m_fHomeX = 300;
    record->m_fHomeZ = -400;
    ASSERT_TRUE(data.data.m_AvatarTemplates.AddAvatarTemplate(1, std::move(record)));
    main.OpenWindow(WINDOW_STORE);
    Client().CreateClientSession(11);
    ASSERT_TRUE(ClickPortal());
    EXPECT_TRUE(host.m_bWarpArmed);
    EXPECT_EQ(host.m_nWarpWorld, CCashPortal::kPortalWorld);
    EXPECT_FLOAT_EQ(host.m_vWarpPos.x, 7000);
    EXPECT_FLOAT_EQ(host.m_vWarpPos.z, -6500);
    EXPECT_EQ(host.m_bWarpFlag, 1);
    EXPECT_EQ(portal.ReturnWorld(), 11);
    EXPECT_FALSE(main.IsShown(WINDOW_STORE)) << "the NPC store closes before the warp";
    EXPECT_FALSE(main.IsShown(WINDOW_INVENTORY));

    // A click only arms the warp, so the test itself moves the client to the portal's world before
    // clicking again.
    Client().CreateClientSession(CCashPortal::kPortalWorld);
    ASSERT_TRUE(ClickPortal());
    EXPECT_EQ(host.m_nWarpWorld, 11);
    EXPECT_EQ(portal.ReturnWorld(), CCashPortal::kPortalWorld) << "back: the point is forgotten";

    // In world 200 with nothing remembered: the own class's start point.
    ASSERT_TRUE(ClickPortal());
    EXPECT_EQ(host.m_nWarpWorld, 4);
    EXPECT_FLOAT_EQ(host.m_vWarpPos.x, 300);
    EXPECT_FLOAT_EQ(host.m_vWarpPos.z, -400);
}

TEST_F(ToolBarPartsTest, ARefusedPortalShowsItsNoticeAndNeitherWarpsNorClosesWindows) {
    main.Services().m_nConcept = 5000;
    ASSERT_TRUE(ClickPortal()) << "the click never reaches the world";
    EXPECT_TRUE(bar.IsNoticeShown());
    EXPECT_FALSE(host.m_bWarpArmed);
    EXPECT_TRUE(main.IsShown(WINDOW_INVENTORY));
    main.Services().m_nConcept = 2000;
    // The click is still taken outside play, but it must leave the warp unarmed.
    host.SetAppState(5);
    ASSERT_TRUE(ClickPortal());
    EXPECT_FALSE(host.m_bWarpArmed) << "not in the game";
}

TEST_F(ToolBarPartsTest, TheMaskIsTheCountsShareOfTheFullCountAndThereIsNoneWithoutOne) {
    constexpr int32_t kScroll = 330001, kRingKept = 330002;
    AddItemTemplate(kScroll, "scroll").m_nUsageTime = 200;
    // A worn item that keeps a durability but has no full count.
    CItemTemplate& kept = AddItemTemplate(kRingKept, "kept");
    // With a usage time of 0 there is no mask. The durability of 100 is no substitute, or a count
    // of 50 would give 0.5.
    kept.m_nUsageTime = 0;
    kept.m_nMaxDurability = 100;
    struct Case {
        const char* what;
        int32_t id;
        int32_t count;
        std::optional<float> fraction;
    };
    const Case cases[] = {
        {"a quarter left", kScroll, 50, 0.25f},
        {"all left", kScroll, 200, 1.0f},
        {"nothing left", kScroll, 0, 0.0f},
        {"a count below 0", kScroll, -1, std::nullopt},
        {"full count 0", kRingKept, 50, std::nullopt},
        {"no template", 339999, 50, std::nullopt},
    };
    for (const Case& c : cases) {
        strip.Clear();
        strip.SetBuffItem(7, 25, c.id, MakeItem(7, c.id, 0, c.count));
        // The fractions compare exactly because 0.25, 1 and 0 have exact float values.
        EXPECT_EQ(strip.CountMaskFraction(strip.GetEntry(25)), c.fraction) << c.what;
    }
}

}  // namespace
