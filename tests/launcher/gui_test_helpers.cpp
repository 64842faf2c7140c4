/*
 * Lets GUI tests draw into plain memory and inspect the result pixel by pixel. The context pairs a
 * surface with a software renderer bound to it, so what is drawn through the renderer can be read
 * straight from the surface. The pixel readers take each pixel as 32 bits, and their coordinates
 * must lie inside the surface.
 */
#include "tests/launcher/gui_test_helpers.h"

#include <SDL_ttf.h>

#include <cstdlib>

namespace launchertest {

void HoldSdlVideo() {
    // The static initialiser runs on the first call only, and the reference it takes on the
    // subsystem is not given back here.
    static const bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    (void)held;
}

OffscreenContext::OffscreenContext() {
    TTF_Init();
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 800, 32, SDL_PIXELFORMAT_RGBA32);
    m_ctx.renderer = SDL_CreateSoftwareRenderer(m_surface);
    m_bFonts = m_ctx.LoadFonts(tellwyn::FindFontFiles());
}

OffscreenContext::~OffscreenContext() {
    // The renderer draws into the surface's memory, so the surface is freed only after the context
    // is torn down.
    m_ctx.Destroy();
    SDL_FreeSurface(m_surface);
    TTF_Quit();
}

void OffscreenContext::Clear(SDL_Color colour) {
    SDL_SetRenderDrawColor(m_ctx.renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderClear(m_ctx.renderer);
}

SDL_Color OffscreenContext::Pixel(int x, int y) const {
    SDL_Color c{};
    // The pitch is in bytes: a row of 800 pixels takes 3200, so y moves on by 800 values.
    const Uint32 v = static_cast<const Uint32*>(m_surface->pixels)[y * (m_surface->pitch / 4) + x];
    SDL_GetRGBA(v, m_surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

int CountNear(SDL_Surface* surface, SDL_Rect area, SDL_Color colour, int tolerance) {
    int count = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            SDL_Color c{};
            const Uint32 v = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
            SDL_GetRGBA(v, surface->format, &c.r, &c.g, &c.b, &c.a);
            // Each channel is compared alone and alpha is ignored: white with tolerance 40 accepts
            // channels from 215 up.
            if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                std::abs(c.b - colour.b) <= tolerance)
                ++count;
        }
    }
    return count;
}

SDL_Surface* ReadRenderer(SDL_Renderer* renderer, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) !=
        0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace launchertest
