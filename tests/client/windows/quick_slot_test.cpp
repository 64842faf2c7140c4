#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/base/key_state.h"
#include "client/windows/character/cash_portal.h"
#include "client/windows/character/main_tool_bar.h"
#include "client/windows/character/quick_slot.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/world/item_entity.h"
#include "platform/string_table.h"
#include "platform/win_messages.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/client/windows/item_box_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/fake_clock.h"

namespace {

using invtest::kPotion;
using invtest::kRing;
using privtest::Msg;

constexpr int32_t kHaste = 330001;     // a buff scroll of slot 25
constexpr int32_t kStrong = 330002;    // a stronger one of the same slot
constexpr int32_t kTeleport = 330003;  // a movement scroll
constexpr int32_t kFar = 330004;       // a scroll the bar does not take on its own (scroll id above 1000)
constexpr int32_t kShaman = 330005;    // a scroll only the Kanhoa may use
constexpr uint16_t kMove = 3009, kUse = 3010;

/// The bar of a real window manager with the tool bar over the game client connected to the loopback
/// server; the server captures the requests.
class QuickSlotTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        ASSERT_TRUE(platform::InstallEmbeddedStringTable());
        host.SetAppState(kAppStatePlay);
        haste = &AddScroll(kHaste, "Haste scroll", 101, 25, {0, 20, 0, 0});
        AddScroll(kStrong, "Great haste scroll", 102, 25, {0, 30, 0, 0});
        AddScroll(kTeleport, "Return scroll", 103, CQuickSlot::kTeleportSlot, {});
        AddScroll(kFar, "Far scroll", 1001, 25, {});
        AddScroll(kShaman, "Shaman scroll", 104, 25, {}).m_nTribe = 2;
        main.SetToolBar(&bar);
        bar.Create();
        main.SetKeyState(&keys);
        ASSERT_NE(main.WindowOf<CQuickSlot>(), nullptr);
        main.Log().clear();
    }
    void TearDown() override {
        main.SetKeyState(nullptr);
        main.SetToolBar(&main.ToolBarStandIn());
        platform::UninstallStringTable();
        InventoryTest::TearDown();
    }
    CItemTemplate& AddScroll(int32_t id, const char* name, int16_t scrollID, int16_t slot,
                             std::array<int16_t, 4> strength) {
        CItemTemplate& t = AddItemTemplate(id, name, 0, 0, scrollID);
        t.m_nKind = 33;
        t.m_nSize = 1;
        t.m_strIcon = "icon.shd";
        auto record = std::make_unique<CScrollItemTemplate>();
        record->m_nScrollID = scrollID;
        record->m_nSlot = slot;
        std::copy(strength.begin(), strength.end(), record->m_nStrength);
        data.data.m_ItemProp.AddScrollItemTemplate(scrollID, std::move(record));
        return t;
    }
    /// Lifts a bag item onto the cursor as a click on it does.
    void LiftFromBag(int32_t cell) {
        CItemBox& page = carry.Page(0);
        ASSERT_TRUE(page.SelectItem(cell));
        ASSERT_TRUE(page.PickUpItem(CCarryBox::kBoxID, -1, false));
    }
    /// The index pair of every request of a type since the mark.
    std::vector<std::pair<int16_t, int16_t>> Sent(uint16_t type) {
        std::vector<std::pair<int16_t, int16_t>> out;
        const std::vector<testserver::ClientMessage> all = server.GetReceived();
        for (size_t i = m_nMark; i < all.size(); ++i) {
            if (all[i].type != type) continue;
            CNTPacket p = all[i].ToPacket();
            uint16_t t = 0, size = 0;
            int16_t a = 0, b = 0;
            p >> t >> size >> a >> b;
            out.emplace_back(a, b);
        }
        return out;
    }
    void PressFunctionKeys(std::initializer_list<int> keysDown) {
        for (int key : keysDown) keys.OnKeyDown(key);
        keys.NextFrame();
    }

    CQuickSlot& quick = *main.WindowOf<CQuickSlot>();
    CMainToolBar bar{main};
    CKeyState keys;
    CItemTemplate* haste = nullptr;
};

