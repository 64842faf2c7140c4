/*
 * Plays the chieftain's lottery through its window: a sack and two jewels are offered, one of four
 * prize kinds is chosen, and the claim goes out as request 2038. The tests follow the items by
 * their bag locks, slot positions and entities, and the outcome by message boxes, green chat lines
 * and the chieftain's speech. A reply has to be scripted before the claim is pressed, and the
 * recorded boxes cleared just before it. Tests that loop over cases rebuild the bag and reopen the
 * window at the end of each pass, because a claim consumes the offer and a refusal closes the
 * window.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/windows/items/gamble_gift_interface.h"
#include "client/windows/items/gamble_interface.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/game_rule_data.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/world_records.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/client/windows/item_recipe_fixture.h"
#include "tools/testserver/client_requests.h"

namespace gambletest {
namespace {

using invtest::kBlade;
using invtest::kJewel;
using invtest::kRing;
using invtest::kRing2;
using namespace std::chrono_literals;

constexpr int16_t kChief = 73;
constexpr int16_t kRecipe = 5;
constexpr int16_t kSackUUID = 2;
constexpr int16_t kJewelA = 3;
constexpr int16_t kJewelB = 4;
// Unlike the sack and the jewels, this ring's id is not its cell: it has id 6 but lies in cell 5,
// so its lock is asked for with 5.
constexpr int16_t kStrayRing = 6;
constexpr uint64_t kGold = 1000;

/// The lottery of a real window manager beside the inventory, opened for a chieftain whose first recipe
/// takes the sack (210002) and two jewels (300001) for 300 Dien and offers all four prize kinds, the
/// coupon being the blade (120001). The bag holds the sack, two jewels and a ring.
class GambleTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        PlaceServedNpc(kChief, "Chieftain", 0);
        recipetest::AddLotteryRecipe(kChief, kRecipe);
        // A failed ASSERT inside the recipe helper returns only from that helper, so the setup has
        // to stop itself here.
        if (HasFatalFailure()) return;
        gamble.Create();
        Own().SetGold(kGold);
        Own().SetExp(50);
        FillBag();
        gamble.SetActiveNpcID(kChief);
        gamble.Show();
        ASSERT_TRUE(gamble.IsShow());
        Mark();
    }
    void FillBag() {
        Own(kSackUUID, kRing2, 1002, 1);
        Own(kJewelA, kJewel, 1003, 1);
        Own(kJewelB, kJewel, 1004, 1);
        Own(kStrayRing, kRing, 1005, 1);
        carry.ReloadItemList(0);
    }
    CStandInErrorBox& Box() { return static_cast<CStandInErrorBox&>(main.ErrorBox()); }
    // Takes an item of the bag's first page into the hand. The index less 1000 is the cell, so the
    // helper works only for indices from 1000 to 1059.
    void Lift(int16_t uuid) {
        TItem* item = Client().FindItemEntity(uuid)->GetItem();
        CItemBox& bag = carry.Page(0);
        ASSERT_TRUE(bag.SelectItem(item->GetItemIndex() - 1000));
        ASSERT_TRUE(bag.PickUpItem(GUIItem::kFromCarryBox, -1, false));
    }
    // The same click does two things: with an item in the hand it puts it down, with an empty hand
    // it lifts what lies in the cell. The 5 pixels move the point off the cell's corner.
    void Click(CItemBox& grid, int32_t cell) {
        const GUIPoint p = grid.GetCellPos(cell);
        gamble.LButtonUp(p.x + 5, p.y + 5);
    }
    void Press(CLogInButton& b) {
        const GUIPoint p = b.GetPos();
        gamble.LButtonUp(p.x + 3, p.y + 3);
    }
    // Lays out the exact offer the recipe asks for, the jewels in cells 0 and 1 of the first
    // material page. The hand carries one item, so each lift is followed by its click before the
    // next.
    void OfferAll() {
        Lift(kSackUUID);
        Click(gamble.OfferBox(), 0);
        Lift(kJewelA);
        Click(gamble.Material(0), 0);
        Lift(kJewelB);
        Click(gamble.Material(0), 1);
        EXPECT_FALSE(main.Item().IsHolding());
    }
    void ClearBoxes() {
        Box().m_Shown.clear();
        Box().m_Texts.clear();
    }
    /// The server answers the claim with one item prize, the lottery's 300 Dien taken.
    void ScriptItemPrize(int16_t tempUUID, int32_t itemID, int16_t itemIndex) {
        CSRequest<2038> reply;
        TItem prize;
        prize.SetTempUUID(tempUUID);
        prize.SetItemID(itemID);
        prize.SetItemIndex(itemIndex);
        reply.items = {prize};
        // This is the new total and not the price: 1000 - 300 = 700.
        reply.gold2 = kGold - 300;
        reply.status = 0;
        testserver::ScriptRequestReply(server, reply);
    }

    CGambleInterface& gamble = *main.WindowOf<CGambleInterface>();
    // Shares the window manager with the lottery window, so cancelling through it acts on the item
    // lifted from there.
    CItemWindowProc proc{main};
};

TEST_F(GambleTest, TheViewShowsTheRecipeAndOnlyTheExactLayoutCompletesIt) {
    EXPECT_EQ(gamble.RequiredView().GetCellID(0), kRing2);
    EXPECT_EQ(gamble.View(0).GetCellID(0), kJewel);
    EXPECT_EQ(gamble.View(0).GetCellID(1), kJewel);
    EXPECT_EQ(gamble.View(0).GetCellID(2), 0);
    EXPECT_EQ(gamble.ViewPageCount(), 1);
    EXPECT_EQ(gamble.CostText(), "300");
    EXPECT_TRUE(gamble.HasCost());
    // The position in this list is the button's index, which ChoiceButton, ChoiceLabel and
    // ChosenChoice use too: index 3 is the coupon.
    EXPECT_EQ(gamble.ShownChoices(),
              (std::vector<int16_t>{GAMBLE_ITEM, GAMBLE_DIEN, GAMBLE_EXP, GAMBLE_COUPON}));
    EXPECT_EQ(gamble.ChoiceLabel(0), "Trade in for an item");
    EXPECT_EQ(gamble.ChoiceLabel(3), "Exchange for thing");

    // A wrong sack is named at once and stays locked under box 21 until it goes back.
    ClearBoxes();
    Lift(kStrayRing);
    Click(gamble.OfferBox(), 0);
    EXPECT_EQ(Box().m_Shown, std::vector<int32_t>{665});
    EXPECT_TRUE(carry.Page(0).IsLocked(5));
    // The hand is empty now, so this click lifts the ring out again. The gift window's offer box
    // does not allow that.
    Click(gamble.OfferBox(), 0);
    ASSERT_TRUE(main.Item().IsHoldFrom(CGambleInterface::kBoxID));
    // The answer is false even though the ring does go back, so the cell is what shows the result.
    EXPECT_FALSE(proc.CancelHeldItem());
    EXPECT_EQ(gamble.OfferBox().GetCellID(0), kRing) << "a cancelled drag goes back to the offer box";
    Press(gamble.RetryButton());
    EXPECT_FALSE(carry.Page(0).IsLocked(5));

    Lift(kSackUUID);
    Click(gamble.OfferBox(), 0);
    Lift(kJewelA);
    Click(gamble.Material(0), 0);
    Lift(kJewelB);
    // The recipe wants this jewel in cell 1. In cell 4 the item is right but the layout is not.
    Click(gamble.Material(0), 4);
    EXPECT_FALSE(gamble.IsComplete()) << "the second jewel lies below its cell";
    // Lifted, then put back by a cancelled drag, it stays among the materials; moved to its cell it
    // completes.
    Click(gamble.Material(0), 4);
    ASSERT_TRUE(main.Item().IsHoldFrom(CGambleInterface::kBoxID));
    EXPECT_FALSE(proc.CancelHeldItem());
    // The cancelled drag does not return the jewel to cell 4 but drops it into cell 1, next to the
    // jewel in cell 0. That happens to be the recipe's layout, so the offer becomes complete
    // without another click.
    EXPECT_EQ(gamble.Material(0).GetCellID(1), kJewel);
    EXPECT_TRUE(gamble.IsComplete());
    // A complete offer does not choose a prize by itself; -1 means no button has been pressed yet.
    EXPECT_EQ(gamble.ChosenChoice(), -1);
    Press(gamble.ChoiceButton(1));
    EXPECT_EQ(gamble.ChosenChoice(), 1);
}

TEST_F(GambleTest, ShortOfDienByOneTheOfferStaysIncompleteAndTheCostItselfIsEnough) {
    // The two sides of the price of 300: one Dien short, and exactly enough with nothing left
    // over.
    for (const uint64_t gold : {299ull, 300ull}) {
        SCOPED_TRACE(gold);
        Own().SetGold(gold);
        ClearBoxes();
        OfferAll();
        EXPECT_EQ(gamble.IsComplete(), gold == 300);
        // Only the presence of box 183 is asked for, not how often it was shown while the three
        // items went in.
        EXPECT_EQ(std::count(Box().m_Shown.begin(), Box().m_Shown.end(), 183) > 0, gold == 299);
        // Puts the items back into the bag, from where the next pass lifts them again.
        Press(gamble.RetryButton());
    }
}

TEST_F(GambleTest, AClaimHandsOutTheChosenPrizeOrClosesAndGivesEverythingBack) {
    // The announced gain is the new total less the old one: 4294968301 - 1000 = 4294967301. Cut to
    // 32 bits it would read 5, so the case fails if any step narrows the amount.
    constexpr uint64_t kAcross = kGold + (uint64_t{1} << 32) + 5;
    struct Case {
        const char* name;
        int32_t choice;  // button index
        uint32_t status;
        int16_t prizeIndex;
        uint64_t newGold;
        uint64_t newExp;
        bool claimed;
        std::vector<int32_t> boxes;
        std::vector<std::string> texts;
        // Empty means the speech is not checked for this case, not that the chieftain is silent.
        std::string speech;
    };
    // The gain is measured against the 1000 Dien held before the claim. UINT64_MAX less 1000 gives
    // the 18446744073709550615 in the text, too large for a signed 64-bit number. A new total of
    // 700 lies below 1000, so there is no gain to announce, yet the claim counts. Experience rises
    // from 50 by exactly 2^32, which would be 0 if cut to 32 bits.
    const Case cases[] = {
        {"item",
         0,
         0,
         1010,
         kGold - 300,
         50,
         true,
         {-1},
         {"You have received a thing as a gift from the chieftain."},
         "Well done, open your back and see that my gift is there."},
        {"item with no place",
         0,
         0,
         -1,
         kGold - 300,
         50,
         true,
         {664},
         {},
         "You did well.  Since your bag seems to be full, I'll leave the gift on the ground."},
        {"Dien across 2^32",
         1,
         0,
         0,
         kAcross,
         50,
         true,
         {-1},
         {"You have received 4294967301 Dien as a gift from the chieftain."},
         "Well done, open your back and see that my gift is there."},
        {"Dien to the top",
         1,
         0,
         0,
         UINT64_MAX,
         50,
         true,
         {-1},
         {"You have received 18446744073709550615 Dien as a gift from the chieftain."},
         "Well done, open your back and see that my gift is there."},
        {"Dien without a gain", 1, 0, 0, kGold - 300, 50, true, {}, {}, ""},
        {"experience across 2^32",
         2,
         0,
         0,
         kGold,
         50 + (uint64_t{1} << 32),
         true,
         {-1},
         {"You have received 4294967296 experience as a gift from the chieftain."},
         "Well done, open your back and see that my gift is there."},
        {"coupon",
         3,
         0,
         0,
         kGold,
         50,
         true,
         {-1},
         {"You have received a thing coupon from the chieftain."},
         "Well done, open your back and see that my gift is there."},
        {"refused", 0, 7, 1010, kGold, 50, false, {663}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSRequest<2038> reply;
        TItem prize;
        prize.SetTempUUID(9);
        prize.SetItemID(kBlade);
        prize.SetItemIndex(c.prizeIndex);
        reply.items = {prize};
        // The reply carries an item prize (id 9), a coupon (id 10) and both totals in every case,
        // whatever was chosen. The checks below can therefore show that only the chosen kind is
        // applied.
        reply.item.SetTempUUID(10);
        reply.item.SetItemID(kBlade);
        reply.item.SetItemIndex(1010);
        // Despite its name this field brings the new experience total; the Dien total comes in
        // gold2.
        reply.gold = c.newExp;
        reply.gold2 = c.newGold;
        reply.status = c.status;
        ScriptReply(reply);
        OfferAll();
        ASSERT_TRUE(gamble.IsComplete());
        Press(gamble.ChoiceButton(c.choice));
        // Cleared after the choice and before the claim, so that what is compared below comes from
        // the claim alone.
        ClearBoxes();
        Press(gamble.ClaimButton());
        const std::vector<uint16_t> requests = Requests(2038);
        EXPECT_EQ(std::count(requests.begin(), requests.end(), uint16_t{2038}), 1);
        const std::vector<testserver::ClientMessage> received = server.GetReceived();
        const auto request = std::find_if(received.rbegin(), received.rend(),
                                          [](const testserver::ClientMessage& m) { return m.type == 2038; });
        CSRequest<2038> sent;
        ASSERT_TRUE(testserver::ReadClientRequest(*request, sent));
        EXPECT_EQ(sent.value1, kRecipe);
        EXPECT_EQ(sent.value2, kSackUUID);
        // The ids follow the order of the material cells: jewel A lies in cell 0, jewel B in cell
        // 1.
        EXPECT_EQ(sent.materials, (std::vector<int16_t>{kJewelA, kJewelB}));
        // The request counts the prize kinds from 1: the coupon, button 3, goes out as 4.
        EXPECT_EQ(sent.value4, c.choice + 1);
        EXPECT_EQ(Box().m_Shown, c.boxes);
        EXPECT_EQ(Box().m_Texts, c.texts);
        // The same words go to the chat as a system line in green, (102, 255, 102) packed red first.
        constexpr Rgba kPrizeGreen{102, 255, 102, 255};
        std::vector<std::string> green;
        for (const auto& line : host.chat)
            if (line.type == 7 && line.colour == kPrizeGreen) green.push_back(line.text);
        EXPECT_EQ(green, c.texts);
        host.chat.clear();
        EXPECT_EQ(Client().FindItemEntity(kSackUUID) == nullptr, c.claimed);
        EXPECT_EQ(Client().FindItemEntity(kJewelB) == nullptr, c.claimed);
        // An item prize becomes an entity only if the claim was accepted, the item button was
        // chosen and the reply gave it a place.
        const bool itemPrize = c.claimed && c.choice == 0 && c.prizeIndex != -1;
        EXPECT_EQ(Client().FindItemEntity(9) != nullptr, itemPrize);
        EXPECT_EQ(Client().FindItemEntity(10) != nullptr, c.claimed && c.choice == 3);
        // The Dien total in the reply is taken over only for the Dien prize. In the item case
        // gold2 is 700, but the player's gold is still expected to be 1000.
        EXPECT_EQ(Own().GetGold(), c.choice == 1 && c.claimed ? c.newGold : kGold);
        EXPECT_EQ(Own().GetExp(), c.choice == 2 && c.claimed ? c.newExp : 50u);
        if (!c.speech.empty()) {
            EXPECT_EQ(gamble.SpeechText(), c.speech);
        }
        EXPECT_EQ(gamble.IsShow(), c.claimed) << "a refusal closes the window";
        // The choice is dropped after a refusal as well as after a success, so the next claim
        // needs a fresh press.
        EXPECT_EQ(gamble.ChosenChoice(), -1);
        if (c.claimed) {
            EXPECT_EQ(gamble.RequiredView().GetCellID(0), kRing2) << "the recipe is shown again";
            EXPECT_EQ(gamble.OfferBox().GetItemCount(), 0);
        } else {
            // The sack and the two jewels came from these cells; a lock left behind would keep the
            // player from moving them.
            for (int32_t cell : {2, 3, 4}) EXPECT_FALSE(carry.Page(0).IsLocked(cell)) << cell;
            EXPECT_EQ(Client().FindItemEntity(kJewelA)->GetSlotPos(), 1);
        }
        // Everything back as it was for the next case.
        gamble.Close(false);
        // The ids come back with FillBag, so the old entities go first. Gold and experience are
        // reset because the Dien and experience cases changed them, and the gains are worked out
        // from 1000 and 50.
        Client().ClearItemEntities();
        Own().SetGold(kGold);
        Own().SetExp(50);
        FillBag();
        gamble.Show();
        Mark();
    }
}

TEST_F(GambleTest, BothGambleWindowsShowTheLeftPartOfTheNpcsPicture) {
    CGambleGiftInterface& gift = *main.WindowOf<CGambleGiftInterface>();
    // The fixture creates only the lottery window, so the gift window is created here before its
    // portrait is read.
    gift.Create();
    for (const CGUIWindow* portrait : {&gamble.Portrait(), &gift.Portrait()}) {
        // Exact comparison of floats works here because 0.5390625 (69/128) and 0.4375 (7/16) have
        // exact binary forms. The upper edge has the larger v coordinate, 1.0.
        EXPECT_EQ((std::array<float, 4>{portrait->m_fUL, portrait->m_fVT, portrait->m_fUR, portrait->m_fVB}),
                  (std::array<float, 4>{0.0f, 1.0f, 0.5390625f, 0.4375f}));
    }
}

TEST_F(GambleTest, AThousandPrizesOfUnknownItemsAreSkipped) {
    CSRequest<2038> reply;
    // The prizes get ids 100 to 1099, clear of the bag's own ids, and item numbers 990000 to
    // 990999.
    for (int16_t n = 0; n < 1000; ++n) {
        TItem prize;
        prize.SetTempUUID(static_cast<int16_t>(100 + n));
        prize.SetItemID(990000 + n);
        prize.SetItemIndex(1010);
        reply.items.push_back(prize);
    }
    reply.status = 0;
    ScriptReply(reply);
    OfferAll();
    Press(gamble.ChoiceButton(0));
    ClearBoxes();
    Press(gamble.ClaimButton());
    // No prize is named, and the missing ones are not reported as a full bag either.
    EXPECT_TRUE(Box().m_Shown.empty());
    EXPECT_EQ(Client().FindItemEntity(100), nullptr);
    EXPECT_EQ(Client().FindItemEntity(kSackUUID), nullptr) << "the claim itself went through";
    EXPECT_TRUE(gamble.IsShow());
}

TEST_F(GambleTest, AnItemPrizeIsHandedOutOnlyWhenTheBagHasRoomForIt) {
    // Both usable pages full but for the three cells the sack and the jewels free when they are taken:
    // a 1 x 1 prize fits there, the 2 x 3 blade does not.
    struct Case {
        const char* what;
        int32_t prize;
        bool placed;
    };
    const Case cases[] = {{"a ring", kRing2, true}, {"a blade", kBlade, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fillers take ids from 100 upwards: 56 on the first page and 60 on the second, so 100
        // to 215. They stay clear of the offer's ids and of the prize's id 9.
        int16_t filler = 100;
        for (int16_t index : {int16_t{1000}, int16_t{2000}})
            for (int16_t cell = 0; cell < 60; ++cell)
                if (index == 2000 || cell < 2 || cell > 5)
                    Own(filler++, kRing, static_cast<int16_t>(index + cell));
        carry.ReloadItemList(0);
        // Offered items keep their cells until the claim takes them. The ring can be placed only
        // if room is looked for after the sack and the jewels are gone.
        ASSERT_EQ(carry.FindFreeSpace(kRing2), -1) << "the bag is full before the claim";
        // Index 1010 names cell 10, which a filler holds, so the ring's success cannot rest on
        // that cell being free.
        ScriptItemPrize(9, c.prize, 1010);
        OfferAll();
        ASSERT_TRUE(gamble.IsComplete());
        Press(gamble.ChoiceButton(0));
        ClearBoxes();
        Press(gamble.ClaimButton());
        ASSERT_EQ(Client().FindItemEntity(kSackUUID), nullptr) << "the claim went through";
        EXPECT_EQ(Client().FindItemEntity(9) != nullptr, c.placed);
        // Too little room does not undo the claim: the offer is spent, and box 664 and the speech
        // tell that the gift is left on the ground.
        EXPECT_EQ(Box().m_Shown, c.placed ? std::vector<int32_t>{-1} : std::vector<int32_t>{664});
        EXPECT_EQ(gamble.SpeechText(),
                  c.placed
                      ? "Well done, open your back and see that my gift is there."
                      : "You did well.  Since your bag seems to be full, I'll leave the gift on the ground.");
        gamble.Close(false);
        Client().ClearItemEntities();
        FillBag();
        gamble.Show();
        Mark();
    }
}

TEST_F(GambleTest, AnItemPrizeUnderAnIdTheBagOrTheWarehouseHoldsLeavesTheHolderItsItem) {
    // The stray ring in the bag, or a ring in the warehouse, holds the id the prize comes under.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "the warehouse holds the id" : "the bag holds the id");
        // Id 6 is already in the bag, while 70 is known only to the warehouse. An id has to be
        // unique across both, so a check of the bag alone would miss the second case.
        const int16_t held = stored ? int16_t{70} : kStrayRing;
        if (stored) wareHouse.Bank().AddItem(invtest::MakeItem(held, kRing, 105));
        const TItem* holder = stored ? wareHouse.Bank().FindItemEntity(held)->GetItem()
                                     : Client().FindItemEntity(held)->GetItem();
        ScriptItemPrize(held, kBlade, 1030);
        OfferAll();
        ASSERT_TRUE(gamble.IsComplete());
        Press(gamble.ChoiceButton(0));
        Press(gamble.ClaimButton());
        ASSERT_EQ(Client().FindItemEntity(kSackUUID), nullptr) << "the claim went through";
        if (stored) {
            // The pointers are compared, so an equal ring put in the holder's place would not
            // pass.
            EXPECT_EQ(wareHouse.Bank().FindItemEntity(held)->GetItem(), holder);
            EXPECT_EQ(Client().FindItemEntity(held), nullptr) << "the warehouse's id in the bag";
        } else {
            EXPECT_EQ(Client().FindItemEntity(held)->GetItem(), holder);
        }
        EXPECT_EQ(holder->GetItemID(), kRing);
        // Index 1030 means cell 30 of the first page. The cell must stay empty, since a drawn
        // blade without an entity of its own would be left there.
        EXPECT_EQ(carry.Page(0).GetCellID(30), 0) << "the prize's cell";
        gamble.Close(false);
        Client().ClearItemEntities();
        // The warehouse keeps its items in a container of its own, which clearing the client's
        // entities does not empty.
        wareHouse.Bank().Clear();
        FillBag();
        gamble.Show();
        Mark();
    }
}

TEST_F(GambleTest, AClaimWithoutAReplyClosesSilentlyAndAppliesNothing) {
    ScriptNoReply(2038);
    OfferAll();
    Press(gamble.ChoiceButton(1));
    ClearBoxes();
    Press(gamble.ClaimButton());
    EXPECT_TRUE(Box().m_Shown.empty()) << "no busy chieftain: the connection is gone";
    EXPECT_FALSE(gamble.IsShow());
    EXPECT_NE(Client().FindItemEntity(kSackUUID), nullptr);
    EXPECT_EQ(Client().FindItemEntity(kJewelA)->GetSlotPos(), 1);
    for (int32_t cell : {2, 3, 4}) EXPECT_FALSE(carry.Page(0).IsLocked(cell)) << cell;
    // The Dien prize was chosen, so a result applied without a reply would show up in the gold.
    EXPECT_EQ(Own().GetGold(), kGold);
}

TEST_F(GambleTest, AClaimWithNoRequestIdFreeFindsTheChieftainBusyAndHandsTheItemsBack) {
    OfferAll();
    Press(gamble.ChoiceButton(1));
    ClearBoxes();
    {
        // Every request id waits for a reply: the claim cannot take one, and the connection stays up.
        const HeldRequestIDs held(Client());
        // The test means something only if no id is left. The ids are held until the end of this
        // block, so the claim has to be pressed inside it.
        ASSERT_EQ(held.Count(), CNTProxy::kMaxRequestID);
        Press(gamble.ClaimButton());
        EXPECT_TRUE(Client().IsConnected());
    }
    // The connection is still up, so the failure is reported like a refusal, with box 663. With no
    // reply at all the window closes without a word.
    EXPECT_EQ(Box().m_Shown, std::vector<int32_t>{663});
    EXPECT_FALSE(gamble.IsShow());
    EXPECT_NE(Client().FindItemEntity(kSackUUID), nullptr);
    EXPECT_EQ(Client().FindItemEntity(kJewelA)->GetSlotPos(), 1);
    for (int32_t cell : {2, 3, 4}) EXPECT_FALSE(carry.Page(0).IsLocked(cell)) << cell;
    EXPECT_EQ(Own().GetGold(), kGold);
}

TEST_F(GambleTest, ClosingWaitsForAnEmptyHandAndReleasesByTheBoxID) {
    OfferAll();
    // While offered, an item has the window's box id as its slot position, and closing uses that
    // to find what to release.
    EXPECT_EQ(Client().FindItemEntity(kJewelA)->GetSlotPos(), CGambleInterface::kBoxID);
    Click(gamble.Material(0), 0);
    ASSERT_TRUE(main.Item().IsHolding());
    // A lifted jewel lies in no grid, so the window refuses to close until the hand is empty.
    // Cancelling the drag puts it back among the materials, and the second attempt succeeds.
    EXPECT_FALSE(gamble.Close(false));
    EXPECT_FALSE(proc.CancelHeldItem());
    EXPECT_TRUE(gamble.Close(false));
    for (int32_t cell : {2, 3, 4}) EXPECT_FALSE(carry.Page(0).IsLocked(cell)) << cell;
    EXPECT_EQ(Client().FindItemEntity(kJewelA)->GetSlotPos(), 1) << "released by box 21, not window 30";
    EXPECT_EQ(gamble.RecipeIndex(), 0);
    EXPECT_EQ(gamble.SpeechText(), "Hand over that sack to me, and choose one gift you want to claim!");
}

TEST_F(GambleTest, AnNpcWithoutARecipeListOpensAnEmptyWindowThatNeverCompletes) {
    // The setup opened the window for the chieftain, so it is closed and then shown again for the
    // new NPC.
    gamble.Close(false);
    auto npc = std::make_unique<CNpcTemplate>();
    npc->m_nNpcID = 74;
    npc->m_strName = "Idle";
    ASSERT_TRUE(GetGameData().m_NPCProp.AddNpcTemplate(std::move(npc)));
    gamble.SetActiveNpcID(74);
    gamble.Show();
    EXPECT_EQ(gamble.RequiredView().GetItemCount(), 0);
    EXPECT_TRUE(gamble.ShownChoices().empty());
    // This is the sack the chieftain's recipe asks for, so the offer fails for want of a recipe
    // and not for a wrong item.
    Lift(kSackUUID);
    Click(gamble.OfferBox(), 0);
    EXPECT_FALSE(gamble.IsComplete());
    // With no recipes to step through, the index has to stay at 0 and not move past the end of an
    // empty list.
    Press(gamble.NextRecipeButton());
    EXPECT_EQ(gamble.RecipeIndex(), 0);
}

}  // namespace
}  // namespace gambletest
