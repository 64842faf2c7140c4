// Glyph-path text against its floor: 1,000 short strings drawn per frame through the renderer (an array
// per string), against the same glyph quads drawn from one textured vertex array for the whole frame (the
// glyphs in one atlas), in turns. The floor is laid out here from the string, the font library's bitmaps
// and metrics of the font file and the pen positions, so it owes nothing to the renderer's layout. Needs a
// display (Xvfb); each frame ends with glFinish so the driver's work is counted. Every frame of both sides
// is read back and compared with the other's and with the laid-out text: one differing pixel fails the
// run. Prints the median ratio of the turns.
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/gl_quads.h"
#include "bench/gl_window.h"
#include "client/engine/draw_text.h"
#include "client/engine/font_face.h"
#include "platform/builtins.h"

namespace {

constexpr int kStrings = 1000;
constexpr int kW = 1024, kH = 768;
const std::string kText = "Hp 1234";
constexpr int kLineStep = 10, kLineHeight = 12;
// The size of the normal glyph set, which the renderer draws with, at a UI scale of 1.
constexpr int kPixelHeight = 10;

struct Context {
    std::unique_ptr<bench::GLWindow> window;
    std::unique_ptr<gDrawText> text;
};

Context* GetContext() {
    static Context* context = [] {
        auto* c = new Context;
        c->window = bench::MakeGLWindow("text bench", kW, kH);
        if (!c->window) return c;
        glViewport(0, 0, kW, kH);
        c->text = std::make_unique<gDrawText>();
        c->text->Init(TextScale{});
        return c;
    }();
    return context;
}

// Ten strings a line, lines 10 pixels apart, 70 lines: the strings after the 700th draw over the first ones.
int StringX(int i) {
    return i % 10 * 100;
}
int StringY(int i) {
    return i / 10 % 70 * kLineStep;
}

void GlyphPathFrame(Context* c) {
    const uint8_t white[4] = {255, 255, 255, 255};
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < kStrings; ++i) {
        const auto x = static_cast<float>(StringX(i)), y = static_cast<float>(StringY(i));
        c->text->DrawStringInRect(kText, x, y, x + 100, y + kLineHeight, white, nullptr, nullptr, 0);
    }
    glFinish();
}

/// A character of the font as the font library renders it at the glyph path's size: its coverage bitmap
/// (rows top first), offsets from the pen on the baseline, and advance.
struct FontGlyph {
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

/// The characters of the text rendered by the font library from the font file, at `pixelHeight`; empty when
/// the face cannot be opened or a character not rendered.
std::map<char, FontGlyph> RenderFont(const std::filesystem::path& file, int pixelHeight,
                                     const std::string& text) {
    std::map<char, FontGlyph> glyphs;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return glyphs;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight));
        for (const char ch : text) {
            if (glyphs.count(ch)) continue;
            if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)), FT_LOAD_RENDER) !=
                0) {
                glyphs.clear();
                break;
            }
            const FT_GlyphSlot slot = face->glyph;
            FontGlyph g;
            g.width = static_cast<int>(slot->bitmap.width);
            g.rows = static_cast<int>(slot->bitmap.rows);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.advance = static_cast<int>(slot->advance.x / 64);
            for (int y = 0; y < g.rows; ++y) {
                const unsigned char* row =
                    slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
                g.coverage.insert(g.coverage.end(), row, row + g.width);
            }
            glyphs[ch] = std::move(g);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return glyphs;
}

