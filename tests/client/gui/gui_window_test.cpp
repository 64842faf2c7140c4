/*
 * Checks the geometry under the GUI windows: scaling from the authored 1360 x 768 screen, texture
 * rectangles, hit tests, the cooldown shape and dragging. The drag tests play one frame at a time
 * by writing the mouse fields of the host's m_State and then calling the mover or the window. A
 * drag needs a frame with a fresh press first, then frames with the button held, and ends on a
 * frame with the button up. The code under test answers through the same state, turning the press
 * message into SEL_DRAGWINDOW once it takes the drag.
 */
#include <gtest/gtest.h>

#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/gui_window.h"
#include "client/gui/window_base.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/recording_engine_host.h"

namespace {

using guitest::GuiTest;

TEST_F(GuiTest, TheScaleRuleAppliesOnlyPastTheAuthoredScreen) {
    // v is an authored length. x and y are expected rounded up, floorX rounded down, so 311.37
    // gives 312 and 311.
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
    // 1.4118 x 310 = 437.66, which rounds up to 438, and 1920 - 438 = 1482.
    host.m_State.scaleX = 1.4118f;
    EXPECT_EQ(1920 - ScaleX(310), 1482);
}

TEST_F(GuiTest, TextureRectanglesFlipTheRowsAndChainLeftToRight) {
    CGUIWindow w;
    w.m_nTexWidth = 64;
    w.m_nTexHeight = 64;
    // Rows count from the top of the image but v runs upwards: row 0 maps to v = 1 and row 16 of
    // 64 to 1 - 16 / 64 = 0.75.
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
    // Alpha mode is off at the start, so this value is dropped and the window stays opaque until
    // ToggleAlpha turns the mode on.
    w.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(w.m_fAlpha, 1.0f);
    EXPECT_TRUE(w.ToggleAlpha());
    w.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(w.m_fAlpha, 0.5f);

    // Covers x from 10 to 39 and y from 20 to 59; 10 + 30 = 40 and 20 + 40 = 60 are the first
    // coordinates outside.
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
    // The names run from 100 to 111, so the check below can tell that frame i landed in slot i.
    // The last two frames exceed kMaxFrames.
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
    // The bank holds only "many.shd"; a refused name leaves the window's first texture id at 0.
    EXPECT_FALSE(other.SetTexID("missing.shd"));
    EXPECT_EQ(other.m_TexID[0], 0u);
    // No front-end bank yet: the call is ignored.
    other.SetTexture("many.shd");
    EXPECT_EQ(other.m_TexID[0], 0u);
}

TEST_F(GuiTest, CooldownWipeUncoversClockwiseFromTwelve) {
    // The fan starts at the centre (20, 20), with y growing downwards, and outlines what is still
    // covered in the half being wiped. Up to 0.5 that is the right half, and left says the whole
    // left half is covered as well. At 0.25 the upper right quarter is clear and the lower right
    // remains; at 0.75 only the upper left is covered. At 0.5 and 1 the fan has shrunk to a line,
    // and past 1 it is empty.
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
        // Must stop the test on a mismatch, because the loop indexes s.fan by the expected size.
        ASSERT_EQ(s.fan.size(), c.fan.size()) << c.fraction;
        for (size_t i = 0; i < c.fan.size(); ++i) {
            EXPECT_EQ(s.fan[i].x, c.fan[i].x) << c.fraction << " point " << i;
            EXPECT_EQ(s.fan[i].y, c.fan[i].y) << c.fraction << " point " << i;
        }
        EXPECT_EQ(s.leftHalf, c.left) << c.fraction;
    }
    // A rectangle without width gives no fan at all, even at fraction 0 where the cover is
    // otherwise full.
    EXPECT_TRUE(CooldownMaskShape(0, 0, 0, 40, 0.0f).fan.empty());
}

class Drag : public GuiTest {
protected:
    Drag() {
        host.SetScreen(1360, 768);
        host.m_State.mainToolBarHeight = 60;
        // A window of 200 x 100 with a grab area of 200 x 20 along its top. Together with x and y
        // below, the title lies at (300, 200).
        mover.SetMoveRect(200, 100, 200, 20);
    }
    /// One frame: the mouse at (mx, my), the button as given, a fresh press when press is set.
    bool Frame(int32_t mx, int32_t my, bool down, bool press = false) {
        host.m_State.mouseX = mx;
        host.m_State.mouseY = my;
        host.m_State.leftButtonDown = down;
        host.m_State.mouseMessage = press ? SEL_LEFTMOUSEDOWN : 7;
        // DragWindow changes x and y in place, so the position carries over from one frame to the
        // next.
        return mover.DragWindow(x, y);
    }

    GUI_MoveWindow mover;
    int32_t x = 300, y = 200;
};

TEST_F(Drag, APressInTheTitleAreaDragsTheWindowWithTheMouse) {
    // The press lies 10 right of and 5 below the origin, and that offset is kept: the mouse at
    // (410, 305) puts the window at (400, 300). The release frame moves nothing, although the
    // mouse has gone on to 420.
    EXPECT_TRUE(Frame(310, 205, true, true));
    EXPECT_EQ(host.m_State.mouseMessage, SEL_DRAGWINDOW);
    EXPECT_TRUE(Frame(410, 305, true));
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    EXPECT_FALSE(Frame(420, 305, false));
    EXPECT_EQ(x, 400);
}

