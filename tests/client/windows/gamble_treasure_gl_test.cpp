#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "client/windows/items/gamble_interface.h"
#include "client/windows/items/treasure.h"
#include "client/world/game_rule_data.h"
#include "tests/client/windows/item_recipe_fixture.h"
#include "tests/client/windows/item_window_gl_fixture.h"

namespace gambletreasuregltest {
namespace {

using invtest::kBlade;
using invtest::kJewel;
using invtest::kRing;
using invtest::kRing2;
using itemwindowgl::Colour;
using itemwindowgl::Looks;
using itemwindowgl::Over;

constexpr Colour kFrame{0, 0, 200};
constexpr Colour kJewelIcon{30, 220, 220};
constexpr Colour kRingIcon{220, 30, 220};
constexpr Colour kSackIcon{240, 140, 20};
constexpr Colour kQuestionMark{250, 220, 0};

/// The bag's items in their own colours; the frame's overlay is not loaded, so the frame is one colour
/// throughout.
class ItemWindowGL : public itemwindowgl::ItemWindowGL {
protected:
    void SetUp() override {
        itemwindowgl::ItemWindowGL::SetUp();
        if (HasFatalFailure()) return;
        ItemTemplate(kJewel).m_strIcon = "jewel.shd";
        ItemTemplate(kRing).m_strIcon = "ring.shd";
        ItemTemplate(kRing2).m_strIcon = "sack.shd";
        ItemTemplate(kBlade).m_strIcon = "blade.shd";  // not loaded: the prize draws nothing
        Own().SetGold(1000);
    }
    bool Screen(const char* frameName) {
        if (!itemwindowgl::ItemWindowGL::Screen()) return false;
        Picture(frameName, kFrame);
        Picture("jewel.shd", kJewelIcon);
        Picture("ring.shd", kRingIcon);
        Picture("sack.shd", kSackIcon);
        Picture("quest_item.shd", kQuestionMark);
        return true;
    }
};

constexpr int16_t kChief = 73;
constexpr int16_t kRecipe = 5;

/// A chieftain's lottery whose recipe takes the sack and two jewels; its prizes draw nothing here.
class GambleGL : public ItemWindowGL {
protected:
    void SetUp() override {
        ItemWindowGL::SetUp();
        if (HasFatalFailure()) return;
        PlaceServedNpc(kChief, "Chieftain", 0);
        recipetest::AddLotteryRecipe(kChief, kRecipe);
    }
    void TearDown() override {
        gamble.Close(false);
        ItemWindowGL::TearDown();
    }
    CGambleInterface& gamble = *main.WindowOf<CGambleInterface>();
};

TEST_F(GambleGL, TheRecipeShowsGhostedUnderTheOfferAndAPlacedItemCoversItsGhost) {
    if (!Screen("gamble1.shd")) GTEST_SKIP() << "no display for a GL context";
    gamble.Create();
    Own(2, kRing2, 1002, 1);
    Own(3, kJewel, 1003, 1);
    carry.ReloadItemList(0);
    gamble.SetActiveNpcID(kChief);
    gamble.Show();
    ASSERT_TRUE(gamble.IsShow());
    Draw(gamble);
    // An empty cell of the recipe view shows the frame; the ghosts are the icons at half strength over it.
    const Colour frame = Middle(gamble.View(0), 5);
    ASSERT_TRUE(Looks(Middle(gamble.View(0), 11), frame)) << "the frame is not one colour";
    const Colour jewelGhost = Over(frame, kJewelIcon, 128);
    EXPECT_TRUE(Looks(Middle(gamble.RequiredView(), 0), Over(frame, kSackIcon, 128))) << "the sack's ghost";
    EXPECT_TRUE(Looks(Middle(gamble.View(0), 0), jewelGhost));
    EXPECT_TRUE(Looks(Middle(gamble.View(0), 1), jewelGhost));
    // The view lies under the material page: 4 x 3 cells of 33 from (66, 211) of the window.
    const GUIPoint first = gamble.View(0).GetCellPos(0);
    const GUIPoint material = gamble.Material(0).GetCellPos(0);
    EXPECT_EQ(first.x, material.x);
    EXPECT_EQ(first.y, material.y);
    EXPECT_EQ(gamble.View(0).GetCellPos(1).x, first.x + 33);

    // The sack and a jewel placed: drawn whole over their ghosts; the second jewel is still a ghost.
    Place(gamble, 2, gamble.OfferBox(), 0);
    Place(gamble, 3, gamble.Material(0), 0);
    Draw(gamble);
    EXPECT_TRUE(Looks(Middle(gamble.OfferBox(), 0), kSackIcon));
    EXPECT_TRUE(Looks(Middle(gamble.View(0), 0), kJewelIcon));
    EXPECT_TRUE(Looks(Middle(gamble.View(0), 1), jewelGhost));
}

constexpr int16_t kKeeper = 72;
constexpr int16_t kExchange = 40;

/// A keeper's treasure exchange of two jewels (shown) and a ring (hidden).
class TreasureGL : public ItemWindowGL {
protected:
    void SetUp() override {
        ItemWindowGL::SetUp();
        if (HasFatalFailure()) return;
        PlaceServedNpc(kKeeper, "Keeper", 0);
        recipetest::AddTreasureExchange(kKeeper, kExchange, kBlade);
    }
    void TearDown() override {
        treasure.Close(false);
        ItemWindowGL::TearDown();
    }
    CTreasure& treasure = *main.WindowOf<CTreasure>();
};

TEST_F(TreasureGL, AHiddenMaterialShowsTheQuestionMarkInsteadOfItsIconUntilItIsPlaced) {
    if (!Screen("treasure01.shd")) GTEST_SKIP() << "no display for a GL context";
    treasure.Create();
    Own(4, kRing, 1004, 1);
    carry.ReloadItemList(0);
    treasure.SetActiveNpcID(kKeeper);
    treasure.Show();
    ASSERT_TRUE(treasure.IsShow());
    Draw(treasure);
    ASSERT_EQ(treasure.View(0).GetCellID(2), kRing);
    const Colour frame = Middle(treasure.View(0), 5);
    ASSERT_TRUE(Looks(Middle(treasure.View(0), 23), frame)) << "the frame is not one colour";
    EXPECT_TRUE(Looks(Middle(treasure.View(0), 0), Over(frame, kJewelIcon, 128)));
    EXPECT_TRUE(Looks(Middle(treasure.View(0), 1), Over(frame, kJewelIcon, 128)));
    // The mark, blended at 0.7, covers 32 x 32 from the hidden cell's top left, and no ring shows there.
    const GUIPoint hidden = treasure.View(0).GetCellPos(2);
    const Colour mark = Over(frame, kQuestionMark, 179);
    for (const auto& [dx, dy] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {16, 16}})
        EXPECT_TRUE(Looks(At(hidden.x + dx, hidden.y + dy), mark)) << dx << "," << dy;
    EXPECT_TRUE(Looks(At(hidden.x + 32, hidden.y + 16), frame)) << "the mark is wider than 32";
    EXPECT_TRUE(Looks(At(hidden.x + 16, hidden.y + 32), frame)) << "the mark is taller than 32";

    // Guessed into its cell, the ring is drawn whole over the mark.
    Place(treasure, 4, treasure.Offer(0), 2);
    Draw(treasure);
    EXPECT_TRUE(Looks(Middle(treasure.View(0), 2), kRingIcon));
}

}  // namespace
}  // namespace gambletreasuregltest
