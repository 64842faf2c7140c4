#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/windows/items/item_upgrade.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/items/ware_house.h"
#include "client/world/game_rule_data.h"
#include "client/world/load_progress.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/template_reader.h"
#include "netlib/nt_proxy.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/client/windows/item_recipe_fixture.h"
#include "tools/fixtures/template_writer.h"
#include "tools/testserver/client_requests.h"

namespace upgradetest {
namespace {

using invtest::kJewel;
using invtest::kSword;
using namespace std::chrono_literals;

constexpr int16_t kSmith = 71;
constexpr int32_t kFineSword = 110002;
constexpr int32_t kRing = 340029;          // 88.0 %
constexpr int32_t kUnlistedRing = 340010;  // kind 34, no chance
constexpr int16_t kSwordUUID = 1;
constexpr int16_t kJewelA = 2;
constexpr int16_t kJewelB = 3;
constexpr int16_t kRingUUID = 4;

/// The refine window of a real window manager beside the inventory, opened for a smith who refines the
/// sword (110001) into the fine sword (110002) with two jewels (300001) for 500 Dien at 55.5 %, or
/// (second recipe) with one jewel for 100 Dien at 100 %. The bag holds the sword, two jewels and a ring.
class ItemUpgradeTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        AddItemTemplate(kFineSword, "Fine Sword", 120).m_nSize = 6;
        for (int32_t id : {kRing, kUnlistedRing}) AddItemTemplate(id, "Hai's Ring").m_nSize = 1;
        PlaceServedNpc(kSmith, "Smith", 0);
        recipetest::LoadRefineRecipes(kSmith, kFineSword, {{kSword, {1, 2}}});
        if (HasFatalFailure()) return;
        refine.Create();
        Own().SetGold(1000);
        OwnTheItems();
        refine.SetActiveNpcID(kSmith);
        refine.Show(1);
        ASSERT_TRUE(refine.IsShow());
        Mark();
    }
    CStandInErrorBox& Box() { return static_cast<CStandInErrorBox&>(main.ErrorBox()); }
    /// The sword, the two jewels and the ring in the bag.
    void OwnTheItems() {
        Own(kSwordUUID, kSword, 1000, 40);
        Own(kJewelA, kJewel, 1002, 1);
        Own(kJewelB, kJewel, 1003, 1);
        Own(kRingUUID, kRing, 1004, 1);
        carry.ReloadItemList(0);
    }
    /// Lifts an own item out of the bag and drops it on a grid's cell.
    void Place(int16_t uuid, CItemBox& grid, int32_t cell) {
        // Lifted as the bag lifts it: out of its cell onto the cursor.
        TItem* item = Client().FindItemEntity(uuid)->GetItem();
        CItemBox& bag = carry.Page(0);
        ASSERT_TRUE(bag.SelectItem(item->GetItemIndex() - 1000));
        ASSERT_TRUE(bag.PickUpItem(GUIItem::kFromCarryBox, -1, false));
        const GUIPoint p = grid.GetCellPos(cell);
        refine.LButtonUp(p.x + 5, p.y + 5);
        EXPECT_FALSE(main.Item().IsHolding()) << "uuid " << uuid;
    }
    void PlaceAll(bool ring) {
        Place(kSwordUUID, refine.Target(), 0);
        Place(kJewelA, refine.Materials(0), 0);
        Place(kJewelB, refine.Materials(0), 1);
        if (ring) Place(kRingUUID, refine.Ring(), 0);
    }
    void PressRefine() {
        const GUIPoint p = refine.RefineButton().GetPos();
        refine.LButtonUp(p.x + 3, p.y + 3);
    }
    bool Owns(int16_t uuid) { return Client().FindItemEntity(uuid) != nullptr; }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& line : host.info) out.push_back(line.text);
        return out;
    }

    CItemUpgrade& refine = *main.WindowOf<CItemUpgrade>();
};

