#include "client/engine/draw_tool.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine/draw_memory_text.h"
#include "client/engine/draw_multi_text.h"
#include "client/engine/draw_text.h"
#include "tests/client/engine/texture_test_support.h"

namespace {

TEST(DrawToolLineCount, Table) {
    // Ten pixels a byte.
    auto width = [](std::string_view s) { return static_cast<int32_t>(s.size()) * 10; };
    struct Case {
        std::string text;
        int32_t width;
        int32_t lines;
    };
    const Case cases[] = {
        {std::string(25, 'a'), 100, 3},
        {std::string(5, 'a'), 100, 1},
        {"a\nb", 100, 3},
        {std::string(25, 'a') + "\nb", 100, 5},
        {"", 100, 0},
        {std::string(10, 'a'), 100, 1},
        {"abc", 0, 30},  // a zero width counts as one pixel, never a division by zero
        // The search for the next line feed starts a byte after the piece's start: a line feed that opens
        // the text, or follows another, belongs to the piece it opens.
        {"\nab", 100, 1},
        {"a\n\nb", 100, 3},
        {"a\n\n\nb", 100, 5},
        {"ab\n", 100, 2},
        {"a\n\n" + std::string(10, 'b'), 100, 4},  // "\n" and ten b measure 110 pixels: two lines
    };
    for (const auto& c : cases) EXPECT_EQ(CDrawTool::GetLineCount(c.text, c.width, width), c.lines) << c.text;
}

TEST(DrawToolZoom, StaysBetweenZeroAndNine) {
    CDrawTool tool;
    EXPECT_EQ(tool.GetZoomStep(), 7);
    for (int i = 0; i < 5; ++i) tool.ZoomStepUp();
    EXPECT_EQ(tool.GetZoomStep(), 9);
    for (int i = 0; i < 12; ++i) tool.ZoomStepDown();
    EXPECT_EQ(tool.GetZoomStep(), 0);
}

/// The renderer the boxes measure and draw with, installed for the test.
class TextTest : public ::testing::Test {
protected:
    gDrawText text;
    CScopedInstall<gDrawText> m_textScope{text};
};

class DrawMemoryTextBox : public TextTest {};

TEST_F(DrawMemoryTextBox, SetTextSizesTheBoxByItsLines) {
    struct Case {
        const char* name;
        int32_t width;
        TextSize extent;
        RectF rect;
    };
    const Case cases[] = {
        {"three lines", 100, {250, 14}, {10, 20, 110, 79}},
        {"unset width takes the text's", 0, {250, 14}, {10, 20, 260, 20 + 2 * 18 + 5}},
        {"empty extent is one line", 100, {0, 14}, {10, 20, 110, 38}},
    };
    for (const auto& c : cases) {
        CDrawMemoryText box;
        box.SetMeasure([&](std::string_view) { return c.extent; });
        box.SetRect(10, 20, c.width, 30);
        box.SetText("some text");
        EXPECT_TRUE(box.IsShown()) << c.name;
        EXPECT_EQ(box.GetRect().left, c.rect.left) << c.name;
        EXPECT_EQ(box.GetRect().top, c.rect.top) << c.name;
        EXPECT_EQ(box.GetRect().right, c.rect.right) << c.name;
        EXPECT_EQ(box.GetRect().bottom, c.rect.bottom) << c.name;
    }
    CDrawMemoryText box;
    box.ChangeText("");
    EXPECT_FALSE(box.IsShown());
    box.ChangeText("x");
    EXPECT_TRUE(box.IsShown());
    EXPECT_EQ(box.GetText(), "x");
}

class MultiText : public TextTest {
protected:
    void SetUp() override { ASSERT_TRUE(GetDrawText().NormalRaster()->Open("Arial", 14, 400)); }
    void TearDown() override { GetDrawText().NormalRaster()->Close(); }
};

TEST_F(MultiText, IndexesOutsideTheTenLinesAreRefused) {
    CDrawMultiText multi;
    EXPECT_FALSE(multi.SetLineText(10, "x"));
    EXPECT_FALSE(multi.SetLineText(-1, "x"));
    EXPECT_TRUE(multi.SetLineText(2, "c"));
    EXPECT_TRUE(multi.SetLineText(0, "a"));
    EXPECT_TRUE(multi.SetLineText(0, "a again"));
    EXPECT_EQ(multi.GetLineCount(), 3);
}

TEST_F(MultiText, LineZeroFillsTheLowestRows) {
    CDrawMultiText multi;
    multi.SetWidth(200);
    multi.SetLineText(0, "Red line");
    multi.SetLineColor(0, 255, 0, 0, 255);
    multi.SetLineText(1, "Green line");
    multi.SetLineColor(1, 0, 255, 0, 255);
    multi.Measure();
    ASSERT_GT(multi.GetTotalHeight(), 0);
    ASSERT_TRUE(multi.Render());
    const auto& image = multi.GetImage();
    const int h0 = multi.GetLineHeight(0);
    int redBelow = 0, greenBelow = 0, redAbove = 0, greenAbove = 0;
    for (int row = 0; row < multi.GetTotalHeight(); ++row)
        for (int x = 0; x < 200; ++x) {
            const uint8_t* p = &image[(static_cast<size_t>(row) * 200 + x) * 4];
            const bool red = p[0] == 255 && p[3] == 255, green = p[1] == 255 && p[3] == 255;
            (row < h0 ? redBelow : redAbove) += red;
            (row < h0 ? greenBelow : greenAbove) += green;
        }
    EXPECT_GT(redBelow, 10);
    EXPECT_GT(greenAbove, 10);
    EXPECT_EQ(redAbove, 0);
    EXPECT_EQ(greenBelow, 0);

    CDrawMultiText empty;
    empty.Measure();
    EXPECT_FALSE(empty.Render());
}

// Inside its line too the rows go bottom up: a line of underscores, drawn low in its box, has its ink in
// the lowest rows of the line's part of the image.
TEST_F(MultiText, EachLinesRowsGoFromItsBottomRowUp) {
    CDrawMultiText multi;
    multi.SetWidth(120);
    multi.SetLineText(0, "__________");
    multi.SetLineColor(0, 255, 0, 0, 255);
    multi.Measure();
    const int h = multi.GetLineHeight(0);
    ASSERT_GT(h, 4);
    ASSERT_TRUE(multi.Render());
    const auto& image = multi.GetImage();
    int lower = 0, upper = 0;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < 120; ++x) {
            const uint8_t* p = &image[(static_cast<size_t>(row) * 120 + x) * 4];
            if (p[0] == 255 && p[3] == 255) (row < h / 2 ? lower : upper) += 1;
        }
    EXPECT_GT(lower, 10);
    EXPECT_EQ(upper, 0);
}

