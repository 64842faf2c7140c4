#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "client/app/back_ground.h"
#include "client/app/gl_base.h"
#include "client/base/rgba.h"
#include "client/engine/frame.h"
#include "platform/game_random.h"
#include "tests/client/engine/texture_test_support.h"
#include "tools/fixtures/shd_writer.h"

namespace {

using fixtures::RawImage;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::string SolidShd(int w, int h, Rgba rgba) {
    return fixtures::WriteShd("SHD01", {fixtures::EncodeTga(RawImage::Solid(w, h, 4, rgba.data()))});
}

class BackGroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kWidth, kHeight);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        m_oldRoot = platform::paths::DataRoot();
        std::filesystem::create_directories(dir.path() / "game");
        platform::paths::SetDataRoot(dir.path() / "game");
        gl.m_nWidth = kWidth;
        gl.m_nHeight = kHeight;
        glViewport(0, 0, kWidth, kHeight);
        game_srand(7);
    }
    void TearDown() override {
        if (!m_window) return;
        platform::paths::SetDataRoot(m_oldRoot);
    }
    void Picture(const char* name, const std::string& bytes) {
        dir.Write(std::string("game/LoadImage/") + name, bytes);
        platform::paths::InvalidateListings();
    }
    void Frames(CBackGround& background, int count, float step, float blending = 1.0f) {
        frame.m_fFrameStep = step;
        for (int i = 0; i < count; ++i) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            background.Render(blending);
        }
        glFinish();
    }
    /// The colour at (x, y) counted from the top left, as the 2D passes place it.
    std::array<int, 3> Pixel(int x, int y) {
        uint8_t rgb[3] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }

    testsupport::TempDir dir;
    CFrame frame;
    CScopedInstall<CFrame> m_frameScope{frame};
    CGLBase gl;
    texturetest::GLWindow m_window;
    std::filesystem::path m_oldRoot;
};

TEST_F(BackGroundTest, ZoomsReachOneAfterTenSeconds) {
    CBackGround background;
    background.SetGLBase(&gl);
    background.Init();
    EXPECT_FLOAT_EQ(background.m_fZoomBack, 0.9875f);
    EXPECT_FLOAT_EQ(background.m_fZoomFront, 0.95f);
    EXPECT_EQ(background.m_Petals1.size(), 20u);
    EXPECT_EQ(background.m_Petals2.size(), 5u);

    Frames(background, 50, 0.1f);
    EXPECT_NEAR(background.m_fZoomBack, 0.99375f, 1e-5f);
    EXPECT_NEAR(background.m_fZoomFront, 0.975f, 1e-5f);
    // 100 frames of 0.1 s sum to ten seconds up to the rounding of single precision; the frame after the
    // front zoom passed 1 pins both to exactly 1.
    Frames(background, 52, 0.1f);
    EXPECT_EQ(background.m_fZoomBack, 1.0f);
    EXPECT_EQ(background.m_fZoomFront, 1.0f);
}

TEST_F(BackGroundTest, SolidLayersLandInTheScaledBand) {
    // Back layer 32 x 16 scaled by 64 / 32 = 2: a band 32 rows high, its top at (48 - 32) / 2 = 8.
    Picture("tree_back.shd", SolidShd(32, 16, {255, 0, 0, 255}));
    Picture("tree_xena.shd", SolidShd(32, 16, {0, 0, 0, 0}));  // see-through: alpha test drops it
    Picture("tree_oka.shd", SolidShd(32, 16, {0, 0, 0, 0}));
    CBackGround background;
    background.SetGLBase(&gl);
    background.Init();
    Frames(background, 1, 0.0f);
    EXPECT_EQ(Pixel(32, 24), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(32, 9), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(32, 38), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(32, 3), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(32, 44), (std::array<int, 3>{0, 0, 0}));

    Frames(background, 1, 0.0f, 0.5f);  // the blending is the back layer's brightness
    const auto dim = Pixel(32, 24);
    EXPECT_NEAR(dim[0], 128, 2);
    EXPECT_EQ(dim[1], 0);
}

TEST_F(BackGroundTest, MiddleLayerCoversTheBackLayerAndAMissingPictureDrawsWhite) {
    Picture("tree_back.shd", SolidShd(32, 16, {255, 0, 0, 255}));
    Picture("tree_xena.shd", SolidShd(32, 16, {0, 255, 0, 255}));
    Picture("tree_oka.shd", SolidShd(32, 16, {0, 0, 0, 0}));
    CBackGround background;
    background.SetGLBase(&gl);
    background.Init();
    Frames(background, 1, 0.0f, 0.0f);
    EXPECT_EQ(Pixel(32, 24), (std::array<int, 3>{0, 255, 0}));

    // Without its picture the front layer is an untextured quad in the current white.
    background.m_FrontTex.Release();
    Frames(background, 1, 0.0f);
    EXPECT_EQ(Pixel(32, 24), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(BackGroundTest, PetalsShowOnlyWithTheirPictureAndMoveEitherWay) {
    // A view into the petals' space; the layers have no pictures, so they take no room.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    auto lit = [&] {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += Pixel(x, y) != std::array<int, 3>{0, 0, 0};
        return n;
    };
    for (const bool picture : {true, false}) {
        if (picture) Picture("sakura.shd", SolidShd(8, 8, {255, 255, 255, 255}));
        CBackGround background;
        background.SetGLBase(&gl);
        background.Init();
        if (!picture) background.m_PetalTex.Release();
        const float before = background.m_Petals1.front()->timer;
        Frames(background, 1, 0.25f);
        EXPECT_FLOAT_EQ(background.m_Petals1.front()->timer, before + 0.25f) << picture;
        if (picture)
            EXPECT_GT(lit(), 0);
        else
            EXPECT_EQ(lit(), 0);
    }
}

// Counts the 2D passes drawn through it: each is a push and pop of every GL attribute.
class PassCountingGL : public CGLBase {
public:
    void BeginOrtho2D(bool bottomLeftOrigin) override {
        ++passes;
        CGLBase::BeginOrtho2D(bottomLeftOrigin);
    }
    int passes = 0;
};

TEST_F(BackGroundTest, WithoutTheBackPictureTheLayersOpenNoPassYetTheSwingGoesOn) {
    // The layers span the back picture's rectangle: without it they cover nothing, with it the back layer
    // and the front layers have a pass each.
    for (const bool back : {false, true}) {
        if (back) {
            Picture("tree_back.shd", SolidShd(32, 16, {255, 0, 0, 255}));
            Picture("tree_xena.shd", SolidShd(32, 16, {0, 0, 0, 0}));
            Picture("tree_oka.shd", SolidShd(32, 16, {0, 0, 0, 0}));
        }
        PassCountingGL counting;
        counting.m_nWidth = kWidth;
        counting.m_nHeight = kHeight;
        CBackGround background;
        background.SetGLBase(&counting);
        background.Init();
        Frames(background, 1, 0.0f);
        EXPECT_EQ(counting.passes, back ? 2 : 0) << back;
        EXPECT_EQ(Pixel(32, 24), (back ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 0, 0}))
            << back;
        // Once the zoom has ended the swinging picture's time grows by every frame, drawn or not.
        Frames(background, 1, 11.0f);
        const float swing = g_fBackGroundSwingTime;
        Frames(background, 2, 0.5f);
        EXPECT_FLOAT_EQ(g_fBackGroundSwingTime, swing + 1.0f) << back;
    }
}

}  // namespace