TEST_F(QuickSlotTest, OnlyScrollsArePlacedAndEachPlacementIsSentAsTheCellsIndex) {
    Own(1, kHaste, 1000);
    Own(2, kRing, 1001);
    Own(3, kFar, 1002);
    carry.ReloadItemList(0);
    Mark();

    LiftFromBag(1);
    quick.OnClickSlot(2);
    EXPECT_TRUE(main.Item().IsHoldFrom(CCarryBox::kBoxID)) << "a ring is no scroll";
    EXPECT_FALSE(quick.Grid().HasItem(2));
    main.Item().RestoreItem();

    LiftFromBag(0);
    const GUIPoint p = bar.SmallButton(CMainToolBar::kFirstQuickSlot + 2).GetRectPos();
    EXPECT_TRUE(bar.LButtonUp(p.x + 2, p.y + 2));
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(quick.GetItemID(2), kHaste);
    EXPECT_EQ(Client().FindItemEntity(1)->GetItem()->GetItemIndex(), 903);
    EXPECT_EQ(bar.SmallButtonTip(CMainToolBar::kFirstQuickSlot + 2), "Haste scroll");

    // Ctrl+click placement: the first free cell, and only for scroll ids up to 1000.
    LiftFromBag(2);
    quick.AutoPlaceItem();
    EXPECT_TRUE(main.Item().IsHolding()) << "scroll id 1001";
    main.Item().RestoreItem();
    Requests(kMove, 1);
    EXPECT_EQ(Sent(kMove), (std::vector<std::pair<int16_t, int16_t>>{{1, 903}}));
}

TEST_F(QuickSlotTest, AFullBarTakesNothingMoreAndTheAutomaticPlaceIsTheFirstFreeCell) {
    for (int16_t n = 0; n < 5; ++n) Own(static_cast<int16_t>(10 + n), kHaste, static_cast<int16_t>(901 + n));
    Own(1, kHaste, 1000);
    Own(2, kTeleport, 1001);
    carry.ReloadItemList(0);
    EXPECT_EQ(bar.SmallButtonTip(CMainToolBar::kFirstQuickSlot + 5), "Quick Slot (F6)");
    Mark();
    LiftFromBag(0);
    quick.AutoPlaceItem();
    EXPECT_EQ(quick.GetItemID(5), kHaste);
    LiftFromBag(1);
    quick.AutoPlaceItem();
    EXPECT_TRUE(main.Item().IsHoldFrom(CCarryBox::kBoxID)) << "all six cells are taken";
    main.Item().RestoreItem();
    Requests(kMove, 1);
    EXPECT_EQ(Sent(kMove), (std::vector<std::pair<int16_t, int16_t>>{{1, 906}}));
}

TEST_F(QuickSlotTest, MovesInsideTheBarOntoItsOwnCellSendNothingAndOntoATakenCellExchange) {
    Own(1, kHaste, 901);
    Own(2, kTeleport, 902);
    carry.ReloadItemList(0);
    Mark();

    // Picked up and put back on its own cell.
    quick.OnClickSlot(0);
    ASSERT_TRUE(main.Item().IsHoldFrom(CQuickSlot::kBoxID));
    quick.OnClickSlot(0);
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(quick.GetItemID(0), kHaste);

    // To a free cell.
    quick.OnClickSlot(0);
    quick.OnClickSlot(4);
    EXPECT_EQ(quick.GetItemID(4), kHaste);
    EXPECT_EQ(quick.GetItemID(0), -1);

    // Onto the return scroll: the two change places, the return scroll rides on the cursor.
    quick.OnClickSlot(4);
    quick.OnClickSlot(1);
    EXPECT_EQ(quick.GetItemID(1), kHaste);
    EXPECT_EQ(main.Item().GetHoldID(), kTeleport);
    EXPECT_TRUE(main.Item().IsHoldFrom(CQuickSlot::kBoxID));
    // A cancelled drag takes it to its own cell when that is free.
    main.Item().RestoreItem();
    EXPECT_EQ(quick.GetItemID(1), kHaste);
    EXPECT_EQ(quick.GetItemID(0), kTeleport);

    Requests(kMove, 3);
    EXPECT_EQ(Sent(kMove), (std::vector<std::pair<int16_t, int16_t>>{{1, 905}, {1, 902}, {2, 901}}));

    // A skill or anything not from the bag or the bar: the error sound, the cursor keeps it.
    TItem ring = privtest::MakeItem(9, kRing, 0);
    ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromStore, 0, kRing, &ring, nullptr));
    quick.OnClickSlot(3);
    EXPECT_TRUE(main.Item().IsHolding());
    EXPECT_EQ(testsupport::Last(host.sounds), "error.wav");
    main.Item().ResetItem();
}

