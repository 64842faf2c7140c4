/*
 * Checks the application's window and its drawing state against a live GL context, then the
 * display mode and extension parsing on plain data. The tests on the AppTest fixture start with
 * the application already open, change its settings or the GL state directly, call one of its
 * passes and read the result back from GL. One of them takes the application down and builds it
 * again for another screen size. The plain tests need no window: they pass in lists and strings
 * and read the process-wide results.
 */
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "client/app/gl_extensions.h"
#include "client/engine/draw_text.h"
#include "client/engine/font_face.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/recording_engine_host.h"

namespace {

using clienttest::AppTest;

// Reads the bytes as they are, without translating line ends. A file that can't be opened gives an
// empty string, so the content checks of the caller fail instead of the read.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reference to an array of 16 lets the compiler refuse a smaller buffer, as GL writes all 16
// floats. They come column by column, so m[12] to m[14] hold the translation.
void ReadMatrix(GLenum which, float (&m)[16]) {
    glGetFloatv(which, m);
}

TEST_F(AppTest, OpensTheConfiguredWindowWithAStencilBuffer) {
    ASSERT_NE(m_app->GetWindow(), nullptr);
    EXPECT_EQ(m_app->GetWindow()->ClientWidth(), 1366);
    EXPECT_EQ(m_app->GetWindow()->ClientHeight(), 768);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GT(stencil, 0);
    EXPECT_EQ(m_app->m_nStencilBits, stencil);

    // The report must land in the state folder, and the next check makes sure that no copy is left
    // in the working directory.
    const std::string info = ReadAll(m_folders->root() / "state" / "gl_Info.txt");
    EXPECT_FALSE(std::filesystem::exists(m_folders->WorkDir() / "gl_Info.txt"));
    // Searching backwards from position 0 can match only at the start, so this tests the first
    // line and not just its presence.
    EXPECT_EQ(info.rfind("OS Version: \n", 0), 0u) << info;
    EXPECT_NE(info.find(reinterpret_cast<const char*>(glGetString(GL_RENDERER))), std::string::npos);
    EXPECT_NE(info.find("Stencil:" + std::to_string(stencil) + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("GL_ARB_multitexture \xea\xb0\xaf\xec\x88\x98:"), std::string::npos) << info;
    EXPECT_NE(info.find("Texture Compression: "), std::string::npos) << info;
    // The horizontal scale is measured against a width of 1360, not 1366, so even this window has
    // a scale slightly above 1 (about 1.0044).
    EXPECT_EQ(m_app->m_fScaleX, 1366.0f / 1360.0f);
    EXPECT_EQ(m_app->m_fScaleY, 1.0f);
}

TEST_F(AppTest, ClearAndSwapShowBlack) {
    // Red is both set and painted first, so black can come only from Clear setting its own clear
    // colour.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_app->Clear();
    // The pixel starts at 9, so a read that wrote nothing would not pass for black.
    unsigned char px[4] = {9, 9, 9, 9};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
}

// The message says 300 x 200, but the viewport must follow m_nWidth and m_nHeight. A height of 0
// is raised to 1, which also keeps the aspect ratio from dividing by zero.
TEST_F(AppTest, ResizeUsesTheSettingsNotTheMessageSize) {
    m_app->m_nWidth = 1024;
    m_app->m_nHeight = 0;
    Send(WM_SIZE, 0, MAKELPARAM(300, 200));
    EXPECT_EQ(m_app->m_nHeight, 1);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 1);

    m_app->m_nWidth = 1366;
    m_app->m_nHeight = 768;
    m_app->Resize();
    float m[16];
    ReadMatrix(GL_PROJECTION_MATRIX, m);
    // The width is stretched by 1.05 before the division: 1366 * 1.05 / 768 is about 1.868.
    const double aspect = 1366.0f * 1.05f / 768.0f;
    // The cotangent of half the 30 degree vertical field of view, about 3.732. With the aspect
    // above, m[0] comes to about 1.998.
    const double f = 1.0 / std::tan(15.0 * M_PI / 180.0);
    EXPECT_NEAR(m[0], f / aspect, 1e-5);
    EXPECT_NEAR(m[5], f, 1e-5);
    // The depth terms for a near plane at 100 and a far plane at 10000: m[10] is about -1.02 and
    // m[14] about -202, hence the wider tolerance there.
    EXPECT_NEAR(m[10], (10000.0 + 100.0) / (100.0 - 10000.0), 1e-5);
    EXPECT_NEAR(m[11], -1.0, 1e-6);
    EXPECT_NEAR(m[14], 2.0 * 10000.0 * 100.0 / (100.0 - 10000.0), 1e-2);
    EXPECT_FLOAT_EQ(m_app->m_fAspect, 1366.0f * 1.05f / 768.0f);
    // Resize must also leave the modelview matrix selected values of the identity: no scale and no
    // shift in x.
    ReadMatrix(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[12], 0.0f);
}

TEST_F(AppTest, Ortho2DPassesRestoreTheMatricesAndState) {
    glMatrixMode(GL_MODELVIEW);
    // Moves the modelview matrix off the identity, so a pass that merely reset it at its end would
    // be noticed.
    glTranslatef(1.0f, 2.0f, 3.0f);
    float before[3][16];
    ReadMatrix(GL_PROJECTION_MATRIX, before[0]);
    ReadMatrix(GL_MODELVIEW_MATRIX, before[1]);
    ReadMatrix(GL_TEXTURE_MATRIX, before[2]);
    for (bool bottomLeft : {true, false}) {
        m_app->BeginOrtho2D(bottomLeft);
        float p[16];
        ReadMatrix(GL_PROJECTION_MATRIX, p);
        EXPECT_NEAR(p[0], 2.0 / 1366.0, 1e-7);
        // The sign gives the direction of y: positive counts up from the bottom edge, negative
        // counts down from the top as window coordinates do.
        EXPECT_NEAR(p[5], bottomLeft ? 2.0 / 768.0 : -2.0 / 768.0, 1e-7);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        m_app->EndOrtho2D();
        float after[16];
        ReadMatrix(GL_PROJECTION_MATRIX, after);
        // Compared bit for bit: the matrix has to be the saved one, not one computed back to
        // nearly the same values.
        EXPECT_EQ(0, std::memcmp(after, before[0], sizeof(after)));
        ReadMatrix(GL_MODELVIEW_MATRIX, after);
        EXPECT_EQ(0, std::memcmp(after, before[1], sizeof(after)));
        ReadMatrix(GL_TEXTURE_MATRIX, after);
        EXPECT_EQ(0, std::memcmp(after, before[2], sizeof(after)));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));  // Light setting 2
        // An unbalanced push or pop of the matrix stacks would show up here as a GL error.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(AppTest, TextPassesOpenTheApplicationsOverlayAndKeepItsLightSetting) {
    // Lighting after a text pass follows the Light setting; a draw that found lighting off leaves it off.
    struct Case {
        // Setting 2 turns lighting back on after the text and setting 3 does not, though lighting
        // was on before in both cases.
        int16_t light;
        bool litBefore;
        bool litAfter;
    } cases[] = {{2, true, true}, {3, true, false}, {2, false, false}};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (const Case& c : cases) {
        m_app->m_nLight = c.light;
        if (c.litBefore)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        GetDrawText().DrawStringInRect("Orvik", 10, 10, 200, 40, white, nullptr, nullptr, 0);
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, c.litAfter) << c.light << " " << c.litBefore;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Rebuilds the whole application, because the text renderer takes its sizes from the screen when
// it is built and the fixture's was built for 1366 x 768.
TEST_F(AppTest, TheTextRendererIsBuiltForTheScreensScale) {
    // A 1920 x 1080 screen: sizes grow by 1920 / 1360, truncated (glyph set 0 at 14, normal font at 16).
    m_composition.reset();
    // Taken down in the reverse order of building: the composition was made from the application
    // and the globals, so it went first, and the application goes before the globals.
    m_app.reset();
    m_globals.reset();  // the old globals uninstall themselves: they go before the new ones come
    m_globals = std::make_unique<CClientGlobals>();  // a renderer not yet built
    std::filesystem::create_directories(m_folders->ConfigFile().parent_path());
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before Open needs the settings.
    std::ofstream(m_folders->ConfigFile())
        << "[SCENE]\nversion=40519\nwidth=1920\nheight=1080\nFullScreen=0\n";
    m_app = std::make_unique<CCorvane>(m_services);
    m_composition.emplace(m_globals->Compose(*m_app));
    ASSERT_TRUE(m_app->Open());
    ASSERT_EQ(m_app->m_nWidth, 1920);
    ASSERT_EQ(&GetDrawText(), &m_globals->m_DrawText);

    testsupport::RecordingUploader sink;
    GlyphSet expected;
    // 1920 / 1360 is about 1.412, so a size of 10 grows to 14.1 and one of 12 to 16.9. Cut off,
    // they are 14 and 16, while rounding would make the second 17.
    ASSERT_TRUE(BuildGlyphSet(ResolveFontFile("arial.ttf", false), 14, expected, sink));
    GlyphSet& built = GetDrawText().GetGlyphSet(0);
    // Advances depend on the glyph size, so equal ones for wide and narrow letters show that the
    // set was built at 14.
    for (char c : std::string("WXg")) EXPECT_EQ(built.Get(c).advance, expected.Get(c).advance) << c;
    CTextRaster normal;
    ASSERT_TRUE(normal.Open("Arial", 16, 400));
    EXPECT_EQ(GetDrawText().NormalRaster()->LineHeight(), normal.LineHeight());
}

TEST(DisplayModes, TheFilterKeepsTheOfferedResolutionsOnceEachByWidth) {
    std::vector<DEVMODE> list;
    // The result is written to the installed list, which is how it reaches the local one without
    // being passed to GetDisplayModes.
    CScopedInstall<std::vector<DEVMODE>> install(list);
    const std::vector<DEVMODE> enumerated = {
        {1920, 1080, 32, 60, 0}, {1366, 768, 16, 60, 0}, {1366, 768, 32, 75, 0},   {1024, 768, 8, 60, 0},
        {1024, 768, 32, 60, 2},  {800, 600, 32, 60, 0},  {2560, 1440, 32, 144, 0}, {1280, 720, 32, 60, 0},
        {1600, 900, 24, 60, 0},  {1024, 768, 32, 70, 0},
    };
    EXPECT_EQ(GetDisplayModes(enumerated), 5);
    // The 8 bit mode and the one with a nonzero last field fall out, which leaves the 70 Hz entry
    // for 1024. For 1366 the first entry stays, although a 32 bit one follows. 800 x 600 and 1280
    // x 720 are not offered at all.
    const std::vector<DEVMODE> expected = {{1024, 768, 32, 70, 0},
                                           {1366, 768, 16, 60, 0},
                                           {1600, 900, 24, 60, 0},
                                           {1920, 1080, 32, 60, 0},
                                           {2560, 1440, 32, 144, 0}};
    EXPECT_EQ(list, expected);
    // Filled once per process: a second call keeps the list.
    EXPECT_EQ(GetDisplayModes({{1366, 768, 32, 60, 0}}), 5);
}

TEST(GLExtensions, WholeWordsOnlyAndTheVersionDigitAfterTheFirstOneDot) {
    EXPECT_EQ(IsWholeWordIn("GL_ARB_multitexture GL_EXT_bgra", "GL_ARB_multitexture"), 1);
    EXPECT_EQ(IsWholeWordIn("GL_EXT_abgr GL_EXT_bgra", "GL_EXT_bgra"), 1);
    EXPECT_EQ(IsWholeWordIn("GL_ARB_multitexture_extra GL_EXT_bgra", "GL_ARB_multitexture"), 0);
    EXPECT_EQ(IsWholeWordIn("XGL_EXT_bgra", "GL_EXT_bgra"), 0);
    // The first hit is only the start of a longer word, so the search has to go on to the second.
    EXPECT_EQ(IsWholeWordIn("GL_ARB_multitexture_x GL_ARB_multitexture", "GL_ARB_multitexture"), 1);
    // An empty name, or one with a space in it, is never a word.
    EXPECT_EQ(IsWholeWordIn("a b", ""), 0);
    EXPECT_EQ(IsWholeWordIn("a b", "a b"), 0);

    struct Case {
        const char* version;
        int gl12, gl13, gl14;
    } cases[] = {
        {"1.5.0", 1, 1, 1},
        {"1.3 Mesa", 1, 1, 0},
        {"1.2", 1, 0, 0},
        {"1.1", 0, 0, 0},
        {"2.1.0", 0, 0, 0},
        {"3.3.0", 0, 0, 0},
        {"4.5 (Compatibility Profile) Mesa 22.1.4", 1, 1, 1},
    };
    // The digit is read after the first "1." anywhere in the string. In "2.1.0" that digit is 0,
    // "3.3.0" has no such place, and the last case finds the 4 in "22.1.4". The flags are
    // process-wide, so each call must also clear what the one before it set.
    for (const Case& c : cases) {
        ReadGLExtensions(c.version, "GL_EXT_bgra");
        const GLExtensionFlags& f = GetGLExtensionFlags();
        EXPECT_EQ(f.gl12, c.gl12) << c.version;
        EXPECT_EQ(f.gl13, c.gl13) << c.version;
        EXPECT_EQ(f.gl14, c.gl14) << c.version;
        EXPECT_EQ(GLExtensionFlag("GL_EXT_bgra"), 1);
        EXPECT_EQ(GLExtensionFlag("GL_EXT_abgr"), 0);
    }
}

TEST_F(AppTest, TheLoaderFindsTheMultitextureEntryPoints) {
    // A driver may lack the extension, and then there are no entry points to find, so the test is
    // skipped rather than failed.
    if (!IsGLExtensionSupported("GL_ARB_multitexture")) GTEST_SKIP() << "driver without multitexture";
    EXPECT_TRUE(m_app->InitMultitexture());
    EXPECT_NE(glext::glActiveTextureARB, nullptr);
    EXPECT_NE(GetLoadedGLProc("glActiveTextureARB"), nullptr);
    EXPECT_EQ(GetGLExtensionFlags().wgl[7], 0);  // no WGL on this platform
}

}  // namespace
