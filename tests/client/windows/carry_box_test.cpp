#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "client/base/key_state.h"
#include "client/base/request_wait.h"
#include "client/base/rgba.h"
#include "client/gui/console_input.h"
#include "client/session/chat_host.h"
#include "client/windows/character/player_kill.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/input_dien_box.h"
#include "client/windows/items/item_upgrade.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/items/store.h"
#include "client/windows/items/treasure.h"
#include "client/windows/items/unstack_item_box.h"
#include "client/world/item_prop.h"
#include "platform/win_messages.h"
#include "tests/client/session/priv_fixture.h"
#include "tests/client/windows/item_box_fixture.h"
#include "tests/client/windows/request_wait_rows.h"
#include "tests/support/checked_access.h"
#include "tests/support/client/base/scoped_settings.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/client/windows/stand_in_main_game.h"
#include "tests/support/fake_clock.h"
#include "tests/support/neutral_session_hosts.h"
#include "tests/support/patience.h"

namespace carrytest {
namespace {

using privtest::MakeItem;

constexpr int32_t kSword = 110001;   // 2 x 3
constexpr int32_t kShield = 120001;  // 2 x 2
constexpr int32_t kSpear = 130001;   // 1 x 2
constexpr int32_t kRing = 210001;    // 1 x 1
constexpr int32_t kHP = 310101;      // 1 x 1
constexpr int32_t kStack = 320208;   // 1 x 1, stacks
constexpr int32_t kSkill = 1100001;

/// The held item's view of the game data's templates.
class GameItemData : public guitest::FakeItemData {
public:
    bool HasItemTemplate(int32_t id) override {
        return GetGameData().m_ItemProp.GetItemTemplate(id) != nullptr;
    }
    void GetItemSize(int32_t id, int32_t& c, int32_t& r) override {
        const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(id);
        const CellSize size = t ? CItemBox::SizeFromCode(t->m_nSize) : CellSize{};
        c = size.w;
        r = size.h;
    }
};

/// The bag of a real window manager, over the game client connected to the loopback server
/// with an own avatar of two usable pages; the handlers reach the bag through the manager's families.
class CarryBoxTest : public privtest::PrivTest {
protected:
    void SetUp() override {
        PrivTest::SetUp();
        avatarHost.m_pWindows = &main;
        main.Item().SetData(&itemData);
        Own().SetMaxInventorySlot(2);
        for (auto [id, size] :
             {std::pair{kSword, 6}, {kShield, 5}, {kSpear, 2}, {kRing, 1}, {kHP, 1}, {kStack, 1}})
            AddItemTemplate(id, "thing").m_nSize = size;
        main.Window(WINDOW_INVENTORY).Create();
        carry.Create();
        main.OpenWindow(WINDOW_INVENTORY);
        ASSERT_TRUE(carry.IsShow());
        main.Log().clear();
    }
    void TearDown() override {
        avatarHost.m_pWindows = nullptr;
        PrivTest::TearDown();
    }
    /// An own item entity at a bag index, placed as the server's item list would place it.
    TItem* Own(int16_t uuid, int32_t id, int16_t index, int32_t count = 1) {
        EXPECT_TRUE(Client().AddItemEntity(new TItem(MakeItem(uuid, id, index, count))));
        return Client().FindItemEntity(uuid)->GetItem();
    }
    using PrivTest::Own;
    /// The screen point inside a cell of the current page.
    GUIPoint At(int32_t cell) {
        const GUIPoint p = carry.Page(carry.GetPage()).GetCellPos(cell);
        return {p.x + 5, p.y + 5};
    }
    /// The moves of a type the server received (relocations 2013, quick-slot moves 3009), as (TempUUID,
    /// index), once everything the client sent has arrived; the expected count at least.
    std::vector<std::pair<int16_t, int16_t>> Moves(uint16_t type, size_t expected) {
        EXPECT_TRUE(AllSentArrived());
        std::vector<std::pair<int16_t, int16_t>> out;
        for (const testserver::ClientMessage& m : server.GetReceived()) {
            if (m.type != type) continue;
            CNTPacket p = m.ToPacket();
            uint16_t t = 0, size = 0;
            int16_t uuid = 0, index = 0;
            p >> t >> size >> uuid >> index;
            out.emplace_back(uuid, index);
        }
        EXPECT_GE(out.size(), expected) << "a move never went out";
        return out;
    }
    std::vector<std::pair<int16_t, int16_t>> Relocations(size_t expected) { return Moves(2013, expected); }
    /// The TempUUIDs the item uses (2014) the server received named, once everything sent has arrived.
    std::vector<int16_t> UsedItems() {
        EXPECT_TRUE(AllSentArrived());
        std::vector<int16_t> out;
        for (const testserver::ClientMessage& m : server.GetReceived()) {
            if (m.type != 2014) continue;
            CNTPacket p = m.ToPacket();
            uint16_t t = 0, size = 0;
            int16_t uuid = 0;
            p >> t >> size >> uuid;
            out.push_back(uuid);
        }
        return out;
    }
    /// Every request type the server received so far, once everything the client sent has arrived; a last
    /// one named must be among them.
    std::vector<uint16_t> Requests(uint16_t last = 0) {
        EXPECT_TRUE(AllSentArrived());
        std::vector<uint16_t> types;
        for (const testserver::ClientMessage& m : server.GetReceived())
            if (m.type >= 2000 && m.type < 4000) types.push_back(m.type);
        if (last) {
            EXPECT_NE(std::find(types.begin(), types.end(), last), types.end())
                << "request " << last << " never went out";
        }
        return types;
    }

    /// The built windows with the warehouse answered by its recording stand-in, whose answers the
    /// withdrawal tests set.
    static std::span<const BuiltWindow> WareHouseStandIn() {
        static const std::vector<BuiltWindow> list = [] {
            std::vector<BuiltWindow> out;
            for (const BuiltWindow& w : BuiltWindowList())
                out.push_back(w.record->id == WINDOW_WAREHOUSE ? BuiltWindow{.record = w.record} : w);
            return out;
        }();
        return list;
    }

    /// The bag and its boxes are drawn blended with the interface blend of new settings.
    testsupport::ScopedSettings settings;
    StandInMainGame main{WareHouseStandIn()};
    GameItemData itemData;
    /// The bag the window manager made from its list.
    CCarryBox& carry = *main.WindowOf<CCarryBox>();
};

TEST(CarryBoxIndexTest, OneCheckedPathFromBagIndexToPageAndCell) {
    struct Case {
        int32_t index;
        std::optional<BagPlace> place;
    };
    const Case cases[] = {{1000, BagPlace{0, 0}},  {1059, BagPlace{0, 59}}, {2007, BagPlace{1, 7}},
                          {4059, BagPlace{3, 59}}, {-1, std::nullopt},      {0, std::nullopt},
                          {999, std::nullopt},     {1060, std::nullopt},    {1999, std::nullopt},
                          {5000, std::nullopt},    {32767, std::nullopt},   {-32768, std::nullopt}};
    for (const Case& c : cases) {
        const std::optional<BagPlace> got = CCarryBox::PlaceOfIndex(c.index);
        ASSERT_EQ(got.has_value(), c.place.has_value()) << c.index;
        if (!got) continue;
        EXPECT_EQ(got->page, c.place->page) << c.index;
        EXPECT_EQ(got->cell, c.place->cell) << c.index;
        EXPECT_EQ(CCarryBox::IndexOfCell(got->page, got->cell), c.index);
    }
}

TEST_F(CarryBoxTest, UsablePagesBoundTheSearchesButNotTheOwnIndex) {
    for (int16_t n = 0; n < 120; ++n)
        Own(static_cast<int16_t>(100 + n), kRing, static_cast<int16_t>(1000 * (n / 60 + 1) + n % 60));
    carry.ReloadItemList(0);
    EXPECT_EQ(carry.FindEmptySpace(kRing), -1);
    EXPECT_EQ(carry.FindFreeSpace(kRing), -1);
    EXPECT_EQ(carry.FindSpaceAt(-1, -1, kRing), -1);
    carry.InsertItem(Own(300, kShield, 3015));
    EXPECT_EQ(carry.Page(2).GetCellID(15), kShield);
    // A page beyond the usable count is not selected.
    carry.SetPage(2);
    EXPECT_EQ(carry.GetPage(), 0);
    carry.SetPage(1);
    EXPECT_EQ(carry.GetPage(), 1);
    Own().SetMaxInventorySlot(3);
    EXPECT_EQ(carry.FindEmptySpace(kRing), 3000);
    EXPECT_EQ(carry.FindEmptySpace(kShield), 3000);
}

TEST_F(CarryBoxTest, ItemsOnATakenCellGoToTheOverlapPageThenToText362) {
    Own(1, kRing, 1004);
    Own(2, kRing, 1004);
    Own(3, kRing, 1004);
    carry.ReloadItemList(0);
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(4), 1);
    EXPECT_EQ(carry.OverlapPage(0).GetTempUUIDAt(4), 2);
    ASSERT_EQ(avatarHost.chat.size(), 1u);
    EXPECT_EQ(avatarHost.chat[0].type, 7);
    EXPECT_EQ(avatarHost.chat[0].colour, (Rgba{255, 0, 0, 255}));
    EXPECT_NE(avatarHost.chat[0].text.find("An item has been placed on top of a filled inventory space."),
              std::string::npos);
    EXPECT_EQ(testsupport::Last(avatarHost.sounds), "error.wav");
    EXPECT_EQ(carry.HiddenItemCount(), 1);
}

TEST_F(CarryBoxTest, MovesAndSwapsRelocateOnTheServer) {
    Own(1, kRing, 1000);
    Own(2, kShield, 1002);  // cells 2, 3, 8, 9
    Own(3, kSpear, 1005);   // cells 5, 11
    Own(4, kRing, 1004);
    carry.ReloadItemList(0);
    // The ring from cell 0 to cell 7.
    GUIPoint p = At(0);
    ASSERT_EQ(carry.PickUpItemAt(p.x, p.y, false), 1);
    p = At(7);
    ASSERT_EQ(carry.LButtonUp(p.x, p.y), 1);
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(7), 1);
    EXPECT_EQ(Client().FindItemEntity(1)->GetItem()->GetItemIndex(), 1007);
    // The spear onto the shield: the shield fits where the spear was, so they swap and the shield is held.
    p = At(11);
    ASSERT_EQ(carry.PickUpItemAt(p.x, p.y, false), 1);
    p = At(3);
    ASSERT_EQ(carry.LButtonUp(p.x, p.y), 1);
    EXPECT_EQ(carry.Page(0).GetCellID(3), kSpear);
    EXPECT_EQ(main.Item().GetHoldID(), kShield);
    EXPECT_EQ(Relocations(2), (std::vector<std::pair<int16_t, int16_t>>{{1, 1007}, {3, 1003}}));
    EXPECT_EQ(Client().FindItemEntity(3)->GetItem()->GetItemIndex(), 1003);
}

