// A world particle pool of 10,000 live billboards stepped and drawn a frame (CParticle::Update and
// CParticle::Draw through the effects' GL layer), against the same quads with the same texture, colours and
// blending drawn from one vertex array with glDrawArrays, in one run, under the software renderer. Needs a
// display (Xvfb); each frame ends with glFinish so the driver's work is counted. Prints whether both sides
// drew the same pixels and the median ratio of the two sides timed in turns; the limit is 2.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/gl_quads.h"
#include "bench/gl_window.h"
#include "client/engine/texture.h"
#include "client/fx/fx_gl.h"
#include "client/fx/particle.h"
#include "platform/builtins.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr int kParticles = 10000;
// Key 0.006 gives a half size of 1000 sin(0.006 pi / 2), about 9.4 units (pixels here).
constexpr float kKey = 0.006f;

/// An 8 x 8 checker texture of one frame, made in the benchmark's context.
class CheckerTexture : public CTexture {
public:
    CheckerTexture() {
        std::vector<uint8_t> px(8 * 8 * 4);
        for (int i = 0; i < 64; ++i) {
            const uint8_t v = ((i % 8) + (i / 8)) % 2 ? 255 : 160;
            px[static_cast<size_t>(i) * 4 + 0] = v;
            px[static_cast<size_t>(i) * 4 + 1] = v;
            px[static_cast<size_t>(i) * 4 + 2] = v;
            px[static_cast<size_t>(i) * 4 + 3] = 255;
        }
        glGenTextures(1, &m_name);
        glBindTexture(GL_TEXTURE_2D, m_name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        m_nFrameCount = 1;
    }
    ~CheckerTexture() override { glDeleteTextures(1, &m_name); }
    bool Bind(int frame) const override {
        if (frame != 0) return false;
        glBindTexture(GL_TEXTURE_2D, m_name);
        return true;
    }
    GLuint Name() const { return m_name; }

private:
    GLuint m_name = 0;
};

struct Context {
    std::unique_ptr<bench::GLWindow> window;
    std::unique_ptr<CheckerTexture> texture;
    std::unique_ptr<fx::CParticle> pool;
};

Context* GetContext() {
    static Context* context = [] {
        auto* c = new Context;
        c->window = bench::MakeGLWindow("particle bench", kW, kH);
        if (!c->window) return c;
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kW, 0, kH, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        c->texture = std::make_unique<CheckerTexture>();
        c->pool = std::make_unique<fx::CParticle>();
        c->pool->Init(kParticles);
        for (int i = 0; i < kParticles; ++i) {
            fx::ParticleSpawn s;
            // Whole-pixel centres spread over the window in a fixed pattern.
            s.pos = {static_cast<float>((i * 37) % (kW - 40) + 20),
                     static_cast<float>((i * 53) % (kH - 40) + 20), 0};
            s.colour = {0.3f + static_cast<float>(i % 7) * 0.1f, 0.5f,
                        0.9f - static_cast<float>(i % 5) * 0.1f};
            for (auto& k : s.keys) k = {kKey, kKey, 0.6f};
            s.lifeTime = 1e9f;
            s.midTime = 5e8f;
            s.startAge = 1;
            s.loop = true;
            s.shape = 3;
            s.texture = c->texture.get();
            s.frameSpeed = 1;
            c->pool->Spawn(s);
        }
        return c;
    }();
    return context;
}

bool Ready(Context* c) {
    if (c->pool) return true;
    std::fprintf(stderr, "no display\n");
    return false;
}

void PoolFrame(Context* c) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    c->pool->Update(1.0f);
    c->pool->Draw();
    glFinish();
}

/// The quads the pool draws, in one vertex array: each particle's billboard with its colour and alpha.
class ArrayQuads {
public:
    explicit ArrayQuads(Context* c) : m_nTexture(c->texture->Name()) {
        const float w = 1000.0f * std::sin(kKey * 3.1415927f / 2.0f);
        for (int i = 0; i < c->pool->GetCount(); ++i) {
            const fx::stParticle& p = c->pool->GetParticle(i);
            const float r = p.m_vColour.x, g = p.m_vColour.y, b = p.m_vColour.z, a = p.m_vKeys[0].z;
            const float x = p.m_vPos.x, y = p.m_vPos.y;
            m_Quads.Add({0, 1, r, g, b, a, x - w, y + w, 0});
            m_Quads.Add({0, 0, r, g, b, a, x - w, y - w, 0});
            m_Quads.Add({1, 0, r, g, b, a, x + w, y - w, 0});
            m_Quads.Add({1, 1, r, g, b, a, x + w, y + w, 0});
        }
    }
    void Frame() const {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        m_Quads.Draw(m_nTexture);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glFinish();
    }
    int Quads() const { return m_Quads.Quads(); }

private:
    bench::QuadArray m_Quads;
    GLuint m_nTexture = 0;
};

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    fx::CFxGLBatch fxGL;
    const fx::CScopedFxGL installFxGL(fxGL);
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_particle_draw needs an X display\n");
        return 1;
    }
    Context* c = GetContext();
    if (!Ready(c)) return 1;
    const ArrayQuads quads(c);
    benchratio::Options options;
    options.what = "10,000 particles";
    options.limit = 2.0;
    // Each side's picture is read back after its own frame; a single differing pixel fails the run.
    const auto r = benchratio::InTurns<std::vector<uint8_t>>(
        options,
        {"pool step + draw", [&] { PoolFrame(c); }, [] { return bench::ReadBackFrame(kW, kH); },
         bench::PoisonFrame, [](const std::vector<uint8_t>& p) { return bench::Blank(p); }},
        {"one vertex array", [&] { quads.Frame(); }, [] { return bench::ReadBackFrame(kW, kH); },
         bench::PoisonFrame});
    std::printf("%d quads a frame\n", quads.Quads());
    // Released while the context still exists.
    c->pool.reset();
    c->texture.reset();
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
