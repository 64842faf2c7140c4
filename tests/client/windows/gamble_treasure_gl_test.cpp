#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/windows/items/gamble_interface.h"
#include "client/windows/items/treasure.h"
#include "client/world/game_rule_data.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/gl_readback.h"

namespace gambletreasuregltest {
namespace {

using invtest::kBlade;
using invtest::kJewel;
using invtest::kRing;
using invtest::kRing2;

using Colour = std::array<int, 3>;
constexpr Colour kFrame{0, 0, 200};
constexpr Colour kJewelIcon{30, 220, 220};
constexpr Colour kRingIcon{220, 30, 220};
constexpr Colour kSackIcon{240, 140, 20};
constexpr Colour kQuestionMark{250, 220, 0};

/// `src` over `dst` at alpha a of 255.
Colour Over(const Colour& dst, const Colour& src, int a) {
    Colour out{};
    for (size_t i = 0; i < 3; ++i) out[i] = (src[i] * a + dst[i] * (255 - a) + 127) / 255;
    return out;
}

/// Within 3 of the expected colour in each channel (the blend rounds).
::testing::AssertionResult Looks(const Colour& seen, const Colour& expected) {
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(seen[i] - expected[i]) > 3)
            return ::testing::AssertionFailure()
                   << "(" << seen[0] << ", " << seen[1] << ", " << seen[2] << ") instead of (" << expected[0]
                   << ", " << expected[1] << ", " << expected[2] << ")";
    return ::testing::AssertionSuccess();
}

/// An item window of a real window manager drawn into a GL context of 1360 x 768 and read back. Every
/// picture is one solid colour; the frame's overlay is not loaded, so the frame is one colour throughout.
class ItemWindowGL : public invtest::InventoryTest {
protected:
    void SetUp() override {
        m_bank = std::make_unique<CTextureBank>();
        InventoryTest::SetUp();
        if (HasFatalFailure()) return;
        main.Item().ResetItem();
        Icon(kJewel, "jewel.shd");
        Icon(kRing, "ring.shd");
        Icon(kRing2, "sack.shd");
        Icon(kBlade, "blade.shd");  // not loaded: the prize draws nothing
        Own().SetGold(1000);
    }
    void TearDown() override {
        gui.gameBank = nullptr;
        InventoryTest::TearDown();
        m_bank.reset();
    }
    static void Icon(int32_t id, const char* name) {
        const_cast<CItemTemplate&>(*GetGameData().m_ItemProp.GetItemTemplate(id)).m_strIcon = name;
    }
    static std::unique_ptr<CTexture> Solid(const Colour& c) {
        return texturetest::MakeSolidTexture4x4(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                                                static_cast<uint8_t>(c[2]));
    }
    /// The GL window and the pictures, the frame under `frameName`; false without a display.
    bool Screen(const char* frameName) {
        m_window = texturetest::MakeGLWindow(1360, 768);
        if (!m_window) return false;
        glViewport(0, 0, 1360, 768);
        text.Init(TextScale{});
        gui.gameBank = m_bank.get();
        m_bank->m_Textures.clear();
        m_bank->m_Textures[frameName] = Solid(kFrame);
        m_bank->m_Textures["jewel.shd"] = Solid(kJewelIcon);
        m_bank->m_Textures["ring.shd"] = Solid(kRingIcon);
        m_bank->m_Textures["sack.shd"] = Solid(kSackIcon);
        m_bank->m_Textures["quest_item.shd"] = Solid(kQuestionMark);
        gui.SetScreen(1360, 768);
        // The mouse away from the windows: no drop tint, no tooltip.
        gui.m_State.mouseX = 2;
        gui.m_State.mouseY = 2;
        return true;
    }
    template <class Window>
    void Draw(Window& window) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        window.OnDraw();
        GetOverlay2D().EndOrtho2D();
        m_px = testsupport::ReadPixelsTopRowFirst(1360, 768);
    }
    Colour At(int x, int y) const {
        const uint8_t* c = &m_px[(static_cast<size_t>(y) * 1360 + static_cast<size_t>(x)) * 4];
        return {c[0], c[1], c[2]};
    }
    /// The middle of a grid's cell on the screen.
    Colour Middle(CItemBox& grid, int32_t cell) const {
        const GUIPoint p = grid.GetCellPos(cell);
        return At(p.x + 16, p.y + 16);
    }
    /// Lifts an own item out of the bag and drops it on a grid's cell of the window.
    template <class Window>
    void Place(Window& window, int16_t uuid, CItemBox& grid, int32_t cell) {
        TItem* item = Client().FindItemEntity(uuid)->GetItem();
        CItemBox& bag = carry.Page(0);
        ASSERT_TRUE(bag.SelectItem(item->GetItemIndex() - 1000));
        ASSERT_TRUE(bag.PickUpItem(GUIItem::kFromCarryBox, -1, false));
        const GUIPoint p = grid.GetCellPos(cell);
        window.LButtonUp(p.x + 5, p.y + 5);
        EXPECT_FALSE(main.Item().IsHolding()) << "uuid " << uuid;
    }

    std::unique_ptr<CTextureBank> m_bank;
    texturetest::GLWindow m_window;
    std::vector<uint8_t> m_px;
};

constexpr int16_t kChief = 73;
constexpr int16_t kRecipe = 5;

/// A chieftain's lottery whose recipe takes the sack and two jewels.
class GambleGL : public ItemWindowGL {
protected:
    void SetUp() override {
        ItemWindowGL::SetUp();
        if (HasFatalFailure()) return;
        PlaceServedNpc(kChief, "Chieftain", 0);
        CGambleData& data = GetGameData().m_Gambles;
        CGambleTemplate& recipe = data.NextRecord();
        recipe.m_nID = kRecipe;
        recipe.m_nValues7[0] = kRing2;  // the sack
        recipe.m_nValues7[1] = 300;     // cost
        recipe.m_nValues7[2] = kJewel;
        recipe.m_nShorts5[0] = 2;
        recipe.m_nValues6[0] = 1;  // item prize
        recipe.m_nValues6[5] = kBlade;
        ASSERT_TRUE(data.KeepRecord());
        std::span<int16_t> list = data.Lists().NewValues(1);
        list[0] = kRecipe;
        ASSERT_TRUE(data.Lists().Add(kChief, list));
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
        CTreasureData& data = GetGameData().m_Treasures;
        CTreasureTemplate& box = data.NextBox();
        box.m_nBoxID = kExchange;
        box.m_nValue = kBlade;
        box.m_nValues10[0] = kJewel;
        box.m_nValues10[1] = kRing;
        box.m_nShorts4[0] = 2;  // counts
        box.m_nShorts4[1] = 1;
        box.m_nShorts16[7] = 1;  // the ring is hidden
        box.m_nValue34 = 300;
        box.m_strText = "treasure_picture.shd";
        ASSERT_TRUE(data.KeepBox());
        std::span<int16_t> list = data.Lists().NewValues(1);
        list[0] = kExchange;
        ASSERT_TRUE(data.Lists().Add(kKeeper, list));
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
