/*
 * Runs the main window and its OpenGL context on SDL, turning SDL's results into the plain records
 * and bool answers its callers see. Create, EnumDisplayModes and GetDesktopMode start SDL's video
 * through InitVideo and share the one outcome kept for the process. Create makes the window,
 * CreateGLContext then gives it a context, and setting the swap interval or swapping buffers needs
 * that context current. Both SDL handles live in Impl, beside the flag that tells
 * RestoreDisplayMode whether ChangeDisplayMode switched anything. The mode functions look at
 * display 0 alone.
 */
#include "platform/sdl_window.h"

#include <SDL.h>

#include <mutex>

namespace platform {
namespace {

DisplayMode FromSdl(const SDL_DisplayMode& mode) {
    DisplayMode m;
    m.width = mode.w;
    m.height = mode.h;
    // Windows counts padded 24-bit colour as 32 bits, SDL as 24.
    m.bitsPerPixel = static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8;
    m.refreshRate = mode.refresh_rate;
    return m;
}

// Has to run before SDL_CreateWindow, which picks the pixel format from these attributes. The
// reset drops whatever an earlier attempt asked for, so each call starts from SDL's defaults.
void SetColorAttributes(int colorBits, int stencilBits) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (colorBits == 16) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    } else {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencilBits);
    // No SDL_GL_ACCELERATED_VISUAL: a software renderer is good enough.
}

}  // namespace

bool InitVideo(std::string* error) {
    // Process state by nature: SDL's video is started once for the process, and its outcome kept.
    static std::once_flag once;
    static bool ok = false;
    static std::string reason;
    // A failure is kept as well: later calls do not try again but return false with the same text.
    // The hint goes first because SDL reads it while starting its events.
    std::call_once(once, [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (!ok) reason = SDL_GetError();
    });
    if (!ok && error) *error = reason;
    return ok;
}

std::vector<DisplayMode> EnumDisplayModes() {
    std::vector<DisplayMode> modes;
    if (!InitVideo()) return modes;
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(FromSdl(mode));
    }
    return modes;
}

DisplayMode GetDesktopMode() {
    SDL_DisplayMode mode{};
    if (!InitVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
    return FromSdl(mode);
}

struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool modeChanged = false;

    // The context goes before the window it was made for.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::Create(const WindowOptions& options, std::string* error) {
    if (!InitVideo(error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_INPUT_FOCUS;
    if (options.fullscreen) flags |= SDL_WINDOW_BORDERLESS;
    // The visual is fixed when the window is made: ask for a stencil buffer first, then take what exists.
    for (int stencil : {8, 1, 0}) {
        SetColorAttributes(options.colorBits, stencil);
        impl->window = SDL_CreateWindow(options.title.c_str(), options.x, options.y, options.width,
                                        options.height, flags);
        if (impl->window) break;
    }
    if (!impl->window) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_RaiseWindow(impl->window);
    return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

bool GameWindow::CreateGLContext(std::string* error) {
    if (m_impl->context) return true;
    m_impl->context = SDL_GL_CreateContext(m_impl->window);
    if (!m_impl->context || SDL_GL_MakeCurrent(m_impl->window, m_impl->context) != 0) {
        // The error text is copied before the clean-up, whose own SDL calls could replace it.
        // Setting the context back to null lets a later call try again.
        if (error) *error = SDL_GetError();
        if (m_impl->context) SDL_GL_DeleteContext(m_impl->context);
        m_impl->context = nullptr;
        return false;
    }
    return true;
}

bool GameWindow::HasGLContext() const {
    return m_impl->context != nullptr;
}

void GameWindow::DestroyGLContext() {
    if (!m_impl->context) return;
    // Unbound first, so that the thread does not keep a deleted context as its current one.
    SDL_GL_MakeCurrent(m_impl->window, nullptr);
    SDL_GL_DeleteContext(m_impl->context);
    m_impl->context = nullptr;
}

void GameWindow::SwapBuffers() {
    SDL_GL_SwapWindow(m_impl->window);
}

bool GameWindow::SetSwapInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0;
}

bool GameWindow::ChangeDisplayMode(int width, int height, int bitsPerPixel, int refreshRate) {
    const int n = SDL_GetNumDisplayModes(0);
    // The first match in SDL's order wins, and a depth or rate of 0 matches anything: asked for
    // 800x600 at depth 32 and rate 0, with 75 Hz listed before 60 Hz, it takes 75.
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        const DisplayMode m = FromSdl(mode);
        if (m.width != width || m.height != height) continue;
        if (bitsPerPixel != 0 && m.bitsPerPixel != bitsPerPixel) continue;
        if (refreshRate != 0 && m.refreshRate != refreshRate) continue;
        // SDL_WINDOW_FULLSCREEN switches to the mode stored in the window, so the mode has to be
        // stored first.
        if (SDL_SetWindowDisplayMode(m_impl->window, &mode) != 0) return false;
        if (SDL_SetWindowFullscreen(m_impl->window, SDL_WINDOW_FULLSCREEN) != 0) return false;
        m_impl->modeChanged = true;
        return true;
    }
    // Leaves a reason for SDL_GetError when the search ends without a match.
    SDL_SetError("no display mode %dx%d", width, height);
    return false;
}

void GameWindow::RestoreDisplayMode() {
    if (!m_impl->modeChanged) return;
    SDL_SetWindowFullscreen(m_impl->window, 0);
    m_impl->modeChanged = false;
}

void GameWindow::SetBounds(int x, int y, int width, int height) {
    SDL_SetWindowPosition(m_impl->window, x, y);
    SDL_SetWindowSize(m_impl->window, width, height);
}

void GameWindow::ShowSystemCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

int GameWindow::ClientWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return w;
}

int GameWindow::ClientHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return h;
}

// Reports SDL's fullscreen state, not WindowOptions::fullscreen: that option only makes the window
// borderless, so such a window still reads false here until ChangeDisplayMode succeeds.
bool GameWindow::IsFullscreen() const {
    return (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void* GLGetProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace platform
