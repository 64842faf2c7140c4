/*
 * Draws GUI widgets into a real GL window and reads the pixels back to see where they landed and
 * in which colour. SetUp installs a text renderer and a GUI host whose texture bank holds small
 * solid pictures; the widgets reach both through those installed globals. A test clears to black,
 * draws between BeginOrtho2D and EndOrtho2D, then reduces the image to the bounding box of the
 * pixels that match a colour. Without a display the tests are skipped.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/button.h"
#include "client/gui/edit_box.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/gl_readback.h"
#include "tests/support/neutral_gui_host.h"

namespace {

// Widgets drawn in the 2D overlay and read back: each draws inside the rectangle it was given.
class WidgetsGL : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 200;

    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        // The skip leaves SetUp at once, yet TearDown still runs, so TearDown tests m_window
        // before it touches anything else.
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        glViewport(0, 0, kW, kH);
        m_text = std::make_unique<gDrawText>();
        m_text->Init(TextScale{});
        m_textScope = std::make_unique<CScopedInstall<gDrawText>>(*m_text);
        m_host.m_State.width = kW;
        m_host.m_State.height = kH;
        m_hostScope = std::make_unique<ScopedGUIHost>(m_host);
        m_bank = std::make_unique<CTextureBank>();
        // The host only borrows the bank; the fixture's unique_ptr owns it.
        m_host.bank = m_bank.get();
        AddSolidTexture("red.shd", 255, 0, 0);
    }
    void TearDown() override {
        if (!m_window) return;
        // Everything goes while m_window still holds the GL context, so GL objects can be freed.
        // The text scope is dropped before the renderer it installed, so the global never points
        // at a destroyed one.
        m_bank.reset();
        m_hostScope.reset();
        m_textScope.reset();
        m_text.reset();
    }

    void AddSolidTexture(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
        m_bank->m_Textures[name] = texturetest::MakeSolidTexture4x4(r, g, b);
    }
    void AddTexture(const std::string& name, const std::vector<uint8_t>& px) {
        m_bank->m_Textures[name] = texturetest::MakeTexture4x4(px);
    }

    /// Pixels, top row first.
    std::vector<uint8_t> Read() { return testsupport::ReadPixelsTopRowFirst(kW, kH); }
    // Left and top are inclusive, right and bottom exclusive: columns 20 to 79 give l = 20 and r =
    // 80, the same form as position plus size. The start values are inverted so that the first
    // matching pixel sets all four sides, and r stays -1 when nothing matched.
    struct Box {
        int l = 1 << 20, t = 1 << 20, r = -1, b = -1;
        bool Empty() const { return r < 0; }
        bool Inside(int left, int top, int right, int bottom) const {
            return l >= left && t >= top && r <= right && b <= bottom;
        }
    };
    // The predicate gets a pointer to the four RGBA bytes of a pixel; row y starts at y * kW * 4
    // because the image is top row first.
    template <typename Pred>
    Box Bounds(const std::vector<uint8_t>& px, Pred pred) {
        Box box;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (pred(&px[(static_cast<size_t>(y) * kW + x) * 4])) {
                    box.l = std::min(box.l, x);
                    box.t = std::min(box.t, y);
                    box.r = std::max(box.r, x + 1);
                    box.b = std::max(box.b, y + 1);
                }
        return box;
    }

    class Host : public testsupport::NeutralGUIHost {
    public:
        CTextureBank* GameTextureBank() override { return bank; }
        CTextureBank* bank = nullptr;
    };

    // Declared first and so destroyed last: the context outlives the other members.
    texturetest::GLWindow m_window;
    std::unique_ptr<gDrawText> m_text;
    std::unique_ptr<CScopedInstall<gDrawText>> m_textScope;
    Host m_host;
    std::unique_ptr<ScopedGUIHost> m_hostScope;
    std::unique_ptr<CTextureBank> m_bank;
};

TEST_F(WidgetsGL, AWindowsButtonEditBoxAndLabelDrawInTheirRectangles) {
    CLogInButton button;
    ASSERT_TRUE(button.SetTexID("red.shd"));
    // Three source corners, for the normal, over and pressed looks, then the common size; here
    // each look is the whole 4 x 4 picture.
    button.SetButtonRect(0, 0, 0, 0, 0, 0, 4, 4);
    button.SetRect(20, 30, 60, 25);

    GUIEditBox edit(20);
    edit.SetTextString("EDIT");
    edit.SetRect(120, 40, 150, 30);

    CStaticText label;
    label.SetRect(40, 120, 200, 40);
    label.SetText("Label");
    label.SetColor(0, 255, 0);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GetOverlay2D().BeginOrtho2D(false);
    m_host.m_State.mouseX = m_host.m_State.mouseY = 0;
    button.Update(0, 0);  // the mouse elsewhere: the normal look
    edit.Update(-1, -1);
    label.DrawText(0);
    GetOverlay2D().EndOrtho2D();
    const auto px = Read();

    // The three colour tests exclude each other: red needs green below 60, green needs red below
    // 60, and white needs all channels above 200. Each widget can therefore be found in one shared
    // image.
    const Box red = Bounds(px, [](const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; });
    ASSERT_FALSE(red.Empty());
    EXPECT_EQ(red.l, 20);
    EXPECT_EQ(red.t, 30);
    // 20 + 60 = 80 and 30 + 25 = 55: the solid button must fill its rectangle exactly, whereas
    // text only has to stay inside.
    EXPECT_EQ(red.r, 80);
    EXPECT_EQ(red.b, 55);

    TextSize size;
    GetDrawText().GetPaddedTextExtent("EDIT", size);
    const Box white = Bounds(px, [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; });
    ASSERT_FALSE(white.Empty());
    // The box may be no wider than the measured text and at most four pixels taller than it, well
    // inside the 150 pixels the edit box was given.
    EXPECT_TRUE(white.Inside(120, 40, 120 + size.cx, 40 + size.cy + 4))
        << white.l << "," << white.t << " " << white.r << "," << white.b << " in " << size.cx << "x"
        << size.cy;

    const Box green = Bounds(px, [](const uint8_t* p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; });
    ASSERT_FALSE(green.Empty());
    EXPECT_TRUE(green.Inside(40, 120, 240, 160))
        << green.l << "," << green.t << " " << green.r << "," << green.b;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WidgetsGL, APictureNamedButNotLoadedShowsNothingWhileAnUnnamedOneStaysWhite) {
    struct Case {
        const char* name;  // null: none given
        bool shown;
        uint8_t red, green;
    };
    // White for the unnamed window is 255 in both channels, which tells an untextured quad from
    // the red picture.
    const Case cases[] = {{"red.shd", true, 255, 0}, {"missing.shd", false, 0, 0}, {nullptr, true, 255, 255}};
    for (const Case& c : cases) {
        CGUIWindow window;
        if (c.name) window.SetTexID(c.name);
        window.SetPos(30, 40);
        window.SetSize(50, 20);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        window.DrawAlpha();
        window.Draw();
        GetOverlay2D().EndOrtho2D();
        const auto px = Read();
        const Box drawn = Bounds(px, [](const uint8_t* p) { return p[0] > 0 || p[1] > 0 || p[2] > 0; });
        const char* label = c.name ? c.name : "(none)";
        ASSERT_EQ(!drawn.Empty(), c.shown) << label;
        if (!c.shown) continue;
        EXPECT_TRUE(drawn.Inside(30, 40, 80, 60)) << label;
        // Pixel (55, 50) is the middle of the window, which spans 30 to 80 across and 40 to 60
        // down.
        const uint8_t* centre = &px[(static_cast<size_t>(50) * kW + 55) * 4];
        EXPECT_EQ(centre[0], c.red) << label;
        EXPECT_EQ(centre[1], c.green) << label;
    }
}

TEST_F(WidgetsGL, AButtonWhosePictureIsNotLoadedShowsNothing) {
    CLogInButton button;
    EXPECT_FALSE(button.SetTexID("missing.shd"));
    button.SetRect(20, 30, 60, 25);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GetOverlay2D().BeginOrtho2D(false);
    // Drawing the look directly keeps the mouse out of the test: only the absent picture can
    // explain an empty image.
    button.OnDraw(CLogInButton::kNormal);
    GetOverlay2D().EndOrtho2D();
    EXPECT_TRUE(Bounds(Read(), [](const uint8_t* p) { return p[0] > 0 || p[1] > 0 || p[2] > 0; }).Empty());
}

TEST_F(WidgetsGL, APushButtonDrawsTheLookOfTheMouse) {
    // Columns 0-1 red (the normal look), 2-3 green (over and pressed).
    std::vector<uint8_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            px.insert(px.end(), {uint8_t(x < 2 ? 255 : 0), uint8_t(x < 2 ? 0 : 255), 0, 255});
    AddTexture("looks.shd", px);
    CLogInButton button;
    ASSERT_TRUE(button.SetTexID("looks.shd"));
    // The normal look starts at column 0, over and pressed both at column 2, each 2 wide and 4
    // high.
    button.SetButtonRect(0, 0, 2, 0, 2, 0, 2, 4);
    button.SetRect(50, 50, 40, 20);
    struct Case {
        int32_t mx, my;
        bool red;
    } cases[] = {{10, 10, true}, {60, 55, false}, {90, 55, true}};
    // The button spans x from 50 to 90 with the right edge exclusive, so a mouse at 90 gets the
    // normal look again.
    for (const Case& c : cases) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        button.Update(c.mx, c.my);
        GetOverlay2D().EndOrtho2D();
        const auto shot = Read();
        // Pixel (70, 60) is the centre of the button, away from the edges where filtering could
        // mix in other colours.
        const uint8_t* p = &shot[(static_cast<size_t>(60) * kW + 70) * 4];
        EXPECT_EQ(p[0] > 200, c.red) << c.mx;
        EXPECT_EQ(p[1] > 200, !c.red) << c.mx;
    }
}

TEST_F(WidgetsGL, AnEmptyLabelDrawsNothingAndHalfACooldownDarkensTheLeftHalf) {
    CStaticText empty;
    // The width of zero is what makes the label empty; it does have text.
    empty.SetRect(10, 10, 0, 30);
    empty.SetText("Nothing");
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GetOverlay2D().BeginOrtho2D(false);
    empty.DrawText(0);
    GetOverlay2D().EndOrtho2D();
    const auto px = Read();
    EXPECT_TRUE(Bounds(px, [](const uint8_t* p) { return p[0] > 0 || p[1] > 0 || p[2] > 0; }).Empty());

    const uint8_t blue[4] = {0, 0, 255, 255};
    // The fraction is the part already elapsed, and the mask covers the rest from the left: 0.5
    // leaves 40 x 0.5 = 20 pixels, so the box ends at 120. At 1.5 nothing is left, which r = 0
    // marks.
    struct Case {
        float fraction;
        int l, t, r, b;
    } cases[] = {{0.0f, 100, 100, 140, 140}, {0.5f, 100, 100, 120, 140}, {1.5f, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        DrawCooldownMask(100, 100, 40, 40, c.fraction, blue);
        GetOverlay2D().EndOrtho2D();
        const Box box = Bounds(Read(), [](const uint8_t* p) { return p[2] > 200; });
        if (c.r == 0) {
            EXPECT_TRUE(box.Empty()) << c.fraction;
            continue;
        }
        EXPECT_EQ(box.l, c.l) << c.fraction;
        EXPECT_EQ(box.t, c.t) << c.fraction;
        EXPECT_EQ(box.r, c.r) << c.fraction;
        EXPECT_EQ(box.b, c.b) << c.fraction;
    }
}

}  // namespace
