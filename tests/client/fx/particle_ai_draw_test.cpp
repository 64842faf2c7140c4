#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/engine/fix_obj.h"
#include "client/fx/fx_gl.h"
#include "client/fx/particle_ai.h"
#include "particle_ai_test.h"
#include "platform/sdl_window.h"
#include "tests/client/fx/white_texture.h"
#include "tests/support/fake_effect_host.h"
#include "tests/support/gl_readback.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/recording_fx_gl.h"
#include "tools/fixtures/fix_writer.h"

namespace {

using aitest::Configure;
using aitest::Point;
using aitest::StraightParams;
using testsupport::FakeFrameTexture;
using testsupport::RecordingFxGL;

/// One particle flying along -z from (0, 0, 10), stepped a number of times and drawn into a recording.
struct DrawRig {
    DrawRig(const ParticleAIParams& p, int steps, EffectAnchor source = Point(0, 0, 10)) {
        Configure(emitter, p);
        emitter.SetHost(&host);
        emitter.SetSourceTarget(source, Point(0, 0, 0));
        EXPECT_EQ(1, emitter.Activate());
        for (int i = 0; i < steps; ++i) emitter.Update(0.06f, nullptr);
        fx::CScopedFxGL install(gl);
        emitter.Draw();
    }
    testsupport::FakeEffectHost host;
    CParticleAI emitter;
    RecordingFxGL gl;
};

std::vector<std::vector<float>> AllOf(const RecordingFxGL& gl, const std::string& op) {
    std::vector<std::vector<float>> out;
    for (const auto& c : gl.calls)
        if (c.op == op) out.push_back(c.args);
    return out;
}

TEST(ParticleAIDrawing, TheTrailDecidesWhichLooksAreDrawn) {
    FakeFrameTexture particleTexture(1), emitterTexture(2), noFrames(0);
    struct Case {
        const char* what;
        CTexture *particle, *emitter;
        int trail, step;
        bool ribbon;
        std::vector<std::string> primitives;
        size_t vertices;
    };
    const std::vector<Case> cases = {
        {"one trail point: only the emitter's cross-faded quads",
         &particleTexture,
         &emitterTexture,
         1,
         1,
         false,
         {"quads", "quads"},
         8},
        {"a ribbon of two points draws nothing of its own", &particleTexture, nullptr, 2, 1, true, {}, 0},
        {"a ribbon of three points", &particleTexture, nullptr, 3, 1, true, {"strip"}, 4},
        {"quads at trail points 0, 3, 6, 9",
         &particleTexture,
         nullptr,
         10,
         3,
         false,
         {"quads", "quads", "quads", "quads"},
         16},
        {"a trail step of 0 counts as 1",
         &particleTexture,
         nullptr,
         3,
         0,
         false,
         {"quads", "quads", "quads"},
         12},
        {"textures without frames draw nothing", &noFrames, &noFrames, 4, 1, false, {}, 0},
    };
    for (const Case& c : cases) {
        ParticleAIParams p = StraightParams();
        p.m_pParticleTexture = c.particle;
        p.m_pEmitterTexture = c.emitter;
        p.m_nTrailLength = c.trail;
        p.m_nTrailStep = c.step;
        p.m_bRibbon = c.ribbon;
        p.m_fWidthFactor = 1;
        DrawRig rig(p, 1);
        EXPECT_EQ(c.primitives, rig.gl.Primitives()) << c.what;
        EXPECT_EQ(c.vertices, rig.gl.vertices.size()) << c.what;
        EXPECT_EQ(rig.gl.Count("push"), rig.gl.Count("pop")) << c.what;
        EXPECT_EQ(std::vector<float>{1}, rig.gl.Nth("depthmask", rig.gl.Count("depthmask") - 1)) << c.what;
    }
    // The quads sit at trail points 0, 3, 6 and 9: each one motion (0, 0, -2) further back.
    ParticleAIParams p = StraightParams();
    p.m_pParticleTexture = &particleTexture;
    p.m_nTrailLength = 10;
    p.m_nTrailStep = 3;
    DrawRig rig(p, 0);
    const auto moves = AllOf(rig.gl, "translate");
    ASSERT_EQ(4u, moves.size());
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(10 + 2.0f * 3 * static_cast<float>(i), moves[i][2]) << i;
}

// The particle quad with the identity camera: half-extents sy x width along the right axis and sx x
// width along the up axis, corners -r-u, u-r, u+r, r-u with texture (1,0), (1,1), (0,1), (0,0); its
// alpha runs from the trail's start to its end value, times the fade.
TEST(ParticleAIDrawing, QuadsFadeAlongTheTrailAndIn) {
    FakeFrameTexture texture(1);
    ParticleAIParams p = StraightParams();
    p.m_pParticleTexture = &texture;
    p.m_nTrailLength = 3;
    p.m_fStartSizeXZ = 1, p.m_fStartSizeY = 2;
    p.m_fWidthFactor = 3;
    p.m_fTrailAlphaStart = 1, p.m_fTrailAlphaEnd = 0.2f;
    p.m_fParticleColour[0] = 0.25f;
    p.m_fFadeIn = 0.5f;
    DrawRig rig(p, 5);  // age 0.25: half of the fade-in
    ASSERT_EQ(12u, rig.gl.vertices.size());
    const auto& v = rig.gl.vertices;
    EXPECT_FLOAT_EQ(-6, v[0].x);
    EXPECT_FLOAT_EQ(-3, v[0].y);
    EXPECT_FLOAT_EQ(1, v[0].u);
    EXPECT_FLOAT_EQ(0, v[0].v);
    EXPECT_FLOAT_EQ(-6, v[1].x);
    EXPECT_FLOAT_EQ(3, v[1].y);
    EXPECT_FLOAT_EQ(6, v[2].x);
    EXPECT_FLOAT_EQ(0, v[3].u);
    EXPECT_FLOAT_EQ(0.25f, v[0].colour[0]);
    EXPECT_NEAR(0.5f, v[0].colour[3], 1e-5);
    EXPECT_NEAR(0.3f, v[4].colour[3], 1e-5) << "halfway along the trail: 0.6 at half opacity";
    EXPECT_NEAR(0.1f, v[8].colour[3], 1e-5);
    // Particles that are not additive blend with one minus the source alpha.
    EXPECT_EQ((std::vector<float>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}), rig.gl.Nth("blend"));
}