TEST_F(QuickSlotTest, KeysUseOneCellAPassAndAUseWaitsForItsAnswer) {
    Own(1, kHaste, 901);
    Own(2, kTeleport, 902);
    carry.ReloadItemList(0);
    Mark();
    PressFunctionKeys({VK_F1, VK_F1 + 1});
    EXPECT_TRUE(quick.ProcessKey());
    EXPECT_TRUE(quick.IsWaiting());
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(quick.GetItemID(0), -1) << "lifted for the use, back with the next refill";
    // F2 of the same frame is gone with it, and a use while the answer is missing is refused silently.
    keys.NextFrame();
    EXPECT_FALSE(quick.ProcessKey());
    quick.UseSlot(1);
    EXPECT_EQ(quick.GetItemID(1), kTeleport);
    // A result from the server clears the flag as the answer would.
    main.ClearPendingRequests();
    EXPECT_FALSE(quick.IsWaiting());
    // The tool bar's right click on the cell uses it too.
    const GUIPoint p = bar.SmallButton(CMainToolBar::kFirstQuickSlot + 1).GetRectPos();
    EXPECT_TRUE(bar.RButtonUp(p.x + 2, p.y + 2));
    EXPECT_TRUE(quick.IsWaiting());
    Requests(kUse, 2);
    EXPECT_EQ(Sent(kUse), (std::vector<std::pair<int16_t, int16_t>>{{1, 0}, {2, 0}}));
}

// A use whose answer never comes keeps the bar from the next one only as long as a synchronous request
// waits for its reply.
TEST_F(QuickSlotTest, AUseWithoutAnAnswerWaitsAsLongAsASynchronousRequestAndNoLonger) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock installClock(clock);
    Own(1, kHaste, 901);
    Own(2, kTeleport, 902);
    carry.ReloadItemList(0);
    Mark();
    quick.UseSlot(0);
    ASSERT_TRUE(quick.IsWaiting());
    clock.Advance(CRequestWait::kPatience - std::chrono::milliseconds(1));
    quick.UseSlot(1);
    EXPECT_TRUE(quick.IsWaiting());
    EXPECT_EQ(quick.GetItemID(1), kTeleport) << "used while the first use still waits";
    clock.Advance(std::chrono::milliseconds(1));
    ASSERT_FALSE(quick.IsWaiting());
    EXPECT_TRUE(quick.CanUse());
    quick.UseSlot(1);
    EXPECT_TRUE(quick.IsWaiting());
    Requests(kUse, 2);
    EXPECT_EQ(Sent(kUse), (std::vector<std::pair<int16_t, int16_t>>{{1, 0}, {2, 0}}));
}

