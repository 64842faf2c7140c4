#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "client/windows/items/gamble_gift_interface.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/game_rule_data.h"
#include "client/world/npc_prop.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tools/testserver/client_requests.h"

namespace gamblegifttest {
namespace {

using invtest::kBlade;
using invtest::kJewel;
using invtest::kRing;
using invtest::kRing2;
using namespace std::chrono_literals;

constexpr int16_t kEventNpc = 1015;
constexpr int32_t kTenSack = 300010;  // ends in 0
// Each id equals the bag cell FillBag puts the item in, so IsLocked(3) asks about the item with id
// 3.
constexpr int16_t kRingUUID = 2, kRing2UUID = 3, kJewelUUID = 4, kTenUUID = 5;

/// The gift gamble of a real window manager beside the inventory, opened for the event NPC whose first
/// recipe takes the ring (210001) and whose second takes the other ring (210002) for 300 Dien.
class GambleGiftTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        CItemTemplate& ten = AddItemTemplate(kTenSack, "sack");
        ten.m_nKind = 30;
        ten.m_nSize = 1;
        ten.m_strIcon = "icon.shd";
        auto npc = std::make_unique<CNpcTemplate>();
        npc->m_nNpcID = kEventNpc;
        npc->m_strName = "Event";
        ASSERT_TRUE(GetGameData().m_NPCProp.AddNpcTemplate(std::move(npc)));
        CGambleData& data = GetGameData().m_Gambles;
        // The record's first value is the sack item and its second the cost in Dien. Recipe 5
        // costs nothing and recipe 6 costs 300, which the 1000 Dien set below covers.
        for (const auto& [id, sack, cost] : {std::tuple{5, kRing, 0}, std::tuple{6, kRing2, 300}}) {
            CGambleTemplate& recipe = data.NextRecord();
            recipe.m_nID = static_cast<int16_t>(id);
            recipe.m_nValues7[0] = sack;
            recipe.m_nValues7[1] = cost;
            ASSERT_TRUE(data.KeepRecord());
        }
        // The list holds recipe ids in order, and RecipeIndex counts along it: index 0 is recipe
        // 5, index 1 is recipe 6.
        std::span<int16_t> list = data.Lists().NewValues(2);
        list[0] = 5;
        list[1] = 6;
        ASSERT_TRUE(data.Lists().Add(kEventNpc, list));
        gift.Create();
        Own().SetGold(1000);
        FillBag();
        gift.SetActiveNpcID(kEventNpc);
        gift.Show();
        ASSERT_TRUE(gift.IsShow());
        Mark();
    }
    void FillBag() {
        Own(kRingUUID, kRing, 1002, 1);
        Own(kRing2UUID, kRing2, 1003, 1);
        Own(kJewelUUID, kJewel, 1004, 1);
        Own(kTenUUID, kTenSack, 1005, 1);
        carry.ReloadItemList(0);
    }
    // The cast is unchecked and relies on the fixture's window manager having a CStandInErrorBox
    // as its error box.
    CStandInErrorBox& Box() { return static_cast<CStandInErrorBox&>(main.ErrorBox()); }
    // Carries an item from the bag's first page to the offer box. An index of 1003 means cell 3 of
    // that page, hence the subtraction of 1000. A failed ASSERT here leaves only this helper, so
    // the calling test runs on.
    void Offer(int16_t uuid) {
        TItem* item = Client().FindItemEntity(uuid)->GetItem();
        ASSERT_TRUE(carry.Page(0).SelectItem(item->GetItemIndex() - 1000));
        ASSERT_TRUE(carry.Page(0).PickUpItem(GUIItem::kFromCarryBox, -1, false));
        const GUIPoint p = gift.OfferBox().GetCellPos(0);
        gift.LButtonUp(p.x + 5, p.y + 5);
    }
    void Press(CLogInButton& b) {
        const GUIPoint p = b.GetPos();
        gift.LButtonUp(p.x + 3, p.y + 3);
    }

    CGambleGiftInterface& gift = *main.WindowOf<CGambleGiftInterface>();
};

TEST_F(GambleGiftTest, TheSacksLastDigitPicksTheRecipe) {
    EXPECT_EQ(gift.RecipeIndex(), 0) << "opened with an empty hand";
    struct Case {
        int16_t uuid;
        int32_t index;
        bool complete;
        std::vector<int32_t> boxes;
    };
    // The last digit less one gives the index: 210002 ends in 2 and picks index 1, 210001 picks
    // index 0. The digit only chooses the recipe; the sack must still be the one that recipe
    // names, otherwise box 665 appears and the offer stays incomplete.
    const Case cases[] = {
        {kRing2UUID, 1, true, {}},
        {kRingUUID, 0, true, {}},
        {kTenUUID, 0, false, {665}},    // ends in 0: the first recipe, whose sack it is not
        {kJewelUUID, 0, false, {665}},  // ends in 1 but is no ring
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uuid);
        Box().m_Shown.clear();
        Offer(c.uuid);
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_EQ(gift.RecipeIndex(), c.index);
        EXPECT_EQ(gift.IsComplete(), c.complete);
        EXPECT_EQ(Box().m_Shown, c.boxes);
        // An empty hand on the offer box lifts nothing; the retry gives the sack back.
        const GUIPoint p = gift.OfferBox().GetCellPos(0);
        gift.LButtonUp(p.x + 5, p.y + 5);
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_EQ(gift.OfferBox().GetItemCount(), 1);
        Press(gift.RetryButton());
        EXPECT_EQ(gift.OfferBox().GetItemCount(), 0);
        EXPECT_EQ(Client().FindItemEntity(c.uuid)->GetSlotPos(), 1);
    }
}

