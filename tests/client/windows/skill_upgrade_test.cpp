#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/skill_upgrade.h"
#include "client/windows/community/npc_interface.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/load_progress.h"
#include "client/world/npc_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "client/world/template_reader.h"
#include "client/world/upgrade_list.h"
#include "netlib/world_records.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/patience.h"
#include "tools/fixtures/template_writer.h"
#include "tools/testserver/client_requests.h"

namespace skillupgradetest {
namespace {

using invtest::kJewel;
using namespace std::chrono_literals;

constexpr int16_t kSage = 72;
constexpr int32_t kFlame = 1100001;  // the skill to harmonize
constexpr int32_t kFlameHarmony = 1100011;
constexpr int32_t kSpark = 1100002;  // a skill the second recipe uses up
constexpr int32_t kRing = 340029;    // 88.0 %
constexpr int16_t kFlameUUID = 1;
constexpr int16_t kSparkUUID = 2;
constexpr int16_t kJewelA = 11;
constexpr int16_t kJewelB = 12;
constexpr int16_t kJewelC = 13;
constexpr int16_t kRingUUID = 14;

/// The skill harmony window of a real window manager beside the bag and the skill book, opened for a sage
/// who turns Flame into Flame Harmony with three jewels for 500 Dien at 55.5 %, or (second recipe) with one
/// jewel and the Spark skill for 100 Dien at 100 %. The bag holds three jewels and a ring; the book Flame
/// (cell 0) and Spark (cell 1).
class SkillUpgradeTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        AddItemTemplate(kRing, "Hai's Ring").m_nSize = 1;
        for (int32_t id : {kFlame, kFlameHarmony, kSpark})
            AddSkill(id, id == kFlameHarmony ? "Flame Harmony" : "Flame");
        PlaceServedNpc(kSage, "Sage", 0);
        LoadRecipes();
        book.Init();
        harmony.Create();
        OwnAll();
        harmony.SetActiveStore(kSage);
        harmony.Show();
        ASSERT_TRUE(harmony.IsShow());
        ASSERT_TRUE(book.IsShow()) << "the book opens with the window";
        Mark();
    }
    void AddSkill(int32_t id, const char* name) {
        auto t = std::make_unique<CSkillTemplate>();
        t->m_nSkillID = id;
        t->m_strName = name;
        t->m_strIcon = "skill.shd";
        data.data.m_SkillProp.AddSkillTemplate(id, std::move(t));
    }
    void LoadRecipes() {
        fixtures::UpgradeRecipeSpec first{1, 0, kFlameHarmony, 555, {500, kJewel}, {3}};
        fixtures::UpgradeRecipeSpec second{2, 0, kFlameHarmony, 1000, {100, kJewel, kSpark}, {1, 1}};
        const auto bytes = fixtures::WriteUpgradeTemplate({{kSage, {{kFlame, {1, 2}}}}}, {first, second});
        struct Quiet : CLoadProgress {
            void AddLoadedBytes(int32_t) override {}
            void Log(std::string_view) override {}
        } quiet;
        ScopedLoadProgress scope(quiet);
        CTemplateReader reader(std::span<const uint8_t>(bytes.Data()), "recipes");
        ASSERT_EQ(GetGameData().m_SkillUpgrades.Read(reader), 3u);
    }
    void OwnAll() {
        Own().SetGold(1000);
        Learn(kFlameUUID, kFlame, 100);
        Learn(kSparkUUID, kSpark, 101);
        Own(kJewelA, kJewel, 1002, 1);
        Own(kJewelB, kJewel, 1003, 1);
        Own(kJewelC, kJewel, 1004, 1);
        Own(kRingUUID, kRing, 1005, 1);
        carry.ReloadItemList(0);
        book.ResetItemList();
    }
    /// Everything back as it was for the next case: the window closed and shown again over the bag and the
    /// book owned afresh.
    void StartOver() {
        ASSERT_TRUE(harmony.Close(false));
        Client().ClearItemEntities();
        Client().ClearSkillEntities();
        OwnAll();
        harmony.Show();
        Mark();
    }
    TSkill* Learn(int16_t uuid, int32_t id, int16_t index) {
        EXPECT_TRUE(Client().AddSkillEntity(new TSkill(privtest::MakeSkill(uuid, id, index))));
        return Client().FindSkillEntity(uuid)->GetSkill();
    }
    CStandInErrorBox& Box() { return static_cast<CStandInErrorBox&>(main.ErrorBox()); }
    void Drop(CItemBox& grid, int32_t cell) {
        const GUIPoint p = grid.GetCellPos(cell);
        harmony.LButtonUp(p.x + 5, p.y + 5);
    }
    /// Lifts a learned skill out of the book and lets it go over a grid's cell.
    void PlaceSkill(int16_t uuid, CItemBox& grid, int32_t cell) {
        TSkill* skill = Client().FindSkillEntity(uuid)->GetSkill();
        ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromSkillBook, skill->GetSkillIndex(), skill->GetSkillID(),
                                         nullptr, skill));
        Drop(grid, cell);
        EXPECT_FALSE(main.Item().IsHolding()) << "uuid " << uuid;
    }
    /// Lifts an own item out of the bag and lets it go over a grid's cell.
    void Place(int16_t uuid, CItemBox& grid, int32_t cell) {
        TItem* item = Client().FindItemEntity(uuid)->GetItem();
        CItemBox& bag = carry.Page(0);
        ASSERT_TRUE(bag.SelectItem(item->GetItemIndex() - 1000));
        ASSERT_TRUE(bag.PickUpItem(GUIItem::kFromCarryBox, -1, false));
        Drop(grid, cell);
        EXPECT_FALSE(main.Item().IsHolding()) << "uuid " << uuid;
    }
    void PlaceFirstRecipe(bool ring) {
        PlaceSkill(kFlameUUID, harmony.SkillSlot(), 0);
        Place(kJewelA, harmony.Materials(0), 0);
        Place(kJewelB, harmony.Materials(0), 1);
        Place(kJewelC, harmony.Materials(0), 2);
        if (ring) Place(kRingUUID, harmony.Ring(), 0);
    }
    void Press(CLogInButton& button) {
        const GUIPoint p = button.GetPos();
        harmony.LButtonUp(p.x + 3, p.y + 3);
    }
    bool Owns(int16_t uuid) { return Client().FindItemEntity(uuid) != nullptr; }
    bool BookLocked(int32_t cell) { return book.Page(0).IsLocked(cell); }
    size_t Shown(int32_t text) {
        return static_cast<size_t>(std::count(Box().m_Shown.begin(), Box().m_Shown.end(), text));
    }

    SkillInventory& book = *main.WindowOf<SkillInventory>();
    CSkillUpgrade& harmony = *main.WindowOf<CSkillUpgrade>();
};