// x = frame speed x age + offset = 9 x 0.25 = 2.25 with 4 frames: frame 2 at 75 % and frame 3 at 25 %
// of the emitter's opacity.
TEST(ParticleAIDrawing, EmitterFramesCrossFade) {
    FakeFrameTexture texture(4);
    ParticleAIParams p = StraightParams();
    p.m_pEmitterTexture = &texture;
    p.m_nTrailLength = 1;
    p.m_fFrameSpeed = 9;
    p.m_fEmitterAlpha = 0.8f;
    p.m_fEmitterColour[2] = 0.5f;
    p.m_bEmitterAdditive = true;
    DrawRig rig(p, 5);
    const auto binds = AllOf(rig.gl, "bind");
    ASSERT_EQ(2u, binds.size());
    EXPECT_EQ(2, binds[0][0]);
    EXPECT_EQ(3, binds[1][0]);
    ASSERT_EQ(8u, rig.gl.vertices.size());
    EXPECT_NEAR(0.6f, rig.gl.vertices[0].colour[3], 1e-4);
    EXPECT_NEAR(0.2f, rig.gl.vertices[4].colour[3], 1e-4);
    EXPECT_FLOAT_EQ(0.5f, rig.gl.vertices[4].colour[2]);
    EXPECT_EQ((std::vector<float>{GL_SRC_ALPHA, GL_ONE}), rig.gl.Nth("blend"));
}

// A motion so short that its length rounds below its own z: the ratio handed to acos lies just past -1,
// and the mesh still faces straight back instead of turning by NaN.
TEST(ParticleAIDrawing, MeshesFaceTheirMotionAndTinyMotionsStayFinite) {
    engine::CFixObj mesh;
    struct Case {
        const char* what;
        float speed;
        float yaw, pitch;
    };
    const Case cases[] = {{"motion of 2", 2, -180, -90}, {"motion of 1e-20", 1e-20f, -180, -90}};
    for (const Case& c : cases) {
        ParticleAIParams p = StraightParams();
        p.m_pEmitterMesh = &mesh;
        p.m_nTrailLength = 1;
        p.m_fSpeed = c.speed;
        p.m_bFaceYaw = p.m_bFacePitch = true;
        p.m_fRotationFactor = 1;
        p.m_fEmitterAlpha = 1;
        DrawRig rig(p, 0, Point(0, 0, 1));
        ASSERT_EQ(1u, rig.gl.meshes.size()) << c.what;
        const auto m = rig.gl.Nth("mesh");
        EXPECT_NEAR(c.yaw, m[4], 1e-3) << c.what;
        EXPECT_NEAR(c.pitch, m[5], 1e-3) << c.what;
        EXPECT_FLOAT_EQ(1, m[2]) << c.what << ": at the current position";
    }
}

