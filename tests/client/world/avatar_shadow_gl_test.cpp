// Avatars' flattened shadows through the stencil, drawn into a window and read back: an orthographic camera
// looking straight down on the ground, one pixel per world unit, the window's centre at the origin.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "tests/client/engine/texture_test_support.h"
#include "tests/client/world/avatar_test_support.h"

namespace avatarshadowgl {

constexpr int kSide = 200;

class StencilHost : public avatartest::RecordingAvatarHost {
public:
    bool GetStencilOption() override { return stencil; }
    bool stencil = true;
};

class AvatarShadowGL : public ::testing::Test {
protected:
    void SetUp() override {
        m_Window = texturetest::MakeGLWindow(kSide, kSide);
        if (!m_Window) GTEST_SKIP() << "no display for a GL context";
        GLint stencilBits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        if (stencilBits == 0) GTEST_SKIP() << "no stencil buffer";
        m_Host.shadow = 1;  // the skinned triangles themselves, flattened
    }

    /// An avatar standing in full view whose skinned body is the given triangles on the ground (x, z).
    std::unique_ptr<CAvatarEntity> Flat(std::initializer_list<std::array<float, 6>> triangles) {
        auto avatar = m_World.MakeAvatar(500);
        avatar->m_Tris.resize(triangles.size());
        size_t i = 0;
        for (const auto& t : triangles) {
            for (int k = 0; k < 3; ++k) avatar->m_Tris[i].m_vPos[k] = {t[2 * k], 0.0f, t[2 * k + 1]};
            ++i;
        }
        avatar->m_nTriCount = static_cast<int32_t>(triangles.size());
        // Drawing the body settles its fade; its corners have no colour, so it leaves nothing behind.
        avatar->RenderBody();
        return avatar;
    }

    /// White ground seen from above, north (-z) up; the stencil holds what earlier drawing left in it.
    static void BeginFrame() {
        glViewport(0, 0, kSide, kSide);
        glClearColor(1, 1, 1, 1);
        glClearStencil(5);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kSide / 2, kSide / 2, -kSide / 2, kSide / 2, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    }
    /// The red channel at world (x, z).
    static int Shade(float x, float z) {
        glFinish();
        uint8_t px[4] = {};
        glReadPixels(static_cast<int>(x) + kSide / 2, static_cast<int>(-z) + kSide / 2, 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, px);
        return px[0];
    }

    StencilHost m_Host;
    texturetest::GLWindow m_Window;
    avatartest::AvatarWorld m_World;
};

TEST_F(AvatarShadowGL, EachShadowDarkensItsGroundOnceAndOverlappingShadowsOfTwoAvatarsTwice) {
    // The first avatar's two triangles overlap in the square x 0..40, z 0..40; the second lies across it.
    auto first = Flat({{-60, -60, 40, -60, 40, 40}, {0, 0, 80, 0, 80, 80}});
    auto second = Flat({{20, -80, 90, -80, 20, 60}});
    struct Case {
        bool stencil;
        int firstOverlap, bothOverlap, secondAlone, bare;
    } const cases[] = {
        // Through the stencil each avatar darkens a pixel once, whatever earlier shadows left in it.
        {true, 127, 63, 127, 255},
        // Without it every triangle blends on its own.
        {false, 63, 31, 127, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stencil ? "stencil" : "no stencil");
        m_Host.stencil = c.stencil;
        BeginFrame();
        first->RenderShadow();
        second->RenderShadow();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_NEAR(Shade(10, 5), c.firstOverlap, 2) << "inside both triangles of the first only";
        EXPECT_NEAR(Shade(30, 10), c.bothOverlap, 2) << "inside the first's overlap and the second";
        EXPECT_NEAR(Shade(30, -70), c.secondAlone, 2);
        // Near the far ends of each shadow, where a stencil cleared short of the shadow would show.
        EXPECT_NEAR(Shade(77, 30), 127, 2);
        EXPECT_NEAR(Shade(87, -77), 127, 2);
        EXPECT_NEAR(Shade(-57, -58), 127, 2);
        EXPECT_NEAR(Shade(-90, 90), c.bare, 2);
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

}  // namespace avatarshadowgl