TEST_F(CarryBoxTest, TheManagerRoutesTheInventorysClicksToTheBagWhichFollowsTheInventory) {
    Own(1, kRing, 1000);
    carry.ReloadItemList(0);
    GUIPoint p = At(0);
    main.Mouse().ClickWindow(WINDOW_INVENTORY, p.x, p.y);
    ASSERT_TRUE(main.Item().IsHoldFrom(CCarryBox::kBoxID));
    p = At(7);
    EXPECT_TRUE(main.Mouse().ClickWindow(WINDOW_INVENTORY, p.x, p.y));
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(7), 1);
    EXPECT_EQ(Relocations(1), (std::vector<std::pair<int16_t, int16_t>>{{1, 1007}}));
    // Closing the inventory folds the bag away; opening it again shows the bag rebuilt.
    main.Window(WINDOW_INVENTORY).Close(false);
    EXPECT_FALSE(carry.IsShow());
    EXPECT_FALSE(main.Mouse().ClickWindow(WINDOW_INVENTORY, p.x, p.y));
    main.OpenWindow(WINDOW_INVENTORY);
    EXPECT_TRUE(carry.IsShow());
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(7), 1);
}

TEST_F(CarryBoxTest, DrawsTheOverlapPageGhostedUnderThePageAndTheDropPreviewWhileHolding) {
    itemtest::RecordingDrawer drawer;
    carry.SetDrawer(&drawer);
    Own(1, kRing, 1005);
    Own(2, kRing, 1005);  // the same cell: shown on the overlap page
    carry.ReloadItemList(0);
    const GUIPoint ring = carry.Page(0).GetCellPos(5);
    gui.m_State.mouseX = ring.x + 5;
    gui.m_State.mouseY = ring.y + 5;
    carry.OnDraw();
    const std::string cell = std::to_string(ring.x) + "," + std::to_string(ring.y) + "-" +
                             std::to_string(ring.x + 33) + "," + std::to_string(ring.y + 33);
    EXPECT_EQ(drawer.calls,
              (std::vector<std::string>{"icon " + cell + " blended 0.5", "icon " + cell + " opaque"}));
    // Holding a 2 x 2 item over the last column: backgrounds, then only the cells inside are tinted.
    drawer.calls.clear();
    ASSERT_TRUE(main.Item().HoldItem(5, 0, kShield, nullptr, nullptr));
    carry.OnDraw();
    const std::string below = std::to_string(ring.x) + "," + std::to_string(ring.y + 33) + "-" +
                              std::to_string(ring.x + 33) + "," + std::to_string(ring.y + 66);
    EXPECT_EQ(drawer.Starting("fill"),
              (std::vector<std::string>{"fill " + std::to_string(ring.x) + "," + std::to_string(ring.y) +
                                            "-" + std::to_string(ring.x + 33) + "," +
                                            std::to_string(ring.y + 34) + " 45,51,109,91",
                                        "fill " + cell + " 125,0,0,90", "fill " + below + " 0,125,0,90"}));
    main.Item().ResetItem();
    carry.SetDrawer(nullptr);
}

TEST_F(CarryBoxTest, DroppingAcrossTwoItemsDoesNothing) {
    Own(1, kRing, 1000);
    Own(2, kHP, 1001);
    Own(3, kShield, 1020);
    carry.ReloadItemList(0);
    const GUIPoint from = At(20);
    ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
    const GUIPoint to = At(0);
    EXPECT_EQ(carry.LButtonUp(to.x, to.y), 0);
    EXPECT_EQ(main.Item().GetHoldID(), kShield);
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(0), 1);
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(1), 2);
    main.Item().RestoreItem();
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(20), 3);
    EXPECT_FALSE(main.Item().IsHolding());
}

TEST_F(CarryBoxTest, StacksJoinBelowNinetyNine) {
    struct Case {
        int32_t id, count, expected;
    };
    const Case cases[] = {{kStack, 98, 1}, {kStack, 99, -1}, {kStack, 1, 1}, {kHP, 5, -1}, {kRing, 1, -1}};
    for (const Case& c : cases) {
        Client().ClearItemEntities();
        Own(1, c.id, 1010, c.count);
        carry.ReloadItemList(0);
        EXPECT_EQ(carry.CanStackItem(c.id), c.expected) << c.id << " x" << c.count;
    }
    // On a page beyond the usable count it does not count.
    Client().ClearItemEntities();
    Own(1, kStack, 3010, 5);
    carry.ReloadItemList(0);
    EXPECT_EQ(carry.CanStackItem(kStack), -1);
}

TEST_F(CarryBoxTest, ReleasesByTheirSourceBox) {
    struct Case {
        int32_t source;
        int32_t window;    // the open window that lends the item; 0 for none
        uint16_t request;  // what reaches the server
    };
    const Case cases[] = {{8, WINDOW_BARTER, 2013},        {11, WINDOW_ITEMUPGRADE, 2013},
                          {16, WINDOW_TREASURE, 2013},     {20, 0, 2013},
                          {21, WINDOW_GAMBLE, 2013},       {21, WINDOW_GAMBLEGIFT, 2013},
                          {22, WINDOW_SKILLUPGRADE, 2013}, {17, 0, 3009}};
    int16_t uuid = 10;
    size_t relocations = 0;
    for (const Case& c : cases) {
        ++uuid;
        Client().ClearItemEntities();
        // A real exchange window closes the inventory with itself.
        main.OpenWindow(WINDOW_INVENTORY);
        if (c.window) main.OpenWindow(c.window);
        const int16_t index = c.source == 17 ? 901 : 1004;
        TItem* item = Own(uuid, kRing, index);
        Client().FindItemEntity(uuid)->SetSlotPos(c.source);
        carry.ReloadItemList(0);
        // Lent items show locked in their cells while their window is open.
        if (c.source != 17) {
            EXPECT_TRUE(carry.Page(0).IsLocked(4)) << c.source;
        }
        ASSERT_TRUE(main.Item().HoldItem(c.source, 0, kRing, item, nullptr));
        const GUIPoint p = At(30);
        EXPECT_EQ(carry.LButtonUp(p.x, p.y), 1) << c.source;
        EXPECT_FALSE(main.Item().IsHolding()) << c.source;
        EXPECT_EQ(carry.Page(0).GetTempUUIDAt(30), uuid) << c.source;
        EXPECT_FALSE(carry.Page(0).IsLocked(30)) << c.source;
        EXPECT_EQ(carry.Page(0).GetTempUUIDAt(4), -1) << c.source;
        EXPECT_EQ(item->GetItemIndex(), 1030) << c.source;
        EXPECT_EQ(Client().FindItemEntity(uuid)->GetSlotPos(), 1) << c.source;
        if (c.request == 2013) {
            EXPECT_EQ(testsupport::Last(Relocations(++relocations)),
                      (std::pair<int16_t, int16_t>{uuid, 1030}));
        }
        if (c.request == 3009) {
            // The bar's item names itself and the bag index it goes to, in that order.
            EXPECT_EQ(Moves(3009, 1), (std::vector<std::pair<int16_t, int16_t>>{{uuid, 1030}}));
        }
        if (c.window) main.Window(c.window).Close(false);
    }
    // A window that closes gives its lent items back: unlocked in their cells.
    Client().ClearItemEntities();
    main.OpenWindow(WINDOW_ITEMUPGRADE);
    Own(40, kRing, 1002);
    Client().FindItemEntity(40)->SetSlotPos(11);
    carry.ReloadItemList(0);
    ASSERT_TRUE(carry.Page(0).IsLocked(2));
    carry.ReleaseItemsOfBox(11);
    EXPECT_FALSE(carry.Page(0).IsLocked(2));
    EXPECT_EQ(Client().FindItemEntity(40)->GetSlotPos(), 1);
}