TEST_F(SkillUpgradeTest, ARecipeOfThreeUnitsFillsThreeViewCellsAndOnlyMatchingMaterialsMakeItReady) {
    PlaceSkill(kFlameUUID, harmony.SkillSlot(), 0);
    EXPECT_TRUE(BookLocked(0)) << "the skill stays in the book, lent to the window";
    EXPECT_EQ(harmony.SkillName(), "Flame");
    EXPECT_EQ(harmony.ResultName(), "Flame Harmony");
    EXPECT_EQ(harmony.Result().GetCellID(0), kFlameHarmony);
    EXPECT_EQ(harmony.CostText(), "500");
    EXPECT_EQ(harmony.ChanceLabel(), "55%");
    for (int32_t cell : {0, 1, 2}) EXPECT_EQ(harmony.Views(0).GetCellID(cell), kJewel) << cell;
    EXPECT_EQ(harmony.Views(0).GetCellID(3), 0);

    // Two of three units: not ready.
    Place(kJewelA, harmony.Materials(0), 0);
    Place(kJewelB, harmony.Materials(0), 1);
    EXPECT_FALSE(harmony.IsReady());
    // The third in a cell the view leaves empty: still not ready.
    Place(kJewelC, harmony.Materials(0), 5);
    EXPECT_FALSE(harmony.IsReady());
    EXPECT_TRUE(carry.Page(0).IsLocked(4)) << "lent to the window";
    // Moved inside the window onto its own cell: ready.
    Drop(harmony.Materials(0), 5);
    ASSERT_TRUE(main.Item().IsHoldFrom(CSkillUpgrade::kBoxID));
    Drop(harmony.Materials(0), 2);
    EXPECT_TRUE(harmony.IsReady());

    // The ring's chance shows beside the recipe's.
    Place(kRingUUID, harmony.Ring(), 0);
    EXPECT_EQ(harmony.ChanceLabel(), "55% (88%)");
    EXPECT_TRUE(Box().m_Shown.empty());
}

