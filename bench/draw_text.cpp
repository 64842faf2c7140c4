// Glyph-path text against its floor: 1,000 short strings drawn per frame through the renderer, against the
// same number of glyph quads (7 per string) drawn directly with the same textures, in one run. Needs a
// display (Xvfb); each frame ends with glFinish so the driver's work is counted.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/gl_window.h"
#include "client/engine/draw_text.h"

namespace {

constexpr int kStrings = 1000;
constexpr int kW = 1024, kH = 768;
const std::string kText = "Hp 1234";

struct Context {
    std::unique_ptr<platform::GameWindow> window;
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

void BM_GlyphPathStrings(benchmark::State& state) {
    Context* c = GetContext();
    if (!c->text) {
        state.SkipWithError("no display");
        return;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < kStrings; ++i) {
            const float x = static_cast<float>((i % 10) * 100);
            const float y = static_cast<float>((i / 10) % 70 * 10);
            c->text->DrawStringInRect(kText, x, y, x + 100, y + 12, white, nullptr, nullptr, 0);
        }
        glFinish();
    };
    // The first frames after the window appears are slow in the driver; time the steady ones.
    for (int i = 0; i < 3; ++i) frame();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kStrings);
}

void BM_DirectGlyphQuads(benchmark::State& state) {
    Context* c = GetContext();
    if (!c->text) {
        state.SkipWithError("no display");
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kW, kH, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < kStrings; ++i) {
            float x = static_cast<float>((i % 10) * 100);
            const float y = static_cast<float>((i / 10) % 70 * 10) + 10;
            glColor4ub(255, 255, 255, 255);
            for (char ch : kText) {
                const GlyphRecord& g = c->text->GetGlyph(ch);
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(g.glyphTexture));
                const float l = x + static_cast<float>(g.left), t = y - static_cast<float>(g.top);
                const auto w = static_cast<float>(g.width), h = static_cast<float>(g.rows);
                glBegin(GL_TRIANGLES);
                glTexCoord2f(0, 0);
                glVertex2f(l, t);
                glTexCoord2f(0, 1);
                glVertex2f(l, t + h);
                glTexCoord2f(1, 1);
                glVertex2f(l + w, t + h);
                glTexCoord2f(1, 0);
                glVertex2f(l + w, t);
                glTexCoord2f(0, 0);
                glVertex2f(l, t);
                glTexCoord2f(1, 1);
                glVertex2f(l + w, t + h);
                glEnd();
                x += static_cast<float>(g.advance);
            }
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kStrings);
}

BENCHMARK(BM_GlyphPathStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectGlyphQuads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
