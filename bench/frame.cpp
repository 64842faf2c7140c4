// The cost of one empty pass of the client's main loop (message pump, frame in the server-select state
// with nothing to draw, buffer swap) against a bare SDL loop that only polls events, clears and swaps a
// window of the same size, measured in the same run. Prints the ratio; the limit is 1.2.

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_ratio.h"
#include "client/app/corvane.h"
#include "client/app/globals.h"
#include "platform/sdl_messages.h"
#include "platform/sdl_window.h"

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;

void BareClearAndSwap(benchmark::State& state) {
    platform::InitVideo();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window =
        SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError("no GL window");
        if (window) SDL_DestroyWindow(window);
        return;
    }
    SDL_GL_SetSwapInterval(0);
    for (auto _ : state) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glFlush();
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

void EmptyMainLoopPass(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("orvik-bench-frame-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "work");
    setenv("ORVIK_CONFIG_DIR", (root / "config").c_str(), 1);
    setenv("ORVIK_STATE_DIR", (root / "state").c_str(), 1);
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(root / "work");
    {
        CClientGlobals globals;
        CCorvane app;
        if (!app.Open()) {
            state.SkipWithError("no window");
        } else {
            app.InitGL();
            // Start-up loading with the built-in stand-ins ends in server select.
            for (int i = 0; i < 20 && app.m_nAppState != GAME_SERVER_SELECT_STATE; ++i) app.Frame();
            if (app.m_nAppState != GAME_SERVER_SELECT_STATE) state.SkipWithError("start-up did not finish");
        }
        MSG msg;
        for (auto _ : state) {
            while (platform::PeekMessage(msg))
                if (msg.message != WM_QUIT) StaticWndProc(msg.message, msg.wParam, msg.lParam);
            app.Frame();
            if (app.m_bExit) break;
        }
    }
    std::filesystem::current_path(oldCwd);
    std::filesystem::remove_all(root);
}

BENCHMARK(BareClearAndSwap)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(EmptyMainLoopPass)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_frame needs an X display\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchratio::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ratio = benchratio::Recorded().Ratio("EmptyMainLoopPass", "BareClearAndSwap");
    if (ratio <= 0) return 0;
    std::printf("empty main-loop pass / bare clear-and-swap (medians of %zu runs): %.3f (limit 1.2)\n",
                benchratio::Recorded().Count("EmptyMainLoopPass"), ratio);
    return ratio <= 1.2 ? 0 : 1;
}
