/*
 * Loads skeleton files through CBone and checks the bind pose built from them. Each bone's
 * position and Euler angles are relative to its parent, and Load combines them down the chain into
 * a model-space matrix, its inverse and a position. Damaged files must make Load return false and
 * leave no frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client/engine/bone.h"
#include "model_test_support.h"
#include "tools/fixtures/model_writer.h"

namespace {

class BoneTest : public ModelFilesTest {};

void ExpectIdentity(const float* m) {
    // In a 4x4 matrix, indices 0, 5, 10 and 15, the multiples of 5, are the diagonal.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], (k % 5 == 0) ? 1.0f : 0.0f) << k;
}

TEST_F(BoneTest, RootWithoutRotationIsIdentityAtItsPosition) {
    // The unusual three-byte magic does not stop the load, so the loader cannot be relying on it.
    const auto bytes = fixtures::WriteBon({{"Bip01", -1, {10, 20, 30}, {0, 0, 0}}}, "q\x01!");
    CBone bone;
    ASSERT_TRUE(bone.Load(Write("xena.bon", bytes)));
    ASSERT_EQ(bone.m_nBoneCount, 1);
    ASSERT_EQ(bone.m_Bones.size(), 1u);
    ASSERT_EQ(bone.m_Frames.size(), 1u);
    EXPECT_STREQ(bone.m_Bones[0].m_szName, "Bip01");
    ExpectIdentity(bone.m_Frames[0].m_Matrix);
    ExpectIdentity(bone.m_Frames[0].m_InvMatrix);
    EXPECT_EQ(bone.m_Frames[0].m_vModelPos.x, 10);
    EXPECT_EQ(bone.m_Frames[0].m_vModelPos.z, 30);
    EXPECT_EQ(m_Host.loadedBytes, static_cast<int64_t>(bytes.Size()));
}

TEST_F(BoneTest, ChildIsPlacedByItsParentsRotation) {
    const float quarter = 1.5707963f;
    CBone bone;
    ASSERT_TRUE(bone.Load(Write("chain.bon", fixtures::WriteBon({
                                                 {"root", -1, {1, 0, 0}, {0, 0, quarter}},
                                                 {"arm", 0, {2, 0, 0}, {0.3f, 0, 0}},
                                             }))));
    // The root's quarter turn about z carries the arm's (2, 0, 0) to (0, 2, 0).
    ASSERT_EQ(bone.m_Frames.size(), 2u);
    const BoneFrame& arm = bone.m_Frames[1];
    // (0, 2, 0) plus the root's (1, 0, 0) gives (1, 2, 0). The arm's own turn of 0.3 goes into its
    // matrix and leaves its position alone.
    EXPECT_NEAR(arm.m_vModelPos.x, 1, 1e-6f);
    EXPECT_NEAR(arm.m_vModelPos.y, 2, 1e-6f);
    EXPECT_NEAR(arm.m_vModelPos.z, 0, 1e-6f);
    // M' undoes M for every bone of the chain.
    for (const BoneFrame& f : bone.m_Frames) {
        float product[16];
        Mat4Multiply(f.m_Matrix, f.m_InvMatrix, product);
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(product[k], (k % 5 == 0) ? 1.0f : 0.0f, 1e-6f);
    }
}

TEST_F(BoneTest, FaultsFailTheLoad) {
    const std::vector<fixtures::BonBone> two = {{"a", -1, {}, {}}, {"b", 0, {}, {}}};
    struct Case {
        const char* name;
        fixtures::ByteWriter bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"parent outside the table", fixtures::WriteBon({{"a", -1, {}, {}}, {"b", 2, {}, {}}})});
    cases.push_back({"parent below -1", fixtures::WriteBon({{"a", -5, {}, {}}})});
    // The header takes 7 bytes and a bone 60, so this ends one byte before the second bone is
    // complete.
    cases.push_back({"cut short", fixtures::WriteBon(two).Truncate(7 + 60 + 59)});
    // The count asks for three bones while the file holds two.
    cases.push_back({"count beyond the file", fixtures::WriteBon(two).PatchAt<int32_t>(3, 3)});
    cases.push_back({"negative count", fixtures::WriteBon(two).PatchAt<int32_t>(3, -1)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBone bone;
        EXPECT_FALSE(bone.Load(Write("bad.bon", c.bytes)));
        EXPECT_TRUE(bone.m_Frames.empty());
    }
    CBone missing;
    EXPECT_FALSE(missing.Load("none.bon"));
}

TEST_F(BoneTest, NameFillingAllItsBytesStaysTerminated) {
    CBone bone;
    ASSERT_TRUE(bone.Load(Write("long.bon", fixtures::WriteBon({{std::string(40, 'x'), -1, {}, {}}}))));
    ASSERT_EQ(bone.m_Bones.size(), 1u);
    // Of the 40 letters 31 are kept, as the 32nd byte of the name must be the terminating zero.
    EXPECT_EQ(std::string(bone.m_Bones[0].m_szName), std::string(31, 'x'));
}

}  // namespace