// The source avatar's weapon mesh comes along in weapon mode 1.
TEST(ParticleAIDrawing, TheWeaponMeshIsDrawnInWeaponMode) {
    engine::CFixObj weapon;
    for (int16_t mode : {0, 1}) {
        ParticleAIParams p = StraightParams();
        p.m_nWeaponMode = mode;
        p.m_nTrailLength = 1;
        CParticleAI e;
        Configure(e, p);
        testsupport::FakeEffectHost host;
        host.owners[{fx::kEffectAvatar, 3}].weaponMesh = &weapon;
        e.SetHost(&host);
        e.SetSourceTarget(aitest::Entity(fx::kEffectAvatar, 3), Point(0, 0, 0));
        ASSERT_EQ(1, e.Activate());
        RecordingFxGL gl;
        fx::CScopedFxGL install(gl);
        e.Draw();
        EXPECT_EQ(mode == 1 ? 1u : 0u, gl.meshes.size()) << mode;
    }
}

TEST(ParticleAIDrawing, FaceCullingIsLeftAsTheDrawingFoundIt) {
    FakeFrameTexture texture(1);
    for (bool culling : {true, false}) {
        ParticleAIParams p = StraightParams();
        p.m_pParticleTexture = &texture;
        p.m_nTrailLength = 3;
        CParticleAI e;
        Configure(e, p);
        testsupport::FakeEffectHost host;
        e.SetHost(&host);
        e.SetSourceTarget(Point(0, 0, 10), Point(0, 0, 0));
        ASSERT_EQ(1, e.Activate());
        for (int i = 0; i < 3; ++i) e.Update(0.06f, nullptr);
        RecordingFxGL gl;
        if (culling) gl.enabled.insert(GL_CULL_FACE);
        fx::CScopedFxGL install(gl);
        e.Draw();
        EXPECT_EQ(gl.IsEnabled(GL_CULL_FACE), culling) << culling;
        EXPECT_FALSE(gl.vertices.empty()) << "the quads were drawn";
    }
}

// One emitter drawn through the batching layer into a window and read back: one unit is one pixel, the
// origin in the middle. Its particle's quads sit at (-40, 0) and (-20, 0), the emitter quad at (-40, 0).
TEST(ParticleAIReadback, AnEmitterDrawsItsQuadsWhereItsParticleIs) {
    constexpr int kW = 200, kH = 100;
    if (!std::getenv("DISPLAY") || !platform::InitVideo()) GTEST_SKIP() << "no display for a GL context";
    platform::WindowOptions options;
    options.title = "3d effect test";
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
    glOrtho(-kW / 2.0, kW / 2.0, -kH / 2.0, kH / 2.0, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR) {
    }

    fxtest::WhiteTexture texture;
    ParticleAIParams p = StraightParams();
    p.m_pParticleTexture = &texture;
    p.m_pEmitterTexture = &texture;
    p.m_nTrailLength = 2;
    p.m_fSpeed = 20;
    p.m_fStartSizeXZ = p.m_fStartSizeY = 5;
    p.m_fWidthFactor = 1;
    p.m_fTrailAlphaStart = p.m_fTrailAlphaEnd = 1;
    p.m_fParticleColour[0] = 1;
    p.m_fEmitterAlpha = 1;
    p.m_fEmitterColour[1] = 1;
    p.m_bParticleAdditive = p.m_bEmitterAdditive = true;
    p.m_fBoxMinXZ = -1000, p.m_fBoxMinY = 0;  // aims along -x (and -z, which the camera does not show)
    CParticleAI emitter;
    Configure(emitter, p);
    testsupport::FakeEffectHost host;
    emitter.SetHost(&host);
    emitter.SetSourceTarget(Point(-40, 0, 0), Point(0, 0, 0));
    ASSERT_EQ(1, emitter.Activate());
    const OPENGLVECTOR3 at = emitter.GetTrail(0)[0], behind = emitter.GetTrail(0)[1];
    emitter.Draw();
    glFinish();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    const std::vector<uint8_t> px = testsupport::ReadPixelsTopRowFirst(kW, kH);
    auto pixel = [&](float x, float y) {
        const size_t col = static_cast<size_t>(x + kW / 2.0f), row = static_cast<size_t>(kH / 2.0f - y);
        return &px[(row * kW + col) * 4];
    };
    // The emitter's green and the particle's red add up at the current position.
    EXPECT_GT(pixel(at.x, at.y)[0], 200);
    EXPECT_GT(pixel(at.x, at.y)[1], 200);
    // The older trail point: red only.
    EXPECT_GT(pixel(behind.x, behind.y)[0], 200);
    EXPECT_LT(pixel(behind.x, behind.y)[1], 50);
    EXPECT_EQ(0, pixel(60, 30)[0]) << "nothing elsewhere";
    size_t lit = 0;
    for (size_t i = 0; i < px.size(); i += 4) lit += px[i] + px[i + 1] > 0 ? 1 : 0;
    EXPECT_GT(lit, 150u);
    EXPECT_LT(lit, 400u);
}