TEST_F(CarryBoxTest, NoRoomRefusesTakeOffAndQuickSlotMovesWithText64AndNoRequest) {
    Own().SetMaxInventorySlot(1);
    for (int16_t n = 0; n < 60; ++n)
        Own(static_cast<int16_t>(100 + n), kRing, static_cast<int16_t>(1000 + n));
    carry.ReloadItemList(0);
    TItem* worn = Own(1, kSpear, 11);
    TItem* quick = Own(2, kRing, 902);
    for (auto [source, item] : {std::pair{5, worn}, std::pair{17, quick}}) {
        ASSERT_TRUE(main.Item().HoldItem(source, 0, item->GetItemID(), item, nullptr));
        const GUIPoint p = At(10);
        EXPECT_EQ(carry.LButtonUp(p.x, p.y), 0) << source;
        EXPECT_TRUE(main.Item().IsHoldFrom(source));
        main.Item().ResetItem();
    }
    EXPECT_EQ(worn->GetItemIndex(), 11);
    EXPECT_EQ(quick->GetItemIndex(), 902);
    EXPECT_EQ(main.Log(), (StandInLog{"error show 64 box 1", "error show 64 box 1"}));
    // Nothing went to the server: a drop that does go out arrives first.
    ASSERT_TRUE(main.Item().HoldItem(1, 0, kRing, Client().FindItemEntity(100)->GetItem(), nullptr));
    carry.DropItem();
    EXPECT_EQ(Requests(2011), (std::vector<uint16_t>{2011}));
}

TEST_F(CarryBoxTest, DeletingUsingAndDroppingItems) {
    // An item whose template is gone still leaves the bag and the game client, without the drop line.
    Own(1, 119999, 1000);
    Own(2, kRing, 1001);
    Own(3, kHP, 1002, 2);
    carry.ReloadItemList(0);
    carry.DeleteItem(1, false);
    EXPECT_EQ(Client().FindItemEntity(1), nullptr);
    EXPECT_TRUE(avatarHost.info.empty());
    carry.DeleteItem(2, false);
    EXPECT_EQ(carry.Page(0).GetCellID(1), 0);
    EXPECT_EQ(InfoTexts(), (std::vector<std::string>{"You drop thing."}));
    EXPECT_EQ(testsupport::Nth(avatarHost.info, 0).colour, (Rgba{253, 90, 90, 255}));

    // A potion stack of 2 used twice: 1 left, then gone with its entity.
    carry.SetUsePending(true);
    carry.OnUseItem(Client().FindItemEntity(3));
    EXPECT_EQ(Client().FindItemEntity(3)->GetItem()->GetItemCount(), 1);
    EXPECT_FALSE(carry.IsUsePending());
    EXPECT_EQ(carry.GetHPPotionCount(), 1);
    carry.OnUseItem(Client().FindItemEntity(3));
    EXPECT_EQ(Client().FindItemEntity(3), nullptr);
    EXPECT_EQ(carry.Page(0).GetCellID(2), 0);
    EXPECT_EQ(carry.GetHPPotionCount(), 0);

    // A drop goes out once until the server answers it.
    TItem* ring = Own(4, kRing, 1005);
    carry.ReloadItemList(0);
    const GUIPoint p = At(5);
    ASSERT_EQ(carry.PickUpItemAt(p.x, p.y, false), 1);
    carry.DropItem();
    EXPECT_TRUE(carry.IsDropPending());
    EXPECT_FALSE(main.Item().IsHolding());
    ASSERT_TRUE(main.Item().HoldItem(1, 0, kRing, ring, nullptr));
    carry.DropItem();
    EXPECT_TRUE(main.Item().IsHolding());
    EXPECT_EQ(Requests(2011), (std::vector<uint16_t>{2011}));
}

TEST_F(CarryBoxTest, PotionTotalsOfStacksAtTheEdgesOfTheirTypeStopAtItsLimits) {
    constexpr int32_t kMP = 310201;
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    AddItemTemplate(kMP, "draught").m_nSize = 1;
    // The stacks' counts as the server sends them, spread over both pages; each kind has its own total.
    struct Case {
        std::vector<int32_t> hp, mp;
        int32_t hpTotal, mpTotal;
    } const cases[] = {
        {{0}, {0}, 0, 0},
        {{-1}, {-1}, -1, -1},
        {{kMax}, {kMin}, kMax, kMin},
        {{kMax, 1}, {kMin, -1}, kMax, kMin},
        {{kMax, kMax, kMax}, {kMin, kMin}, kMax, kMin},
        {{kMax, kMin}, {kMin, kMax}, -1, -1},
        {{kMax, -1}, {kMin, 1}, kMax - 1, kMin + 1},
        {{5, 7}, {3}, 12, 3},
    };
    for (const Case& c : cases) {
        Client().ClearItemEntities();
        int16_t uuid = 1;
        for (const auto& [id, counts] : {std::pair{kHP, &c.hp}, std::pair{kMP, &c.mp}})
            for (const int32_t count : *counts) {
                // Every other stack on the second page.
                const int16_t page = uuid % 2 == 0 ? 2000 : 1000;
                Own(uuid, id, static_cast<int16_t>(page + uuid), count);
                ++uuid;
            }
        carry.ReloadItemList(0);
        EXPECT_EQ(carry.GetHPPotionCount(), c.hpTotal) << c.hp.size() << " HP stacks from " << c.hp[0];
        EXPECT_EQ(carry.GetMPPotionCount(), c.mpTotal) << c.mp.size() << " MP stacks from " << c.mp[0];
    }

    // A stack at the top of the range used once, with a second one: the use takes one, the total stays.
    Client().ClearItemEntities();
    Own(1, kHP, 1000, kMax);
    Own(2, kHP, 1001, kMax);
    carry.ReloadItemList(0);
    carry.SetUsePending(true);
    carry.OnUseItem(Client().FindItemEntity(1));
    EXPECT_EQ(Client().FindItemEntity(1)->GetItem()->GetItemCount(), kMax - 1);
    EXPECT_EQ(carry.GetHPPotionCount(), kMax);
    // One at the bottom is used up as a last one.
    Own(3, kHP, 1002, kMin);
    carry.ReloadItemList(0);
    carry.OnUseItem(Client().FindItemEntity(3));
    EXPECT_EQ(Client().FindItemEntity(3), nullptr);
    EXPECT_EQ(carry.GetHPPotionCount(), kMax);
}

TEST_F(CarryBoxTest, TheServersAnswersReachTheBagThroughTheHandlers) {
    Own(1, kHP, 1000, 2);
    TItem* ring = Own(2, kRing, 1001);
    carry.ReloadItemList(0);
    carry.SetUsePending(true);
    ASSERT_TRUE(main.Item().HoldItem(1, 0, kRing, ring, nullptr));
    carry.DropItem();
    ASSERT_TRUE(carry.IsDropPending());
    struct_SC_BankItemParam bank;
    bank.m_Item = MakeItem(3, kRing, 1020);
    Apply({privtest::Msg(16014, int16_t{1}), privtest::Msg(16010, int16_t{2}), privtest::Msg(17007, bank)});
    EXPECT_EQ(Client().FindItemEntity(1)->GetItem()->GetItemCount(), 1);
    EXPECT_FALSE(carry.IsUsePending());
    EXPECT_EQ(Client().FindItemEntity(2), nullptr);
    EXPECT_FALSE(carry.IsDropPending());
    EXPECT_EQ(InfoTexts(), (std::vector<std::string>{"You drop thing."}));
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(20), 3);
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(1), -1);
}

