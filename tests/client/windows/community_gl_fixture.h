#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "client/engine/draw_text.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/community_fixture.h"

namespace communitytest {

/// The community windows drawn into a real GL context at the base size, with the text renderer they draw
/// through; skipped without a display.
class CommunityGLTest : public CommunityTest {
protected:
    static constexpr int kW = 1360, kH = 768;

    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        CommunityTest::SetUp();
        glViewport(0, 0, kW, kH);
        gui.SetScreen(kW, kH);
        glyphs.Init(TextScale{});
    }
    void TearDown() override {
        if (m_window) CommunityTest::TearDown();
    }

    texturetest::GLWindow m_window;
    gDrawText glyphs;
    CScopedInstall<gDrawText> glyphsScope{glyphs};
};

}  // namespace communitytest
