#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/base/key_state.h"
#include "client/base/rgba.h"
#include "client/gui/console_input.h"
#include "client/session/client_session.h"
#include "client/windows/items/input_dien_box.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/npc_entity.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/win_messages.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/patience.h"

namespace invtest {
namespace {

using Types = std::vector<uint16_t>;
using privtest::Msg;

/// The warehouse open from the inventory (no NPC) over an empty bank, a typed-into text-input line and
/// a ring in the bag.
class WareHouseTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        gui.input = &line;
        ring = Own(10, kRing, 1000);
        carry.ReloadItemList(0);
        wareHouse.SetNpcID(0);
        wareHouse.Show();
        ASSERT_TRUE(wareHouse.IsShow());
        Mark();
    }
    void TearDown() override {
        gui.input = nullptr;
        InventoryTest::TearDown();
    }
    void Premium(bool on) { Client().SC_Premium_Status(on ? 1 : 0, COLEDateTime{}); }
    /// The ring lifted from the bag and dropped on a warehouse cell.
    void DropRingOn(int32_t cell) {
        const GUIPoint from = BagPoint(0);
        ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
        const GUIPoint to = BankPoint(cell);
        wareHouse.LButtonUp(to.x, to.y);
    }
    void Type(const std::string& text) {
        for (char c : text) {
            ConsoleEvent event;
            event.kind = ConsoleEvent::kChar;
            event.ch = static_cast<uint8_t>(c);
            line.OnEvent(event);
        }
    }
    /// A stored item, placed by the rebuild as the bank answer would.
    void Store(int16_t uuid, int32_t id, int16_t index) {
        wareHouse.Bank().AddItem(MakeItem(uuid, id, index));
    }

    CConsoleInput line;
    TItem* ring = nullptr;
};

// Built, the box carries its own title and labels; an owner that opens it puts its own words in.
TEST_F(WareHouseTest, TheMoneyBoxIsBuiltWithItsOwnTitleAndLabels) {
    CInputDienBox box;
    box.Create(40, 40);
    EXPECT_EQ(box.Title(), LoadTextStringCopy(394));
    EXPECT_EQ(box.FirstLabel(), LoadTextStringCopy(467));
    EXPECT_EQ(box.SecondLabel(), LoadTextStringCopy(468));
    wareHouse.OpenMoneyInput();
    EXPECT_EQ(wareHouse.MoneyBox().Title(), LoadTextStringCopy(528));
    EXPECT_EQ(wareHouse.MoneyBox().FirstLabel(), LoadTextStringCopy(529));
    wareHouse.MoneyBox().Close();
}

TEST_F(WareHouseTest, TabPermissionsByPremiumNpcAndTabCount) {
    struct Case {
        bool premium;
        int16_t npc;
        int32_t tab;
        bool sent;
        const char* refusal;
    };
    const Case cases[] = {
        {false, 7, 0, true, nullptr},
        {false, 7, 2, true, nullptr},
        {false, 7, 3, false, "Warehouse tab 4 will be available once you've reached level 80."},
        {false, 7, 4, false, "Warehouse tab 5 will be available once you've reached level 120."},
        {false, 7, 5, false, "Only premium users can access tabs 6 - 15"},
        {false, 0, 0, false, "Only premium users can do that."},
        {true, 0, 14, true, nullptr},
        {true, 7, 9, true, nullptr},
    };
    // An account whose best avatar is level 40 has three tabs.
    Own().SetLevel(40);
    ASSERT_EQ(Client().UpdateWarehouseSlots(), 3);
    size_t deposits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + (c.premium ? " premium" : "") + " npc " + std::to_string(c.npc));
        Premium(c.premium);
        wareHouse.SetNpcID(c.npc);
        wareHouse.SetPage(c.tab);
        wareHouse.ClearPendingRequests();
        host.info.clear();
        DropRingOn(0);
        EXPECT_FALSE(main.Item().IsHolding());
        if (c.sent) {
            ASSERT_TRUE(Received(3004, ++deposits));
            EXPECT_EQ(LastPair(3004),
                      (std::pair<int16_t, int16_t>{10, static_cast<int16_t>(100 * c.tab + 100)}));
            EXPECT_TRUE(wareHouse.IsRequestPending());
            // The deposit shows only when the answer comes: the bag gave it back to its cell meanwhile.
            EXPECT_EQ(wareHouse.Grid(c.tab).GetCellID(0), 0);
            carry.ReloadItemList(0);
        } else {
            EXPECT_EQ(Infos(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(testsupport::Last(host.info).colour, (Rgba{186, 184, 255, 255}));
            EXPECT_EQ(testsupport::Last(host.sounds), "error.wav");
            EXPECT_EQ(carry.Page(0).GetTempUUIDAt(0), 10) << "the ring is back in its bag cell";
        }
    }
    EXPECT_EQ(server.CountReceived(3004), deposits);
}

