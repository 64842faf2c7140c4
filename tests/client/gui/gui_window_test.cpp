#include <gtest/gtest.h>

#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/gui_window.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/recording_engine_host.h"

namespace {

using guitest::GuiTest;

TEST_F(GuiTest, TheScaleRuleAppliesOnlyPastTheAuthoredScreen) {
    struct Case {
        int32_t w, h;
        float v;
        int32_t x, y, floorX;
    } cases[] = {
        {1360, 768, 310, 310, 310, 310},   // the authored screen
        {1024, 600, 310, 310, 310, 310},   // smaller screens keep the authored sizes
        {1366, 768, 310, 312, 310, 311},   // 1366 / 1360 x 310 = 311.37
        {1920, 1080, 310, 438, 436, 437},  // 1920 / 1360 x 310 = 437.65; 1080 / 768 x 310 = 435.94
        {1360, 1024, 127, 127, 170, 127},
    };
    for (const Case& c : cases) {
        host.SetScreen(c.w, c.h);
        EXPECT_EQ(ScaleX(c.v), c.x) << c.w;
        EXPECT_EQ(ScaleY(c.v), c.y) << c.h;
        EXPECT_EQ(FloorScaleX(c.v), c.floorX) << c.w;
    }
    // The overlay's example: the application keeps 1.4118 for a 1920-wide screen.
    host.m_State.width = 1920;
    host.m_State.scaleX = 1.4118f;
    EXPECT_EQ(1920 - ScaleX(310), 1482);
}

TEST_F(GuiTest, TextureRectanglesFlipTheRowsAndChainLeftToRight) {
    CGUIWindow w;
    w.m_nTexWidth = 64;
    w.m_nTexHeight = 64;
    EXPECT_EQ(w.SetTexRect(0, 0, 32, 16), 32);
    EXPECT_FLOAT_EQ(w.m_fUL, 0.0f);
    EXPECT_FLOAT_EQ(w.m_fVT, 1.0f);
    EXPECT_FLOAT_EQ(w.m_fUR, 0.5f);
    EXPECT_FLOAT_EQ(w.m_fVB, 0.75f);
    EXPECT_EQ(w.m_nW, 32);
    EXPECT_EQ(w.m_nH, 16);
    // No texture bound yet: the whole texture, never a division by a zero size.
    CGUIWindow none;
    none.SetUVRect(4, 4, 8, 8);
    EXPECT_FLOAT_EQ(none.m_fUR, 1.0f);
}

TEST_F(GuiTest, AlphaFollowsOnlyInAlphaModeAndTheHitRectangleIsHalfOpen) {
    CGUIWindow w;
    w.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(w.m_fAlpha, 1.0f);
    EXPECT_TRUE(w.ToggleAlpha());
    w.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(w.m_fAlpha, 0.5f);

    w.SetPos(10, 20);
    w.SetSize(30, 40);
    EXPECT_TRUE(w.HitTest(10, 20));
    EXPECT_FALSE(w.HitTest(40, 20));
    EXPECT_FALSE(w.HitTest(10, 60));
    EXPECT_TRUE(w.HitTest(39, 59));
}

TEST_F(GuiTest, BindingKeepsAtMostTenFramesAndRefusesUnknownNames) {
    CTextureBank bank;
    auto texture = std::make_unique<CTexture>();
    texture->m_Frames.resize(12);
    // Names only: released into a recorder, never to GL.
    CRenderContext names(std::make_shared<testsupport::RecordingReleasePath>());
    for (int i = 0; i < 12; ++i)
        texture->m_Frames[static_cast<size_t>(i)].m_Texture =
            names.AdoptTexture(static_cast<uint32_t>(100 + i));
    texture->m_nFrameCount = 12;
    texture->m_nWidth = 256;
    texture->m_nHeight = 128;
    bank.m_Textures["many.shd"] = std::move(texture);
    host.gameBank = &bank;

    CGUIWindow w;
    EXPECT_TRUE(w.SetTexID("many.shd"));
    for (int i = 0; i < CGUIWindow::kMaxFrames; ++i) EXPECT_EQ(w.m_TexID[static_cast<size_t>(i)], 100u + i);
    EXPECT_EQ(w.m_nTexWidth, 256);
    EXPECT_EQ(w.m_nTexHeight, 128);

    CGUIWindow other;
    EXPECT_FALSE(other.SetTexID("missing.shd"));
    EXPECT_EQ(other.m_TexID[0], 0u);
    // No front-end bank yet: the call is ignored.
    other.SetTexture("many.shd");
    EXPECT_EQ(other.m_TexID[0], 0u);
}

TEST_F(GuiTest, CooldownWipeUncoversClockwiseFromTwelve) {
    struct Case {
        float fraction;
        std::vector<GUIPoint> fan;
        bool left;
    } cases[] = {
        {0.0f, {{20, 20}, {20, 40}, {40, 40}, {40, 0}, {20, 0}}, true},
        {0.25f, {{20, 20}, {20, 40}, {40, 40}, {40, 20}}, true},
        {0.5f, {{20, 20}, {20, 40}, {20, 40}}, true},
        {0.75f, {{20, 20}, {20, 0}, {0, 0}, {0, 20}}, false},
        {1.0f, {{20, 20}, {20, 0}, {20, 0}}, false},
        {1.5f, {}, false},
    };
    for (const Case& c : cases) {
        const CooldownShape s = CooldownMaskShape(0, 0, 40, 40, c.fraction);
        ASSERT_EQ(s.fan.size(), c.fan.size()) << c.fraction;
        for (size_t i = 0; i < c.fan.size(); ++i) {
            EXPECT_EQ(s.fan[i].x, c.fan[i].x) << c.fraction << " point " << i;
            EXPECT_EQ(s.fan[i].y, c.fan[i].y) << c.fraction << " point " << i;
        }
        EXPECT_EQ(s.leftHalf, c.left) << c.fraction;
    }
    EXPECT_TRUE(CooldownMaskShape(0, 0, 0, 40, 0.0f).fan.empty());
}

class Drag : public GuiTest {
protected:
    Drag() {
        host.SetScreen(1360, 768);
        host.m_State.mainToolBarHeight = 60;
        mover.SetMoveRect(200, 100, 200, 20);
    }
    /// One frame: the mouse at (mx, my), the button as given, a fresh press when press is set.
    bool Frame(int32_t mx, int32_t my, bool down, bool press = false) {
        host.m_State.mouseX = mx;
        host.m_State.mouseY = my;
        host.m_State.leftButtonDown = down;
        host.m_State.mouseMessage = press ? SEL_LEFTMOUSEDOWN : 7;
        return mover.DragWindow(x, y);
    }

