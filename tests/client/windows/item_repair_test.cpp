/*
 * Drives the repair tool through clicks, server answers and draws, and checks what it sends, shows
 * and leaves behind. A repair passes the tool's checks, goes out as message 2022 and stays pending
 * until message 16025 brings the new gold. The tool keeps two separate states, being out
 * (IsActive) and taking repair clicks (IsRepairing), and several tests end one without the other.
 * Drawing matters to the logic too: OnDraw places the icon, changes the cursor and ends the mode
 * when the merchant is too far away.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/gui/mouse_cursor.h"
#include "client/windows/character/cash_portal.h"
#include "client/windows/items/item_repair.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/world_records.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/patience.h"

namespace repairtest {
namespace {

using invtest::kSword;

// The NPC id, which the template lookup and SetActiveNpcID take. The placed NPC itself is found in
// the session by the entity key below.
constexpr int16_t kMerchant = 70;
/// The map placed two NPCs before it: its entity key is not its NPC id.
constexpr uint32_t kMerchantEntity = 2;
// The colour of the full durability line; the line about missing money is white.
constexpr Rgba kFullColour{226, 134, 0, 255};

/// The repair tool of a real window manager, with the inventory open, a sword of durability 100 and
/// price 1000 (a repair from 60 costs 40), and the cursor the tool sets.
class ItemRepairTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // The lookup gives a const template, so the cast lets the test change the very record the
        // tool reads. The base SetUp has to run first, as it provides the game data.
        CItemTemplate& sword = const_cast<CItemTemplate&>(*GetGameData().m_ItemProp.GetItemTemplate(kSword));
        sword.m_strName = "Sword";
        sword.m_nMaxDurability = 100;
        sword.m_nDurabilityFlag = 1;
        sword.m_nPrice = 1000;
        main.SetCursor(&cursor);
        main.InitWindows();
        main.OpenWindow(WINDOW_INVENTORY);
        Mark();
    }
    void TearDown() override {
        // The cursor is a member of this class and is destroyed before the base class's window
        // manager, so the manager has to drop its pointer here.
        main.SetCursor(nullptr);
        InventoryTest::TearDown();
    }
    CItemRepair& Tool() { return main.RepairTool(); }
    /// The bag sword at cell 0 of the first page.
    TItem* BagSword(int16_t uuid, int32_t count) {
        // A sword's item count is its remaining durability, so count 60 is a sword worn from 100
        // to 60. Index 1000 is the first cell, and the reload below is what brings the sword into
        // the bag's grid.
        TItem* item = Own(uuid, kSword, 1000, count);
        carry.ReloadItemList(0);
        return item;
    }
    int16_t LastRepairUUID() {
        CNTPacket p = Last(2022);
        // The request starts with the TempUUID of the item to repair. The start value -1 matches
        // no sword made here.
        int16_t uuid = -1;
        p >> uuid;
        return uuid;
    }
    /// The merchant stands at (x, 0, 0); the own avatar at the origin.
    void PlaceMerchant(float x) {
        // The template's presence tells that the merchant was placed before, so a later call in
        // the same test only moves him.
        if (!GetGameData().m_NPCProp.GetNpcTemplate(kMerchant))
            PlaceServedNpc(kMerchant, "merchant", kMerchantEntity);
        Client().GetClientSession()->FindNPCEntity(kMerchantEntity)->SetNpcPos(x, 0.0f, 0.0f);
    }

    CMouse cursor;
};

// Runs the tool's checks on one sword at a time. A true result does not mean that a request went
// out: a sword at or above full durability also gives true, with a line and no message.
TEST_F(ItemRepairTest, AClickRepairsWhenTheGoldCoversTheCostAndRefusesOtherwise) {
    struct Case {
        const char* name;
        int32_t count;
        uint64_t gold;
        bool result;
        bool sent;
        std::vector<std::string> lines;
        Rgba colour;
    };
    // The cost from 60 is 40, so 40 gold is just enough and 39 is refused. The last two swords
    // pass with no gold, and 140 of 100 is treated as full instead of giving a negative cost.
    const Case cases[] = {
        {"gold equal to the cost", 60, 40, true, true, {}, {}},
        {"one Dien short",
         60,
         39,
         false,
         false,
         {"You do not have enough money for the repair."},
         {255, 255, 255, 255}},
        {"full durability", 100, 0, true, false, {"Sword The item has full durability."}, kFullColour},
        {"above the maximum counts as full",
         140,
         0,
         true,
         false,
         {"Sword The item has full durability."},
         kFullColour},
    };
    // A new TempUUID per case ties a request to its own sword, and sent holds how many requests
    // the server should have had so far.
    int16_t uuid = 1;
    size_t sent = 0;
    for (const Case& c : cases) {
        TItem* sword = BagSword(uuid, c.count);
        Own().SetGold(c.gold);
        Tool().SetRepairMode(true);
        host.info.clear();
        host.sounds.clear();
        EXPECT_EQ(Tool().TryRepair(1, kSword, sword, 0, 0), c.result) << c.name;
        if (c.sent) {
            ASSERT_TRUE(Received(2022, ++sent)) << c.name;
            EXPECT_EQ(LastRepairUUID(), uuid) << c.name;
            EXPECT_TRUE(Tool().IsPending()) << c.name;
        }
        EXPECT_EQ(Infos(), c.lines) << c.name;
        if (!c.lines.empty()) {
            EXPECT_EQ(testsupport::Nth(host.info, 0).colour, c.colour) << c.name;
            EXPECT_EQ(host.sounds, std::vector<std::string>{"error.wav"}) << c.name;
        }
        Tool().SetRepairMode(false);
        // The sword is removed and the grid reloaded so that the next case's sword can take cell
        // 0.
        Client().ClearItemEntities();
        carry.ReloadItemList(0);
        ++uuid;
    }
    // The parentheses build a list of sent copies of 2022, here a single one, so an extra request
    // from a refused or full case would show.
    EXPECT_EQ(Requests(), std::vector<uint16_t>(sent, 2022));

    // Without a template or without its entity nothing is sent.
    TItem orphan = privtest::MakeItem(50, kSword, 1000, 10);
    Tool().SetRepairMode(true);
    EXPECT_FALSE(Tool().TryRepair(1, kSword, &orphan, 0, 0)) << "no entity";
    EXPECT_FALSE(Tool().TryRepair(1, 999999, &orphan, 0, 0)) << "no template";
    EXPECT_EQ(Requests(), std::vector<uint16_t>(sent, 2022));
}

// While the first repair is pending, a click on a second sword passes the checks and returns true
// but sends nothing. The answer clears the pending state, and the same click then goes out.
TEST_F(ItemRepairTest, OneRepairInFlightUntilTheServerAnswersWithTheNewGold) {
    TItem* first = BagSword(1, 60);
    TItem* second = Own(2, kSword, 1010, 30);
    Own().SetGold(1000);
    Tool().SetRepairMode(true);
    ASSERT_TRUE(Tool().TryRepair(1, kSword, first, 0, 0));
    ASSERT_EQ(Requests(2022), std::vector<uint16_t>{2022});
    EXPECT_TRUE(Tool().TryRepair(1, kSword, second, 0, 0)) << "the checks pass";
    // The answer names sword 1 and the gold left: 1000 less the cost of 40 is 960. It carries no
    // durability, so the tool fills the sword to its template's 100 itself.
    server.Push(privtest::Msg(16025, int16_t{1}, uint64_t{960}));
    ASSERT_TRUE(AllPushedDispatched());
    ASSERT_FALSE(Tool().IsPending()) << "the answer freed the tool";
    EXPECT_EQ(first->GetItemCount(), 100);
    EXPECT_EQ(Own().GetGold(), 960u);
    EXPECT_EQ(Requests(), std::vector<uint16_t>{2022}) << "the second click sent nothing";
    EXPECT_TRUE(Tool().TryRepair(1, kSword, second, 0, 0));
    EXPECT_EQ(Requests(2022, 2), (std::vector<uint16_t>{2022, 2022}));
    EXPECT_EQ(LastRepairUUID(), 2);
}

TEST_F(ItemRepairTest, TheEquipmentCellOfTheShownWeaponGoesToTheToolInRepairMode) {
    Own(3, kSword, 11, 20);
    inventory.ReloadEquipList();
    Own().SetGold(1000);
    Tool().SetRepairMode(true);
    // Cell 11 matches the index the sword was given. The point goes both into the gui's mouse
    // state and into the click's arguments so that the two agree.
    const GUIPoint p = CellPoint(11);
    gui.m_State.mouseX = p.x;
    gui.m_State.mouseY = p.y;
    inventory.LButtonUp(p.x, p.y);
    ASSERT_EQ(Requests(2022), std::vector<uint16_t>{2022});
    EXPECT_EQ(LastRepairUUID(), 3);
    EXPECT_FALSE(main.Item().IsHolding()) << "repair mode lifts nothing";
}

TEST_F(ItemRepairTest, EndingRepairModeLeavesTheToolOutUntilItIsSwitchedOff) {
    // At 900 the merchant is beyond the reach of 500, so a distance check that still ran after the
    // mode ended would close the inventory in the draw below.
    PlaceMerchant(900.0f);
    Tool().SetActiveNpcID(kMerchant);
    Tool().SetRepairMode(true);
    EXPECT_TRUE(Tool().IsActive());
    EXPECT_TRUE(Tool().IsRepairing());
    Tool().EndRepairMode();
    EXPECT_TRUE(Tool().IsActive());
    EXPECT_FALSE(Tool().IsRepairing());
    // Ending the mode also forgets the merchant; -1 stands for no NPC.
    EXPECT_EQ(Tool().ActiveNpcID(), -1);
    EXPECT_EQ(cursor.GetCursorType(), CMouse::kBaseAnimated);
    // The icon still follows the mouse over the grids, and the merchant far off closes nothing.
    const GUIPoint p = BagPoint(0);
    gui.m_State.mouseX = p.x;
    gui.m_State.mouseY = p.y;
    Tool().OnDraw();
    EXPECT_EQ(Tool().LastIcon().w, CItemRepair::kIconSize);
    EXPECT_EQ(cursor.GetCursorType(), CMouse::kNone);
    EXPECT_TRUE(inventory.IsShow());
    // A click on the bag picks the item up: repair clicks follow repair mode.
    BagSword(1, 60);
    carry.LButtonUp(p.x, p.y);
    EXPECT_TRUE(main.Item().IsHolding());
    // The sword is let go before the tool is switched off, and the empty request list shows that
    // the click was not taken as a repair.
    main.Item().ResetItem();
    EXPECT_TRUE(Requests().empty());
    // Switching it off puts it away.
    Tool().SetRepairMode(false);
    EXPECT_FALSE(Tool().IsActive());
    // LastIcon describes the latest draw, so it takes another draw to show that the icon is gone;
    // width 0 means none was drawn.
    Tool().OnDraw();
    EXPECT_EQ(Tool().LastIcon().w, 0);
}

TEST_F(ItemRepairTest, ClosingEveryWindowEndsRepairModeAndTheInventorysCloseAloneSwitchesTheToolOff) {
    // With the inventory open its own close, which comes first, switches the tool off.
    Tool().SetRepairMode(true);
    main.Keyboard().CloseAllWindows();
    EXPECT_FALSE(inventory.IsShow());
    EXPECT_FALSE(Tool().IsRepairing());
    EXPECT_FALSE(Tool().IsActive());
    // With the inventory closed (a repair scroll used from a quick slot) only the mode ends.
    Tool().SetRepairMode(true);
    main.Keyboard().CloseAllWindows();
    EXPECT_FALSE(Tool().IsRepairing());
    EXPECT_TRUE(Tool().IsActive());
    main.OpenWindow(WINDOW_INVENTORY);
    // The mode is already over here but the tool is still out, so this shows that the inventory's
    // close puts the tool away by itself.
    ASSERT_TRUE(main.Window(WINDOW_INVENTORY).Close(false));
    EXPECT_FALSE(Tool().IsActive());
    // The cash portal's closing of the windows ends the mode the same way.
    host.SetAppState(kAppStatePlay);
    CCashPortal& portal = *main.WindowOf<CCashPortal>();
    portal.Create();
    portal.SetPosition(100, 100);
    Tool().SetRepairMode(true);
    // Two pixels in from the button's corner is a point on the button. The armed warp checked
    // below proves that the click reached it.
    const GUIPoint button = portal.Button().GetRectPos();
    ASSERT_TRUE(portal.LButtonUp(button.x + 2, button.y + 2));
    ASSERT_TRUE(host.m_bWarpArmed);
    EXPECT_FALSE(Tool().IsRepairing());
    EXPECT_TRUE(Tool().IsActive());
}

// Each case makes one draw with the mouse on or off the bag. The merchant's reach includes 500: at
// 500 the mode goes on, at 501 it ends, the inventory closes and the cursor returns to
// kBaseAnimated. With NPC -1 distance does not count, even with the merchant at 900.
TEST_F(ItemRepairTest, TheIconFollowsTheMouseOverTheGridsAndTheMerchantsReachEndsTheMode) {
    struct Case {
        const char* name;
        int16_t npc;
        float npcX;
        bool overBag;
        bool on;
        int32_t cursorType;
    };
    const Case cases[] = {
        {"over the bag", -1, 0.0f, true, true, CMouse::kNone},
        {"off the grids", -1, 0.0f, false, true, CMouse::kBase},
        {"a scroll's tool never ends by distance", -1, 0.0f, true, true, CMouse::kNone},
        {"the merchant within reach", kMerchant, 500.0f, true, true, CMouse::kNone},
        {"the merchant walked off", kMerchant, 501.0f, true, false, CMouse::kBaseAnimated},
        {"a scroll's tool with the merchant far off", -1, 900.0f, true, true, CMouse::kNone},
    };
    for (const Case& c : cases) {
        // An npcX of 0 means that the case does not place or move the merchant.
        if (c.npcX > 0.0f) PlaceMerchant(c.npcX);
        // The case of the merchant who walked off closes the inventory, so it is opened again in
        // each round.
        main.OpenWindow(WINDOW_INVENTORY);
        Tool().SetRepairMode(true);
        Tool().SetActiveNpcID(c.npc);
        const GUIPoint p = c.overBag ? BagPoint(7) : GUIPoint{2, 2};
        gui.m_State.mouseX = p.x;
        gui.m_State.mouseY = p.y;
        Tool().OnDraw();
        EXPECT_EQ(Tool().IsRepairing(), c.on) << c.name;
        EXPECT_EQ(inventory.IsShow(), c.on) << c.name;
        EXPECT_EQ(cursor.GetCursorType(), c.cursorType) << c.name;
        if (c.overBag) {
            // The icon's left edge lies 28 pixels left of the mouse. This holds for the merchant
            // who walked off too: the draw that ends the mode still draws the icon.
            EXPECT_EQ(Tool().LastIcon().x, p.x - 28) << c.name;
            EXPECT_EQ(Tool().LastIcon().w, CItemRepair::kIconSize) << c.name;
        } else {
            EXPECT_EQ(Tool().LastIcon().w, 0) << c.name;
        }
        Tool().SetRepairMode(false);
    }
}

// Repair mode is never switched on here: the equipped sword's durability alone brings up the icon.
// With a maximum of 100, 51 shows nothing and 50 does.
TEST_F(ItemRepairTest, AWornDownActiveWeaponShowsTheIconOnTheToolBarAndItAnimates) {
    EXPECT_EQ(Tool().ToolBarX(), 964);
    EXPECT_EQ(Tool().ToolBarY(), 690);
    TItem* sword = Own(3, kSword, 11, 51);
    inventory.ReloadEquipList();
    Tool().OnDraw();
    EXPECT_EQ(Tool().LastIcon().w, 0) << "51 is not worn down";
    sword->SetItemCount(50);
    std::vector<int32_t> images;
    // Records the picture used by each draw. Pictures count from 0, so finding 2 in the list means
    // that the animation got as far as the third.
    for (int n = 0; n < 200; ++n) {
        Tool().OnDraw();
        images.push_back(Tool().Icon().m_nLastDrawn);
    }
    EXPECT_EQ(Tool().LastIcon().x, 964);
    EXPECT_EQ(Tool().LastIcon().y, 690);
    EXPECT_EQ(Tool().LastIcon().w, 64);
    EXPECT_NE(std::find(images.begin(), images.end(), 2), images.end()) << "the third picture comes in turn";
}

TEST_F(ItemRepairTest, TheToolBarPlaceFollowsTheScreenScale) {
    // The screen values are written straight into the gui state, and Create() follows so that the
    // place is worked out from them. For y, 690 is 78 above the bottom of a 768 pixel screen; 78
    // times 1080/768 is 109.69, cut to 109. The x place is not a plain multiple, as 964 times 1.5
    // would be 1446.
    gui.m_State.width = 1920;
    gui.m_State.height = 1080;
    gui.m_State.scaleX = 1.5f;
    gui.m_State.scaleY = 1080.0f / 768.0f;
    Tool().Create();
    EXPECT_EQ(Tool().ToolBarX(), 1387);
    EXPECT_EQ(Tool().ToolBarY(), 1080 - 109);
}

}  // namespace
}  // namespace repairtest
