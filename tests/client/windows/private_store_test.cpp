/*
 * Drives a player's vending stand with simulated mouse releases, typed text and hand-built server
 * answers, then checks the captured requests, the cells, the gold and the messages. A sale runs in
 * steps: a held item is dropped on a cell, the price box asks, OK sends the request, and the
 * server's answer turns the item into goods. The stand counts as pending from the drop until an
 * answer, a refusal or a cancel, and takes no further item meanwhile. The tests share the
 * fixture's window, cursor and request log, so each one depends on what SetUp leaves there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/windows/items/input_dien_box.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/items/other_private_store.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/store.h"
#include "client/windows/items/ware_house.h"
#include "client/world/avatar_entity.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "tests/client/windows/inventory_fixture.h"

namespace invtest {
namespace {

// Numbers the tests look for in the captured requests. An item put up carries an int16 uuid, an
// int32 position and an int32 price; the two requests about existing goods are read as a pair of
// int16 values, the goods' temp id and the target index; the shop name travels in a 50-character
// field.
constexpr uint16_t kOwnItemToGoods = 2028;
constexpr uint16_t kOwnGoodsToItem = 2030;
constexpr uint16_t kOwnRelocateGoods = 2032;
constexpr uint16_t kOwnSetShopName = 2035;

// The position is stored as given, so a cell number must come with 5000 added: cell 3 is 5003. A
// position such as 0 belongs to no cell, and the goods then stay out of both grids.
TGoods StandGoods(int16_t tempUUID, int32_t id, int16_t position, int32_t price) {
    TGoods g;
    g.SetTempUUID(tempUUID);
    g.SetGoodsID(id);
    g.SetGoodsIndex(position);
    g.SetPrice(price);
    g.SetItemCount(1);
    return g;
}

/// The own stand over the inventory fixture: the player (Rian, 1,000 Dien) with the stand shown and the
/// bag open; the server captures every request.
class PrivateStoreTest : public InventoryTest {
protected:
    /// The fields of the last request that puts a bag item up among the goods.
    struct GoodsRequest {
        // The widths must match the packet, because extraction takes as many bytes as each field's
        // type has; a wider uuid would shift the position and the price.
        int16_t uuid = 0;
        int32_t position = 0, price = 0;
    };
    GoodsRequest LastGoodsRequest() {
        CNTPacket p = Last(kOwnItemToGoods);
        GoodsRequest r;
        // The fields are read in the order in which the request carries them, so this chain and
        // the packet have to change together.
        p >> r.uuid >> r.position >> r.price;
        return r;
    }
    // The base fixture comes first, since the gold, the templates and the window all build on it.
    // The last two steps drop the requests and log lines caused by opening the stand, so a test
    // counts from nothing.
    void SetUp() override {
        InventoryTest::SetUp();
        Own().SetGold(1000);
        // The rings may be vended; the other things of the fixture may not.
        for (int32_t id : {kRing, kRing2}) {
            // The lookup hands out a const template, so the cast is needed to set the flags on the
            // entry itself. The potion's template is left alone, and the refusal test relies on
            // that to get error 657.
            auto* t = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(id));
            ASSERT_NE(t, nullptr);
            t->m_nTrade[0] = t->m_nTrade[2] = t->m_nTrade[4] = 1;
        }
        store.Create();
        store.Show();
        ASSERT_TRUE(store.IsShow());
        Mark();
        main.Log().clear();
    }
    void TearDown() override {
        // The cursor is emptied first because Close returns false while an item is held for a
        // sale. The base fixture goes last, since the stand still needs its windows to close.
        main.Item().ResetItem();
        store.Close(false);
        store.Clear();
        InventoryTest::TearDown();
    }
    GUIPoint StandPoint(int32_t cell) {
        // The cell's corner is not a usable point: cell 0 starts 14 columns and 69 rows from the
        // window's origin, while the goods area starts at 15 and 70. Five further in, the release
        // lands at 19 and 74, inside both.
        const GUIPoint p = store.StandBox().GetCellPos(cell);
        return {p.x + 5, p.y + 5};
    }
    /// A bag item of the own entities lifted onto the cursor, as the bag lifts it.
    TItem* LiftFromBag(int16_t uuid, int32_t id, int16_t index) {
        // The index is the bag index, 1000 plus the cell on the first page, so 1003 is cell 3. The
        // entity exists from here on, but this helper does not fill the bag's page with it.
        TItem* item = Own(uuid, id, index);
        main.Item().HoldItem(GUIItem::kFromCarryBox, index, id, item, nullptr);
        return item;
    }
    /// The held item dropped on a stand cell and the price typed and confirmed with OK.
    void PutUp(int32_t cell, const std::string& price) {
        const GUIPoint p = StandPoint(cell);
        // This release opens the price box, so it needs an item on the cursor and no sale pending.
        // A failed ASSERT_TRUE below leaves this helper alone; the calling test runs on.
        store.OnLButtonUp(p.x, p.y);
        ASSERT_TRUE(store.PriceBox().IsShow());
        store.PriceBox().EditBox().SetText(price.c_str());
        const GUIPoint ok = Centre(store.PriceBox().FirstButton());
        // The OK click enters through the stand, which passes it on to its price box. No answer is
        // simulated here, so after an accepted price the stand stays pending until the caller
        // delivers one or clears the wait.
        store.OnLButtonUp(ok.x, ok.y);
    }
    // Builds the server's answer to an item put up. The gold is the whole balance after the fee,
    // not a difference, and the item's uuid names the bag item that the goods replace. The goods'
    // price is 500 whatever price was typed.
    struct_SC_Goods Placed(int16_t goodsID, int32_t id, int16_t position, int16_t itemUUID, uint64_t gold,
                           int32_t fee) {
        struct_SC_Goods a;
        a.m_Goods = StandGoods(goodsID, id, position, 500);
        a.m_nTempUUID = itemUUID;
        a.m_nGold = gold;
        a.m_nCharge = fee;
        return a;
    }
    std::vector<std::string> Errors() { return ErrorLines(); }

    // Bound while the fixture object is constructed, before SetUp runs, so the main window must
    // already own a stand by then. Create in SetUp sets up this same object.
    CPrivateStore& store = *main.WindowOf<CPrivateStore>();
};

TEST_F(PrivateStoreTest, TheListingFeeIsFourPercentAndAtLeastOne) {
    struct Case {
        uint64_t price;
        uint64_t fee;
    };
    // The fee is cut to whole Dien and then raised to 1: 24 gives 0.96 and so 1, 50 gives 2, and
    // 99,999,999 gives 3,999,999.96, cut to 3,999,999. The last price gives 4,294,967,296, which
    // is 2 to the power of 32, so its low 32 bits are 0.
    for (const Case& c : {Case{1, 1}, Case{24, 1}, Case{25, 1}, Case{50, 2}, Case{99'999'999, 3'999'999},
                          // A fee whose low 32 bits read as a negative number or 0 counts as 1.
                          Case{107'374'182'400ull, 1}})
        EXPECT_EQ(CPrivateStore::ListingFee(c.price), c.fee) << c.price;
    // Stand positions are cell numbers plus 5000. The way back subtracts 5000 from a stand
    // position but hands a number below that range, such as 7, back unchanged.
    EXPECT_EQ(CPrivateStore::ToStandPosition(24), 5024);
    EXPECT_EQ(CPrivateStore::ToCellIndex(5024), 24);
    EXPECT_EQ(CPrivateStore::ToCellIndex(7), 7);
}

TEST_F(PrivateStoreTest, AnItemPutUpGoesOutWithItsPriceAndTheAnswerMakesItGoods) {
    TItem* ring = LiftFromBag(40, kRing, 1003);
    PutUp(3, "500");
    ASSERT_EQ(Requests(kOwnItemToGoods), std::vector<uint16_t>{kOwnItemToGoods});
    const GoodsRequest put = LastGoodsRequest();
    EXPECT_EQ(put.uuid, 40);
    EXPECT_EQ(put.position, 5003);
    EXPECT_EQ(put.price, 500);
    // The hand is empty as soon as the request is out, while the wait lasts until the answer.
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_TRUE(store.IsPending());
    EXPECT_NE(ring, nullptr);

    // The numbers follow the fee rule: 4 percent of 500 is 20, and 1,000 less 20 leaves 980. The
    // goods get their own temp id, 900, apart from the item's uuid 40.
    struct_SC_Goods answer = Placed(900, kRing, 5003, 40, 980, 20);
    store.OnItemToGoods(answer);
    EXPECT_FALSE(store.IsPending());
    EXPECT_EQ(Client().FindItemEntity(40), nullptr) << "the item left the player";
    ASSERT_NE(store.StandBox().GetItem(3), nullptr);
    EXPECT_EQ(store.StandBox().GetItem(3)->GetUserIndex(), 500) << "the view carries the price";
    EXPECT_EQ(Own().GetGold(), 980u);
    ASSERT_FALSE(Infos().empty());
    EXPECT_EQ(Infos().back(), platform::FormatText(LoadTextStringCopy(351), 20));
    // With goods on the stand the call returns true and marks the avatar as a shop; the test of
    // goods taken back shows it returning false once the last goods are gone.
    EXPECT_TRUE(store.ApplyShopState());
    EXPECT_TRUE(me->GetTAvatar()->GetShopState());
}

TEST_F(PrivateStoreTest, WhileThePriceIsAskedTheBagLeavesTheItemOnTheCursor) {
    TItem* ring = Own(41, kRing, 1003);
    // The reload fills page 0 from the player's entities; without it cell 3 would be empty and the
    // pick-up below would find nothing to lift.
    carry.ReloadItemList(0);
    const GUIPoint from = BagPoint(3);
    ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
    const GUIPoint cell = StandPoint(0);
    store.OnLButtonUp(cell.x, cell.y);
    ASSERT_TRUE(store.PriceBox().IsShow());
    ASSERT_EQ(main.Item().GetHoldItem(), ring);
    // Released on a free cell of the bag or on the ring's own cell: nothing moves and nothing is sent.
    for (const int32_t to : {20, 3}) {
        SCOPED_TRACE(to);
        const GUIPoint p = BagPoint(to);
        // Both ways into the bag are tried, the move itself and the mouse release, since either
        // could drop the ring while the stand still waits for its price. Cell 3 reads 0 as well,
        // because lifting the ring emptied it.
        EXPECT_EQ(carry.MoveHeldItem(p.x, p.y), 0);
        carry.LButtonUp(p.x, p.y);
        EXPECT_EQ(main.Item().GetHoldItem(), ring);
        EXPECT_EQ(carry.Page(0).GetCellID(to), 0);
    }
    EXPECT_EQ(ring->GetItemIndex(), 1003);
    // The price given, the ring is put up as asked; no relocation went out before it.
    store.PriceBox().EditBox().SetText("300");
    const GUIPoint ok = Centre(store.PriceBox().FirstButton());
    store.OnLButtonUp(ok.x, ok.y);
    EXPECT_EQ(Requests(kOwnItemToGoods), std::vector<uint16_t>{kOwnItemToGoods});
    EXPECT_EQ(LastGoodsRequest().uuid, 41);
    EXPECT_EQ(LastGoodsRequest().position, 5000);
}

TEST_F(PrivateStoreTest, AStandSetUpAnewAsksNoPriceAndWaitsForNoAnswer) {
    TItem* ring = Own(41, kRing, 1003);
    carry.ReloadItemList(0);
    main.Item().HoldItem(GUIItem::kFromCarryBox, 1003, kRing, ring, nullptr);
    const GUIPoint cell = StandPoint(2);
    store.OnLButtonUp(cell.x, cell.y);
    ASSERT_TRUE(store.PriceBox().IsShow());
    ASSERT_EQ(store.SaleItem(), ring);
    ASSERT_TRUE(store.IsPending());
    main.Item().RestoreItem();

    // SetUp has already created this stand, so this is a second Create on an object with a sale
    // under way. It has to forget the cell, where -1 means none is chosen, as well as the item and
    // the wait; a leftover wait would block the next drop.
    store.Create();
    EXPECT_EQ(store.ChosenCell(), -1);
    EXPECT_EQ(store.SaleItem(), nullptr);
    EXPECT_FALSE(store.IsPending());
}

TEST_F(PrivateStoreTest, RefusedSalesKeepTheItemOnTheCursorOrSayWhy) {
    struct Case {
        const char* what;
        int32_t source;
        int32_t id;
        // Null marks a case refused at the drop, before the price box opens; otherwise the refusal
        // comes when this price is confirmed.
        const char* price;
        uint64_t gold;
        int32_t text;
    };
    // The last case misses by one: 4 percent of 5,000 is 200, and the player has 199.
    const Case cases[] = {
        {"a worn item", GUIItem::kFromEquipment, kRing, nullptr, 1000, 293},
        {"a thing that may not be vended", GUIItem::kFromCarryBox, kPotion, nullptr, 1000, 657},
        {"no price", GUIItem::kFromCarryBox, kRing, "0", 1000, 187},
        {"the fee above the gold", GUIItem::kFromCarryBox, kRing, "5000", 199, 165},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main.Log().clear();
        Own().SetGold(c.gold);
        TItem* item = Own(41, c.id, 1004);
        main.Item().HoldItem(c.source, 1004, c.id, item, nullptr);
        if (c.price) {
            PutUp(0, c.price);
        } else {
            const GUIPoint p = StandPoint(0);
            store.OnLButtonUp(p.x, p.y);
        }
        EXPECT_EQ(Errors(), std::vector<std::string>{"error show " + std::to_string(c.text) + " box 1"});
        EXPECT_TRUE(main.Item().IsHolding()) << "the item goes back on the cursor";
        EXPECT_EQ(main.Item().GetHoldItem(), item);
        EXPECT_FALSE(store.IsPending());
        // The refused item is still held and its entity still exists. Both go, so that the next
        // round can use uuid 41 again with an empty hand.
        main.Item().ResetItem();
        Client().PopItemEntity(41);
    }
    // Asked without a number, the list covers requests of every kind, so a refusal that sent
    // anything at all would show up here.
    EXPECT_TRUE(Requests().empty());
    // Gold above 32 bits always pays the fee.
    Own().SetGold(5'000'000'000ull);
    LiftFromBag(42, kRing, 1005);
    PutUp(0, "99999999");
    EXPECT_EQ(Requests(kOwnItemToGoods), std::vector<uint16_t>{kOwnItemToGoods});
    // No answer arrives in this test, so the wait is ended by hand; a pending stand would ignore
    // the next drop and the price box would not open.
    store.ClearPendingRequests();
    // Gold just equal to the fee pays it.
    Own().SetGold(200);
    LiftFromBag(43, kRing, 1006);
    PutUp(1, "5000");
    // The log has not been restarted since SetUp, so the request from the sale at 99,999,999 is
    // counted along with this one.
    EXPECT_EQ(Requests(kOwnItemToGoods, 2), (std::vector<uint16_t>{kOwnItemToGoods, kOwnItemToGoods}));
}

TEST_F(PrivateStoreTest, AFullStandRefusesWith184AndATakenCellPicksTheFirstFreeOne) {
    // Positions 5000 to 5023 fill all 24 cells, so a drop finds no free one.
    for (int16_t n = 0; n < 24; ++n)
        store.AddGoods(StandGoods(static_cast<int16_t>(100 + n), kRing, 5000 + n, 10));
    // AddGoods changes the stand's data; the reload is what places the goods in the cells that the
    // mouse and the free-cell search work on.
    store.ReloadGoodsList();
    LiftFromBag(43, kRing2, 1006);
    const GUIPoint p = StandPoint(5);
    store.OnLButtonUp(p.x, p.y);
    EXPECT_EQ(Errors(), std::vector<std::string>{"error show 184 box 1"});
    EXPECT_FALSE(store.PriceBox().IsShow());
    // Clearing removes the goods but not the item on the cursor, so the same ring can be dropped
    // again, this time on a stand with just cell 0 taken.
    store.Clear();
    store.AddGoods(StandGoods(100, kRing, 5000, 10));
    store.ReloadGoodsList();
    main.Log().clear();
    const GUIPoint taken = StandPoint(0);
    store.OnLButtonUp(taken.x, taken.y);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(store.ChosenCell(), 1);
}

TEST_F(PrivateStoreTest, AnAnswerForATakenCellStillChargesAndShowsTheGoodsGreyed) {
    store.AddGoods(StandGoods(100, kRing, 5002, 10));
    store.ReloadGoodsList();
    LiftFromBag(44, kRing2, 1007);
    PutUp(3, "100");
    ASSERT_EQ(Requests(kOwnItemToGoods), std::vector<uint16_t>{kOwnItemToGoods});
    // The server places it on cell 2 anyway.
    struct_SC_Goods answer = Placed(901, kRing2, 5002, 44, 996, 4);
    // Cell 2 already holds goods 100, so the new goods go to the overflow grid under the same cell
    // number. The fee is charged all the same: 4 percent of 100 is 4, leaving 996.
    store.OnItemToGoods(answer);
    EXPECT_EQ(Own().GetGold(), 996u);
    EXPECT_EQ(store.OverflowBox().GetCellID(2), kRing2);
    // The remembered item went with its entity: a cancel puts nothing freed on the cursor.
    store.OnResultError(82);
    EXPECT_FALSE(main.Item().IsHolding());
    // An answer for an item the player no longer has adds nothing.
    struct_SC_Goods stale = Placed(902, kRing2, 5005, 44, 1, 1);
    // Uuid 44 went with the first answer, so this one is dropped whole: no goods 902, and the gold
    // stays at 996 instead of becoming 1.
    store.OnItemToGoods(stale);
    EXPECT_EQ(store.Data().FindGoodsEntity(902), nullptr);
    EXPECT_EQ(Own().GetGold(), 996u);
}

TEST_F(PrivateStoreTest, GoodsTakenBackGoToTheBagThroughTheServer) {
    store.AddGoods(StandGoods(100, kRing, 5001, 10));
    store.ReloadGoodsList();
    const GUIPoint p = StandPoint(1);
    store.OnLButtonUp(p.x, p.y);
    ASSERT_TRUE(main.Item().IsHoldFrom(CPrivateStore::kBoxID));
    const GUIPoint bag = BagPoint(4);
    EXPECT_TRUE(store.TakeBackItem(bag.x, bag.y));
    ASSERT_EQ(Requests(kOwnGoodsToItem), std::vector<uint16_t>{kOwnGoodsToItem});
    // The pair is the goods' temp id and the bag index of the cell released on, 1000 plus 4. The
    // goods stay in the stand's data until the server answers.
    EXPECT_EQ(LastPair(kOwnGoodsToItem), (std::pair<int16_t, int16_t>{100, 1004}));
    EXPECT_TRUE(store.IsPending());
    EXPECT_FALSE(main.Item().IsHolding());

    struct_GoodsToItem answer;
    // The item comes back under a new uuid, 60; the goods it replaces are found through the temp
    // id 100.
    answer.m_Item = MakeItem(60, kRing, 1004, 1);
    answer.m_nTempUUID = 100;
    store.OnGoodsToItem(answer);
    EXPECT_FALSE(store.IsPending());
    EXPECT_EQ(store.Data().GetCount(), 0);
    ASSERT_NE(Client().FindItemEntity(60), nullptr);
    EXPECT_EQ(carry.Page(0).GetCellID(4), kRing);
    EXPECT_FALSE(store.ApplyShopState());

    // A bag index outside the pages makes an entity but puts it in no cell; a duplicate temp id nothing.
    store.AddGoods(StandGoods(101, kRing2, 5001, 10));
    answer.m_Item = MakeItem(61, kRing2, 9999, 1);
    answer.m_nTempUUID = 101;
    store.OnGoodsToItem(answer);
    // Uuid 60 already belongs to the ring returned above, so this answer must not fill cell 5.
    answer.m_Item = MakeItem(60, kRing2, 1005, 1);
    store.OnGoodsToItem(answer);
    EXPECT_EQ(carry.Page(0).GetCellID(5), 0);
}

TEST_F(PrivateStoreTest, MovingGoodsOntoTheirOwnCellSendsNothingElsewhereRelocates) {
    store.AddGoods(StandGoods(100, kRing, 5001, 10));
    store.ReloadGoodsList();
    // The first target is the cell the goods came from, the second a free one. The single
    // relocation found after the loop therefore belongs to the move to cell 4.
    for (int32_t target : {1, 4}) {
        const GUIPoint from = StandPoint(1);
        store.OnLButtonUp(from.x, from.y);
        ASSERT_TRUE(main.Item().IsHoldFrom(CPrivateStore::kBoxID));
        const GUIPoint to = StandPoint(target);
        store.OnLButtonUp(to.x, to.y);
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_EQ(store.StandBox().GetCellID(target), kRing);
    }
    ASSERT_EQ(Requests(kOwnRelocateGoods), std::vector<uint16_t>{kOwnRelocateGoods});
    EXPECT_EQ(LastPair(kOwnRelocateGoods), (std::pair<int16_t, int16_t>{100, 5004}));
    // The goods take their new position when dropped, without waiting for the server. A stale 5001
    // here would put them back in cell 1 at the next reload.
    EXPECT_EQ(store.Data().FindGoodsEntity(100)->GetGoods()->GetGoodsIndex(), 5004);
    EXPECT_EQ(store.StandBox().GetItem(4)->GetItemIndex(), 5004) << "the view follows its goods";
    // A cancelled drag puts the goods back where they were.
    const GUIPoint again = StandPoint(4);
    store.OnLButtonUp(again.x, again.y);
    CItemWindowProc(main).CancelHeldItem();
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(store.StandBox().GetCellID(4), kRing);
}

TEST_F(PrivateStoreTest, CollidingGoodsGoGreyedThen364OncePerGoods) {
    // Four goods claim cell 6. The first takes the stand's cell and the second the overflow cell;
    // the other two find no place, and each gives one chat line and one sound, hence the counts of
    // 2 below.
    for (int16_t n = 0; n < 4; ++n)
        store.AddGoods(StandGoods(static_cast<int16_t>(100 + n), kRing, 5006, 10));
    host.chat.clear();
    host.sounds.clear();
    store.ReloadGoodsList();
    EXPECT_EQ(store.StandBox().GetCellID(6), kRing);
    EXPECT_EQ(store.OverflowBox().GetCellID(6), kRing);
    ASSERT_EQ(host.chat.size(), 2u);
    EXPECT_EQ(host.chat[0].text, LoadTextStringCopy(364));
    EXPECT_EQ(host.chat[0].type, 7);
    EXPECT_EQ(std::count(host.sounds.begin(), host.sounds.end(), "error.wav"), 2);
    // Goods without a stand position stay out of both grids.
    store.Clear();
    store.AddGoods(StandGoods(110, kRing, 0, 10));
    store.ReloadGoodsList();
    EXPECT_EQ(store.StandBox().GetItemCount(), 0);
    EXPECT_EQ(store.OverflowBox().GetItemCount(), 0);
}

TEST_F(PrivateStoreTest, TheShopNameGoesOutOnceAndTheButtonSaysChange) {
    // The button's caption depends on whether the stand has a name: text 467 before the first one,
    // text 469 afterwards.
    EXPECT_EQ(store.NameButtonText(), LoadTextStringCopy(467));
    const GUIPoint box = Centre(store.ShopNameBox());
    store.OnLButtonUp(box.x, box.y);
    ASSERT_TRUE(store.ShopNameBox().HasFocus());
    EXPECT_TRUE(store.IsTyping());
    // A 24-character name fills the 50-character field.
    const std::string name(24, 'w');
    store.ShopNameBox().SetText(name.c_str());
    const GUIPoint button = Centre(store.NameButton());
    store.OnLButtonUp(button.x, button.y);
    ASSERT_EQ(Requests(kOwnSetShopName), std::vector<uint16_t>{kOwnSetShopName});
    CNTPacket p = Last(kOwnSetShopName);
    CQuvCharString<50> sent;
    p >> sent;
    EXPECT_EQ(std::string(sent), name);
    EXPECT_EQ(store.ShopNameText(), name);
    EXPECT_EQ(std::string(me->GetTAvatar()->GetShopName()), name);
    EXPECT_EQ(store.NameButtonText(), LoadTextStringCopy(469));
    EXPECT_FALSE(store.ShopNameBox().HasFocus());
    // The same name again sends nothing.
    store.OnLButtonUp(box.x, box.y);
    store.ShopNameBox().SetText(name.c_str());
    store.OnLButtonUp(button.x, button.y);
    // The list still holds the one request from the first click, as the repeated name was compared
    // with the current one and not sent.
    EXPECT_EQ(Requests(), std::vector<uint16_t>{kOwnSetShopName});
}

// The name box copies the typed line while it holds at most 24 bytes; typed on, it keeps the last name that
// fitted, and Enter names the stand with it.
TEST_F(PrivateStoreTest, TheShopNameBoxTakesATypedNameOfUpToTwentyFourBytes) {
    CConsoleInput line;
    // The host keeps a plain pointer to this local line, so it is set back to null at the end of
    // the test, before the line goes out of scope.
    gui.input = &line;
    for (const auto& [typed, kept] : {std::pair{23u, 23u}, {24u, 24u}, {25u, 24u}}) {
        SCOPED_TRACE(typed);
        const GUIPoint box = Centre(store.ShopNameBox());
        store.OnLButtonUp(box.x, box.y);
        ASSERT_TRUE(store.ShopNameBox().HasFocus());
        std::string name;
        for (size_t n = 0; n < typed; ++n) {
            // The typed length shifts the letters, so the rounds start with x, y and z and give
            // three different names. A name equal to the current one would not be sent, and the
            // round would find no request.
            name += static_cast<char>('a' + (n + typed) % 26);
            line.SetString(name);
            // The box takes over the line when it is drawn, so there is a draw after each
            // character. With a single draw at 25 bytes it would never have seen the 24-byte name
            // it is expected to keep.
            store.OnDraw();
        }
        EXPECT_EQ(store.ShopNameBox().GetText(), name.substr(0, kept));
        Mark();
        // The whole typed line is handed over, even at 25 bytes, yet the name sent is the one the
        // box kept.
        EXPECT_TRUE(store.TakeLine(name));
        ASSERT_EQ(Requests(kOwnSetShopName), std::vector<uint16_t>{kOwnSetShopName});
        CNTPacket p = Last(kOwnSetShopName);
        CQuvCharString<50> sent;
        p >> sent;
        EXPECT_EQ(std::string(sent), name.substr(0, kept));
    }
    gui.input = nullptr;
}

TEST_F(PrivateStoreTest, StandErrorsCloseTheWindowAndGiveARefusedSaleBack) {
    TItem* ring = LiftFromBag(45, kRing, 1002);
    PutUp(2, "300");
    ASSERT_EQ(Requests(kOwnItemToGoods), std::vector<uint16_t>{kOwnItemToGoods});
    store.OnResultError(7);
    EXPECT_TRUE(store.IsShow()) << "other codes are not the stand's";
    store.OnResultError(83);
    EXPECT_FALSE(store.IsShow());
    EXPECT_FALSE(store.IsPending());
    EXPECT_EQ(carry.Page(0).GetItem(2), ring) << "the refused item is back in its bag cell";
    // The stand's codes are 33 and 80 to 84, no others.
    for (const GS_RESULT code : {32, 33, 34, 79, 80, 84, 85}) {
        // An earlier code in the list may have closed the window, so it is shown again before each
        // one.
        store.Show();
        store.OnResultError(code);
        EXPECT_EQ(store.IsShow(), code != 33 && code != 80 && code != 84) << code;
    }
}

TEST_F(PrivateStoreTest, ASaleToAnotherPlayerEmptiesTheCellAndSetsTheGold) {
    store.AddGoods(StandGoods(100, kRing, 5003, 10));
    store.ReloadGoodsList();
    host.chat.clear();
    // The values are the goods' temp id and the seller's new balance, which is set as it stands
    // and not added to the old gold.
    struct_SC_SellOut_Goods sold{100, 1500, 0};
    store.OnSellOutGoods(sold);
    EXPECT_EQ(store.StandBox().GetCellID(3), 0);
    EXPECT_EQ(store.Data().GetCount(), 0);
    EXPECT_EQ(Own().GetGold(), 1500u);
    ASSERT_EQ(host.chat.size(), 1u);
    EXPECT_EQ(host.chat[0].text, platform::FormatText(LoadTextStringCopy(540), std::string("thing")));
    // Unknown goods still set the gold and show nothing.
    struct_SC_SellOut_Goods unknown{555, 1600, 0};
    store.OnSellOutGoods(unknown);
    EXPECT_EQ(Own().GetGold(), 1600u);
    EXPECT_EQ(host.chat.size(), 1u);
    // Goods greyed under others leave their overflow cell; goods held on the cursor leave the cursor.
    store.AddGoods(StandGoods(101, kRing, 5006, 10));
    store.AddGoods(StandGoods(102, kRing2, 5006, 10));
    store.AddGoods(StandGoods(103, kRing, 5008, 10));
    store.ReloadGoodsList();
    ASSERT_EQ(store.OverflowBox().GetTempUUIDAt(6), 102);
    // Goods 101 and 102 share cell 6, one in each grid. Removing by temp id must empty the
    // overflow cell and leave 101 in place; going by cell number alone could remove the wrong
    // goods.
    struct_SC_SellOut_Goods greyed{102, 1700, 0};
    store.OnSellOutGoods(greyed);
    EXPECT_EQ(store.OverflowBox().GetCellID(6), 0);
    EXPECT_EQ(store.StandBox().GetTempUUIDAt(6), 101);
    const GUIPoint held = StandPoint(8);
    // This release lifts goods 103 onto the cursor, so their sale has to clear the hand too, or
    // the player could go on to drop goods that no longer exist.
    store.OnLButtonUp(held.x, held.y);
    ASSERT_TRUE(main.Item().IsHoldFrom(CPrivateStore::kBoxID));
    struct_SC_SellOut_Goods lifted{103, 1800, 0};
    store.OnSellOutGoods(lifted);
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(store.Data().FindGoodsEntity(103), nullptr);
}

TEST_F(PrivateStoreTest, OpeningNamesTheStandAndClosingWaitsForTheHandThenLeavesNothingAsked) {
    EXPECT_EQ(store.TitleText(), platform::FormatText(LoadTextStringCopy(482), "Orla"));
    EXPECT_TRUE(main.IsShown(WINDOW_SKILLINVENTORY));
    // Opened, the stand holds the text-input line to 24 digits; the name box takes 24 characters of any
    // text.
    CConsoleInput line;
    gui.input = &line;
    // Text is fed in as single character events, so that the line's own digit and length rules
    // decide what is kept: ab12 leaves 12.
    const auto type = [&line](const std::string& text) {
        for (char c : text) {
            ConsoleEvent event;
            event.kind = ConsoleEvent::kChar;
            event.ch = static_cast<uint8_t>(c);
            line.OnEvent(event);
        }
    };
    // SetUp showed the stand before this line was attached. It is closed and shown again so that
    // opening can clear the old text and set the limits on it.
    ASSERT_TRUE(store.Close(false));
    type("typed before");
    store.Show();
    EXPECT_EQ(std::string(line.GetLine()), "");
    EXPECT_EQ(line.GetMaxLength(), 24);
    type("ab12");
    EXPECT_EQ(std::string(line.GetLine()), "12");
    const GUIPoint box = Centre(store.ShopNameBox());
    store.OnLButtonUp(box.x, box.y);
    EXPECT_EQ(line.GetMaxLength(), 24);
    type("ab");
    EXPECT_EQ(std::string(line.GetLine()), "ab");
    store.OnLButtonUp(StandPoint(20).x, StandPoint(20).y);
    // While the price is asked the item stays on the cursor, and the window stays open.
    LiftFromBag(40, kRing, 1003);
    const GUIPoint p = StandPoint(3);
    store.OnLButtonUp(p.x, p.y);
    ASSERT_TRUE(store.PriceBox().IsShow());
    ASSERT_TRUE(store.IsPending());
    // Close reports a refusal by returning false, and callers have to check it, because the window
    // is then still open and the sale still pending.
    EXPECT_FALSE(store.Close(false));
    EXPECT_TRUE(store.IsShow());
    // With the hand empty the window closes, with its price box and the sale it asked about.
    main.Item().ResetItem();
    EXPECT_TRUE(store.Close(false));
    EXPECT_FALSE(store.PriceBox().IsShow());
    EXPECT_FALSE(store.IsPending());
    // Closing the stand takes the inventory with it, unless the NPC store is also open, as the
    // last part shows.
    EXPECT_FALSE(inventory.IsShow());
    gui.input = nullptr;
    // Beside the NPC store the inventory stays for the store.
    CStore& npcStore = *main.WindowOf<CStore>();
    npcStore.Create();
    store.Show();
    npcStore.Show();
    ASSERT_TRUE(npcStore.IsShow());
    EXPECT_TRUE(store.Close(false));
    EXPECT_TRUE(inventory.IsShow());
    npcStore.Close(false);
}

TEST_F(PrivateStoreTest, EnterConfirmsTheOpenPriceBoxAsItsOkButtonDoes) {
    LiftFromBag(46, kRing, 1006);
    const GUIPoint p = StandPoint(5);
    store.OnLButtonUp(p.x, p.y);
    ASSERT_TRUE(store.PriceBox().IsShow());
    store.PriceBox().EditBox().SetText("120");
    // The line enters at the main window, so its way to the stand's open price box is tested as
    // well. True means that a window took it.
    EXPECT_TRUE(main.RouteEnteredLine("120"));
    ASSERT_EQ(Requests(kOwnItemToGoods), std::vector<uint16_t>{kOwnItemToGoods});
    const GoodsRequest put = LastGoodsRequest();
    EXPECT_EQ(put.uuid, 46);
    EXPECT_EQ(put.position, 5005);
    EXPECT_EQ(put.price, 120);
    EXPECT_FALSE(main.Item().IsHolding());
}

TEST_F(PrivateStoreTest, WhileASaleWaitsTheGoodsAreaTakesNothingAndOtherWindowsThingsSoundTheError) {
    LiftFromBag(47, kRing, 1007);
    PutUp(2, "100");
    ASSERT_TRUE(store.IsPending());
    TItem* second = LiftFromBag(48, kRing2, 1008);
    const GUIPoint p = StandPoint(4);
    // The first sale is still unanswered, so this drop opens no price box and leaves the second
    // ring on the cursor. A second sale started now would overwrite the one the stand remembers.
    store.OnLButtonUp(p.x, p.y);
    EXPECT_FALSE(store.PriceBox().IsShow());
    EXPECT_EQ(main.Item().GetHoldItem(), second);
    main.Item().ResetItem();
    struct_SC_Goods answer = Placed(903, kRing, 5002, 47, 990, 4);
    store.OnItemToGoods(answer);
    ASSERT_FALSE(store.IsPending());
    host.sounds.clear();
    // With the wait over, this refusal comes from where the thing was lifted: a source other than
    // the bag gets the error sound and no price box.
    main.Item().HoldItem(CWareHouse::kBoxID, 0, kRing, nullptr, nullptr);
    store.OnLButtonUp(p.x, p.y);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"error.wav"});
    EXPECT_FALSE(store.PriceBox().IsShow());
    main.Item().ResetItem();
}

TEST_F(PrivateStoreTest, ThePriceBoxHangsBelowTheStandOrAboveItAndOffersTheLastPrice) {
    CConsoleInput line;
    gui.input = &line;
    LiftFromBag(49, kRing, 1009);
    PutUp(1, "500");
    struct_SC_Goods answer = Placed(904, kRing, 5001, 49, 980, 20);
    store.OnItemToGoods(answer);
    // The next price asked starts from the last one, below the stand.
    LiftFromBag(50, kRing2, 1010);
    const GUIPoint p = StandPoint(7);
    store.OnLButtonUp(p.x, p.y);
    ASSERT_TRUE(store.PriceBox().IsShow());
    EXPECT_EQ(std::string(line.GetLine()), "500");
    // The box's top row is the stand's top plus its height, so the two touch without a gap.
    EXPECT_EQ(store.PriceBox().Origin().y, store.Origin().y + store.Size().y);
    const GUIPoint cancel = Centre(store.PriceBox().SecondButton());
    store.OnLButtonUp(cancel.x, cancel.y);
    ASSERT_FALSE(store.PriceBox().IsShow());
    ASSERT_TRUE(main.Item().IsHolding());
    // Its close button cancels too: the item comes back to the cursor and nothing waits.
    store.OnLButtonUp(p.x, p.y);
    ASSERT_TRUE(store.PriceBox().IsShow());
    const GUIPoint shut = Centre(store.PriceBox().CloseButton());
    store.OnLButtonUp(shut.x, shut.y);
    EXPECT_FALSE(store.PriceBox().IsShow());
    EXPECT_FALSE(store.IsPending());
    EXPECT_TRUE(main.Item().IsHolding());
    // On a short screen it hangs above.
    gui.SetScreen(1360, 350);
    store.OnLButtonUp(p.x, p.y);
    ASSERT_TRUE(store.PriceBox().IsShow());
    EXPECT_LT(store.PriceBox().Origin().y, store.Origin().y);
    const GUIPoint above = Centre(store.PriceBox().SecondButton());
    store.OnLButtonUp(above.x, above.y);
    main.Item().ResetItem();
    gui.input = nullptr;
}

// The box hangs below the stand while its last row fits on the screen, above the stand once it would pass
// the screen's last row by one.
TEST_F(PrivateStoreTest, ThePriceBoxHangsBelowTheStandUpToAnExactFit) {
    CConsoleInput line;
    gui.input = &line;
    // Screens shorter than 768 rows are not scaled.
    const int32_t below = store.Origin().y + store.Size().y;
    // The smallest screen height at which the box still ends on the screen when hung directly
    // below the stand.
    const int32_t fit = below + CInputDienBox::kHeight;
    struct Case {
        int32_t screenHeight;
        int32_t boxY;
    };
    LiftFromBag(50, kRing2, 1010);
    const GUIPoint p = StandPoint(7);
    // Above, the box keeps to the screen's first row.
    const int32_t above = std::max(1, store.Origin().y - CInputDienBox::kHeight);
    // The three heights leave one row to spare, none, and one too few; the box must change sides
    // between the last two and not earlier.
    for (const Case& c : {Case{fit + 1, below}, Case{fit, below}, Case{fit - 1, above}}) {
        SCOPED_TRACE(c.screenHeight);
        // The height is set before the drop because the box picks its side when it opens. Each
        // round ends with a cancel, which puts the ring back on the cursor for the next.
        gui.SetScreen(1360, c.screenHeight);
        store.OnLButtonUp(p.x, p.y);
        ASSERT_TRUE(store.PriceBox().IsShow());
        EXPECT_EQ(store.PriceBox().Origin().y, c.boxY);
        const GUIPoint cancel = Centre(store.PriceBox().SecondButton());
        store.OnLButtonUp(cancel.x, cancel.y);
        ASSERT_FALSE(store.PriceBox().IsShow());
        ASSERT_TRUE(main.Item().IsHolding());
    }
    main.Item().ResetItem();
    gui.SetScreen(1360, 768);
    gui.input = nullptr;
}

TEST_F(PrivateStoreTest, GoodsDroppedOnOtherGoodsChangePlacesAndTheServerHearsOfTheMove) {
    store.AddGoods(StandGoods(100, kRing, 5001, 10));
    store.AddGoods(StandGoods(101, kRing2, 5004, 10));
    store.ReloadGoodsList();
    const GUIPoint from = StandPoint(1);
    store.OnLButtonUp(from.x, from.y);
    ASSERT_TRUE(main.Item().IsHoldFrom(CPrivateStore::kBoxID));
    const GUIPoint onto = StandPoint(4);
    store.OnLButtonUp(onto.x, onto.y);
    EXPECT_EQ(store.StandBox().GetCellID(4), kRing);
    // The displaced goods move onto the cursor in exchange, so the hand is not empty after this
    // drop. The one request so far names goods 100 as the goods moved.
    EXPECT_EQ(main.Item().GetHoldID(), kRing2);
    ASSERT_EQ(Requests(kOwnRelocateGoods), std::vector<uint16_t>{kOwnRelocateGoods});
    EXPECT_EQ(LastPair(kOwnRelocateGoods), (std::pair<int16_t, int16_t>{100, 5004}));
    EXPECT_EQ(store.Data().FindGoodsEntity(100)->GetGoods()->GetGoodsIndex(), 5004);
    // Cell 1 was emptied by the first lift, so the displaced goods can be set down there and the
    // exchange ends with an empty hand.
    store.OnLButtonUp(from.x, from.y);
    EXPECT_FALSE(main.Item().IsHolding());
}

TEST_F(PrivateStoreTest, TheGoodsAreaEndsWhereItsFrameSaysEvenWhereTheCellsGoOn) {
    LiftFromBag(51, kRing, 1011);
    const GUIPoint o = store.Origin();
    // Row 199 is one past the goods area, so the release is ignored and the ring stays on the
    // cursor for the try at row 198, the last row that counts.
    store.OnLButtonUp(o.x + 100, o.y + 199);
    EXPECT_FALSE(store.PriceBox().IsShow());
    store.OnLButtonUp(o.x + 100, o.y + 198);
    EXPECT_TRUE(store.PriceBox().IsShow());
    const GUIPoint cancel = Centre(store.PriceBox().SecondButton());
    store.OnLButtonUp(cancel.x, cancel.y);
}

// The own and the visited stand share their frame: both stand left of the inventory and the bag's gap,
// keep the close button, the goods grids and the goods area's edges in the same places, and differ only in
// their title and name row.
TEST_F(PrivateStoreTest, BothStandsShareTheirFrameAndDifferOnlyInTheirNameRow) {
    ASSERT_EQ(ScaleX(100), 100) << "the places below are authored at scale 1";
    COtherPrivateStore& visited = *main.WindowOf<COtherPrivateStore>();
    // SetUp creates the own stand but not the visited one, so it needs its own Create before its
    // layout can be read.
    visited.Create();
    struct Case {
        const char* name;
        CStandWindow& stand;
        int32_t titleLeft;
        int32_t titleLeftLater;
    };
    // The visited stand's title moves one step right from its second layout on.
    const Case cases[] = {{"own", store, 15, 15}, {"visited", visited, 5, 6}};
    // Counted from the right edge of the screen: the inventory's width, then 221 columns for the
    // bag's gap, then the stand's own width give its left edge.
    const int32_t left = GetGUIHost().State().width - CInventoryWindow::kWidth - 221 - CStandWindow::kWidth;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStandWindow& stand = c.stand;
        // Read before the explicit layout below, so it shows the title's first place; the check at
        // the end of the loop reads it again afterwards.
        EXPECT_EQ(stand.TitleRect().left, static_cast<float>(stand.Origin().x + c.titleLeft));
        stand.Layout(true);
        const GUIPoint o = stand.Origin();
        EXPECT_EQ(o.x, left);
        EXPECT_EQ(o.y, 64);
        EXPECT_EQ(stand.Size().x, 225);
        EXPECT_EQ(stand.Size().y, 215);
        const GUIPoint close = stand.CloseButton().GetPos();
        EXPECT_EQ(close.x, o.x + 225 - 42);
        EXPECT_EQ(close.y, o.y + 2);
        // Both grids start at the same point, so goods in the overflow grid are drawn over the
        // cell they share with the goods in the stand grid.
        for (CItemBox* grid : {&stand.StandBox(), &stand.OverflowBox()}) {
            const GUIPoint first = grid->GetCellPos(0);
            EXPECT_EQ(first.x, o.x + 14);
            EXPECT_EQ(first.y, o.y + 69);
        }
        struct Edge {
            int32_t dx, dy;
            bool on;
        };
        // The edges are inclusive, columns 15 to 209 and rows 70 to 198. Each failing point
        // differs from a passing corner by one step in one direction, so every side is tested on
        // its own.
        for (const Edge& e : {Edge{15, 70, true}, Edge{209, 198, true}, Edge{14, 70, false},
                              Edge{15, 69, false}, Edge{210, 198, false}, Edge{209, 199, false}})
            EXPECT_EQ(stand.IsOnGoodsArea(o.x + e.dx, o.y + e.dy), e.on) << e.dx << "," << e.dy;
        EXPECT_EQ(stand.TitleRect().left, static_cast<float>(o.x + c.titleLeftLater));
    }
}

}  // namespace
}  // namespace invtest
