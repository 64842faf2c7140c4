#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "client/windows/items/treasure.h"
#include "client/windows/items/ware_house.h"
#include "client/world/game_rule_data.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/world_records.h"
#include "platform/game_random.h"
#include "platform/single_object.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/client/windows/item_recipe_fixture.h"
#include "tools/testserver/client_requests.h"

namespace treasuretest {
namespace {

using invtest::kJewel;
using invtest::kRing;
using namespace std::chrono_literals;

constexpr int16_t kKeeper = 72;
constexpr int16_t kExchange = 40;
constexpr int32_t kPrize = 120001;
constexpr int16_t kJewelA = 2;
constexpr int16_t kJewelB = 3;
constexpr int16_t kRingUUID = 4;

/// The treasure window of a real window manager beside the inventory, opened for a keeper whose one
/// exchange gives the blade (120001) for two jewels (300001, shown) and a ring (210001, hidden) and 300
/// Dien. The bag holds two jewels and a ring.
class TreasureTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        PlaceServedNpc(kKeeper, "Keeper", 0);
        recipetest::AddTreasureExchange(kKeeper, kExchange, kPrize);
        if (HasFatalFailure()) return;
        treasure.Create();
        Own().SetGold(1000);
        Own(kJewelA, kJewel, 1002, 1);
        Own(kJewelB, kJewel, 1003, 1);
        Own(kRingUUID, kRing, 1004, 1);
        carry.ReloadItemList(0);
        treasure.SetActiveNpcID(kKeeper);
        treasure.Show();
        ASSERT_TRUE(treasure.IsShow());
        Mark();
    }
    CStandInErrorBox& Box() { return static_cast<CStandInErrorBox&>(main.ErrorBox()); }
    void Offer(int16_t uuid, int32_t cell) {
        TItem* item = Client().FindItemEntity(uuid)->GetItem();
        CItemBox& bag = carry.Page(0);
        ASSERT_TRUE(bag.SelectItem(item->GetItemIndex() - 1000));
        ASSERT_TRUE(bag.PickUpItem(GUIItem::kFromCarryBox, -1, false));
        const GUIPoint p = treasure.Offer(0).GetCellPos(cell);
        treasure.LButtonUp(p.x + 5, p.y + 5);
        EXPECT_FALSE(main.Item().IsHolding()) << "uuid " << uuid;
    }
    void OfferAll() {
        Offer(kJewelA, 0);
        Offer(kJewelB, 1);
        Offer(kRingUUID, 2);
    }
    /// The server's answer to the trade: the prize under the TempUUID at the index, the gold after it.
    void ScriptPrize(int16_t tempUUID, int16_t index, uint32_t status) {
        CSRequest<2024> reply;
        reply.item.SetTempUUID(tempUUID);
        reply.item.SetItemID(kPrize);
        reply.item.SetItemIndex(index);
        reply.gold = 700;
        reply.status = status;
        ScriptReply(reply);
    }
    void PressTrade() {
        const GUIPoint p = treasure.TradeButton().GetPos();
        treasure.LButtonUp(p.x + 3, p.y + 3);
    }

    CTreasure& treasure = *main.WindowOf<CTreasure>();
};

TEST_F(TreasureTest, TheViewShowsTheExchangeAndAHiddenMaterialMustBeGuessedIntoItsCell) {
    EXPECT_EQ(treasure.ResultName(), "thing");
    EXPECT_EQ(treasure.CostText(), "300");
    EXPECT_EQ(treasure.PageText(), "1 / 1");
    EXPECT_EQ(treasure.PictureName(), "treasure_picture.shd");
    EXPECT_EQ(treasure.View(0).GetCellID(0), kJewel);
    EXPECT_EQ(treasure.View(0).GetCellID(1), kJewel);
    EXPECT_EQ(treasure.View(0).GetCellID(2), kRing);
    EXPECT_EQ(treasure.View(0).GetCellTag(2), CTreasure::kHiddenTag);
    EXPECT_EQ(treasure.View(0).GetCellTag(0), CTreasure::kShownTag);
    treasure.OnDraw();
    EXPECT_EQ(treasure.HiddenMarks(), std::vector<int32_t>{2});

    Offer(kJewelA, 0);
    Offer(kRingUUID, 3);
    Offer(kJewelB, 1);
    EXPECT_FALSE(treasure.IsComplete()) << "the ring lies beside its cell";
    EXPECT_TRUE(carry.Page(0).IsLocked(4));
    // Lifted and put into its own cell, it completes the offer.
    const GUIPoint from = treasure.Offer(0).GetCellPos(3);
    treasure.LButtonUp(from.x + 5, from.y + 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CTreasure::kBoxID));
    const GUIPoint to = treasure.Offer(0).GetCellPos(2);
    treasure.LButtonUp(to.x + 5, to.y + 5);
    EXPECT_TRUE(treasure.IsComplete());
}

