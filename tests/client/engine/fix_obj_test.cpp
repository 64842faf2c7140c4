/*
 * Builds mesh files in memory from a cube description that each test alters, then checks what the
 * parser keeps, marks invalid or refuses. The last test writes the same kind of bytes into a
 * temporary data root and loads them by name through the cache, which hands back one pointer per
 * name until it is cleared.
 */
#include <gtest/gtest.h>

#include "client/engine/fix_manager.h"
#include "client/engine/fix_obj.h"
#include "platform/paths.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/fix_writer.h"

namespace {

using engine::CFixObj;

TEST(FixObj, ParsesACubeWithMeanNormalsAndAUnionBox) {
    auto spec = fixtures::CubeFix(2.0f, "crate");
    // The union is taken per axis: x keeps the stored 5 over the vertices' 1, while y takes the
    // vertices' 1 over the stored 0.5.
    spec.boxMax = {5, 0.5f, 0.5f};  // the stored box reaches further in x: kept
    CFixObj mesh;
    ASSERT_TRUE(mesh.Parse(fixtures::WriteFix(spec).Data(), nullptr, false));
    EXPECT_EQ(mesh.m_nVertexCount, 8);
    EXPECT_EQ(mesh.m_nFaceCount, 12);
    EXPECT_EQ(mesh.m_vBoxMax.x, 5.0f);
    EXPECT_EQ(mesh.m_vBoxMax.y, 1.0f);
    EXPECT_EQ(mesh.m_vBoxMin.x, -1.0f);
    // Vertex 0 is used by faces of three sides: its normal is the mean of theirs, not re-normalised.
    ASSERT_EQ(mesh.m_Normals.size(), 8u);
    // These checks are fatal because element 0 is read below; a non-fatal one would go on to index
    // an empty vector.
    ASSERT_FALSE(mesh.m_Materials.empty());
    ASSERT_FALSE(mesh.m_TexIDs.empty());
    // Sides facing -x, -y and -z average to -1/3 on each axis, a vector about 0.58 long;
    // re-normalising would give about -0.58 instead.
    const auto& n = mesh.m_Normals[0];
    EXPECT_NEAR(n.x, -1.0f / 3, 1e-6);
    EXPECT_NEAR(n.y, -1.0f / 3, 1e-6);
    EXPECT_NEAR(n.z, -1.0f / 3, 1e-6);
    EXPECT_STREQ(mesh.m_Materials[0].m_szName, "crate");
    EXPECT_EQ(mesh.m_TexIDs[0], -1);  // no bank: missing texture
}

TEST(FixObj, FacesWithOutOfRangeIndexesAreSkipped) {
    auto spec = fixtures::CubeFix(2.0f, "crate");
    // Each bad face uses vertex 0 and carries a normal of 9, 9, 9, enough to turn that vertex's
    // negative x positive if it were added. The valid face carries zeros, so it cannot disturb the
    // sign.
    spec.faces.push_back({0, {0, 1, 8}, {0, 1, 2}, {9, 9, 9}});   // vertex 8 of 8
    spec.faces.push_back({0, {0, 1, 2}, {0, 1, -1}, {9, 9, 9}});  // uv -1
    spec.faces.push_back({1, {0, 1, 2}, {0, 1, 2}, {9, 9, 9}});   // material 1 of 1
    spec.faces.push_back({-1, {0, 1, 2}, {0, 1, 2}, {0, 0, 0}});  // no material: drawn
    CFixObj mesh;
    ASSERT_TRUE(mesh.Parse(fixtures::WriteFix(spec).Data(), nullptr, false));
    // Skipped faces keep their place, 12 + 4 = 16, so indexes still follow file order and users
    // must look at m_bValid.
    ASSERT_EQ(mesh.m_Faces.size(), 16u);
    EXPECT_FALSE(mesh.m_Faces[12].m_bValid);
    EXPECT_FALSE(mesh.m_Faces[13].m_bValid);
    EXPECT_FALSE(mesh.m_Faces[14].m_bValid);
    EXPECT_TRUE(mesh.m_Faces[15].m_bValid);
    EXPECT_LT(mesh.m_Normals[0].x, 0.0f);  // the bad faces added nothing
}

TEST(FixObj, HostileFilesAreRefused) {
    const auto good = fixtures::WriteFix(fixtures::CubeFix(1.0f, "t"));
    struct Case {
        const char* what;
        // Byte offset of the count to overwrite: vertices at 27, faces at 31, uvs at 39, materials
        // at 43. A change of file layout must move these too.
        size_t at;
        int32_t value;
    } cases[] = {
        {"no materials", 43, 0},
        {"negative vertices", 27, -1},
        {"vertices past the end", 27, 1 << 28},
        {"faces past the end", 31, 9999},
        {"uv count past the end", 39, 1 << 30},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        bytes.PatchAt(c.at, c.value);
        CFixObj mesh;
        EXPECT_FALSE(mesh.Parse(bytes.Data(), nullptr, false)) << c.what;
    }
    // Cuts at 0, 5, 10 and so on, below the full size, cover empty input and ends in the middle of
    // the data.
    for (size_t cut = 0; cut < good.Size(); cut += 5) {
        auto bytes = good;
        bytes.Truncate(cut);
        CFixObj mesh;
        EXPECT_FALSE(mesh.Parse(bytes.Data(), nullptr, false)) << cut;
    }
    auto wrongMagic = good;
    wrongMagic.PatchAt<uint8_t>(0, 'X');
    CFixObj mesh;
    EXPECT_FALSE(mesh.Parse(wrongMagic.Data(), nullptr, false));
}

TEST(FixManager, CachesByExactNameRetriesFailuresAndRefusesWhenFull) {
    testsupport::ScopedRecordingEngineHost host;
    testsupport::TempDir dir;
    const auto oldRoot = platform::paths::DataRoot();
    platform::paths::SetDataRoot(dir.path());
    // The destructor restores the root even when an ASSERT leaves the test early. Being declared
    // after dir, it runs before dir is destroyed.
    struct Restore {
        std::filesystem::path root;
        ~Restore() { platform::paths::SetDataRoot(root); }
    } restore{oldRoot};
    dir.Write("EFFECT/box.fix", fixtures::WriteFix(fixtures::CubeFix(1.0f, "t")).Str());
    engine::CFixManager cache;
    cache.SetFolder("EFFECT/");
    CFixObj* box = cache.GetFixObj("box.fix");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(cache.GetFixObj("box.fix"), box);
    EXPECT_EQ(cache.Find("box.fix"), box);
    EXPECT_EQ(cache.GetCount(), 1);
    // A failed load takes no slot, so the count stays at 1 after both tries.
    EXPECT_EQ(cache.GetFixObj("missing.fix"), nullptr);
    EXPECT_EQ(cache.GetFixObj("missing.fix"), nullptr);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(cache.Find("BOX.fix"), nullptr);
    // Fill every slot: the 1,025th name is refused, nothing written past the table.
    for (int i = 1; i < engine::CFixManager::kSlots; ++i)
        dir.Write("EFFECT/m" + std::to_string(i) + ".fix",
                  fixtures::WriteFix(fixtures::CubeFix(1.0f, "t")).Str());
    // Counting starts at 1 because box.fix already holds a slot.
    for (int i = 1; i < engine::CFixManager::kSlots; ++i)
        ASSERT_NE(cache.GetFixObj("m" + std::to_string(i) + ".fix"), nullptr) << i;
    EXPECT_EQ(cache.GetCount(), engine::CFixManager::kSlots);
    // The file exists and is well formed, so the null below comes from the full table and not from
    // a failed load.
    dir.Write("EFFECT/extra.fix", fixtures::WriteFix(fixtures::CubeFix(1.0f, "t")).Str());
    EXPECT_EQ(cache.GetFixObj("extra.fix"), nullptr);
    EXPECT_EQ(cache.GetFixObj("box.fix"), box);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(cache.Find("box.fix"), nullptr);
}

}  // namespace