TEST_F(QuickSlotTest, UsesAreRefusedByAStrongerBuffTheRaceTheStateAndTheBarter) {
    CUIItemBuffWnd& strip = *main.WindowOf<CUIItemBuffWnd>();
    struct Case {
        const char* why;
        int32_t item;
        int32_t active;  // the strip's item of slot 25; 0 none
        int32_t state;
        bool barter;
        bool sent;
        const char* log;
    };
    const Case cases[] = {
        {"a stronger buff", kHaste, kStrong, 2000, false, false,
         "error text Stronger effect exists already. box 1"},
        {"an equal buff", kHaste, kHaste, 2000, false, false,
         "error text Stronger effect exists already. box 1"},
        {"a weaker buff", kStrong, kHaste, 2000, false, true, nullptr},
        {"another race", kShaman, 0, 2000, false, false, "error show 93 box 1"},
        {"sitting", kHaste, 0, 5000, false, false, nullptr},
        {"a barter", kHaste, 0, 2000, true, false, nullptr},
    };
    int16_t uuid = 1;
    for (const Case& c : cases) {
        Client().ClearItemEntities();
        Own(uuid, c.item, 901);
        carry.ReloadItemList(0);
        strip.Clear();
        if (c.active) strip.SetBuffItem(77, 25, c.active, privtest::MakeItem(77, c.active, 25));
        main.Services().m_nConcept = c.state;
        if (c.barter) main.OpenWindow(WINDOW_BARTER);
        main.Log().clear();
        Mark();
        quick.UseSlot(0);
        StandInLog log;
        for (const std::string& line : main.Log())
            if (line.rfind("error", 0) == 0) log.push_back(line);
        EXPECT_EQ(log, c.log ? StandInLog{c.log} : StandInLog{}) << c.why;
        EXPECT_EQ(quick.IsWaiting(), c.sent) << c.why;
        EXPECT_EQ(bar.IsNoticeShown(), c.state == 5000) << c.why;
        // The race refusal leaves the item on the cursor, from the bar; a cancel puts it back.
        EXPECT_EQ(main.Item().IsHoldFrom(CQuickSlot::kBoxID), c.item == kShaman) << c.why;
        main.Item().RestoreItem();
        if (c.sent) {
            Requests(kUse, 1);
            EXPECT_EQ(Sent(kUse), (std::vector<std::pair<int16_t, int16_t>>{{uuid, 0}})) << c.why;
        } else {
            EXPECT_EQ(quick.GetItemID(0), c.item) << c.why;
        }
        if (c.barter) main.Window(WINDOW_BARTER).Close(false);
        main.ClearPendingRequests();
        bar.AdvanceNotice(5);
        ++uuid;
    }
    main.Services().m_nConcept = 2000;
}

TEST_F(QuickSlotTest, TheServersAnswersWarpFillTheStripOrAreIgnored) {
    CUIItemBuffWnd& strip = *main.WindowOf<CUIItemBuffWnd>();
    CCashPortal& portal = *main.WindowOf<CCashPortal>();
    Own(1, kTeleport, 901);
    Own(2, kHaste, 902);
    carry.ReloadItemList(0);
    struct_QuickItemParam teleport{1, 11, CNTVector(1234.75f, 0, -567.5f)};
    struct_QuickItemParam buff{2, 0, CNTVector()};
    struct_QuickItemParam unknown{99, 0, CNTVector()};
    quick.UseSlot(0);
    ASSERT_TRUE(quick.IsWaiting());
    Apply({Msg(16027, unknown)});
    EXPECT_FALSE(quick.IsWaiting()) << "the flag goes before the item is looked up";
    EXPECT_FALSE(host.m_bWarpArmed);

    // The portal remembers where it left from; the movement scroll makes it forget.
    const GUIPoint button = portal.Button().GetRectPos();
    ASSERT_TRUE(bar.LButtonUp(button.x + 2, button.y + 2));
    ASSERT_EQ(portal.ReturnWorld(), Client().GetWorldID());
    Apply({Msg(16027, teleport)});
    EXPECT_EQ(Client().FindItemEntity(1), nullptr) << "the used movement scroll is gone";
    EXPECT_TRUE(host.m_bWarpArmed);
    EXPECT_EQ(host.m_nWarpWorld, 11);
    EXPECT_FLOAT_EQ(host.m_vWarpPos.x, 1234.0f);
    EXPECT_FLOAT_EQ(host.m_vWarpPos.z, -567.0f);
    EXPECT_EQ(portal.ReturnWorld(), CCashPortal::kPortalWorld);
    EXPECT_EQ(host.m_bWarpFlag, 0);

    Apply({Msg(16027, buff)});
    const CUIItemBuffWnd::Entry entry = strip.GetEntry(25);
    EXPECT_TRUE(entry.active);
    EXPECT_EQ(entry.tempUUID, 2);
    ASSERT_NE(entry.item, nullptr);
    EXPECT_EQ(entry.item->GetItemID(), kHaste);

    // The strip's copy keeps the quick slot's index, past the strip's slots: the expiry of a scroll worn
    // out finds it by TempUUID.
    haste->m_nMaxDurability = 1;
    Apply({Msg(13010, int16_t{2}, int32_t{0})});
    EXPECT_FALSE(strip.GetEntry(25).active) << "the expired buff stays on the strip";
    EXPECT_EQ(strip.FindBuffItem(2), nullptr);
}