TEST_F(TreasureTest, ClearingAndAKeeperWithoutExchangesLeaveNoResultNameOrPageDrawn) {
    ASSERT_EQ(treasure.DrawnResultName(), "thing");
    ASSERT_EQ(treasure.DrawnPageText(), "1 / 1");
    ASSERT_TRUE(treasure.Close(false));
    EXPECT_EQ(treasure.DrawnResultName(), "");
    EXPECT_EQ(treasure.DrawnPageText(), "");
    // The first keeper again, then one without a list: nothing of the first stays on screen.
    treasure.Show();
    ASSERT_EQ(treasure.DrawnResultName(), "thing");
    PlaceServedNpc(kKeeper + 1, "Idle keeper", 1);
    treasure.SetActiveNpcID(kKeeper + 1);
    const GUIPoint retry = treasure.RetryButton().GetPos();
    treasure.LButtonUp(retry.x + 3, retry.y + 3);
    EXPECT_EQ(treasure.DrawnResultName(), "");
    EXPECT_EQ(treasure.DrawnPageText(), "");
    EXPECT_EQ(treasure.ResultName(), "");
}

TEST_F(TreasureTest, ADropOnTheBagFromAnyWindowAsksAgainWhetherThePrizeFits) {
    // One page, full but for the materials' cells and one place of the prize's 2 x 3 cells.
    Own().SetMaxInventorySlot(1);
    const std::set<int32_t> open{2, 3, 4, 42, 43, 48, 49, 54, 55};
    int16_t uuid = 100;
    for (int32_t cell = 0; cell < 60; ++cell)
        if (!open.count(cell)) Own(uuid++, kRing, static_cast<int16_t>(1000 + cell));
    carry.ReloadItemList(0);
    OfferAll();
    ASSERT_TRUE(treasure.IsComplete());
    // An item of the quick slots takes that place.
    TItem* quick = Own(90, kRing, 901);
    ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromQuickSlot, 0, kRing, quick, nullptr));
    const GUIPoint p = carry.Page(0).GetCellPos(42);
    Box().m_Shown.clear();
    EXPECT_EQ(carry.LButtonUp(p.x + 5, p.y + 5), 1);
    EXPECT_EQ(quick->GetItemIndex(), 1042);
    EXPECT_FALSE(treasure.IsComplete()) << "no place is left for the prize";
    EXPECT_TRUE(Box().m_Shown.empty()) << "the bag asks without the room notice";
}

