#pragma once

#include <cstdlib>
#include <memory>

#include "platform/sdl_window.h"

namespace bench {

/// A window with a GL context for the drawing benchmarks, or null without a display (the benchmark then
/// reports an error instead of a figure).
inline std::unique_ptr<platform::GameWindow> MakeGLWindow(const char* title, int width, int height) {
    if (!std::getenv("DISPLAY") || !platform::InitVideo()) return nullptr;
    platform::WindowOptions options;
    options.title = title;
    options.width = width;
    options.height = height;
    auto window = platform::GameWindow::Create(options);
    if (!window || !window->CreateGLContext()) return nullptr;
    return window;
}

}  // namespace bench
