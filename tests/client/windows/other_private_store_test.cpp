/*
 * Exercises the window in which a player looks at another avatar's stand and buys from it. A
 * catalogue fills the stand grid and an overflow grid; a click lifts goods onto the cursor shared
 * by the windows, and dropping them on the bag sends a request and leaves the purchase waiting
 * until an answer, an error code or a clear ends it. The tests call the handlers for server
 * messages directly, then compare the grids, the cursor, the count of records the store owns, the
 * player's gold and the logged error lines. Catalogues need the owner in view first, which the
 * fixture's setup arranges.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/session/client_session.h"
#include "client/session/window_families.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/items/item_report.h"
#include "client/windows/items/other_private_store.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/ware_house.h"
#include "client/world/avatar_entity.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/client/windows/item_box_fixture.h"

namespace invtest {
namespace {

constexpr int32_t kOwner = 31;
// Action state of an avatar whose stand is open. CloseIfOwnerGone leaves the window alone while
// the owner has it and ends the visit once the state is 0.
constexpr int32_t kVending = 113001;
// Request number for buying, the same for items and skills. Its payload is read back as the
// owner's id (32 bits), the goods' temp id and the target index (16 bits each).
constexpr uint16_t kBuyGoods = 2034;
constexpr int32_t kSlash = 1100001;  // class 1, page 0 of the skill book

// The index is 5000 plus the wanted stand cell: 5003 asks for cell 3. Goods whose cell is already
// taken land in the overflow grid instead.
TGoods Goods(int16_t tempUUID, int32_t id, int16_t index, int32_t price) {
    TGoods g;
    g.SetTempUUID(tempUUID);
    g.SetGoodsID(id);
    g.SetGoodsIndex(index);
    g.SetPrice(price);
    g.SetItemCount(1);
    return g;
}

/// The visited stand over the inventory fixture: a vending avatar (31, "Vela", shop "Odds") in view, the
/// player with 1,000 Dien and an empty bag.
class OtherStoreTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        Own().SetGold(1000);
        // The session takes the avatar over once it is added, so the fixture does not delete it in
        // TearDown.
        owner = new CAvatarEntity();
        auto* record = new TAvatar();
        record->SetID(kOwner);
        record->SetNickname("Vela");
        record->SetShopName("Odds");
        owner->SetTAvatar(record);
        owner->GetActionState().m_nState = kVending;
        Client().GetClientSession()->AddAvatarEntity(owner);
        store.Create();
        store.Show();
        // A fatal failure in SetUp makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(store.IsShow());
        Mark();
        // Drops whatever creating and showing the window logged, so a test's expected error lines
        // are its own.
        main.Log().clear();
    }
    void TearDown() override {
        // The cursor may still point at a record the store owns, so it is emptied before closing
        // frees the records.
        main.Item().ResetItem();
        store.Close(false);
        InventoryTest::TearDown();
    }
    void Catalogue(std::vector<TGoods> goods) { store.OnGetCatalogue(kOwner, goods); }
    GUIPoint StandPoint(int32_t cell) {
        const GUIPoint p = store.StandBox().GetCellPos(cell);
        // Five pixels in from the cell's position, so that the click falls inside the cell and not
        // on its edge.
        return {p.x + 5, p.y + 5};
    }
    /// The goods of a stand cell lifted onto the cursor.
    void Lift(int32_t cell) {
        const GUIPoint p = StandPoint(cell);
        store.OnLButtonUp(p.x, p.y);
        // A failed ASSERT leaves only this helper; the calling test carries on with nothing
        // lifted.
        ASSERT_TRUE(main.Item().IsHoldFrom(COtherPrivateStore::kBoxID));
    }
    /// The held goods dropped on bag cell 0, as the bag hands them over.
    bool DropOnBag() {
        // Bag cell 0 travels in the request as index 1000, the first index of the first bag page.
        const GUIPoint p = BagPoint(0);
        return store.BuyHeld(p.x, p.y);
    }
    // Builds the server's answer to a purchase. The gold is the player's new total, not the amount
    // spent, and the index is a bag index such as 1001 for cell 1. The price is fixed at 300 and
    // matters only to the chat line.
    struct_SC_Buy_GoodsItem Bought(int16_t uuid, int32_t id, int16_t index, uint64_t gold, int32_t seller) {
        struct_SC_Buy_GoodsItem a;
        a.m_nAvatarID = seller;
        a.m_nTempUUID = uuid;
        a.m_Item = MakeItem(uuid, id, index, 1);
        a.m_nGold = gold;
        a.m_nPrice = 300;
        return a;
    }

    // Bound while the fixture is constructed, before SetUp, so the base fixture must have the
    // window registered by then. The window belongs to main.
    COtherPrivateStore& store = *main.WindowOf<COtherPrivateStore>();
    // Borrowed from the session. A test that removes the avatar from view sets this to null,
    // because the pointer is no longer usable afterwards.
    CAvatarEntity* owner = nullptr;
};

TEST_F(OtherStoreTest, TheCatalogueFillsTheStandAndTakenCellsGoGreyedToTheOverflow) {
    Catalogue({Goods(1, kRing, 5000, 300), Goods(2, kPotion, 5003, 40), Goods(3, kRing2, 5000, 99),
               Goods(4, 1100001, 7, 500)});
    EXPECT_EQ(store.GetOwnerID(), kOwner);
    EXPECT_EQ(store.TitleText(), "Vela");
    EXPECT_EQ(store.ShopNameText(), "Odds");
    EXPECT_EQ(store.StandBox().GetCellID(0), kRing);
    EXPECT_EQ(store.StandBox().GetItem(0)->GetUserIndex(), 300) << "the price rides in the user index";
    EXPECT_EQ(store.StandBox().GetCellID(3), kPotion);
    // Ring2 asked for index 5000 as well, but the first ring already had cell 0.
    EXPECT_EQ(store.OverflowBox().GetCellID(0), kRing2);
    // No skill template: the skill fits neither grid and its record goes at once.
    EXPECT_EQ(store.OwnedRecordCount(), 3u);

    // The overflow offers no pick: only the stand's goods lift.
    Lift(0);
    EXPECT_EQ(main.Item().GetHoldID(), kRing);
    EXPECT_FALSE(store.StandBox().HasItem(0));
    // Dropped back on the goods, they return to their cell.
    const GUIPoint p = StandPoint(10);
    // Cell 10 is empty, yet the ring goes back to cell 0: a drop on the stand undoes the pick and
    // does not rearrange the goods.
    store.OnLButtonUp(p.x, p.y);
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(store.StandBox().GetCellID(0), kRing);
}

// Feeds in repeated temp ids, indexes on both sides of the stand's range and extreme prices. What
// must hold is the bookkeeping, not which goods survive.
TEST_F(OtherStoreTest, HostileCataloguesKeepOnlyWhatFits) {
    std::vector<TGoods> goods;
    // Indexes run from 4990 to 5089 and temp ids repeat from 0 to 6. For n = 9 the entry has id
    // 42, index 4999 and price -1; for n = 10 it is a potion at index 5000 with the largest 32-bit
    // price.
    for (int16_t n = 0; n < 100; ++n)
        goods.push_back(Goods(static_cast<int16_t>(n % 7), n % 3 ? kPotion : 42,
                              static_cast<int16_t>(4990 + n), n % 2 ? -1 : 2147483647));
    goods.push_back(Goods(9, kPotion, -5, 1));
    goods.push_back(Goods(9, kPotion, 32767, 1));
    Catalogue(goods);
    // Each record the store keeps must be visible in one of the two grids; a surplus would mean
    // that a rejected entry left its record behind.
    EXPECT_EQ(store.StandBox().GetItemCount() + store.OverflowBox().GetItemCount(),
              static_cast<int32_t>(store.OwnedRecordCount()));
    EXPECT_LE(store.OwnedRecordCount(), 48u);
    // A second catalogue replaces the first; closing frees everything.
    Catalogue({Goods(1, kRing, 5001, 10)});
    EXPECT_EQ(store.OwnedRecordCount(), 1u);
    store.Close(false);
    EXPECT_EQ(store.OwnedRecordCount(), 0u);
    // An owner id of -1 stands for no visit, so later messages about avatar 31 no longer concern
    // the window.
    EXPECT_EQ(store.GetOwnerID(), -1);
}

// The player has 1,000 Dien, so prices of 1000 and 1001 sit on either side of the limit. The price
// of -1 is refused like one beyond the player's means, where a signed comparison would have let it
// pass. The full bag is paired with a price of 10 so that only the missing room can refuse it.
TEST_F(OtherStoreTest, APurchaseChecksRoomAndGoldBeforeItGoesOut) {
    struct Case {
        const char* why;
        int32_t price;
        bool fullBag;
        // Number of the expected error text; it also decides whether BuyHeld should return true.
        int32_t text;  // 0: the request goes out
    };
    const Case cases[] = {
        {"the price equals the gold", 1000, false, 0},
        {"one Dien more", 1001, false, 165},
        {"a negative price reads as a huge one", -1, false, 165},
        {"no room in the bag", 10, true, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.fullBag) Own().SetMaxInventorySlot(0);
        Catalogue({Goods(7, kRing, 5002, c.price)});
        main.Log().clear();
        Mark();
        Lift(2);
        const bool sent = DropOnBag();
        EXPECT_EQ(sent, c.text == 0);
        if (c.text) {
            EXPECT_EQ(ErrorLines(),
                      (std::vector<std::string>{"error show " + std::to_string(c.text) + " box 1"}));
            EXPECT_TRUE(main.Item().IsHoldFrom(COtherPrivateStore::kBoxID)) << "the goods stay on the cursor";
            EXPECT_FALSE(store.IsBuying());
        } else {
            EXPECT_EQ(Requests(kBuyGoods), (std::vector<uint16_t>{kBuyGoods}));
            CNTPacket p = Last(kBuyGoods);
            int32_t ownerID = 0;
            int16_t uuid = 0, index = 0;
            p >> ownerID >> uuid >> index;
            EXPECT_EQ(ownerID, kOwner);
            EXPECT_EQ(uuid, 7);
            // The index names the place in the bag, not the 5002 the ring had on the stand.
            EXPECT_EQ(index, 1000);
            EXPECT_FALSE(main.Item().IsHolding());
            EXPECT_TRUE(store.IsBuying());
            EXPECT_EQ(store.OwnedRecordCount(), 1u) << "the waiting goods stay owned";
            // A second drop while one waits is refused without a word.
            Catalogue({Goods(8, kPotion, 5004, 1)});
            // No answer arrives in this test, so the wait is ended by hand. Goods do not lift
            // while a purchase waits, and the next case has to lift its ring.
            store.ClearPurchasePending();
        }
        // A refused case leaves the ring on the cursor, and a click on the stand with goods held
        // would put them back instead of lifting. The slots are restored for the case that took
        // them away.
        main.Item().ResetItem();
        Own().SetMaxInventorySlot(2);
    }
}

TEST_F(OtherStoreTest, ASecondDropWhileAPurchaseWaitsIsRefusedSilently) {
    Catalogue({Goods(7, kRing, 5002, 10), Goods(8, kPotion, 5004, 10)});
    Lift(2);
    ASSERT_TRUE(DropOnBag());
    // While it waits the goods do not lift; goods put on the cursor otherwise are not bought.
    const GUIPoint p = StandPoint(4);
    store.OnLButtonUp(p.x, p.y);
    EXPECT_FALSE(main.Item().IsHolding());
    // Puts the potion on the cursor without a click, since the stand refuses to lift it now. This
    // way BuyHeld's own check for a waiting purchase is reached.
    ASSERT_TRUE(
        main.Item().HoldItem(COtherPrivateStore::kBoxID, -1, kPotion, store.StandBox().GetItem(4), nullptr));
    main.Log().clear();
    EXPECT_FALSE(DropOnBag());
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_TRUE(main.Item().IsHoldFrom(COtherPrivateStore::kBoxID));
    // The one request is the ring's; the refused potion added none.
    EXPECT_EQ(Requests(kBuyGoods, 1).size(), 1u);
}

TEST_F(OtherStoreTest, ThePurchaseAnswerPutsTheItemInTheBagAndReportsTheSeller) {
    Catalogue({Goods(7, kRing, 5002, 300)});
    Lift(2);
    ASSERT_TRUE(DropOnBag());
    // The bought ring carries temp id 50, not the 7 it had on the stand, and it is under 50 that
    // the player's item is found.
    struct_SC_Buy_GoodsItem answer = Bought(50, kRing, 1000, 700, kOwner);
    EXPECT_EQ(store.OnBuyGoodsItem(answer), 0);
    EXPECT_FALSE(store.IsBuying());
    EXPECT_EQ(store.OwnedRecordCount(), 0u) << "the waiting record is freed with the answer";
    // Taken straight from the answer: 1,000 becomes 700 because the server says so.
    EXPECT_EQ(Own().GetGold(), 700u);
    ASSERT_NE(Client().FindItemEntity(50), nullptr);
    // Compares addresses: the bag cell refers to the entity's own item, so the two have to be
    // added and removed together.
    EXPECT_EQ(carry.Page(0).GetItem(0), Client().FindItemEntity(50)->GetItem());
    ASSERT_EQ(host.chat.size(), 1u);
    EXPECT_EQ(host.chat[0].type, 7);
    EXPECT_NE(host.chat[0].text.find("Vela"), std::string::npos) << host.chat[0].text;
    EXPECT_NE(host.chat[0].text.find("300"), std::string::npos) << host.chat[0].text;
}

// Code 3 does not by itself mean that nothing happened. With the seller out of view the item still
// reaches the bag and only the chat line is missing, while a bad index or a temp id in use also
// answers 3.
TEST_F(OtherStoreTest, PurchaseAnswersOfHostileOrLeftSellersAreHandledSafely) {
    struct Case {
        const char* why;
        int16_t uuid;
        int16_t index;
        int32_t seller;
        GS_RESULT result;
        bool inBag;
    };
    // Index 1010 keeps the potion away from cells 1 and 2, so the last case can clash over the
    // temp id alone.
    Own(60, kPotion, 1010);
    const Case cases[] = {
        {"a seller out of view: placed, without a line, and told as 3", 51, 1001, 99, 3, true},
        {"a bag index outside the pages", 52, 9000, kOwner, 3, false},
        {"a negative bag index", 53, -3, kOwner, 3, false},
        {"a temp id the player holds already", 60, 1002, kOwner, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        host.chat.clear();
        struct_SC_Buy_GoodsItem answer = Bought(c.uuid, kRing, c.index, 500, c.seller);
        EXPECT_EQ(store.OnBuyGoodsItem(answer), c.result);
        EXPECT_TRUE(host.chat.empty());
        if (c.inBag) {
            EXPECT_EQ(carry.Page(0).GetItem(1), Client().FindItemEntity(c.uuid)->GetItem());
        }
    }
}

// A sale is matched by owner and temp id together. Goods on the cursor are spared because the
// cursor still points at their record, which removal would free.
TEST_F(OtherStoreTest, GoodsSoldElsewhereLeaveTheStandUnlessHeld) {
    Catalogue({Goods(1, kRing, 5000, 1), Goods(2, kPotion, 5001, 1)});
    // Temp id 1 is also the ring's, so only the owner id 77 keeps the ring on this stand.
    struct_Sell_Goods other{77, 1};
    store.OnSellGoods(other);
    EXPECT_EQ(store.StandBox().GetCellID(0), kRing) << "another stand's sale";
    struct_Sell_Goods sold{kOwner, 1};
    store.OnSellGoods(sold);
    EXPECT_FALSE(store.StandBox().HasItem(0));
    EXPECT_EQ(store.OwnedRecordCount(), 1u);
    Lift(1);
    struct_Sell_Goods held{kOwner, 2};
    store.OnSellGoods(held);
    EXPECT_TRUE(main.Item().IsHoldFrom(COtherPrivateStore::kBoxID));
    EXPECT_NE(main.Item().GetHoldItem(), nullptr);
}

// The listed codes end the visit: the window closes, the cursor is emptied and the records are
// freed. Code 64 stands for the others, after which the visit goes on.
TEST_F(OtherStoreTest, ResultCodesOfTheStandCloseItOthersPutTheGoodsBack) {
    for (GS_RESULT code : {33, 80, 81, 82, 83, 84}) {
        SCOPED_TRACE(code);
        // The previous pass closed the window, so each pass opens it again before its catalogue
        // arrives.
        store.Show();
        Catalogue({Goods(1, kRing, 5000, 1), Goods(2, kPotion, 5001, 1)});
        Lift(1);
        store.OnResultError(code);
        EXPECT_FALSE(store.IsShow());
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_EQ(store.OwnedRecordCount(), 0u);
    }
    store.Show();
    Catalogue({Goods(1, kRing, 5000, 1)});
    Lift(0);
    ASSERT_TRUE(DropOnBag());
    main.ClearPendingRequests();
    store.OnResultError(64);
    EXPECT_TRUE(store.IsShow());
    EXPECT_FALSE(store.IsBuying());
    // The ring was neither on the stand nor on the cursor but in the waiting purchase, and it
    // returns to its old cell from there.
    EXPECT_EQ(store.StandBox().GetCellID(0), kRing) << "a refused purchase puts the goods back on sale";
}

// The visitor reads that the store closed, whether its owner stood up or left the view.
TEST_F(OtherStoreTest, TheOwnerLeavingOrClosingTheStandClosesTheWindowWith360) {
    Catalogue({Goods(1, kRing, 5000, 1)});
    EXPECT_FALSE(store.CloseIfOwnerGone());
    Lift(0);
    // The avatar stays in view here and only its state changes; the second half removes the avatar
    // itself.
    owner->GetActionState().m_nState = 0;
    EXPECT_TRUE(store.CloseIfOwnerGone());
    EXPECT_FALSE(store.IsShow());
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(ErrorLines(), (std::vector<std::string>{"error show 360 box 1"}));

    store.Show();
    owner->GetActionState().m_nState = kVending;
    Catalogue({Goods(1, kRing, 5000, 1)});
    Client().GetClientSession()->DelAvtEntity(kOwner);
    owner = nullptr;
    // The first half already logged the same line, which would otherwise be counted again.
    main.Log().clear();
    EXPECT_TRUE(store.CloseIfOwnerGone());
    EXPECT_EQ(ErrorLines(), (std::vector<std::string>{"error show 360 box 1"}));
}

// The answer is handled without a purchase waiting. Code 3 covers two outcomes: a temp id already
// held leaves gold and skills alone, whereas an absent seller still lets the skill and the new
// gold total through.
TEST_F(OtherStoreTest, ABoughtSkillBecomesAnEntityOnceAndSetsTheGold) {
    struct_SC_Buy_GoodsSkill answer;
    answer.m_nAvatarID = kOwner;
    answer.m_Skill = privtest::MakeSkill(70, 1100001, 3);
    answer.m_nGold = 250;
    answer.m_nPrice = 750;
    EXPECT_EQ(store.OnBuyGoodsSkill(answer), 0);
    ASSERT_NE(Client().FindSkillEntity(70), nullptr);
    EXPECT_EQ(Own().GetGold(), 250u);
    // The same temp id again changes nothing.
    answer.m_nGold = 1;
    EXPECT_EQ(store.OnBuyGoodsSkill(answer), 3);
    EXPECT_EQ(Own().GetGold(), 250u);
    // From a seller who left the view the skill is still the player's; the answer says 3.
    answer.m_nAvatarID = 99;
    answer.m_Skill = privtest::MakeSkill(71, 1100001, 3);
    answer.m_nGold = 200;
    EXPECT_EQ(store.OnBuyGoodsSkill(answer), 3);
    EXPECT_NE(Client().FindSkillEntity(71), nullptr);
    EXPECT_EQ(Own().GetGold(), 200u);
}

TEST_F(OtherStoreTest, TheTooltipOfStandGoodsShowsTheStandsPriceNotTheTemplates) {
    // Sets the template's price apart from the stand's, so a tooltip that used the template would
    // read 5 where 300 is expected.
    const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(kRing))->m_nPrice = 5;
    Catalogue({Goods(1, kRing, 5004, 300), Goods(2, kRing2, 5004, 99)});
    itemtest::RecordingDrawer drawer;
    store.SetDrawer(&drawer);
    const GUIPoint p = StandPoint(4);
    // Drawing takes the pointer from the shared GUI state, so the position has to be set before
    // OnDraw for a tooltip to appear.
    gui.m_State.mouseX = p.x;
    gui.m_State.mouseY = p.y;
    store.OnDraw();
    // The drawer is a local object and the window outlives it, so the window must let go of it
    // before the test ends.
    store.SetDrawer(nullptr);
    EXPECT_EQ(main.Item().GetReportID(), kRing);
    const CItemReport& report = main.ItemReport();
    ASSERT_EQ(report.GetItemID(), kRing);
    std::vector<std::string> prices;
    // Gathers the value of each line with the price label; a second price beside the right one
    // would fail the comparison too.
    for (int32_t n = 0; n < report.LineCount(); ++n)
        if (report.Line(n).label == LoadTextStringCopy(515)) prices.push_back(report.Line(n).value);
    EXPECT_EQ(prices, (std::vector<std::string>{"300 " + LoadTextStringCopy(394)}));
    // The greyed overflow goods under the same cell draw, but the tooltip is the stand grid's.
    EXPECT_EQ(drawer.Starting("icon ").size(), 2u);
}

// A skill goes to the page of the book that its id selects, not to a bag cell. Each price is 10
// against 1,000 Dien, so gold is not the reason for any refusal.
TEST_F(OtherStoreTest, SkillPurchasesNeedAClassAndRoomInTheBook) {
    // The templates must be known before the catalogues arrive, because a skill without one is
    // dropped from the stand at once.
    auto slash = std::make_unique<CSkillTemplate>();
    slash->m_nSkillID = kSlash;
    slash->m_strName = "Slash";
    GetGameData().m_SkillProp.AddSkillTemplate(kSlash, std::move(slash));
    // Class 1 with weapon digit 0: no page of the book.
    constexpr int32_t kNoPage = 1000001;
    auto noPage = std::make_unique<CSkillTemplate>();
    noPage->m_nSkillID = kNoPage;
    noPage->m_strName = "Stray";
    GetGameData().m_SkillProp.AddSkillTemplate(kNoPage, std::move(noPage));
    SkillInventory& book = *main.WindowOf<SkillInventory>();
    book.Init();
    struct Case {
        const char* why;
        int16_t tribe;
        int32_t learned;  // skills already on page 0
        int32_t text;     // 0: the request goes out
        int32_t skill = kSlash;
    };
    const Case cases[] = {
        {"room on the page", 1, 5, 0},
        {"a full page", 1, 6, 195},
        {"no class at all", 0, 0, 93},
        // A skill no page takes is refused for its class, on a full book too: the book has no room for a
        // skill without a page whether it is full or not, so room is no reason to give.
        {"no class, the book full", 1, 6, 93, kNoPage},
        {"no class, room in the book", 1, 0, 93, kNoPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        me->GetTAvatar()->SetAvatarTemplateID(c.tribe);
        // The learned skills take indexes 100 upwards. Five of them fill 100 to 104 and leave 105
        // free; a sixth fills the page.
        for (int16_t n = 0; n < c.learned; ++n)
            ASSERT_TRUE(Client().AddSkillEntity(new TSkill(
                privtest::MakeSkill(static_cast<int16_t>(600 + n), kSlash, static_cast<int16_t>(100 + n)))));
        // The book rebuilds its pages from the player's skill entities, so this has to follow the
        // additions above and the removals at the end of the case.
        book.ResetItemList();
        Catalogue({Goods(9, c.skill, 5001, 10)});
        ASSERT_EQ(store.StandBox().GetCellID(1), c.skill);
        main.Log().clear();
        Mark();
        Lift(1);
        // The drop position plays no part for a skill, so a point outside the window serves.
        EXPECT_EQ(store.BuyHeld(-1, -1), c.text == 0);
        if (c.text) {
            EXPECT_EQ(ErrorLines(),
                      (std::vector<std::string>{"error show " + std::to_string(c.text) + " box 1"}));
            EXPECT_TRUE(main.Item().IsHoldFrom(COtherPrivateStore::kBoxID));
        } else {
            EXPECT_EQ(Requests(kBuyGoods), (std::vector<uint16_t>{kBuyGoods}));
            CNTPacket request = Last(kBuyGoods);
            int32_t ownerID = 0;
            int16_t uuid = 0, index = 0;
            request >> ownerID >> uuid >> index;
            EXPECT_EQ(uuid, 9);
            EXPECT_EQ(index, 105) << "the page's free cell";
            store.ClearPurchasePending();
        }
        main.Item().ResetItem();
        // Takes the learned skills away again so that the next case starts from an empty page and
        // can reuse temp ids 600 upwards.
        for (int16_t n = 0; n < c.learned; ++n) Client().PopSkillEntity(static_cast<int16_t>(600 + n));
        book.ResetItemList();
    }
}

// The new name comes in through the window family's interface. It replaces the nickname in the
// title, while the shop name read with the catalogue stays as it was.
TEST_F(OtherStoreTest, ANewShopNameReachesTheTitleOfTheVisitedStandOnly) {
    Catalogue({Goods(1, kRing, 5000, 1)});
    ASSERT_EQ(store.ShopNameText(), "Odds");
    const std::string nickname = store.TitleText();
    IPrivateStore& stands = main.Families().PrivateStore();
    CString other("Elsewhere");
    stands.OnOtherAvatarShopName(77, other);
    EXPECT_EQ(store.TitleText(), nickname) << "another avatar's stand";
    CString renamed("Bargains");
    stands.OnOtherAvatarShopName(kOwner, renamed);
    EXPECT_EQ(store.TitleText(), "Bargains");
    EXPECT_EQ(store.ShopNameText(), "Odds");
    EXPECT_EQ(std::string(owner->GetTAvatar()->GetShopName()), "Bargains");
    // A closed window keeps no owner: a later name changes only the avatar's record.
    store.Close(false);
    CString later("Later");
    stands.OnOtherAvatarShopName(kOwner, later);
    // Closing set the owner id to -1, so the message finds no visited stand to retitle, though the
    // avatar in view still gets the name.
    EXPECT_EQ(store.TitleText(), "Bargains");
    EXPECT_EQ(std::string(owner->GetTAvatar()->GetShopName()), "Later");
}

// Shop states arrive at the player's own store window, which records them on the avatar concerned
// and passes the closing on to the visited stand.
TEST_F(OtherStoreTest, OnlyTheOwnersClosedStandEndsTheVisitAndEachAvatarKeepsItsOwnShopState) {
    auto* neighbour = new CAvatarEntity();
    auto* record = new TAvatar();
    record->SetID(kOwner + 1);
    record->SetNickname("Nils");
    neighbour->SetTAvatar(record);
    // The neighbour is put in view so that its message is disregarded for its id and not because
    // the avatar is unknown.
    Client().GetClientSession()->AddAvatarEntity(neighbour);
    CPrivateStore& own = *main.WindowOf<CPrivateStore>();
    Catalogue({Goods(1, kRing, 5000, 300)});
    Lift(0);
    struct_OtherAvatar_ShopState shut{kOwner + 1, 0};
    own.OnOtherAvatarShopState(shut);
    EXPECT_TRUE(store.IsShow()) << "another avatar's stand";
    EXPECT_TRUE(main.Item().IsHolding());
    struct_OtherAvatar_ShopState open{kOwner, 1};
    own.OnOtherAvatarShopState(open);
    EXPECT_TRUE(owner->GetTAvatar()->GetShopState());
    EXPECT_TRUE(store.IsShow());
    main.Log().clear();
    struct_OtherAvatar_ShopState closed{kOwner, 0};
    own.OnOtherAvatarShopState(closed);
    EXPECT_FALSE(owner->GetTAvatar()->GetShopState());
    EXPECT_FALSE(store.IsShow());
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"error show 360 box 1"});

    // An owner gone from view closes the stand on the same word, before the next frame finds it gone.
    store.Show();
    Catalogue({Goods(1, kRing, 5000, 300)});
    Lift(0);
    Client().GetClientSession()->DelAvtEntity(kOwner);
    owner = nullptr;
    main.Log().clear();
    // No avatar 31 is left to record the state on, yet the window still has to close and release
    // the cursor.
    own.OnOtherAvatarShopState(closed);
    EXPECT_FALSE(store.IsShow());
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"error show 360 box 1"});
}

TEST_F(OtherStoreTest, ANewCatalogueRequestEmptiesTheStandAndClosingMayKeepTheSideWindows) {
    Catalogue({Goods(1, kRing, 5000, 300)});
    ASSERT_EQ(store.StandBox().GetItemCount(), 1);
    // Something of another window dropped on the stand only sounds the error.
    host.sounds.clear();
    // Stands for goods lifted in the warehouse. The stand takes back only its own goods, so these
    // stay on the cursor and have to be cleared before the test goes on.
    main.Item().HoldItem(CWareHouse::kBoxID, 0, kRing, nullptr, nullptr);
    const GUIPoint p = StandPoint(3);
    store.OnLButtonUp(p.x, p.y);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"error.wav"});
    EXPECT_TRUE(main.Item().IsHolding());
    main.Item().ResetItem();
    store.RequestCatalogue(kOwner);
    // The old goods leave when the request is made, before any answer, so they cannot be picked in
    // the meantime.
    EXPECT_EQ(store.StandBox().GetItemCount(), 0);
    ASSERT_TRUE(inventory.IsShow());
    // The argument true keeps the bag open; the store command test below shows a closing that
    // takes it along.
    EXPECT_TRUE(store.Close(true));
    EXPECT_TRUE(inventory.IsShow());
}

TEST_F(OtherStoreTest, TheStoreCommandClosesTheVisitedStandOnlyWhileAPurchaseWaits) {
    // The command goes through the manager's own chat box and its game host to the registered stand.
    struct Texts {  // the command words are the string table's texts
        // Installed and removed by a local object, so the table also goes away when an ASSERT
        // leaves the test early.
        Texts() { platform::InstallEmbeddedStringTable(); }
        ~Texts() { platform::UninstallStringTable(); }
    } texts;
    CChatBox* box = main.WindowOf<CChatBox>();
    ASSERT_NE(box, nullptr);
    struct Case {
        const char* what;
        bool buying;
        bool staysOpen;
    };
    for (const Case& c : {Case{"nothing picked", false, true}, Case{"a purchase waits", true, false}}) {
        SCOPED_TRACE(c.what);
        store.Show();
        Catalogue({Goods(7, kRing, 5002, 10)});
        // A lifted ring alone would not count as buying; only the drop on the bag starts the wait
        // that the command looks for.
        if (c.buying) {
            Lift(2);
            ASSERT_TRUE(DropOnBag());
        }
        ASSERT_EQ(store.IsBuying(), c.buying);
        ASSERT_FALSE(main.Item().IsHolding());
        box->StartChatInput("");
        box->TakeLine("/store Nobody");  // no such avatar in view: nothing opens again
        EXPECT_EQ(store.IsShow(), c.staysOpen);
        EXPECT_EQ(inventory.IsShow(), c.staysOpen) << "a closed stand takes the side windows with it";
        // Holds in both cases: the command closes the stand and drops the waiting purchase
        // together.
        EXPECT_FALSE(store.IsBuying());
        store.Close(false);
    }
}

}  // namespace
}  // namespace invtest