TEST_F(TreasureTest, AnOfferedItemWithoutAPlaceInTheUsablePagesKeepsTheDoorOpen) {
    // The jewel comes from the second page, which stops being usable while it is offered; the first page
    // is full. The room test seeks each offered item a place in the usable pages, the cells of lent items
    // counting as free: the jewel finds none.
    Client().ClearItemEntities();
    Own().SetMaxInventorySlot(2);
    for (int16_t cell = 0; cell < 60; ++cell) Own(static_cast<int16_t>(100 + cell), kRing, 1000 + cell);
    Own(kJewelA, kJewel, 2000, 1);
    carry.ReloadItemList(0);
    ASSERT_TRUE(carry.Page(1).SelectItem(0));
    ASSERT_TRUE(carry.Page(1).PickUpItem(GUIItem::kFromCarryBox, -1, false));
    const GUIPoint offer = treasure.Offer(0).GetCellPos(0);
    treasure.LButtonUp(offer.x + 5, offer.y + 5);
    ASSERT_EQ(treasure.Offer(0).GetItemCount(), 1);
    Own().SetMaxInventorySlot(1);
    Box().m_Shown.clear();
    EXPECT_FALSE(treasure.Close(false));
    const GUIPoint retry = treasure.RetryButton().GetPos();
    treasure.LButtonUp(retry.x + 3, retry.y + 3);
    EXPECT_TRUE(treasure.IsShow());
    EXPECT_EQ(treasure.Offer(0).GetItemCount(), 1);
    EXPECT_EQ(Box().m_Shown, (std::vector<int32_t>{319, 319}));
    EXPECT_FALSE(main.CanClickWorld());
    // With the page usable again the jewel has its own cell back, and the door closes.
    Own().SetMaxInventorySlot(2);
    EXPECT_TRUE(main.CanClickWorld());
    EXPECT_TRUE(treasure.Close(false));
    EXPECT_EQ(Box().m_Shown, (std::vector<int32_t>{319, 319}));
    EXPECT_FALSE(carry.Page(1).IsLocked(0));

    // Away from the keeper the door closes all the same, without asking: the jewel goes back to the cell
    // it holds. Refused, the door would stay open undrawn and repeat its box every frame.
    treasure.Show();
    ASSERT_TRUE(carry.Page(1).SelectItem(0));
    ASSERT_TRUE(carry.Page(1).PickUpItem(GUIItem::kFromCarryBox, -1, false));
    treasure.LButtonUp(offer.x + 5, offer.y + 5);
    ASSERT_EQ(treasure.Offer(0).GetItemCount(), 1);
    Own().SetMaxInventorySlot(1);
    ASSERT_FALSE(treasure.CanReturnItems());
    Client().GetMyAvatarEntity()->SetAvtPos(900.0f, 0.0f, 0.0f);
    Box().m_Shown.clear();
    treasure.OnDraw();
    EXPECT_FALSE(treasure.IsShow());
    EXPECT_TRUE(Box().m_Shown.empty());
    EXPECT_FALSE(carry.Page(1).IsLocked(0));
    EXPECT_EQ(Client().FindItemEntity(kJewelA)->GetSlotPos(), 1);
}

TEST_F(TreasureTest, ClosingHandsTheOfferedItemsBackAndReleasesThemByTheBoxID) {
    OfferAll();
    EXPECT_EQ(Client().FindItemEntity(kRingUUID)->GetSlotPos(), CTreasure::kBoxID);
    EXPECT_TRUE(main.CanClickWorld()) << "the offered items have their own cells";
    EXPECT_TRUE(treasure.Close(false));
    for (int32_t cell : {2, 3, 4}) EXPECT_FALSE(carry.Page(0).IsLocked(cell)) << cell;
    EXPECT_EQ(Client().FindItemEntity(kRingUUID)->GetSlotPos(), 1) << "released by box 16, not window 22";
    EXPECT_EQ(treasure.RecipeIndex(), 0);
}

