// The skill book beside the trading windows: the own stand's price box, the NPC store's Ctrl sale and
// pending purchase, the book's place next to the store or the barter, and the toolbar's skill button.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "client/windows/character/main_tool_bar.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/store.h"
#include "platform/win_messages.h"
#include "tests/client/windows/skill_book_fixture.h"
#include "tests/support/patience.h"

namespace skillbooktest {
namespace {

constexpr uint16_t kSellSkill = 6004;
constexpr int16_t kSlashUUID = 7;
constexpr int16_t kSlashIndex = 103;

class SkillBookTradeTest : public SkillBookTest {
protected:
    void SetUp() override {
        SkillBookTest::SetUp();
        Learn(kSlashUUID, kSlash, kSlashIndex);
        book.ResetItemList();
        main.Log().clear();
    }
    void TearDown() override {
        main.Item().ResetItem();
        SkillBookTest::TearDown();
    }
    /// Lifts the skill of page 0, cell 3.
    void Lift() {
        const GUIPoint at = book.CellPoint(0, 3);
        ASSERT_EQ(book.LButtonUp(at.x, at.y), 1);
        ASSERT_TRUE(main.Item().IsHoldFrom(SkillInventory::kBoxID));
    }
    /// The TempUUID the last request of a type carried, once everything the client sent has arrived, of
    /// which there must be count; -1 when none came.
    int16_t LastUUID(uint16_t type, size_t count) {
        EXPECT_TRUE(AllSentArrived());
        EXPECT_GE(server.CountReceived(type), count) << "request " << type << " never went out";
        int16_t uuid = -1;
        for (const testserver::ClientMessage& m : server.GetReceived()) {
            if (m.type != type) continue;
            CNTPacket p = m.ToPacket();
            uint16_t t = 0, size = 0;
            p >> t >> size >> uuid;
        }
        return uuid;
    }

    CStore& store = *main.WindowOf<CStore>();
    CPrivateStore& stand = *main.WindowOf<CPrivateStore>();
};

TEST_F(SkillBookTradeTest, WhileTheStandAsksForAPriceAHeldSkillStaysHeldAndTheGroundTakesNothing) {
    stand.Show();
    ASSERT_TRUE(stand.IsShow());
    Lift();
    stand.PriceBox().Open();
    ASSERT_TRUE(CItemWindowProc(main).IsStorePriceInputOpen());
    // Free ground while the box is open: off the stand, off the box and off every other window, so only
    // the open box keeps the ground from taking the skill.
    const GUIPoint ground{300, 650};
    ASSERT_FALSE(stand.PriceBox().HitTest(ground.x, ground.y));
    ASSERT_TRUE(CItemWindowProc(main).IsPointFree(ground.x, ground.y));
    EXPECT_FALSE(book.IsOverFreeGround(ground.x, ground.y));
    EXPECT_EQ(book.LButtonUp(ground.x, ground.y), 0);
    const GUIPoint other = book.CellPoint(0, 4);
    EXPECT_EQ(book.LButtonUp(other.x, other.y), 1);
    EXPECT_EQ(book.MoveHeldSkill(other.x, other.y), 0);
    EXPECT_TRUE(main.Item().IsHoldFrom(SkillInventory::kBoxID)) << "the skill waits on the cursor";
    EXPECT_EQ(CellID(0, 4), 0);
    EXPECT_FALSE(book.IsDropPending());

    // The box closed, the same release throws the skill away: its TempUUID, not its index, goes out.
    stand.PriceBox().Close();
    EXPECT_TRUE(book.IsOverFreeGround(ground.x, ground.y));
    book.LButtonUp(ground.x, ground.y);
    EXPECT_TRUE(book.IsDropPending());
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(LastUUID(kDropSkillRequest, 1), kSlashUUID);
    EXPECT_EQ(Count(kDropSkillRequest), 1u);
    EXPECT_EQ(Count(kReLocateSkill), 0u);
}

TEST_F(SkillBookTradeTest, CtrlSellsAJustLiftedSkillOnlyToAnOpenStore) {
    struct Case {
        const char* what;
        bool ctrl;
        bool storeOpen;
    };
    const Case cases[] = {
        {"plain lift at the store", false, true},
        {"Ctrl without a store", true, false},
        {"Ctrl at the store", true, true},
    };
    size_t sales = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.storeOpen) store.Show();
        keys.SetDown(VK_CONTROL, c.ctrl);
        const GUIPoint at = book.CellPoint(0, 3);
        book.LButtonUp(at.x, at.y);
        const bool sold = c.ctrl && c.storeOpen;
        if (sold) ++sales;
        EXPECT_EQ(main.Item().IsHolding(), !sold);
        if (sold) {
            EXPECT_EQ(LastUUID(kSellSkill, sales), kSlashUUID);
        }
        EXPECT_EQ(Count(kSellSkill), sales);
        book.CancelHeldSkill();
        keys.SetDown(VK_CONTROL, false);
        store.Trade().ClearRequestFlag();
        if (store.IsShow()) store.Close(false);
        if (!book.IsShow()) book.Show(false);
    }
}

