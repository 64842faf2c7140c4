/*
 * Draws small particle pools through a recording GL object and checks the calls that come out.
 * OneParticle describes a particle, a CParticle pool spawns it, and Draw sends its primitives,
 * vertices and state changes to the RecordingFxGL, which CScopedFxGL must have installed before
 * the draw. No test here steps a pool, so a particle is drawn at the age its startAge gives it and
 * the expected numbers follow directly from the spawn values.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/fx/particle.h"
#include "tests/support/recording_fx_gl.h"

namespace {

using fx::CParticle;
using fx::ParticleSpawn;
using testsupport::FakeFrameTexture;
using testsupport::RecordingFxGL;

constexpr float kW = 1000.0f;
const float kH = 1000.0f * std::sin(0.5f * 3.1415927f / 2.0f);  // 707.1

/// One particle at age 1 of 10 with keys (1, 0.5, 0.8): W 1000, H 707.1, alpha 0.8, colour (0.2, 0.4, 0.6).
ParticleSpawn OneParticle(int shape, CTexture* texture = nullptr) {
    ParticleSpawn s;
    s.shape = shape;
    s.lifeTime = 10;
    s.midTime = 5;
    // A start age above 0 makes the particle visible at once; at 0 it would still be waiting and
    // Draw would skip it.
    s.startAge = 1;
    s.colour = {0.2f, 0.4f, 0.6f};
    // With equal keys, interpolation gives the same size and alpha at whatever age a test picks,
    // so the expected corners do not depend on startAge.
    for (auto& k : s.keys) k = {1, 0.5f, 0.8f};
    s.texture = texture;
    s.frameSpeed = 1;
    return s;
}

TEST(ParticleDrawing, EveryShapeIssuesItsPrimitives) {
    struct Case {
        int shape;
        bool textured;
        std::vector<std::string> primitives;
        size_t vertices;
    };
    // Vertex counts are totals over a shape's primitives: shape 0 reaches 24 with its two fans
    // together. Shapes 9 and 10 change from a fan to quads when textured, 20 and 21 draw nothing
    // without a texture, and 23 draws nothing even with one.
    const std::vector<Case> cases = {
        {0, false, {"fan", "fan"}, 24}, {1, false, {"quads"}, 4},  {2, true, {"quads"}, 4},
        {3, false, {"quads"}, 4},       {4, true, {"quads"}, 4},   {5, true, {"quads"}, 4},
        {6, true, {"quads"}, 4},        {7, false, {"quads"}, 4},  {8, true, {"quads"}, 4},
        {9, false, {"fan"}, 12},        {9, true, {"quads"}, 4},   {10, false, {"fan"}, 12},
        {10, true, {"quads"}, 4},       {11, false, {"quads"}, 4}, {12, true, {"quads"}, 4},
        {13, false, {"strip"}, 40},     {13, true, {"strip"}, 40}, {14, true, {"strip"}, 44},
        {15, false, {"strip"}, 44},     {16, true, {"strip"}, 44}, {17, false, {"quads"}, 4},
        {18, false, {"quads"}, 4},      {19, false, {"quads"}, 4}, {20, false, {}, 0},
        {20, true, {"quads"}, 4},       {21, false, {}, 0},        {21, true, {"quads"}, 16},
        {22, false, {"quads"}, 16},     {23, true, {}, 0},         {-1, false, {}, 0},
    };
    FakeFrameTexture texture(1);
    for (const Case& c : cases) {
        RecordingFxGL gl;
        fx::CScopedFxGL install(gl);
        CParticle pool;
        pool.Init(1);
        ParticleSpawn s = OneParticle(c.shape, c.textured ? &texture : nullptr);
        // A shape laid along its velocity, such as streak 17, needs a non-zero one to have a
        // direction.
        s.vel = {0, 0, 5};
        pool.Spawn(s);
        pool.Draw();
        EXPECT_EQ(gl.Primitives(), c.primitives) << "shape " << c.shape << (c.textured ? " textured" : "");
        EXPECT_EQ(gl.vertices.size(), c.vertices) << "shape " << c.shape;
        // Pushes and pops must balance even for a shape that draws nothing, or its transform would
        // leak into whatever is drawn next.
        EXPECT_EQ(gl.Count("push"), gl.Count("pop")) << "shape " << c.shape;
    }
}

TEST(ParticleDrawing, ShapesPlaceTheirCornersFromTheKeysAndTheCamera) {
    RecordingFxGL gl;
    fx::CScopedFxGL install(gl);
    // Clearing the recorder first makes the indices, and later calls to Nth and LastState, refer
    // to the latest draw alone. The vertices are returned by value, so a result survives the next
    // clear.
    auto drawOne = [&](const ParticleSpawn& s) {
        gl.Clear();
        CParticle pool;
        pool.Init(1);
        pool.Spawn(s);
        pool.Draw();
        return gl.vertices;
    };
    // Billboard 3: t(0,1) U'-R', t(0,0) -U'-R', t(1,0) R'-U', t(1,1) U'+R' with the identity camera.
    auto v = drawOne(OneParticle(3));
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, -kW);
    EXPECT_NEAR(v[0].y, kH, 0.01);
    EXPECT_FLOAT_EQ(v[0].v, 1);
    EXPECT_FLOAT_EQ(v[2].x, kW);
    EXPECT_NEAR(v[2].y, -kH, 0.01);
    EXPECT_FLOAT_EQ(v[2].u, 1);
    EXPECT_FLOAT_EQ(v[0].colour[3], 0.8f);
    EXPECT_FLOAT_EQ(v[0].colour[1], 0.4f);

    // Digit 5: red 23 shows digit 3, a tenth of the strip.
    ParticleSpawn digit = OneParticle(5);
    digit.colour.x = 23;
    v = drawOne(digit);
    EXPECT_FLOAT_EQ(v[0].u, 0.3f);
    EXPECT_FLOAT_EQ(v[2].u, 0.4f);
    EXPECT_FLOAT_EQ(v[0].colour[0], 1) << "digits are white";

    // Upright panel 11 stands on the particle, 2H high.
    v = drawOne(OneParticle(11));
    EXPECT_NEAR(v[0].y, 2 * kH, 0.01);
    EXPECT_FLOAT_EQ(v[2].y, 0);
    EXPECT_EQ(gl.LastState(GL_CULL_FACE), 1);

    // Cylinder 13 untextured: a gradient from white at the bottom to clear at the top.
    v = drawOne(OneParticle(13));
    // The strip alternates between bottom and top, so vertex 0 is on the bottom ring and vertex 1
    // above it.
    EXPECT_FLOAT_EQ(v[0].y, 0);
    EXPECT_FLOAT_EQ(v[0].colour[0], 1);
    EXPECT_FLOAT_EQ(v[1].colour[3], 0);
    EXPECT_NEAR(v[1].y, kH, 0.01);
    // Funnel 15: the second pass ends at the bottom in (0, 1, 2, alpha), the top ring twice as wide.
    v = drawOne(OneParticle(15));
    EXPECT_FLOAT_EQ(v[43].colour[2], 2);
    EXPECT_NEAR(v[1].z, 2 * kW, 0.01);

    // Streak 17 lies along the velocity: R' = unit velocity x -W.
    ParticleSpawn streak = OneParticle(17);
    streak.vel = {0, 3, 0};
    v = drawOne(streak);
    EXPECT_NEAR(v[1].y, kW, 0.5);  // -U' - R' with R' = (0, -W, 0)

    // Orbiting billboard 1 at 90 degrees circles to (W, 0, ~0), the factor being 57.2974.
    ParticleSpawn orbit = OneParticle(1);
    for (float& a : orbit.angles) a = 90;
    drawOne(orbit);
    // Index 1 is the second translate of the draw, the one that carries the orbit offset. Dividing
    // by 57.2974 makes 90 degrees slightly less than a quarter turn, so z is about 0.044 and not
    // 0; the tolerance of 0.01 is tight enough to notice a more exact conversion factor.
    const auto t = gl.Nth("translate", 1);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[0], kW * std::sin(90 / 57.2974f), 1e-2);
    EXPECT_NEAR(t[2], kW * std::cos(90 / 57.2974f), 1e-2);
}

TEST(ParticleDrawing, TextureFrameFollowsTheLifeAndTheOffset) {
    struct Case {
        float age;
        int offset;
        int frame;  // -1: nothing bound
    };
    // The expected frames fit the whole part of 4 * age / 10, less 1, plus the offset, wrapped at
    // four frames, with -1 shown as 0. Age 4.9 gives 1 - 1 = 0, age 5 gives 2 - 1 = 1, and age 6
    // with offset 9 gives 2 - 1 + 9 = 10, which wraps to 2.
    const Case cases[] = {{1, 0, 0}, {4.9f, 0, 0}, {5, 0, 1}, {7.5f, 0, 2}, {10, 0, 3}, {1, 2, 1}, {6, 9, 2}};
    FakeFrameTexture texture(4);
    for (const Case& c : cases) {
        RecordingFxGL gl;
        fx::CScopedFxGL install(gl);
        CParticle pool;
        pool.Init(1);
        ParticleSpawn s = OneParticle(3, &texture);
        s.startAge = c.age;
        pool.Spawn(s);
        // Written into the record after the spawn, so the case fixes the offset and nothing is
        // left to a random draw.
        pool.GetParticle(0).m_nFrameOffset = c.offset;
        pool.Draw();
        ASSERT_EQ(gl.Count("bind"), 1u) << c.age;
        EXPECT_EQ(gl.Nth("bind")[0], c.frame) << "age " << c.age << " offset " << c.offset;
    }
}

TEST(ParticleDrawing, PassSetsStatePerParticleAndLeavesItKnown) {
    RecordingFxGL gl;
    fx::CScopedFxGL install(gl);
    FakeFrameTexture texture(1);
    CParticle pool;
    pool.Init(5);
    ParticleSpawn s = OneParticle(9);
    pool.Spawn(s);  // untextured: a gradient disc
    s.texture = &texture;
    s.additive = true;
    s.depthTest = true;
    pool.Spawn(s);  // textured: binds once
    s.texture = nullptr;
    s.additive = false;
    s.depthTest = false;
    pool.Spawn(s);  // after a textured one: textured form
    s.startAge = 0;
    pool.Spawn(s);  // waiting: not drawn
    pool.Draw();
    EXPECT_EQ(gl.Primitives(), (std::vector<std::string>{"fan", "quads", "quads"}));
    EXPECT_EQ(gl.Count("bind"), 1u);
    // Argument 1 of a blend call is the destination factor, which is what separates additive from
    // ordinary blending.
    std::vector<float> blends;
    for (const auto& c : gl.calls)
        if (c.op == "blend") blends.push_back(c.args[1]);
    // Pass set-up, three particles, pass end.
    EXPECT_EQ(blends, (std::vector<float>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA,
                                          GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(gl.LastState(GL_BLEND), 0);
    EXPECT_EQ(gl.LastState(GL_DEPTH_TEST), 1);
    EXPECT_EQ(gl.Nth("depthmask", gl.Count("depthmask") - 1), std::vector<float>{1});
    EXPECT_EQ(gl.Nth("colour", gl.Count("colour") - 1), (std::vector<float>{1, 1, 1, 1}));
}

}  // namespace
