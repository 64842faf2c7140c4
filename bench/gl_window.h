#pragma once

#include <cstdlib>
#include <memory>

#include "client/engine/engine_host.h"
#include "client/engine/gl_overlay.h"
#include "platform/sdl_window.h"

namespace bench {

/// A window with a GL context for the drawing benchmarks and a GL engine host installed over it (dropped
/// before the context, so what the benchmark still holds then is let go without GL).
class GLWindow {
public:
    explicit GLWindow(std::unique_ptr<platform::GameWindow> window)
        : m_pWindow(std::move(window)), m_pHost(std::make_unique<Host>()) {}

private:
    struct Host : CGLEngineHost {
        CScopedInstall<CEngineHost> install{*this};
        // No application: the plain overlay brackets the 2D passes.
        COverlay2D overlay;
        CScopedInstall<COverlay2D> overlayInstall{overlay};
    };
    std::unique_ptr<platform::GameWindow> m_pWindow;
    std::unique_ptr<Host> m_pHost;
};

/// The window, or null without a display (the benchmark then reports an error instead of a figure).
inline std::unique_ptr<GLWindow> MakeGLWindow(const char* title, int width, int height) {
    if (!std::getenv("DISPLAY") || !platform::InitVideo()) return nullptr;
    platform::WindowOptions options;
    options.title = title;
    options.width = width;
    options.height = height;
    auto window = platform::GameWindow::Create(options);
    if (!window || !window->CreateGLContext()) return nullptr;
    return std::make_unique<GLWindow>(std::move(window));
}

}  // namespace bench
