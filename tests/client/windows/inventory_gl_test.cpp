/*
 * Checks at pixel level that worn icons, the gold amount and the repair tint land where the layout
 * puts them. The icons are replaced by solid colours, so a simple colour test finds each one in
 * the pixels read back, and its bounds are compared with a rectangle computed by a separate layout
 * box. Each case picks a tribe, calls Screen to get a window and fresh textures, reloads the worn
 * items and only then draws. The texture bank is shared by all steps: it must exist before the
 * windows are built and is released after them.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/client/windows/item_box_fixture.h"
#include "tests/support/gl_readback.h"

namespace invtest {
namespace {

/// The inventory drawn into a real GL context of the screen's size and read back.
class InventoryGL : public InventoryTest {
protected:
    void SetUp() override {
        // The frames and icons bind their pictures when they are built: the bank comes first.
        m_bank = std::make_unique<CTextureBank>();
        // Both frame names are entered with a null texture because no GL window exists yet; Screen
        // replaces the entries once there is one.
        for (const char* frame : {"inventorybackimg_cash1.shd", "inventorybackimg_cash2.shd"})
            m_bank->m_Textures[frame] = nullptr;
        InventoryTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before going on.
        if (HasFatalFailure()) return;
        main.Item().ResetItem();
    }
    void TearDown() override {
        // The global pointer is cleared before m_bank is freed, so nothing reaches the bank
        // through it during the teardown.
        gui.gameBank = nullptr;
        InventoryTest::TearDown();
        m_bank.reset();
    }
    /// A GL window of the screen's size with the windows laid out for it; false without a display.
    bool Screen(int w, int h) {
        m_window = texturetest::MakeGLWindow(w, h);
        if (!m_window) return false;
        m_w = w;
        m_h = h;
        glViewport(0, 0, w, h);
        text.Init(TextScale{});
        gui.gameBank = m_bank.get();
        // Screen runs once per case, so the bank still holds textures made for the previous case's
        // window; they are dropped before new ones are made in the current context.
        m_bank->m_Textures.clear();
        for (const char* frame : {"inventorybackimg_cash1.shd", "inventorybackimg_cash2.shd"})
            m_bank->m_Textures[frame] = texturetest::MakeSolidTexture4x4(20, 20, 20);
        m_bank->m_Textures["sword.shd"] = texturetest::MakeSolidTexture4x4(230, 30, 30);
        m_bank->m_Textures["gloves.shd"] = texturetest::MakeSolidTexture4x4(30, 200, 30);
        gui.SetScreen(w, h);
        // The windows were first built in SetUp with null frames; building the inventory again
        // lets it bind the real textures and lay itself out for the new screen size.
        inventory.Create();
        return true;
    }
    std::vector<uint8_t> DrawAndRead() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        inventory.OnDraw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(m_w, m_h);
    }
    const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) const {
        // Four bytes per pixel, rows from the top: at a width of 1360 the pixel (10, 2) starts at
        // byte (2 * 1360 + 10) * 4 = 10920.
        return &px[(static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x)) * 4];
    }
    /// The bounds of the pixels the test picks.
    template <typename Pred>
    std::array<int, 4> Bounds(const std::vector<uint8_t>& px, Pred pred) const {
        // The box starts inverted, so without a match it stays {1048576, 1048576, -1, -1} and
        // equals no real slot. Right and bottom are exclusive: a single match at (7, 9) gives {7,
        // 9, 8, 10}.
        std::array<int, 4> box{1 << 20, 1 << 20, -1, -1};
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                if (pred(At(px, x, y))) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x + 1);
                    box[3] = std::max(box[3], y + 1);
                }
        return box;
    }
    /// Where the layout grid puts a worn item's icon on the screen.
    std::array<int, 4> SlotOnScreen(int32_t n, int32_t id) {
        CItemBox layout(world, main.Item());
        // The separate layout needs the avatar's tribe and the item's size code, as the slot
        // rectangle is compared per tribe.
        world.tribe = OwnRecord().GetAvatarTemplateID();
        world.AddItem(id, GetGameData().m_ItemProp.GetItemTemplate(id)->m_nSize);
        layout.ScaleLayout();
        CellSize size;
        GUIPoint at;
        EXPECT_TRUE(layout.GetEquipSlotRect(n, size, at, true, id));
        const GUIPoint o = inventory.Origin();
        return {o.x + at.x, o.y + at.y, o.x + at.x + size.w, o.y + at.y + size.h};
    }

    std::unique_ptr<CTextureBank> m_bank;
    texturetest::GLWindow m_window;
    itemtest::FakeItemBoxWorld world;
    int m_w = 0, m_h = 0;
};

bool IsSword(const uint8_t* c) {
    // The sword's solid 230, 30, 30 passes, while the gloves' 30, 200, 30 and the frame's 20, 20,
    // 20 fail on red.
    return c[0] > 200 && c[1] < 60 && c[2] < 60;
}
bool IsGloves(const uint8_t* c) {
    return c[1] > 150 && c[0] < 80 && c[2] < 80;
}

TEST_F(InventoryGL, WornIconsFillTheirSlotRectanglesPerTribeAndScreenAndRepairModeTintsLowDurability) {
    CItemTemplate& sword = const_cast<CItemTemplate&>(*GetGameData().m_ItemProp.GetItemTemplate(kSword));
    // The fixture gives its templates one shared icon name; separate names let each item have a
    // colour of its own.
    sword.m_strIcon = "sword.shd";
    CItemTemplate& gloves = const_cast<CItemTemplate&>(*GetGameData().m_ItemProp.GetItemTemplate(kGloves));
    gloves.m_strIcon = "gloves.shd";
    gloves.m_nDurabilityFlag = 1;
    gloves.m_nMaxDurability = 1000;
    Own(1, kSword, 11);
    // The count of 40 serves as the durability, which against the maximum of 1000 is the 4 % that
    // repair mode must tint.
    Own(2, kGloves, 5, 40);
    Own().SetGold(1234567);
    struct Case {
        int w, h;
        int16_t tribe;
    };
    const Case cases[] = {{1360, 768, 1}, {1360, 768, 2}, {1360, 768, 3}, {2720, 1536, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " tribe " + std::to_string(c.tribe));
        OwnRecord().SetAvatarTemplateID(c.tribe);
        if (!Screen(c.w, c.h)) GTEST_SKIP() << "no display for a GL context";
        inventory.ReloadEquipList();
        std::vector<uint8_t> px = DrawAndRead();
        EXPECT_EQ(Bounds(px, IsSword), SlotOnScreen(11, kSword));
        EXPECT_EQ(Bounds(px, IsGloves), SlotOnScreen(5, kGloves));
        EXPECT_EQ(inventory.GoldText(), "1,234,567");
        // The amount is drawn in its rectangle: light text over the dark frame.
        const GUIPoint o = inventory.Origin();
        // The amount's rectangle is given for 1360 x 768 and scaled by whole factors: at 2720 x
        // 1536 both are 2, so rows 340 to 351 become 680 to 703.
        const int sx = c.w / 1360, sy = c.h / 768;
        int lit = 0;
        for (int y = o.y + 340 * sy; y < o.y + 352 * sy; ++y)
            for (int x = o.x + 97 * sx; x < o.x + 240 * sx; ++x) {
                const uint8_t* p = At(px, x, y);
                lit += p[0] > 150 && p[1] > 150 && p[2] > 150;
            }
        EXPECT_GT(lit, 10) << "no amount drawn";

        // Repair mode: the gloves at 4 % of their durability are tinted red over their icon.
        main.RepairTool().SetRepairMode(true);
        px = DrawAndRead();
        // Switched off before the checks, so that the next case measures the gloves' bounds
        // without the tint.
        main.RepairTool().SetRepairMode(false);
        const std::array<int, 4> slot = SlotOnScreen(5, kGloves);
        // Untinted gloves would read 30, 200, 30 here and fail both checks below, so passing them
        // takes more red and less green.
        const uint8_t* mid = At(px, (slot[0] + slot[2]) / 2, (slot[1] + slot[3]) / 2);
        EXPECT_GT(mid[0], 60) << "no red tint";
        EXPECT_LT(mid[1], 200) << "no red tint";
        m_window = {};
    }
}

}  // namespace
}  // namespace invtest