TEST_F(CarryBoxTest, WithdrawalsAwayFromAnNpcNeedPremiumAndGiveOutNoPotions) {
    CStandInWareHouse& wareHouse = main.StandInFamilies().m_WareHouse;
    struct Case {
        int32_t npc;
        bool premium;
        int32_t id;
        const char* refusal;  // null: withdrawn
    };
    const Case cases[] = {
        {0, true, kHP, "Withdraw not allowed"},
        {0, false, kStack, "Only premium users can do that."},
        {0, true, kStack, nullptr},
        {0, true, 310301, nullptr},  // potion kind 3 is no recovery item
        {7, false, kHP, nullptr},
        {7, false, kStack, nullptr},
    };
    AddItemTemplate(310301, "thing").m_nSize = 1;
    int16_t uuid = 50;
    size_t sent = 0;
    for (const Case& c : cases) {
        ++uuid;
        wareHouse.m_nNpcID = c.npc;
        wareHouse.m_bDrawPending = false;
        Client().SC_Premium_Status(c.premium ? 1 : 0, COLEDateTime{});
        avatarHost.info.clear();
        avatarHost.sounds.clear();
        main.Log().clear();
        TItem stored = MakeItem(uuid, c.id, 102);
        ASSERT_TRUE(main.Item().HoldItem(15, 0, c.id, &stored, nullptr));
        const GUIPoint p = At(20);
        EXPECT_EQ(carry.LButtonUp(p.x, p.y), c.refusal ? 0 : 1) << c.id;
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_EQ(wareHouse.m_bDrawPending, c.refusal == nullptr) << c.id;
        if (c.refusal) {
            EXPECT_EQ(InfoTexts(), std::vector<std::string>{c.refusal}) << c.id;
            EXPECT_EQ(avatarHost.sounds, std::vector<std::string>{"error.wav"});
            EXPECT_EQ(testsupport::Last(main.Log()), "CWareHouse::PutBackHeldItem");
            continue;
        }
        ASSERT_TRUE(Received(3007, ++sent)) << c.id;
    }
    // While a withdrawal waits, another does nothing and the item stays on the cursor.
    TItem stored = MakeItem(90, kRing, 103);
    ASSERT_TRUE(main.Item().HoldItem(15, 0, kRing, &stored, nullptr));
    const GUIPoint p = At(21);
    EXPECT_EQ(carry.LButtonUp(p.x, p.y), 0);
    EXPECT_TRUE(main.Item().IsHoldFrom(15));
    EXPECT_EQ(server.CountReceived(3007), sent);
}

TEST_F(CarryBoxTest, WithdrawnItemsAtHostileIndexesAreNotPlaced) {
    struct Case {
        int16_t index;
        bool placed;
    };
    const Case cases[] = {{1010, true},  {-1, false},   {0, false},  {999, false},
                          {5000, false}, {1060, false}, {4059, true}};
    int16_t uuid = 20;
    for (const Case& c : cases) {
        struct_SC_BankItemParam param;
        param.m_Item = MakeItem(++uuid, kRing, c.index);
        EXPECT_EQ(carry.DrawBankItem(param), c.placed) << c.index;
        EXPECT_NE(Client().FindItemEntity(uuid), nullptr);
    }
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(10), 21);
    EXPECT_EQ(carry.Page(3).GetTempUUIDAt(59), 27);
    int32_t placed = 0;
    for (int32_t page = 0; page < CCarryBox::kPages; ++page) placed += carry.Page(page).GetItemCount();
    EXPECT_EQ(placed, 2);
}

TEST_F(CarryBoxTest, PotionHotKeysRefuseInTheirOrder) {
    // The character page answers the fullness from the own private data: maximum HP 100 at level 10.
    TPrivData& own = Own();
    own.UpdateParamByRing(0, 0, 0, 1, 1);
    own.SetLevel(10);
    own.UpdateMaxHP(1);
    own.UpdateMaxMP(1);
    TItem* held = Own(9, kRing, 1030);
    struct Case {
        const char* why;
        int32_t kind;
        std::function<void()> arrange;
        std::vector<std::string> log;
        std::vector<std::string> lines;
        bool used;
    };
    const Case cases[] = {
        {"a use waits", 1, [&] { carry.SetUsePending(true); }, {}, {}, false},
        {"bartering", 1, [&] { main.OpenWindow(WINDOW_BARTER); }, {"error show 225 box 1"}, {}, false},
        {"holding",
         2,
         [&] { ASSERT_TRUE(main.Item().HoldItem(1, 0, kRing, held, nullptr)); },
         {"error show 224 box 1"},
         {},
         false},
        {"no potion",
         1,
         [&] { carry.DeleteItem(3, true); },
         {},
         {"You're not carrying an HP recovery item."},
         false},
        {"no MP potion", 2, [] {}, {}, {"You're not carrying an MP recovery item."}, false},
        {"dead", 1, [&] { main.Services().m_nConcept = 6000; }, {}, {}, false},
        {"full",
         1,
         [&] { own.SetHP(static_cast<float>(own.GetMaxHP())); },
         {},
         {"Your HP is currently full."},
         false},
        {"used", 1, [&] { own.SetHP(10); }, {}, {}, true},
    };
    for (const Case& c : cases) {
        Client().ClearItemEntities();
        held = Own(9, kRing, 1030);
        Own(3, kHP, 1000, 5);
        carry.ReloadItemList(0);
        carry.SetUsePending(false);
        main.Services().m_nConcept = 2000;
        own.SetHP(10);
        c.arrange();
        main.Log().clear();
        avatarHost.info.clear();
        avatarHost.sounds.clear();
        EXPECT_EQ(c.kind == 1 ? carry.UseHPPotion() : carry.UseMPPotion(), c.used) << c.why;
        StandInLog log;
        for (const std::string& line : main.Log())
            if (line.rfind("error", 0) == 0) log.push_back(line);
        EXPECT_EQ(log, c.log) << c.why;
        EXPECT_EQ(InfoTexts(), c.lines) << c.why;
        EXPECT_FALSE(main.Item().IsHolding()) << c.why;
        if (main.IsShown(WINDOW_BARTER)) main.Window(WINDOW_BARTER).Close(false);
    }
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(30), 9);  // the held ring went back
    EXPECT_TRUE(carry.IsUsePending());
    EXPECT_EQ(avatarHost.sounds, std::vector<std::string>{"ItemSoundpotion01.wav"});
    ASSERT_TRUE(Received(2014, 1));
    EXPECT_EQ(server.CountReceived(2014), 1u);

    // A right click on the potion uses it where it lies; on the ring nothing happens.
    carry.OnUseItem(Client().FindItemEntity(3));
    GUIPoint p = At(30);
    carry.OnRButtonUp(p.x, p.y);
    EXPECT_FALSE(carry.IsUsePending());
    p = At(0);
    carry.OnRButtonUp(p.x, p.y);
    EXPECT_TRUE(carry.IsUsePending());
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(0), 3);
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_TRUE(Received(2014, 2));
    EXPECT_EQ(UsedItems(), (std::vector<int16_t>{3, 3})) << "the use names the potion clicked";
}

// A potion use or a drop whose answer never comes holds the next one back only as long as a synchronous
// request waits for its reply; the answer still ends the wait at once.
TEST_F(CarryBoxTest, AnUnansweredUseOrDropHoldsTheNextOneBackOnlyForTheReplyPatience) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock installClock(clock);
    TPrivData& own = Own();
    own.UpdateParamByRing(0, 0, 0, 1, 1);
    own.SetLevel(10);
    own.UpdateMaxHP(1);
    own.SetHP(10);
    Own(3, kHP, 1000, 50);
    carry.ReloadItemList(0);
    int16_t ring = 40;
    int16_t lastDropped = 0;
    const auto answerUse = [&] { Apply({privtest::Msg(16014, int16_t{3})}); };
    const windowstest::RequestWaitRow rows[] = {
        {"the hot key's use", 2014, [&] { return carry.UseHPPotion(); }, [&] { return carry.IsUsePending(); },
         answerUse},
        {"the right click's use", 2014,
         [&] {
             const size_t sounds = avatarHost.sounds.size();
             const GUIPoint p = At(0);
             carry.OnRButtonUp(p.x, p.y);
             EXPECT_FALSE(main.Item().IsHolding());
             return avatarHost.sounds.size() > sounds;
         },
         [&] { return carry.IsUsePending(); }, answerUse},
        {"the drop", 2011,
         [&] {
             ++ring;
             TItem* item = Own(ring, kRing, static_cast<int16_t>(1000 + ring));
             carry.ReloadItemList(0);
             EXPECT_TRUE(main.Item().HoldItem(1, ring, kRing, item, nullptr));
             carry.DropItem();
             const bool sent = !main.Item().IsHolding();
             if (sent) lastDropped = ring;
             main.Item().RestoreItem();
             return sent;
         },
         [&] { return carry.IsDropPending(); }, [&] { Apply({privtest::Msg(16010, lastDropped)}); }},
    };
    for (const windowstest::RequestWaitRow& r : rows) {
        const std::vector<uint16_t> before = Requests();
        const auto sent = [&] {
            const std::vector<uint16_t> now = Requests(r.request);
            return std::count(now.begin(), now.end(), r.request) -
                   std::count(before.begin(), before.end(), r.request);
        };
        windowstest::ExpectTheWaitEndsByPatienceOrAnswer(r, clock);
        EXPECT_FALSE(r.waiting()) << r.wait;
        EXPECT_EQ(sent(), 3) << r.wait;
    }
}

