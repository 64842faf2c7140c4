/*
 * Loads generated mesh files in their several formats and checks both the fields that come out and
 * the refusal of damaged input. Each test builds bytes with the fixture writers, writes them into
 * the temporary data root and loads them by name. Texture names are resolved through the bank that
 * the fixture hands to the recording host, which also collects the traces read by the fault tests.
 * Damaged files are made by patching or cutting valid ones, so each case differs from a good file
 * in one respect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "client/engine/mesh_x.h"
#include "client/engine/msh_mesh.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "model_test_support.h"
#include "tests/support/ring_log_capture.h"
#include "tools/fixtures/model_writer.h"

namespace {

using fixtures::MshCorner;
using fixtures::MshMaterial;
using fixtures::MshTriangle;

// Builds a triangle whose values depend on the corner number and on scale, so a loader that mixes
// up corners, fields or faces gives visibly different numbers.
MshTriangle Face(int32_t material, float scale) {
    MshTriangle f;
    f.material = material;
    for (int k = 0; k < 3; ++k) {
        MshCorner& c = f.corners[k];
        c.bone = k + 1;
        c.uv = {0.1f * k, 0.2f * k + scale};
        c.colour = {0.3f * k, scale, 1};
        c.pos = {scale * k, 2.0f * k, -scale};
        c.normal = {0, k == 1 ? 1.0f : 0.0f, k == 1 ? 0.0f : 1.0f};
    }
    return f;
}

class MeshTest : public ModelFilesTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because it redirects the data root that Write and the loaders
        // depend on.
        ModelFilesTest::SetUp();
        // The keys are lower case with the .shd ending. The tests ask for "Skin" or "body.tga" and
        // must still arrive here.
        m_Bank.m_Textures["skin.shd"] = std::make_unique<CTexture>();
        m_Bank.m_Textures["body.shd"] = std::make_unique<CTexture>();
        m_Host.bank = &m_Bank;
    }
    CTextureBank m_Bank;
};

TEST_F(MeshTest, UpperAndLowerMshGiveTheSameMesh) {
    const std::vector<MshMaterial> materials = {{"Skin", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.5f},
                                                {"missing", {}, {}, {}, 2}};
    const std::vector<MshTriangle> faces = {Face(0, 3), Face(1, 7)};
    CMshMesh upper, lower;
    const auto upperBytes = fixtures::WriteMsh(true, 9, materials, faces);
    ASSERT_TRUE(upper.Load(Write("a.msh", upperBytes)));
    ASSERT_TRUE(lower.Load(Write("b.msh", fixtures::WriteMsh(false, 9, materials, faces))));
    // Both spellings of the format take the same number of bytes, so two loads add up to twice the
    // size of one. The host's total runs across loads.
    EXPECT_EQ(m_Host.loadedBytes, static_cast<int64_t>(upperBytes.Size() * 2));
    for (const CMshMesh* mesh : {&upper, &lower}) {
        EXPECT_EQ(mesh->m_nFlag, 9);
        EXPECT_EQ(mesh->m_nFaceCount, 2);
        EXPECT_EQ(mesh->m_nMaterialCount, 2);
        // Skin finds skin.shd; a name the registry does not know leaves a null texture.
        ASSERT_EQ(mesh->m_Textures.size(), 2u);
        EXPECT_EQ(mesh->m_Textures[0], m_Bank.m_Textures["skin.shd"].get());
        EXPECT_EQ(mesh->m_Textures[1], nullptr);
    }
    ASSERT_EQ(upper.m_Faces.size(), faces.size());
    ASSERT_EQ(lower.m_Faces.size(), faces.size());
    ASSERT_EQ(upper.m_Materials.size(), materials.size());
    ASSERT_EQ(lower.m_Materials.size(), materials.size());
    // Comparing raw bytes covers the whole face record, including fields not named in the checks
    // further down.
    for (size_t f = 0; f < faces.size(); ++f)
        EXPECT_EQ(std::memcmp(&upper.m_Faces[f], &lower.m_Faces[f], sizeof(MshFace)), 0) << f;
    for (size_t m = 0; m < materials.size(); ++m) {
        const CMaterial& a = upper.m_Materials[m];
        const CMaterial& b = lower.m_Materials[m];
        EXPECT_STREQ(a.m_szName, b.m_szName);
        EXPECT_EQ(a.m_vColour1.x, b.m_vColour1.x);
        EXPECT_EQ(a.m_vColour2.y, b.m_vColour2.y);
        EXPECT_EQ(a.m_vColour3.z, b.m_vColour3.z);
        EXPECT_EQ(a.m_fParam, b.m_fParam);
    }
    // The fields landed where they belong, not only the same in both.
    const MshFace& f = upper.m_Faces[1];
    // Worked from Face(1, 7) for corner 2: bone 2 + 1 = 3, x = 7 * 2 = 14, red = 0.3 * 2 = 0.6 and
    // second UV = 0.2 * 2 + 7 = 7.4. Only corner 1 has a normal along y.
    EXPECT_EQ(f.m_nMaterial, 1);
    EXPECT_EQ(f.m_nBone[2], 3);
    EXPECT_FLOAT_EQ(f.m_vPos[2].x, 14);
    EXPECT_FLOAT_EQ(f.m_vNormal[1].y, 1);
    EXPECT_FLOAT_EQ(f.m_vColour[2].x, 0.6f);
    EXPECT_FLOAT_EQ(f.m_UV[2][1], 0.4f + 7);
    EXPECT_FLOAT_EQ(upper.m_Materials[0].m_vColour2.y, 1);
    EXPECT_FLOAT_EQ(upper.m_Materials[0].m_fParam, 0.5f);
}

TEST_F(MeshTest, BoundingBoxWidensByFive) {
    MshTriangle f;
    f.corners[0].pos = {0, 0, 0};
    f.corners[1].pos = {10, 0, 0};
    f.corners[2].pos = {0, 10, 0};
    CMshMesh mesh;
    ASSERT_TRUE(mesh.Load(
        Write("box.msh", fixtures::WriteMsh(false, 0, {fixtures::MshMaterial::Named("skin")}, {f}))));
    // The corners span 0 to 10 in x and y and lie flat at z = 0. Widening by 5 on both sides gives
    // -5 to 15, and even the flat axis gets a thickness of 10.
    EXPECT_EQ(mesh.m_vMin.x, -5);
    EXPECT_EQ(mesh.m_vMin.y, -5);
    EXPECT_EQ(mesh.m_vMin.z, -5);
    EXPECT_EQ(mesh.m_vMax.x, 15);
    EXPECT_EQ(mesh.m_vMax.y, 15);
    EXPECT_EQ(mesh.m_vMax.z, 5);
}

TEST_F(MeshTest, MshFaultsFailTheLoadWithoutEndingTheProgram) {
    const std::vector<MshMaterial> one = {fixtures::MshMaterial::Named("skin")};
    // traced is a piece of the reason, expected both in the host's traces and in the ring log
    // line, so a case that fails for another reason is noticed.
    struct Case {
        const char* name;
        fixtures::ByteWriter bytes;
        const char* traced;
    };
    std::vector<Case> cases;
    cases.push_back({"no materials", fixtures::WriteMsh(true, 0, {}, {Face(0, 1)}), "MATERIAL"});
    cases.push_back(
        {"material index outside the table", fixtures::WriteMsh(false, 0, one, {Face(1, 1)}), "material"});
    cases.push_back({"negative material index", fixtures::WriteMsh(true, 0, one, {Face(-1, 1)}), "material"});
    // Offset 8 holds the face count: the file claims two faces but contains one. Offset 4, used
    // further down, holds the material count.
    cases.push_back({"face count beyond the file",
                     fixtures::WriteMsh(true, 0, one, {Face(0, 1)}).PatchAt<int32_t>(8, 2), "do not fit"});
    cases.push_back(
        {"cut short", fixtures::WriteMsh(false, 0, one, {Face(0, 1)}).Truncate(12 + 151 + 40), "do not fit"});
    cases.push_back(
        {"unknown magic", fixtures::WriteMsh(true, 0, one, {}).PatchAt<uint8_t>(0, 'm'), "not a mesh"});
    // A count this large times a record size overflows 32-bit arithmetic. The check that the
    // records fit must not wrap round to a small number, or the load would go on to read or
    // allocate far too much.
    cases.push_back({"face count 2^31 - 1",
                     fixtures::WriteMsh(true, 0, one, {Face(0, 1)}).PatchAt<int32_t>(8, 0x7fffffff),
                     "do not fit"});
    cases.push_back({"material count 2^31 - 1",
                     fixtures::WriteMsh(true, 0, one, {Face(0, 1)}).PatchAt<int32_t>(4, 0x7fffffff),
                     "do not fit"});
    cases.push_back(
        {"cut in the header", fixtures::WriteMsh(true, 0, one, {}).Truncate(6), "header cut short"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, and cleared traces, because the host is shared by the whole
        // loop and an earlier message could satisfy a later case.
        testsupport::RingLogCapture ring;
        m_Host.traces.clear();
        CMshMesh mesh;
        EXPECT_FALSE(mesh.Load(Write("bad.msh", c.bytes)));
        // A failed load must not leave a partly filled face list behind.
        EXPECT_TRUE(mesh.m_Faces.empty());
        EXPECT_TRUE(m_Host.Traced(c.traced));
        // One line in the ring log names the file and the reason.
        EXPECT_EQ(ring.Count({"bad.msh: ", c.traced}), 1u);
        // Together with the count above, this rules out a second line, such as a general failure
        // message added by a caller.
        EXPECT_EQ(ring.Lines().size(), 1u);
    }
}

TEST_F(MeshTest, MissingTextureBindsNoTexture) {
    EXPECT_EQ(GetMeshTexID(nullptr), 0u);
    CTexture empty;
    // A texture object with nothing loaded is treated like a null pointer: both give 0, which in
    // OpenGL means no texture is bound.
    EXPECT_EQ(GetMeshTexID(&empty), 0u);
}

fixtures::MxTriangle MxTri(const std::string& texture) {
    fixtures::MxTriangle t;
    t.texture = texture;
    for (int k = 0; k < 3; ++k) {
        t.corners[k] = Face(0, 2).corners[k];
        // Bones run 2, 1, 0, the reverse of the corner order, so a bone filled in from the corner
        // number would be caught.
        t.corners[k].bone = 2 - k;
    }
    // Position and normal of corner 1 differ in all three components, so reading them in the wrong
    // order cannot pass.
    t.corners[1].pos = {1, 2, 3};
    t.corners[1].normal = {0, 0, 1};
    return t;
}

TEST_F(MeshTest, MX1AndLowerMx1GiveTheSameTriangles) {
    CMeshX upper, lower;
    ASSERT_TRUE(
        upper.Load(Write("a.mx", fixtures::WriteMx1(true, 77, true, {MxTri("Skin.shd"), MxTri("x")}))));
    ASSERT_TRUE(
        lower.Load(Write("b.mx", fixtures::WriteMx1(false, 77, true, {MxTri("Skin.shd"), MxTri("x")}))));
    for (const CMeshX* mesh : {&upper, &lower}) {
        EXPECT_EQ(mesh->m_nHeader, 77);
        EXPECT_EQ(mesh->m_bHasColours, 1);
        ASSERT_EQ(mesh->m_nTriangleCount, 2);
        const CTriangle& t = mesh->m_Triangles[0];
        // Corner 1 stores its position before its normal in "mx1"; both land where they belong.
        EXPECT_FLOAT_EQ(t.m_vPos[1].y, 2);
        EXPECT_FLOAT_EQ(t.m_vPos[1].z, 3);
        EXPECT_FLOAT_EQ(t.m_vNormal[1].z, 1);
        EXPECT_EQ(t.m_nBone[0], 2);
        EXPECT_EQ(t.m_pTexture, m_Bank.m_Textures["skin.shd"].get());
        // A texture name the bank does not hold gives a null pointer and does not fail the load.
        EXPECT_EQ(mesh->m_Triangles[1].m_pTexture, nullptr);
    }
    for (int k = 0; k < 2; ++k) {
        const CTriangle& a = upper.m_Triangles[k];
        const CTriangle& b = lower.m_Triangles[k];
        EXPECT_EQ(std::memcmp(a.m_nBone, b.m_nBone, sizeof a.m_nBone), 0);
        EXPECT_EQ(std::memcmp(a.m_vPos, b.m_vPos, sizeof a.m_vPos), 0);
        EXPECT_EQ(std::memcmp(a.m_vNormal, b.m_vNormal, sizeof a.m_vNormal), 0);
        EXPECT_EQ(std::memcmp(a.m_vColour, b.m_vColour, sizeof a.m_vColour), 0);
        EXPECT_EQ(std::memcmp(a.m_UV, b.m_UV, sizeof a.m_UV), 0);
    }
}

// Builds a mesh of two frames with three vertices each; the optional parts follow the two flags.
// One face names its texture .tga and the other .SHD.
fixtures::Mx2Mesh Mx2(bool colours, bool weights) {
    fixtures::Mx2Mesh m;
    m.frames = 2;
    m.vertices = 3;
    // Stored frame after frame, so there are 2 * 3 = 6 entries. Entry 4 is vertex 1 of frame 1, at
    // (1, 0, 1).
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    if (colours) m.colours = {{1, 0, 0}, {0, 1, 0}};
    m.uvs = {{0, 0}, {1, 0}, {0, 1}};
    m.hasWeights = weights;
    // One list for each vertex: two influences, one, and none. The empty list checks that a vertex
    // without any bone is legal.
    if (weights) m.weights = {{{4, 0.5f}, {1, 0.5f}}, {{0, 1}}, {}};
    fixtures::Mx2Face f;
    f.texture = "body.tga";
    f.uv = {0, 1, 2};
    f.colour = {1, 0, 1};
    f.normal = {fixtures::V3{0, 1, 0}, fixtures::V3{0, 1, 0}, fixtures::V3{0, 0, 1}};
    // Runs backwards so that it differs from the UV indices 0, 1, 2; swapping the two index lists
    // would show.
    f.vertex = {2, 1, 0};
    fixtures::Mx2Face g = f;
    g.texture = "body.SHD";
    m.faces = {f, g};
    return m;
}

TEST_F(MeshTest, MX2WithAndWithoutColoursAndWeights) {
    struct Case {
        const char* name;
        bool colours, weights;
    };
    for (const Case& c :
         {Case{"plain", false, false}, Case{"colours", true, false}, Case{"weights", true, true}}) {
        SCOPED_TRACE(c.name);
        const auto bytes = fixtures::WriteMx2(Mx2(c.colours, c.weights));
        CMeshX mesh;
        ASSERT_TRUE(mesh.Load(Write("m.mx", bytes)));
        EXPECT_EQ(mesh.m_nFrameCount, 2);
        EXPECT_EQ(mesh.m_nVertexCount, 3);
        EXPECT_EQ(mesh.m_nFaceCount, 2);
        EXPECT_EQ(mesh.m_nColourCount, c.colours ? 2 : 0);
        ASSERT_EQ(mesh.m_Frames.size(), 2u);
        ASSERT_EQ(mesh.m_Faces.size(), 2u);
        EXPECT_FLOAT_EQ(mesh.m_Frames[1].m_Positions[1].z, 1);
        const CTriInfo& f = mesh.m_Faces[0];
        EXPECT_EQ(f.m_nVertex[0], 2);
        EXPECT_EQ(f.m_nUV[2], 2);
        EXPECT_FLOAT_EQ(f.m_vNormal[2].z, 1);
        // The face asks for colour 1 in both situations, but without a colour table the loaded
        // index is expected to be 0, so it never points into an empty table.
        EXPECT_EQ(f.m_nColour[0], c.colours ? 1 : 0);
        // body.tga and body.SHD are both looked up as body.shd.
        EXPECT_EQ(mesh.m_Faces[0].m_pTexture, m_Bank.m_Textures["body.shd"].get());
        EXPECT_EQ(mesh.m_Faces[1].m_pTexture, m_Bank.m_Textures["body.shd"].get());
        if (c.weights) {
            ASSERT_EQ(mesh.m_Weights.size(), 3u);
            ASSERT_EQ(mesh.m_Weights[0].m_Influences.size(), 2u);
            EXPECT_EQ(mesh.m_Weights[0].m_Influences[0]->m_nBone, 4);
            EXPECT_TRUE(mesh.m_Weights[2].m_Influences.empty());
        } else {
            EXPECT_TRUE(mesh.m_Weights.empty());
        }
    }
    // The key is in lower case and its ending becomes .shd; a name already in that form stays as
    // it is.
    EXPECT_EQ(MX2TextureKey("Body.TGA"), "body.shd");
    EXPECT_EQ(MX2TextureKey("body.shd"), "body.shd");
}

TEST_F(MeshTest, MxFaultsFailTheLoad) {
    // Damages the first face of a mesh that has colours, since the colour index check needs a
    // table to be outside of.
    auto withFace = [](const std::function<void(fixtures::Mx2Face&)>& change) {
        fixtures::Mx2Mesh m = Mx2(true, false);
        change(m.faces[0]);
        return fixtures::WriteMx2(m);
    };
    fixtures::Mx2Mesh lyingWeights = Mx2(false, true);
    // The offset skips the 3-byte magic, two 4-byte counts and a flag byte, which leads to the
    // influence count of the first vertex. That vertex now claims 1000 influences where the file
    // has two.
    auto lying = fixtures::WriteMx2(lyingWeights).PatchAt<int32_t>(3 + 4 + 4 + 1, 1000);
    struct Case {
        const char* name;
        fixtures::ByteWriter bytes;
        bool loads;
    };
    std::vector<Case> cases;
    // With three vertices the valid indices are 0 to 2, so 3 is the first one outside. The colour
    // case does the same with index 2 of a table of two.
    cases.push_back({"vertex index outside", withFace([](auto& f) { f.vertex[1] = 3; }), false});
    cases.push_back({"UV index outside", withFace([](auto& f) { f.uv[0] = -1; }), false});
    cases.push_back({"colour index outside", withFace([](auto& f) { f.colour[2] = 2; }), false});
    cases.push_back(
        {"texture name of 100 bytes", withFace([](auto& f) { f.texture = std::string(100, 't'); }), false});
    // The longest name accepted. The bank has no such texture, yet the load still succeeds.
    cases.push_back(
        {"texture name of 99 bytes", withFace([](auto& f) { f.texture = std::string(99, 't'); }), true});
    cases.push_back({"weight count beyond the file", lying, false});
    cases.push_back({"frames beyond the file",
                     fixtures::WriteMx2(Mx2(false, false)).PatchAt<int32_t>(3, 1 << 28), false});
    cases.push_back(
        {"negative vertex count", fixtures::WriteMx2(Mx2(false, false)).PatchAt<int32_t>(7, -1), false});
    // Frames without vertices take up no bytes, so comparing sizes with the file length cannot
    // refuse them. The count itself must be refused before 2^31 - 1 empty frames are created.
    cases.push_back({"frames of no vertices",
                     fixtures::ByteWriter().Bytes("MX2").I32(0x7fffffff).I32(0).U8(0).I32(0).I32(0).I32(0),
                     false});
    cases.push_back({"MX1 triangle count beyond the file",
                     fixtures::WriteMx1(true, 0, false, {MxTri("a")}).PatchAt<int32_t>(3 + 24 + 1, 5),
                     false});
    cases.push_back({"mx1 negative bone",
                     [] {
                         auto t = MxTri("a");
                         // The bone number is signed in the file, so a check against an upper
                         // bound alone would let -1 through.
                         t.corners[2].bone = -1;
                         return fixtures::WriteMx1(false, 0, false, {t});
                     }(),
                     false});
    // Turns the magic MX2 into MX3.
    cases.push_back({"unknown magic", fixtures::WriteMx2(Mx2(false, false)).PatchAt<uint8_t>(2, '3'), false});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMeshX mesh;
        EXPECT_EQ(mesh.Load(Write("bad.mx", c.bytes)), c.loads);
        if (!c.loads) {
            // One class serves both families of formats: MX2 fills m_Faces and MX1 fills
            // m_Triangles, so both must be empty after a failure.
            EXPECT_TRUE(mesh.m_Faces.empty());
            EXPECT_TRUE(mesh.m_Triangles.empty());
        }
    }
}

}  // namespace