TEST_F(ItemUpgradeTest, ARecipeShowsItsResultCostChanceAndGreyedMaterialsAndReadinessFollowsThem) {
    Place(kSwordUUID, refine.Target(), 0);
    EXPECT_EQ(refine.TargetName(), "thing");
    EXPECT_EQ(refine.ResultName(), "Fine Sword");
    EXPECT_EQ(refine.Result().GetCellID(0), kFineSword);
    EXPECT_EQ(refine.GoldText(), "500");
    EXPECT_EQ(refine.ChanceLabel(), "55%");
    EXPECT_EQ(refine.Views(0).GetCellID(0), kJewel);
    EXPECT_EQ(refine.Views(0).GetCellID(1), kJewel);
    EXPECT_FALSE(refine.IsReady()) << "no material placed";
    EXPECT_TRUE(Box().m_Shown.empty());

    // A material in a cell of its own is not the one the recipe shows there.
    Place(kJewelA, refine.Materials(0), 7);
    Place(kJewelB, refine.Materials(0), 1);
    EXPECT_FALSE(refine.IsReady());
    // The placed items stay in the bag, lent to the window.
    EXPECT_TRUE(carry.Page(0).IsLocked(2));

    // The ring's chance shows beside the recipe's; a ring the table does not list shows none.
    Place(kRingUUID, refine.Ring(), 0);
    EXPECT_EQ(refine.ChanceLabel(), "55% (88%)");
    EXPECT_EQ(refine.RingChance(kUnlistedRing), 0);

    // Arrows: the second recipe, and no step beyond the last.
    const GUIPoint next = refine.NextRecipeButton().GetPos();
    refine.LButtonUp(next.x + 2, next.y + 2);
    EXPECT_EQ(refine.RecipeIndex(), 1);
    refine.LButtonUp(next.x + 2, next.y + 2);
    EXPECT_EQ(refine.RecipeIndex(), 1);
    EXPECT_EQ(refine.ChanceLabel(), "100% (88%)");
}

TEST_F(ItemUpgradeTest, TheFramesFollowTheModeAndTheBlendOptionAndPlainModeHasNoRingSlot) {
    struct Case {
        uint8_t mode;
        bool blend;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {1, true, {"itemupgrade01.shd", "itemupgrade02.shd"}},
        {1, false, {"itemupgrade01.shd"}},
        {0, true, {"itemupgrade01_a.shd", "itemupgrade02_a.shd"}},
        {0, false, {"itemupgrade01_a.shd"}},
    };
    for (const Case& c : cases) {
        refine.Close(false);
        settings.m_bInterfaceBlend = c.blend;
        refine.Show(c.mode);
        refine.OnDraw();
        EXPECT_EQ(refine.DrawnFrames(), c.frames) << int(c.mode) << c.blend;
    }
    // Plain mode greets without the ring's words, and its ring slot takes nothing.
    EXPECT_EQ(refine.MessageText(), "I wish you luck in your refining!");
    const GUIPoint ring = refine.Ring().GetCellPos(0);
    EXPECT_FALSE(refine.IsOnRingArea(ring.x + 5, ring.y + 5));
    TItem* item = Client().FindItemEntity(kRingUUID)->GetItem();
    CItemBox& bag = carry.Page(0);
    ASSERT_TRUE(bag.SelectItem(item->GetItemIndex() - 1000));
    ASSERT_TRUE(bag.PickUpItem(GUIItem::kFromCarryBox, -1, false));
    refine.LButtonUp(ring.x + 5, ring.y + 5);
    EXPECT_TRUE(main.Item().IsHolding());
    EXPECT_EQ(refine.Ring().GetItemCount(), 0);
    main.Item().RestoreItem();
}

TEST_F(ItemUpgradeTest, GoldEqualToTheCostIsEnoughAndOneDienLessShowsTheNotice) {
    Own().SetGold(499);
    PlaceAll(false);
    EXPECT_FALSE(refine.IsReady());
    EXPECT_NE(std::find(Box().m_Shown.begin(), Box().m_Shown.end(), 251), Box().m_Shown.end());
    refine.Close(false);
    Own().SetGold(500);
    refine.Show(1);
    Box().m_Shown.clear();
    PlaceAll(false);
    EXPECT_TRUE(refine.IsReady());
    EXPECT_TRUE(Box().m_Shown.empty());
}

TEST_F(ItemUpgradeTest, ClosingHandsThePlacedItemsBackEvenWithAFullBag) {
    PlaceAll(true);
    // Fill every other bag cell: nothing is free any more.
    int16_t uuid = 100;
    for (int32_t page = 0; page < 2; ++page) {
        for (int32_t cell = 0; cell < 60; ++cell) {
            if (carry.Page(page).HasItem(cell)) continue;
            carry.InsertItem(Own(uuid++, invtest::kRing, static_cast<int16_t>(1000 * (page + 1) + cell), 1));
        }
    }
    // Only the lent cells are left: each item placed in the window has its own.
    EXPECT_TRUE(main.CanClickWorld()) << "the placed items go back to their own cells";
    EXPECT_TRUE(refine.Close(false));
    EXPECT_FALSE(refine.IsShow());
    for (int32_t cell : {0, 2, 3, 4}) EXPECT_FALSE(carry.Page(0).IsLocked(cell)) << cell;
    EXPECT_EQ(refine.Target().GetItemCount(), 0);
}