// Every refusal applies at first; each step takes the one that spoke away, so the next one must speak.
TEST_F(CarryBoxTest, PotionHotKeyRefusalsAllAtOnceSpeakOneByOneInTheirOrder) {
    TPrivData& own = Own();
    own.UpdateParamByRing(0, 0, 0, 1, 1);
    own.SetLevel(10);
    own.UpdateMaxHP(1);
    TItem* held = Own(9, kRing, 1030);
    carry.ReloadItemList(0);
    carry.SetUsePending(true);
    main.OpenWindow(WINDOW_BARTER);
    ASSERT_TRUE(main.Item().HoldItem(1, 0, kRing, held, nullptr));
    main.Services().m_nConcept = 6000;
    own.SetHP(static_cast<float>(own.GetMaxHP()));
    struct Step {
        const char* speaks;
        std::function<void()> liftBefore;
        std::vector<std::string> errors;
        std::vector<std::string> lines;
        bool used;
    };
    const Step steps[] = {
        {"a use waits", [] {}, {}, {}, false},
        {"bartering", [&] { carry.SetUsePending(false); }, {"error show 225 box 1"}, {}, false},
        // The barter window does not close over a held item: it is held again after.
        {"holding",
         [&] {
             main.Item().ResetItem();
             ASSERT_TRUE(main.Window(WINDOW_BARTER).Close(false));
             ASSERT_TRUE(main.Item().HoldItem(1, 0, kRing, held, nullptr));
         },
         {"error show 224 box 1"},
         {},
         false},
        // The refusal put the held ring back itself.
        {"no potion", [] {}, {}, {"You're not carrying an HP recovery item."}, false},
        {"dead",
         [&] {
             Own(3, kHP, 1000, 5);
             carry.ReloadItemList(0);
         },
         {},
         {},
         false},
        {"full", [&] { main.Services().m_nConcept = 2000; }, {}, {"Your HP is currently full."}, false},
        {"used", [&] { own.SetHP(10); }, {}, {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.speaks);
        step.liftBefore();
        main.Log().clear();
        avatarHost.info.clear();
        EXPECT_EQ(carry.UseHPPotion(), step.used);
        StandInLog errors;
        for (const std::string& line : main.Log())
            if (line.rfind("error", 0) == 0) errors.push_back(line);
        EXPECT_EQ(errors, step.errors);
        EXPECT_EQ(InfoTexts(), step.lines);
    }
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(30), 9);
    ASSERT_TRUE(Received(2014, 1));
}

// The same for a purchase by Ctrl+click or a store pick released on the bag.
TEST_F(CarryBoxTest, StorePurchaseRefusalsAllAtOnceSpeakOneByOneInTheirOrder) {
    CStore& store = *main.WindowOf<CStore>();
    store.Create();
    CItemTemplate& goods = AddItemTemplate(20001, "goods");
    goods.m_nSize = 1;
    size_t purchases = 0;
    const auto purchase = [&] {
        ASSERT_TRUE(store.Trade().BuyItem(kRing));
        ++purchases;
    };
    main.OpenWindow(WINDOW_BARTER);
    purchase();
    main.OpenWindow(WINDOW_STORE);
    struct Step {
        const char* speaks;
        std::function<void()> liftBefore;
        int32_t heldID;
        std::vector<std::string> errors;
        bool leavesTheHand;
        bool bought;
    };
    const Step steps[] = {
        {"bartering", [] {}, kSkill, {"error show 288 box 1"}, false, false},
        // The barter takes the inventory with it, and the bag forgets the purchase: it is asked again.
        {"a purchase waits",
         [&] {
             ASSERT_TRUE(main.Window(WINDOW_BARTER).Close(false));
             if (!store.IsRequestPending()) purchase();
         },
         kSkill,
         {},
         false,
         false},
        {"a skill", [&] { store.Trade().ClearRequestFlag(); }, kSkill, {"error show 198 box 1"}, true, false},
        {"bought", [] {}, 20001, {}, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.speaks);
        // The barter window does not close over a held item.
        main.Item().ResetItem();
        step.liftBefore();
        ASSERT_TRUE(main.IsShown(WINDOW_STORE));
        ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromStore, 0, step.heldID, nullptr, nullptr));
        main.Log().clear();
        EXPECT_EQ(carry.BuyHeldGoods(), step.bought);
        StandInLog errors;
        for (const std::string& line : main.Log())
            if (line.rfind("error", 0) == 0) errors.push_back(line);
        EXPECT_EQ(errors, step.errors);
        EXPECT_EQ(main.Item().IsHolding(), !step.leavesTheHand);
    }
    ASSERT_TRUE(Received(2008, purchases + 1));
    main.Item().ResetItem();
}

TEST_F(CarryBoxTest, ReleasesFromTheStoreAndTheStandsGoThroughTheirFamilies) {
    CStore& store = *main.WindowOf<CStore>();
    // The own stand's family records what reaches it; its window's own work is its test's.
    IPrivateStore& ownStand = main.Families().PrivateStore();
    main.Families().Install<WindowFamily::PrivateStore>(&main.StandInFamilies().m_PrivateStore);
    const GUIPoint p = At(20);
    const std::string point = std::to_string(p.x) + " " + std::to_string(p.y);
    struct Case {
        const char* why;
        int32_t source;
        int32_t id;
        int32_t shown;  // 0: no window
        bool pending;
        int32_t result;
        StandInLog log;
        bool held;  // the cursor keeps it (a stand's own operation empties it)
    };
    const Case cases[] = {
        {"a purchase", 6, kHP, WINDOW_STORE, false, 1, {}, false},
        {"a skill from the store", 6, kSkill, WINDOW_STORE, false, 0, {"error show 198 box 1"}, false},
        {"a purchase waits", 6, kHP, WINDOW_STORE, true, 0, {}, true},
        {"the store is closed", 6, kHP, 0, false, 0, {}, true},
        {"the own stand",
         18,
         kRing,
         WINDOW_PRIVATESTORE,
         false,
         1,
         {"CPrivateStore::GoodsToItem " + point},
         true},
        // The stand itself refuses goods that carry no record of its catalogue.
        {"another stand", 19, kRing, WINDOW_OTHERPRIVATESTORE, false, 1, {}, true},
        {"a skill of another stand", 19, kSkill, WINDOW_OTHERPRIVATESTORE, false, 0, {}, true},
    };
    for (const Case& c : cases) {
        if (c.shown) main.OpenWindow(c.shown);
        // A purchase in flight: the store's own, sent before.
        if (c.pending) {
            ASSERT_TRUE(store.Trade().BuyItemAt(kHP, -1, -1)) << c.why;
        }
        main.Log().clear();
        TSkill skill;
        ASSERT_TRUE(main.Item().HoldItem(c.source, 0, c.id, nullptr, c.id == kSkill ? &skill : nullptr))
            << c.why;
        EXPECT_EQ(carry.LButtonUp(p.x, p.y), c.result) << c.why;
        StandInLog log;
        for (const std::string& line : main.Log())
            if (line.find(" open") == std::string::npos) log.push_back(line);
        EXPECT_EQ(log, c.log) << c.why;
        EXPECT_EQ(main.Item().IsHolding(), c.held) << c.why;
        EXPECT_EQ(carry.Page(0).GetCellID(20), 0) << c.why;
        main.Item().ResetItem();
        if (c.shown) main.Window(c.shown).Close(false);
    }
    main.Families().Install<WindowFamily::PrivateStore>(&ownStand);
    // The store's purchases went out: one by the drop, one sent before the refused one.
    EXPECT_TRUE(Received(2008, 2));
    // Ctrl+click in the store during a barter: text 288, nothing bought.
    main.OpenWindow(WINDOW_STORE);
    main.OpenWindow(WINDOW_BARTER);
    main.Log().clear();
    ASSERT_TRUE(main.Item().HoldItem(6, 0, kHP, nullptr, nullptr));
    EXPECT_FALSE(carry.BuyHeldGoods());
    EXPECT_EQ(main.Log(), StandInLog{"error show 288 box 1"});
    EXPECT_TRUE(main.Item().IsHolding());
    main.Item().ResetItem();
}