TEST_F(SkillUpgradeTest, TwoRecipesStepForwardAndBackAndTheSecondAsksForASkill) {
    PlaceSkill(kFlameUUID, harmony.SkillSlot(), 0);
    Press(harmony.NextRecipeButton());
    EXPECT_EQ(harmony.RecipeIndex(), 1);
    EXPECT_EQ(harmony.CostText(), "100");
    EXPECT_EQ(harmony.Views(0).GetCellID(0), kJewel);
    EXPECT_EQ(harmony.Views(0).GetCellID(1), kSpark);
    Press(harmony.NextRecipeButton());
    EXPECT_EQ(harmony.RecipeIndex(), 1) << "no step beyond the last recipe";
    Place(kJewelA, harmony.Materials(0), 0);
    PlaceSkill(kSparkUUID, harmony.Materials(0), 1);
    EXPECT_TRUE(BookLocked(1));
    EXPECT_TRUE(harmony.IsReady());
    Press(harmony.PrevRecipeButton());
    EXPECT_EQ(harmony.RecipeIndex(), 0);
    EXPECT_FALSE(harmony.IsReady()) << "the first recipe asks for three jewels";
    Press(harmony.PrevRecipeButton());
    EXPECT_EQ(harmony.RecipeIndex(), 0);
    // Closing hands everything back unlocked.
    EXPECT_TRUE(harmony.Close(false));
    EXPECT_FALSE(BookLocked(0));
    EXPECT_FALSE(BookLocked(1));
    EXPECT_FALSE(carry.Page(0).IsLocked(2));
}

TEST_F(SkillUpgradeTest, WrongObjectsAreRefusedWhereTheyLand) {
    // An item on the skill slot: 673, and the item stays on the cursor.
    TItem* jewel = Client().FindItemEntity(kJewelA)->GetItem();
    ASSERT_TRUE(carry.Page(0).SelectItem(2));
    ASSERT_TRUE(carry.Page(0).PickUpItem(GUIItem::kFromCarryBox, -1, false));
    Drop(harmony.SkillSlot(), 0);
    EXPECT_EQ(Shown(673), 1u);
    EXPECT_EQ(main.Item().GetHoldItem(), jewel);
    // Not a ring on the ring slot: only the error sound.
    Drop(harmony.Ring(), 0);
    EXPECT_EQ(harmony.Ring().GetItemCount(), 0);
    main.Item().RestoreItem();
    EXPECT_EQ(Shown(673), 1u);
}

// Each placed object goes back to the cell it is lent from, so a bag full up to those cells still lets
// the window close and hands everything back.
TEST_F(SkillUpgradeTest, ClosingWithAFullBagHandsEveryObjectBackToItsOwnCell) {
    PlaceFirstRecipe(true);
    int16_t uuid = 100;
    for (int32_t page = 0; page < 2; ++page) {
        for (int32_t cell = 0; cell < 60; ++cell) {
            if (carry.Page(page).HasItem(cell)) continue;
            carry.InsertItem(Own(uuid++, invtest::kRing, static_cast<int16_t>(1000 * (page + 1) + cell), 1));
        }
    }
    Box().m_Shown.clear();
    EXPECT_TRUE(main.CanClickWorld());
    EXPECT_TRUE(harmony.Close(false));
    EXPECT_FALSE(harmony.IsShow());
    EXPECT_TRUE(Box().m_Shown.empty());
    // Back in their own cells, unlocked: not merely gone from them.
    const std::pair<int32_t, int16_t> lent[] = {{2, kJewelA}, {3, kJewelB}, {4, kJewelC}, {5, kRingUUID}};
    for (const auto& [cell, uuid] : lent) {
        EXPECT_EQ(carry.Page(0).GetTempUUIDAt(cell), uuid) << cell;
        EXPECT_FALSE(carry.Page(0).IsLocked(cell)) << cell;
    }
    EXPECT_FALSE(BookLocked(0));
    EXPECT_EQ(book.Page(0).GetCellID(0), kFlame);
    EXPECT_FALSE(main.IsShown(WINDOW_INVENTORY)) << "the inventory and the book close with the window";
    EXPECT_FALSE(book.IsShow());
}