TEST_F(Drag, EdgesSnapAndTheToolBarIsKeptFree) {
    // Each case grabs at offset (10, 5). The unclamped x of 1300 - 10 = 1290 is held to 1360 - 200
    // = 1160, and the y of 700 - 5 = 695 to 768 - 60 - 100 = 608. At the top, 12 - 5 = 7 becomes
    // 0.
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
        // Ends the drag, so the next case starts from its own press and not from a drag still
        // running.
        Frame(c.mx, c.my, false);
    }
}

TEST_F(Drag, NoDragWhileAnItemIsHeldOrOutsideTheGrabArea) {
    // The press is on the title, so only the held item stops the drag. The press message must also
    // not become SEL_DRAGWINDOW.
    host.m_State.itemHeld = true;
    EXPECT_FALSE(Frame(310, 205, true, true));
    EXPECT_NE(host.m_State.mouseMessage, SEL_DRAGWINDOW);
    host.m_State.itemHeld = false;
    // Below the 20-pixel title area, and on its edge.
    EXPECT_FALSE(Frame(310, 225, true, true));
    // x = 300 is the window's left edge: the grab area leaves it out, while a window's HitTest
    // takes it in.
    EXPECT_FALSE(Frame(300, 205, true, true));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
}

/// A window of the base with nothing of its own: a 200 x 100 frame at (300, 200), its title 20 high.
class BaseWindow : public CGameWindowBase {
public:
    BaseWindow() : CGameWindowBase({.x = 300, .y = 200, .width = 200, .height = 100}) {}
    void Open() override { m_bShow = true; }
    bool Close(bool) override {
        m_bShow = false;
        return true;
    }
    void OnDraw() override {}
    void Layout(float width, float height) {
        // Size first, then centre, since the origin is worked out from the scaled size.
        ScaleFrame(width, height);
        Centre();
    }
    bool Follow(int32_t x, int32_t y) {
        // Set on each call so the title strip follows the window's current width.
        SetDragArea(m_nWidth, 20);
        return MoveOrFollowDrag(x, y);
    }
};

TEST_F(Drag, TheWindowBaseMovesToAPointOrFollowsTheDragOfItsTitle) {
    BaseWindow window;
    // The cases share one window and depend on their order: the refused points expect the origin
    // (1, 1) left by the second case.
    struct Case {
        int32_t x, y;
        bool moved;
        GUIPoint origin;
    } cases[] = {
        {40, 50, true, {40, 50}},  // a point with both coordinates at least 1
        {1, 1, true, {1, 1}},      // the smallest such point
        {0, 70, false, {1, 1}},    // one coordinate below 1: the drag decides, and there is none
        {70, 0, false, {1, 1}},   {-5, -5, false, {1, 1}},
    };
    for (const Case& c : cases) {
        host.m_State.mouseMessage = 7;
        EXPECT_EQ(window.Follow(c.x, c.y), c.moved) << c.x << "," << c.y;
        EXPECT_EQ(window.Origin().x, c.origin.x) << c.x << "," << c.y;
        EXPECT_EQ(window.Origin().y, c.origin.y) << c.x << "," << c.y;
    }
    // A press on the title strip, then the mouse moves with the button held: the window goes with it.
    window.Follow(300, 200);
    host.m_State.mouseX = 310;
    host.m_State.mouseY = 205;
    host.m_State.leftButtonDown = true;
    host.m_State.mouseMessage = SEL_LEFTMOUSEDOWN;
    EXPECT_TRUE(window.Follow(0, 0));
    EXPECT_TRUE(window.IsDragging());
    EXPECT_EQ(host.m_State.mouseMessage, SEL_DRAGWINDOW);
    host.m_State.mouseX = 410;
    host.m_State.mouseY = 305;
    EXPECT_TRUE(window.Follow(0, 0));
    EXPECT_EQ(window.Origin().x, 400);
    EXPECT_EQ(window.Origin().y, 300);
    host.m_State.leftButtonDown = false;
    EXPECT_FALSE(window.Follow(0, 0));
    EXPECT_FALSE(window.IsDragging());
}

TEST_F(Drag, TheWindowBaseHitsItsHalfOpenRectangleOnlyWhileShownAndCentresItsScaledSize) {
    BaseWindow window;
    EXPECT_FALSE(window.IsShow());
    EXPECT_FALSE(window.HitTest(300, 200));
    window.Open();
    EXPECT_TRUE(window.IsShow());
    EXPECT_TRUE(static_cast<const CWindowBase&>(window).IsShow());
    struct Case {
        int32_t x, y;
        bool hit;
    } cases[] = {{300, 200, true}, {499, 299, true}, {500, 250, false}, {400, 300, false}, {299, 250, false}};
    for (const Case& c : cases) EXPECT_EQ(window.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    window.Close(false);
    EXPECT_FALSE(window.HitTest(400, 250));

    // 2720 x 1536 doubles the authored size; an odd remainder is dropped when centring.
    host.SetScreen(2720, 1536);
    // 175.5 x 2 = 351, and (2720 - 351) / 2 = 1184.5 is cut to 1184.
    window.Layout(175.5f, 98.0f);
    EXPECT_EQ(window.Size().x, 351);
    EXPECT_EQ(window.Size().y, 196);
    EXPECT_EQ(window.Origin().x, (2720 - 351) / 2);
    EXPECT_EQ(window.Origin().y, (1536 - 196) / 2);
    host.SetScreen(1024, 600);
    // Works from the authored size again, not from the 351 of the layout before: the scale stays
    // at 1 on the smaller screen and 175.5 rounds up to 176.
    window.Layout(175.5f, 98.0f);
    EXPECT_EQ(window.Size().x, 176);
    EXPECT_EQ(window.Origin().x, (1024 - 176) / 2);
}

}  // namespace
