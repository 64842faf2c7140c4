#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/gui_host.h"
#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/items/unstack_item_box.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/gl_readback.h"

namespace communitytest {
namespace {

/// The character page drawn into a real GL context at the base size and at 1920 x 1080 and read back: it
/// stands where its layout puts it at each size and writes the own avatar's name into its first row.
class AvatarInfoGL : public CommunityTest {
protected:
    struct Size {
        int w, h;
    };
    /// The brightest grey level in a rectangle of a picture w pixels wide.
    static int Brightest(const std::vector<uint8_t>& px, int w, int h, int left, int top, int width,
                         int height) {
        int most = 0;
        for (int y = std::max(top, 0); y < std::min(top + height, h); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, w); ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4];
                most = std::max(most, static_cast<int>(std::min({p[0], p[1], p[2]})));
            }
        return most;
    }
};

TEST_F(AvatarInfoGL, ThePageWritesTheOwnNameInItsFirstRowAtEachScreenSize) {
    for (const Size size : {Size{1360, 768}, Size{1920, 1080}}) {
        SCOPED_TRACE(size.w);
        texturetest::GLWindow window = texturetest::MakeGLWindow(size.w, size.h);
        if (!window) GTEST_SKIP() << "no display for a GL context";
        gDrawText glyphs;
        CScopedInstall<gDrawText> glyphsScope{glyphs};
        glViewport(0, 0, size.w, size.h);
        gui.SetScreen(size.w, size.h);
        glyphs.Init(TextScale{});
        CAvatarInfoWnd& info = *main.WindowOf<CAvatarInfoWnd>();
        info.Create();
        info.Open();
        ASSERT_TRUE(info.IsShow());

        glClearColor(0.0f, 0.0f, 0.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        info.OnDraw();
        GetOverlay2D().EndOrtho2D();
        const std::vector<uint8_t> px = testsupport::ReadPixelsTopRowFirst(size.w, size.h);

        // The page's left edge leaves room for the two windows docked right of it; its name row is 30 below
        // its top, which is 64 below the screen's.
        const int left = size.w - ScaleX(254) - ScaleX(221) - ScaleX(253);
        const int nameX = left + ScaleX(60), nameY = ScaleY(64) + ScaleY(30);
        EXPECT_GT(Brightest(px, size.w, size.h, nameX, nameY, ScaleX(120), ScaleY(16)), 150)
            << "no name in the first row";
        // Nothing of the page's text stands left of the page.
        EXPECT_LT(Brightest(px, size.w, size.h, 0, nameY, std::max(left - 2, 0), ScaleY(16)), 40)
            << "text left of the page";
        info.Close(false);
    }
}

TEST_F(AvatarInfoGL, TheFramesFollowTheInterfaceBlendSetting) {
    texturetest::GLWindow window = texturetest::MakeGLWindow(1360, 768);
    if (!window) GTEST_SKIP() << "no display for a GL context";
    gDrawText glyphs;
    CScopedInstall<gDrawText> glyphsScope{glyphs};
    glViewport(0, 0, 1360, 768);
    gui.SetScreen(1360, 768);
    glyphs.Init(TextScale{});
    CAvatarInfoWnd& info = *main.WindowOf<CAvatarInfoWnd>();
    SkillInventory& book = *main.WindowOf<SkillInventory>();
    CUnstackItemBox& unstack = *main.WindowOf<CUnstackItemBox>();
    info.Create();
    book.Init();
    unstack.CreateAt(100, 100);
    // With the setting the back is blended and the frame laid over it; without it the back alone.
    for (const bool blend : {true, false}) {
        SCOPED_TRACE(blend);
        settings.m_bInterfaceBlend = blend;
        info.Open();
        info.PointBox().Show();
        book.Show(false);
        unstack.Show();
        GetOverlay2D().BeginOrtho2D(false);
        info.OnDraw();
        book.OnDraw();
        unstack.OnDraw();
        GetOverlay2D().EndOrtho2D();
        for (const FramePairDraw drawn :
             {info.DrawnFrames(), info.PointBox().DrawnFrames(), unstack.DrawnFrames()}) {
            EXPECT_EQ(drawn.frames, blend ? 2 : 1);
            EXPECT_EQ(drawn.blended, blend);
        }
        EXPECT_EQ(book.IsTitleBlended(), blend);
        info.Close(false);
        book.Close(false);
        unstack.Close(false);
    }
}

// The page is the top-left 1016 x 1556 of its sheets (its "+" looks lie below it): the frames show that part
// stretched over the window, whatever the order the pictures and their part are given in.
TEST_F(AvatarInfoGL, TheFramesShowThePagePartOfTheirSheets) {
    texturetest::GLWindow window = texturetest::MakeGLWindow(1360, 768);
    if (!window) GTEST_SKIP() << "no display for a GL context";
    gDrawText glyphs;
    CScopedInstall<gDrawText> glyphsScope{glyphs};
    glViewport(0, 0, 1360, 768);
    gui.SetScreen(1360, 768);
    glyphs.Init(TextScale{});
    CTextureBank bank;
    gui.gameBank = &bank;
    for (const char* sheet : {"charinfoimg.shd", "charinfoimg2.shd"}) {
        bank.m_Textures[sheet] = texturetest::MakeSolidTexture4x4(40, 60, 90);
        bank.m_Textures[sheet]->m_nWidth = 1024;
        bank.m_Textures[sheet]->m_nHeight = 2048;
    }
    settings.m_bInterfaceBlend = true;
    CAvatarInfoWnd& info = *main.WindowOf<CAvatarInfoWnd>();
    info.Create();
    info.Open();
    GetOverlay2D().BeginOrtho2D(false);
    info.OnDraw();
    GetOverlay2D().EndOrtho2D();
    const FramePairDraw drawn = info.DrawnFrames();
    ASSERT_EQ(drawn.frames, 2);
    for (const CGUIWindow* frame : {drawn.back, drawn.front}) {
        EXPECT_FLOAT_EQ(frame->m_fUL, 0.0f);
        EXPECT_FLOAT_EQ(frame->m_fVT, 1.0f);
        EXPECT_FLOAT_EQ(frame->m_fUR, 1016.0f / 1024.0f);
        EXPECT_FLOAT_EQ(frame->m_fVB, (2048.0f - 1556.0f) / 2048.0f);
        EXPECT_EQ(frame->m_nW, 254);
        EXPECT_EQ(frame->m_nH, 389);
    }
    info.Close(false);
    gui.gameBank = nullptr;
}

}  // namespace
}  // namespace communitytest