TEST_F(TreasureTest, ATradeReplacesTheMaterialsByThePrizeAndAFailureKeepsThem) {
    struct Case {
        const char* name;
        uint32_t status;
        int16_t prizeIndex;
        int random;
        bool traded;
        std::vector<int32_t> boxes;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"refused", 5, 1010, 0, false, {316}, {}},
        {"traded, odd draw",
         0,
         1010,
         1,
         true,
         {-1},
         {"Ah, you return with what I have asked.  Here is thing for the trouble."}},
        {"traded, even draw, hidden",
         0,
         -1,
         2,
         true,
         {-1, 318},
         {"Thank you very much.  Use this thing with care."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct FixedRandom : platform::GameRandom {
            explicit FixedRandom(int v) : value(v) {}
            int Next() override { return value; }
            int value;
        } random(c.random);
        CScopedInstall<platform::GameRandom> installRandom(random);
        ScriptPrize(9, c.prizeIndex, c.status);
        OfferAll();
        ASSERT_TRUE(treasure.IsComplete());
        Box().m_Shown.clear();
        Box().m_Texts.clear();
        PressTrade();
        // The prize goes to the bag's first free place, which the server is told when it moved it.
        const std::vector<uint16_t> requests = Requests(2024);
        EXPECT_EQ(std::count(requests.begin(), requests.end(), uint16_t{2024}), 1);
        CSRequest<2024> sent;
        const std::vector<testserver::ClientMessage> received = server.GetReceived();
        const auto request = std::find_if(received.rbegin(), received.rend(),
                                          [](const testserver::ClientMessage& m) { return m.type == 2024; });
        ASSERT_TRUE(testserver::ReadClientRequest(*request, sent));
        EXPECT_EQ(sent.value, kExchange);
        EXPECT_EQ(sent.materials, (std::vector<int16_t>{kJewelA, kJewelB, kRingUUID}));
        EXPECT_EQ(Client().FindItemEntity(9) != nullptr, c.traded);
        EXPECT_EQ(Client().FindItemEntity(kJewelA) == nullptr, c.traded);
        EXPECT_EQ(Own().GetGold(), c.traded ? 700u : 1000u);
        EXPECT_EQ(Box().m_Shown, c.boxes);
        EXPECT_EQ(Box().m_Texts, c.texts);
        EXPECT_EQ(treasure.Offer(0).GetItemCount(), c.traded ? 0 : 3);
        EXPECT_EQ(treasure.View(0).GetCellID(0), kJewel) << "the view is the keeper's first exchange again";
        // Everything back as it was for the next case.
        treasure.Close(false);
        Client().ClearItemEntities();
        Own().SetGold(1000);
        Own(kJewelA, kJewel, 1002, 1);
        Own(kJewelB, kJewel, 1003, 1);
        Own(kRingUUID, kRing, 1004, 1);
        carry.ReloadItemList(0);
        treasure.Show();
        Mark();
    }
}

// One TempUUID in two cells of the offer (the same record placed twice, or two records the server named
// alike): the server hears of the item once, and the trade takes it once.
TEST_F(TreasureTest, TheSameTempUUIDInTwoCellsIsSentOnce) {
    struct Case {
        const char* name;
        int32_t page, cell;
        bool sameRecord;
    };
    const Case cases[] = {
        {"the same record on the next page", 1, 0, true},
        {"another record of the same TempUUID beside the materials", 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptPrize(9, 1010, 0);
        OfferAll();
        TItem* jewel = Client().FindItemEntity(kJewelA)->GetItem();
        TItem twin = *jewel;
        ASSERT_TRUE(treasure.Offer(c.page).PushItem(
            static_cast<int16_t>(c.cell), kJewel, c.sameRecord ? jewel : &twin, nullptr, CTreasure::kBoxID));
        treasure.RequestExchange();
        const std::vector<testserver::ClientMessage> received = server.GetReceived();
        const auto request = std::find_if(received.rbegin(), received.rend(),
                                          [](const testserver::ClientMessage& m) { return m.type == 2024; });
        ASSERT_NE(request, received.rend());
        CSRequest<2024> sent;
        ASSERT_TRUE(testserver::ReadClientRequest(*request, sent));
        EXPECT_EQ(sent.materials, (std::vector<int16_t>{kJewelA, kJewelB, kRingUUID}));
        EXPECT_EQ(Client().FindItemEntity(kJewelA), nullptr) << "taken by the trade";
        EXPECT_NE(Client().FindItemEntity(9), nullptr) << "the prize";
        for (int32_t page = 0; page < 3; ++page) EXPECT_EQ(treasure.Offer(page).GetItemCount(), 0) << page;
        // Everything back as it was for the next case.
        treasure.Close(false);
        Client().ClearItemEntities();
        Own().SetGold(1000);
        Own(kJewelA, kJewel, 1002, 1);
        Own(kJewelB, kJewel, 1003, 1);
        Own(kRingUUID, kRing, 1004, 1);
        carry.ReloadItemList(0);
        treasure.Show();
        Mark();
    }
}

TEST_F(TreasureTest, AMaterialTheServerTakesWhileTheTradeWaitsIsLeftOutOfTheRemoval) {
    ScriptPrize(9, -1, 0);
    // The trade dispatches what arrives while it waits: the server takes a jewel before it answers.
    TakeOnRequest(2024, kJewelB);
    OfferAll();
    ASSERT_TRUE(treasure.IsComplete());
    PressTrade();
    server.SetOnMessage({});
    EXPECT_NE(Client().FindItemEntity(9), nullptr) << "the prize";
    for (const int16_t uuid : {kJewelA, kJewelB, kRingUUID})
        EXPECT_EQ(Client().FindItemEntity(uuid), nullptr);
    EXPECT_EQ(treasure.Offer(0).GetItemCount(), 0);
}

/// The prize comes under a TempUUID the bag (true) or the warehouse (false) holds.
class TreasurePrizeIDTest : public TreasureTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TreasurePrizeIDTest, APrizeUnderATempUUIDStillHeldIsRefusedAndTheHeldItemShowsOnce) {
    constexpr int16_t kSpare = 6;
    const bool inBag = GetParam();
    if (!inBag) wareHouse.Bank().AddItem(invtest::MakeItem(kSpare, invtest::kRing2, 105));
    const TItem* spare =
        inBag ? Own(kSpare, invtest::kRing2, 1005, 1) : wareHouse.Bank().FindItemEntity(kSpare)->GetItem();
    carry.ReloadItemList(0);
    ScriptPrize(kSpare, 1010, 0);
    OfferAll();
    ASSERT_TRUE(treasure.IsComplete());
    PressTrade();
    if (inBag) {
        ASSERT_EQ(Client().FindItemEntity(kSpare)->GetItem(), spare);
    } else {
        ASSERT_EQ(wareHouse.Bank().FindItemEntity(kSpare)->GetItem(), spare);
        EXPECT_EQ(Client().FindItemEntity(kSpare), nullptr) << "the warehouse's id in the bag";
    }
    EXPECT_EQ(spare->GetItemID(), invtest::kRing2);
    int shown = 0;
    for (int32_t n = 0; n < carry.Page(0).GetCellCount(); ++n)
        if (carry.Page(0).GetCellID(n) > 0 && carry.Page(0).GetTempUUIDAt(n) == kSpare) ++shown;
    EXPECT_EQ(shown, inBag ? 1 : 0);
    EXPECT_EQ(Own().GetGold(), 700u) << "the trade itself went through";
}

INSTANTIATE_TEST_SUITE_P(HeldBy, TreasurePrizeIDTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("TheBag") : std::string("TheWarehouse");
                         });