TEST_F(SkillBookTradeTest, ClosingTheBookForgetsAPurchaseWaitingForItsAnswerButNotASale) {
    store.Show();
    keys.SetDown(VK_CONTROL, true);
    const GUIPoint at = book.CellPoint(0, 3);
    book.LButtonUp(at.x, at.y);
    ASSERT_TRUE(store.Trade().IsSellRequest());
    ASSERT_TRUE(store.Trade().BuySkill(kSpin));
    ASSERT_TRUE(store.Trade().IsBuyRequest());
    ASSERT_TRUE(book.Close(false));
    EXPECT_FALSE(store.Trade().IsBuyRequest());
    EXPECT_TRUE(store.Trade().IsSellRequest());
}

TEST_F(SkillBookTradeTest, TheBookOpensUnderTheStoreOrBesideTheBarter) {
    CInventoryWindow& inventory = *main.WindowOf<CInventoryWindow>();
    Cbater& barter = *main.WindowOf<Cbater>();
    inventory.Create();
    store.Create();
    barter.Create();
    struct Case {
        const char* what;
        int32_t screenWidth, screenHeight;
        bool nearStore;
        bool bartering;
        std::function<GUIPoint()> expected;
    };
    const auto home = [&] {
        return GUIPoint{guiHost.State().width - ScaleX(221) - ScaleX(253) - ScaleX(224), ScaleY(215) + 64};
    };
    const auto underStore = [&] {
        return GUIPoint{store.Origin().x, store.Origin().y + ScaleY(CStore::kHeight)};
    };
    const auto underInventory = [&] {
        return GUIPoint{inventory.Origin().x, inventory.Origin().y + ScaleY(CInventoryWindow::kHeight)};
    };
    const auto leftOfBarter = [&] { return GUIPoint{barter.Origin().x - ScaleX(224), barter.Origin().y}; };
    // Below the inventory (64 + 368) the book's 23 + 6 x 33 rows end at 653 on the base screen: a screen
    // that high has just room for it, one pixel less has none.
    const int32_t fit = 64 + CInventoryWindow::kHeight + 23 + 6 * 33;
    const Case cases[] = {
        {"alone: its own place", 1360, 768, false, false, home},
        {"alone, larger screen", 1920, 1080, false, false, home},
        {"from the store: under it", 1360, 768, true, false, underStore},
        {"from the store, larger screen", 1920, 1080, true, false, underStore},
        {"bartering: under the inventory", 1360, 768, false, true, underInventory},
        {"bartering, larger screen", 1920, 1080, false, true, underInventory},
        {"bartering, just room below", 1360, fit, false, true, underInventory},
        {"bartering, a pixel short below: left of the barter", 1360, fit - 1, false, true, leftOfBarter},
        {"bartering, no room below", 1360, 600, false, true, leftOfBarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(book.Close(false));
        guiHost.SetScreen(c.screenWidth, c.screenHeight);
        book.SetLayout(true);
        inventory.UpdateLayout(true);
        store.UpdateLayout(true);
        if (c.bartering) {
            main.OpenWindow(WINDOW_BARTER);
            ASSERT_TRUE(barter.IsShow());
        }
        if (c.nearStore) {
            // The store itself stands left of the inventory and the bag, 64 (scaled) from the top.
            EXPECT_EQ(store.Origin().x, c.screenWidth - ScaleX(253) - ScaleX(221) - ScaleX(254));
            EXPECT_EQ(store.Origin().y, ScaleY(64));
        }
        book.Show(c.nearStore);
        ASSERT_TRUE(book.IsShow());
        const GUIPoint want = c.expected();
        EXPECT_EQ(book.Origin().x, want.x);
        EXPECT_EQ(book.Origin().y, want.y);
        // The cells follow the book.
        EXPECT_EQ(book.Page(0).GetCellPos(0).x, want.x + ScaleX(32));
        if (barter.IsShow()) barter.Close(false);
    }
    guiHost.SetScreen(1360, 768);
}

TEST_F(SkillBookTradeTest, TheToolbarsSkillButtonShowsPressedWhileTheBookIsOpen) {
    CMainToolBar toolBar{main};
    toolBar.Create();
    ASSERT_TRUE(book.IsShow());
    EXPECT_EQ(toolBar.WindowButtonLook(CMainToolBar::kSkillButton, 5, 5), CLogInButton::kPressed);
    EXPECT_EQ(toolBar.WindowButtonLook(CMainToolBar::kSkillButton + 1, 5, 5), CLogInButton::kNormal);
    ASSERT_TRUE(book.Close(false));
    EXPECT_EQ(toolBar.WindowButtonLook(CMainToolBar::kSkillButton, 5, 5), CLogInButton::kNormal);
}

TEST_F(SkillBookTradeTest, ASkillOfferedInTheBarterIsLentGoesOutWithTheOfferAndComesBackUnlessTraded) {
    Cbater& barter = *main.WindowOf<Cbater>();
    barter.Create();
    constexpr uint32_t kPartner = 9;
    const auto offer = [&] {
        ASSERT_TRUE(barter.RequestBarter(kPartner));
        barter.OnResponseBarter(kPartner, 1);
        ASSERT_TRUE(barter.IsShow());
        Lift();
        barter.OnDropHeldItem(-1, -1);
        ASSERT_FALSE(main.Item().IsHolding());
    };
    offer();
    EXPECT_EQ(barter.OwnGrid().GetCellID(0), kSlash);
    EXPECT_TRUE(book.Page(0).IsLocked(3)) << "lent to the barter";
    barter.OnReady();
    ASSERT_TRUE(Received(4004, 1));
    std::vector<TSkill> sent;
    for (const testserver::ClientMessage& m : server.GetReceived()) {
        if (m.type != 4004) continue;
        CNTPacket p = m.ToPacket();
        uint16_t type = 0, size = 0;
        uint32_t partner = 0;
        std::vector<TItem> items;
        p >> type >> size >> partner >> items >> sent;
        EXPECT_TRUE(items.empty());
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetTempUUID(), kSlashUUID);
    // The partner's skill shows in the partner grid.
    std::vector<TItem> noItems;
    std::vector<TSkill> theirs{MakeSkill(30, kSpin, 200)};
    barter.OnDealing(static_cast<int32_t>(kPartner), noItems, theirs, 0, 0);
    EXPECT_EQ(barter.PartnerGrid().GetCellID(0), kSpin);
    // A cancelled barter hands the skill back to its cell, free again.
    barter.CloseWindow();
    EXPECT_EQ(CellID(0, 3), kSlash);
    EXPECT_FALSE(book.Page(0).IsLocked(3));
    EXPECT_EQ(barter.OwnGrid().GetItemCount(), 0);
    // A completed one takes it away for the partner's.
    offer();
    barter.OnReady();
    barter.OnEndBarter(static_cast<int32_t>(kPartner), noItems, theirs, 0);
    EXPECT_EQ(Client().FindSkillEntity(kSlashUUID), nullptr);
    EXPECT_NE(Client().FindSkillEntity(30), nullptr);
    for (int32_t cell = 0; cell < book.Page(0).GetCellCount(); ++cell)
        EXPECT_NE(book.Page(0).GetTempUUIDAt(cell), kSlashUUID) << cell;
}

TEST_F(SkillBookTradeTest, ASkillGoesOnSaleAtTheStandAndComesBackToTheBook) {
    Own().SetGold(1000);
    stand.Create();
    stand.Show();
    ASSERT_TRUE(stand.IsShow());
    Lift();
    TSkill* slash = main.Item().GetHoldSkill();
    const GUIPoint cell = stand.StandBox().GetCellPos(2);
    stand.OnLButtonUp(cell.x + 5, cell.y + 5);
    ASSERT_TRUE(stand.PriceBox().IsShow());
    // Cancelled, the price box gives the skill back to the cursor as the book's.
    const GUIPoint cancel = stand.PriceBox().SecondButton().GetPos();
    stand.OnLButtonUp(cancel.x + 2, cancel.y + 2);
    ASSERT_FALSE(stand.PriceBox().IsShow());
    EXPECT_TRUE(main.Item().IsHoldFrom(SkillInventory::kBoxID));
    EXPECT_EQ(main.Item().GetHoldSkill(), slash);
    stand.OnLButtonUp(cell.x + 5, cell.y + 5);
    ASSERT_TRUE(stand.PriceBox().IsShow());
    stand.PriceBox().EditBox().SetText("700");
    const GUIPoint ok = stand.PriceBox().FirstButton().GetPos();
    stand.OnLButtonUp(ok.x + 2, ok.y + 2);
    ASSERT_TRUE(Received(2029, 1));
    // Refused by the server, the skill goes back to its cell in the book.
    stand.OnResultError(83);
    EXPECT_EQ(CellID(0, 3), kSlash);
    EXPECT_FALSE(stand.IsShow());
    stand.Show();
    if (!book.IsShow()) book.Show(false);
    Lift();
    stand.OnLButtonUp(cell.x + 5, cell.y + 5);
    ASSERT_TRUE(stand.PriceBox().IsShow());
    stand.PriceBox().EditBox().SetText("700");
    stand.OnLButtonUp(ok.x + 2, ok.y + 2);
    ASSERT_TRUE(Received(2029, 2));
    EXPECT_EQ(Count(2028), 0u);
    for (const testserver::ClientMessage& m : server.GetReceived()) {
        if (m.type != 2029) continue;
        CNTPacket p = m.ToPacket();
        uint16_t type = 0, size = 0;
        int16_t uuid = 0;
        int32_t position = 0, price = 0;
        p >> type >> size >> uuid >> position >> price;
        EXPECT_EQ(uuid, kSlashUUID);
        EXPECT_EQ(position, 5002);
        EXPECT_EQ(price, 700);
    }
    // The server takes it: it leaves the book and shows at the stand.
    struct_SC_Goods placed;
    placed.m_Goods.SetTempUUID(300);
    placed.m_Goods.SetGoodsID(kSlash);
    placed.m_Goods.SetGoodsIndex(5002);
    placed.m_Goods.SetPrice(700);
    placed.m_nTempUUID = kSlashUUID;
    placed.m_nGold = 10;
    placed.m_nCharge = 28;
    stand.OnSkillToGoods(placed);
    EXPECT_FALSE(stand.IsPending());
    EXPECT_EQ(CellID(0, 3), 0);
    EXPECT_EQ(Client().FindSkillEntity(kSlashUUID), nullptr);
    EXPECT_EQ(stand.StandBox().GetCellID(2), kSlash);
    // Lifted from the stand and dropped on the book, it is asked back for its cell.
    stand.OnLButtonUp(cell.x + 5, cell.y + 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CPrivateStore::kBoxID));
    const GUIPoint home = book.CellPoint(0, 3);
    EXPECT_TRUE(stand.TakeBackSkill(home.x, home.y));
    ASSERT_TRUE(Received(2031, 1));
    EXPECT_EQ(Count(2030), 0u);
    EXPECT_TRUE(stand.IsPending());
    struct_GoodsToSkill back;
    back.m_Skill = MakeSkill(kSlashUUID, kSlash, kSlashIndex);
    back.m_nTempUUID = 300;
    stand.OnGoodsToSkill(back);
    EXPECT_FALSE(stand.IsPending());
    EXPECT_EQ(CellID(0, 3), kSlash);
    EXPECT_EQ(stand.StandBox().GetItemCount(), 0);
    stand.Close(false);
}

}  // namespace
}  // namespace skillbooktest
