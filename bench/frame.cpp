// The cost of one empty pass of the client's main loop (message pump, frame in the server-select state
// with nothing to draw, buffer swap) against a bare SDL loop that only polls events, clears and swaps the
// same window, in turns of 50 passes. Both must run every pass and draw their picture: the back buffer is
// filled with a colour neither draws before each turn and read back after it (the swap leaves the last
// frame there); the client's must be the server selection with its version line as it drew it before the
// turns began but for its frame-rate line, whose digits change (a pass that drew nothing, or something else
// anywhere outside that line, fails), the bare loop's black. The time is
// the CPU time of the whole process (every thread, the software renderer's included), which a loaded
// machine does not inflate as it does the wall time. Prints the median ratio of the turns; the limit is 1.2.

#include <GL/gl.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_ratio.h"
#include "bench/gl_quads.h"
#include "client/app/corvane.h"
#include "client/app/globals.h"
#include "client/gui/text_render.h"
#include "platform/builtins.h"
#include "platform/sdl_messages.h"
#include "platform/sdl_window.h"

namespace {

constexpr int kPassesPerTurn = 50;

/// A turn's passes and the picture the window showed after them.
struct Shown {
    int passes = 0;
    std::vector<uint8_t> picture;
};

/// Pixels of a picture as read back (rows from the bottom): [x0, x1) x [y0, y1).
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

/// Where the overlay's frame-rate line lies in the read-back picture, with a margin for the glyphs'
/// edges; empty when the overlay shows none.
Area FrameRateLine(const CTextRender& overlay, int height) {
    constexpr int kMargin = 2;
    for (const CTextRender::LineLayout& line : overlay.Layout())
        if (line.text.starts_with("FPS"))
            return {line.x - kMargin, height - (line.y + line.h) - kMargin, line.x + line.w + kMargin,
                    height - line.y + kMargin};
    return {};
}

/// The pixels of `picture` outside `skip` that differ from `expected`, or from the first pixel's colour
/// (the background) when `expected` is null.
size_t DifferOutside(const std::vector<uint8_t>& picture, const std::vector<uint8_t>* expected, int width,
                     const Area& skip) {
    size_t differ = 0;
    for (size_t i = 0; i + 3 < picture.size(); i += 4) {
        const auto pixel = static_cast<int>(i / 4);
        if (skip.Holds(pixel % width, pixel / width)) continue;
        if (expected ? std::memcmp(&picture[i], &(*expected)[i], 3) != 0
                     : std::memcmp(&picture[i], picture.data(), 3) != 0)
            ++differ;
    }
    return differ;
}

/// What differs between a turn's picture and the one it must show: empty when they are the same outside
/// `changing`.
std::string Differs(const Shown& shown, const std::vector<uint8_t>& expected, int width,
                    const Area& changing) {
    if (shown.passes != kPassesPerTurn) return "ran " + std::to_string(shown.passes) + " passes";
    if (shown.picture.size() != expected.size()) return "no picture";
    const size_t differ = DifferOutside(shown.picture, &expected, width, changing);
    return differ == 0 ? std::string() : std::to_string(differ) + " pixels differ from the picture expected";
}

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_frame needs an X display\n");
        return 1;
    }
    // The stand-ins lack some data files; their boxes go to stderr instead of waiting for a click.
    setenv("ORVIK_NO_MODAL", "1", 1);
    benchratio::TempDir root("orvik-bench-frame");
    std::filesystem::create_directories(root / "work");
    setenv("ORVIK_CONFIG_DIR", (root / "config").c_str(), 1);
    setenv("ORVIK_STATE_DIR", (root / "state").c_str(), 1);
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(root / "work");
    bool ok = false;
    {
        CClientGlobals globals;
        CAppServices services;
        CCorvane app(services);
        const auto composition = globals.Compose(app);
        if (!app.Open()) {
            std::fprintf(stderr, "no window\n");
        } else {
            app.InitGL();
            // Start-up loading with the built-in stand-ins ends in server select.
            for (int i = 0; i < 20 && app.m_nAppState != GAME_SERVER_SELECT_STATE; ++i) app.Frame();
            if (app.m_nAppState != GAME_SERVER_SELECT_STATE)
                std::fprintf(stderr, "start-up did not finish\n");
        }
        // The bare loop clears and swaps the client's own window with its context, so both sides draw
        // into the same surface of the same size.
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        int width = 0, height = 0;
        if (window) SDL_GL_GetDrawableSize(window, &width, &height);
        if (app.m_nAppState == GAME_SERVER_SELECT_STATE && window) {
            SDL_GL_SetSwapInterval(0);
            benchratio::Options options;
            options.what = "empty main-loop pass";
            options.limit = 1.2;
            options.turns = 31;
            options.clock = benchratio::Clock::ProcessCpu;
            MSG msg;
            const auto pass = [&] {
                while (platform::PeekMessage(msg))
                    if (msg.message != WM_QUIT) StaticWndProc(msg.message, msg.wParam, msg.lParam);
                app.Frame();
            };
            // What the client shows in server select, once its start-up pictures have faded, and what the
            // bare loop shows.
            for (int i = 0; i < 3 * kPassesPerTurn; ++i) pass();
            const std::vector<uint8_t> selection = bench::ReadBackFrame(width, height);
            const std::vector<uint8_t> black(selection.size(), 0);
            // The stand-in data draws little more than the overlay's lines. Only the frame-rate line
            // may change between turns; the rest must be there to compare, or the check proves nothing.
            const Area changing = FrameRateLine(*app.m_pTextRender, height);
            if (changing.x1 <= changing.x0)
                benchratio::Fail("the client shows no frame-rate line in server select");
            else if (DifferOutside(selection, nullptr, width, changing) == 0)
                benchratio::Fail("the client draws nothing in server select but its frame-rate line");
            Shown client, bare;
            const auto r = benchratio::InTurns<int>(
                options,
                {"client pass",
                 [&] {
                     for (client.passes = 0; client.passes < kPassesPerTurn && !app.m_bExit; ++client.passes)
                         pass();
                 },
                 [&] {
                     client.picture = bench::ReadBackFrame(width, height);
                     return 0;
                 },
                 [&] { client = {}, bench::PoisonFrame(); },
                 [&](int) { return Differs(client, selection, width, changing); }},
                {"bare clear + swap",
                 [&] {
                     for (bare.passes = 0; bare.passes < kPassesPerTurn; ++bare.passes) {
                         SDL_Event e;
                         while (SDL_PollEvent(&e)) {
                         }
                         glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                         glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                         glFlush();
                         SDL_GL_SwapWindow(window);
                     }
                 },
                 [&] {
                     bare.picture = bench::ReadBackFrame(width, height);
                     return 0;
                 },
                 [&] { bare = {}, bench::PoisonFrame(); },
                 [&](int) { return Differs(bare, black, width, {}); }});
            std::printf("%d x %d window, %d passes a turn: %.1f us a client pass, %.1f us a bare one\n",
                        width, height, kPassesPerTurn, benchratio::Median(r.secondsA) * 1e6 / kPassesPerTurn,
                        benchratio::Median(r.secondsB) * 1e6 / kPassesPerTurn);
            ok = !app.m_bExit;
        }
    }
    std::filesystem::current_path(oldCwd);
    benchratio::Check(ok, "the client did not reach server select or ended");
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
