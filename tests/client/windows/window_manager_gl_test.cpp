#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "client/base/rgba.h"
#include "client/engine/engine_host.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/mouse_cursor.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/gl_readback.h"
#include "window_manager_fixture.h"

namespace guitest {
namespace {

// The window manager's draw pass read back from a real GL context.
class ManagerGL : public ManagerTest {
protected:
    static constexpr int kW = 320, kH = 200;

    // The skip returns from here, so the test body does not run without a context, but TearDown
    // still does and has to cope with a bank that was not made.
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        glViewport(0, 0, kW, kH);
        host.m_State.width = kW;
        host.m_State.height = kH;
        m_bank = std::make_unique<CTextureBank>();
        host.gameBank = m_bank.get();
        main.Item().SetData(&data);
        main.SetCursor(&cursor);
    }
    // The host lets go of the bank before it is destroyed, and the bank goes while m_window still
    // exists.
    void TearDown() override {
        host.gameBank = nullptr;
        m_bank.reset();
    }

    void AddSolidTexture(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
        m_bank->m_Textures[name] = texturetest::MakeSolidTexture4x4(r, g, b);
    }

    std::vector<uint8_t> DrawAndRead() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        main.Drawer().Draw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    // Four bytes a pixel: (30, 30) starts at byte (30 * 320 + 30) * 4 = 38520. The pointer looks
    // into px and is good only while that vector lives.
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) {
        return &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
    }
    // Starts inside out, so the first matching pixel sets all four edges; with no match r stays
    // -1, which is how a test sees that nothing was drawn. r and b lie one past the last match, so
    // r - l is the width.
    struct Box {
        int l = 1 << 20, t = 1 << 20, r = -1, b = -1;
    };
    template <typename Pred>
    static Box Bounds(const std::vector<uint8_t>& px, Pred pred) {
        Box box;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (pred(At(px, x, y))) {
                    box.l = std::min(box.l, x);
                    box.t = std::min(box.t, y);
                    box.r = std::max(box.r, x + 1);
                    box.b = std::max(box.b, y + 1);
                }
        return box;
    }

    texturetest::GLWindow m_window;
    std::unique_ptr<CTextureBank> m_bank;
    // Hides the ManagerTest member of the same name: in these tests data is the item table handed
    // to the held item.
    FakeItemData data;
    CMouse cursor;
};

TEST_F(ManagerGL, ThreeOverlappingWindowsDrawBackToFront) {
    struct Win {
        int32_t id;
        Rgba colour;
        int32_t x, y;
    };
    const Win wins[] = {
        {5, {255, 0, 0, 255}, 20, 20}, {11, {0, 255, 0, 255}, 60, 50}, {24, {0, 0, 255, 255}, 100, 80}};
    for (const Win& w : wins) {
        W(w.id).m_Colour = w.colour;
        Open(w.id, w.x, w.y, 100, 80);
    }
    host.m_State.mouseX = host.m_State.mouseY = 310;
    auto px = DrawAndRead();
    struct Probe {
        int x, y;
        std::array<uint8_t, 3> rgb;
    };
    const Probe probes[] = {
        {30, 30, {255, 0, 0}},    // the back window alone
        {70, 60, {0, 255, 0}},    // the middle one covers the back one
        {110, 90, {0, 0, 255}},   // the front one covers both
        {150, 70, {0, 255, 0}},   // the middle one beside the front one
        {195, 155, {0, 0, 255}},  // the front one's far corner
        {250, 20, {0, 0, 0}},     // nothing
    };
    for (const Probe& p : probes) {
        const uint8_t* c = At(px, p.x, p.y);
        EXPECT_EQ((std::array<uint8_t, 3>{c[0], c[1], c[2]}), p.rgb) << p.x << "," << p.y;
    }

    // A click brings the back window to the front, and the next frame shows it on top.
    Click(30, 30);
    ASSERT_EQ(main.OnLButtonDown(30, 30), 1);
    px = DrawAndRead();
    // (70, 60) lies in windows 5 and 11 but left of 24, so green turning to red shows 5 drawn over
    // 11.
    const uint8_t* c = At(px, 70, 60);
    EXPECT_EQ((std::array<uint8_t, 3>{c[0], c[1], c[2]}), (std::array<uint8_t, 3>{255, 0, 0}));
}

TEST_F(ManagerGL, TheHeldItemFollowsTheCursor) {
    AddSolidTexture("cloak.shd", 255, 255, 0);
    data.items[100001] = {"Cloak", "cloak.shd", 1, 2};
    ASSERT_TRUE(main.Item().HoldItem(1, 0, 100001, nullptr, nullptr));
    auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 60; };
    struct Case {
        int32_t mouseX, mouseY;
    };
    for (const Case& m : {Case{100, 100}, Case{200, 120}, Case{60, 70}}) {
        host.m_State.mouseX = m.mouseX;
        host.m_State.mouseY = m.mouseY;
        // Reset for every case, so the kCatch found below must come from this frame's draw.
        cursor.SetCursorType(0);
        // With the mouse at (100, 100) the box runs from 84 to 123 across and from 67 to 146 down.
        const Box box = Bounds(DrawAndRead(), yellow);
        // One cell wide, two high: 39 x 79 pixels, centred 16 and 33 pixels up-left of the mouse.
        EXPECT_EQ(box.l, m.mouseX - 16) << m.mouseX;
        EXPECT_EQ(box.t, m.mouseY - 33) << m.mouseY;
        EXPECT_EQ(box.r - box.l, 39);
        EXPECT_EQ(box.b - box.t, 79);
        EXPECT_EQ(cursor.GetCursorType(), CMouse::kCatch);
    }
    main.Item().ResetItem();
    const Box none = Bounds(DrawAndRead(), yellow);
    EXPECT_LT(none.r, 0) << "nothing held, nothing drawn";
}

TEST_F(ManagerGL, ADisplaySwitchRemakesTheFontsAtTheNewScaleBeforeTheLayout) {
    text.Init(TextScale{});
    auto drawnHeight = [&] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        text.DrawString("HHHH", 10, 10, 0);
        GetOverlay2D().EndOrtho2D();
        const Box box = Bounds(testsupport::ReadPixelsTopRowFirst(kW, kH),
                               [](const uint8_t* p) { return p[0] > 128 && p[1] > 128 && p[2] > 128; });
        return box.b - box.t;
    };
    const int base = drawnHeight();
    // At scale 2 the tolerance below is 4 pixels, so text that failed to grow is caught only if
    // base is more than 4.
    ASSERT_GT(base, 4);
    struct Case {
        int32_t w, h;
        float scale;
    };
    // A screen no wider than 1360 keeps the scale 1; wider screens grow the text with the width.
    for (const Case& c : {Case{2720, 1536, 2.0f}, Case{2040, 1152, 1.5f}, Case{1024, 768, 1.0f}}) {
        // 2720 / 1360 = 2 and 2040 / 1360 = 1.5; the last case shows the scale coming back down to
        // 1.
        host.SetScreen(c.w, c.h);
        main.RebuildLayout();
        EXPECT_NEAR(drawnHeight(), base * c.scale, 2.0 * c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(text.GetScale().x, c.scale) << c.w;
    }
    EXPECT_TRUE(Called("5 layout reset")) << "the windows are laid out again";
}

}  // namespace
}  // namespace guitest
