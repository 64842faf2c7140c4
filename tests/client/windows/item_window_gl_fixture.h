#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/gl_readback.h"

namespace itemwindowgl {

using Colour = std::array<int, 3>;

/// `src` over `dst` at alpha a of 255.
inline Colour Over(const Colour& dst, const Colour& src, int a) {
    Colour out{};
    for (size_t i = 0; i < 3; ++i) out[i] = (src[i] * a + dst[i] * (255 - a) + 127) / 255;
    return out;
}

/// Within 3 of the expected colour in each channel (the blend rounds).
inline ::testing::AssertionResult Looks(const Colour& seen, const Colour& expected) {
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(seen[i] - expected[i]) > 3)
            return ::testing::AssertionFailure()
                   << "(" << seen[0] << ", " << seen[1] << ", " << seen[2] << ") instead of (" << expected[0]
                   << ", " << expected[1] << ", " << expected[2] << ")";
    return ::testing::AssertionSuccess();
}

/// An item window of a real window manager beside the inventory, drawn into a GL context of 1360 x 768 and
/// read back. Every picture is one solid colour; the mouse stays away from the windows (no drop tint, no
/// hint, no tooltip).
class ItemWindowGL : public invtest::InventoryTest {
protected:
    static constexpr int kW = 1360, kH = 768;

    void SetUp() override {
        m_bank = std::make_unique<CTextureBank>();
        InventoryTest::SetUp();
        if (HasFatalFailure()) return;
        main.Item().ResetItem();
    }
    void TearDown() override {
        gui.gameBank = nullptr;
        InventoryTest::TearDown();
        m_bank.reset();
    }
    static CItemTemplate& ItemTemplate(int32_t id) {
        return const_cast<CItemTemplate&>(*GetGameData().m_ItemProp.GetItemTemplate(id));
    }
    /// The GL window with an empty picture set; false without a display. Pictures are bound when a window
    /// is built and an item enters a grid: add them before.
    bool Screen() {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) return false;
        glViewport(0, 0, kW, kH);
        text.Init(TextScale{});
        gui.gameBank = m_bank.get();
        m_bank->m_Textures.clear();
        gui.SetScreen(kW, kH);
        gui.m_State.mouseX = 2;
        gui.m_State.mouseY = 2;
        return true;
    }
    /// A picture of one colour, at an alpha of 255.
    void Picture(const std::string& name, const Colour& c, uint8_t a = 255) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 16; ++i)
            px.insert(px.end(), {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                                 static_cast<uint8_t>(c[2]), a});
        m_bank->m_Textures[name] = texturetest::MakeTexture4x4(px);
    }
    template <class Window>
    void Draw(Window& window) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        window.OnDraw();
        GetOverlay2D().EndOrtho2D();
        m_px = testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    Colour At(int x, int y) const {
        const uint8_t* c = &m_px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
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

}  // namespace itemwindowgl
