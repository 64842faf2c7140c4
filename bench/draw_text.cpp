// Glyph-path text against its floor: 1,000 short strings drawn per frame through the renderer, against the
// same number of glyph quads (7 per string) drawn directly with the same textures, in one run. Needs a
// display (Xvfb); each frame ends with glFinish so the driver's work is counted. Both sides get the same
// warm-up frames; after the runs one frame of each is read back and compared, and the ratio of the median
// frame times is printed.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/gl_window.h"
#include "client/engine/draw_text.h"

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

constexpr int kWarmUpFrames = 3;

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

void DirectQuadsFrame(Context* c) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kW, kH, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < kStrings; ++i) {
        float x = static_cast<float>((i % 10) * 100);
        const float y = static_cast<float>((i / 10) % 70 * 10) + 10;
        glColor4ub(255, 255, 255, 255);
        for (char ch : kText) {
            const GlyphRecord& g = c->text->GetGlyph(ch);
            glBindTexture(GL_TEXTURE_2D, g.glyphTexture.Name());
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

void Measure(benchmark::State& state, const char* name, void (*frame)(Context*)) {
    Context* c = GetContext();
    if (!c->text) {
        state.SkipWithError("no display");
        return;
    }
    // The first frames after a change of drawing path are slow in the driver; both sides time steady ones.
    for (int i = 0; i < kWarmUpFrames; ++i) frame(c);
    benchratio::RunTimer timer(state, name);
    for (auto _ : state) frame(c);
    state.SetItemsProcessed(state.iterations() * kStrings);
}

void BM_GlyphPathStrings(benchmark::State& state) {
    Measure(state, "glyph path", GlyphPathFrame);
}

void BM_DirectGlyphQuads(benchmark::State& state) {
    Measure(state, "direct quads", DirectQuadsFrame);
}

BENCHMARK(BM_GlyphPathStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectGlyphQuads)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> ReadFrame() {
    std::vector<uint8_t> pixels(size_t{kW} * kH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Context* c = GetContext();
    if (!c->text) return 0;
    GlyphPathFrame(c);
    const std::vector<uint8_t> glyphPath = ReadFrame();
    DirectQuadsFrame(c);
    const std::vector<uint8_t> direct = ReadFrame();
    size_t differing = 0;
    for (size_t i = 0; i < glyphPath.size(); i += 4)
        differing += glyphPath[i] != direct[i] || glyphPath[i + 1] != direct[i + 1] ||
                     glyphPath[i + 2] != direct[i + 2];
    std::printf("frames of both sides %s (%zu of %d pixels differ)\n",
                differing == 0 ? "identical" : "DIFFER", differing, kW * kH);
    const double ratio = benchratio::Recorded().Ratio("glyph path", "direct quads");
    if (ratio > 0)
        std::printf("glyph-path strings / direct glyph quads (medians of %zu runs): %.3f\n",
                    benchratio::Recorded().Count("glyph path"), ratio);
    return 0;
}