// Primitives read back under a display, in an overlay with the y axis down.
class ToolDraw : public TextTest {
protected:
    static constexpr int kW = 64, kH = 64;
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kW, kH, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    /// Red channel of pixel (x, y), y counted from the top.
    int Red(int x, int y) {
        uint8_t p[4] = {};
        glReadPixels(x, kH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return p[0];
    }
    texturetest::GLWindow m_window;
    CDrawTool tool;
};

TEST_F(ToolDraw, FillRectCoversItsArea) {
    tool.FillRect(10, 10, 30, 20, 255, 0, 0, 255);
    EXPECT_EQ(Red(15, 15), 255);
    EXPECT_EQ(Red(29, 19), 255);
    EXPECT_EQ(Red(35, 15), 0);
    EXPECT_EQ(Red(15, 25), 0);
}

TEST_F(ToolDraw, DrawRectDrawsOnlyTheBorder) {
    tool.DrawRect(10, 10, 40, 40, 255, 0, 0, 255, 1.0f);
    EXPECT_EQ(Red(25, 25), 0);
    int border = 0;
    for (int d = -1; d <= 1; ++d) border = std::max(border, Red(25, 10 + d));
    EXPECT_EQ(border, 255);
}

TEST_F(ToolDraw, FramePixelsLeaveTheInsideClear) {
    // Raster positions are the lower-left corner of the block in window rows: y 40 in the overlay.
    tool.DrawFramePixels(10, 40, 20, 20, 255, 0, 0, 255, 3);
    EXPECT_EQ(Red(11, 38), 255);
    EXPECT_EQ(Red(20, 30), 0);
    EXPECT_EQ(Red(28, 22), 255);
    glClear(GL_COLOR_BUFFER_BIT);
    tool.DrawFramePixels(10, 40, 20, 20, 255, 0, 0, 255, 10);
    EXPECT_EQ(Red(20, 30), 255);
}

}  // namespace
