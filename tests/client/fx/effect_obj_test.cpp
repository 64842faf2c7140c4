/*
 * Checks how map effect objects are drawn, and that batched GL calls give the same picture as
 * single ones. The first tests install a recording GL layer and inspect the vertices, binds,
 * colours and states that a draw sends to it. The readback tests draw into a real window and
 * examine its pixels, and they are skipped where no display or context is available. Drawing goes
 * through whichever layer is installed, so a scoped install has to be in place before the draw.
 */
#include "client/fx/effect_obj.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "client/engine/frustum.h"
#include "client/fx/effect_info.h"
#include "client/fx/effect_particle.h"
#include "client/fx/particle.h"
#include "platform/sdl_window.h"
#include "tests/client/fx/white_texture.h"
#include "tests/support/client/base/scoped_settings.h"
#include "tests/support/gl_readback.h"
#include "tests/support/recording_fx_gl.h"

namespace {

using fx::CEffectObj;
using testsupport::FakeFrameTexture;
using testsupport::RecordingFxGL;

/// A frustum that lets everything through but the half space x < 0.
CFrustum HalfSpace() {
    // A plane with a zero normal and a distance of 1e9 is positive at any point, so it rejects
    // nothing. Plane 0 has the value x, which leaves x as the one coordinate that decides
    // visibility.
    CFrustum f;
    for (auto& p : f.m_Planes) p = {0, 0, 0, 1e9f};
    f.m_Planes[0] = {1, 0, 0, 0};
    return f;
}

// The defaults give a visible object drawn in the alpha pass. The sizes, the rate of 2 frames a
// second, the alpha of 0.8 and the brightness of 0.5 feed the numbers expected below.
CEffectObj Object(CTexture* texture, int blend = 0, int shape = 1) {
    CEffectObj o;
    o.m_fX = 100;
    o.m_fSize1 = 40;
    o.m_fSize2 = 20;
    o.m_nMode = blend;
    o.m_nShape = shape;
    o.m_pTexture = texture;
    o.m_fAnimRate = 2;
    o.m_fAlpha = 0.8f;
    o.m_fBrightness = 0.5f;
    return o;
}

TEST(MapEffectObject, PassesFollowTheBlendKind) {
    // The last pass lights the scene again by the Light setting.
    testsupport::ScopedSettings settings;
    struct Case {
        int blend;
        bool alphaPass, additivePass;
    };
    FakeFrameTexture texture(4);
    const CFrustum all = HalfSpace();
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, false},
                          Case{3, false, true}, Case{5, true, true}}) {
        RecordingFxGL gl;
        fx::CScopedFxGL install(gl);
        CEffectObj o = Object(&texture, c.blend);
        o.DrawAlpha(all, 0.1f);
        // A pass draws the shape twice, once for each of two neighbouring frames, so a
        // four-cornered shape gives 8 vertices.
        EXPECT_EQ(gl.vertices.size(), c.alphaPass ? 8u : 0u) << "blend kind " << c.blend;
        // The recorder is emptied between the passes, so that the alpha pass does not count
        // towards the additive one.
        gl.Clear();
        o.DrawAdditive(all, 0.1f);
        EXPECT_EQ(gl.vertices.size(), c.additivePass ? 8u : 0u) << "blend kind " << c.blend;
        if (c.additivePass) {
            EXPECT_EQ(gl.Nth("blend"), (std::vector<float>{GL_SRC_ALPHA, GL_ONE}));
        }
    }
}