TEST_F(CarryBoxTest, CtrlAfterALiftHandsTheItemToTheFirstShownExchangeWindowElseTheQuickSlots) {
    // The bag's side only: the quick slots record what they are handed.
    main.Families().Install<WindowFamily::QuickSlot>(&main.StandInFamilies().m_QuickSlot);
    CKeyState keys;
    main.SetKeyState(&keys);
    Own(1, kRing, 1004);
    carry.ReloadItemList(0);
    struct Case {
        std::vector<int32_t> shown;
        bool ctrl;
        StandInLog log;
        bool taken = false;
    };
    const Case cases[] = {
        {{}, false, {}},
        {{}, true, {"CQuickSlot::AutoPlaceItem"}},
        {{WINDOW_WAREHOUSE}, true, {"19 quick move 210001"}},
        // The lottery lays it among its materials.
        {{WINDOW_GAMBLE}, true, {}, true},
        {{WINDOW_OTHERPRIVATESTORE, WINDOW_BARTER}, true, {}},
        {{WINDOW_PRIVATESTORE}, true, {}},
        {{WINDOW_PKINTERFACE, WINDOW_SKILLUPGRADE}, true, {}},
        // The barter takes it as an offer; this ring may not be traded.
        {{WINDOW_BARTER}, true, {"error show 657 box 1"}},
        // The skill harmony window lays it among its materials too.
        {{WINDOW_SKILLUPGRADE}, true, {}, true},
    };
    main.Window(WINDOW_GAMBLE).Create();
    main.Window(WINDOW_SKILLUPGRADE).Create();
    for (const Case& c : cases) {
        for (int32_t id : c.shown) main.OpenWindow(id);
        keys.SetDown(VK_CONTROL, c.ctrl);
        main.Log().clear();
        const GUIPoint p = At(4);
        EXPECT_EQ(carry.LButtonUp(p.x, p.y), 0);
        keys.SetDown(VK_CONTROL, false);
        EXPECT_EQ(main.Log(), c.log) << (c.shown.empty() ? 0 : c.shown[0]);
        // The recording windows leave the item on the cursor; it goes back to its cell.
        EXPECT_EQ(main.Item().IsHoldFrom(CCarryBox::kBoxID), !c.taken);
        main.Item().RestoreItem();
        for (int32_t id : c.shown) main.Window(id).Close(false);
        // The visited stand and the exchange windows close the inventory with them.
        if (!main.IsShown(WINDOW_INVENTORY)) main.OpenWindow(WINDOW_INVENTORY);
    }
    // The store, before the barter window, sells the lifted item.
    main.OpenWindow(WINDOW_STORE);
    main.OpenWindow(WINDOW_BARTER);
    keys.SetDown(VK_CONTROL, true);
    const GUIPoint p = At(4);
    EXPECT_EQ(carry.LButtonUp(p.x, p.y), 0);
    keys.SetDown(VK_CONTROL, false);
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_TRUE(Received(2009, 1));
    // Until the sale is answered the bag lifts nothing: the server refuses it here.
    EXPECT_EQ(carry.PickUpItemAt(p.x, p.y, false), 0);
    main.ClearPendingRequests();
    main.Window(WINDOW_BARTER).Close(false);
    main.Window(WINDOW_STORE).Close(false);
    // The refine window, shown behind the barter, takes the item as a material: lent to it, locked in
    // its cell.
    CItemUpgrade& refine = *main.WindowOf<CItemUpgrade>();
    refine.Create();
    main.OpenWindow(WINDOW_BARTER);
    main.OpenWindow(WINDOW_ITEMUPGRADE);
    keys.SetDown(VK_CONTROL, true);
    main.Log().clear();
    EXPECT_EQ(carry.LButtonUp(p.x, p.y), 0);
    keys.SetDown(VK_CONTROL, false);
    EXPECT_TRUE(main.Log().empty());
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(refine.Materials(0).GetCellID(0), kRing);
    EXPECT_TRUE(carry.Page(0).IsLocked(4));
    EXPECT_TRUE(refine.Close(false));
    EXPECT_FALSE(carry.Page(0).IsLocked(4)) << "closing hands it back";
    // The treasure window, shown before the lottery, offers it.
    CTreasure& treasure = *main.WindowOf<CTreasure>();
    treasure.Create();
    main.OpenWindow(WINDOW_TREASURE);
    main.OpenWindow(WINDOW_GAMBLE);
    keys.SetDown(VK_CONTROL, true);
    main.Log().clear();
    EXPECT_EQ(carry.LButtonUp(p.x, p.y), 0);
    keys.SetDown(VK_CONTROL, false);
    EXPECT_TRUE(main.Log().empty());
    EXPECT_EQ(treasure.Offer(0).GetCellID(0), kRing);
    EXPECT_TRUE(treasure.Close(false));
    EXPECT_FALSE(carry.Page(0).IsLocked(4));
    main.Window(WINDOW_GAMBLE).Close(false);
    main.SetKeyState(nullptr);
}

TEST_F(CarryBoxTest, ScrollsAreUsedUnlessAStrongerEffectOfTheirSlotIsActive) {
    constexpr int32_t kActive = 1, kOrphan = 2;  // what the strip holds in the scroll's slot
    CStandInItemBuff& strip = main.StandInFamilies().m_ItemBuff;
    main.Families().Install<WindowFamily::ItemBuff>(&strip);
    CStandInQuickSlot& quickSlot = main.StandInFamilies().m_QuickSlot;
    main.Families().Install<WindowFamily::QuickSlot>(&quickSlot);
    struct Case {
        const char* why;
        int16_t slot;                     // the new scroll's buff slot
        std::array<int16_t, 4> strength;  // the new scroll's values
        int32_t active;                   // the strip's item in that slot; 0 none
        std::array<int16_t, 4> activeStrength;
        bool canUse;
        bool used;
        const char* message;
    };
    const Case cases[] = {
        {"a stronger effect",
         25,
         {0, 20, 0, 0},
         kActive,
         {0, 30, 0, 0},
         true,
         false,
         "Stronger effect exists already."},
        {"an equal effect",
         25,
         {0, 20, 0, 0},
         kActive,
         {0, 20, 0, 0},
         true,
         false,
         "Stronger effect exists already."},
        {"a weaker effect", 25, {0, 20, 0, 0}, kActive, {0, 10, 0, 0}, true, true, nullptr},
        {"no active values", 25, {5, 20, 5, 5}, kActive, {0, 0, 0, 0}, true, true, nullptr},
        {"the slot is empty", 25, {0, 20, 0, 0}, 0, {}, true, true, nullptr},
        {"the active item has no template", 25, {0, 20, 0, 0}, kOrphan, {}, true, false, nullptr},
        {"no buff slot", 12, {0, 20, 0, 0}, kActive, {0, 30, 0, 0}, true, true, nullptr},
        // A slot past the strip's own names no active effect, whatever the strip is asked.
        {"a slot past the strip", 40, {0, 20, 0, 0}, kActive, {0, 30, 0, 0}, true, true, nullptr},
        {"the quick slots refuse", 25, {0, 20, 0, 0}, 0, {}, false, false, nullptr},
    };
    int16_t n = 0;
    for (const Case& c : cases) {
        // Each case its own scroll, the strip's item and their records.
        ++n;
        const int32_t scroll = 330000 + 2 * n, active = 330001 + 2 * n;
        const int16_t scrollID = static_cast<int16_t>(100 + 2 * n),
                      activeID = static_cast<int16_t>(scrollID + 1);
        AddItemTemplate(scroll, "Haste scroll", 0, 0, scrollID).m_nSize = 1;
        AddItemTemplate(active, "Old scroll", 0, 0, activeID).m_nSize = 1;
        for (auto [id, strength] : {std::pair{scrollID, c.strength}, std::pair{activeID, c.activeStrength}}) {
            auto record = std::make_unique<CScrollItemTemplate>();
            record->m_nScrollID = id;
            record->m_nSlot = c.slot;
            std::copy(strength.begin(), strength.end(), record->m_nStrength);
            data.data.m_ItemProp.AddScrollItemTemplate(id, std::move(record));
        }
        strip.m_Entries.clear();
        if (c.active)
            strip.m_Entries[c.slot] = {77, MakeItem(77, c.active == kActive ? active : 339999, c.slot)};
        quickSlot.m_bCanUse = c.canUse;
        Client().ClearItemEntities();
        Own(5, scroll, 1006);
        Own(6, kRing, 1007);
        carry.ReloadItemList(0);
        main.OpenWindow(WINDOW_STORE);
        main.Log().clear();
        GUIPoint p = At(6);
        carry.OnRButtonUp(p.x, p.y);
        StandInLog log;
        for (const std::string& line : main.Log())
            if (line.rfind("error", 0) == 0 || line.rfind("CQuickSlot", 0) == 0) log.push_back(line);
        StandInLog expected;
        if (c.message) expected.push_back(std::string("error text ") + c.message + " box 1");
        if (c.used) expected.push_back("CQuickSlot::UseHeldItem");
        EXPECT_EQ(log, expected) << c.why;
        // The NPC's windows close before the strip is asked.
        EXPECT_EQ(main.IsShown(WINDOW_STORE), !c.canUse) << c.why;
        EXPECT_EQ(main.Item().IsHoldFrom(CCarryBox::kBoxID), c.used) << c.why;
        if (c.used) {
            EXPECT_EQ(main.Item().GetHoldID(), scroll);
            EXPECT_EQ(carry.Page(0).GetCellID(6), 0) << "lifted without keeping";
            EXPECT_FALSE(carry.Page(0).IsSelected()) << c.why;
        }
        main.Item().ResetItem();
        if (main.IsShown(WINDOW_STORE)) main.Window(WINDOW_STORE).Close(false);
        // A ring is no scroll.
        p = At(7);
        carry.OnRButtonUp(p.x, p.y);
        EXPECT_FALSE(main.Item().IsHolding()) << c.why;
    }
    quickSlot.m_bCanUse = true;
}