// The room test seeks every placed item a place in the usable bag pages, the cells of lent items counting
// as free. A material from the second page, which stops being usable while it is placed, finds none once
// the first page is full of items the window does not hold.
TEST_F(ItemUpgradeTest, APlacedItemWithoutAPlaceInTheUsablePagesKeepsTheWindowOpen) {
    constexpr int16_t kFarJewel = 5;
    Own(kFarJewel, kJewel, 2000, 1);
    carry.ReloadItemList(0);
    const auto placeFarJewel = [&] {
        ASSERT_TRUE(carry.Page(1).SelectItem(0));
        ASSERT_TRUE(carry.Page(1).PickUpItem(GUIItem::kFromCarryBox, -1, false));
        const GUIPoint p = refine.Materials(0).GetCellPos(0);
        refine.LButtonUp(p.x + 5, p.y + 5);
        ASSERT_EQ(refine.Materials(0).GetItemCount(), 1);
        ASSERT_TRUE(carry.Page(1).IsLocked(0));
    };
    placeFarJewel();
    int16_t uuid = 100;
    for (int32_t cell = 0; cell < 60; ++cell)
        if (!carry.Page(0).HasItem(cell))
            carry.InsertItem(Own(uuid++, invtest::kRing, static_cast<int16_t>(1000 + cell), 1));
    Own().SetMaxInventorySlot(1);
    Box().m_Shown.clear();

    EXPECT_FALSE(main.CanClickWorld());
    EXPECT_FALSE(refine.Close(false));
    for (CLogInButton* button : {&refine.RetryButton(), &refine.CloseButton()}) {
        const GUIPoint p = button->GetPos();
        refine.LButtonUp(p.x + 3, p.y + 3);
    }
    EXPECT_FALSE(CItemWindowProc(main).CloseForMenu());
    EXPECT_TRUE(refine.IsShow());
    EXPECT_EQ(refine.Materials(0).GetItemCount(), 1);
    EXPECT_EQ(Box().m_Shown, (std::vector<int32_t>{276, 276, 276, 295}));

    // With the page usable again the jewel has its own cell back, and the window closes.
    Own().SetMaxInventorySlot(2);
    EXPECT_TRUE(main.CanClickWorld());
    EXPECT_TRUE(refine.Close(false));
    EXPECT_FALSE(carry.Page(1).IsLocked(0));

    // Away from the NPC the window closes all the same, without asking: the jewel goes back to the cell it
    // holds. Refused, the window would stay open undrawn and show its box every frame.
    refine.Show(1);
    placeFarJewel();
    Own().SetMaxInventorySlot(1);
    ASSERT_FALSE(refine.CanReturnItems(false, false));
    Client().GetMyAvatarEntity()->SetAvtPos(900.0f, 0.0f, 0.0f);
    Box().m_Shown.clear();
    refine.OnDraw();
    EXPECT_FALSE(refine.IsShow());
    EXPECT_TRUE(Box().m_Shown.empty());
    EXPECT_EQ(refine.Materials(0).GetItemCount(), 0);
    EXPECT_FALSE(carry.Page(1).IsLocked(0));
    EXPECT_EQ(Client().FindItemEntity(kFarJewel)->GetSlotPos(), 1);
    EXPECT_EQ(Client().FindItemEntity(kFarJewel)->GetItem()->GetItemIndex(), 2000);
}

