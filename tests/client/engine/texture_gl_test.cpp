#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "client/engine/jpeg_library.h"
#include "client/engine/texture.h"
#include "platform/bounded_reader.h"
#include "platform/string_table.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/fake_clock.h"
#include "tools/fixtures/shd_writer.h"

namespace {

using fixtures::RawImage;

// Frames uploaded and read back through the driver, and screenshots of what was drawn.
class TextureGL : public ::testing::Test {
protected:
    void SetUp() override {
        // Frames are compared pixel for pixel, which a compressed upload would not keep.
        m_window = texturetest::MakeGLWindow(64, 64, TextureCompression::Off);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        m_oldRoot = platform::paths::DataRoot();
        std::filesystem::create_directories(dir.path() / "game");
        platform::paths::SetDataRoot(dir.path() / "game");
    }
    void TearDown() override {
        if (!m_window) return;
        platform::paths::SetDataRoot(m_oldRoot);
    }

    std::vector<uint8_t> ReadLevel0(const CTexture& texture, int frame, GLenum format, int channels) {
        EXPECT_TRUE(texture.Bind(frame));
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * channels);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    testsupport::TempDir dir;
    texturetest::GLWindow m_window;
    std::filesystem::path m_oldRoot;
};

TEST_F(TextureGL, LevelZeroHoldsTheFramePixels) {
    // 2 pixels wide: an RGB row of 6 bytes, which the default 4-byte unpack alignment would misread.
    const RawImage rgba = RawImage::Pattern(8, 4, 4, 21);
    const RawImage rgb = RawImage::Pattern(2, 4, 3, 22);
    dir.Write("game/gl.shd", fixtures::WriteShd("SHD01", {fixtures::EncodeTga(rgba), fixtures::EncodePng(rgb),
                                                          fixtures::EncodePng(rgba)}));
    platform::paths::InvalidateListings();
    {
        CTexture texture;
        ASSERT_TRUE(texture.Load("gl.shd"));
        ASSERT_EQ(texture.GetFrameCount(), 3);
        EXPECT_EQ(ReadLevel0(texture, 0, GL_RGBA, 4), rgba.pixels);  // TGA: stored order
        // PNG frames: rows bottom first, which is GL's order too, so level 0 read back is the image upside
        // down.
        std::vector<uint8_t> flipped;
        for (int y = rgb.height - 1; y >= 0; --y)
            flipped.insert(flipped.end(), rgb.pixels.begin() + y * rgb.width * 3,
                           rgb.pixels.begin() + (y + 1) * rgb.width * 3);
        EXPECT_EQ(ReadLevel0(texture, 1, GL_RGB, 3), flipped);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        const GLuint name = texture.GetTexID(0);
        EXPECT_TRUE(glIsTexture(name));
        texture.Release();
        EXPECT_FALSE(glIsTexture(name));
    }
}

// The compression choice is the uploader's: the fixture's host uploads 24-bit frames plain while another
// uploader follows the driver.
TEST_F(TextureGL, EachUploaderKeepsItsOwnCompressionChoice) {
    const RawImage rgb = RawImage::Pattern(8, 8, 3, 5);
    const auto internalFormat = [&](CTextureUploader& uploader) {
        const CGLTexture texture = uploader.GenTexture();
        uploader.BuildImage(texture, 8, 8, 3, rgb.pixels, TextureSampling::Flat);
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        return format;
    };
    CGLTextureUploader driver(TextureCompression::FromDriver);
    const GLint followed = internalFormat(driver);
    EXPECT_EQ(internalFormat(GetEngineHost().GetTextureUploader()), GL_RGB);
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions && std::strstr(extensions, "GL_ARB_texture_compression")) {
        EXPECT_NE(followed, GL_RGB);
    } else {
        EXPECT_EQ(followed, GL_RGB);
    }
}

TEST_F(TextureGL, AFrameBuiltOnItsFirstBindLeavesTheDrawsBlendFunction) {
    const RawImage rgba = RawImage::Pattern(4, 4, 4, 23);
    dir.Write("game/blend.shd", fixtures::WriteShd("SHD01", {fixtures::EncodeTga(rgba)}));
    platform::paths::InvalidateListings();
    ASSERT_EQ(GetEngineHost().GetRenderContext().GetTextureDecoding(), TextureDecoding::OnFirstBind);
    CTexture texture;
    ASSERT_TRUE(texture.Load("blend.shd"));
    glBlendFunc(GL_ONE, GL_ONE);
    // The first bind builds the RGBA image, whose upload sets source alpha blending at a load.
    EXPECT_EQ(ReadLevel0(texture, 0, GL_RGBA, 4), rgba.pixels);
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE);
}

TEST_F(TextureGL, TwentyFourBitPowerOfTwoFrameReadsBackExactly) {
    const RawImage rgb = RawImage::Pattern(8, 8, 3, 5);
    dir.Write("game/rgb.shd", fixtures::WriteShd("SHADE", {fixtures::EncodeTga(rgb)}));
    platform::paths::InvalidateListings();
    CTexture texture;
    ASSERT_TRUE(texture.Load("rgb.shd"));
    EXPECT_EQ(ReadLevel0(texture, 0, GL_RGB, 3), rgb.pixels);
}