TEST_F(CarryBoxTest, InRepairModeAClickHandsTheItemUnderThePointToTheRepairToolAndTheBagShowsWear) {
    constexpr int32_t kAxe = 140001;  // 2 x 2, wears
    CItemTemplate& axe = AddItemTemplate(kAxe, "Axe", 100);
    axe.m_nSize = 5;
    axe.m_nDurabilityFlag = 1;
    Own(1, kAxe, 1008, 4);  // cells 8, 9, 14, 15; worn down to 4 of 100
    carry.ReloadItemList(0);
    main.RepairTool().SetRepairMode(true);
    main.Log().clear();
    GUIPoint p = At(15);
    EXPECT_EQ(carry.LButtonUp(p.x, p.y), 0);
    p = At(20);
    carry.LButtonUp(p.x, p.y);
    // The first click sends the repair; the second waits for its answer.
    ASSERT_TRUE(Received(2022, 1));
    EXPECT_TRUE(main.RepairTool().IsPending());
    EXPECT_EQ(Requests(), (std::vector<uint16_t>{2022}));
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(8), 1);

    // The bag shows the wear of its items in repair mode, and not without it.
    itemtest::RecordingDrawer drawer;
    carry.SetDrawer(&drawer);
    carry.OnDraw();
    EXPECT_EQ(drawer.Starting("fill").size(), 1u);
    main.RepairTool().SetRepairMode(false);
    drawer.calls.clear();
    carry.OnDraw();
    EXPECT_TRUE(drawer.Starting("fill").empty());
    carry.SetDrawer(nullptr);
}

TEST_F(CarryBoxTest, ADropToTheGroundWaitsForTheStandsPriceAndRefusesItemsThatMayNotLeave) {
    CStandInPrivateStore& stand = main.StandInFamilies().m_PrivateStore;
    IPrivateStore& ownStand = main.Families().PrivateStore();
    main.Families().Install<WindowFamily::PrivateStore>(&stand);
    constexpr int32_t kBound = 210002;
    CItemTemplate& bound = AddItemTemplate(kBound, "Bound ring");
    bound.m_nSize = 1;
    bound.m_nTrade[4] = 0;
    constexpr int32_t kFree = 210003;
    CItemTemplate& unbound = AddItemTemplate(kFree, "Free ring");
    unbound.m_nSize = 1;
    unbound.m_nTrade[4] = 1;
    struct Case {
        const char* why;
        int32_t id;
        bool standShown, priceInput;
        bool allowed;
        StandInLog log;
    };
    const Case cases[] = {
        {"a free item", kFree, false, false, true, {}},
        {"the stand's price box is open", kFree, true, true, false, {}},
        {"the stand is shown without it", kFree, true, false, true, {}},
        {"a price box of a hidden stand", kFree, false, true, true, {}},
        {"an item that may not leave", kBound, false, false, false, {"error show 657 box 1"}},
    };
    CItemWindowProc proc(main);
    for (const Case& c : cases) {
        if (c.standShown) main.OpenWindow(WINDOW_PRIVATESTORE);
        stand.m_bPriceInput = c.priceInput;
        ASSERT_TRUE(main.Item().HoldItem(1, 0, c.id, nullptr, nullptr)) << c.why;
        main.Log().clear();
        EXPECT_EQ(proc.IsStorePriceInputOpen(), c.standShown && c.priceInput) << c.why;
        EXPECT_EQ(proc.CanDropHeldItem(), c.allowed) << c.why;
        EXPECT_EQ(main.Log(), c.log) << c.why;
        main.Item().ResetItem();
        if (c.standShown) main.Window(WINDOW_PRIVATESTORE).Close(false);
    }
    stand.m_bPriceInput = false;
    main.Families().Install<WindowFamily::PrivateStore>(&ownStand);
}

/// The notice line of the chat box, kept.
class RecordingNotices : public testsupport::NeutralChatHost {
public:
    void AddNotice(uint8_t kind, const std::string& text) override {
        notices.push_back(std::to_string(kind) + " " + text);
    }
    std::vector<std::string> notices;
};

TEST_F(CarryBoxTest, TeleportsWaitTenSecondsAfterAPvpHitAndRefuseInTheirOrder) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock clockScope(clock);
    RecordingNotices notices;
    CScopedInstall<CChatHost> noticeScope(notices);
    CPlayerKill& pvp = *main.WindowOf<CPlayerKill>();
    CItemWindowProc proc(main);
    TItem* ring = Own(1, kRing, 1000);

    // The refusals before the time is asked: a barter, a held item, and the states that cannot move.
    main.OpenWindow(WINDOW_BARTER);
    EXPECT_FALSE(proc.CheckTeleport());
    main.Window(WINDOW_BARTER).Close(false);
    ASSERT_TRUE(main.Item().HoldItem(1, 0, kRing, ring, nullptr));
    EXPECT_FALSE(proc.CheckTeleport());
    main.Item().ResetItem();
    main.Log().clear();
    for (int32_t state : {5000, 6000, 9000, 10000, 12000, 13000}) {
        main.Services().m_nConcept = state;
        EXPECT_FALSE(proc.CheckTeleport()) << state;
    }
    main.Services().m_nConcept = 2000;
    EXPECT_EQ(main.Log(), StandInLog(6, "notice 650 35"));
    EXPECT_TRUE(avatarHost.info.empty());

    // A hit: refused for nine seconds, allowed at ten; with the flag off at once.
    pvp.SetPPK(1);
    pvp.SetLastPvpTime();
    clock.Advance(std::chrono::seconds(9));
    EXPECT_FALSE(proc.CheckTeleport());
    EXPECT_EQ(InfoTexts(), std::vector<std::string>{"Can't teleport while in active PVP!"});
    EXPECT_EQ(testsupport::Nth(avatarHost.info, 0).colour, (Rgba{200, 200, 0, 255}));
    EXPECT_EQ(notices.notices, std::vector<std::string>{"4 Can't teleport while in active PVP!"});
    clock.Advance(std::chrono::seconds(1));
    EXPECT_TRUE(proc.CheckTeleport());
    pvp.SetLastPvpTime();
    pvp.SetPPK(0);
    EXPECT_TRUE(proc.CheckTeleport());
    EXPECT_EQ(notices.notices.size(), 1u);
}

// The box's two labels keep their rectangles as corners: placed by width and height they folded up and
// drew nothing.
TEST_F(CarryBoxTest, TheSplitBoxLabelsLieInsideTheBox) {
    CUnstackItemBox& unstack = *main.WindowOf<CUnstackItemBox>();
    unstack.CreateAt(300, 200);
    for (const CStaticText* label : {&unstack.Title(), &unstack.ConfirmLabel()}) {
        const RectF& r = label->m_Rect;
        EXPECT_GT(r.right, r.left);
        EXPECT_GT(r.bottom, r.top);
        EXPECT_GE(r.left, 300.0f);
        EXPECT_GE(r.top, 200.0f);
    }
}

