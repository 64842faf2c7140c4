/*
 * Checks the duel's drawing by the pixels it leaves. Each texture is one solid colour, so a colour
 * predicate and a bounding box tell where a piece landed and how large it is. A test calls Screen
 * first, which makes the window, the textures and the layout, and skips when that fails. Draw then
 * clears, draws inside the 2D overlay and reads the frame back for Bounds to search.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/character/pk_timer.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gl_readback.h"

namespace invtest {
namespace {

/// The duel's bet page, its hourglass and an end banner drawn into a real GL context and read back.
class DuelGL : public InventoryTest {
protected:
    void SetUp() override {
        m_bank = std::make_unique<CTextureBank>();
        InventoryTest::SetUp();
        // An ASSERT that fails in the base set-up only returns from it, so without this check the
        // lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        auto* t = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(kRing));
        // The trade flags let the ring be staked; without them PushItem would have nothing it may
        // take.
        t->m_nTrade[0] = t->m_nTrade[2] = t->m_nTrade[4] = 1;
        t->m_strIcon = "icon.shd";
        ring = Own(10, kRing, 1000);
        carry.ReloadItemList(0);
    }
    void TearDown() override {
        main.Item().ResetItem();
        duel.CancelDuel();
        // The gui holds a plain pointer to the bank, so it is cleared before the bank is destroyed
        // at the end.
        gui.gameBank = nullptr;
        InventoryTest::TearDown();
        m_bank.reset();
    }
    bool Screen() {
        m_window = texturetest::MakeGLWindow(m_w, m_h);
        if (!m_window) return false;
        glViewport(0, 0, m_w, m_h);
        text.Init(TextScale{});
        gui.gameBank = m_bank.get();
        m_bank->m_Textures["vs.shd"] = texturetest::MakeSolidTexture4x4(30, 200, 40);
        m_bank->m_Textures["vs2.shd"] = texturetest::MakeSolidTexture4x4(30, 40, 200);
        m_bank->m_Textures["icon.shd"] = texturetest::MakeSolidTexture4x4(230, 30, 30);
        m_bank->m_Textures["pk_timer.shd"] = texturetest::MakeSolidTexture4x4(240, 220, 20);
        m_bank->m_Textures["pk_end.shd"] = texturetest::MakeSolidTexture4x4(230, 40, 220);
        gui.SetScreen(m_w, m_h);
        duel.Create();
        timer.Create();
        return true;
    }
    std::vector<uint8_t> Draw(const std::function<void()>& draw) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        draw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(m_w, m_h);
    }
    const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) const {
        // Four bytes a pixel, top row first: at 1,360 wide, pixel (10, 2) starts at (2 * 1360 +
        // 10) * 4 = 10920.
        return &px[(static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x)) * 4];
    }
    template <typename Pred>
    std::array<int, 4> Bounds(const std::vector<uint8_t>& px, Pred pred) const {
        // Left and top are inclusive, right and bottom exclusive, so a difference is a size. With
        // no match the box stays inverted, right below left.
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

    std::unique_ptr<CTextureBank> m_bank;
    texturetest::GLWindow m_window;
    int m_w = 1360, m_h = 768;
    testsupport::ManualClock clock;
    testsupport::ScopedClock clockScope{clock};
    TItem* ring = nullptr;
    CPkInterface& duel = *main.WindowOf<CPkInterface>();
    CPk_Timer& timer = *main.WindowOf<CPk_Timer>();
};

bool IsFrameBlue(const uint8_t* c) {
    return c[2] > 100 && c[0] < 80 && c[1] < 80;
}
bool IsIconRed(const uint8_t* c) {
    return c[0] > 200 && c[1] < 60 && c[2] < 60;
}
// The low bounds for red and green also accept sand drawn darker than its texture.
bool IsSand(const uint8_t* c) {
    return c[0] > 100 && c[1] > 90 && c[2] < 40;
}
bool IsBanner(const uint8_t* c) {
    return c[0] > 150 && c[2] > 150 && c[1] < 80;
}

TEST_F(DuelGL, TheBetPageShowsItsFrameAndTheStakedRingInItsCell) {
    if (!Screen()) GTEST_SKIP() << "no GL context";
    duel.Show();
    ASSERT_EQ(carry.PickUpItemAt(BagPoint(0).x, BagPoint(0).y, false), 1);
    ASSERT_TRUE(duel.PushItem(-1, -1));
    const std::vector<uint8_t> px = Draw([&] { duel.OnDraw(); });
    const std::array<int, 4> frame = Bounds(px, IsFrameBlue);
    EXPECT_EQ(frame[0], duel.X());
    EXPECT_EQ(frame[1], duel.Y());
    EXPECT_EQ(frame[2] - frame[0], 223);
    EXPECT_EQ(frame[3] - frame[1], 412);
    const std::array<int, 4> icon = Bounds(px, IsIconRed);
    const GUIPoint cell = duel.OwnBets().GetCellPos(0);
    EXPECT_GE(icon[0], cell.x);
    EXPECT_GE(icon[1], cell.y);
    EXPECT_LE(icon[2], cell.x + CPkInterface::kCell);
    EXPECT_LE(icon[3], cell.y + CPkInterface::kCell);
    // An inverted box, from an icon that was not drawn, would pass the four checks above; this one
    // refuses it.
    EXPECT_GT(icon[2], icon[0]);
}

TEST_F(DuelGL, TheHourglassHalfRunAndAWinBannerCentred) {
    if (!Screen()) GTEST_SKIP() << "no GL context";
    duel.SetDuration(9);
    timer.Show();
    // 27 steps of ten seconds make 270 of the nine minutes' 540, which is half.
    for (int i = 0; i < 27; ++i) {
        clock.Advance(std::chrono::seconds(10));
        timer.Update();
    }
    frame.m_fFrameStep = 1.0f / 60.0f;
    std::vector<uint8_t> px = Draw([&] { timer.OnDraw(); });
    const std::array<int, 4> sand = Bounds(px, IsSand);
    EXPECT_EQ(sand[0], timer.X());
    EXPECT_EQ(sand[1], timer.Y());
    EXPECT_EQ(sand[3] - sand[1], CPk_Timer::kHeight);
    // The upper half holds 18 rows of sand from the waist up, the lower 18 from the bottom.
    EXPECT_EQ(timer.UpperSand(), 18);
    timer.CloseTimer();

    duel.Public().ShowWinBanner();
    // The banner grows by a step with each draw, from 0.1 to 0.6 to 1.1. This draw takes the
    // middle step, and the clear in Draw wipes its pixels before the one measured.
    duel.Public().DrawBanner(false);
    px = Draw([&] { duel.Public().DrawBanner(false); });
    const std::array<int, 4> banner = Bounds(px, IsBanner);
    // 137 * 1.1 truncates to 150 and 46 * 1.1 to 50, so the centred banner starts at 680 - 75 =
    // 605 and 384 - 25 = 359.
    const int w = static_cast<int>(137 * 1.1f), h = static_cast<int>(46 * 1.1f);
    EXPECT_EQ(banner[2] - banner[0], w);
    EXPECT_EQ(banner[3] - banner[1], h);
    EXPECT_EQ(banner[0], m_w / 2 - w / 2);
    EXPECT_EQ(banner[1], m_h / 2 - h / 2);
}

}  // namespace
}  // namespace invtest
