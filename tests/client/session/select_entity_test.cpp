#include "client/session/select_entity.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/base/config_settings.h"
#include "client/engine/frame.h"
#include "platform/paths.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/model_writer.h"

namespace {

using fixtures::BonBone;
using fixtures::ModelKey;
using fixtures::MshCorner;
using fixtures::MshMaterial;
using fixtures::MshTriangle;

/// The model's files in a game folder of their own, a frame clock and the settings installed.
class SelectEntityTest : public testing::Test {
protected:
    void SetUp() override {
        m_OldRoot = platform::paths::DataRoot();
        platform::paths::SetDataRoot(m_Dir.path());
    }
    void TearDown() override { platform::paths::SetDataRoot(m_OldRoot); }
    std::string Write(const std::string& name, const fixtures::ByteWriter& bytes) {
        m_Dir.Write(name, bytes.Str());
        platform::paths::InvalidateListings();
        return name;
    }
    /// An animation of one track per bone, every frame's key the same.
    std::string WriteAni(const std::string& name, int frames, int bones, ModelKey key = {}) {
        std::vector<std::vector<ModelKey>> tracks(static_cast<size_t>(bones),
                                                  std::vector<ModelKey>(static_cast<size_t>(frames), key));
        return Write(name, fixtures::WriteAni(tracks));
    }
    static MshCorner Corner(int bone, float x, float y, float z) {
        MshCorner c;
        c.bone = bone;
        c.pos = {x, y, z};
        c.normal = {0, 0, 1};
        c.colour = {1, 1, 1};
        return c;
    }