// A flat picture holds level 0 alone, sampled linearly, at the size it came in (a mip-mapped one is scaled
// to a power of two), and draws the same as the mip-mapped one at its own size and stretched: the look of
// the interface does not change with the cheaper sampling.
TEST_F(TextureGL, AFlatPictureDrawsAsTheMipmappedOneAtItsOwnSizeAndStretched) {
    const RawImage rgba = RawImage::Pattern(16, 8, 4, 24);
    const RawImage odd = RawImage::Pattern(12, 6, 4, 25);
    dir.Write("game/ui.shd",
              fixtures::WriteShd("SHD01", {fixtures::EncodeTga(rgba), fixtures::EncodeTga(odd)}));
    platform::paths::InvalidateListings();
    glViewport(0, 0, 64, 64);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 64, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    // The picture 1:1 at the bottom left, and stretched to twice its size and more above it.
    auto draw = [](const CTexture& texture) -> std::vector<uint8_t> {
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(texture.Bind(0));
        for (const auto& [x, y, w, h] :
             {std::array<int, 4>{0, 0, 16, 8}, std::array<int, 4>{0, 16, 40, 20}}) {
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2i(x, y);
            glTexCoord2f(1, 0);
            glVertex2i(x + w, y);
            glTexCoord2f(1, 1);
            glVertex2i(x + w, y + h);
            glTexCoord2f(0, 1);
            glVertex2i(x, y + h);
            glEnd();
        }
        std::vector<uint8_t> pixels(64 * 64 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    struct Built {
        std::vector<uint8_t> drawn;
        GLint minFilter = 0, level1Width = 0, oddWidth = 0;
    };
    auto build = [&](TextureSampling sampling) {
        CTexture texture;
        texture.m_Sampling = sampling;
        EXPECT_TRUE(texture.Load("ui.shd"));
        Built b;
        b.drawn = draw(texture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &b.minFilter);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &b.level1Width);
        EXPECT_TRUE(texture.Bind(1));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &b.oddWidth);
        return b;
    };
    const Built flat = build(TextureSampling::Flat);
    const Built mipmapped = build(TextureSampling::Mipmapped);
    EXPECT_EQ(flat.minFilter, GL_LINEAR);
    EXPECT_EQ(flat.level1Width, 0);
    EXPECT_EQ(flat.oddWidth, 12);
    EXPECT_EQ(mipmapped.minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(mipmapped.level1Width, 8);
    EXPECT_TRUE(flat.drawn == mipmapped.drawn);
    // Something was drawn at all: the picture's first pixel at the bottom left.
    EXPECT_TRUE(std::equal(rgba.pixels.begin(), rgba.pixels.begin() + 3, flat.drawn.begin()));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGL, ScreenshotIsTheDrawnPatternTheRightWayUpAndSameSecondShotsAreKept) {
    if (!LoadJpegLibrary()) GTEST_SKIP() << "no JPEG codec";
    ASSERT_TRUE(platform::InstallEmbeddedStringTable());
    testsupport::ManualClock clock;
    clock.SetUtcTime(2026, 3, 4, 5, 6, 7, 100);
    testsupport::ScopedClock useClock(clock);

    // Quadrants in window coordinates (origin bottom left): red bottom left, green bottom right, blue top
    // left, white top right.
    glViewport(0, 0, 64, 64);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 64, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (int q = 0; q < 4; ++q) {
        const float x = (q % 2) * 32.0f, y = (q / 2) * 32.0f;
        glColor3fv(colours[q]);
        glRecti(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + 32, static_cast<int>(y) + 32);
    }
    glFinish();

    CTexture shots;
    ASSERT_TRUE(shots.SaveScreenshot(64, 64));
    clock.Advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(shots.SaveScreenshot(64, 64));
    clock.Advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(shots.SaveScreenshot(64, 64));

    const std::filesystem::path screen = dir.path() / "Screen";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(screen))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Orvik2026 (year) 3(month) 4(day)5(hour)6 (minute) 7 (second)_1.jpg",
                         "Orvik2026 (year) 3(month) 4(day)5(hour)6 (minute) 7 (second)_2.jpg",
                         "Orvik_2026 (year) 3(month) 4(day)5(hour)6 (minute) 7 (second).jpg"}));

    platform::FileBytes file;
    ASSERT_TRUE(file.Load(screen / names.back()));
    JpegImage image;
    ASSERT_TRUE(JpegDecode(file.Bytes(), image));
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.channels, 3);
    // Decoded rows come bottom first, like the frame buffer: pixel (x, y) counts y from the bottom.
    auto at = [&](int x, int y) {
        const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * 64 + x) * 3];
        return std::array<int, 3>{p[0] > 128, p[1] > 128, p[2] > 128};
    };
    EXPECT_EQ(at(8, 8), (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(at(56, 8), (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(at(8, 56), (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(at(56, 56), (std::array<int, 3>{1, 1, 1}));
    FreeJpegLibrary();
}

TEST_F(TextureGL, NoScreenshotWithoutTheCodec) {
    EXPECT_FALSE(LoadJpegLibrary("libturbojpeg-missing.so.0"));
    CTexture shots;
    EXPECT_FALSE(SaveScreenshot(shots, 64, 64));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Screen" / "x"));
}

}  // namespace