TEST_F(WareHouseTest, CtrlAfterALiftInTheBagDepositsIntoTheShownTabsFirstFreeCell) {
    Premium(true);
    Store(40, kRing, 200);  // tab 1, cell 0 taken
    wareHouse.ReloadItemList();
    wareHouse.SetPage(1);
    CKeyState keys;
    main.SetKeyState(&keys);
    keys.SetDown(VK_CONTROL, true);
    const GUIPoint from = BagPoint(0);
    carry.LButtonUp(from.x, from.y);
    keys.SetDown(VK_CONTROL, false);
    main.SetKeyState(nullptr);
    ASSERT_TRUE(Received(3004, 1));
    EXPECT_EQ(LastPair(3004), (std::pair<int16_t, int16_t>{10, 201}));
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_TRUE(wareHouse.IsRequestPending());
}

TEST_F(WareHouseTest, ADepositShowsWhenAnsweredAndOneRequestIsInFlight) {
    Premium(true);
    DropRingOn(5);
    ASSERT_TRUE(Received(3004, 1));
    // While the first deposit waits the bag keeps its items; a second deposit would do nothing, the item
    // staying on the cursor.
    Own(11, kPotion, 1001);
    carry.ReloadItemList(0);
    const GUIPoint from = BagPoint(1);
    EXPECT_EQ(carry.PickUpItemAt(from.x, from.y, false), 0);
    ASSERT_TRUE(carry.Page(0).SelectItem(1));
    ASSERT_TRUE(carry.Page(0).PickUpItem(CCarryBox::kBoxID, -1, false));
    const GUIPoint to = BankPoint(6);
    wareHouse.LButtonUp(to.x, to.y);
    EXPECT_TRUE(main.Item().IsHoldFrom(GUIItem::kFromCarryBox));
    main.Item().RestoreItem();

    struct_SC_DepositItemParam answer;
    answer.m_Item = MakeItem(77, kRing, 105);
    answer.m_nTempUUID = 10;
    answer.m_nGold = 500;
    answer.m_nCharge = 1200;
    Apply({Msg(17004, answer)});
    EXPECT_FALSE(wareHouse.IsRequestPending());
    EXPECT_EQ(Client().FindItemEntity(10), nullptr);
    EXPECT_EQ(carry.Page(0).GetCellID(0), 0);
    EXPECT_EQ(wareHouse.Grid(0).GetTempUUIDAt(5), 77);
    EXPECT_EQ(Own().GetGold(), 500u);
    EXPECT_EQ(Infos(), std::vector<std::string>{platform::FormatText(LoadTextStringCopy(300), "1,200")});
}