// Two placed jewels whose own cells the server has since filled go back only when the bag has a place for
// each: with one free cell the window stays, with two each jewel takes one.
TEST_F(SkillUpgradeTest, PlacedItemsWhoseCellsAreTakenNeedAFreePlaceEachToGoBack) {
    Place(kJewelA, harmony.Materials(0), 0);
    Place(kJewelB, harmony.Materials(0), 1);
    for (int16_t uuid : {kJewelA, kJewelB})
        ASSERT_TRUE(carry.RemoveItem(Client().FindItemEntity(uuid)->GetItem()));
    // Every cell of both pages taken but the last two of the second page.
    int16_t filler = 100;
    for (int32_t page = 0; page < 2; ++page) {
        for (int32_t cell = 0; cell < 60; ++cell) {
            if (carry.Page(page).HasItem(cell) || (page == 1 && cell >= 58)) continue;
            carry.InsertItem(
                Own(filler++, invtest::kRing, static_cast<int16_t>(1000 * (page + 1) + cell), 1));
        }
    }
    carry.InsertItem(Own(filler, invtest::kRing, 2058, 1));
    ASSERT_EQ(carry.FindFreeSpace(kJewel), 2059);
    Mark();

    // One free cell for two jewels: the window refuses to close and says why.
    Box().m_Shown.clear();
    EXPECT_FALSE(main.CanClickWorld());
    EXPECT_FALSE(harmony.Close(false));
    EXPECT_TRUE(harmony.IsShow());
    EXPECT_EQ(Shown(276), 1u);
    EXPECT_EQ(harmony.Materials(0).GetItemCount(), 2);

    // Two free cells: each jewel goes into one, and the server hears where.
    carry.DeleteItem(filler, true);
    ASSERT_EQ(carry.Page(1).GetCellID(58), 0);
    EXPECT_TRUE(harmony.Close(false));
    EXPECT_FALSE(harmony.IsShow());
    EXPECT_EQ(carry.Page(1).GetTempUUIDAt(58), kJewelA);
    EXPECT_EQ(carry.Page(1).GetTempUUIDAt(59), kJewelB);
    EXPECT_FALSE(carry.Page(1).IsLocked(58));
    EXPECT_EQ(Client().FindItemEntity(kJewelA)->GetItem()->GetItemIndex(), 2058);
    EXPECT_EQ(Client().FindItemEntity(kJewelB)->GetItem()->GetItemIndex(), 2059);
    ASSERT_EQ(Requests(2013, 2), (std::vector<uint16_t>{2013, 2013}));
    EXPECT_EQ(LastPair(2013), (std::pair<int16_t, int16_t>{kJewelB, 2059}));
}

