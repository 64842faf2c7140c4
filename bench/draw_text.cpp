// Glyph-path text against its floor: 1,000 short strings drawn per frame through the renderer (an array
// per string), against the same glyph quads drawn from one textured vertex array for the whole frame (the
// glyphs in one atlas), in turns. Needs a display (Xvfb); each frame ends with glFinish so the driver's
// work is counted. Every frame of both sides is read back and compared: one differing pixel fails the run.
// Prints the median ratio of the turns.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/gl_quads.h"
#include "bench/gl_window.h"
#include "client/engine/draw_text.h"
#include "platform/builtins.h"

namespace {

constexpr int kStrings = 1000;
constexpr int kW = 1024, kH = 768;
const std::string kText = "Hp 1234";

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

void GlyphPathFrame(Context* c) {
    const uint8_t white[4] = {255, 255, 255, 255};
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < kStrings; ++i) {
        const float x = static_cast<float>((i % 10) * 100);
        const float y = static_cast<float>((i / 10) % 70 * 10);
        c->text->DrawStringInRect(kText, x, y, x + 100, y + 12, white, nullptr, nullptr, 0);
    }
    glFinish();
}

/// The floor: the very glyph quads the path drew (their window positions taken once through GL feedback),
/// every glyph's coverage copied into one atlas texture, drawn from one textured vertex array with one
/// glDrawArrays.
class GlyphArray {
public:
    using Vertex = bench::QuadArray::Vertex;

    bool Build(Context* c) {
        // The atlas: one row of glyphs, a texel of space between them so that no filtering reaches over.
        struct Placed {
            int x, w, h;
        };
        std::map<char, Placed> placed;
        int atlasW = 1, atlasH = 1;
        for (char ch : kText) {
            const GlyphRecord& g = c->text->GetGlyph(ch);
            if (!g.glyphTexture || g.width <= 0 || g.rows <= 0 || placed.count(ch)) continue;
            placed[ch] = {atlasW, g.width, g.rows};
            atlasW += g.width + 1;
            atlasH = std::max(atlasH, g.rows + 2);
        }
        std::vector<uint8_t> atlas(static_cast<size_t>(atlasW) * atlasH, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (const auto& [ch, p] : placed) {
            std::vector<uint8_t> coverage(static_cast<size_t>(p.w) * p.h);
            glBindTexture(GL_TEXTURE_2D, c->text->GetGlyph(ch).glyphTexture.Name());
            glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, coverage.data());
            for (int y = 0; y < p.h; ++y)
                std::copy_n(&coverage[static_cast<size_t>(y) * p.w], p.w,
                            &atlas[static_cast<size_t>(y + 1) * atlasW + p.x]);
        }
        glGenTextures(1, &m_nAtlas);
        glBindTexture(GL_TEXTURE_2D, m_nAtlas);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlasW, atlasH, 0, GL_ALPHA, GL_UNSIGNED_BYTE, atlas.data());

        // The path's triangles in window coordinates; each glyph with a texture is two of them, in the
        // order of the strings and their characters.
        std::vector<GLfloat> buffer(4u << 20);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
        glRenderMode(GL_FEEDBACK);
        GlyphPathFrame(c);
        const GLint n = glRenderMode(GL_RENDER);
        std::vector<char> order;
        for (int i = 0; i < kStrings; ++i)
            for (char ch : kText)
                if (placed.count(ch)) order.push_back(ch);
        size_t triangle = 0;
        constexpr int kVertex = 11;  // x y z, r g b a, s t r q
        for (GLint i = 0; i < n;) {
            if (static_cast<GLenum>(buffer[static_cast<size_t>(i++)]) != GL_POLYGON_TOKEN) return false;
            const int count = static_cast<int>(buffer[static_cast<size_t>(i++)]);
            if (count != 3 || triangle / 2 >= order.size()) return false;
            const Placed& p = placed[order[triangle / 2]];
            // The path draws from its own atlas; which corner of the glyph each vertex is, 0 or 1 across.
            const GlyphAtlasRect& in = c->text->GetGlyph(order[triangle / 2]).glyphInAtlas;
            const bool atlas = c->text->GetGlyph(order[triangle / 2]).atlas != 0;
            auto corner = [&](float t, float t0, float t1) {
                return atlas ? static_cast<float>(std::lround((t - t0) / (t1 - t0))) : t;
            };
            for (int k = 0; k < 3; ++k, i += kVertex) {
                const GLfloat* f = &buffer[static_cast<size_t>(i)];
                const float s01 = corner(f[7], in.u0, in.u1), t01 = corner(f[8], in.v0, in.v1);
                const float u = (static_cast<float>(p.x) + s01 * static_cast<float>(p.w)) / atlasW;
                const float v = (1.0f + t01 * static_cast<float>(p.h)) / atlasH;
                m_Triangles.Add({u, v, f[3], f[4], f[5], f[6], f[0], f[1], f[2]});
            }
            ++triangle;
        }
        return triangle == 2 * order.size();
    }

    void Frame() const {
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kW, 0, kH, -1, 1);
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
    bench::QuadArray m_Triangles;
    GLuint m_nAtlas = 0;
};

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    Context* c = GetContext();
    if (!c->text) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    GlyphArray floor;
    if (!floor.Build(c)) {
        std::fprintf(stderr, "the glyph path's triangles could not be captured\n");
        return 1;
    }
    benchratio::Options options;
    options.what = "1,000 strings";
    // A single differing pixel fails the run.
    const auto r = benchratio::InTurns<std::vector<uint8_t>>(
        options,
        {"glyph path", [&] { GlyphPathFrame(c); }, [] { return bench::ReadBackFrame(kW, kH); },
         bench::PoisonFrame, [](const std::vector<uint8_t>& p) { return bench::Blank(p); }},
        {"one vertex array", [&] { floor.Frame(); }, [] { return bench::ReadBackFrame(kW, kH); },
         bench::PoisonFrame});
    std::printf("%zu glyphs a frame\n", floor.Glyphs());
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
