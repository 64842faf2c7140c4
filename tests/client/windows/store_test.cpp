/*
 * Tests buying and selling at an NPC's shop, from the mouse click on the goods to the request the
 * server receives. A test adds an NPC template, opens the store for it or goes straight to the
 * store's trade object, then reads back the packets sent. The server's answers are not awaited but
 * handed in through the OnBuy and OnSell methods, which return 0 when applied and 3 when refused.
 * Two flags in the trade object run through most tests: one for a purchase in flight, of an item
 * or a skill, and one for a sale. A set flag holds back the next request of its sort until an
 * answer, a reported result, the reply patience or ClearRequestFlag ends the wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/base/key_state.h"
#include "client/base/request_wait.h"
#include "client/base/rgba.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/items/store.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/skill_prop.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "platform/win_messages.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/client/windows/request_wait_rows.h"
#include "tests/support/fake_clock.h"
#include "tests/support/patience.h"

namespace {

using invtest::InventoryTest;

constexpr int16_t kNpc = 1001;
// The leading part of these ids does not decide the tab, the template's kind does. SetUp adds
// templates for the armour and the scroll; the weapon, the potion and the other item rely on the
// templates of the inventory fixture.
constexpr int32_t kArmor = 20001;    // kind 2
constexpr int32_t kWeapon = 110001;  // kind 11
constexpr int32_t kPotion = 310101;  // kind 31
constexpr int32_t kScroll = 330101;  // kind 33
constexpr int32_t kOther = 210001;   // kind 21
constexpr int32_t kSkill = 1100005;
constexpr uint16_t kBuyItem = 2008, kSellItem = 2009, kBuySkill = 6003;

// Expected messages are read from the same string table as the shown ones, so a changed wording
// does not break the tests, only a changed id.
std::string Text(int32_t id) {
    return LoadTextStringCopy(id);
}

/// The store of the window manager over the inventory's fixture: an NPC whose goods come from a template
/// the test writes, the own avatar with 3400 Dien.
class StoreTest : public InventoryTest {
protected:
    // The base SetUp has to run first, because the templates, the avatar and the window manager
    // used below belong to it. The log is cleared last, so lines written while the store is
    // created do not count as errors of a test.
    void SetUp() override {
        InventoryTest::SetUp();
        for (auto [id, kind] : {std::pair{kArmor, 2}, {kScroll, 33}}) {
            CItemTemplate& t = AddItemTemplate(id, "goods");
            t.m_nKind = kind;
            t.m_nSize = 1;
            t.m_strIcon = "icon.shd";
        }
        auto skill = std::make_unique<CSkillTemplate>();
        skill->m_nSkillID = kSkill;
        skill->m_strName = "Cleave";
        skill->m_nPrice = 500;
        data.data.m_SkillProp.AddSkillTemplate(kSkill, std::move(skill));
        // The refusal test relies on this amount: its dear goods cost 3401, one Dien more than the
        // avatar has.
        Own().SetGold(3400);
        store.Create();
        main.Log().clear();
    }
    // A test may hand the window manager the address of a CKeyState on its own stack. That object
    // is gone by now, so the pointer is taken away before the base tears the windows down.
    void TearDown() override {
        main.SetKeyState(nullptr);
        InventoryTest::TearDown();
    }
    // Service 0 makes the NPC sell and service 6 makes it teach skills. The goods stay in the
    // given order, including any 0 among them. The assertion leaves only this helper when it
    // fails, so the calling test goes on.
    void AddNpc(bool sells, bool teaches, std::vector<int32_t> goods, int16_t id = kNpc) {
        auto t = std::make_unique<CNpcTemplate>();
        t->m_nNpcID = id;
        t->m_strName = "merchant " + std::to_string(id);
        t->m_bServices[0] = sells;
        t->m_bServices[6] = teaches;
        t->m_SellItems = goods;
        ASSERT_TRUE(data.data.m_NPCProp.AddNpcTemplate(std::move(t)));
    }
    // Sets the NPC's id and template by hand and returns whether the store agreed to open. Tests
    // that also want the inventory beside the store use OpenStoreOf instead, which needs just the
    // id.
    bool OpenAt(int16_t id = kNpc) {
        store.SetActiveNpcID(id);
        store.SetActiveNpc(data.data.m_NPCProp.GetNpcTemplate(id));
        return store.OpenForNpc();
    }
    // A tab the NPC does not offer has no button, so the set of buttons that exist is the set of
    // tabs on offer.
    std::set<int32_t> Tabs() {
        std::set<int32_t> tabs;
        for (int32_t t = 0; t < CStore::kTabs; ++t)
            if (store.TabButton(t)) tabs.insert(t);
        return tabs;
    }
    /// A point in a cell of the shown goods page.
    GUIPoint GoodsPoint(int32_t cell) {
        // Five pixels in from the corner puts the point inside the cell and not on its border. The
        // grid is that of the current tab and page, so the tab has to be set before this is
        // called.
        const GUIPoint p = store.Grid(store.GetTab(), store.GetPage()).GetCellPos(cell);
        return {p.x + 5, p.y + 5};
    }
    // Counts what has arrived at the moment of the call and does not wait for requests still on
    // their way; ReceivedAfter does.
    int Received(uint16_t type) {
        int n = 0;
        for (const auto& m : server.GetReceived()) n += m.type == type;
        return n;
    }
    /// Sent requests are asynchronous: how many there are once everything the client sent has arrived,
    /// which must be at least the count.
    int ReceivedAfter(uint16_t type, int count) {
        // Waiting first makes the count final. The check here catches a request that is missing,
        // and the returned number lets the caller compare for equality and so catch one too many.
        EXPECT_TRUE(AllSentArrived());
        EXPECT_GE(Received(type), count) << "request " << type << " never went out";
        return Received(type);
    }

    /// A skill of another class (the book keeps those on its shared page) and the book made.
    static constexpr int32_t kOtherClassSkill = 2100005;
    // The template is added before the book is created. Its price of 700 comes back later as the
    // amount in the sale message.
    SkillInventory& BookWithAnotherClassesSkill() {
        auto skill = std::make_unique<CSkillTemplate>();
        skill->m_nSkillID = kOtherClassSkill;
        skill->m_strName = "Far Strike";
        skill->m_nPrice = 700;
        data.data.m_SkillProp.AddSkillTemplate(kOtherClassSkill, std::move(skill));
        SkillInventory& book = *main.WindowOf<SkillInventory>();
        book.Create();
        return book;
    }

    // Bound while the test object is constructed, after the base class but before SetUp. The
    // window object must therefore exist by then, though it is created as a window only in SetUp.
    CStore& store = *main.WindowOf<CStore>();
};

TEST_F(StoreTest, GoodsAreSortedIntoTheTabsTheNpcOffers) {
    struct Case {
        const char* why;
        bool sells, teaches;
        std::vector<int32_t> goods;
        bool opens;
        std::set<int32_t> tabs;
        // The lowest tab on offer, or 0 when there is none: goods for tabs 1 to 5 and a skill show
        // tab 0, a lone potion shows tab 3.
        int32_t shownTab;
    };
    // Tab 0 follows from teaching and not from the goods: it is there for a teacher with an empty
    // list, and missing where a skill is listed by an NPC that does not teach. In the list
    // {weapon, 0, armour} the armour after the 0 is never reached, so tab 1 does not appear. Goods
    // that fit nowhere are skipped and do not keep the store from opening.
    const Case cases[] = {
        {"neither sells nor teaches", false, false, {kArmor}, false, {}, 0},
        {"teaches without skills to sell", false, true, {}, true, {0}, 0},
        {"a 0 ends the list", true, false, {kWeapon, 0, kArmor}, true, {2}, 2},
        {"all six tabs",
         true,
         true,
         {kOther, kScroll, kPotion, kWeapon, kArmor, kSkill},
         true,
         {0, 1, 2, 3, 4, 5},
         0},
        {"a skill at a shop that does not teach", true, false, {kSkill, kPotion}, true, {3}, 3},
        {"no usable goods", true, false, {990001, 5000, 42}, true, {}, 0},
    };
    // Raised before each use, so every case gets a template under an id of its own.
    int16_t npc = kNpc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AddNpc(c.sells, c.teaches, c.goods, ++npc);
        main.Log().clear();
        EXPECT_EQ(OpenAt(npc), c.opens);
        // A refused opening has to say so with exactly one error box; one that succeeds logs no
        // error, even when goods were skipped.
        EXPECT_EQ(ErrorLines(),
                  c.opens ? std::vector<std::string>{} : std::vector<std::string>{"error show 306 box 1"});
        EXPECT_EQ(Tabs(), c.tabs);
        EXPECT_EQ(store.GetTab(), c.shownTab);
        EXPECT_EQ(store.GetPage(), 0);
        store.CloseStore();
    }
}

// Kinds 1 to 10 go to tab 1, 11 to 14 to tab 2, 31 to tab 3 and 33 to tab 4. The remaining kinds
// tried, including 32 between two kinds with tabs of their own, fall to tab 5.
TEST_F(StoreTest, EachItemKindGoesToItsTabEveryWeaponKindToTheWeaponTab) {
    struct Case {
        int32_t kind;
        int32_t tab;
    };
    // The ends of each band and the kinds beside them.
    const Case cases[] = {{1, 1},  {10, 1}, {11, 2}, {12, 2}, {13, 2}, {14, 2}, {15, 5},
                          {30, 5}, {31, 3}, {32, 5}, {33, 4}, {34, 5}, {21, 5}};
    int16_t npc = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Gives each kind its own item, for example 990011 for kind 11, so the id found in the
        // first cell proves that this very item was sorted.
        const int32_t id = 990000 + c.kind;
        CItemTemplate& t = AddItemTemplate(id, "goods");
        t.m_nKind = c.kind;
        t.m_nSize = 1;
        AddNpc(true, false, {id}, ++npc);
        ASSERT_TRUE(OpenAt(npc));
        EXPECT_EQ(Tabs(), std::set<int32_t>{c.tab});
        EXPECT_EQ(store.GetTab(), c.tab);
        EXPECT_EQ(store.Grid(c.tab, 0).GetCellID(0), id);
        store.CloseStore();
    }
}

TEST_F(StoreTest, ClosingDropsOnlyTheStoresOwnGoodsFromTheCursor) {
    AddNpc(true, false, {kPotion});
    // A bag index is 1000 times the page number counted from 1, plus the cell: 1012 is cell 12 of
    // the first page, which the code calls page 0. The reload after it brings the item into the
    // bag's cells.
    TItem* ring = Own(64, invtest::kRing, 1012);
    carry.ReloadItemList(0);
    struct Case {
        const char* what;
        int32_t source;
        int32_t id;
        TItem* item;
        bool kept;
    };
    // Closing tells the two apart by the box the cursor was filled from. Goods of the store are
    // not owned yet and have no item object, hence the null; the ring is the avatar's and must
    // stay on the cursor.
    const Case cases[] = {
        {"the store's goods", CStore::kBoxID, kPotion, nullptr, false},
        {"a bag item", CCarryBox::kBoxID, invtest::kRing, ring, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store.OpenStoreOf(kNpc));
        ASSERT_TRUE(
            main.Item().HoldItem(c.source, c.source == CStore::kBoxID ? -1 : 12, c.id, c.item, nullptr));
        EXPECT_TRUE(store.Close(false));
        EXPECT_FALSE(store.IsShow());
        EXPECT_EQ(main.Item().IsHolding(), c.kept);
        if (c.kept) {
            EXPECT_EQ(main.Item().GetHoldItem(), ring);
        }
        // The store remembers its pick apart from the cursor, so this has to be reset as well,
        // whatever the cursor holds.
        EXPECT_EQ(store.GetPickedID(), -1);
        main.Item().ResetItem();
    }
}

TEST_F(StoreTest, SixTabsLieInTwoRowsThreeInOneTallerRow) {
    AddNpc(true, true, {kOther, kScroll, kPotion, kWeapon, kArmor, kSkill});
    AddNpc(true, false, {kPotion, kWeapon, kArmor}, kNpc + 1);
    // Read once, before the first opening, so the positions below also show that opening for
    // another NPC does not move the window.
    const GUIPoint origin = store.Origin();
    ASSERT_TRUE(OpenAt());
    for (int32_t tab = 0; tab < CStore::kTabs; ++tab) {
        const GUIPoint p = store.TabButton(tab)->GetPos();
        // Columns are 54 apart and restart after three tabs: tab 4 lies in column 1, at x 18 + 54
        // = 72 and y 50.
        EXPECT_EQ(p.x, origin.x + 18 + (tab % 3) * 54) << tab;
        EXPECT_EQ(p.y, origin.y + (tab < 3 ? 30 : 50)) << tab;
    }
    store.CloseStore();
    ASSERT_TRUE(OpenAt(kNpc + 1));
    for (int32_t tab = 1; tab <= 3; ++tab) {
        const GUIPoint p = store.TabButton(tab)->GetPos();
        // With a single row the position comes from the tab's rank among those shown. Tab 1 is the
        // leftmost here, so it takes column 0, where tab 0 would lie in the two-row layout.
        EXPECT_EQ(p.x, origin.x + 18 + (tab - 1) * 54) << tab;
        EXPECT_EQ(p.y, origin.y + 38) << tab;
    }
}

TEST_F(StoreTest, APressIsTakenOnlyByThePageButtonsAndTheTabUnderTheMouseShowsItsOverLook) {
    AddNpc(true, false, {kPotion, kWeapon, kArmor});
    ASSERT_TRUE(store.OpenStoreOf(kNpc));
    const GUIPoint goods = store.Grid(store.GetTab(), 0).GetCellPos(0);
    EXPECT_FALSE(store.LButtonDown(goods.x + 5, goods.y + 5))
        << "the goods area takes the release, not the press";
    // The second round begins with the previous-page button still in state 2 from the first, so it
    // also shows that pressing one button releases the other.
    for (auto [pressed, other] : {std::pair{&store.PrevPageButton(), &store.NextPageButton()},
                                  std::pair{&store.NextPageButton(), &store.PrevPageButton()}}) {
        const GUIPoint p = pressed->GetPos();
        EXPECT_TRUE(store.LButtonDown(p.x + 2, p.y + 2));
        EXPECT_EQ(pressed->m_nState, 2);
        EXPECT_EQ(other->m_nState, 0);
    }
    // Two frames with the mouse on a tab: the current one shows its over look like any other.
    for (int32_t hovered : {store.GetTab(), 2}) {
        const GUIPoint tab = store.TabButton(hovered)->GetPos();
        gui.m_State.mouseX = tab.x + 2;
        gui.m_State.mouseY = tab.y + 2;
        store.OnDraw();
        store.OnDraw();
        for (int32_t t : {1, 2, 3}) {
            // State 1 is the over look, 2 the current tab and 0 the plain look, and over wins
            // against current. With the mouse on tab 1 the states are 1, 0, 0; with the mouse on
            // tab 2 they are 2, 1, 0.
            const int32_t look = t == hovered ? 1 : t == store.GetTab() ? 2 : 0;
            EXPECT_EQ(store.TabButton(t)->m_nState, look) << "tab " << t << " mouse on " << hovered;
        }
    }
}

TEST_F(StoreTest, GoodsBeyondSixPagesAreDroppedAndPagesStayInBounds) {
    // A page has 48 cells and these goods take one each, so six pages hold 288 and the last 12 of
    // the 300 find no place.
    std::vector<int32_t> goods;
    for (int32_t n = 0; n < 300; ++n) {
        CItemTemplate& t = AddItemTemplate(311000 + n, "draught");
        t.m_nKind = 31;
        t.m_nSize = 1;
        goods.push_back(311000 + n);
    }
    AddNpc(true, false, goods);
    ASSERT_TRUE(OpenAt());
    int32_t shown = 0;
    for (int32_t page = 0; page < CStore::kPages; ++page) shown += store.Grid(3, page).GetItemCount();
    EXPECT_EQ(shown, 6 * 48);
    // Five steps reach the last page from the first; the further three must change nothing. The
    // way back is tested the same way.
    for (int32_t n = 0; n < 8; ++n) store.NextPage();
    EXPECT_EQ(store.GetPage(), 5);
    for (int32_t n = 0; n < 8; ++n) store.PrevPage();
    EXPECT_EQ(store.GetPage(), 0);
}

TEST_F(StoreTest, WalkingMoreThanFiveHundredUnitsAwayClosesTheStoreAndTheInventory) {
    constexpr uint32_t kEntity = 55;
    auto* npc = new CNPCEntity;
    auto* record = new TNPC;
    record->SetID(kEntity);
    npc->SetTNPC(record);
    npc->SetNpcPos(10.0f, 0.0f, 10.0f);
    Client().GetClientSession()->AddNPCEntity(npc);
    AddNpc(true, false, {kPotion});
    // The template names the entity that stands in the world, and this id ties the two together.
    // Without it the store would have no position to measure from.
    data.data.m_NPCProp.GetNpcTemplate(kNpc)->m_nEntityID = kEntity;
    // The NPC stands at x 10 with the same y and z as the avatar, so the distances are 390 and
    // 510, one on either side of the limit.
    for (auto [x, open] : {std::pair{400.0f, true}, {520.0f, false}}) {
        me->SetAvtPos(x, 0.0f, 10.0f);
        ASSERT_TRUE(store.OpenStoreOf(kNpc));
        ASSERT_TRUE(inventory.IsShow());
        // The distance is checked while drawing and not on opening: the store opens even from 510
        // units away and closes with its first frame.
        store.OnDraw();
        EXPECT_EQ(store.IsShow(), open) << x;
        EXPECT_EQ(inventory.IsShow(), open) << x;
        store.CloseStore();
        // The next round asserts that the inventory shows, so it is opened again here.
        main.OpenWindow(WINDOW_INVENTORY);
    }
}

TEST_F(StoreTest, CtrlBuysPickedGoodsAtOnceAndARightClickPutsThemBack) {
    CKeyState keys;
    main.SetKeyState(&keys);
    AddNpc(true, false, {kPotion, kArmor});
    ASSERT_TRUE(store.OpenStoreOf(kNpc));
    // The store opens on the armour's tab, the lower of the two, so the potion's tab has to be
    // chosen before its cell can be clicked.
    store.SetTab(3);
    const GUIPoint goods = GoodsPoint(0);

    // Without Ctrl the goods go onto the cursor; a right click on the goods puts them back.
    EXPECT_TRUE(store.LButtonUp(goods.x, goods.y));
    EXPECT_TRUE(main.Item().IsHoldFrom(CStore::kBoxID));
    EXPECT_EQ(store.GetPickedID(), kPotion);
    // A point inside the window but off the goods: a right click there is not taken and leaves the
    // goods on the cursor.
    const GUIPoint off = store.Origin();
    EXPECT_FALSE(store.RButtonUp(off.x + 1, off.y + 1));
    EXPECT_TRUE(main.Item().IsHolding());
    EXPECT_TRUE(store.RButtonUp(goods.x, goods.y));
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(store.GetPickedID(), -1);
    // Picking goods up and putting them back is a matter of the client alone, so the server hears
    // nothing of it.
    EXPECT_EQ(Received(kBuyItem), 0);

    // With Ctrl they are bought into the first free bag place, for the store's NPC.
    keys.SetDown(VK_CONTROL, true);
    EXPECT_TRUE(store.LButtonUp(goods.x, goods.y));
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(store.GetPickedID(), -1);
    ASSERT_EQ(ReceivedAfter(kBuyItem, 1), 1);
    CNTPacket p = Last(kBuyItem);
    int32_t id = 0;
    int16_t index = 0, npc = 0;
    // The fields have to be read in the order they were written: a 32-bit item id, then the 16-bit
    // bag index and NPC id.
    p >> id >> index >> npc;
    EXPECT_EQ(id, kPotion);
    // Cell 0 of the first bag page, since nothing lies there in this test.
    EXPECT_EQ(index, 1000);
    EXPECT_EQ(npc, kNpc);
    EXPECT_TRUE(store.IsRequestPending());
}

TEST_F(StoreTest, AReportedResultCodeClearsThePurchaseAndTheSaleInFlight) {
    CItemTemplate& helm = AddItemTemplate(320030, "old helm");
    helm.m_nPrice = 1000;
    helm.m_nSize = 1;
    TItem* item = Own(63, 320030, 1010);
    carry.ReloadItemList(0);
    CTrade& trade = store.Trade();
    // The point -1, -1 stands for no place chosen, which leaves it to the trade to find a free
    // one.
    ASSERT_TRUE(trade.BuyItemAt(kPotion, -1, -1));
    // SellItem is given just the template, so the item to sell has to be on the cursor before the
    // call.
    ASSERT_TRUE(main.Item().HoldItem(CCarryBox::kBoxID, 10, 320030, item, nullptr));
    ASSERT_TRUE(trade.SellItem(helm));
    ASSERT_TRUE(trade.IsBuyRequest() && trade.IsSellRequest());
    EXPECT_EQ(ReceivedAfter(kSellItem, 1), 1);
    main.Item().ResetItem();
    // A result code can come in place of an answer and does not say which request it belongs to,
    // so it ends both waits.
    Client().ReportResult(3);
    EXPECT_FALSE(trade.IsBuyRequest());
    EXPECT_FALSE(trade.IsSellRequest());
    // Neither waits any more: the next purchase goes out.
    EXPECT_TRUE(trade.BuyItemAt(kPotion, -1, -1));
    EXPECT_EQ(ReceivedAfter(kBuyItem, 2), 2);
}

// A purchase or a sale whose answer never comes holds the next one back only as long as a synchronous
// request waits for its reply; the goods picked meanwhile stay on the cursor until then. The answer still
// ends the wait at once.
TEST_F(StoreTest, AnUnansweredPurchaseOrSaleHoldsTheNextOneBackOnlyForTheReplyPatience) {
    // Time stands still unless the test moves it, so the patience runs out without real waiting.
    // The scoped clock below puts it in place for the length of this test.
    testsupport::ManualClock clock;
    testsupport::ScopedClock installClock(clock);
    CItemTemplate& helm = AddItemTemplate(320040, "old helm");
    helm.m_nPrice = 10;
    helm.m_nSize = 1;
    Own().SetGold(100000);
    AddNpc(true, false, {kPotion, kArmor});
    ASSERT_TRUE(store.OpenStoreOf(kNpc));
    store.SetTab(3);
    CTrade& trade = store.Trade();
    // Counts on through all rows, because an answer that brings a TempUUID already in use is
    // refused.
    int16_t uuid = 70;
    int16_t lastSold = 0;
    const auto answerBuy = [&] {
        ++uuid;
        // Bought items land in cells 0 to 39 and the items to sell are put in cells 40 to 59, so
        // the two never meet. With uuid 71 a purchase goes to index 1031 and a sale item to 1051.
        EXPECT_EQ(store.OnBuyItem(kPotion, uuid, static_cast<int16_t>(1000 + uuid % 40), 90000), 0);
    };
    const windowstest::RequestWaitRow rows[] = {
        {"a purchase", kBuyItem, [&] { return trade.BuyItemAt(kPotion, -1, -1); },
         [&] { return trade.IsBuyRequest(); }, answerBuy},
        // The goods picked in the store and let go over the bag: refused, they stay on the cursor.
        {"goods bought from the cursor", kBuyItem,
         [&] {
             const GUIPoint goods = GoodsPoint(0);
             EXPECT_TRUE(store.LButtonUp(goods.x, goods.y));
             EXPECT_TRUE(main.Item().IsHoldFrom(CStore::kBoxID));
             const bool sent = carry.BuyHeldGoods();
             // The cursor is emptied exactly when the request went out; a refused purchase leaves
             // the goods on it. They are dropped afterwards so that the next try starts with an
             // empty cursor.
             EXPECT_NE(main.Item().IsHolding(), sent);
             store.DropPickedGoods();
             return sent;
         },
         [&] { return trade.IsBuyRequest(); }, answerBuy},
        {"a sale", kSellItem,
         [&] {
             ++uuid;
             TItem* item = Own(uuid, 320040, static_cast<int16_t>(1040 + uuid % 20));
             carry.ReloadItemList(0);
             EXPECT_TRUE(main.Item().HoldItem(CCarryBox::kBoxID, 40 + uuid % 20, 320040, item, nullptr));
             const bool sent = trade.SellItem(helm);
             // A refused try uses up a uuid too, so the one that really went out is kept for the
             // answer to name.
             if (sent) lastSold = uuid;
             main.Item().ResetItem();
             return sent;
         },
         [&] { return trade.IsSellRequest(); }, [&] { EXPECT_EQ(store.OnSellItem(lastSold, 80000), 0); }},
    };
    for (const windowstest::RequestWaitRow& r : rows) {
        // The first two rows send the same type of request, so each row counts from what had
        // arrived before it.
        const int before = ReceivedAfter(r.request, 0);
        windowstest::ExpectTheWaitEndsByPatienceOrAnswer(r, clock);
        // Three requests leave in each row; tries refused during a wait must not add to them.
        EXPECT_EQ(ReceivedAfter(r.request, before + 3), before + 3) << r.wait;
    }
}

TEST_F(StoreTest, APurchaseIsRefusedInOrderPendingTemplateLuneDienNotAnItemNoRoom) {
    CTrade& trade = store.Trade();
    // Each refused purchase fails its own check and every later one: only the first check speaks.
    CItemTemplate& lune = AddItemTemplate(320001, "moon charm");
    lune.m_nLunePrice = 10;
    lune.m_nPrice = 100;
    // The ids from 1000997 to 1000999 have item templates and prices like any item but are refused
    // as not being items. This lets one purchase fail the checks of price and of sort together.
    CItemTemplate& poorSkill = AddItemTemplate(1000997, "moon skill");
    poorSkill.m_nLunePrice = 10;
    poorSkill.m_nPrice = 3401;
    CItemTemplate& dearSkill = AddItemTemplate(1000998, "dear skill");
    dearSkill.m_nPrice = 3401;
    CItemTemplate& dear = AddItemTemplate(320002, "crown");
    dear.m_nPrice = 3401;
    AddItemTemplate(1000999, "not an item");
    // One short of the price of 10, so raising it to 10 below is just enough.
    wareHouse.SetLune(9);
    // No room on the usable pages either.
    for (int16_t n = 0; n < 120; ++n)
        Own(static_cast<int16_t>(100 + n), kPotion, static_cast<int16_t>(1000 + n % 60 + 1000 * (n / 60)));
    // The 120 items fill indexes 1000 to 1059 and 2000 to 2059, for example n = 60 at 2000. Both
    // pages are then full and no purchase finds a free cell.
    carry.ReloadItemList(0);
    struct Case {
        const char* why;
        int32_t id;
        std::vector<std::string> infos;
        std::vector<std::string> errors;
    };
    // The expected message gives away which check spoke: 1000997 lacks Lune and Dien but only the
    // Lune text appears, and 1000998 lacks Dien but is not yet called a wrong item. An id without
    // a template is refused without a word.
    const Case cases[] = {
        {"no template", 990001, {}, {}},
        {"short of Lune and Dien, not an item", 1000997, {Text(894)}, {}},
        {"short of Dien, not an item", 1000998, {Text(151)}, {}},
        {"not an item, no room", 1000999, {}, {"error show 198 box 1"}},
        {"no room", kPotion, {Text(145)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        host.info.clear();
        main.Log().clear();
        host.sounds.clear();
        EXPECT_FALSE(trade.BuyItemAt(c.id, -1, -1));
        EXPECT_EQ(Infos(), c.infos);
        EXPECT_EQ(ErrorLines(), c.errors);
        EXPECT_FALSE(trade.IsBuyRequest());
    }
    // The loop clears the messages before each case, so what is left is from the last one, the
    // full bag. The assertion keeps back() from reading an empty list.
    ASSERT_FALSE(host.info.empty());
    EXPECT_EQ(host.info.back().colour, (Rgba{255, 0, 0, 255})) << "no room is told in red";
    EXPECT_EQ(host.sounds.back(), "error.wav");
    EXPECT_EQ(Received(kBuyItem), 0);

    // Room again: enough Lune and Dien send it; while it waits every purchase is refused silently, even
    // one that would fail every check.
    for (int16_t n = 0; n < 120; ++n) carry.DeleteItem(static_cast<int16_t>(100 + n), true);
    wareHouse.SetLune(10);
    host.info.clear();
    main.Log().clear();
    EXPECT_TRUE(trade.BuyItemAt(320001, -1, -1));
    // With no Lune left the waiting purchase would be refused for its price as well, if the check
    // for a pending request did not come first.
    wareHouse.SetLune(0);
    for (int32_t id : {990001, 1000997, kPotion}) EXPECT_FALSE(trade.BuyItemAt(id, -1, -1)) << id;
    EXPECT_EQ(Infos(), std::vector<std::string>{});
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    EXPECT_EQ(ReceivedAfter(kBuyItem, 1), 1);
    // No answer is given in this test, so the flag is cleared by hand to let the next purchase
    // through.
    trade.ClearRequestFlag();

    // Gold is compared as 64 bits: above 2^32 still buys.
    Own().SetGold((uint64_t{1} << 32) + 5);
    EXPECT_TRUE(trade.BuyItemAt(320002, -1, -1));
    EXPECT_EQ(ReceivedAfter(kBuyItem, 2), 2);
    trade.ClearRequestFlag();
}

TEST_F(StoreTest, BoughtItemsStartWithTheirTimeOrMaximumAndTheGoldIsTheServers) {
    CTrade& trade = store.Trade();
    // The last two arguments are the maximum and the time. A time above 0 becomes the starting
    // count, here 30; without one the maximum of 40 does.
    CItemTemplate& timed = AddItemTemplate(320010, "timed charm", 40, 30);
    timed.m_nSize = 1;
    CItemTemplate& durable = AddItemTemplate(320011, "helm", 40, 0);
    durable.m_nSize = 1;
    struct Case {
        int32_t id;
        int16_t uuid, index;
        int32_t count;
    };
    for (const Case& c : {Case{320010, 51, 1003, 30}, Case{320011, 52, 1004, 40}}) {
        host.info.clear();
        ASSERT_TRUE(trade.BuyItemAt(c.id, -1, -1));
        EXPECT_EQ(store.OnBuyItem(c.id, c.uuid, c.index, 3000), 0);
        EXPECT_FALSE(trade.IsBuyRequest());
        CItemEntity* entity = Client().FindItemEntity(c.uuid);
        ASSERT_NE(entity, nullptr) << c.id;
        EXPECT_EQ(entity->GetItem()->GetItemCount(), c.count);
        EXPECT_EQ(carry.Page(0).GetTempUUIDAt(c.index - 1000), c.uuid);
        // The answer carries the new total and the client takes it over as it is; it does not
        // subtract the price itself.
        EXPECT_EQ(Own().GetGold(), 3000u);
        EXPECT_EQ(Infos(), std::vector<std::string>{platform::FormatText(
                               Text(150), std::string(c.id == 320010 ? "timed charm" : "helm"))});
    }
    // The server charged for an item the client has no template of: the flag clears and its gold counts.
    ASSERT_TRUE(trade.BuyItemAt(kPotion, -1, -1));
    // Returns 0 although no item is made, because the purchase did go through on the server's
    // side.
    EXPECT_EQ(store.OnBuyItem(990001, 53, 1005, 2500), 0);
    EXPECT_FALSE(trade.IsBuyRequest());
    EXPECT_EQ(Own().GetGold(), 2500u);
    EXPECT_EQ(Client().FindItemEntity(53), nullptr);
    // Hostile answers: a TempUUID in use, an index outside the pages.
    EXPECT_EQ(store.OnBuyItem(kPotion, 51, 1006, 2400), 3);
    // The refused answer must leave the item that already owns this TempUUID as it was.
    EXPECT_EQ(Client().FindItemEntity(51)->GetItem()->GetItemID(), 320010);
    EXPECT_EQ(store.OnBuyItem(kPotion, 54, 9999, 2300), 0);
    ASSERT_NE(Client().FindItemEntity(54), nullptr);
    // The index of the answer is not kept as it came: the item is given one that lies on the first
    // page.
    EXPECT_EQ(CCarryBox::PageOfIndex(Client().FindItemEntity(54)->GetItem()->GetItemIndex()), 0);
    // Other indexes outside the bag's pages and cells: the answer applies without touching a cell outside.
    int16_t uuid = 55;
    // The value 1099 names a real page but cell 99, past the 60 cells the bag is filled with
    // above; the others name no page of the bag at all.
    for (int16_t index : {int16_t{-1}, int16_t{0}, int16_t{1099}, int16_t{5000}, int16_t{32767}}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(store.OnBuyItem(kPotion, uuid, index, 2200), 0);
        EXPECT_NE(Client().FindItemEntity(uuid++), nullptr);
        EXPECT_FALSE(trade.IsBuyRequest());
    }
    carry.ReloadItemList(0);
}

TEST_F(StoreTest, ABoughtItemTurnsTheBagToItsPageOnlyWhileNothingIsHeld) {
    CTrade& trade = store.Trade();
    TItem* ring = Own(65, invtest::kRing, 1013);
    carry.ReloadItemList(0);
    struct Case {
        const char* what;
        bool holding;
        int16_t uuid, index;
        int32_t page;  // the bag's page afterwards
    };
    // Both indexes lie on the second page, cells 4 and 5, while the bag shows the first, so a turn
    // of the page can be seen.
    const Case cases[] = {
        {"an item held", true, 66, 2004, 0},
        {"nothing held", false, 67, 2005, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bag starts from the first page each time, so the page found afterwards is the work
        // of this answer alone.
        carry.SetPage(0);
        if (c.holding) {
            ASSERT_TRUE(main.Item().HoldItem(CCarryBox::kBoxID, 13, invtest::kRing, ring, nullptr));
        }
        ASSERT_TRUE(trade.BuyItemAt(kPotion, -1, -1));
        EXPECT_EQ(store.OnBuyItem(kPotion, c.uuid, c.index, 3000), 0);
        EXPECT_EQ(carry.GetPage(), c.page);
        EXPECT_EQ(carry.Page(1).GetTempUUIDAt(c.index - 2000), c.uuid) << "placed either way";
        EXPECT_EQ(main.Item().GetHoldItem(), c.holding ? ring : nullptr) << "the held item stays held";
        main.Item().ResetItem();
    }
}

TEST_F(StoreTest, SalesShowTheirShareAndMayGoOutWhileAPurchaseWaits) {
    CItemTemplate& dien = AddItemTemplate(320020, "old helm");
    dien.m_nPrice = 1000;
    dien.m_nSize = 1;
    CItemTemplate& lune = AddItemTemplate(320021, "moon charm");
    lune.m_nPrice = 1000;
    lune.m_nLunePrice = 7;
    lune.m_nSize = 1;
    Own(61, 320020, 1010);
    Own(62, 320021, 1011);
    carry.ReloadItemList(0);
    AddNpc(true, false, {kPotion});
    ASSERT_TRUE(store.OpenStoreOf(kNpc));
    ASSERT_TRUE(store.Trade().BuyItemAt(kPotion, -1, -1));
    struct Case {
        int16_t uuid;
        int32_t cell;
        const char* name;
        const char* amount;
    };
    int sales = 0;
    // The helm is priced in Dien and brings 150 of its 1000. The charm has a Lune price as well,
    // and then that price is paid back in full and the Dien price is ignored.
    for (const Case& c : {Case{61, 10, "old helm", "150"}, Case{62, 11, "moon charm", "7"}}) {
        // While the purchase waits the bag keeps its items; the store itself would take a sale.
        const GUIPoint from = BagPoint(c.cell);
        EXPECT_EQ(carry.PickUpItemAt(from.x, from.y, false), 0);
        // The bag refuses a pickup by mouse while a purchase waits, so the item is lifted straight
        // from its page to reach the store's side of the rule.
        ASSERT_TRUE(carry.Page(0).SelectItem(c.cell));
        ASSERT_TRUE(carry.Page(0).PickUpItem(CCarryBox::kBoxID, -1, false));
        ASSERT_TRUE(main.Item().IsHoldFrom(CCarryBox::kBoxID));
        // The shop has a single item on sale, so cell 20 is empty; an item of the bag let go
        // anywhere over the goods is taken as a sale.
        const GUIPoint to = GoodsPoint(20);
        EXPECT_TRUE(store.LButtonUp(to.x, to.y));
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_EQ(ReceivedAfter(kSellItem, ++sales), sales);
        // One sale at a time.
        EXPECT_FALSE(store.Trade().SellItem(dien));
        host.info.clear();
        EXPECT_EQ(store.OnSellItem(c.uuid, 4000 + sales), 0);
        EXPECT_EQ(Infos(), std::vector<std::string>{
                               platform::FormatText(Text(153), std::string(c.name), std::string(c.amount))});
        EXPECT_EQ(Client().FindItemEntity(c.uuid), nullptr);
        EXPECT_EQ(carry.Page(0).GetCellID(c.cell), 0);
        // The totals are made up, 4001 and then 4002, so each answer can be seen to have set its
        // own.
        EXPECT_EQ(Own().GetGold(), static_cast<uint64_t>(4000 + sales));
    }
    EXPECT_TRUE(store.Trade().IsBuyRequest()) << "the purchase still waits";
    // An answer for an item the client does not have is refused.
    EXPECT_EQ(store.OnSellItem(99, 1), 3);
}

}  // namespace

namespace {

TEST_F(StoreTest, AStoreSkillDroppedOnTheBookIsBoughtAndAnItemIsRefused) {
    // Hides the constant of the same name above; this skill gets its own template below.
    constexpr int32_t kSkill = 2100006;
    auto skill = std::make_unique<CSkillTemplate>();
    skill->m_nSkillID = kSkill;
    skill->m_strName = "Side Step";
    skill->m_nPrice = 10;
    data.data.m_SkillProp.AddSkillTemplate(kSkill, std::move(skill));
    SkillInventory& book = *main.WindowOf<SkillInventory>();
    book.Create();
    // The store is never opened here, so the trade is told its NPC directly.
    store.Trade().SetActiveNpcID(kNpc);
    GUIItem& cursor = main.Item();

    // An item held from the store has no place in the book: refused, the cursor emptied.
    ASSERT_TRUE(cursor.HoldItem(CStore::kBoxID, -1, kPotion, nullptr, nullptr));
    // The drop returns 0 when nothing was bought and 1 when a purchase went out.
    EXPECT_EQ(book.DropHeldObject(0, 0), 0);
    EXPECT_FALSE(cursor.IsHolding());
    EXPECT_EQ(Received(kBuySkill), 0);

    // A skill held from the store is bought, and the cursor and the store's pick are emptied.
    ASSERT_TRUE(cursor.HoldItem(CStore::kBoxID, -1, kSkill, nullptr, nullptr));
    EXPECT_EQ(book.DropHeldObject(0, 0), 1);
    EXPECT_FALSE(cursor.IsHolding());
    // Buying from the cursor has to clear the store's own record of the pick too.
    EXPECT_EQ(store.GetPickedID(), -1);
    ASSERT_EQ(ReceivedAfter(kBuySkill, 1), 1);
    CNTPacket p = Last(kBuySkill);
    int32_t id = 0;
    p >> id;
    EXPECT_EQ(id, kSkill);
}

TEST_F(StoreTest, AnotherClassesSkillGoesToPageFiveOffTheSharedPageAndItsAnswersKeepTheBook) {
    SkillInventory& book = BookWithAnotherClassesSkill();
    ASSERT_EQ(book.GetSkillPage(kOtherClassSkill), 4);
    store.Trade().SetActiveNpcID(kNpc);
    ASSERT_TRUE(store.Trade().BuySkillAt(kOtherClassSkill, -1, -1));
    ASSERT_EQ(ReceivedAfter(kBuySkill, 1), 1);
    CNTPacket p = Last(kBuySkill);
    int32_t id = 0;
    int16_t index = 0, npc = 0;
    p >> id >> index >> npc;
    EXPECT_EQ(id, kOtherClassSkill);
    // A skill index is 100 times the page number counted from 1, plus the cell. Pages are numbered
    // from 0 in the code, so page 5 starts at 600, while the shared page 4 starts at 500.
    EXPECT_EQ(index, 600);
    EXPECT_EQ(npc, kNpc);
    EXPECT_FALSE(store.Trade().BuySkillAt(kOtherClassSkill, -1, -1)) << "one purchase at a time";

    // A skill the client has no template of: the answer is refused whole; the purchase still waits, the
    // gold stays and no skill arrives.
    TSkill unknown = privtest::MakeSkill(71, 3900001, 601);
    // Unlike an item without a template, whose answer is applied for its gold, this one changes
    // nothing, so the right answer can still follow.
    EXPECT_EQ(store.OnBuySkill(unknown, 3000), 3);
    EXPECT_TRUE(store.Trade().IsBuyRequest());
    EXPECT_EQ(Own().GetGold(), 3400u);
    EXPECT_EQ(Client().FindSkillEntity(71), nullptr);
    TSkill bought = privtest::MakeSkill(72, kOtherClassSkill, 600);
    EXPECT_EQ(store.OnBuySkill(bought, 2300), 0);
    EXPECT_FALSE(store.Trade().IsBuyRequest());
    EXPECT_NE(Client().FindSkillEntity(72), nullptr);
    EXPECT_EQ(Own().GetGold(), 2300u);
    // The sale names the skill by its TempUUID.
    constexpr uint16_t kSellSkill = 6004;
    // The sale is asked for by the skill's index in the book, here 600, while the request carries
    // its TempUUID of 72.
    ASSERT_TRUE(store.Trade().SellSkill(600));
    EXPECT_FALSE(store.Trade().SellSkill(600)) << "one sale at a time";
    ASSERT_EQ(ReceivedAfter(kSellSkill, 1), 1);
    CNTPacket sale = Last(kSellSkill);
    int16_t soldUUID = 0;
    sale >> soldUUID;
    EXPECT_EQ(soldUUID, 72);
    host.info.clear();
    EXPECT_EQ(store.OnSellSkill(72, 3000), 0);
    EXPECT_FALSE(store.Trade().IsSellRequest());
    EXPECT_EQ(Client().FindSkillEntity(72), nullptr);
    // A skill is sold back at its full price of 700, where an item priced in Dien brings just a
    // share.
    EXPECT_EQ(Infos(), std::vector<std::string>{
                           platform::FormatText(Text(153), std::string("Far Strike"), std::string("700"))});
    // The first answer removed the skill, so the same answer again finds nothing to sell.
    EXPECT_EQ(store.OnSellSkill(72, 3000), 3);
}

TEST_F(StoreTest, ASkillOfTheSharedPageIsBoughtIntoTheCellUnderThePointAndOffItsCellsIntoPageFive) {
    SkillInventory& book = BookWithAnotherClassesSkill();
    ASSERT_EQ(book.GetSkillPage(kOtherClassSkill), 4);
    // The shared page's first cell is taken.
    TSkill taken = privtest::MakeSkill(73, kOtherClassSkill, 500);
    ASSERT_TRUE(book.PushSkill(&taken));
    store.Trade().SetActiveNpcID(kNpc);
    struct Case {
        const char* what;
        GUIPoint at;
        int16_t index;
    };
    // The point decides the page first and the cell second. Cell 3 is free and gives 503; cell 0
    // is taken, so the first free one of the same page is used, 501; a point on no cell leaves the
    // shared page for 600.
    const Case cases[] = {
        {"a free cell of the shared page", book.CellPoint(4, 3), 503},
        {"the shared page's taken cell: its first free one", book.CellPoint(4, 0), 501},
        {"off the cells: page five's first free one", {-1, -1}, 600},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The purchases of this test are never answered, so the flag of the one before has to be
        // cleared or the next would be refused. For the same reason the book does not fill up
        // between the cases.
        store.Trade().ClearRequestFlag();
        ASSERT_TRUE(store.Trade().BuySkillAt(kOtherClassSkill, c.at.x, c.at.y));
        ASSERT_EQ(ReceivedAfter(kBuySkill, ++sent), sent);
        CNTPacket p = Last(kBuySkill);
        int32_t id = 0;
        int16_t index = 0;
        p >> id >> index;
        EXPECT_EQ(id, kOtherClassSkill);
        EXPECT_EQ(index, c.index);
    }
    // The skill is a local handed to the book by its address, so it is taken out before it goes
    // out of scope.
    book.RemoveSkill(taken);
}

}  // namespace