TEST_F(QuickSlotTest, AnAnsweredScrollLeavesNoCellOfTheBagOrTheBarPointingAtItsFreedRecord) {
    struct Case {
        int16_t uuid;
        int32_t id;
        int16_t index;
        int16_t world;
        const char* why;
    };
    const Case cases[] = {
        {1, kTeleport, 1000, 11, "a movement scroll used from the bag"},
        {2, kTeleport, 901, 11, "a movement scroll used from the bar"},
        {3, kHaste, 901, 0, "a buff scroll used from the bar"},
    };
    carry.Show();
    for (const Case& c : cases) {
        Own(c.uuid, c.id, c.index);
        carry.ReloadItemList(0);
        if (c.index == 901) {
            quick.UseSlot(0);
        } else {
            LiftFromBag(0);
            quick.UseHeldItem();
        }
        ASSERT_TRUE(quick.IsWaiting()) << c.why;
        // Another change of the bag reloads it before the answer: both grids show the record again.
        carry.ReloadItemList(0);
        struct_QuickItemParam answer{c.uuid, c.world, CNTVector(100.0f, 0, 200.0f)};
        Apply({Msg(16027, answer)});
        EXPECT_EQ(Client().FindItemEntity(c.uuid), nullptr) << c.why;
        EXPECT_FALSE(carry.Page(0).HasItem(0)) << c.why;
        EXPECT_FALSE(quick.Grid().HasItem(0)) << c.why;
        // Drawing the bag and the bar and clicking the cell reach no freed record (the sanitizer's check).
        itemtest::RecordingDrawer drawer;
        carry.SetDrawer(&drawer);
        carry.OnDraw();
        carry.SetDrawer(nullptr);
        bar.OnDraw();
        const GUIPoint cell = carry.Page(0).GetCellPos(0);
        carry.LButtonUp(cell.x + 5, cell.y + 5);
        quick.OnClickSlot(0);
        EXPECT_FALSE(main.Item().IsHolding()) << c.why;
        host.m_bWarpArmed = false;
    }
}

TEST_F(QuickSlotTest, ThePotionSlotsCountTheBagsPotions) {
    EXPECT_EQ(bar.PotionCountText(1), "0");
    Own(1, kPotion, 1000, 7);
    Own(2, kPotion, 1001, 5);
    carry.ReloadItemList(0);
    EXPECT_EQ(bar.PotionCountText(1), "12");
    EXPECT_EQ(bar.PotionCountText(2), "0");
}

TEST_F(QuickSlotTest, ARefillPlacesTheBarsIndexesAndReportsAnItemThatDoesNotFit) {
    Own(1, kHaste, 903);
    Own(2, kTeleport, 903);
    Own(3, kHaste, 1000);
    carry.ReloadItemList(0);
    EXPECT_EQ(quick.Grid().GetItemCount(), 1);
    EXPECT_EQ(bar.SmallButtonTip(CMainToolBar::kFirstQuickSlot + 2),
              quick.GetItemID(2) == kHaste ? "Haste scroll" : "Return scroll");
    const std::vector<std::string> errors = ErrorLines();
    EXPECT_EQ(errors, (std::vector<std::string>{"error show 220 box 1"}));
}

}  // namespace
