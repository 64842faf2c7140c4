#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The game's window and its OpenGL context, on SDL. Nothing of SDL is visible here: the client sees a
// window object, display-mode records with the fields of a Windows DEVMODE it used, and GL entry points by
// name.
namespace platform {

/// One display mode. Bits per pixel count as Windows counts them (a 24-bit colour mode with padding is 32).
struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0;  ///< Hz; 0 when the display does not say
    uint32_t flags = 0;   ///< Windows' dmDisplayFlags; SDL knows none, so always 0

    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

/// Starts SDL's video part once per process (without its signal handlers: the client installs its own).
/// False when there is no display.
bool InitVideo(std::string* error = nullptr);

/// The modes of the primary display in the order SDL enumerates them; empty without a display.
std::vector<DisplayMode> EnumDisplayModes();
/// The desktop's current mode (the size and rate the window manager runs at).
DisplayMode GetDesktopMode();

struct WindowOptions {
    std::string title;
    int x = 0;  ///< position of the client area on the desktop
    int y = 0;
    int width = 640;  ///< size of the client area
    int height = 480;
    bool fullscreen = false;
    int colorBits = 32;  ///< 16 asks for 5-6-5 colour, anything else for 8 bits a channel
};

/// The main window with a compatibility-profile GL context: double-buffered, a depth buffer and a stencil
/// buffer when the display can give one (a software renderer is fine). Move-only; destroying it releases
/// the context, puts the desktop mode back when it was changed and closes the window.
class GameWindow {
public:
    /// The window (shown and focused), or null with the reason in error.
    static std::unique_ptr<GameWindow> Create(const WindowOptions& options, std::string* error = nullptr);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Creates the GL context and makes it current. False with the reason in error.
    bool CreateGLContext(std::string* error = nullptr);
    bool HasGLContext() const;
    void DestroyGLContext();
    void SwapBuffers();
    /// 0 switches waiting for the vertical retrace off; false when the driver cannot.
    bool SetSwapInterval(int interval);

    /// Switches to a fullscreen mode of this size (and depth and rate when they are not 0). False, with
    /// the window left as it was, when the display has no such mode or refuses it.
    bool ChangeDisplayMode(int width, int height, int bitsPerPixel, int refreshRate);
    /// Back to a window on the desktop's mode.
    void RestoreDisplayMode();
    void SetBounds(int x, int y, int width, int height);
    void ShowSystemCursor(bool show);

    int ClientWidth() const;
    int ClientHeight() const;
    bool IsFullscreen() const;

private:
    struct Impl;
    explicit GameWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

/// A GL entry point by name (the current context's driver), null when it has none.
void* GLGetProcAddress(const char* name);

}  // namespace platform