TEST_F(TreasureTest, WithoutAReplyTheOfferStaysAndTheKeeperIsNotCalledBusy) {
    ScriptNoReply(2024);
    OfferAll();
    PressTrade();
    EXPECT_TRUE(Box().m_Shown.empty());
    EXPECT_EQ(treasure.Offer(0).GetItemCount(), 3);
    EXPECT_EQ(Own().GetGold(), 1000u);
}

TEST_F(TreasureTest, WithNoRequestIdFreeTheKeeperIsBusyAndTheOfferStays) {
    OfferAll();
    ASSERT_TRUE(treasure.IsComplete());
    Box().m_Shown.clear();
    {
        // Every request id waits for a reply: the trade cannot take one, and the connection stays up.
        const HeldRequestIDs held(Client());
        ASSERT_EQ(held.Count(), CNTProxy::kMaxRequestID);
        PressTrade();
        EXPECT_TRUE(Client().IsConnected());
    }
    EXPECT_EQ(Box().m_Shown, std::vector<int32_t>{316});
    EXPECT_EQ(treasure.Offer(0).GetItemCount(), 3);
    EXPECT_NE(Client().FindItemEntity(kJewelA), nullptr);
    EXPECT_EQ(Own().GetGold(), 1000u);
}

/// A keeper of its own, with exchanges of one material each (an id without a template, or none at all,
/// where a test asks for it); a negative entry in the list is a gap.
struct KeeperExchange {
    int16_t id;
    int32_t material;  // 0: none
};