// A drag lifted from the shown material page and cancelled goes back to the first free place of that page,
// not of page 0 while page 1 is shown.
TEST_F(ItemUpgradeTest, ACancelledDragFromTheSecondMaterialPageGoesBackToThatPage) {
    Place(kSwordUUID, refine.Target(), 0);
    const GUIPoint next = refine.NextPageButton().GetPos();
    refine.LButtonUp(next.x + 3, next.y + 3);
    ASSERT_EQ(refine.GetPage(), 1);
    Place(kJewelA, refine.Materials(1), 5);
    ASSERT_EQ(refine.Materials(1).GetCellID(5), kJewel);
    // Lifted back onto the cursor, then the drag is cancelled.
    const GUIPoint p = refine.Materials(1).GetCellPos(5);
    refine.LButtonUp(p.x + 5, p.y + 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CItemUpgrade::kBoxID));
    EXPECT_FALSE(CItemWindowProc(main).CancelHeldItem());
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(refine.Materials(1).GetCellID(0), kJewel);
    EXPECT_EQ(refine.Materials(0).GetItemCount(), 0);
    EXPECT_TRUE(carry.Page(0).IsLocked(2)) << "still lent to the window";
}

struct Outcome {
    const char* name;
    uint32_t code;
    bool ring;
    bool sent;
    std::optional<int32_t> swordID;  // what uuid 1 is afterwards; none when gone
    bool materialsGone;
    bool ringGone;
    uint64_t gold;
    std::vector<int32_t> boxes;
    std::vector<std::string> boxTexts;
    std::vector<std::string> lines;
    bool event;
    uint8_t mode = 1;  // ring mode, else plain
};

TEST_F(ItemUpgradeTest, EachOutcomeOfTheServerIsAppliedAsItSays) {
    const Outcome cases[] = {
        {"refined",
         0,
         true,
         true,
         kFineSword,
         true,
         true,
         400,
         {286},
         {},
         {"Refine success! (120/555)"},
         true},
        {"saved by the ring",
         85,
         true,
         true,
         kFineSword,
         true,
         true,
         400,
         {549},
         {},
         {"Failed refine chance (700/555)", "Hai refine success! (30/880)"},
         true},
        {"destroyed",
         77,
         false,
         true,
         std::nullopt,
         true,
         false,
         400,
         {285},
         {},
         {"Refine failed! (700/555)"},
         false},
        {"kept with a ring",
         78,
         true,
         true,
         kSword,
         true,
         true,
         400,
         {-1},
         {"The Harmonization has failed.  Fortunately thing remain, so better luck next time."},
         {"Failed refine chance (700/555)", "Failed Hai chance (900/880)"},
         false},
        {"busy", 5, false, true, kSword, false, false, 1000, {}, {}, {}, false},
        {"destroyed in plain mode",
         77,
         false,
         true,
         std::nullopt,
         true,
         false,
         400,
         {-1},
         {"Better luck next time."},
         {"Refine failed! (700/555)"},
         false,
         0},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.name);
        CSRequest<2021> reply;
        reply.gold = 400;
        reply.status = c.code;
        reply.result1 = c.code == 0 ? 120 : 700;
        reply.result2 = c.code == 85 ? 30 : (c.code == 78 ? 900 : -1);
        ScriptReply(reply);
        if (c.mode != 1) {
            refine.Close(false);
            refine.Show(c.mode);
        }
        PlaceAll(c.ring);
        ASSERT_TRUE(refine.IsReady());
        host.info.clear();
        Box().m_Shown.clear();
        Box().m_Texts.clear();
        mainGame.Log().clear();
        PressRefine();
        const std::vector<uint16_t> requests = Requests(2021);
        ASSERT_EQ(std::count(requests.begin(), requests.end(), uint16_t{2021}), 1);
        CSRequest<2021> sent;
        const std::vector<testserver::ClientMessage> received = server.GetReceived();
        const auto request = std::find_if(received.rbegin(), received.rend(),
                                          [](const testserver::ClientMessage& m) { return m.type == 2021; });
        ASSERT_TRUE(testserver::ReadClientRequest(*request, sent));
        EXPECT_EQ(sent.value1, kSwordUUID);
        EXPECT_EQ(sent.value2, kFineSword);
        EXPECT_EQ(sent.materials, (std::vector<int16_t>{kJewelA, kJewelB}));
        EXPECT_EQ(sent.value4, 1);
        EXPECT_EQ(sent.value5, kSmith);
        EXPECT_EQ(sent.value7, c.ring ? kRingUUID : 0);

        EXPECT_EQ(Own().GetGold(), c.gold);
        const CItemEntity* sword = Client().FindItemEntity(kSwordUUID);
        ASSERT_EQ(sword != nullptr, c.swordID.has_value());
        if (sword) {
            EXPECT_EQ(sword->GetItem()->GetItemID(), *c.swordID);
        }
        if (c.swordID == kFineSword) {
            EXPECT_EQ(sword->GetItem()->GetItemCount(), 120);
        }
        EXPECT_EQ(Owns(kJewelA), !c.materialsGone);
        EXPECT_EQ(Owns(kJewelB), !c.materialsGone);
        EXPECT_EQ(Owns(kRingUUID), !c.ringGone);
        EXPECT_EQ(Box().m_Shown, c.boxes);
        EXPECT_EQ(Box().m_Texts, c.boxTexts);
        EXPECT_EQ(Lines(), c.lines);
        // The smith's words after each outcome, white for the good news and the busy, red for a loss.
        constexpr Rgba kWhite{255, 255, 255, 255};
        constexpr Rgba kRed{255, 0, 0, 255};
        const bool refined = c.code == 0 || c.code == 85;
        const std::string words = refined        ? LoadTextStringCopy(271)
                                  : c.code == 77 ? LoadTextStringCopy(270)
                                  : c.code == 78 ? platform::FormatText(LoadTextStringCopy(678), "thing")
                                                 : LoadTextStringCopy(272);
        EXPECT_EQ(refine.MessageText(), words);
        EXPECT_EQ(refine.MessageColour(), c.code == 77 || c.code == 78 ? kRed : kWhite);
        // Success lines in lilac, failure lines in rose.
        for (const auto& line : host.info)
            EXPECT_EQ(line.colour, line.text.find("success") != std::string::npos
                                       ? (Rgba{186, 184, 255, 255})
                                       : (Rgba{255, 100, 110, 255}))
                << line.text;
        const bool event = std::find(mainGame.Log().begin(), mainGame.Log().end(), "refine event 0,0,0") !=
                           mainGame.Log().end();
        EXPECT_EQ(event, c.event);
        const bool kept = c.code != 0 && c.code != 85 && c.code != 77 && c.code != 78;
        EXPECT_EQ(refine.Target().GetItemCount(), kept ? 1 : 0) << "reset unless the NPC was busy";
        if (sword) {
            const int32_t index = sword->GetItem()->GetItemIndex();
            EXPECT_EQ(carry.Page(0).IsLocked(index - 1000), kept) << "back in the bag unlocked";
        }

        // Everything back as it was for the next case.
        refine.Close(false);
        Client().ClearItemEntities();
        Own().SetGold(1000);
        OwnTheItems();
        refine.Show(1);
        Mark();
    }
}