TEST(MapEffectObject, FramesCrossFadeByTheClock) {
    // The last pass lights the scene again by the Light setting.
    testsupport::ScopedSettings settings;
    FakeFrameTexture texture(4);
    const CFrustum all = HalfSpace();
    RecordingFxGL gl;
    fx::CScopedFxGL install(gl);
    CEffectObj o = Object(&texture);
    // The clock advances by 0.75 * 2 = 1.5, halfway between frames 1 and 2. Each is drawn with
    // half the alpha, 0.8 * 0.5 = 0.4, while the brightness of 0.5 fills the three colour
    // channels.
    o.DrawAlpha(all, 0.75f);
    EXPECT_FLOAT_EQ(o.m_fClock, 1.5f);
    EXPECT_EQ(gl.Nth("bind", 0), std::vector<float>{1});
    EXPECT_EQ(gl.Nth("bind", 1), std::vector<float>{2});
    EXPECT_EQ(gl.Nth("colour", 0), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.4f}));
    EXPECT_EQ(gl.Nth("colour", 1), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.4f}));
    // Adding 1.25 * 2 = 2.5 brings the clock to 4, which wraps to frame 0 of the four. The
    // recorder was not cleared, so this draw's first bind and colour have index 2.
    o.DrawAlpha(all, 1.25f);  // clock 4: frame 0 whole, frame 1 not at all
    EXPECT_EQ(gl.Nth("bind", 2), std::vector<float>{0});
    EXPECT_FLOAT_EQ(gl.Nth("colour", 2)[3], 0.8f);

    // A negative rate runs the clock below zero; the frames stay within the texture.
    CEffectObj back = Object(&texture);
    back.m_fAnimRate = -3;
    // Each step takes 0.9 off the clock, so seven reach -6.3, more than one full round of four
    // frames. A plain remainder of a negative number is negative or zero in C++ and could give a
    // frame below 0.
    for (int i = 0; i < 7; ++i) {
        gl.Clear();
        back.DrawAlpha(all, 0.3f);
        for (size_t b = 0; b < 2; ++b) {
            const float f = gl.Nth("bind", b)[0];
            EXPECT_TRUE(f >= 0 && f < 4) << back.m_fClock;
        }
        EXPECT_GE(gl.Nth("colour", 1)[3], 0);
    }
}