class TreasureKeepersTest : public TreasureTest {
protected:
    void AddKeeper(int16_t npc, uint32_t entityKey, const std::vector<KeeperExchange>& exchanges) {
        PlaceServedNpc(npc, "Keeper", entityKey);
        CTreasureData& data = GetGameData().m_Treasures;
        std::vector<int16_t> ids;
        for (const KeeperExchange& e : exchanges) {
            ids.push_back(e.id);
            if (e.id < 0) continue;
            CTreasureTemplate& box = data.NextBox();
            box.m_nBoxID = e.id;
            box.m_nValue = kPrize;
            box.m_nValues10[0] = e.material;
            box.m_nShorts4[0] = e.material ? 1 : 0;
            box.m_nValue34 = 300;
            box.m_strText = "treasure_picture.shd";
            ASSERT_TRUE(data.KeepBox());
        }
        std::span<int16_t> list = data.Lists().NewValues(ids.size());
        std::copy(ids.begin(), ids.end(), list.begin());
        ASSERT_TRUE(data.Lists().Add(npc, list));
    }
    void Click(CLogInButton& button) {
        const GUIPoint p = button.GetPos();
        treasure.LButtonUp(p.x + 3, p.y + 3);
    }
};

TEST_F(TreasureKeepersTest, TheArrowsStepThroughTheExchangesAndEveryResetStartsFromTheFirst) {
    AddKeeper(kKeeper + 2, 2, {{41, kJewel}, {42, kRing}, {-1, 0}});
    treasure.SetActiveNpcID(kKeeper + 2);
    Click(treasure.RetryButton());
    ASSERT_EQ(treasure.View(0).GetCellID(0), kJewel);
    // One view page: the page arrow goes nowhere.
    Click(treasure.NextPageButton());
    EXPECT_EQ(treasure.PageText(), "1 / 1");
    Click(treasure.NextRecipeButton());
    ASSERT_EQ(treasure.RecipeIndex(), 1);
    EXPECT_EQ(treasure.View(0).GetCellID(0), kRing);
    // Try again shows the first exchange again.
    Click(treasure.RetryButton());
    EXPECT_EQ(treasure.RecipeIndex(), 0);
    EXPECT_EQ(treasure.View(0).GetCellID(0), kJewel);
    // The gap after the last exchange sends the index back to the first.
    Click(treasure.NextRecipeButton());
    ASSERT_EQ(treasure.RecipeIndex(), 1);
    Click(treasure.NextRecipeButton());
    EXPECT_EQ(treasure.RecipeIndex(), 0);
}

TEST_F(TreasureKeepersTest, AnUnknownMaterialIsNotAllowedAndAnExchangeOfNothingNeverCompletes) {
    AddKeeper(kKeeper + 3, 3, {{43, 300099}});
    treasure.SetActiveNpcID(kKeeper + 3);
    Box().m_Shown.clear();
    Click(treasure.RetryButton());
    EXPECT_EQ(Box().m_Shown, std::vector<int32_t>{309});
    AddKeeper(kKeeper + 4, 4, {{44, 0}});
    treasure.SetActiveNpcID(kKeeper + 4);
    Click(treasure.RetryButton());
    ASSERT_EQ(treasure.View(0).GetItemCount(), 0);
    EXPECT_FALSE(treasure.IsComplete());
}

