#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/windows/items/item_upgrade.h"
#include "client/world/game_rule_data.h"
#include "client/world/load_progress.h"
#include "client/world/template_reader.h"
#include "tests/client/windows/item_recipe_fixture.h"
#include "tests/client/windows/item_window_gl_fixture.h"
#include "tools/fixtures/template_writer.h"

namespace upgradegltest {
namespace {

using invtest::kJewel;
using invtest::kSword;
using itemwindowgl::Colour;
using itemwindowgl::Looks;
using itemwindowgl::Over;

constexpr int16_t kSmith = 71;
constexpr int32_t kFineSword = 110002;
constexpr int32_t kChanceRing = 340029;  // 88.0 % in the ring chance table
constexpr int16_t kSwordUUID = 1;
constexpr int16_t kJewelA = 2;
constexpr int16_t kJewelB = 3;
constexpr int16_t kRingUUID = 4;

constexpr Colour kBack{0, 0, 200};            // itemupgrade01.shd
constexpr Colour kOverlay{200, 0, 0};         // itemupgrade02.shd, half transparent
constexpr Colour kPlainBack{0, 200, 0};       // itemupgrade01_a.shd
constexpr Colour kPlainOverlay{200, 200, 0};  // itemupgrade02_a.shd, half transparent
constexpr uint8_t kOverlayAlpha = 128;
constexpr Colour kJewelIcon{30, 220, 220};

/// The refine window of a real window manager drawn into a GL context of the screen's size and read back.
/// A smith refines the sword into the fine sword with two jewels at 55.5 % (or one jewel at 100 %); the
/// frames are solid colours, the overlays half transparent, and the fine sword has no picture.
class ItemUpgradeGL : public itemwindowgl::ItemWindowGL {
protected:
    void SetUp() override {
        ItemWindowGL::SetUp();
        if (HasFatalFailure()) return;
        CItemTemplate& fine = AddItemTemplate(kFineSword, "Fine Sword", 120);
        fine.m_nSize = 6;
        fine.m_strIcon = "fine_sword.shd";  // not loaded: the preview draws nothing
        CItemTemplate& ring = AddItemTemplate(kChanceRing, "Hai's Ring");
        ring.m_nSize = 1;
        ring.m_strIcon = "ring.shd";
        ItemTemplate(kJewel).m_strIcon = "jewel.shd";
        ItemTemplate(kSword).m_strIcon = "sword.shd";
        PlaceServedNpc(kSmith, "Smith", 0);
        recipetest::LoadRefineRecipes(kSmith, kFineSword, {{kSword, {1, 2}}});
    }
    void TearDown() override {
        refine.Close(false);
        ItemWindowGL::TearDown();
    }
    /// The GL window, the pictures loaded, and the window opened in a mode with the bag's sword, two jewels
    /// and the ring; false without a display.
    bool Open(uint8_t mode) {
        if (!Screen()) return false;
        Picture("itemupgrade01.shd", kBack);
        Picture("itemupgrade02.shd", kOverlay, kOverlayAlpha);
        Picture("itemupgrade01_a.shd", kPlainBack);
        Picture("itemupgrade02_a.shd", kPlainOverlay, kOverlayAlpha);
        Picture("jewel.shd", kJewelIcon);
        Picture("sword.shd", {240, 140, 20});
        Picture("ring.shd", {220, 30, 220});
        refine.Create();
        Own().SetGold(1000);
        Own(kSwordUUID, kSword, 1000, 40);
        Own(kJewelA, kJewel, 1002, 1);
        Own(kJewelB, kJewel, 1003, 1);
        Own(kRingUUID, kChanceRing, 1004, 1);
        carry.ReloadItemList(0);
        refine.SetActiveNpcID(kSmith);
        refine.Show(mode);
        return refine.IsShow();
    }
    void Place(int16_t uuid, CItemBox& grid, int32_t cell) { ItemWindowGL::Place(refine, uuid, grid, cell); }
    void Draw() { ItemWindowGL::Draw(refine); }
    /// The columns of the row band [top, bottom) from `left` to `right` whose pixels differ from `ground`.
    std::array<int, 2> InkColumns(int left, int top, int right, int bottom, const Colour& ground) const {
        std::array<int, 2> span{1 << 20, -1};
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const Colour c = At(x, y);
                if (std::abs(c[0] - ground[0]) > 6 || std::abs(c[1] - ground[1]) > 6 ||
                    std::abs(c[2] - ground[2]) > 6) {
                    span[0] = std::min(span[0], x);
                    span[1] = std::max(span[1], x + 1);
                }
            }
        return span;
    }
    /// The width the labels lay a text out with.
    static int TextWidth(std::string_view s) {
        TextSize size;
        GetDrawText().GetTextSize(s, size);
        return size.cx;
    }