    GUI_MoveWindow mover;
    int32_t x = 300, y = 200;
};

TEST_F(Drag, APressInTheTitleAreaDragsTheWindowWithTheMouse) {
    EXPECT_TRUE(Frame(310, 205, true, true));
    EXPECT_EQ(host.m_State.mouseMessage, SEL_DRAGWINDOW);
    EXPECT_TRUE(Frame(410, 305, true));
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    EXPECT_FALSE(Frame(420, 305, false));
    EXPECT_EQ(x, 400);
}

TEST_F(Drag, EdgesSnapAndTheToolBarIsKeptFree) {
    struct Case {
        int32_t mx, my;
        int32_t x, y;
    } cases[] = {
        {15, 205, 0, 200},       // 5 px from the left edge: snapped to 0
        {310, 700, 300, 608},    // towards the bottom: stops above the 60 px tool bar
        {1300, 205, 1160, 200},  // the right edge
        {310, 12, 300, 0},       // the top
    };
    for (const Case& c : cases) {
        x = 300, y = 200;
        Frame(310, 205, true, true);
        EXPECT_TRUE(Frame(c.mx, c.my, true));
        EXPECT_EQ(x, c.x) << c.mx << "," << c.my;
        EXPECT_EQ(y, c.y) << c.mx << "," << c.my;
        Frame(c.mx, c.my, false);
    }
}

TEST_F(Drag, NoDragWhileAnItemIsHeldOrOutsideTheGrabArea) {
    host.m_State.itemHeld = true;
    EXPECT_FALSE(Frame(310, 205, true, true));
    EXPECT_NE(host.m_State.mouseMessage, SEL_DRAGWINDOW);
    host.m_State.itemHeld = false;
    // Below the 20-pixel title area, and on its edge.
    EXPECT_FALSE(Frame(310, 225, true, true));
    EXPECT_FALSE(Frame(300, 205, true, true));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
}

}  // namespace
