/*
 * Exercises the text image cache: when a drawing request reuses an image, when it makes another,
 * and when a sweep drops one. The fixture replaces the clock with a manual one, so expiry is
 * driven by Advance followed by SweepTextImages rather than by waiting. Other tests read the RGBA
 * pixels of the images directly to check glyphs, borders and alignment. The last test draws
 * through GL and reads the screen back, and is skipped when no window can be made.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <GL/gl.h>
#include "client/base/rgba.h"
#include "client/engine/draw_text.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/fake_clock.h"

namespace {

using std::chrono::milliseconds;

// The memory-bitmap path without a GL context: images are made and cached, not blitted.
class TextImages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(text.NormalRaster()->Open("Arial", 14, 400));
        text.SelectNormalFont();
        text.ResetColors();
    }
    // The box is 120 by 20 wherever it is placed, which fixes the pixel counts and column numbers
    // used below.
    TextImage* Make(const std::string& s, int x = 0, int y = 0) {
        return text.GetTextImage(s, x, y, x + 120, y + 20);
    }
    static int CountColor(const TextImage& image, Rgba color) {
        int n = 0;
        // Steps one RGBA pixel at a time. Adding 4 to i, instead of subtracting it from the size,
        // keeps the unsigned comparison right for an empty image.
        for (size_t i = 0; i + 4 <= image.pixels.size(); i += 4)
            if (std::equal(color.begin(), color.end(), image.pixels.begin() + static_cast<ptrdiff_t>(i))) ++n;
        return n;
    }
    // The order of these members matters: the manual clock is in place before text is constructed
    // and stays until text is destroyed.
    testsupport::ManualClock clock;
    testsupport::ScopedClock scoped{clock};
    gDrawText text;
};

TEST_F(TextImages, SameTextAtTwoPositionsSharesOneImage) {
    TextImage* first = Make("hello", 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Make("hello", 50, 40), first);
    EXPECT_EQ(text.TextImageCount(), 1u);
    // The shared image carries the position of the latest request, so a cache hit must still
    // update the request.
    EXPECT_EQ(first->request.left, 50);
}

TEST_F(TextImages, ColourOrModeChangeMakesAnotherImage) {
    TextImage* white = Make("hello");
    text.SetTextColor(255, 0, 0, 255);
    TextImage* red = Make("hello");
    EXPECT_NE(white, red);
    EXPECT_EQ(text.TextImageCount(), 2u);
    text.SetMode(1);
    EXPECT_NE(Make("hello"), red);
    EXPECT_EQ(text.TextImageCount(), 3u);
    // Text and mode are unchanged from the previous image; the background colour alone is enough
    // to need a new one.
    text.SetBkColor(1, 0, 0, 0);
    Make("hello");
    EXPECT_EQ(text.TextImageCount(), 4u);
}

TEST_F(TextImages, NothingForEmptyTextOrNoArea) {
    EXPECT_EQ(Make(""), nullptr);
    // Left and right are both 10, so the box has no width. Neither refused request may leave an
    // entry in the cache.
    EXPECT_EQ(text.GetTextImage("a", 10, 10, 10, 30), nullptr);
    EXPECT_EQ(text.TextImageCount(), 0u);
}

TEST_F(TextImages, KeysFollowTheFirstTwoBytes) {
    EXPECT_EQ(gDrawText::TextImageKey(""), -1);
    EXPECT_EQ(gDrawText::TextImageKey("a"), 'a');
    EXPECT_EQ(gDrawText::TextImageKey("ab"), 'a' + 'b');
    // Bytes count as signed: 0xB0 is 176 - 256 = -80 and 0xA1 is 161 - 256 = -95. Since the key is
    // a sum, "ab" and "ba" share one, so equal keys do not prove equal text.
    EXPECT_EQ(gDrawText::TextImageKey("\xB0\xA1"), -80 + -95);
}

TEST_F(TextImages, ExpiryAfterNineSecondsOfDisuse) {
    struct Case {
        int lastAfter;
        size_t left;
    };
    // Disuse adds up to 6999 + 2000 = 8999 ms, which keeps the image, or 7000 + 2000 = 9000 ms,
    // which drops it. The sweep in between must not restart the count.
    for (const Case c : {Case{6999, 1}, Case{7000, 0}}) {
        text.ClearTextImages();
        Make("hello");
        Make("hello");  // drawn again: now in use
        text.SweepTextImages();
        clock.Advance(milliseconds(c.lastAfter));
        text.SweepTextImages();
        EXPECT_EQ(text.TextImageCount(), 1u);
        clock.Advance(milliseconds(2000));
        text.SweepTextImages();
        EXPECT_EQ(text.TextImageCount(), c.left) << c.lastAfter + 2000 << " ms";
        clock.Advance(milliseconds(60000));
        text.SweepTextImages();
    }
}

TEST_F(TextImages, CrowdedCacheExpiresAfterHalfTheTime) {
    // Above 60 images the limit falls from 9000 to 4500 ms. All 61 must go in the one sweep, so
    // the shorter limit has to last even when removals bring the count back to 60.
    for (int count : {60, 61}) {
        text.ClearTextImages();
        for (int i = 0; i < count; ++i) {
            Make("t" + std::to_string(i));
            Make("t" + std::to_string(i));
        }
        text.SweepTextImages();
        clock.Advance(milliseconds(4500));
        text.SweepTextImages();
        EXPECT_EQ(text.TextImageCount(), count == 60 ? 60u : 0u) << count;
        clock.Advance(milliseconds(60000));
        text.SweepTextImages();
    }
}

TEST_F(TextImages, ImageNotDrawnAgainGoesAtTheNextSweep) {
    // Drawn once only, unlike the expiry tests above, which draw twice to mark the image as in
    // use. Two seconds are then enough to lose it.
    Make("once");
    text.SweepTextImages();
    clock.Advance(milliseconds(2000));
    text.SweepTextImages();
    EXPECT_EQ(text.TextImageCount(), 0u);
}

TEST_F(TextImages, HangulTextRendersGlyphs) {
    text.SetTextColor(10, 20, 30, 255);
    TextImage* image = Make("\xC7\xD1\xB1\xDB");  // two Hangul syllables in CP949
    ASSERT_NE(image, nullptr);
    EXPECT_GT(CountColor(*image, {10, 20, 30, 255}), 20);
    EXPECT_EQ(image->pixels.size(), 120u * 20u * 4u);
}

TEST_F(TextImages, BorderModeAndUndrawnModes) {
    text.SetTextColor(10, 20, 30, 255);
    text.SetMode(4);
    TextImage* bordered = Make("Hi");
    ASSERT_NE(bordered, nullptr);
    EXPECT_GT(CountColor(*bordered, {10, 20, 30, 255}), 5);
    // Mode 4 leaves both text-coloured and opaque black pixels, the black ones forming the border.
    EXPECT_GT(CountColor(*bordered, {0, 0, 0, 255}), 5);
    for (int mode : {5, 6, 8}) {
        text.SetMode(mode);
        // These modes still yield an image, just one without text pixels, so callers get no null
        // for them.
        TextImage* empty = Make("Hi");
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(CountColor(*empty, {10, 20, 30, 255}), 0) << mode;
    }
}

TEST_F(TextImages, AlignmentModesPlaceTheText) {
    auto columns = [this](int mode) {
        text.SetMode(mode);
        TextImage* image = Make("ab");
        // Start values that fail the checks below if no opaque pixel is found: first stays at
        // 1048576 and last at -1.
        int first = 1 << 20, last = -1;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 120; ++x)
                if (image->pixels[(static_cast<size_t>(y) * 120 + x) * 4 + 3] == 255) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    const auto left = columns(0);
    const auto centre = columns(1);
    const auto right = columns(2);
    EXPECT_LE(left.first, 7);
    EXPECT_NEAR((centre.first + centre.second) / 2, 60, 3);
    EXPECT_GE(right.second, 110);
}

TEST(TextImageBlit, HangulTextReachesTheScreen) {
    auto window = texturetest::MakeGLWindow(128, 64);
    if (!window) GTEST_SKIP() << "no display for a GL context";
    glViewport(0, 0, 128, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the top left with y growing downwards, one unit per pixel, so the text
    // position (10, 10) can be compared with pixel rows.
    glOrtho(0, 128, 64, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    gDrawText text;
    ASSERT_TRUE(text.NormalRaster()->Open("Arial", 14, 400));
    text.SelectNormalFont();
    text.DrawStringWithColor("\xC7\xD1\xB1\xDB", 10, 10, 255, 0, 0, 255, 0);
    std::vector<uint8_t> px(128 * 64 * 4);
    glReadPixels(0, 0, 128, 64, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    TextSize size;
    text.GetPaddedTextExtent("\xC7\xD1\xB1\xDB", size);
    int inside = 0, outside = 0;
    for (int row = 0; row < 64; ++row)
        for (int x = 0; x < 128; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(row) * 128 + x) * 4];
            // Counts only pixels that are strongly red; fainter glyph edges and the black
            // background are passed over.
            if (p[0] < 200 || p[1] > 50) continue;
            // glReadPixels returns the bottom row first, so row 63 is y = 0 on the screen.
            const int y = 63 - row;  // from the top
            (x >= 10 && x < 10 + size.cx && y >= 10 && y < 10 + size.cy ? inside : outside)++;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

}  // namespace