    CItemUpgrade& refine = *main.WindowOf<CItemUpgrade>();
};

TEST_F(ItemUpgradeGL, EachModeDrawsItsOwnFramesBlendedWithTheOptionAndOnlyItsBackWithout) {
    struct Case {
        uint8_t mode;
        bool blend;
        Colour inside;
    };
    // Blended, the back (alpha 0.7) lies over the black screen and the half transparent overlay over it;
    // without the option the back alone, as it is.
    const Case cases[] = {
        {1, true, Over(Over({0, 0, 0}, kBack, 179), kOverlay, kOverlayAlpha)},
        {1, false, kBack},
        {0, true, Over(Over({0, 0, 0}, kPlainBack, 179), kPlainOverlay, kOverlayAlpha)},
        {0, false, kPlainBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.blend ? " blended" : " plain"));
        settings.m_bInterfaceBlend = c.blend;
        if (!Open(c.mode)) GTEST_SKIP() << "no display for a GL context";
        Draw();
        // Left of the inventory and the bag, 64 below the top, 254 x 485.
        const int x = 1360 - 253 - 221 - 254, y = 64;
        EXPECT_EQ(refine.X(), x);
        EXPECT_EQ(refine.Y(), y);
        // Inside the four corners (clear of the title, the buttons and the grids), and black outside.
        for (const auto& [px, py] :
             {std::pair{x + 2, y + 30}, {x + 251, y + 30}, {x + 2, y + 482}, {x + 251, y + 300}})
            EXPECT_TRUE(Looks(At(px, py), c.inside)) << px << "," << py;
        for (const auto& [px, py] :
             {std::pair{x - 1, y + 30}, {x + 254, y + 30}, {x + 100, y - 1}, {x + 100, y + 485}})
            EXPECT_TRUE(Looks(At(px, py), Colour{0, 0, 0})) << px << "," << py;
        refine.Close(false);
        Client().ClearItemEntities();
        carry.ReloadItemList(0);
        m_window = {};
    }
}

TEST_F(ItemUpgradeGL, PlacedMaterialsAreTintedByWhetherTheyMatchTheRecipeAndTheChanceShowsTheRing) {
    settings.m_bInterfaceBlend = false;
    if (!Open(1)) GTEST_SKIP() << "no display for a GL context";
    Place(kSwordUUID, refine.Target(), 0);
    Place(kJewelA, refine.Materials(0), 0);  // where the recipe shows a jewel
    Place(kJewelB, refine.Materials(0), 7);  // a cell the recipe leaves empty
    Draw();
    // A tint covers its cell and one row more than the icon, which covers the rest: the row under each icon
    // shows the tint alone. Only a mismatching material is tinted while nothing is held.
    const Colour mismatch = Over(kBack, {109, 45, 51}, 91);
    const GUIPoint matched = refine.Materials(0).GetCellPos(0);
    const GUIPoint stray = refine.Materials(0).GetCellPos(7);
    EXPECT_TRUE(Looks(At(matched.x + 16, matched.y + 16), kJewelIcon));
    EXPECT_TRUE(Looks(At(matched.x + 16, matched.y + 33), kBack)) << "a matching material is tinted";
    EXPECT_TRUE(Looks(At(stray.x + 16, stray.y + 16), kJewelIcon));
    EXPECT_TRUE(Looks(At(stray.x + 16, stray.y + 33), mismatch)) << "no mismatch tint";
    // The recipe's second jewel, not placed, shows greyed in its view cell (half over the frame).
    const GUIPoint needed = refine.Views(0).GetCellPos(1);
    EXPECT_TRUE(Looks(At(needed.x + 16, needed.y + 16), Over(kBack, kJewelIcon, 128)));

    // The chance label, 37 wide at (110, 176), centres "55%" for the recipe and "55% (88%)" with the ring
    // in its slot. The fine sword has no picture: right of the target grid nothing but the label is drawn
    // in the label's rows.
    const int labelX = refine.X() + 110, labelY = refine.Y() + 176;
    const auto expectCentred = [&](const std::string& chance) {
        Draw();
        const std::array<int, 2> ink =
            InkColumns(refine.X() + 96, labelY, refine.X() + 200, labelY + 15, kBack);
        EXPECT_NEAR(ink[1] - ink[0], TextWidth(chance), 3) << chance;
        EXPECT_NEAR(ink[0] + ink[1], 2 * labelX + 37, 6) << chance << " is not centred on its label";
    };
    EXPECT_EQ(refine.ChanceLabel(), "55%");
    expectCentred("55%");

    // While something is held the matching material is tinted too, and the mismatching one twice (once
    // with every placed item, once more as a mismatch).
    Place(kRingUUID, refine.Ring(), 0);
    const GUIPoint ringCell = refine.Ring().GetCellPos(0);
    refine.LButtonUp(ringCell.x + 5, ringCell.y + 5);
    ASSERT_TRUE(main.Item().IsHolding());
    Draw();
    EXPECT_TRUE(Looks(At(matched.x + 16, matched.y + 33), Over(kBack, {45, 51, 109}, 91)));
    EXPECT_TRUE(Looks(At(stray.x + 16, stray.y + 33), Over(mismatch, {109, 45, 51}, 91)));
    refine.LButtonUp(ringCell.x + 5, ringCell.y + 5);
    ASSERT_FALSE(main.Item().IsHolding());

    EXPECT_EQ(refine.ChanceLabel(), "55% (88%)");
    expectCentred("55% (88%)");
}

}  // namespace
}  // namespace upgradegltest