// Meshes leave the batch for GL's own calls: an emitter mesh lands at its particle in the emitter colour,
// and one drawn under a matrix the layer keeps lands where that matrix puts it.
TEST(ParticleAIReadback, MeshesDrawAtTheirParticleAndUnderTheLayersMatrix) {
    constexpr int kW = 200, kH = 100;
    if (!std::getenv("DISPLAY") || !platform::InitVideo()) GTEST_SKIP() << "no display for a GL context";
    platform::WindowOptions options;
    options.title = "3d effect mesh test";
    options.width = kW;
    options.height = kH;
    auto window = platform::GameWindow::Create(options);
    if (!window || !window->CreateGLContext()) GTEST_SKIP() << "no GL context";
    // The program draws the effects through the batched GL the composition root installs.
    fx::CFxGLBatch batch;
    fx::CScopedFxGL installGL(batch);
    testsupport::ScopedGLEngineHost glHost;
    engine::CFixObj cube;
    ASSERT_TRUE(cube.Parse(fixtures::WriteFix(fixtures::CubeFix(20.0f, "none")).Data(), nullptr, false));
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kW / 2.0, kW / 2.0, -kH / 2.0, kH / 2.0, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR) {
    }

    ParticleAIParams p = StraightParams();
    p.m_pEmitterMesh = &cube;
    p.m_nTrailLength = 1;
    p.m_fStartSizeXZ = p.m_fStartSizeY = 1;
    p.m_fEmitterColour[0] = 1;
    p.m_fEmitterAlpha = 1;
    CParticleAI emitter;
    Configure(emitter, p);
    testsupport::FakeEffectHost host;
    emitter.SetHost(&host);
    emitter.SetSourceTarget(Point(40, 0, 0), Point(0, 0, 0));
    ASSERT_EQ(1, emitter.Activate());
    emitter.Draw();

    fx::CFxGL& gl = fx::GetFxGL();
    gl.PushMatrix();
    gl.Translate(-40, 0, 0);
    gl.Color(0, 1, 0, 1);
    gl.RenderMesh(cube, {}, {}, {1, 1, 1});
    gl.PopMatrix();
    gl.Flush();
    glFinish();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    const std::vector<uint8_t> px = testsupport::ReadPixelsTopRowFirst(kW, kH);
    auto pixel = [&](int x, int y) { return &px[(static_cast<size_t>(kH / 2 - y) * kW + (x + kW / 2)) * 4]; };
    EXPECT_GT(pixel(40, 0)[0], 200) << "the emitter mesh, red, at its particle";
    EXPECT_LT(pixel(40, 0)[1], 50);
    EXPECT_GT(pixel(-40, 0)[1], 200) << "the mesh under the layer's matrix, green";
    EXPECT_LT(pixel(-40, 0)[0], 50);
    EXPECT_EQ(0, pixel(0, 0)[0] + pixel(0, 0)[1]) << "nothing between them";
    EXPECT_EQ(0, pixel(40, 15)[0]) << "the cube is 20 units wide";
}

}  // namespace
