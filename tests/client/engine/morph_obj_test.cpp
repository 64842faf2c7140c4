/*
 * Writes a small animated mesh to bytes in memory and feeds them to the parser. The first two
 * tests read the parsed arrays and step the frame clock; the last damages the same bytes by
 * patching header counts or cutting the end, and expects Parse to return false. Parse gets no
 * length argument here.
 */
#include <gtest/gtest.h>

#include "client/engine/morph_obj.h"
#include "tools/fixtures/fix_writer.h"

namespace {

// Frame f moves vertex 1 to x = 1 + f and vertex 2 to y = 2(f + 1), so the boxes differ by frame:
// frame 2 reaches x = 3, y = 6.
fixtures::MorSpec ThreeFrames() {
    fixtures::MorSpec s;
    for (int f = 0; f < 3; ++f) s.frames.push_back({{0, 0, 0}, {1.0f + f, 0, 0}, {0, 2.0f * (f + 1), -1}});
    s.uvs = {{0, 0}, {1, 0}, {0, 1}};
    s.extras = {{1, 2, 3}};
    s.faces = {{0, {0, 1, 2}, {0, 1, 2}, {0, 0, 1}}};
    s.materials = {{{1, 1, 1}, 0, "Leaf"}};
    return s;
}

TEST(MorphObj, ParsesFramesAndComputesEachFramesBox) {
    engine::CMorphObj mesh;
    ASSERT_TRUE(mesh.Parse(fixtures::WriteMor(ThreeFrames()).Data(), nullptr, nullptr));
    EXPECT_EQ(mesh.m_nFrameCount, 3);
    EXPECT_EQ(mesh.m_nVertsPerFrame, 3);
    EXPECT_EQ(mesh.m_BoxMax[0].x, 1.0f);
    EXPECT_EQ(mesh.m_BoxMax[2].x, 3.0f);
    EXPECT_EQ(mesh.m_BoxMax[1].y, 4.0f);
    EXPECT_EQ(mesh.m_BoxMin[1].z, -1.0f);
    // Positions lie frame after frame in one array: frame 2 times 3 vertices, plus vertex 1, is
    // index 7.
    EXPECT_EQ(mesh.m_Positions[3 * 2 + 1].x, 3.0f);
    ASSERT_FALSE(mesh.m_Materials.empty());
    EXPECT_STREQ(mesh.m_Materials[0].m_szName, "Leaf");
}

TEST(MorphObj, FrameClockIsSharedAndWraps) {
    engine::CMorphObj mesh;
    ASSERT_TRUE(mesh.Parse(fixtures::WriteMor(ThreeFrames()).Data(), nullptr, nullptr));
    // Two objects showing the mesh advance its clock twice per frame.
    EXPECT_EQ(mesh.AdvanceClock(2.0f, 0.3f), 0);
    // A call adds 2.0 x 0.3 = 0.6 and returns the whole part: 0.6, 1.2, 1.8 and 2.4 give frames 0,
    // 1, 1, 2.
    EXPECT_EQ(mesh.AdvanceClock(2.0f, 0.3f), 1);
    EXPECT_EQ(mesh.AdvanceClock(2.0f, 0.3f), 1);
    EXPECT_EQ(mesh.AdvanceClock(2.0f, 0.3f), 2);
    EXPECT_EQ(mesh.AdvanceClock(2.0f, 0.3f), 0);  // 3.0 is past the last frame
    EXPECT_EQ(mesh.m_fClock, 0.0f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mesh.AdvanceClock(0.0f, 0.5f), 0);  // speed 0 stays on frame 0
}

TEST(MorphObj, HostileFilesAreRefused) {
    const auto good = fixtures::WriteMor(ThreeFrames());
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    } cases[] = {
        {"no materials", 23, 0},
        {"no frames", 3, 0},
        {"frames x vertices overflow", 3, 1 << 30},
        {"vertices past the end", 7, 1 << 20},
        {"faces past the end", 11, 500},
        {"negative uvs", 19, -4},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        bytes.PatchAt(c.at, c.value);
        engine::CMorphObj mesh;
        EXPECT_FALSE(mesh.Parse(bytes.Data(), nullptr, nullptr)) << c.what;
    }
    // The cut stays below the full size, so the whole file is never among those expected to fail.
    for (size_t cut = 0; cut < good.Size(); cut += 3) {
        auto bytes = good;
        bytes.Truncate(cut);
        engine::CMorphObj mesh;
        EXPECT_FALSE(mesh.Parse(bytes.Data(), nullptr, nullptr)) << cut;
    }
}

}  // namespace