/// The floor: the text laid out here from the font (the glyph path's rule for a rectangle in mode 0: the
/// baseline at top + 1 + half the height, halves rounded down; each glyph's quad at pen + left + 2,
/// baseline - top + 2; the pen moves by the advance), every glyph's coverage in one atlas texture, drawn
/// from one textured vertex array with one glDrawArrays in the same y-down 2D pass and with the same
/// triangles as the path draws.
class GlyphArray {
public:
    bool Build() {
        const std::map<char, FontGlyph> font =
            RenderFont(ResolveFontFile("arial.ttf", false), kPixelHeight, kText);
        if (font.empty()) return false;
        // The atlas: one row of glyphs, a texel of space around each so that no filtering reaches over.
        struct Placed {
            int x;
            const FontGlyph* glyph;
        };
        std::map<char, Placed> placed;
        int atlasW = 1, atlasH = 1;
        for (const auto& [ch, g] : font) {
            if (g.width <= 0 || g.rows <= 0) continue;
            placed[ch] = {atlasW, &g};
            atlasW += g.width + 1;
            atlasH = std::max(atlasH, g.rows + 2);
        }
        std::vector<uint8_t> atlas(static_cast<size_t>(atlasW) * atlasH, 0);
        for (const auto& [ch, p] : placed)
            for (int y = 0; y < p.glyph->rows; ++y)
                std::copy_n(&p.glyph->coverage[static_cast<size_t>(y) * p.glyph->width], p.glyph->width,
                            &atlas[static_cast<size_t>(y + 1) * atlasW + p.x]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glGenTextures(1, &m_nAtlas);
        glBindTexture(GL_TEXTURE_2D, m_nAtlas);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlasW, atlasH, 0, GL_ALPHA, GL_UNSIGNED_BYTE, atlas.data());

        for (int i = 0; i < kStrings; ++i) {
            const int left = StringX(i), top = StringY(i), bottom = top + kLineHeight;
            const int baseline = top + 1 + HalfDown(bottom - top);
            int pen = left;
            for (const char ch : kText) {
                const FontGlyph& g = font.at(ch);
                if (const auto p = placed.find(ch); p != placed.end()) {
                    const auto x = static_cast<float>(pen + g.left + 2),
                               y = static_cast<float>(baseline - g.top + 2);
                    const auto w = static_cast<float>(g.width), h = static_cast<float>(g.rows);
                    const float u0 = static_cast<float>(p->second.x) / atlasW,
                                u1 = static_cast<float>(p->second.x + g.width) / atlasW;
                    const float v0 = 1.0f / atlasH, v1 = static_cast<float>(1 + g.rows) / atlasH;
                    // Top left, bottom left, bottom right; top right, top left, bottom right.
                    const float corners[6][4] = {{u0, v0, x, y},         {u0, v1, x, y + h},
                                                 {u1, v1, x + w, y + h}, {u1, v0, x + w, y},
                                                 {u0, v0, x, y},         {u1, v1, x + w, y + h}};
                    for (const auto& c : corners) m_Triangles.Add({c[0], c[1], 1, 1, 1, 1, c[2], c[3], 0});
                }
                pen += g.advance;
            }
        }
        return m_Triangles.Vertices() > 0;
    }

    void Frame() const {
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, kW, kH, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_Triangles.Draw(m_nAtlas, GL_TRIANGLES);
        glFinish();
    }
    size_t Glyphs() const { return m_Triangles.Vertices() / 6; }

private:
    static int HalfDown(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
    bench::QuadArray m_Triangles;
    GLuint m_nAtlas = 0;
};

/// What differs between the glyph path's picture and the text laid out from the font: empty when nothing.
std::string Differences(const std::vector<uint8_t>& drawn, const std::vector<uint8_t>& expected) {
    if (drawn.size() != expected.size()) return "the picture has another size";
    size_t count = 0, first = 0;
    for (size_t i = 0; i < drawn.size(); i += 4)
        if (!std::equal(&drawn[i], &drawn[i] + 3, &expected[i]) && count++ == 0) first = i / 4;
    if (count == 0) return {};
    // Rows of the read-back picture run from the bottom; the strings' places from the top.
    const size_t x = first % kW, y = kH - 1 - first / kW;
    return std::to_string(count) + " pixels differ from the text laid out from the font, the first at x " +
           std::to_string(x) + ", y " + std::to_string(y) + " from the top left";
}

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    Context* c = GetContext();
    if (!c->text) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    GlyphArray floor;
    if (!floor.Build()) {
        std::fprintf(stderr, "the font could not be rendered\n");
        return 1;
    }
    // The picture the text makes, drawn once untimed: every frame of the glyph path is checked against it.
    bench::PoisonFrame();
    floor.Frame();
    const std::vector<uint8_t> expected = bench::ReadBackFrame(kW, kH);
    benchratio::Options options;
    options.what = "1,000 strings";
    // A single differing pixel fails the run.
    const auto r = benchratio::InTurns<std::vector<uint8_t>>(
        options,
        {"glyph path", [&] { GlyphPathFrame(c); }, [] { return bench::ReadBackFrame(kW, kH); },
         bench::PoisonFrame,
         [&](const std::vector<uint8_t>& p) {
             const std::string wrong = Differences(p, expected);
             return wrong.empty() ? bench::Blank(p) : wrong;
         }},
        {"one vertex array", [&] { floor.Frame(); }, [] { return bench::ReadBackFrame(kW, kH); },
         bench::PoisonFrame});
    std::printf("%zu glyphs a frame\n", floor.Glyphs());
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