TEST_F(SkillUpgradeTest, ACancelledDragGoesBackToTheKindOfSlotItCameFromAndHoverReportsBox22) {
    PlaceFirstRecipe(true);
    struct Case {
        const char* what;
        CItemBox& grid;
        int32_t cell;
        int32_t id;
    } cases[] = {
        {"skill slot", harmony.SkillSlot(), 0, kFlame},
        {"material", harmony.Materials(0), 2, kJewel},
        {"ring", harmony.Ring(), 0, kRing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drop(c.grid, c.cell);
        ASSERT_TRUE(main.Item().IsHoldFrom(CSkillUpgrade::kBoxID));
        EXPECT_FALSE(CItemWindowProc(main).CancelHeldItem());
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_EQ(c.grid.GetCellID(c.cell), c.id);
    }
    EXPECT_TRUE(harmony.IsReady());
    // The pointer over a placed object makes it the tooltip's target.
    const GUIPoint p = harmony.SkillSlot().GetCellPos(0);
    gui.m_State.mouseX = p.x + 5;
    gui.m_State.mouseY = p.y + 5;
    harmony.OnDraw();
    EXPECT_EQ(main.Item().GetReportID(), kFlame);
}

TEST_F(SkillUpgradeTest, TheSkillInUseGivenToTheWindowGivesWayToTheBasicAttack) {
    struct Case {
        const char* what;
        int16_t uuid;
        int16_t index;
        bool asMaterial;
    };
    size_t chosen = 0;
    const Case cases[] = {{"as the skill to harmonize", kFlameUUID, 100, false},
                          {"as a material", kSparkUUID, 101, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asMaterial) {
            PlaceSkill(kFlameUUID, harmony.SkillSlot(), 0);
            Press(harmony.NextRecipeButton());
        }
        book.SetUseSkill(c.index);
        PlaceSkill(c.uuid, c.asMaterial ? harmony.Materials(0) : harmony.SkillSlot(), c.asMaterial ? 1 : 0);
        EXPECT_TRUE(Received(6002, ++chosen)) << "the basic attack is chosen";
        ASSERT_TRUE(harmony.Close(false));
        harmony.Show();
    }
}

struct Outcome {
    const char* name;
    std::optional<uint32_t> code;  // none: no reply at all
    bool ring;
    std::optional<int32_t> flameID;  // what uuid 1 is afterwards; none when gone
    bool materialsGone;
    bool ringGone;
    uint64_t gold;
    std::vector<int32_t> boxes;
    std::vector<std::string> boxTexts;
    std::string message;
    bool cleared;
};

TEST_F(SkillUpgradeTest, EachOutcomeOfTheServerIsAppliedAsItSays) {
    const std::string kept =
        "The Harmonization has failed.  Fortunately Flame Harmony remain, so better luck next time.";
    const std::string busy = "I'm too busy right now to attend to you.  Come back later.";
    const Outcome cases[] = {
        {"harmonized",
         0,
         false,
         kFlameHarmony,
         true,
         false,
         400,
         {676},
         {},
         "Ah, here it is.  I'll put it in your inventory.",
         true},
        {"harmonized, new skill",
         85,
         true,
         kFlameHarmony,
         true,
         true,
         400,
         {675},
         {},
         "Ah, here it is.  I'll put it in your inventory.",
         true},
        {"destroyed",
         77,
         false,
         std::nullopt,
         true,
         false,
         400,
         {285},
         {},
         "It must have been something in the materials.  Your item has been corrupted and destroyed.",
         true},
        {"destroyed with a ring",
         77,
         true,
         std::nullopt,
         true,
         true,
         400,
         {677},
         {},
         "It must have been something in the materials.  Your item has been corrupted and destroyed.",
         true},
        {"kept", 78, false, kFlame, true, false, 400, {285}, {}, kept, true},
        {"kept with a ring", 78, true, kFlame, true, true, 400, {-1}, {kept}, kept, true},
        {"busy", 5, true, kFlame, false, false, 1000, {}, {}, busy, false},
        {"no reply", std::nullopt, true, kFlame, false, false, 1000, {}, {}, busy, false},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.code) {
            CSRequest<2039> reply;
            reply.gold = 400;
            reply.status = *c.code;
            ScriptReply(reply);
        } else {
            ScriptNoReply(2039);
        }
        PlaceFirstRecipe(c.ring);
        ASSERT_TRUE(harmony.IsReady());
        Box().m_Shown.clear();
        Box().m_Texts.clear();
        Press(harmony.RefineButton());
        const std::vector<uint16_t> requests = Requests(2039);
        ASSERT_EQ(std::count(requests.begin(), requests.end(), uint16_t{2039}), 1);
        const std::vector<testserver::ClientMessage> received = server.GetReceived();
        const auto request = std::find_if(received.rbegin(), received.rend(),
                                          [](const testserver::ClientMessage& m) { return m.type == 2039; });
        CSRequest<2039> sent;
        ASSERT_TRUE(testserver::ReadClientRequest(*request, sent));
        EXPECT_EQ(sent.value1, kFlameUUID);
        EXPECT_EQ(sent.value2, kFlameHarmony);
        EXPECT_EQ(sent.materials1, (std::vector<int16_t>{kJewelA, kJewelB, kJewelC}));
        EXPECT_TRUE(sent.materials2.empty());
        EXPECT_EQ(sent.value5, 1);
        EXPECT_EQ(sent.value6, kSage);
        EXPECT_EQ(sent.value8, c.ring ? kRingUUID : 0);

        EXPECT_EQ(Own().GetGold(), c.gold);
        const CSkillEntity* flame = Client().FindSkillEntity(kFlameUUID);
        ASSERT_EQ(flame != nullptr, c.flameID.has_value());
        if (flame) {
            EXPECT_EQ(flame->GetSkill()->GetSkillID(), *c.flameID);
            EXPECT_EQ(book.Page(0).GetCellID(0), *c.flameID);
            EXPECT_EQ(BookLocked(0), !c.cleared) << "back in the book unlocked once the answer is applied";
        } else {
            EXPECT_EQ(book.Page(0).GetCellID(0), 0);
        }
        for (int16_t uuid : {kJewelA, kJewelB, kJewelC}) EXPECT_EQ(Owns(uuid), !c.materialsGone) << uuid;
        EXPECT_EQ(Owns(kRingUUID), !c.ringGone);
        EXPECT_EQ(Box().m_Shown, c.boxes);
        EXPECT_EQ(Box().m_Texts, c.boxTexts);
        EXPECT_EQ(harmony.MessageText(), c.message);
        EXPECT_EQ(harmony.SkillSlot().GetItemCount(), c.cleared ? 0 : 1);
        EXPECT_EQ(harmony.CurrentRecipe(), nullptr);

        ASSERT_NO_FATAL_FAILURE(StartOver());
    }
}

