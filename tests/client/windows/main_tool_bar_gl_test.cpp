#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/gui/gui_host.h"
#include "client/windows/character/main_tool_bar.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/skill_book_fixture.h"
#include "tests/support/gl_readback.h"

namespace skillbooktest {
namespace {

// The toolbar's gauges drawn into a real GL context at the base size and read back.
class ToolBarGaugeGL : public SkillBookTest {
protected:
    static constexpr int kW = 1360, kH = 768;

    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        SkillBookTest::SetUp();
        glViewport(0, 0, kW, kH);
        guiHost.SetScreen(kW, kH);
        text.Init(TextScale{});
        TPrivData& own = Own();
        own.UpdateParamByRing(0, 0, 0, 1, 1);
        own.SetLevel(10);
        own.UpdateMaxHP(1);
        own.UpdateMaxMP(1);
        own.UpdateMaxSP(1);
        toolBar.Create();
    }
    std::vector<uint8_t> DrawAndRead() {
        glClearColor(0.8f, 0.8f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        toolBar.OnDraw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) {
        return &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
    }

    texturetest::GLWindow m_window;
    gDrawText text;
    CScopedInstall<gDrawText> textScope{text};
    CMainToolBar toolBar{main};
};

TEST_F(ToolBarGaugeGL, TheHPBarFillsToItsShareAndAnEmptyMPBarShowsOnlyItsBackground) {
    Own().SetHP(static_cast<float>(Own().GetMaxHP()) / 2);
    Own().SetMP(0);
    const std::vector<uint8_t> px = DrawAndRead();
    // Bars of 193 pixels from x 35; HP in the row from y 8, MP from y 22; below the highlight strip.
    const uint8_t* hpStart = At(px, 45, 15);
    EXPECT_GT(hpStart[0], 150);
    EXPECT_LT(hpStart[1], 40);
    const uint8_t* hpEnd = At(px, 215, 15);
    EXPECT_GT(hpEnd[1], 100) << "the fill passes half the bar";
    EXPECT_NEAR(hpEnd[0], hpEnd[1], 10) << "the empty part is the grey background";
    const uint8_t* mpStart = At(px, 45, 29);
    EXPECT_NEAR(mpStart[0], mpStart[2], 10) << "an empty MP bar has no blue fill";
    EXPECT_LT(mpStart[0], 190) << "the background darkens the bar";
}

}  // namespace
}  // namespace skillbooktest
