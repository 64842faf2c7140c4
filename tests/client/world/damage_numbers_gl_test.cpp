// The floating numbers' pass drawn into a window and read back: an orthographic world camera with one pixel
// per world unit and the window's centre at the world origin.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "client/base/single_object.h"
#include "client/engine/draw_marks.h"
#include "client/engine/frame.h"
#include "client/world/damage_numbers.h"
#include "tests/client/engine/texture_test_support.h"

namespace {

constexpr int kMarksSize = 128;

class DamageNumbersGL : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kMarksSize, kMarksSize);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        m_digits = texturetest::MakeSolidTexture4x4(255, 0, 0);
        m_marks.SetTextures(m_digits.get(), m_digits.get(), m_digits.get());
    }

    /// The world as the scene leaves it before the pass: its camera, depth test on, black.
    void WorldCamera() {
        glViewport(0, 0, kMarksSize, kMarksSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kMarksSize / 2, kMarksSize / 2, -kMarksSize / 2, kMarksSize / 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    /// A window pixel counted from the top left, as the numbers are laid out.
    static std::array<int, 3> PixelFromTop(int x, int y) {
        uint8_t px[4] = {};
        glReadPixels(x, kMarksSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }

    CFrame m_frame;
    CScopedInstall<CFrame> m_frameScope{m_frame};
    texturetest::GLWindow m_window;
    std::unique_ptr<CTexture> m_digits;
    CDrawMarks m_marks;
};

TEST_F(DamageNumbersGL, ANumberAppearsBelowItsWorldPointInFrontOfTheWorldAndTheSceneStateComesBack) {
    WorldCamera();
    // A wall in front of the number's point: numbers are drawn over everything.
    glColor3f(0, 0, 1);
    glBegin(GL_QUADS);
    glVertex3f(-64, -64, 5);
    glVertex3f(64, -64, 5);
    glVertex3f(64, 64, 5);
    glVertex3f(-64, 64, 5);
    glEnd();
    m_marks.AddMark(0.0f, 0.0f, -5.0f, 0, 0);
    GLdouble projectionBefore[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projectionBefore);

    scene::DrawDamageNumbers(m_marks);
    glFinish();

    // One digit "0" of 20 x 20, its left edge half the mark's width (10) left of the point, below it.
    EXPECT_EQ(PixelFromTop(kMarksSize / 2, kMarksSize / 2 + 10), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(PixelFromTop(kMarksSize / 2 - 8, kMarksSize / 2 + 2), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(PixelFromTop(kMarksSize / 2, kMarksSize / 2 - 10), (std::array<int, 3>{0, 0, 255}))
        << "nothing above the point";
    EXPECT_EQ(PixelFromTop(kMarksSize / 2 + 20, kMarksSize / 2 + 10), (std::array<int, 3>{0, 0, 255}))
        << "nothing right of the digit";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLdouble projectionAfter[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(projectionAfter[i], projectionBefore[i]) << i;
    ASSERT_EQ(m_marks.Marks().size(), 1u);
    EXPECT_EQ(m_marks.Marks().front()->screenX, kMarksSize / 2.0f);
}

TEST_F(DamageNumbersGL, NumbersAgeWithTheFrameAndAreGoneAfterASecond) {
    WorldCamera();
    m_marks.AddMark(0.0f, 0.0f, 0.0f, -40, 0);
    m_frame.m_fFrameStep = 0.6f;
    scene::DrawDamageNumbers(m_marks);
    ASSERT_EQ(m_marks.Marks().size(), 1u);
    EXPECT_FLOAT_EQ(m_marks.Marks().front()->age, 0.6f);
    scene::DrawDamageNumbers(m_marks);
    ASSERT_EQ(m_marks.Marks().size(), 1u) << "past its life, it is dropped by the next pass";
    scene::DrawDamageNumbers(m_marks);
    EXPECT_TRUE(m_marks.Marks().empty());
}

}  // namespace