// The first recipe costs 500 Dien: one Dien less refuses with the notice and sends nothing, the cost itself
// and more are enough.
TEST_F(SkillUpgradeTest, GoldEqualToTheCostIsEnoughAndOneDienLessIsNot) {
    for (const uint64_t gold : {499u, 500u, 501u}) {
        SCOPED_TRACE(gold);
        Own().SetGold(gold);
        Box().m_Shown.clear();
        CSRequest<2039> reply;
        reply.gold = gold;
        reply.status = 5;  // busy: nothing changes
        ScriptReply(reply);
        PlaceFirstRecipe(false);
        const bool enough = gold >= 500;
        EXPECT_EQ(harmony.IsReady(), enough);
        EXPECT_EQ(Shown(251) > 0, !enough);
        Press(harmony.RefineButton());
        const std::vector<uint16_t> requests = Requests(2039, enough ? 1 : 0);
        EXPECT_EQ(std::count(requests.begin(), requests.end(), uint16_t{2039}), enough ? 1 : 0);
        ASSERT_NO_FATAL_FAILURE(StartOver());
    }
}

TEST_F(SkillUpgradeTest, AMaterialWhoseEntityIsGoneIsPassedOverAndTheRestStillGo) {
    CSRequest<2039> reply;
    reply.gold = 400;
    reply.status = 0;
    ScriptReply(reply);
    PlaceFirstRecipe(true);
    ASSERT_TRUE(harmony.IsReady());
    // The middle jewel's entity leaves the game client while the request is out; its record stays alive
    // here, as a stale pointer would look to the window.
    std::unique_ptr<CItemEntity> gone = Client().PopItemEntity(kJewelB);
    ASSERT_NE(gone, nullptr);
    Press(harmony.RefineButton());
    EXPECT_FALSE(Owns(kJewelA));
    EXPECT_FALSE(Owns(kJewelC)) << "the removal goes on after the missing one";
    EXPECT_FALSE(Owns(kRingUUID));
    EXPECT_EQ(Client().FindSkillEntity(kFlameUUID)->GetSkill()->GetSkillID(), kFlameHarmony);
    for (int32_t cell = 0; cell < 60; ++cell) EXPECT_FALSE(carry.Page(0).IsLocked(cell)) << cell;
    for (int32_t page = 0; page < 2; ++page) EXPECT_EQ(harmony.Materials(page).GetItemCount(), 0);
    EXPECT_EQ(harmony.SkillSlot().GetItemCount(), 0);
}