TEST_F(ItemUpgradeTest, AnItemTheServerTakesWhileTheRequestWaitsIsNeitherReadNorGivenBack) {
    // The request dispatches what arrives while it waits: the server takes an item of the refine before
    // it answers.
    struct Case {
        const char* what;
        int16_t taken;
        uint32_t outcome;
        bool swordAfter;  // the sword is an own item afterwards
    } cases[] = {
        {"the target, then success", kSwordUUID, CItemUpgrade::kRefined, false},
        {"the ring, then kept", kRingUUID, CItemUpgrade::kKept, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window and the bag as the fixture set them up.
        refine.Close(false);
        Client().ClearItemEntities();
        OwnTheItems();
        refine.Show(1);
        CSRequest<2021> reply;
        reply.gold = 400;
        reply.status = c.outcome;
        reply.result1 = 120;
        reply.result2 = 900;
        ScriptReply(reply);
        TakeOnRequest(2021, c.taken);
        PlaceAll(true);
        ASSERT_TRUE(refine.IsReady());
        PressRefine();
        server.SetOnMessage({});
        EXPECT_FALSE(Owns(c.taken));
        EXPECT_EQ(Owns(kSwordUUID), c.swordAfter);
        EXPECT_EQ((c.taken == kSwordUUID ? refine.Target() : refine.Ring()).GetItemCount(), 0);
    }
}

TEST_F(ItemUpgradeTest, WithoutAReplyNothingIsAppliedAndTheNpcIsNotCalledBusy) {
    ScriptNoReply(2021);
    PlaceAll(false);
    const std::string before = refine.MessageText();
    PressRefine();
    EXPECT_EQ(Own().GetGold(), 1000u);
    for (int16_t uuid : {kSwordUUID, kJewelA, kJewelB}) EXPECT_TRUE(Owns(uuid)) << uuid;
    EXPECT_EQ(refine.MessageText(), before);
    EXPECT_EQ(refine.Target().GetItemCount(), 1);
    EXPECT_TRUE(host.info.empty());
}

TEST_F(ItemUpgradeTest, WithNoRequestIdFreeNothingIsSentOrAppliedAndTheNpcIsBusy) {
    // Every request id waits for a reply: the refine cannot take one, and the connection stays up.
    const HeldRequestIDs held(Client());
    ASSERT_EQ(held.Count(), CNTProxy::kMaxRequestID);
    PlaceAll(false);
    const auto refines = [&] {
        const std::vector<testserver::ClientMessage> all = server.GetReceived();
        return std::count_if(all.begin(), all.end(),
                             [](const testserver::ClientMessage& m) { return m.type == 2021; });
    };
    const auto sent = refines();
    PressRefine();
    EXPECT_EQ(refines(), sent) << "a refine went out without an id";
    EXPECT_TRUE(Client().IsConnected());
    EXPECT_EQ(Own().GetGold(), 1000u);
    for (int16_t uuid : {kSwordUUID, kJewelA, kJewelB}) EXPECT_TRUE(Owns(uuid)) << uuid;
    EXPECT_EQ(refine.MessageText(), LoadTextStringCopy(272));
    EXPECT_EQ(refine.MessageColour(), Rgba::kWhite);
    EXPECT_EQ(refine.Target().GetItemCount(), 1);
    EXPECT_TRUE(host.info.empty());
    EXPECT_TRUE(Box().m_Shown.empty());
}

TEST_F(ItemUpgradeTest, WhatIsDroppedFromWhereAndTheWordsAndRecipeAFreshTargetBrings) {
    // Worn equipment and things of other windows stay on the cursor, each with its own refusal.
    const GUIPoint target = refine.Target().GetCellPos(0);
    main.Item().HoldItem(GUIItem::kFromEquipment, 0, kSword, nullptr, nullptr);
    refine.LButtonUp(target.x + 5, target.y + 5);
    EXPECT_EQ(Box().m_Shown, std::vector<int32_t>{293});
    EXPECT_TRUE(main.Item().IsHolding());
    main.Item().ResetItem();
    host.sounds.clear();
    main.Item().HoldItem(CWareHouse::kBoxID, 0, kSword, nullptr, nullptr);
    refine.LButtonUp(target.x + 5, target.y + 5);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"error.wav"});
    EXPECT_TRUE(main.Item().IsHolding());
    EXPECT_EQ(refine.Target().GetItemCount(), 0);
    main.Item().ResetItem();
    // A jewel is no ring: the ring slot plays the error and leaves it on the cursor.
    TItem* jewel = Client().FindItemEntity(kJewelA)->GetItem();
    ASSERT_TRUE(carry.Page(0).SelectItem(jewel->GetItemIndex() - 1000));
    ASSERT_TRUE(carry.Page(0).PickUpItem(GUIItem::kFromCarryBox, -1, false));
    host.sounds.clear();
    const GUIPoint ring = refine.Ring().GetCellPos(0);
    refine.LButtonUp(ring.x + 5, ring.y + 5);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"error.wav"});
    EXPECT_EQ(main.Item().GetHoldItem(), jewel);
    EXPECT_EQ(refine.Ring().GetItemCount(), 0);
    main.Item().RestoreItem();

    // A target placed in ring mode asks for the ring; the second recipe chosen, a target put back starts
    // again from the first.
    Place(kSwordUUID, refine.Target(), 0);
    EXPECT_EQ(refine.MessageText(), LoadTextStringCopy(269));
    const GUIPoint next = refine.NextRecipeButton().GetPos();
    refine.LButtonUp(next.x + 2, next.y + 2);
    ASSERT_EQ(refine.RecipeIndex(), 1);
    refine.LButtonUp(target.x + 5, target.y + 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CItemUpgrade::kBoxID));
    refine.LButtonUp(target.x + 5, target.y + 5);
    EXPECT_EQ(refine.RecipeIndex(), 0);
    EXPECT_EQ(refine.GoldText(), "500");
    refine.LButtonUp(next.x + 2, next.y + 2);
    ASSERT_EQ(refine.RecipeIndex(), 1);
    // Taken back to the bag and brought again from there, it starts from the first recipe too.
    refine.LButtonUp(target.x + 5, target.y + 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CItemUpgrade::kBoxID));
    const GUIPoint home = BagPoint(0);
    carry.LButtonUp(home.x, home.y);
    ASSERT_FALSE(main.Item().IsHolding());
    Place(kSwordUUID, refine.Target(), 0);
    EXPECT_EQ(refine.RecipeIndex(), 0);
    // A material lifted inside the window is no ring either.
    Place(kJewelA, refine.Materials(0), 0);
    const GUIPoint material = refine.Materials(0).GetCellPos(0);
    refine.LButtonUp(material.x + 5, material.y + 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CItemUpgrade::kBoxID));
    host.sounds.clear();
    refine.LButtonUp(ring.x + 5, ring.y + 5);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"error.wav"});
    EXPECT_EQ(main.Item().GetHoldItem(), jewel);
    EXPECT_EQ(refine.Ring().GetItemCount(), 0);
    refine.LButtonUp(material.x + 5, material.y + 5);
    ASSERT_FALSE(main.Item().IsHolding());
    refine.Close(false);
    // In plain mode the same placing wishes luck, and the inventory opens with the window.
    main.Window(WINDOW_INVENTORY).Close(false);
    refine.Show(0);
    EXPECT_TRUE(main.IsShown(WINDOW_INVENTORY));
    Place(kSwordUUID, refine.Target(), 0);
    EXPECT_EQ(refine.MessageText(), "I wish you luck in your refining!");
    EXPECT_EQ(refine.RecipeIndex(), 0) << "a new target after closing";
    refine.Close(false);
    refine.Show(1);
}

