/*
 * Checks text measuring, line wrapping, font lookup and glyph drawing. The measuring and wrapping
 * tests replace the font with fixed glyph sizes, so their widths can be added up by hand and need
 * no GL context. The font tests catch log lines through a sink and count uploads with a recorder.
 * The drawing tests open a GL window, skip without a display, and compare pixels read back with
 * places worked out from the glyph metrics.
 */
#include "client/engine/draw_text.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/engine/draw_memory_text.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/gl_readback.h"

namespace {

/// A record with texture names that are not GL objects (released into a recorder, never to GL).
GlyphRecord Glyph(uint32_t glyph, uint32_t outline, int32_t width, int32_t rows, int32_t left, int32_t top,
                  int32_t outlineWidth, int32_t outlineRows, int32_t outlineLeft, int32_t outlineTop,
                  int32_t advance) {
    // One context serves the records of every test and lives until the program exits, so it
    // outlasts the fonts that hold them.
    static CRenderContext names(std::make_shared<testsupport::RecordingReleasePath>());
    GlyphRecord r;
    r.glyphTexture = names.AdoptTexture(glyph);
    r.outlineTexture = names.AdoptTexture(outline);
    r.width = width;
    r.rows = rows;
    r.left = left;
    r.top = top;
    r.outlineWidth = outlineWidth;
    r.outlineRows = outlineRows;
    r.outlineLeft = outlineLeft;
    r.outlineTop = outlineTop;
    r.advance = advance;
    return r;
}

/// Letters 10 wide and 10 tall ('b' 12 tall), a space 5 wide, '.' 3 wide and 2 tall.
void InstallFixedFont(gDrawText& text) {
    // The set is edited in place through this reference, so text measures with the new records
    // from here on.
    GlyphSet& set = text.CurrentGlyphSet();
    set.Clear();
    for (char c = 'a'; c <= 'z'; ++c)
        set.Get(c) = Glyph(1, 2, 8, c == 'b' ? 12 : 10, 1, 10, 12, 14, 0, 12, 10);
    for (char c = 'A'; c <= 'Z'; ++c) set.Get(c) = Glyph(1, 2, 8, 10, 1, 10, 12, 14, 0, 12, 10);
    // The space draws nothing, but its advance of 5 counts twice over: between words, and once
    // more at the end of every measured text.
    set.Get(' ') = Glyph(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5);
    set.Get('.') = Glyph(1, 2, 2, 2, 0, 2, 4, 4, 0, 4, 3);
}

class FixedFont : public ::testing::Test {
protected:
    void SetUp() override { InstallFixedFont(text); }
    // Copies the lines of the latest WrapLines call, so a test can compare them as one list.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (int i = 0; i < text.GetWrappedLineCount(); ++i) out.push_back(text.GetWrappedLine(i));
        return out;
    }
    gDrawText text;
};

TEST_F(FixedFont, TextSizeAddsOneSpaceAndTakesTheSmallestTallGlyph) {
    struct Case {
        std::string text;
        int32_t cx, cy;
    };
    // Widths are the advances plus one space: "ab" is 10 + 10 + 5 = 25, "..." is 9 + 5 = 14. The
    // height starts at 100 and drops to the smallest tall glyph; the dots' two rows do not count,
    // so 100 stays. The last literal is split because a "b" straight after \xA1 would be read as
    // part of the hex escape.
    const Case cases[] = {
        {"ab", 25, 10},
        {"b", 15, 12},
        {"...", 14, 100},
        {"", 5, 100},
        {"a\xB0\xA1"
         "b",
         25, 10},  // a double-byte character measures nothing on the glyph path
    };
    for (const auto& c : cases) {
        TextSize size;
        text.GetTextSize(c.text, size);
        EXPECT_EQ(size.cx, c.cx) << c.text;
        EXPECT_EQ(size.cy, c.cy) << c.text;
    }
}

TEST_F(FixedFont, TextHeightIsTheTallestGlyph) {
    EXPECT_EQ(text.GetTextHeight(""), 0.0f);
    EXPECT_EQ(text.GetTextHeight("ab"), 12.0f);
    // The dots do count here, unlike in the size above: the height is the largest row count of
    // whatever the text holds.
    EXPECT_EQ(text.GetTextHeight("..."), 2.0f);
}