    testsupport::TempDir m_Dir;
    std::filesystem::path m_OldRoot;
    CFrame m_Frame;
    CScopedInstall<CFrame> m_FrameScope{m_Frame};
    CConfigSettings m_Settings;
    CScopedInstall<CConfigSettings> m_SettingsScope{m_Settings};
};

class SelectEntityFilesTest : public SelectEntityTest {
protected:
    testsupport::ScopedRecordingEngineHost m_Host;
};

// The animation runs at 10 frames a second times its speed and shows whole frames; the frame on which the
// time reaches the frame count reports the wrap and starts again at frame 0.
TEST_F(SelectEntityFilesTest, AnimationWrapsOnceAfterItsLastFrame) {
    struct Case {
        int frames;
        float speed;
        float step;
        int callsBeforeWrap;
    };
    // 1/16 s steps keep the sums exact: 0.625 frames a step at speed 1.
    const Case cases[] = {{30, 1.0f, 0.0625f, 47}, {30, 2.0f, 0.0625f, 23}, {1, 1.0f, 0.0625f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at speed " << c.speed);
        CSelectEntity model;
        ASSERT_TRUE(model.LoadBone(Write("m.bon", fixtures::WriteBon({{"root", -1, {}, {}}}))));
        model.SetAniCount(1);
        ASSERT_TRUE(model.LoadAni(WriteAni("a.ani", c.frames, 1), 0, c.speed));
        model.InitSkin();
        m_Frame.m_fFrameStep = c.step;
        int calls = 0;
        while (model.UpdateAni() && calls < 1000) ++calls;
        EXPECT_EQ(calls, c.callsBeforeWrap);
        EXPECT_EQ(model.GetAniTime(), 0.0f);
        EXPECT_TRUE(model.UpdateAni());  // and on it goes from frame 0
    }
}

TEST_F(SelectEntityFilesTest, SetCurAniRefusesSlotsOutsideTheTable) {
    CSelectEntity model;
    model.SetAniCount(3);
    for (int i = 0; i < 3; ++i) model.LoadAni(WriteAni("a" + std::to_string(i) + ".ani", 20, 1), i, 1.0f);
    ASSERT_TRUE(model.SetCurAni(1));
    m_Frame.m_fFrameStep = 0.25f;
    model.UpdateAni();
    const float time = model.GetAniTime();
    ASSERT_GT(time, 0.0f);
    for (int slot : {3, 4, -1}) {
        EXPECT_FALSE(model.SetCurAni(slot)) << slot;
        EXPECT_EQ(model.GetCurAni(), 1);
        EXPECT_EQ(model.GetAniTime(), time);
    }
    EXPECT_TRUE(model.SetCurAni(2));
    EXPECT_EQ(model.GetAniTime(), 0.0f);
    EXPECT_FALSE(model.LoadAni("a0.ani", 3, 1.0f));
}

// Binding moves each corner into its bone's frame; the pose then carries it to the animated place: the
// root turned half round about y (x and z mirrored), a child offset by its parent's rotation.
TEST_F(SelectEntityFilesTest, SkinAndPoseFollowTheBoneChain) {
    const float halfPi = 1.5707964f;
    Write("m.bon",
          fixtures::WriteBon({{"root", -1, {0, 10, 0}, {0, 0, 0}}, {"arm", 0, {5, 0, 0}, {0, 0, 0}}}));
    Write("m.msh",
          fixtures::WriteMsh(true, 0, {MshMaterial::Named("skin")},
                             {{0, {Corner(0, 1, 10, 0), Corner(1, 6, 10, 0), Corner(1, 5, 12, 0)}}}));
    // Root key: at (1, 2, 3); the arm turned a quarter about z, one up from its parent.
    ModelKey root;
    root.pos = {1, 2, 3};
    ModelKey arm;
    arm.pos = {0, 1, 0};
    arm.rot = {0, 0, std::sin(halfPi / 2), std::cos(halfPi / 2)};
    Write("p.ani", fixtures::WriteAni({{root, root}, {arm, arm}}));

    CSelectEntity model;
    ASSERT_TRUE(model.LoadMesh("m.msh"));
    ASSERT_TRUE(model.LoadBone("m.bon"));
    model.SetAniCount(1);
    ASSERT_TRUE(model.LoadAni("p.ani", 0, 1.0f));
    model.m_vPos = {9, 9, 9};
    model.InitSkin();
    EXPECT_EQ(model.m_vPos.x, 0.0f);
    ASSERT_EQ(model.GetPose().size(), 2u);
    ASSERT_FALSE(model.GetMesh().m_Faces.empty());
    const MshFace& face = model.GetMesh().m_Faces[0];
    const float bound[3][3] = {{1, 0, 0}, {1, 0, 0}, {0, 2, 0}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(face.m_vPos[c].x, bound[c][0], 1e-4f) << c;
        EXPECT_NEAR(face.m_vPos[c].y, bound[c][1], 1e-4f) << c;
        EXPECT_NEAR(face.m_vPos[c].z, bound[c][2], 1e-4f) << c;
    }

    m_Frame.m_fFrameStep = 0.01f;
    ASSERT_TRUE(model.UpdateAni());
    const auto& pose = model.GetPose();
    ASSERT_EQ(pose.size(), 2u);
    EXPECT_EQ(pose[1].m_nParent, 0);
    EXPECT_NEAR(pose[0].m_vPos.x, -1.0f, 1e-4f);
    EXPECT_NEAR(pose[0].m_vPos.y, 2.0f, 1e-4f);
    EXPECT_NEAR(pose[0].m_vPos.z, -3.0f, 1e-4f);
    EXPECT_NEAR(pose[1].m_vPos.x, -1.0f, 1e-4f);
    EXPECT_NEAR(pose[1].m_vPos.y, 3.0f, 1e-4f);
    EXPECT_NEAR(pose[1].m_vPos.z, -3.0f, 1e-4f);
    // The arm's quarter turn about z carries its x axis onto the vertical.
    OPENGLVECTOR3 x{1, 0, 0}, out;
    Vec3Transform(x, pose[1].m_Matrix, out);
    EXPECT_NEAR(std::fabs(out.y), 1.0f, 1e-4f);
}

TEST_F(SelectEntityFilesTest, WithoutBonesOrFacesBindingOnlyResetsThePlacement) {
    Write("m.msh",
          fixtures::WriteMsh(true, 0, {MshMaterial::Named("skin")},
                             {{0, {Corner(0, 1, 10, 0), Corner(0, 6, 10, 0), Corner(0, 5, 12, 0)}}}));
    CSelectEntity model;
    ASSERT_TRUE(model.LoadMesh("m.msh"));
    EXPECT_FALSE(model.LoadBone("missing.bon"));
    model.m_vRot = {1, 2, 3};
    model.m_vScale = {4, 4, 4};
    model.InitSkin();
    EXPECT_EQ(model.GetMesh().m_Faces[0].m_vPos[0].y, 10.0f);
    EXPECT_TRUE(model.GetPose().empty());
    EXPECT_EQ(model.m_vRot.y, 0.0f);
    EXPECT_EQ(model.m_vScale.x, 1.0f);
    m_Frame.m_fFrameStep = 0.1f;
    EXPECT_TRUE(model.UpdateAni());  // no animation slots: nothing to advance
}

/// A model of two triangles forming a square in front of the camera, drawn and picked in a real window.
class SelectEntityGLTest : public SelectEntityTest {
protected:
    static constexpr int kW = 160;
    static constexpr int kH = 120;

    void SetUp() override {
        SelectEntityTest::SetUp();
        m_Window = texturetest::MakeGLWindow(kW, kH);
        if (!m_Window) GTEST_SKIP() << "no display";
        Write("m.bon", fixtures::WriteBon({{"root", -1, {}, {}}}));
        // Posed, the root's half turn faces the square toward a camera on +z.
        Write("m.msh",
              fixtures::WriteMsh(true, 0, {MshMaterial::Named("none")},
                                 {{0, {Corner(0, -20, 0, 0), Corner(0, 20, 0, 0), Corner(0, 20, 40, 0)}},
                                  {0, {Corner(0, -20, 0, 0), Corner(0, 20, 40, 0), Corner(0, -20, 40, 0)}}}));
        Write("s.ani", fixtures::WriteAni({{ModelKey{}, ModelKey{}}}));
        ASSERT_TRUE(model.LoadMesh("m.msh"));
        ASSERT_TRUE(model.LoadBone("m.bon"));
        model.SetAniCount(1);
        ASSERT_TRUE(model.LoadAni("s.ani", 0, 1.0f));
        model.InitSkin();
        model.m_Projection = {45.0f, static_cast<float>(kW) / kH, 1.0f, 1000.0f};
        m_Frame.m_fFrameStep = 0.01f;
        ASSERT_TRUE(model.UpdateAni());

        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, static_cast<double>(kW) / kH, 1.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 20, 100, 0, 20, 0, 0, 1, 0);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    std::vector<uint8_t> Read() {
        std::vector<uint8_t> px(static_cast<size_t>(kW * kH * 4));
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    /// Red of the pixel at window x, y (origin top left).
    static int Red(const std::vector<uint8_t>& px, int x, int y) {
        return px[static_cast<size_t>(((kH - 1 - y) * kW + x) * 4)];
    }

    texturetest::GLWindow m_Window;
    CSelectEntity model;
};

TEST_F(SelectEntityGLTest, DrawsWherePickedAndNothingElsewhere) {
    model.Render(true);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto px = Read();
    EXPECT_GT(Red(px, kW / 2, kH / 2), 200);  // the vertex colours are white
    EXPECT_EQ(Red(px, 2, 2), 0);
    EXPECT_EQ(Red(px, kW - 3, kH - 3), 0);

    struct Case {
        int x, y;
        bool hit;
    };
    for (const Case& c : {Case{kW / 2, kH / 2, true}, Case{kW / 2 + 10, kH / 2 - 10, true}, Case{3, 3, false},
                          Case{kW - 3, kH / 2, false}}) {
        EXPECT_EQ(model.Pick(c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// With the stencil, overlapping shadow triangles darken the ground once; without it, twice.
TEST_F(SelectEntityGLTest, StencilBlendsOverlappingShadowOnce) {
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits == 0) GTEST_SKIP() << "no stencil buffer";
    // A third triangle over the first, so part of the shadow is covered twice.
    model.m_Mesh.m_Faces.push_back(model.m_Mesh.m_Faces[0]);
    model.m_Mesh.m_nFaceCount = 3;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 200, -20, 0, 0, -20, 0, 0, -1);  // looking down on the ground
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    struct Case {
        uint8_t stencil;
        int expected;
    };
    for (const Case& c : {Case{1, 127}, Case{0, 63}}) {
        m_Settings.m_bStencil = c.stencil;
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glColor4f(0, 0, 0, 0.5f);
        model.RenderShadow(0.0f, 1.0f, 1.0f);  // the upright square falls flat behind itself
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const auto px = Read();
        int darkest = 255;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) darkest = std::min(darkest, Red(px, x, y));
        EXPECT_NEAR(darkest, c.expected, 2) << "stencil " << int(c.stencil);
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    }
}

}  // namespace