// A material lifted out of the window leaves it ready until the drop: the bag that takes it back tells the
// window, so Refine waits again for what the recipe asks.
TEST_F(ItemUpgradeTest, AMaterialDroppedBackOnTheBagMakesTheWindowWaitForItAgain) {
    PlaceAll(false);
    ASSERT_TRUE(refine.IsReady());
    const GUIPoint material = refine.Materials(0).GetCellPos(1);
    refine.LButtonUp(material.x + 5, material.y + 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CItemUpgrade::kBoxID));
    const GUIPoint home = BagPoint(3);
    carry.LButtonUp(home.x, home.y);
    ASSERT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(carry.Page(0).GetTempUUIDAt(3), kJewelB);
    EXPECT_EQ(refine.Materials(0).GetItemCount(), 1);
    EXPECT_FALSE(refine.IsReady()) << "the Refine button would send without the jewel";
    EXPECT_EQ(refine.ResultName(), "Fine Sword") << "the target and its recipe stay";
}

TEST_F(ItemUpgradeTest, AnNpcWithoutATemplateClosesTheWindow) {
    refine.SetActiveNpcID(kSmith + 1);
    EXPECT_FALSE(refine.IsShow());
}

TEST_F(ItemUpgradeTest, ARecipeShowsOnlyForOneRefinableTargetAndRefineRechecksTheGold) {
    // One item the smith cannot refine: the refusal names it.
    Place(kJewelA, refine.Target(), 0);
    EXPECT_EQ(Box().m_Texts,
              std::vector<std::string>{platform::FormatText(LoadTextStringCopy(281), "thing")});
    // Two items: no name, no recipe and no refusal.
    Box().m_Texts.clear();
    Place(kJewelB, refine.Target(), 1);
    EXPECT_EQ(refine.TargetName(), "");
    EXPECT_TRUE(Box().m_Texts.empty());
    EXPECT_EQ(refine.Result().GetItemCount(), 0);
    refine.Close(false);
    refine.Show(1);
    // The target lifted out takes its recipe with it.
    Place(kSwordUUID, refine.Target(), 0);
    ASSERT_EQ(refine.Result().GetCellID(0), kFineSword);
    const GUIPoint target = refine.Target().GetCellPos(0);
    refine.LButtonUp(target.x + 5, target.y + 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CItemUpgrade::kBoxID));
    EXPECT_EQ(refine.Result().GetItemCount(), 0);
    EXPECT_EQ(refine.TargetName(), "");
    refine.LButtonUp(target.x + 5, target.y + 5);
    ASSERT_FALSE(main.Item().IsHolding());
    // A drag from the ring slot that is cancelled goes back to the ring slot.
    Place(kRingUUID, refine.Ring(), 0);
    const GUIPoint ring = refine.Ring().GetCellPos(0);
    refine.LButtonUp(ring.x + 5, ring.y + 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CItemUpgrade::kBoxID));
    CItemWindowProc(main).CancelHeldItem();
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_EQ(refine.Ring().GetCellID(0), kRing);
    EXPECT_EQ(refine.Materials(0).GetItemCount(), 0);
    // Ready, then the gold spent elsewhere: Refine sends nothing.
    Place(kJewelA, refine.Materials(0), 0);
    Place(kJewelB, refine.Materials(0), 1);
    // A material dropped on another changes places with it.
    const GUIPoint first = refine.Materials(0).GetCellPos(0);
    const GUIPoint second = refine.Materials(0).GetCellPos(1);
    refine.LButtonUp(first.x + 5, first.y + 5);
    refine.LButtonUp(second.x + 5, second.y + 5);
    EXPECT_EQ(refine.Materials(0).GetTempUUIDAt(1), kJewelA);
    EXPECT_EQ(main.Item().GetHoldItem(), Client().FindItemEntity(kJewelB)->GetItem());
    refine.LButtonUp(first.x + 5, first.y + 5);
    ASSERT_FALSE(main.Item().IsHolding());
    ASSERT_TRUE(refine.IsReady());
    // Anything on the second page that the recipe does not show there spoils the match.
    const GUIPoint nextPage = refine.NextPageButton().GetPos();
    refine.LButtonUp(nextPage.x + 3, nextPage.y + 3);
    ASSERT_EQ(refine.GetPage(), 1);
    const GUIPoint ringBack = refine.Ring().GetCellPos(0);
    refine.LButtonUp(ringBack.x + 5, ringBack.y + 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CItemUpgrade::kBoxID));
    const GUIPoint onSecond = refine.Materials(1).GetCellPos(0);
    refine.LButtonUp(onSecond.x + 5, onSecond.y + 5);
    ASSERT_EQ(refine.Materials(1).GetCellID(0), kRing);
    EXPECT_FALSE(refine.IsReady());
    refine.LButtonUp(onSecond.x + 5, onSecond.y + 5);
    refine.LButtonUp(ringBack.x + 5, ringBack.y + 5);
    ASSERT_EQ(refine.Ring().GetCellID(0), kRing);
    const GUIPoint prevPage = refine.PrevPageButton().GetPos();
    refine.LButtonUp(prevPage.x + 3, prevPage.y + 3);
    const GUIPoint ownCell = refine.Materials(0).GetCellPos(1);
    refine.LButtonUp(ownCell.x + 5, ownCell.y + 5);
    refine.LButtonUp(ownCell.x + 5, ownCell.y + 5);
    ASSERT_TRUE(refine.IsReady());
    Own().SetGold(499);
    PressRefine();
    const std::vector<uint16_t> requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), uint16_t{2021}), 0);
    EXPECT_EQ(refine.Target().GetItemCount(), 1);
    // Try again from the second page starts over on the first, with everything back in the bag, free.
    refine.LButtonUp(nextPage.x + 3, nextPage.y + 3);
    ASSERT_EQ(refine.GetPage(), 1);
    const GUIPoint retry = refine.RetryButton().GetPos();
    refine.LButtonUp(retry.x + 3, retry.y + 3);
    EXPECT_EQ(refine.GetPage(), 0);
    EXPECT_EQ(refine.Target().GetItemCount(), 0);
    for (int32_t cell : {0, 2, 3, 4}) EXPECT_FALSE(carry.Page(0).IsLocked(cell)) << cell;
}

TEST_F(ItemUpgradeTest, RefineWaitsForReadinessAndEachRingHasItsChance) {
    Own(5, kUnlistedRing, 1005, 1);
    carry.ReloadItemList(0);
    Place(kSwordUUID, refine.Target(), 0);
    ASSERT_FALSE(refine.IsReady());
    PressRefine();
    const std::vector<uint16_t> requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), uint16_t{2021}), 0);
    // A ring the table does not list adds no chance to the label.
    Place(5, refine.Ring(), 0);
    EXPECT_EQ(refine.ChanceLabel(), "55%");
    const int16_t chances[3][10] = {{90, 180, 270, 360, 450, 550, 640, 730, 820, 0},
                                    {120, 210, 300, 380, 490, 580, 670, 760, 850, 0},
                                    {150, 240, 330, 430, 520, 610, 700, 790, 880, 880}};
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t n = 0; n < 10; ++n)
            EXPECT_EQ(refine.RingChance(340001 + 10 * row + n), chances[row][n]) << 340001 + 10 * row + n;
}

}  // namespace
}  // namespace upgradetest
