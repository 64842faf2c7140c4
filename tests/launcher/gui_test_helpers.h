#pragma once

#include <SDL.h>

#include <string>

#include "launcher/sdl_class.h"

namespace launchertest {

/// A drawing context on an 800 x 800 memory surface through SDL's software renderer: widgets draw and
/// measure text without a display.
class OffscreenContext {
public:
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    tellwyn::SDLClass* ctx() { return &m_ctx; }
    SDL_Surface* surface() const { return m_surface; }
    void Clear(SDL_Color colour);
    SDL_Color Pixel(int x, int y) const;
    bool FontsLoaded() const { return m_bFonts; }

private:
    SDL_Surface* m_surface = nullptr;
    tellwyn::SDLClass m_ctx;
    bool m_bFonts = false;
};

/// Keeps SDL's video subsystem up for the rest of the test program, so that opening and closing launcher
/// windows does not load and unload the display libraries each time (their per-load allocations would read
/// as leaks of an unknown module).
void HoldSdlVideo();

/// The colour of the launcher's titles and texts.
inline constexpr SDL_Color kWhite{255, 255, 255, 255};

/// Pixels in the rectangle that are close to the colour.
int CountNear(SDL_Surface* surface, SDL_Rect area, SDL_Color colour, int tolerance = 40);

/// Reads the renderer's current target into a new RGBA surface (the caller frees it).
SDL_Surface* ReadRenderer(SDL_Renderer* renderer, int width, int height);

}  // namespace launchertest