// The gold box and the split box are one number entry box with two looks: each keeps its own pictures,
// sizes, edit place, digit count, grouping and start text, and the gold box its second button.
TEST_F(CarryBoxTest, TheGoldBoxAndTheSplitBoxKeepTheirOwnLook) {
    CConsoleInput line;
    gui.input = &line;
    ASSERT_EQ(ScaleX(100), 100) << "the sizes below are authored at scale 1";
    CInputDienBox gold;
    gold.Create(300, 200);
    CUnstackItemBox& split = *main.WindowOf<CUnstackItemBox>();
    split.CreateAt(300, 200);
    struct Case {
        const char* name;
        CNumberEntryBox& box;
        std::function<void()> open;
        int32_t width;
        int32_t editLeft;
        std::vector<int32_t> actionLefts;
        int32_t digits;
        bool grouped;
        const char* start;
        std::vector<std::string> textures;
    };
    const Case cases[] = {
        {"gold",
         gold,
         [&] { gold.Open(); },
         254,
         49,
         {81, 159},
         8,
         true,
         "0",
         {"warehouse_money01.shd", "warehouse_money02.shd"}},
        {"split",
         split,
         [&] { split.Show(); },
         176,
         50,
         {81},
         2,
         false,
         "1",
         {"distribute_points01.shd", "distribute_points02.shd"}},
    };
    const auto XY = [](GUIPoint p) { return std::pair{p.x, p.y}; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNumberEntryBox& box = c.box;
        EXPECT_EQ(XY(box.Size()), (std::pair<int32_t, int32_t>{c.width, 98}));
        EXPECT_EQ(XY(box.CloseButton().GetPos()), (std::pair<int32_t, int32_t>{300 + c.width - 42, 202}));
        EXPECT_EQ(XY(box.EditBox().GetPos()), (std::pair<int32_t, int32_t>{300 + c.editLeft, 245}));
        const RectF& title = box.TitleText().m_Rect;
        EXPECT_EQ((std::array{title.left, title.top, title.right, title.bottom}),
                  (std::array{304.0f, 203.0f, 304.0f + static_cast<float>(c.width - 7), 223.0f}));
        for (size_t i = 0; i < c.actionLefts.size(); ++i) {
            const auto at = static_cast<int32_t>(i);
            EXPECT_EQ(XY(box.ActionButton(at).GetPos()),
                      (std::pair<int32_t, int32_t>{300 + c.actionLefts[i], 265}))
                << i;
            EXPECT_EQ(box.ActionLabel(at).m_Rect.left, static_cast<float>(300 + c.actionLefts[i])) << i;
            EXPECT_EQ(box.ActionButton(at).m_strTexName, c.textures[1]) << i;
        }
        EXPECT_EQ(box.EditBox().m_nMaxLength, c.digits);
        EXPECT_EQ(box.EditBox().m_bGrouping != 0, c.grouped);
        c.open();
        EXPECT_TRUE(box.IsShow());
        EXPECT_EQ(box.EditBox().GetText(), c.start);
        EXPECT_TRUE(box.EditBox().HasFocus());
        EXPECT_EQ(line.GetMaxLength(), c.digits);
    }
    gold.OnDraw();
    split.OnDraw();
    EXPECT_EQ(gold.DrawnFrames().Textures(), cases[0].textures);
    EXPECT_EQ(split.DrawnFrames().Textures(), cases[1].textures);
    // The second button is the gold box's alone: the split box's only button is its first.
    EXPECT_EQ(XY(split.ActionButton(1).GetPos()), (std::pair<int32_t, int32_t>{0, 0}));
    gold.Close();
    split.Close(false);
    EXPECT_FALSE(gold.EditBox().HasFocus());
    EXPECT_FALSE(split.EditBox().HasFocus());
}

TEST_F(CarryBoxTest, ShiftOnAStackOpensTheSplitBoxAndEnterSendsTheCount) {
    CKeyState keys;
    main.SetKeyState(&keys);
    CUnstackItemBox& unstack = *main.WindowOf<CUnstackItemBox>();
    struct Case {
        const char* typed;
        bool sent;
        const char* refusal;
    };
    const Case cases[] = {{"0", false, "You must unstack at least one item."},
                          {"", false, "You must unstack at least one item."},
                          {"4", true, nullptr},
                          {"5", false, "You cannot unstack more items than are in the stack."},
                          {"1", true, nullptr}};
    Own(7, kStack, 1012, 5);
    carry.ReloadItemList(0);
    size_t sent = 0;
    for (const Case& c : cases) {
        main.Log().clear();
        // Without Shift a lift is a lift.
        GUIPoint p = At(12);
        EXPECT_EQ(carry.LButtonUp(p.x, p.y), 0);
        EXPECT_TRUE(main.Item().IsHolding());
        EXPECT_FALSE(unstack.IsShow());
        main.Item().RestoreItem();
        keys.SetDown(VK_SHIFT, true);
        carry.LButtonUp(p.x, p.y);
        keys.SetDown(VK_SHIFT, false);
        ASSERT_TRUE(unstack.IsShow()) << c.typed;
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_EQ(carry.Page(0).GetTempUUIDAt(12), 7);
        EXPECT_EQ(unstack.StackTempUUID(), 7);
        EXPECT_EQ(unstack.StackCount(), 5);
        EXPECT_EQ(unstack.CountBox().GetText(), "1");
        unstack.CountBox().SetText(c.typed);
        EXPECT_TRUE(main.RouteEnteredLine(c.typed)) << c.typed;
        EXPECT_FALSE(unstack.IsShow());
        EXPECT_EQ(unstack.StackTempUUID(), -1);
        EXPECT_EQ(main.Log(),
                  c.refusal ? StandInLog{std::string("error text ") + c.refusal + " box 1"} : StandInLog{})
            << c.typed;
        if (!c.sent) continue;
        ASSERT_TRUE(Received(3022, ++sent));
        const testserver::ClientMessage last = [&] {
            testserver::ClientMessage m;
            for (const auto& r : server.GetReceived())
                if (r.type == 3022) m = r;
            return m;
        }();
        CNTPacket packet = last.ToPacket();
        uint16_t type = 0, size = 0;
        int16_t uuid = 0, count = 0;
        packet >> type >> size >> uuid >> count;
        EXPECT_EQ(uuid, 7);
        EXPECT_EQ(count, std::stoi(c.typed));
    }
    // While the box is open its count box has the keyboard: the hot keys stay away until it is released.
    keys.SetDown(VK_SHIFT, true);
    GUIPoint q = At(12);
    carry.LButtonUp(q.x, q.y);
    keys.SetDown(VK_SHIFT, false);
    CItemWindowProc proc(main);
    EXPECT_TRUE(proc.IsEditInputActive());
    proc.ReleaseInputBoxes();
    EXPECT_FALSE(proc.IsEditInputActive());
    unstack.Close(false);
    // A closed box takes no line; a bag that closes takes the box down with it.
    EXPECT_FALSE(unstack.WaitsForLine());
    keys.SetDown(VK_SHIFT, true);
    const GUIPoint p = At(12);
    carry.LButtonUp(p.x, p.y);
    ASSERT_TRUE(unstack.IsShow());
    EXPECT_TRUE(carry.Close(false));
    EXPECT_FALSE(unstack.IsShow());
    EXPECT_EQ(server.CountReceived(3022), sent);
}

TEST_F(CarryBoxTest, TheSplitBoxsButtonsAndCountBoxDoWhatTheySay) {
    CConsoleInput line;
    gui.input = &line;
    CUnstackItemBox& unstack = *main.WindowOf<CUnstackItemBox>();
    unstack.CreateAt(300, 200);
    const auto open = [&] {
        unstack.SetStack(7, 5);
        unstack.Show();
        ASSERT_TRUE(unstack.IsShow());
    };
    open();
    // Two digits at most; what is typed shows in the box.
    EXPECT_EQ(line.GetMaxLength(), 2);
    line.SetString("3");
    unstack.OnDraw();
    EXPECT_EQ(unstack.CountBox().GetText(), "3");
    // A click on the count box takes the keyboard from the chat and starts again from 1.
    main.ChatActions().SetChatInput(true);
    const GUIPoint count = unstack.CountBox().GetPos();
    EXPECT_TRUE(unstack.Click(count.x + 2, count.y + 2));
    EXPECT_FALSE(main.ChatActions().IsChatInput());
    EXPECT_EQ(unstack.CountBox().GetText(), "1");
    EXPECT_TRUE(unstack.CountBox().HasFocus());
    // The close button sends nothing and lets the box go.
    const GUIPoint close = unstack.CloseButton().GetPos();
    EXPECT_TRUE(unstack.Click(close.x + 2, close.y + 2));
    EXPECT_FALSE(unstack.IsShow());
    EXPECT_FALSE(unstack.CountBox().HasFocus());
    // Confirm, where the layout puts it (81, 65 from the corner), sends the count.
    open();
    unstack.CountBox().SetText("2");
    EXPECT_TRUE(unstack.Click(300 + 84, 200 + 68));
    EXPECT_FALSE(unstack.IsShow());
    ASSERT_TRUE(Received(3022, 1));
    EXPECT_EQ(server.CountReceived(3022), 1u);
    gui.input = nullptr;
}

}  // namespace
}  // namespace carrytest