TEST(MapEffectObject, ViewTextureAndShapeDecideWhatIsDrawn) {
    // The last pass lights the scene again by the Light setting.
    testsupport::ScopedSettings settings;
    FakeFrameTexture texture(2);
    FakeFrameTexture empty(0);
    const CFrustum all = HalfSpace();
    struct Case {
        const char* name;
        CTexture* texture;
        float x;
        int shape;
        std::vector<std::string> primitives;  // of one of the two draws
        size_t binds;
    };
    // The radius is (40 + 20) / 4 = 15.
    const Case cases[] = {
        {"upright billboard", &texture, 100, 0, {"quads"}, 2},
        {"folded billboard", &texture, 100, 2, {"quads"}, 2},
        {"pyramid", &texture, 100, 3, {"fan"}, 2},
        {"cross", &texture, 100, 4, {"quads"}, 2},
        {"unknown shape", &texture, 100, 5, {}, 2},
        {"no texture", nullptr, 100, 1, {}, 0},
        {"texture without frames", &empty, 100, 1, {"quads"}, 0},
        {"just outside, within the radius", &texture, -14, 1, {"quads"}, 2},
        {"out of view", &texture, -16, 1, {}, 0},
    };
    for (const Case& c : cases) {
        RecordingFxGL gl;
        fx::CScopedFxGL install(gl);
        CEffectObj o = Object(c.texture, 0, c.shape);
        o.m_fX = c.x;
        o.DrawAlpha(all, 0.1f);
        std::vector<std::string> drawn = gl.Primitives();
        // Both draws must use the same number of primitives, so one is dropped and the other
        // compared with the table.
        if (!drawn.empty()) {
            ASSERT_EQ(drawn.size(), 2u) << c.name << ": the shape is drawn twice";
            drawn.resize(1);
        }
        EXPECT_EQ(drawn, c.primitives) << c.name;
        EXPECT_EQ(gl.Count("bind"), c.binds) << c.name;
    }

    RecordingFxGL gl;
    fx::CScopedFxGL install(gl);
    CEffectObj o = Object(&texture, 0, 0);
    // DrawShape is called directly, past the view test and the frame clock, so a single quad is
    // recorded. Half of the sizes 40 and 20 around x = 100 gives 80 to 120 across and -10 to 10
    // upwards.
    o.DrawShape();
    ASSERT_EQ(gl.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(gl.vertices[0].x, 80);   // p - h R
    EXPECT_FLOAT_EQ(gl.vertices[0].y, -10);  // - (0, v, 0)
    EXPECT_FLOAT_EQ(gl.vertices[2].x, 120);
    EXPECT_FLOAT_EQ(gl.vertices[2].y, 10);
    gl.Clear();
    o.m_nShape = 4;
    o.DrawShape();
    // The cross is two quads. Culling is switched off so that both sides of them show, and must be
    // on again afterwards for whatever is drawn next.
    EXPECT_EQ(gl.vertices.size(), 8u);
    EXPECT_EQ(gl.Nth("disable"), std::vector<float>{GL_CULL_FACE});
    EXPECT_EQ(gl.LastState(GL_CULL_FACE), 1);
}

// Drawn into a window and read back: one unit is one pixel, the origin in the middle.
TEST(EffectReadback, MapObjectAndTrailLandWhereExpected) {
    // The last pass lights the scene again by the Light setting.
    testsupport::ScopedSettings settings;
    constexpr int kW = 200, kH = 100;
    // DISPLAY is tested first, so without it video is not initialised at all and the test ends as
    // skipped.
    if (!std::getenv("DISPLAY") || !platform::InitVideo()) GTEST_SKIP() << "no display for a GL context";
    platform::WindowOptions options;
    options.title = "effect test";
    options.width = kW;
    options.height = kH;
    auto window = platform::GameWindow::Create(options);
    if (!window || !window->CreateGLContext()) GTEST_SKIP() << "no GL context";
    // The program draws the effects through the batched GL the composition root installs.
    fx::CFxGLBatch batch;
    fx::CScopedFxGL installGL(batch);
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The projection spans 200 by 100 units over as many pixels, so object sizes can be read
    // directly as pixel counts.
    glOrtho(-kW / 2.0, kW / 2.0, -kH / 2.0, kH / 2.0, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    double projection[16], modelview[16];
    int viewport[4];
    // The frustum is built from the matrices GL now holds, so it must come after the projection
    // and model view are set.
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    CFrustum frustum;
    frustum.UpdateFromMatrices(projection, modelview, viewport, 0, 0, 1);

    fxtest::WhiteTexture texture;
    CEffectObj flame;
    flame.m_fX = 40;
    flame.m_fSize1 = 20;
    flame.m_fSize2 = 20;
    flame.m_nShape = 1;
    flame.m_pTexture = &texture;
    flame.m_fAlpha = 1;
    flame.m_fBrightness = 1;
    // A time step of 0 leaves the clock where it is.
    flame.DrawAlpha(frustum, 0);

    fx::CEffectInfo effect;
    effect.m_pTexture = &texture;
    effect.m_nTrailLength = 1;
    fx::CEffectParticle trail;
    trail.SetInfo(&effect);
    trail.m_fLifeTime = 2;
    trail.m_fAge = 0.5f;
    // These are half extents: 5 gives a quad 10 units wide and high.
    trail.m_fWidth = trail.m_fHeight = 5;
    trail.m_Trail = {{-50, 10, 0}};
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    trail.Draw();
    // The batch can hold vertices back, so it is flushed while texturing and blending are still on
    // and before the pixels are read. The direct glDisable below does not pass through the batch.
    fx::GetFxGL().Flush();
    glDisable(GL_BLEND);

    const std::vector<uint8_t> px = testsupport::ReadPixelsTopRowFirst(kW, kH);
    // A pixel takes four bytes and the red one is tested. Rows count from the top, so world (40,
    // 0) is column 140, row 50, and world (-50, 10) is column 50, row 40.
    auto lit = [&](int x, int y) { return px[(static_cast<size_t>(y) * kW + x) * 4] > 200; };
    // The flame: 20 x 20 around (40, 0), that is columns 130..149 and rows 40..59.
    EXPECT_TRUE(lit(140, 50));
    EXPECT_TRUE(lit(131, 41));
    EXPECT_FALSE(lit(128, 50));
    EXPECT_FALSE(lit(152, 50));
    // The trail's quad: 10 x 10 around (-50, 10), columns 45..54 and rows 35..44.
    EXPECT_TRUE(lit(50, 40));
    EXPECT_FALSE(lit(50, 47));
    EXPECT_FALSE(lit(58, 40));
    EXPECT_FALSE(lit(100, 50)) << "nothing between them";
}

/// The single GL calls, unbatched: what the batching layer must reproduce.
class ImmediateFxGL : public fx::CFxGL {
public:
    void PushMatrix() override { glPushMatrix(); }
    void PopMatrix() override { glPopMatrix(); }
    void Translate(float x, float y, float z) override { glTranslatef(x, y, z); }
    void Rotate(float d, float x, float y, float z) override { glRotatef(d, x, y, z); }
    void Begin(uint32_t mode) override { glBegin(mode); }
    void End() override { glEnd(); }
    void Color(float r, float g, float b, float a) override { glColor4f(r, g, b, a); }
    void TexCoord(float u, float v) override { glTexCoord2f(u, v); }
    void Vertex(float x, float y, float z) override { glVertex3f(x, y, z); }
    void BlendFunc(uint32_t s, uint32_t d) override { glBlendFunc(s, d); }
    void Enable(uint32_t c) override { glEnable(c); }
    void Disable(uint32_t c) override { glDisable(c); }
    bool IsEnabled(uint32_t c) override { return glIsEnabled(c) == GL_TRUE; }
    void DepthMask(bool w) override { glDepthMask(w ? GL_TRUE : GL_FALSE); }
    void BindFrame(const CTexture& t, int frame) override { t.Bind(frame); }
    // The matrix comes from GL itself, which is up to date here because each matrix call above is
    // passed on at once.
    void GetModelView(float* m) override { glGetFloatv(GL_MODELVIEW_MATRIX, m); }
};

// Every shape of a pool, some textured and some not, in a camera turned off the axes, with face culling
// on so that a strip or fan turned the wrong way would vanish: batched and single calls give one picture.
TEST(EffectReadback, BatchedCallsDrawWhatTheSingleCallsDraw) {
    constexpr int kW = 240, kH = 160;
    if (!std::getenv("DISPLAY") || !platform::InitVideo()) GTEST_SKIP() << "no display for a GL context";
    platform::WindowOptions options;
    options.title = "effect batch test";
    options.width = kW;
    options.height = kH;
    auto window = platform::GameWindow::Create(options);
    if (!window || !window->CreateGLContext()) GTEST_SKIP() << "no GL context";
    fxtest::WhiteTexture texture;
    fx::CParticle pool;
    pool.Init(46);
    // There are 23 shapes and 46 particles, so each shape appears twice: untextured for i below 23
    // and textured from there on. Rows of 12 particles, 18 units apart and 30 between rows, spread
    // them over the window.
    for (int i = 0; i < 46; ++i) {
        fx::ParticleSpawn s;
        s.shape = i % 23;
        s.pos = {static_cast<float>(-100 + (i % 12) * 18), static_cast<float>(-50 + (i / 12) * 30), 0};
        s.vel = {1, 2, 0};
        s.colour = {0.2f + 0.03f * static_cast<float>(i % 23), 0.8f, 0.5f};
        // The keys are all equal, so the look does not depend on how the pool blends between them
        // at age 3.
        for (auto& k : s.keys) k = {0.005f, 0.008f, 0.7f};
        s.angles[0] = s.angles[1] = s.angles[2] = 30;
        s.lifeTime = 10;
        s.midTime = 5;
        s.startAge = 3;
        s.additive = i % 3 == 0;
        s.texture = i >= 23 ? &texture : nullptr;
        pool.Spawn(s);
    }
    // Viewport, matrices, culling, texturing and both buffers are set again for each run, so
    // nothing left by the first can colour the second. The pool is not updated in between, so both
    // runs draw the same particles.
    auto frame = [&](fx::CFxGL& gl) {
        fx::CScopedFxGL install(gl);
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kW / 2.0, kW / 2.0, -kH / 2.0, kH / 2.0, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(20, 1, 0, 0);
        glRotatef(15, 0, 1, 0);
        glEnable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pool.Draw();
        glFinish();
        // The pixels are read while the layer is still installed, since the scoped install ends
        // after the return value is made.
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    };
    ImmediateFxGL single;
    fx::CFxGLBatch batched;
    const std::vector<uint8_t> expected = frame(single);
    const std::vector<uint8_t> got = frame(batched);
    size_t lit = 0, differ = 0;
    for (size_t i = 0; i < expected.size(); i += 4) {
        // A pixel is lit if any colour channel of the single-call picture is above zero. Without
        // this count two black pictures would agree and the test would pass.
        lit += expected[i] + expected[i + 1] + expected[i + 2] > 0 ? 1 : 0;
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(expected[i + c] - got[i + c]) > 2) {
                // The break counts a pixel once even if several channels differ. Differences of up
                // to 2 levels out of 255 pass, and alpha is not compared.
                ++differ;
                break;
            }
    }
    EXPECT_GT(lit, 2000u) << "the shapes cover the window";
    // The allowance grows with the picture: 5000 lit pixels permit 10 that differ.
    EXPECT_LE(differ, lit / 500) << "pixels that differ by more than rounding";
}

}  // namespace
