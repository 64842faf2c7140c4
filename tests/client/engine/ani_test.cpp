/*
 * Writes small animation files with the fixture writers, loads them through CAni and CAniX, and
 * compares the resulting tables with values worked out by hand. CAni keeps positions and rotations
 * per track, while CAniX turns parent-relative keys into model-space matrices and positions, frame
 * by frame and bone by bone. The fault tests damage one part of a good file at a time and expect
 * Load to return false with its tables empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "client/engine/ani.h"
#include "model_test_support.h"
#include "tools/fixtures/model_writer.h"

namespace {

using fixtures::AxAnimation;
using fixtures::AxKind;
using fixtures::ModelKey;

constexpr float kHalf = 0.70710678f;  // sin and cos of 45 degrees: quarter-turn quaternions

// Components run x, y, z, w: the sine of the half angle sits on the turning axis and its cosine in
// w.
fixtures::Q4 QuarterAboutZ() {
    return {0, 0, kHalf, kHalf};
}
fixtures::Q4 QuarterAboutY() {
    return {0, kHalf, 0, kHalf};
}

// Keys run frame by frame with the bones in order inside a frame, so the list needs frames * bones
// = 6 entries. Each key is a position and rotation relative to the parent, and parents {-1, 0, 1}
// make bone 0 the root of a single chain.
AxAnimation Chain() {
    AxAnimation a;
    a.frames = 2;
    a.bones = 3;
    a.parents = {-1, 0, 1};
    a.keys = {
        {{1, 0, 0}, {}},
        {{0, 2, 0}, {}},
        {{3, 0, 0}, {}},  // frame 0
        {{1, 0, 0}, QuarterAboutZ()},
        {{0, 2, 0}, {}},
        {{3, 0, 0}, QuarterAboutY()},  // frame 1
    };
    return a;
}

void ExpectVec(const OPENGLVECTOR3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

class AniTest : public ModelFilesTest {};

TEST_F(AniTest, AniLoadsTracksByFrameAndCountsEveryByte) {
    // The outer list is the track and the inner one the frame, so {10, 11, 12} must come back as
    // track 1, position 1. Different numbers in each key would expose swapped indices.
    std::vector<std::vector<ModelKey>> tracks = {
        {{{1, 2, 3}, {0, 0, 0, 1}}, {{4, 5, 6}, QuarterAboutZ()}},
        {{{7, 8, 9}, QuarterAboutY()}, {{10, 11, 12}, {0.5f, 0.5f, 0.5f, 0.5f}}},
    };
    const auto bytes = fixtures::WriteAni(tracks, "\xff\x00z");  // the magic is not checked
    const std::string path = Write("walk.ani", bytes);
    CAni ani;
    ASSERT_TRUE(ani.Load(path));
    EXPECT_EQ(ani.m_nTrackCount, 2);
    EXPECT_EQ(ani.m_nFrameCount, 2);
    ASSERT_EQ(ani.m_Tracks.size(), 2u);
    ExpectVec(ani.m_Tracks[1].m_Positions[1], 10, 11, 12);
    EXPECT_FLOAT_EQ(ani.m_Tracks[0].m_Rotations[1].z, kHalf);
    EXPECT_FLOAT_EQ(ani.m_Tracks[1].m_Rotations[1].w, 0.5f);
    // The host's count takes in the header too, so it must equal the file's full size.
    EXPECT_EQ(m_Host.loadedBytes, static_cast<int64_t>(bytes.Size()));
}

TEST_F(AniTest, AniFaultsFailTheLoad) {
    const std::vector<std::vector<ModelKey>> one = {{{{1, 2, 3}, {}}}};
    struct Case {
        const char* name;
        fixtures::ByteWriter bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"no tracks", fixtures::WriteAni({})});
    cases.push_back({"no frames", fixtures::WriteAni({{}})});
    // The header takes 11 bytes, 3 of magic and two int32 counts at offsets 3 and 7, and a key
    // takes 28 (seven floats). 11 + 27 therefore stops one byte short of the only key.
    cases.push_back({"cut short", fixtures::WriteAni(one).Truncate(11 + 27)});
    // 0x40000000 * 28 is exactly 7 * 2^32, which becomes 0 in 32 bits, so the size has to be
    // worked out in a wider type to be refused.
    cases.push_back({"counts beyond the file", fixtures::WriteAni(one).PatchAt<int32_t>(3, 0x40000000)});
    cases.push_back({"negative count", fixtures::WriteAni(one).PatchAt<int32_t>(7, -1)});
    cases.push_back({"header only", fixtures::WriteAni(one).Truncate(5)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAni ani;
        EXPECT_FALSE(ani.Load(Write("bad.ani", c.bytes)));
        // A count left over from the header would let a caller index empty tables, so a failed
        // load must reset it too.
        EXPECT_EQ(ani.m_nTrackCount, 0);
        EXPECT_TRUE(ani.m_Tracks.empty());
    }
    CAni missing;
    EXPECT_FALSE(missing.Load("none.ani"));
}

TEST_F(AniTest, AX1AndLowerAx1GiveTheSameTables) {
    AxAnimation a = Chain();
    // A name that is not empty makes both loads step over its bytes before they reach the tables.
    a.name = "swing";
    CAniX upper, lower;
    ASSERT_TRUE(upper.Load(Write("a.ax", fixtures::WriteAx(AxKind::AX1, a))));
    ASSERT_TRUE(lower.Load(Write("b.ax", fixtures::WriteAx(AxKind::ax1, a))));
    ASSERT_EQ(upper.m_nFrameCount, 2);
    ASSERT_EQ(upper.m_nBoneCount, 3);
    EXPECT_EQ(lower.m_nFrameCount, 2);
    EXPECT_EQ(lower.m_nBoneCount, 3);
    EXPECT_EQ(upper.m_Parents, lower.m_Parents);
    for (int f = 0; f < 2; ++f)
        for (int b = 0; b < 3; ++b) {
            const AnimKey& x = upper.GetKey(f, b);
            const AnimKey& y = lower.GetKey(f, b);
            // Comparing bytes asks for identical floats, with no tolerance: both formats must go
            // through the same arithmetic.
            EXPECT_EQ(std::memcmp(&x, &y, sizeof(AnimKey)), 0) << f << "," << b;
        }
}

// The int32 that closes AX1 and ax1 files is read and ignored: a file cut just before it has every table.
TEST_F(AniTest, AnAX1OrAx1FileWithoutItsClosingInt32KeepsEveryTable) {
    const AxAnimation a = Chain();
    for (const AxKind kind : {AxKind::AX1, AxKind::ax1}) {
        SCOPED_TRACE(kind == AxKind::AX1 ? "AX1" : "ax1");
        CAniX whole, cut;
        ASSERT_TRUE(whole.Load(Write("whole.ax", fixtures::WriteAx(kind, a))));
        auto bytes = fixtures::WriteAx(kind, a);
        ASSERT_TRUE(cut.Load(Write("cut.ax", bytes.Truncate(bytes.Size() - 4))));
        EXPECT_EQ(cut.m_nFrameCount, whole.m_nFrameCount);
        EXPECT_EQ(cut.m_nBoneCount, whole.m_nBoneCount);
        EXPECT_EQ(cut.m_Parents, whole.m_Parents);
        for (int f = 0; f < whole.m_nFrameCount; ++f)
            for (int b = 0; b < whole.m_nBoneCount; ++b)
                EXPECT_EQ(std::memcmp(&cut.GetKey(f, b), &whole.GetKey(f, b), sizeof(AnimKey)), 0)
                    << f << "," << b;
    }
}

TEST_F(AniTest, AX2ChainIsBuiltInModelSpace) {
    CAniX ani;
    ASSERT_TRUE(ani.Load(Write("chain.ax", fixtures::WriteAx(AxKind::AX2, Chain()))));
    ASSERT_EQ(ani.m_Keys.size(), 2u);
    ASSERT_EQ(ani.m_Keys[1].size(), 3u);
    // Frame 0, no rotations: positions add up.
    ExpectVec(ani.GetKey(0, 0).m_vModelPos, 1, 0, 0);
    ExpectVec(ani.GetKey(0, 1).m_vModelPos, 1, 2, 0);
    ExpectVec(ani.GetKey(0, 2).m_vModelPos, 4, 2, 0);
    // Frame 1: the root turns a quarter about z, so bone 1's (0, 2, 0) becomes (-2, 0, 0) and bone 2's
    // (3, 0, 0) becomes (0, 3, 0).
    ExpectVec(ani.GetKey(1, 1).m_vModelPos, -1, 0, 0);
    // Adding up the chain: root (1, 0, 0) plus (-2, 0, 0) gives (-1, 0, 0) for bone 1, and (0, 3,
    // 0) more gives (-1, 3, 0) for bone 2.
    ExpectVec(ani.GetKey(1, 2).m_vModelPos, -1, 3, 0);
    // Bone 2 turns about y after z: its x axis ends on -z.
    const float* m = ani.GetKey(1, 2).m_Matrix;
    // Entries 0, 4 and 8 are where the x axis goes, so the matrix is stored row by row.
    // Multiplying the two turns in the other order would send x to +y and put the 1 in m[4].
    EXPECT_NEAR(m[0], 0, 1e-6f);
    EXPECT_NEAR(m[4], 0, 1e-6f);
    EXPECT_NEAR(m[8], -1, 1e-6f);
    EXPECT_EQ(m[15], 1.0f);
    // Entry 3 would hold the x translation in this layout. It stays 0 although the bone sits at x
    // = -1, because the position is kept apart in m_vModelPos.
    EXPECT_EQ(m[3], 0.0f);
    // The rule the entities use for interpolated poses is the loader's.
    std::vector<AnimKey> frame = ani.m_Keys[1];
    std::vector<AnimKey> working(3);
    // A zero quaternion equals no unit rotation, so the working poses do not agree with the
    // frame's keys beforehand.
    for (auto& w : working) w.m_qLocalRot = {0, 0, 0, 0};
    BuildModelSpace(frame, ani.m_Parents, working);
    ExpectVec(frame[2].m_vModelPos, -1, 3, 0);
}

// Bones are built in table order, so bone 0 comes before its parent, bone 1, and can only see the
// pose that bone 1 had one frame earlier.
TEST_F(AniTest, ParentAfterChildTakesThePreviousFrame) {
    AxAnimation a;
    a.frames = 2;
    a.bones = 2;
    a.parents = {1, -1};
    a.keys = {{{1, 0, 0}, {}}, {{5, 0, 0}, {}}, {{1, 0, 0}, {}}, {{7, 0, 0}, {}}};
    CAniX ani;
    ASSERT_TRUE(ani.Load(Write("late.ax", fixtures::WriteAx(AxKind::AX2, a))));
    ExpectVec(ani.GetKey(0, 0).m_vModelPos, 0, 0, 0);  // zeros in frame 0
    // Using the parent's pose of the same frame would give 7 + 1 = 8 here.
    ExpectVec(ani.GetKey(1, 0).m_vModelPos, 6, 0, 0);  // bone 1 of frame 0 at 5, plus 1
}

TEST_F(AniTest, AxFaultsFailTheLoad) {
    const AxAnimation good = Chain();
    AxAnimation longName = good;
    longName.name = std::string(101, 'n');
    AxAnimation fullName = good;
    fullName.name = std::string(100, 'n');
    AxAnimation badParent = good;
    // Three bones have indices 0 to 2, so 3 is the first value outside the table. Below, -2 is the
    // first value under the root's -1.
    badParent.parents = {-1, 0, 3};
    AxAnimation negativeParent = good;
    negativeParent.parents = {-2, 0, 1};
    struct Case {
        const char* name;
        fixtures::ByteWriter bytes;
        bool loads;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"mixed-case magic", fixtures::WriteAx(AxKind::AX1, good).PatchAt<uint8_t>(1, 'x'), false});
    // The limit lies between these two cases: 100 bytes still load, 101 do not.
    cases.push_back({"name of 101 bytes", fixtures::WriteAx(AxKind::AX1, longName), false});
    cases.push_back({"name of 100 bytes", fixtures::WriteAx(AxKind::ax1, fullName), true});
    cases.push_back({"parent outside the table", fixtures::WriteAx(AxKind::AX2, badParent), false});
    cases.push_back({"parent below -1", fixtures::WriteAx(AxKind::AX2, negativeParent), false});
    cases.push_back({"trailer and a byte of the last parent missing",
                     [&] {
                         // The last 4 bytes may be missing, as the test above shows; the fifth
                         // from the end belongs to the parent table, so losing it must fail. The
                         // lambda is there because Truncate needs the size of the same writer.
                         auto w = fixtures::WriteAx(AxKind::AX1, good);
                         return w.Truncate(w.Size() - 5);
                     }(),
                     false});
    cases.push_back({"frame count beyond the file",
                     fixtures::WriteAx(AxKind::AX2, good).PatchAt<int32_t>(3, 1 << 30), false});
    // The product of the two counts is just under 2^62, so multiplying it by a key size of several
    // bytes can overflow 64 bits as well.
    cases.push_back(
        {"huge counts",
         fixtures::WriteAx(AxKind::AX2, good).PatchAt<int32_t>(3, 0x7fffffff).PatchAt<int32_t>(7, 0x7fffffff),
         false});
    cases.push_back({"negative bones", fixtures::WriteAx(AxKind::AX2, good).PatchAt<int32_t>(7, -3), false});
    // 11 bytes that ask for 2^31 frames of no bones: each frame still costs a table row.
    cases.push_back(
        {"frames of no bones", fixtures::ByteWriter().Bytes("AX2").I32(0x7fffffff).I32(0), false});
    // 64 * 0 keys need no bytes, so a check against the file's size alone would let this through.
    cases.push_back({"frames of no bones within the file",
                     fixtures::ByteWriter().Bytes("AX2").I32(64).I32(0).Bytes(std::string(16, '\0')), false});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAniX ani;
        EXPECT_EQ(ani.Load(Write("case.ax", c.bytes)), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(ani.m_Keys.empty());
        }
    }
}

}  // namespace
