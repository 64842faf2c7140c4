#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/engine/engine_host.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/render_context.h"
#include "client/gui/gui_window.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/gl_readback.h"

namespace {

// A window's background and frame drawn as one composed picture against the same two drawn in turn, in a
// real GL context and read back.
class LayeredPictureGL : public ::testing::Test {
protected:
    static constexpr int kW = 96, kH = 64;

    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        m_pictures = GetEngineHost().GetRenderContext().Pictures();
        ASSERT_NE(m_pictures, nullptr);
        glViewport(0, 0, kW, kH);
    }

    /// A w x h picture with every alpha a frame has (none, the alpha test's edge, see-through, whole),
    /// uploaded as interface pictures are: linear, repeating, no mip-maps.
    CGLTexture MakePicture(int w, int h, uint8_t seed) {
        std::vector<uint8_t> px;
        static constexpr uint8_t kAlphas[] = {0, 1, 2, 3, 40, 128, 200, 255};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px.insert(px.end(), {static_cast<uint8_t>(seed + x * 15), static_cast<uint8_t>(y * 7 + seed),
                                     static_cast<uint8_t>((x * y + seed) * 3), kAlphas[(x / 2 + y) % 8]});
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return GetEngineHost().GetRenderContext().AdoptTexture(name);
    }

    static void Place(CGUIWindow& window, const CGLTexture& texture, int x, int y, int w, int h,
                      std::array<float, 4> uv, float alpha) {
        window.m_TexID[0] = texture.Name();
        window.m_strTexName = "picture";
        window.SetPos(x, y);
        window.SetSize(w, h);
        window.SetUV(uv[0], uv[1], uv[2], uv[3]);
        window.EnableAlpha();
        window.SetAlpha(alpha);
    }

    /// Clears to stripes of colour, as a frame's world behind the windows, and begins the 2D pass with the
    /// client's alpha test.
    static void BeginOverWorld() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        glDisable(GL_DEPTH_TEST);
        for (int x = 0; x < kW; x += 6)
            DrawSolidRect(x, 0, 6, kH, static_cast<uint8_t>(x * 5), static_cast<uint8_t>(255 - x * 2),
                          static_cast<uint8_t>(x * 11), 255, false);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.01f);
    }
    static std::vector<uint8_t> EndAndRead() {
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }

    /// The pair drawn in turn, as windows draw them without the composed picture.
    std::vector<uint8_t> InTurn(CGUIWindow& back, CGUIWindow& front) {
        BeginOverWorld();
        back.DrawAlpha();
        front.DrawAlpha();
        return EndAndRead();
    }
    std::vector<uint8_t> Layered(CGUIWindow& back, CGUIWindow& front) {
        BeginOverWorld();
        DrawAlphaLayers(back, front);
        return EndAndRead();
    }

    struct Difference {
        int most = 0;    // the largest difference of a channel
        int pixels = 0;  // pixels that differ at all
        int behind = 0;  // pixels that differ where the pair left the world as it was
    };
    static Difference Compare(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& got,
                              const std::vector<uint8_t>& world) {
        Difference d;
        for (size_t i = 0; i < expected.size(); i += 4) {
            int most = 0;
            for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(expected[i + c] - got[i + c]));
            d.most = std::max(d.most, most);
            if (most == 0) continue;
            ++d.pixels;
            if (std::equal(&expected[i], &expected[i] + 3, &world[i])) ++d.behind;
        }
        return d;
    }
    std::vector<uint8_t> World() {
        BeginOverWorld();
        return EndAndRead();
    }

    texturetest::GLWindow m_window;
    CComposedPictures* m_pictures = nullptr;
};

TEST_F(LayeredPictureGL, TheComposedPairShowsWhatTheLayersDrawnInTurnShow) {
    const CGLTexture back = MakePicture(16, 32, 10);
    const CGLTexture front = MakePicture(16, 32, 90);
    const struct Case {
        const char* name;
        int x, y, w, h;
        std::array<float, 4> uv;
        float backAlpha;
    } cases[] = {
        {"squeezed, as the bag's frames", 5, 7, 13, 21, {0.0f, 1.0f, 1.0f, 0.0f}, 0.78f},
        {"stretched", 30, 3, 40, 50, {0.0f, 1.0f, 1.0f, 0.0f}, 1.0f},
        {"an area of the picture, as the inventory's frames",
         2,
         30,
         15,
         26,
         {0.0f, 1.0f, 0.9375f, 0.25f},
         0.6f},
        {"at its own size", 70, 20, 16, 32, {0.0f, 1.0f, 1.0f, 0.0f}, 0.9f},
    };
    const std::vector<uint8_t> world = World();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIWindow backWindow, frontWindow;
        Place(backWindow, back, c.x, c.y, c.w, c.h, c.uv, c.backAlpha);
        Place(frontWindow, front, c.x, c.y, c.w, c.h, c.uv, 1.0f);
        const std::vector<uint8_t> expected = InTurn(backWindow, frontWindow);
        const uint64_t before = m_pictures->Compositions();
        const std::vector<uint8_t> got = Layered(backWindow, frontWindow);
        EXPECT_EQ(m_pictures->Compositions(), before + 1) << "the pair was drawn in turn, not composed";
        const Difference d = Compare(expected, got, world);
        // Blending the layers first rounds once more; nothing the eye could tell.
        EXPECT_LE(d.most, 2) << d.pixels << " pixels differ";
        // Where both layers are cut by the alpha test the world shows through untouched.
        EXPECT_EQ(d.behind, 0);
        // Drawn again it comes from the texture, as it was.
        EXPECT_EQ(Compare(got, Layered(backWindow, frontWindow), world).pixels, 0);
        EXPECT_EQ(m_pictures->Compositions(), before + 1);
    }
}