TEST_F(SkillUpgradeTest, ARingTheServerTakesWhileTheRequestWaitsIsNotReadAgain) {
    CSRequest<2039> reply;
    reply.gold = 400;
    reply.status = 85;
    ScriptReply(reply);
    // The request dispatches what arrives while it waits: the server takes the ring before it answers.
    TakeOnRequest(2039, kRingUUID);
    PlaceFirstRecipe(true);
    ASSERT_TRUE(harmony.IsReady());
    Press(harmony.RefineButton());
    server.SetOnMessage({});
    EXPECT_FALSE(Owns(kRingUUID));
    EXPECT_EQ(harmony.Ring().GetItemCount(), 0);
    EXPECT_EQ(Client().FindSkillEntity(kFlameUUID)->GetSkill()->GetSkillID(), kFlameHarmony);
}

// The NPC service window opens the harmony window with the picture the NPC's record names, and with the
// default picture for a record that names none, not the one shown before.
TEST_F(SkillUpgradeTest, ThePortraitIsThePictureTheNpcsRecordNames) {
    ASSERT_TRUE(harmony.Close(false));
    constexpr int16_t kHermit = 1071;
    constexpr int16_t kMonk = 1072;
    PlaceServedNpc(kHermit, "Hermit", 6);
    PlaceServedNpc(kMonk, "Monk", 7);
    CNpcTemplate* hermit = GetGameData().m_NPCProp.GetNpcTemplate(kHermit);
    hermit->m_strText3 = "npc_hermit.shd";
    hermit->m_bServices[10] = true;
    GetGameData().m_NPCProp.GetNpcTemplate(kMonk)->m_bServices[10] = true;
    CNpcInterface& npc = *main.WindowOf<CNpcInterface>();
    npc.Create();
    struct Case {
        int16_t npcID;
        const char* picture;
    };
    const Case cases[] = {{kHermit, "npc_hermit.shd"}, {kMonk, "npc1000.shd"}};
    for (const Case& c : cases) {
        npc.Open(c.npcID);
        ASSERT_TRUE(npc.IsShow()) << c.npcID;
        npc.RunService(0);
        ASSERT_TRUE(harmony.IsShow()) << c.npcID;
        EXPECT_EQ(harmony.GroupNumber(), c.npcID);
        EXPECT_EQ(harmony.Portrait().m_strTexName, c.picture) << c.npcID;
        ASSERT_TRUE(harmony.Close(false));
    }
}

// An NPC offering the service without recipes of its own opens the window for itself; the skill placed is
// refused as one it cannot harmonise, and the sage's recipes are not shown.
TEST_F(SkillUpgradeTest, AnNpcWithoutAHarmonyGroupOpensTheWindowAndRefusesTheSkill) {
    ASSERT_TRUE(harmony.Close(false));
    ASSERT_EQ(harmony.GroupNumber(), kSage);
    constexpr int16_t kSmith = 1070;
    PlaceServedNpc(kSmith, "Smith", 5);
    GetGameData().m_NPCProp.GetNpcTemplate(kSmith)->m_bServices[10] = true;
    CNpcInterface& npc = *main.WindowOf<CNpcInterface>();
    npc.Create();
    npc.Open(kSmith);
    ASSERT_TRUE(npc.IsShow());
    npc.RunService(0);
    ASSERT_TRUE(harmony.IsShow());
    EXPECT_FALSE(npc.IsShow());
    EXPECT_EQ(harmony.GroupNumber(), kSmith);
    Box().m_Shown.clear();
    PlaceSkill(kFlameUUID, harmony.SkillSlot(), 0);
    EXPECT_EQ(Shown(679), 1u);
    EXPECT_EQ(harmony.Result().GetCellID(0), 0);
    EXPECT_EQ(harmony.ResultName(), "");
    EXPECT_FALSE(harmony.IsReady());
    // Only an NPC without a template is refused, and the window closes.
    EXPECT_FALSE(harmony.SetActiveStore(1999));
    EXPECT_FALSE(harmony.IsShow());
    EXPECT_TRUE(harmony.SetActiveStore(kSage));
}

}  // namespace
}  // namespace skillupgradetest