// The answer's item goes into its tab's grid; when its place there is taken the answer stops once the item
// is in the bank, whether or not the tab's second grid is free, and the next rebuild places it.
TEST_F(WareHouseTest, ADepositAnswerWhosePlaceInItsTabIsTakenStopsAtTheBankUntilTheRebuild) {
    Premium(false);
    struct Case {
        const char* name;
        std::vector<int16_t> stored;  // the uuids of the rings already at index 105
        bool hiddenByTheRebuild;      // else moved to the first free place
    };
    const Case cases[] = {
        {"the tab's grid taken", {1}, true},
        {"both grids taken", {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wareHouse.Bank().Clear();
        for (int16_t uuid : c.stored) Store(uuid, kRing, 105);
        wareHouse.ReloadItemList();
        if (!Client().FindItemEntity(10)) Own(10, kRing, 1000);
        carry.ReloadItemList(0);
        Own().SetGold(900);
        host.info.clear();
        const size_t relocations = server.CountReceived(3006);

        struct_SC_DepositItemParam answer;
        answer.m_Item = MakeItem(77, kRing, 105);
        answer.m_nTempUUID = 10;
        answer.m_nGold = 500;
        answer.m_nCharge = 1200;
        Apply({Msg(17004, answer)});
        // The ring left the bag and is in the bank where the server put it, in neither grid; the gold, the
        // charge line and a move of the item wait for the rebuild.
        EXPECT_EQ(Client().FindItemEntity(10), nullptr);
        ASSERT_NE(wareHouse.Bank().FindItemEntity(77), nullptr);
        EXPECT_EQ(wareHouse.Bank().FindItemEntity(77)->GetItem()->GetItemIndex(), 105);
        EXPECT_EQ(wareHouse.Grid(0).GetTempUUIDAt(5), 1);
        EXPECT_EQ(wareHouse.OverlapGrid(0).GetTempUUIDAt(5), c.stored.size() > 1 ? c.stored[1] : -1);
        EXPECT_EQ(Own().GetGold(), 900u);
        EXPECT_TRUE(Infos().empty());
        EXPECT_FALSE(wareHouse.IsRequestPending());

        wareHouse.ReloadItemList();
        if (c.hiddenByTheRebuild) {
            EXPECT_EQ(wareHouse.OverlapGrid(0).GetTempUUIDAt(5), 77);
            EXPECT_EQ(wareHouse.Bank().FindItemEntity(77)->GetItem()->GetItemIndex(), 105);
        } else {
            ASSERT_TRUE(server.WaitForReceived(3006, relocations + 1, testsupport::kPatience));
            EXPECT_EQ(LastPair(3006), (std::pair<int16_t, int16_t>{77, 100}));
            EXPECT_EQ(wareHouse.Bank().FindItemEntity(77)->GetItem()->GetItemIndex(), 100);
        }
    }
}

TEST_F(WareHouseTest, GoldRequestsRefuseZeroAndShortAmountsAndPrintAnswersInFull) {
    Own().SetGold(1000);
    wareHouse.SetGold(300);
    struct Case {
        int16_t mode;
        uint64_t amount;
        uint16_t sent;  // 0: none
        const char* error;
    };
    const Case cases[] = {
        {CInputDienBox::kFirst, 0, 0, nullptr},
        {CInputDienBox::kFirst, 1001, 0, "error show 183 box 1"},
        {CInputDienBox::kSecond, 301, 0, "error show 301 box 1"},
        {CInputDienBox::kFirst, 1000, 3005, nullptr},
        {CInputDienBox::kSecond, 300, 3008, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        wareHouse.ClearPendingRequests();
        main.Log().clear();
        wareHouse.OpenMoneyInput();
        wareHouse.MoneyBox().SetInputAmount(c.amount);
        wareHouse.MoneyBox().OnDraw();
        const GUIPoint p = Centre(c.mode == CInputDienBox::kFirst ? wareHouse.MoneyBox().FirstButton()
                                                                  : wareHouse.MoneyBox().SecondButton());
        EXPECT_TRUE(wareHouse.LButtonUp(p.x, p.y));
        EXPECT_EQ(wareHouse.MoneyMode(), -1);
        EXPECT_EQ(wareHouse.MoneyAmount(), 0u);
        EXPECT_EQ(ErrorLines(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        if (c.sent) {
            ASSERT_TRUE(Received(c.sent, 1));
            EXPECT_EQ(LastAmount(c.sent), c.amount);
            EXPECT_TRUE(wareHouse.IsRequestPending());
        }
    }
    EXPECT_EQ(server.CountReceived(3005) + server.CountReceived(3008), 2u);

    // Hostile and large answers: every amount in full, above 32 bits too.
    const uint64_t big = (uint64_t{1} << 32) + 5;
    const uint64_t huge = uint64_t{1} << 63;
    host.info.clear();
    struct_SC_DepositBankParam deposited{big, 7, 0};
    struct_SC_BankParam withdrawn{5, huge};
    Apply({Msg(17005, deposited), Msg(17008, withdrawn)});
    EXPECT_EQ(Infos(),
              (std::vector<std::string>{platform::FormatText(LoadTextStringCopy(299), "4,294,967,001"),
                                        platform::FormatText(LoadTextStringCopy(298), "4,294,967,296")}));
    EXPECT_EQ(Own().GetGold(), huge);
    EXPECT_EQ(wareHouse.Bank().GetGold(), 5u);
    struct_SC_DepositBankParam more{huge, 0, 0};
    Apply({Msg(17005, more)});
    EXPECT_EQ(wareHouse.Bank().GetGold(), huge);
    wareHouse.OnDraw();
    EXPECT_EQ(wareHouse.GoldText(), "9,223,372,036,854,775,808");
}

TEST_F(WareHouseTest, TheRebuildHidesTheSecondOverlapMovesTheThirdOrReportsIt) {
    Premium(false);
    Store(1, kRing, 100);
    Store(2, kRing, 100);  // the overlap grid
    Store(3, kRing, 100);  // moved to the first free place
    wareHouse.ReloadItemList();
    EXPECT_EQ(wareHouse.Grid(0).GetTempUUIDAt(0), 1);
    EXPECT_EQ(wareHouse.OverlapGrid(0).GetTempUUIDAt(0), 2);
    ASSERT_TRUE(Received(3006, 1));
    EXPECT_EQ(LastPair(3006), (std::pair<int16_t, int16_t>{3, 101}));
    EXPECT_EQ(wareHouse.Bank().FindItemEntity(3)->GetItem()->GetItemIndex(), 101);
    EXPECT_EQ(Infos(), (std::vector<std::string>{"Overlapped item in Warehouse moved to Tab (1) Slot (1)",
                                                 "Close warehouse and open again so it is displayed."}));
    // No room in the first two tabs: reported with its size, nothing is sent.
    wareHouse.Bank().Clear();
    int16_t uuid = 100;
    for (int16_t tab = 0; tab < 2; ++tab)
        for (int16_t cell = 0; cell < 48; ++cell)
            Store(uuid++, kRing, static_cast<int16_t>(100 * tab + 100 + cell));
    Store(uuid++, kRing, 100);
    Store(uuid++, kRing, 100);
    host.info.clear();
    wareHouse.ReloadItemList();
    EXPECT_EQ(Infos(),
              (std::vector<std::string>{"An item has been placed on top of a filled warehouse space.",
                                        "Please free up a space of (1x1) and reopen to fix."}));
    EXPECT_EQ(server.CountReceived(3006), 1u);
}

TEST_F(WareHouseTest, AWithdrawnItemLeavesTheBankSoItDoesNotShowThereAgain) {
    Premium(true);
    Store(1, kRing2, 104);
    wareHouse.ReloadItemList();
    const GUIPoint from = BankPoint(4);
    ASSERT_EQ(wareHouse.PickUpItemAt(from.x, from.y), 1);
    const GUIPoint to = BagPoint(5);
    EXPECT_EQ(carry.LButtonUp(to.x, to.y), 1);
    ASSERT_TRUE(Received(3007, 1));
    struct_SC_BankItemParam answer;
    answer.m_Item = MakeItem(40, kRing2, 1005);
    answer.m_nTempUUID = 1;
    Apply({Msg(17007, answer)});
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(5), 40);
    EXPECT_EQ(wareHouse.Bank().FindItemEntity(1), nullptr);
    wareHouse.ReloadItemList();
    EXPECT_EQ(wareHouse.Grid(0).GetCellID(4), 0);
    EXPECT_FALSE(wareHouse.IsRequestPending());
}

TEST_F(WareHouseTest, HostileIndexesAndCellsNeverReachPastTheGrids) {
    Premium(true);
    const int16_t indexes[] = {0, 99, 1600, 148, 199, 1599, -1, 32767};
    int16_t uuid = 40;
    for (int16_t index : indexes) Store(uuid++, kRing, index);
    wareHouse.ReloadItemList();
    // Index 0 is no place; every other hostile one was moved to a free place of a real tab.
    for (int16_t u = 41; u < uuid; ++u) {
        const int32_t index = wareHouse.Bank().FindItemEntity(u)->GetItem()->GetItemIndex();
        EXPECT_TRUE(CWareHouse::PlaceOfIndex(index).has_value()) << u << " at " << index;
    }
    // A deposit answer at a hostile index is kept in the bank, in no grid, until the next rebuild moves it.
    struct_SC_DepositItemParam answer;
    answer.m_Item = MakeItem(90, kRing, 1650);
    answer.m_nTempUUID = 10;
    Apply({Msg(17004, answer)});
    ASSERT_NE(wareHouse.Bank().FindItemEntity(90), nullptr);
    EXPECT_EQ(wareHouse.Bank().FindItemEntity(90)->GetItem()->GetItemIndex(), 1650);
    wareHouse.ReloadItemList();
    const int32_t index = wareHouse.Bank().FindItemEntity(90)->GetItem()->GetItemIndex();
    EXPECT_TRUE(CWareHouse::PlaceOfIndex(index).has_value()) << index;
    struct Case {
        int32_t index;
        std::optional<BankPlace> place;
    };
    const Case cases[] = {{100, BankPlace{0, 0}}, {147, BankPlace{0, 47}}, {1547, BankPlace{14, 47}},
                          {148, std::nullopt},    {99, std::nullopt},      {0, std::nullopt},
                          {1600, std::nullopt},   {-100, std::nullopt}};
    for (const Case& c : cases) {
        const std::optional<BankPlace> got = CWareHouse::PlaceOfIndex(c.index);
        ASSERT_EQ(got.has_value(), c.place.has_value()) << c.index;
        if (got) {
            EXPECT_EQ(got->tab, c.place->tab);
            EXPECT_EQ(got->cell, c.place->cell);
        }
    }
}

TEST_F(WareHouseTest, MovesWithinATabRelocateOrExchangeAndAFailedSendLeavesNothingTwice) {
    Premium(true);
    Store(1, kRing, 100);
    Store(2, kRing2, 103);
    wareHouse.ReloadItemList();
    // Onto an empty cell: relocated.
    GUIPoint p = BankPoint(0);
    ASSERT_EQ(wareHouse.PickUpItemAt(p.x, p.y), 1);
    p = BankPoint(1);
    EXPECT_EQ(wareHouse.MoveHeldItem(p.x, p.y), 1);
    ASSERT_TRUE(Received(3006, 1));
    EXPECT_EQ(LastPair(3006), (std::pair<int16_t, int16_t>{1, 101}));
    // Onto the other ring: exchanged, the other ring is on the cursor.
    p = BankPoint(1);
    ASSERT_EQ(wareHouse.PickUpItemAt(p.x, p.y), 1);
    p = BankPoint(3);
    EXPECT_EQ(wareHouse.MoveHeldItem(p.x, p.y), 1);
    ASSERT_TRUE(Received(3006, 2));
    EXPECT_EQ(LastPair(3006), (std::pair<int16_t, int16_t>{1, 103}));
    EXPECT_EQ(main.Item().GetHoldID(), kRing2);
    EXPECT_EQ(wareHouse.Grid(0).GetTempUUIDAt(3), 1);
    // A cancelled drag: its own cell is taken now, so it goes to the first free place.
    CItemWindowProc(main).CancelHeldItem();
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(wareHouse.Grid(0).GetTempUUIDAt(0), 2);
    ASSERT_TRUE(Received(3006, 3));
    EXPECT_EQ(LastPair(3006), (std::pair<int16_t, int16_t>{2, 100}));
    // Dropped back on its own cell: no request.
    p = BankPoint(0);
    ASSERT_EQ(wareHouse.PickUpItemAt(p.x, p.y), 1);
    EXPECT_EQ(wareHouse.MoveHeldItem(p.x, p.y), 1);
    EXPECT_EQ(wareHouse.Grid(0).GetTempUUIDAt(0), 2);
    // A stored record the bank no longer has cannot be relocated: it does not stay in the cell as well as
    // on the cursor.
    TItem ghost = MakeItem(66, kRing, 110);
    ASSERT_TRUE(main.Item().HoldItem(15, 0, kRing, &ghost, nullptr));
    p = BankPoint(20);
    EXPECT_EQ(wareHouse.MoveHeldItem(p.x, p.y), 0);
    EXPECT_EQ(server.CountReceived(3006), 3u);
    EXPECT_TRUE(main.Item().IsHoldFrom(15));
    EXPECT_EQ(wareHouse.Grid(0).GetCellID(20), 0);
    main.Item().ResetItem();
}

TEST_F(WareHouseTest, WalkingAwayFromTheNpcClosesTheWarehouseWithoutPremium) {
    // The keeper's entity is the third the map placed; a second keeper's entity has left the scene.
    constexpr int16_t kNpcID = 55;
    constexpr int16_t kGoneNpcID = 77;
    PlaceServedNpc(kNpcID, "keeper", 2)->SetNpcPos(10.0f, 0.0f, 10.0f);
    auto gone = std::make_unique<CNpcTemplate>();
    gone->m_nNpcID = kGoneNpcID;
    gone->m_strName = "gone";
    gone->m_nEntityID = 9;
    ASSERT_TRUE(GetGameData().m_NPCProp.AddNpcTemplate(std::move(gone)));
    struct Case {
        float x;
        bool premium;
        int16_t npc;
        bool open;
    };
    const Case cases[] = {{100.0f, false, kNpcID, true},
                          {600.0f, true, kNpcID, true},
                          {600.0f, false, 0, true},  // opened from the inventory: no NPC to leave
                          {600.0f, false, kNpcID, false},
                          {100.0f, false, kGoneNpcID, false}};  // an NPC no longer there
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " npc " + std::to_string(c.npc));
        Premium(c.premium);
        me->SetAvtPos(c.x, 0.0f, 10.0f);
        main.OpenWindow(WINDOW_INVENTORY);
        wareHouse.SetNpcID(c.npc);
        wareHouse.Show();
        wareHouse.OnDraw();
        EXPECT_EQ(wareHouse.IsShow(), c.open);
        EXPECT_EQ(inventory.IsShow(), c.open);
    }
}

TEST_F(WareHouseTest, TheMoneyBoxWritesItsModeAndAmountAndRefusesANinthDigit) {
    CInputDienBox& box = wareHouse.MoneyBox();
    struct Case {
        const char* typed;
        int32_t button;  // 0 close, 1 first, 2 second
        int16_t mode;
        uint64_t amount;
    };
    const Case cases[] = {{"", 1, 101, 0},
                          {"123456789", 1, 101, 12345678},
                          {"99999999", 2, 102, 99999999},
                          {"9999999", 2, 102, 9999999},
                          {"4500", 0, 100, 0},
                          {"4500", 2, 102, 4500}};
    int16_t mode = -1;
    uint64_t amount = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box.Bind(&mode, &amount);
        box.Open();
        box.OnDraw();
        EXPECT_EQ(box.EditBox().GetText(), "");
        Type(c.typed);
        box.OnDraw();
        CLogInButton& button = c.button == 0   ? box.CloseButton()
                               : c.button == 1 ? box.FirstButton()
                                               : box.SecondButton();
        const GUIPoint p = Centre(button);
        EXPECT_TRUE(box.OnLButtonUp(p.x, p.y));
        EXPECT_FALSE(box.IsShow());
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(amount, c.amount);
    }
    // A click on the edit box empties it and turns the chat input off; a click elsewhere is not used.
    box.Open();
    Type("55");
    box.OnDraw();
    main.ChatActions().SetChatInput(true);
    wareHouse.OpenMoneyInput();  // binds the box to the chat of the manager
    const GUIPoint p = Centre(box.EditBox());
    EXPECT_TRUE(box.OnLButtonUp(p.x, p.y));
    EXPECT_EQ(box.EditBox().GetText(), "0");
    EXPECT_STREQ(line.GetInputText(), "");
    EXPECT_FALSE(main.ChatActions().IsChatInput());
    EXPECT_FALSE(box.OnLButtonUp(box.Origin().x - 50, box.Origin().y));
    box.Close();
}

TEST(InputPasswordBoxTest, KeepsTheOperatorsDefaultAndOnlyAnswersWhetherATextMatches) {
    unsetenv("ORVIK_WAREHOUSE_PASSWORD");
    EXPECT_EQ(DefaultWarehousePassword(), "5094");
    setenv("ORVIK_WAREHOUSE_PASSWORD", "7781", 1);
    CInputPasswordBox box;
    EXPECT_TRUE(box.Matches("7781"));
    box.SetPassword("q9z1");
    EXPECT_TRUE(box.Matches("q9z1"));
    EXPECT_FALSE(box.Matches("7781"));
    unsetenv("ORVIK_WAREHOUSE_PASSWORD");
}

TEST_F(WareHouseTest, ClosingAndTheEdgesOfTheGridAndTheTabStrip) {
    // Worn equipment is refused with its text; a drop below the grid's area takes nothing.
    main.Item().HoldItem(GUIItem::kFromEquipment, 0, kRing, nullptr, nullptr);
    main.Log().clear();
    const GUIPoint cell = BankPoint(0);
    wareHouse.LButtonUp(cell.x, cell.y);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"error show 293 box 1"});
    main.Item().ResetItem();
    const GUIPoint from = BagPoint(0);
    ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
    const GUIPoint o = wareHouse.Origin();
    wareHouse.LButtonUp(o.x + 100, o.y + 310);
    EXPECT_EQ(main.Item().GetHoldItem(), ring);
    main.Item().RestoreItem();
    EXPECT_TRUE(Requests().empty());
    // Stored items without a place stay out of the grids.
    Store(20, kRing, 0);
    wareHouse.ReloadItemList();
    EXPECT_EQ(wareHouse.Grid(0).GetItemCount(), 0);
    EXPECT_TRUE(host.info.empty()) << "nothing to repair";
    // The tab strip scrolls no further than its last tabs.
    for (int32_t n = 0; n < CWareHouse::kTabs + 2; ++n) wareHouse.ScrollTabs(+1);
    EXPECT_EQ(wareHouse.FirstVisibleTab(), CWareHouse::kTabs - CWareHouse::kVisibleTabs);
    // Closed while its money box is open, the box goes with it; closed for another window, the
    // inventory stays.
    wareHouse.OpenMoneyInput();
    ASSERT_TRUE(wareHouse.MoneyBox().IsShow());
    EXPECT_TRUE(wareHouse.Close(true));
    EXPECT_FALSE(wareHouse.MoneyBox().IsShow());
    EXPECT_TRUE(inventory.IsShow());
}

}  // namespace
}  // namespace invtest