TEST_F(LayeredPictureGL, ALayerThatChangesIsComposedAnewAndAReleasedPictureIsForgotten) {
    CGLTexture back = MakePicture(16, 32, 10);
    const CGLTexture front = MakePicture(16, 32, 90);
    const std::vector<uint8_t> world = World();
    CGUIWindow backWindow, frontWindow;
    Place(backWindow, back, 10, 10, 13, 21, {0.0f, 1.0f, 1.0f, 0.0f}, 0.8f);
    Place(frontWindow, front, 10, 10, 13, 21, {0.0f, 1.0f, 1.0f, 0.0f}, 1.0f);
    const std::vector<uint8_t> first = Layered(backWindow, frontWindow);

    // A window fading: its back's alpha is part of the picture.
    backWindow.SetAlpha(0.3f);
    const std::vector<uint8_t> expected = InTurn(backWindow, frontWindow);
    const std::vector<uint8_t> faded = Layered(backWindow, frontWindow);
    EXPECT_GT(Compare(first, faded, world).pixels, 0);
    EXPECT_LE(Compare(expected, faded, world).most, 2);
    EXPECT_EQ(m_pictures->Count(), 2u);

    // The back's texture goes: no picture made from it is kept for a name the driver may hand out again.
    back.Reset();
    EXPECT_EQ(m_pictures->Count(), 0u);
}

TEST_F(LayeredPictureGL, WhereTheLayersCannotBeComposedTheyAreDrawnInTurn) {
    const CGLTexture back = MakePicture(16, 32, 10);
    const CGLTexture front = MakePicture(16, 32, 90);
    const std::vector<uint8_t> world = World();
    const struct Case {
        const char* name;
        void (*set)();
        void (*reset)();
        int frontX;
    } cases[] = {
        {"a scissor test", [] { glEnable(GL_SCISSOR_TEST), glScissor(0, 0, 40, 40); },
         [] { glDisable(GL_SCISSOR_TEST); }, 10},
        {"half a pixel off", [] { glTranslatef(0.5f, 0.0f, 0.0f); }, [] { glLoadIdentity(); }, 10},
        {"a depth test", [] { glEnable(GL_DEPTH_TEST), glDepthFunc(GL_ALWAYS); },
         [] { glDisable(GL_DEPTH_TEST); }, 10},
        {"the layers at two places", [] {}, [] {}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIWindow backWindow, frontWindow;
        Place(backWindow, back, 10, 10, 13, 21, {0.0f, 1.0f, 1.0f, 0.0f}, 0.8f);
        Place(frontWindow, front, c.frontX, 10, 13, 21, {0.0f, 1.0f, 1.0f, 0.0f}, 1.0f);
        BeginOverWorld();
        c.set();
        backWindow.DrawAlpha();
        frontWindow.DrawAlpha();
        c.reset();
        const std::vector<uint8_t> expected = EndAndRead();
        BeginOverWorld();
        c.set();
        DrawAlphaLayers(backWindow, frontWindow);
        c.reset();
        EXPECT_EQ(Compare(expected, EndAndRead(), world).pixels, 0);
        EXPECT_EQ(m_pictures->Count(), 0u);
    }
    // A layer without a texture is left to the window's own drawing, which shows nothing for a named one.
    const PictureLayer layers[] = {{0, {0.0f, 1.0f, 1.0f, 0.0f}, 1.0f},
                                   {front.Name(), {0.0f, 1.0f, 1.0f, 0.0f}, 1.0f}};
    BeginOverWorld();
    EXPECT_FALSE(m_pictures->Draw(layers, 10, 10, 13, 21));
    EXPECT_EQ(Compare(world, EndAndRead(), world).pixels, 0);
}

}  // namespace
