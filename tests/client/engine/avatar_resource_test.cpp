/*
 * Fills a temporary folder tree with skeletons, meshes and animations, loads it through
 * CAvatarResource and checks what can be found afterwards. LoadFolder puts a race's meshes in that
 * race's map, skeletons in one map shared by the races, and binds mesh corners by moving them from
 * model space into the frame of the bone they follow. Templates and level values are added by
 * separate calls, and AttachAvatarBone hands an avatar the skeleton its template asks for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/avatar_resource.h"
#include "model_test_support.h"
#include "tools/fixtures/model_writer.h"

namespace {

// One face whose three corners follow bones 0, 1 and 0.
fixtures::ByteWriter BodyMesh(fixtures::V3 offset) {
    // The offset shifts the whole face, so a mesh and a skeleton written with the same offset give
    // the same bound corners whatever its value.
    fixtures::MshTriangle f;
    f.corners[0] = {0, {}, {}, {offset.x + 1, offset.y + 2, offset.z + 3}, {0, 0, 1}};
    f.corners[1] = {1, {}, {}, {offset.x, offset.y, offset.z}, {0, 1, 0}};
    f.corners[2] = {0, {}, {}, {offset.x + 4, offset.y, offset.z}, {1, 0, 0}};
    return fixtures::WriteMsh(false, 0, {fixtures::MshMaterial::Named("skin")}, {f});
}

// Translation-only skeleton: a root at offset and a child one unit above it.
fixtures::ByteWriter Skeleton(fixtures::V3 offset) {
    // The child's position is relative to its parent, so in model space it stands at offset + (0,
    // 1, 0).
    return fixtures::WriteBon({{"root", -1, offset, {}}, {"child", 0, {0, 1, 0}, {}}});
}

// Records what AttachAvatarBone does to its target. The counters tell a null skeleton that was set
// from a SetBone that was never called, since m_pBone is null in both cases.
class FakeAvatar : public CAvatarBoneTarget {
public:
    int16_t GetAvatarTemplateID() const override { return m_nTemplate; }
    CBone* SetBone(CBone* bone) override {
        m_pBone = bone;
        ++m_nSetCalls;
        return bone;
    }
    void UpdateBoneAngle() override { ++m_nAngleCalls; }
    void LoadNumberTexture() override { ++m_nNumberCalls; }

    int16_t m_nTemplate = 1;
    CBone* m_pBone = nullptr;
    int m_nSetCalls = 0, m_nAngleCalls = 0, m_nNumberCalls = 0;
};

class AvatarResourceTest : public ModelFilesTest {
protected:
    // Writes the files without loading them, so a test can lay out several folders before its
    // first LoadFolder. The mesh is stored as Body.MSH but looked up as body.msh, which also
    // exercises the folding of case.
    void WriteRace(const std::string& folder, const std::string& skeleton, fixtures::V3 offset) {
        Write(folder + skeleton + ".bon", Skeleton(offset));
        Write(folder + "Body.MSH", BodyMesh(offset));
    }
    CAvatarResource m_Res;
};

void ExpectVec(const OPENGLVECTOR3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST_F(AvatarResourceTest, EachRaceIsBoundToItsOwnSkeleton) {
    struct Race {
        const char* folder;
        const char* skeleton;
        // Every race has its own offset, so binding to another race's skeleton shows. For AERICAN,
        // corner 0 lies at (-5 + 1, 0 + 2, 7 + 3) = (-4, 2, 10), and taking off the root's (-5, 0,
        // 7) leaves (1, 2, 3).
        fixtures::V3 offset;
        // A pointer to the race's lookup method lets one loop check all three maps.
        CMshMesh* (CAvatarResource::*find)(const std::string&) const;
    };
    const std::vector<Race> races = {
        {"AVATAR/XENA/", "xena", {10, 20, 30}, &CAvatarResource::FindXenaMesh},
        {"AVATAR/AERICAN/", "aerican", {-5, 0, 7}, &CAvatarResource::FindAericanMesh},
        {"AVATAR/RIRISHA/", "ririsha", {100, 0, 0}, &CAvatarResource::FindRirishaMesh},
    };
    for (const Race& r : races) WriteRace(r.folder, r.skeleton, r.offset);
    for (const Race& r : races) m_Res.LoadFolder(r.folder);
    for (const Race& r : races) {
        SCOPED_TRACE(r.folder);
        CMshMesh* mesh = (m_Res.*r.find)("body.msh");
        ASSERT_NE(mesh, nullptr);
        // Another spelling must give the same object, not a second mesh loaded under that name.
        EXPECT_EQ((m_Res.*r.find)("BODY.MSH"), mesh);
        EXPECT_TRUE(mesh->m_bBound);
        ASSERT_FALSE(mesh->m_Faces.empty());
        const MshFace& f = mesh->m_Faces[0];
        // A translation-only bone takes its model position off: (1, 2, 3) from the root, and the child
        // at root + (0, 1, 0) moves (0, 0, 0) to (0, -1, 0). Normals keep their direction.
        ExpectVec(f.m_vPos[0], 1, 2, 3);
        ExpectVec(f.m_vPos[1], 0, -1, 0);
        ExpectVec(f.m_vPos[2], 4, 0, 0);
        ExpectVec(f.m_vNormal[1], 0, 1, 0);
    }
    // Each race's meshes are only in its own map.
    EXPECT_NE(m_Res.FindXenaMesh("body.msh"), m_Res.FindAericanMesh("body.msh"));
    EXPECT_EQ(m_Res.FindXenaMesh("other.msh"), nullptr);
    EXPECT_NE(m_Res.GetAvatarBone("XENA.BON"), nullptr);
    // The name lists do not outlast a load; names left in them could be taken up again by the next
    // folder.
    EXPECT_TRUE(m_Res.m_MeshNames.empty());
    EXPECT_TRUE(m_Res.m_BoneNames.empty());
}

// The root stands at (0, 5, 0), turned a quarter about y. Binding takes off its position, (2, 5,
// 0) to (2, 0, 0), and then turns back, which carries +x to +z and gives (0, 0, 2).
TEST_F(AvatarResourceTest, RotatedBoneMovesCornersIntoItsFrame) {
    Write("AVATAR/XENA/xena.bon", fixtures::WriteBon({{"root", -1, {0, 5, 0}, {0, 1.5707963f, 0}}}));
    fixtures::MshTriangle f;
    f.corners[0].pos = {2, 5, 0};
    f.corners[0].normal = {1, 0, 0};
    Write("AVATAR/XENA/arm.msh", fixtures::WriteMsh(true, 0, {fixtures::MshMaterial::Named("skin")}, {f}));
    m_Res.LoadFolder("AVATAR/XENA/");
    const CMshMesh* mesh = m_Res.FindXenaMesh("arm.msh");
    ASSERT_NE(mesh, nullptr);
    const CBone* bone = m_Res.GetAvatarBone("xena.bon");
    // Drawing with the bind pose puts the corner back where the file had it.
    OPENGLVECTOR3 back;
    ASSERT_NE(bone, nullptr);
    ASSERT_FALSE(mesh->m_Faces.empty());
    ASSERT_FALSE(bone->m_Frames.empty());
    // The frame's matrix holds just the rotation, so the position has to be added in a second
    // step, after the turn: (0, 0, 2) goes to (2, 0, 0) and then to (2, 5, 0).
    Vec3Transform(mesh->m_Faces[0].m_vPos[0], bone->m_Frames[0].m_Matrix, back);
    Vec3Add(back, bone->m_Frames[0].m_vModelPos, back);
    ExpectVec(back, 2, 5, 0);
    ExpectVec(mesh->m_Faces[0].m_vPos[0], 0, 0, 2);
}

TEST_F(AvatarResourceTest, FolderScanTakesSubstringsAndSkipsSubFolders) {
    WriteRace("AVATAR/XENA/", "xena", {});
    Write("AVATAR/XENA/a.msh.bak", BodyMesh({}));
    Write("AVATAR/XENA/sub/inner.msh", BodyMesh({}));
    // A directory whose name matches the pattern must not be taken for a mesh file.
    std::filesystem::create_directories(m_Dir.path() / "AVATAR/XENA/dir.msh");
    m_Res.LoadFolder("AVATAR/XENA/");
    EXPECT_NE(m_Res.FindXenaMesh("a.msh.bak"), nullptr);
    EXPECT_EQ(m_Res.FindXenaMesh("inner.msh"), nullptr);
    EXPECT_EQ(m_Res.FindXenaMesh("dir.msh"), nullptr);
    // The two are Body.MSH and a.msh.bak, which is taken because ".msh" occurs inside its name.
    EXPECT_EQ(m_Res.m_XenaMeshes.size(), 2u);
}

// Skeleton names ignore case and share one map across the races, so the second file meets a name
// already taken. The x of 1 shows that the XENA skeleton was neither replaced nor changed.
TEST_F(AvatarResourceTest, FirstSkeletonOfANameStays) {
    Write("AVATAR/XENA/shared.bon", Skeleton({1, 0, 0}));
    Write("AVATAR/AERICAN/Shared.bon", Skeleton({2, 0, 0}));
    m_Res.LoadFolder("AVATAR/XENA/");
    m_Res.LoadFolder("AVATAR/AERICAN/");
    ASSERT_EQ(m_Res.m_Bones.size(), 1u);
    ASSERT_NE(m_Res.GetAvatarBone("shared.bon"), nullptr);
    ASSERT_FALSE(m_Res.GetAvatarBone("shared.bon")->m_Frames.empty());
    EXPECT_EQ(m_Res.GetAvatarBone("shared.bon")->m_Frames[0].m_vModelPos.x, 1);
}

// A template links an id to a file name, and the animation is found by that id once the folder has
// been loaded. Here the templates are added first. An id whose file is not in the folder, such as
// 2001, has a template but gives a null animation.
TEST_F(AvatarResourceTest, AnimationsFollowTheirTemplates) {
    Write("AVATAR/XENA/run.ani", fixtures::WriteAni({{{{1, 2, 3}, {}}}}));
    Write("AVATAR/XENA/idle.ani", fixtures::WriteAni({{{{4, 5, 6}, {}}}}));
    auto record = [](int32_t id, const char* name) {
        auto r = std::make_unique<CCharAniTemplate>();
        r->m_nID = id;
        r->m_strName = name;
        return r;
    };
    m_Res.AddAniTemplate(1001, record(1001, "Run.ani"));
    m_Res.AddAniTemplate(1001, record(1001, "idle.ani"));  // the first of an id stays
    m_Res.AddAniTemplate(2001, record(2001, "jump.ani"));
    m_Res.AddAniTemplateByName("Run.ani", record(1001, "Run.ani"));
    m_Res.LoadFolder("AVATAR/XENA/");
    ASSERT_NE(m_Res.FindAnimation(1001), nullptr);
    ASSERT_FALSE(m_Res.FindAnimation(1001)->m_Tracks.empty());
    ASSERT_FALSE(m_Res.FindAnimation(1001)->m_Tracks[0].m_Positions.empty());
    // An x of 1 comes from run.ani; 4 would mean that the second template for id 1001 had replaced
    // the first.
    EXPECT_EQ(m_Res.FindAnimation(1001)->m_Tracks[0].m_Positions[0].x, 1);
    EXPECT_EQ(m_Res.FindAnimation(2001), nullptr);
    EXPECT_EQ(m_Res.FindAniTemplate(1001)->m_strName, "Run.ani");
    EXPECT_EQ(m_Res.FindAniTemplate(5), nullptr);
    // The map's key is in lower case although the name was given as Run.ani.
    EXPECT_EQ(m_Res.m_AniTemplatesByName.count("run.ani"), 1u);
}

TEST_F(AvatarResourceTest, AnimationTableFindsEveryIdAcrossGrowthAndClear) {
    // Ids in no order, more than the table's first size, each name from a string that is gone after the
    // add: the table owns its copies, keeps the first record of an id and finds every one.
    std::vector<int32_t> ids;
    // 7919 shares no factor with 3000, so the remainders are 3000 different values in scattered
    // order: i = 1 gives 1919 and the id 191901001. The largest id, 299901001, still fits an
    // int32.
    for (int32_t i = 0; i < 3000; ++i) ids.push_back((i * 7919) % 3000 * 100000 + 1001);
    const auto nameOf = [](int32_t id) { return "Motion_" + std::to_string(id) + ".ani"; };
    m_Res.ReserveAniTemplates(100);  // less than comes: the table grows past it
    // The view points into a temporary string that is destroyed at the end of this statement, so
    // the table has to copy the characters during the call.
    for (const int32_t id : ids) m_Res.AddAniTemplate(id, std::string_view(nameOf(id)));
    for (const int32_t id : ids) m_Res.AddAniTemplate(id, std::string_view("second.ani"));
    for (const int32_t id : ids) {
        const CCharAniTemplate* t = m_Res.FindAniTemplate(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(t->m_nID, id);
        EXPECT_EQ(t->m_strName, nameOf(id));
    }
    EXPECT_EQ(m_Res.m_AniTemplates.size(), ids.size());
    // Every id in the table leaves 1001 when divided by 100000, so these neighbours and the
    // negative value are surely absent.
    for (const int32_t missing : {0, 1000, 1002, -1001}) EXPECT_EQ(m_Res.FindAniTemplate(missing), nullptr);
    m_Res.Clear();
    EXPECT_EQ(m_Res.FindAniTemplate(ids[0]), nullptr);
    // Adding after Clear must work, and the name must be the new one: nothing of the old record
    // may block the id as already taken.
    m_Res.AddAniTemplate(ids[0], std::string_view("again.ani"));
    ASSERT_NE(m_Res.FindAniTemplate(ids[0]), nullptr);
    EXPECT_EQ(m_Res.FindAniTemplate(ids[0])->m_strName, "again.ani");
}

TEST_F(AvatarResourceTest, LevelValuesPackTwoHalves) {
    m_Res.AddLevel(5, 100, 7);
    m_Res.AddLevel(5, 1, 1);
    m_Res.AddLevel(6, -1, 0);
    // The second argument fills the low 32 bits and the third the high ones: 7 * 2^32 + 100 =
    // 30064771172. The later AddLevel(5, 1, 1) changes nothing, as the first entry of a level
    // stays.
    EXPECT_EQ(m_Res.GetLevelValues(5), (int64_t{7} << 32) | 100);
    // The -1 must be widened as unsigned. Sign extension would fill the high half too and give -1,
    // the answer for an unknown level.
    EXPECT_EQ(m_Res.GetLevelValues(6), 0xffffffffLL);
    EXPECT_EQ(m_Res.GetLevelValues(7), -1);
}

TEST_F(AvatarResourceTest, MissingSkeletonLeavesMeshesUnboundAndSays) {
    Write("AVATAR/RIRISHA/Body.msh", BodyMesh({10, 0, 0}));
    m_Res.LoadFolder("AVATAR/RIRISHA/");
    const CMshMesh* mesh = m_Res.FindRirishaMesh("body.msh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->m_bBound);
    ASSERT_FALSE(mesh->m_Faces.empty());
    // The corner keeps its place from the file, 10 + 1 = 11 in x; with no skeleton nothing is
    // taken off.
    ExpectVec(mesh->m_Faces[0].m_vPos[0], 11, 2, 3);
    EXPECT_TRUE(m_Host.Traced("no skeleton"));
}

TEST_F(AvatarResourceTest, BoneIndexBeyondTheSkeletonIsLeftAlone) {
    Write("AVATAR/XENA/xena.bon", fixtures::WriteBon({{"root", -1, {1, 1, 1}, {}}}));
    Write("AVATAR/XENA/Body.msh", BodyMesh({}));  // corner 1 names bone 1
    m_Res.LoadFolder("AVATAR/XENA/");
    ASSERT_NE(m_Res.FindXenaMesh("body.msh"), nullptr);
    ASSERT_FALSE(m_Res.FindXenaMesh("body.msh")->m_Faces.empty());
    const MshFace& f = m_Res.FindXenaMesh("body.msh")->m_Faces[0];
    // Corner 0 is bound as usual, (1, 2, 3) less the root's (1, 1, 1), while corner 1 keeps its
    // file position because bone 1 does not exist.
    ExpectVec(f.m_vPos[0], 0, 1, 2);
    ExpectVec(f.m_vPos[1], 0, 0, 0);
    EXPECT_TRUE(m_Host.Traced("bones the skeleton lacks"));
}

// A file that fails to load is still found by name, as an empty object. A non-null result
// therefore does not promise any faces or frames, and callers must check before indexing.
TEST_F(AvatarResourceTest, BrokenFilesKeepTheirEntries) {
    Write("AVATAR/XENA/broken.msh", fixtures::WriteMsh(true, 0, {}, {}));
    Write("AVATAR/XENA/xena.bon", fixtures::ByteWriter().Bytes("BON").I32(5));
    m_Res.LoadFolder("AVATAR/XENA/");
    ASSERT_NE(m_Res.FindXenaMesh("broken.msh"), nullptr);
    EXPECT_TRUE(m_Res.FindXenaMesh("broken.msh")->m_Faces.empty());
    ASSERT_NE(m_Res.GetAvatarBone("xena.bon"), nullptr);
    EXPECT_EQ(m_Res.GetAvatarBone("xena.bon")->m_nBoneCount, 0);
}

TEST_F(AvatarResourceTest, AttachAvatarBoneBindsTheRaceSkeleton) {
    Write("AVATAR/AERICAN/aerican.bon", Skeleton({}));
    m_Res.LoadFolder("AVATAR/AERICAN/");
    FakeAvatar avatar;
    avatar.m_nTemplate = 2;
    EXPECT_TRUE(AttachAvatarBone(m_Res, avatar));
    EXPECT_EQ(avatar.m_pBone, m_Res.GetAvatarBone("aerican.bon"));
    EXPECT_EQ(avatar.m_nAngleCalls, 1);
    EXPECT_EQ(avatar.m_nNumberCalls, 1);
    FakeAvatar xena;  // template known, skeleton not loaded: bound to null
    // The result says whether the template is known, not whether a skeleton was found: a known
    // template gets SetBone(nullptr) and true, an unknown one gets false and no SetBone call.
    EXPECT_TRUE(AttachAvatarBone(m_Res, xena));
    EXPECT_EQ(xena.m_nSetCalls, 1);
    EXPECT_EQ(xena.m_pBone, nullptr);
    FakeAvatar unknown;
    unknown.m_nTemplate = 9;
    EXPECT_FALSE(AttachAvatarBone(m_Res, unknown));
    EXPECT_EQ(unknown.m_nSetCalls, 0);
}

TEST_F(AvatarResourceTest, ClearEmptiesEverything) {
    WriteRace("AVATAR/XENA/", "xena", {});
    m_Res.LoadFolder("AVATAR/XENA/");
    m_Res.AddLevel(1, 1, 1);
    m_Res.Clear();
    EXPECT_EQ(m_Res.FindXenaMesh("body.msh"), nullptr);
    EXPECT_EQ(m_Res.GetAvatarBone("xena.bon"), nullptr);
    // Level values go with the files, and a cleared level answers -1 like one that was never
    // added.
    EXPECT_EQ(m_Res.GetLevelValues(1), -1);
}

}  // namespace