TEST_F(GambleGiftTest, AClaimAsksForAnItemAndAFailureGivesTheSackBack) {
    struct Case {
        const char* name;
        uint32_t status;
        int16_t prizeIndex;
        bool claimed;
        std::vector<int32_t> boxes;
        std::vector<std::string> texts;
    };
    // A box recorded as -1 goes with a text instead of a numbered message. A prize index of -1
    // means the gift found no place: the claim still counts and the sack is gone, but no item 9
    // appears. Any status other than 0, here 4, is a refusal.
    const Case cases[] = {
        {"gift", 0, 1010, true, {-1}, {"You have received a thing as a gift from the Nusamlatana."}},
        {"gift on the ground", 0, -1, true, {664}, {}},
        {"refused", 4, 1010, false, {663}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSRequest<2038> reply;
        TItem prize;
        prize.SetTempUUID(9);
        prize.SetItemID(kBlade);
        prize.SetItemIndex(c.prizeIndex);
        reply.items = {prize};
        reply.status = c.status;
        ScriptReply(reply);
        Offer(kRing2UUID);
        ASSERT_TRUE(gift.IsComplete());
        Box().m_Shown.clear();
        Box().m_Texts.clear();
        Press(gift.ClaimButton());
        // The search runs from the newest message backwards, so a claim left from an earlier case
        // is not taken for this one.
        const std::vector<testserver::ClientMessage> received = server.GetReceived();
        const auto request = std::find_if(received.rbegin(), received.rend(),
                                          [](const testserver::ClientMessage& m) { return m.type == 2038; });
        ASSERT_NE(request, received.rend());
        CSRequest<2038> sent;
        ASSERT_TRUE(testserver::ReadClientRequest(*request, sent));
        // The request carries the recipe's id, 6, not its index in the list, 1. The gift has no
        // material grid, so the materials stay empty.
        EXPECT_EQ(sent.value1, 6);
        EXPECT_EQ(sent.value2, kRing2UUID);
        EXPECT_TRUE(sent.materials.empty());
        EXPECT_EQ(sent.value4, 1);
        EXPECT_EQ(Box().m_Shown, c.boxes);
        EXPECT_EQ(Box().m_Texts, c.texts);
        EXPECT_EQ(Client().FindItemEntity(kRing2UUID) == nullptr, c.claimed);
        EXPECT_EQ(Client().FindItemEntity(9) != nullptr, c.claimed && c.prizeIndex != -1);
        EXPECT_EQ(gift.IsShow(), c.claimed);
        if (!c.claimed) {
            EXPECT_EQ(Client().FindItemEntity(kRing2UUID)->GetSlotPos(), 1) << "released by box 21";
            EXPECT_FALSE(carry.Page(0).IsLocked(3));
        }
        gift.Close(false);
        // The next case uses the same ids again, so the old entities are cleared before FillBag
        // adds new ones.
        Client().ClearItemEntities();
        FillBag();
        gift.Show();
        Mark();
    }
}

TEST_F(GambleGiftTest, AClaimWithoutAReplyClosesSilentlyAndGivesTheSackBack) {
    ScriptNoReply(2038);
    Offer(kRingUUID);
    ASSERT_TRUE(gift.IsComplete());
    Box().m_Shown.clear();
    Press(gift.ClaimButton());
    // This is what tells a missing reply from a refusal, which shows box 663. The sack returns to
    // the bag either way.
    EXPECT_TRUE(Box().m_Shown.empty());
    EXPECT_FALSE(gift.IsShow());
    EXPECT_EQ(Client().FindItemEntity(kRingUUID)->GetSlotPos(), 1);
    EXPECT_FALSE(carry.Page(0).IsLocked(2));
}

TEST_F(GambleGiftTest, AnNpcWithoutAGambleListHasNoRecipe) {
    // Entry 0 is what the list lookup answers without a list; a record kept under id 0 whose sack is the
    // ring must not become such an NPC's recipe, or the claim shows while the claim itself refuses.
    CGambleData& data = GetGameData().m_Gambles;
    // The stray record matches the offered ring in every respect but its listing, so only the
    // missing list can keep the offer incomplete.
    CGambleTemplate& stray = data.NextRecord();
    stray.m_nID = 0;
    stray.m_nValues7[0] = kRing;
    ASSERT_TRUE(data.KeepRecord());
    constexpr int16_t kListless = 1016;
    auto npc = std::make_unique<CNpcTemplate>();
    npc->m_nNpcID = kListless;
    npc->m_strName = "Listless";
    ASSERT_TRUE(GetGameData().m_NPCProp.AddNpcTemplate(std::move(npc)));
    gift.SetActiveNpcID(kListless);
    Offer(kRingUUID);
    EXPECT_EQ(gift.OfferBox().GetItemCount(), 1);
    EXPECT_FALSE(gift.IsComplete());
    Box().m_Shown.clear();
    // With an incomplete offer the press does nothing at all: no box, no closing, and the ring
    // stays owned.
    Press(gift.ClaimButton());
    EXPECT_TRUE(Box().m_Shown.empty());
    EXPECT_TRUE(gift.IsShow());
    EXPECT_NE(Client().FindItemEntity(kRingUUID), nullptr) << "not consumed";
}

}  // namespace
}  // namespace gamblegifttest
