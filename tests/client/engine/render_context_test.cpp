#include "client/engine/render_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "client/engine/texture.h"
#include "tests/client/engine/texture_test_support.h"
#include "tools/fixtures/shd_writer.h"

namespace {

using testsupport::RecordingReleasePath;

std::vector<uint32_t> Names(const RecordingReleasePath& path) {
    std::vector<uint32_t> out;
    for (const auto& r : path.releases) out.push_back(r.first);
    return out;
}

TEST(GLHandle, ReleasesOnceThroughTheLivingContextWhateverWayItIsDropped) {
    auto path = std::make_shared<RecordingReleasePath>();
    CRenderContext context(path);
    {
        CGLTexture a = context.AdoptTexture(7);
        CGLTexture moved(std::move(a));  // the source gives up its object
        EXPECT_FALSE(a);
        EXPECT_EQ(moved.Name(), 7u);
        CGLTexture target = context.AdoptTexture(8);
        target = std::move(moved);  // the target's own object goes first
        EXPECT_EQ(Names(*path), std::vector<uint32_t>{8});
        CGLTexture& same = target;
        target = std::move(same);  // self-move keeps it
        EXPECT_EQ(target.Name(), 7u);
        CGLTexture reset = context.AdoptTexture(9);
        reset.Reset();
        reset.Reset();
        EXPECT_EQ(Names(*path), (std::vector<uint32_t>{8, 9}));
    }
    EXPECT_EQ(Names(*path), (std::vector<uint32_t>{8, 9, 7}));
    // Name 0 is no object: nothing to release.
    { CGLTexture none = context.AdoptTexture(0); }
    {
        CGLDisplayLists lists = context.AdoptDisplayLists(40, 3);
        EXPECT_EQ(lists.Count(), 3);
    }
    ASSERT_EQ(path->releases.size(), 4u);
    EXPECT_EQ(path->releases[3].kind, GLObjectKind::DisplayLists);
    EXPECT_EQ(path->releases[3].first, 40u);
    EXPECT_EQ(path->releases[3].count, 3);
}

TEST(GLHandle, HandlesOutlivingTheContextReleaseNothing) {
    auto path = std::make_shared<RecordingReleasePath>();
    std::optional<CRenderContext> context(std::in_place, path);
    CGLTexture early = context->AdoptTexture(1);
    CGLTexture late = context->AdoptTexture(2);
    CGLDisplayLists lists = context->AdoptDisplayLists(5, 2);
    early.Reset();
    std::weak_ptr<RecordingReleasePath> watch = path;
    path.reset();  // only the context holds the path now
    context.reset();
    EXPECT_TRUE(watch.expired());
    late.Reset();
    lists = CGLDisplayLists();
    EXPECT_FALSE(late);
}

// The texture loader's frames hold handles of the host's context: releasing a texture releases each frame's
// texture once, and a texture kept past the host's context releases nothing.
TEST(GLHandle, TextureFramesReleaseThroughTheHostsContext) {
    auto frames = std::make_unique<CTexture>();
    {
        testsupport::ScopedRecordingEngineHost host;
        CTexture texture;
        texture.AllocFrames(2);
        for (TextureFrame& f : texture.m_Frames) f.m_Texture = host.uploader.GenTexture();
        texture.AllocFrames(1);  // replacing the frames releases the old ones
        EXPECT_EQ(host.uploader.deleted, (std::vector<uint32_t>{1, 2}));
        texture.m_Frames[0].m_Texture = host.uploader.GenTexture();
        texture.Release();
        EXPECT_EQ(host.uploader.deleted, (std::vector<uint32_t>{1, 2, 3}));

        frames->AllocFrames(1);
        frames->m_Frames[0].m_Texture = host.uploader.GenTexture();
        EXPECT_EQ(frames->GetTexID(0), 4u);
    }
    frames.reset();  // its context went with the host: no release, nothing touched
}

// Against the driver: a texture let go while its context lives is deleted; one whose render context went
// first is left to the driver.
TEST(GLHandle, DriverDeletesOnlyWhileTheRenderContextLives) {
    texturetest::GLWindow window = texturetest::MakeGLWindow(16, 16);
    if (!window) GTEST_SKIP() << "no display for a GL context";
    GLuint names[2] = {};
    glGenTextures(2, names);
    for (GLuint n : names) glBindTexture(GL_TEXTURE_2D, n);
    std::optional<CRenderContext> context(std::in_place);
    CGLTexture released = context->AdoptTexture(names[0]);
    CGLTexture outliving = context->AdoptTexture(names[1]);
    released.Reset();
    EXPECT_FALSE(glIsTexture(names[0]));
    context.reset();
    outliving.Reset();
    EXPECT_TRUE(glIsTexture(names[1]));
    glDeleteTextures(1, &names[1]);
}

}  // namespace