TEST_F(TreasureTest, DropsAreRefusedByTheirSourceAndTheTradeButtonWaitsForACompleteOffer) {
    const GUIPoint cell = treasure.Offer(0).GetCellPos(0);
    main.Item().HoldItem(GUIItem::kFromEquipment, 0, kRing, nullptr, nullptr);
    Box().m_Shown.clear();
    treasure.LButtonUp(cell.x + 5, cell.y + 5);
    EXPECT_EQ(Box().m_Shown, std::vector<int32_t>{293});
    main.Item().ResetItem();
    host.sounds.clear();
    main.Item().HoldItem(CWareHouse::kBoxID, 0, kRing, nullptr, nullptr);
    treasure.LButtonUp(cell.x + 5, cell.y + 5);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"error.wav"});
    EXPECT_TRUE(main.Item().IsHolding());
    // The close and retry buttons take no click while the hand is full.
    const GUIPoint o = treasure.Origin();
    treasure.LButtonUp(o.x + 254 - 42 + 3, o.y + 5);
    EXPECT_TRUE(treasure.IsShow());
    main.Item().ResetItem();
    Offer(kJewelB, 1);
    main.Item().HoldItem(CWareHouse::kBoxID, 0, kRing, nullptr, nullptr);
    const GUIPoint retry = treasure.RetryButton().GetPos();
    treasure.LButtonUp(retry.x + 3, retry.y + 3);
    EXPECT_EQ(treasure.Offer(0).GetItemCount(), 1);
    main.Item().ResetItem();
    treasure.LButtonUp(retry.x + 3, retry.y + 3);
    ASSERT_EQ(treasure.Offer(0).GetItemCount(), 0);
    // Below the offer area the last painted row takes no drop.
    TItem* jewel = Client().FindItemEntity(kJewelA)->GetItem();
    ASSERT_TRUE(carry.Page(0).SelectItem(jewel->GetItemIndex() - 1000));
    ASSERT_TRUE(carry.Page(0).PickUpItem(GUIItem::kFromCarryBox, -1, false));
    treasure.LButtonUp(o.x + 100, o.y + 420);
    EXPECT_EQ(main.Item().GetHoldItem(), jewel);
    main.Item().RestoreItem();
    // Incomplete, the trade button sends nothing.
    Offer(kJewelA, 0);
    ASSERT_FALSE(treasure.IsComplete());
    PressTrade();
    const std::vector<uint16_t> requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), uint16_t{2024}), 0);
    // Closing closes the inventory with it.
    EXPECT_TRUE(treasure.Close(false));
    EXPECT_FALSE(inventory.IsShow());
}

TEST_F(TreasureTest, TooltipsShowThePrizeAndShownMaterialsButNeverAHiddenOne) {
    struct Case {
        const char* over;
        std::function<GUIPoint()> at;
        int32_t report;
    };
    const auto cellAt = [&](int32_t n) {
        const GUIPoint p = treasure.View(0).GetCellPos(n);
        return GUIPoint{p.x + 5, p.y + 5};
    };
    // In this order: a case that sets no target leaves the last one, none before the first.
    const Case cases[] = {
        {"the hidden material", [&] { return cellAt(2); }, -1},
        {"a shown material", [&] { return cellAt(0); }, kJewel},
        {"the picture",
         [&] {
             return GUIPoint{treasure.Origin().x + 120, treasure.Origin().y + 150};
         },
         kPrize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        const GUIPoint p = c.at();
        gui.m_State.mouseX = p.x;
        gui.m_State.mouseY = p.y;
        treasure.OnDraw();
        EXPECT_EQ(main.Item().GetReportID(), c.report);
    }
}

TEST_F(TreasureTest, ShortOfDienTheKeeperSaysSoEvenWhenTheBagAsksQuietly) {
    Own().SetGold(299);
    OfferAll();
    EXPECT_FALSE(treasure.IsComplete());
    ASSERT_FALSE(Box().m_Shown.empty());
    EXPECT_EQ(Box().m_Shown.back(), 183);
    // A drop on the bag asks again without the room notice, but the shortage is told.
    Box().m_Shown.clear();
    TItem* quick = Own(90, kRing, 901);
    ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromQuickSlot, 0, kRing, quick, nullptr));
    const GUIPoint p = carry.Page(0).GetCellPos(30);
    carry.LButtonUp(p.x + 5, p.y + 5);
    ASSERT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(Box().m_Shown, std::vector<int32_t>{183});
}

}  // namespace
}  // namespace treasuretest