TEST_F(FixedFont, WrapLinesTable) {
    struct Case {
        const char* name;
        std::string text;
        int32_t width;
        std::vector<std::string> lines;
    };
    // "aaaa" measures 45 and "aaaa bbbb" 90, so at 60 the four-letter words stand alone. A text
    // that fits as a whole, as those at 1000 do, is just split at line feeds and keeps its leading
    // spaces.
    const Case cases[] = {
        {"fitting text keeps leading spaces", "  hello", 1000, {"  hello"}},
        {"trailing blanks go", "hello \n ", 1000, {"hello"}},
        {"words move to the next line", "aaaa bbbb cccc", 60, {"aaaa", "bbbb", "cccc"}},
        {"wrapped lines drop leading spaces", "  aaaa bbbb", 60, {"aaaa", "bbbb"}},
        {"a word without a blank keeps growing", "aaaaaaaaaa", 30, {"aaaaaaaaaa"}},
        {"line feeds end lines in a wide text", "aaaa\nbbbb cccc", 60, {"aaaa", "bbbb", "cccc"}},
        {"line feeds end lines in a fitting text", "a\nb", 1000, {"a", "b"}},
        // "aaaa b" measures 60 with the trailing space: one below, at and one above that width.
        {"a line one wider than the box breaks", "aaaa b cccc", 59, {"aaaa", "b", "cccc"}},
        {"a line exactly as wide as the box stays whole", "aaaa b cccc", 60, {"aaaa b", "cccc"}},
        {"a line narrower than the box stays whole", "aaaa b cccc", 61, {"aaaa b", "cccc"}},
    };
    for (const auto& c : cases) {
        // The same object wraps all the cases in turn, so lines left from the one before would
        // show up as extra entries.
        text.WrapLines(c.text, c.width);
        EXPECT_EQ(Lines(), c.lines) << c.name;
    }
}

TEST_F(FixedFont, WrapLinesCapsTheLineCount) {
    std::string parts;
    for (char c = 'a'; c < 'a' + 12; ++c) parts += std::string(parts.empty() ? "" : "\n") + c;
    text.WrapLines(parts, 1000);
    ASSERT_EQ(text.GetWrappedLineCount(), 10);
    // Twelve parts meet ten slots. The first nine keep their places, and the last slot is
    // overwritten by each further part, so it ends with "l" rather than "j".
    EXPECT_EQ(text.GetWrappedLine(9), "l");
    EXPECT_EQ(text.GetWrappedLine(8), "i");

    std::string words;
    for (char c = 'a'; c < 'a' + 12; ++c) words += std::string(words.empty() ? "" : " ") + std::string(4, c);
    text.WrapLines(words, 60);
    // Wrapping a text that is too wide stops after nine lines, and the words from the tenth on are
    // dropped instead of overwriting the last line.
    ASSERT_EQ(text.GetWrappedLineCount(), 9);
    EXPECT_EQ(text.GetWrappedLine(0), "aaaa");
    EXPECT_EQ(text.GetWrappedLine(8), "iiii");
}

TEST_F(FixedFont, WrapLinesStaysInsideItsBuffers) {
    // Both ways of wrapping are taken past the line buffer: 5000 letters in a box they do not fit,
    // then 302 characters that do fit. Each line is cut at kWrapLineBytes, and the rest is dropped
    // without starting another line.
    text.WrapLines(std::string(5000, 'a'), 100);
    ASSERT_EQ(text.GetWrappedLineCount(), 1);
    EXPECT_EQ(text.GetWrappedLine(0).size(), gDrawText::kWrapLineBytes);

    text.WrapLines(std::string(300, 'a') + " b", 1000000);
    ASSERT_EQ(text.GetWrappedLineCount(), 1);
    EXPECT_EQ(text.GetWrappedLine(0).size(), gDrawText::kWrapLineBytes);
}

// A text box's text as it draws it: its wrapping keeps every line inside the box, and only a word wider than
// the box is broken, at characters.
TEST_F(FixedFont, ATextBoxKeepsEveryLineInsideItsWidth) {
    // The box is handed no font of its own, so the fixed one is installed for as long as this test
    // runs.
    CScopedInstall<gDrawText> installed(text);
    const std::string hangul("\xB0\xA1");  // draws nothing on the glyph path, and is never split
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // 60 wide: five letters and the measure's trailing space.
    const Case cases[] = {
        {"words that fit stay whole", "aaaa bbbb cccc", {"aaaa", "bbbb", "cccc"}},
        {"a wider word breaks where it reaches the width",
         std::string(12, 'a') + " bb",
         {"aaaaa", "aaaaa", "aa bb"}},
        {"a text without blanks", std::string(11, 'c'), {"ccccc", "ccccc", "c"}},
        {"a double-byte character stays whole", "aaaaa" + hangul + "aaaaa", {"aaaaa" + hangul, "aaaaa"}},
        {"line feeds stay", "aaaa\nbbbbbbb", {"aaaa", "bbbbb", "bb"}},
        // Four letters and five dots measure 60: a word exactly as wide as the box, and one a dot wider.
        {"a word exactly as wide as the box stays whole", "aaaa..... bb", {"aaaa.....", "bb"}},
        {"a word one dot wider breaks before the dot", "aaaa...... bb", {"aaaa.....", ". bb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawMemoryText box;
        box.SetRect(0, 0, 60, 40);
        box.SetText(c.text);
        const std::string drawn = box.FittedText();
        // The box has already put in its breaks; wrapping its text again at the same width must
        // keep them.
        text.WrapLines(drawn, 60);
        EXPECT_EQ(Lines(), c.lines);
        for (const std::string& line : Lines()) {
            TextSize size;
            text.GetTextSize(line, size);
            EXPECT_LE(size.cx, 60) << line;
        }
    }
}

TEST(InsertBreakSpaces, Table) {
    struct Case {
        const char* name;
        std::string text;
        int32_t extent, max;
        std::string expected;
    };
    // Ten double-byte characters make 20 bytes. At an extent of 200 a byte weighs 10, so a limit
    // of 40 is reached after four bytes, and a blank follows every second character.
    const std::string hangul10 = [] {
        std::string s;
        for (int i = 0; i < 10; ++i) s += "\xB0\xA1";
        return s;
    }();
    std::string hangulBroken;
    for (int i = 0; i < 10; ++i) hangulBroken += std::string("\xB0\xA1") + (i % 2 == 1 ? " " : "");
    // The extent divided by the length gives the width of one character: 300 / 30 = 10, so a limit
    // of 100 puts a blank after every tenth letter, the last ten included.
    const Case cases[] = {
        {"every tenth character", std::string(30, 'a'), 300, 100,
         std::string(10, 'a') + " " + std::string(10, 'a') + " " + std::string(10, 'a') + " "},
        {"a text with blanks is left alone", "aaaa aaaa", 300, 100, "aaaa aaaa"},
        {"a fitting text is left alone", std::string(30, 'a'), 100, 100, std::string(30, 'a')},
        {"empty", "", 0, 100, ""},
        {"double-byte characters weigh two", hangul10, 200, 40, hangulBroken},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gDrawText::InsertBreakSpacesForWidth(c.text, c.extent, c.max), c.expected) << c.name;

    // Room for nine blanks only.
    const std::string many = gDrawText::InsertBreakSpacesForWidth(std::string(200, 'a'), 2000, 100);
    // A blank after every ten letters would make 20, but nine is the limit: 200 + 9 = 209.
    EXPECT_EQ(many.size(), 209u);
}

class FontLogCapture : public ::testing::Test {
protected:
    void SetUp() override {
        SetFontLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // The sink holds a pointer to this fixture, which is destroyed after its test. Left in place,
    // it would write the next log line into a vector that no longer exists.
    void TearDown() override { SetFontLogSink(nullptr); }
    std::vector<std::string> lines;
};

TEST_F(FontLogCapture, WindowsFacesMapToInstalledFonts) {
    for (const char* name : {"arial.ttf", "arialbd.ttf", "verdana.ttf", "app850.fon"}) {
        const auto file = ResolveFontFile(name, false);
        EXPECT_TRUE(std::filesystem::exists(file)) << name;
    }
    // A fallback would have logged a line, so silence shows that each name was matched. The test
    // depends on the fonts installed on the machine.
    EXPECT_TRUE(lines.empty());
}

TEST_F(FontLogCapture, MissingFaceFallsBackWithOneLogLine) {
    EXPECT_EQ(ResolveFontFile("no_such_face_for_test.ttf", true), FallbackFontFile());
    // Asking again gives the same file but must not log again; a missing face that is looked up
    // often would otherwise flood the log.
    EXPECT_EQ(ResolveFontFile("no_such_face_for_test.ttf", true), FallbackFontFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no_such_face_for_test.ttf"), std::string::npos);
}

TEST_F(FontLogCapture, UnopenableFileGivesOneLineAndAnEmptySet) {
    testsupport::RecordingUploader sink;
    GlyphSet set;
    EXPECT_FALSE(BuildGlyphSet("/nonexistent/face.ttf", 12, set, sink));
    // A failed build must leave nothing behind: no records in the set and no textures uploaded.
    EXPECT_TRUE(set.Empty());
    EXPECT_EQ(sink.alphaTextures, 0);
    EXPECT_EQ(lines, std::vector<std::string>{"FT_New_Face error."});
}

TEST_F(FontLogCapture, GlyphSetHasStrokedOutlines) {
    testsupport::RecordingUploader sink;
    GlyphSet set;
    ASSERT_TRUE(BuildGlyphSet(ResolveFontFile("arial.ttf", false), 20, set, sink));
    EXPECT_EQ(set.Glyphs().size(), 128u);
    const GlyphRecord& a = set.Get('A');
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.advance, 0);
    EXPECT_TRUE(a.glyphTexture);
    EXPECT_TRUE(a.outlineTexture);
    // A 2-pixel border on each side.
    EXPECT_GE(a.outlineWidth, a.width + 3);
    // Two pixels on both sides add 4 to the size; asking for 3 leaves one pixel for rounding.
    EXPECT_GE(a.outlineRows, a.rows + 3);
    EXPECT_LE(a.outlineLeft, a.left - 1);
    EXPECT_GE(a.outlineTop, a.top + 1);
    // A space has an advance but no rows, so the drawing code has to accept a glyph without
    // pixels.
    EXPECT_EQ(set.Get(' ').rows, 0);
    EXPECT_GT(set.Get(' ').advance, 0);
    // Records already present are kept.
    const int32_t made = sink.alphaTextures;
    ASSERT_TRUE(BuildGlyphSet(ResolveFontFile("arial.ttf", false), 30, set, sink));
    EXPECT_EQ(set.Get('A').width, a.width);
    EXPECT_GT(sink.alphaTextures, made);
    EXPECT_TRUE(lines.empty());
}

// Glyph-path drawing read back from the framebuffer.
class GlyphDraw : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 160;
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        glViewport(0, 0, kW, kH);
        // The text object is made here rather than with the fixture because Init needs the GL
        // context that was opened above. On a skip it stays null.
        text = std::make_unique<gDrawText>();
        text->Init(TextScale{});
    }
    void Clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    /// Pixels top row first.
    std::vector<uint8_t> Read() { return testsupport::ReadPixelsTopRowFirst(kW, kH); }
    // The left and top edges are inclusive, the right and bottom exclusive. The starting values
    // are inside out, so the first Add sets all four edges and a negative r means that nothing was
    // added.
    struct Box {
        int l = 1 << 20, t = 1 << 20, r = -1, b = -1;
        bool Empty() const { return r < 0; }
        void Add(int x, int y) {
            l = std::min(l, x);
            t = std::min(t, y);
            r = std::max(r, x + 1);
            b = std::max(b, y + 1);
        }
    };
    // Finds the smallest box around the pixels that match; a pixel takes four bytes, and rows run
    // from the top.
    template <typename Pred>
    Box Bounds(const std::vector<uint8_t>& px, Pred pred) {
        Box box;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (pred(&px[(static_cast<size_t>(y) * kW + x) * 4])) box.Add(x, y);
        return box;
    }
    /// Where the glyph quads of one line go with the baseline at (x, y).
    Box Expected(const std::string& s, int x, int y) {
        Box box;
        for (char c : s) {
            const GlyphRecord& g = text->GetGlyph(c);
            if (g.width > 0 && g.rows > 0) {
                // Glyphs are drawn 2 pixels right of and below their metrics. With x = 20, left =
                // 1 and width = 8, the columns 23 and 30 are added, and as Add makes the right
                // edge exclusive, the box runs from 23 to 31.
                box.Add(x + g.left + 2, y - g.top + 2);
                box.Add(x + g.left + 2 + g.width - 1, y - g.top + 2 + g.rows - 1);
            }
            x += g.advance;
        }
        return box;
    }
    // Members are destroyed in reverse order, so the window has to stay declared before text: the
    // textures are then released while their context still exists.
    texturetest::GLWindow m_window;
    std::unique_ptr<gDrawText> text;
};

// Halves rounding down, where plain division rounds towards zero: Half(-3) is -((3 + 1) / 2) = -2,
// not -1. The two differ when a text is wider than its rectangle and the distance to centre it by
// is negative.
int Half(int v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

TEST_F(GlyphDraw, EachModeDrawsWhereTheMetricsPlaceIt) {
    const std::string s = "Hello";
    const int l = 20, t = 30, r = 300, b = 90;
    TextSize size;
    text->GetTextSize(s, size);
    const int space = text->GetGlyph(' ').advance;
    const int lh = static_cast<int>(text->GetTextHeight(s));
    struct Case {
        int mode;
        int x, y;
    };
    // Each row gives the start and baseline expected for a mode. With t = 30 and b = 90, modes 0,
    // 2 and 5 use 30 + 1 + 30 = 61, and mode 8 cuts 62.25 to 62. Mode 4 puts the baseline on the
    // top edge, so its letters stand above the rectangle. Mode 2 takes off a space although the
    // measured width already holds one.
    const Case cases[] = {
        {0, l, t + 1 + Half(b - t)},
        {1, l + Half(r - size.cx - l), Half(size.cy) + Half(b + t) - 1},
        {2, r - space - size.cx, t + 1 + Half(b - t)},
        {3, l, t + size.cy},
        {4, l, t},
        {5, l, t + 1 + Half(b - t)},
        {6, l + Half(r - size.cx - l), Half(size.cy) + Half(b + t) - 1},
        {7, l + Half(r - size.cx - l), t + lh + Half(b - t - lh)},
        {8, l + Half(r - size.cx - l), static_cast<int>(2.25f + static_cast<float>(Half(b - t) + t))},
    };
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t red[4] = {255, 0, 0, 255};
    for (const auto& c : cases) {
        Clear();
        text->DrawStringInRect(s, l, t, r, b, white, red, nullptr, c.mode);
        const auto px = Read();
        // The glyph pass draws white over the border, so the text's own pixels are the near-white ones.
        const Box drawn = Bounds(px, [](const uint8_t* p) { return p[1] > 128 && p[2] > 128; });
        const Box want = Expected(s, c.x, c.y);
        ASSERT_FALSE(drawn.Empty()) << "mode " << c.mode;
        EXPECT_NEAR(drawn.l, want.l, 1) << "mode " << c.mode;
        EXPECT_NEAR(drawn.t, want.t, 1) << "mode " << c.mode;
        EXPECT_NEAR(drawn.r, want.r, 1) << "mode " << c.mode;
        EXPECT_NEAR(drawn.b, want.b, 1) << "mode " << c.mode;
        const Box border = Bounds(px, [](const uint8_t* p) { return p[0] > 128 && p[1] < 64 && p[2] < 64; });
        // A border appears in modes 4, 5 and 6 and must be absent from the others, so the check
        // works in both directions.
        EXPECT_EQ(!border.Empty(), c.mode >= 4 && c.mode <= 6) << "mode " << c.mode;
    }
    Clear();
    // 9 is past the last mode, and such a mode must draw nothing at all.
    text->DrawStringInRect(s, l, t, r, b, white, red, nullptr, 9);
    EXPECT_TRUE(Bounds(Read(), [](const uint8_t* p) { return p[0] > 0; }).Empty());
}

// The outline rings the text evenly: as far out on the left and above as on the right and below, in both
// overlays, and not as a smear up and to the left of it.
TEST_F(GlyphDraw, OutlinesRingTheirGlyphsEvenly) {
    const std::string s = "Hello";
    const uint8_t white[4] = {255, 255, 255, 255};
    struct Case {
        const char* what;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"mode 5, y down",
         [&] {
             const uint8_t red[4] = {255, 0, 0, 255};
             text->DrawStringInRect(s, 20, 30, 300, 90, white, red, nullptr, 5);
         }},
        {"mode 4, y down",
         [&] {
             const uint8_t red[4] = {255, 0, 0, 255};
             text->DrawStringInRect(s, 20, 30, 300, 90, white, red, nullptr, 4);
         }},
        // The outline of the y-up overlay is black: the white text is found first, then everything drawn is
        // looked at on a grey ground.
        {"mode 4, y up", [&] { text->DrawStringColored(s, 20, 80, 255, 255, 255, 255, 4, true); }},
    };
    for (const Case& c : cases) {
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        c.draw();
        const auto px = Read();
        const Box glyphs =
            Bounds(px, [](const uint8_t* p) { return p[0] > 160 && p[1] > 160 && p[2] > 160; });
        // Grey 0.5 is read back as about 127 or 128, so a pixel outside 121 to 135 in some channel
        // has been drawn on. This box therefore holds the letters together with their outline.
        const Box all = Bounds(px, [](const uint8_t* p) {
            return !(p[0] > 120 && p[0] < 136 && p[1] > 120 && p[1] < 136 && p[2] > 120 && p[2] < 136);
        });
        ASSERT_FALSE(glyphs.Empty()) << c.what;
        // The margins between the two boxes are the outline's width on each side. At least 1
        // proves that it is there, and opposite sides may differ by one pixel for rounding.
        const int left = glyphs.l - all.l, right = all.r - glyphs.r, above = glyphs.t - all.t,
                  below = all.b - glyphs.b;
        EXPECT_GE(left, 1) << c.what;
        EXPECT_GE(above, 1) << c.what;
        EXPECT_NEAR(left, right, 1) << c.what;
        EXPECT_NEAR(above, below, 1) << c.what;
    }
}

TEST_F(GlyphDraw, DoubleByteCharactersDrawNothingBetweenTheirNeighbours) {
    Clear();
    text->DrawStringColored("H\xB0\xA1H", 10, 50, 255, 255, 255, 255, 0, false);
    const auto withHangul = Read();
    Clear();
    text->DrawStringColored("HH", 10, 50, 255, 255, 255, 255, 0, false);
    // Comparing whole frames also covers the pen: had the double-byte character moved it, the
    // second H would stand elsewhere.
    EXPECT_EQ(Read(), withHangul);
}

TEST_F(GlyphDraw, ATextFromTheAtlasHasThePixelsOfOneQuadPerGlyph) {
    const std::string s = "Hp 1234, jy!";
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t red[4] = {255, 0, 0, 255};
    auto frames = [&] {
        std::vector<std::vector<uint8_t>> out;
        // Mode 0 draws without a border and mode 4 with one, and the projected text adds a third
        // way of drawing, so the atlas is compared in all of them.
        for (int mode : {0, 4}) {
            Clear();
            text->DrawStringInRect(s, 20, 30, 300, 90, white, red, nullptr, mode);
            out.push_back(Read());
        }
        Clear();
        text->DrawStringProjected(s, 0, 0, 0, 0, 4, 200, 220, 40);
        out.push_back(Read());
        return out;
    };
    // These frames must be taken before the loop below sets the records' atlas places to 0.
    const auto fromAtlas = frames();
    // The same records without their atlas places draw from their own textures.
    GlyphSet& set = text->CurrentGlyphSet();
    // The characters are collected first because Get can add records, as the fixed font's setup
    // relies on, and the container should not be touched while it is being walked.
    std::vector<char> characters;
    for (const auto& entry : set.Glyphs()) characters.push_back(entry.first);
    size_t inAtlas = 0;
    for (char c : characters) {
        if (set.Get(c).atlas) ++inAtlas;
        set.Get(c).atlas = 0;
    }
    // Had few glyphs been in the atlas, both rounds would have drawn from single textures and the
    // comparison would prove nothing.
    ASSERT_GT(inAtlas, 90u);
    const auto perGlyph = frames();
    for (size_t i = 0; i < fromAtlas.size(); ++i) {
        EXPECT_EQ(fromAtlas[i], perGlyph[i]) << "frame " << i;
        // Two black frames would be equal too, so each frame must also hold some bright pixels.
        EXPECT_FALSE(Bounds(fromAtlas[i], [](const uint8_t* p) { return p[0] > 128; }).Empty()) << i;
    }
}

}  // namespace
