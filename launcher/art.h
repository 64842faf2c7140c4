#pragma once

#include <SDL.h>

#include <filesystem>
#include <optional>

namespace tellwyn {

/// The launcher's pictures, by the resource numbers the widgets use.
enum ArtId : int {
    kArtButtonNormal = 101,
    kArtBackground = 102,
    kArtButtonHover = 104,
    kArtButtonPressed = 105,
    kArtIconClose = 106,
    kArtIconRegister = 107,
    kArtIconStart = 108,
    kArtNewsCard = 111,
    kArtNewsHeader = 112,
    kArtNewsSeparator = 113,
    kArtScrollTrack = 114,
    kArtScrollThumb = 115,
    kArtReupdateNormal = 120,
    kArtReupdateHover = 121,
    kArtReupdatePressed = 122,
};

struct ArtSize {
    int width = 0;
    int height = 0;
};

/// The size of a picture, or nothing for a number the launcher does not have.
std::optional<ArtSize> ArtSizeOf(int id);

/// The built-in picture as a new RGBA surface (the caller frees it); null for an unknown number. Words on
/// the pictures are set in the bold face when one is given and readable, else left out.
SDL_Surface* MakeArtSurface(int id, const std::filesystem::path& boldFont);

/// The picture as a texture: "<id>.png" from artDir when that folder is set and the file loads (so an
/// installation can ship its own art), else the built-in one. Null when neither can be had.
SDL_Texture* LoadArtTexture(SDL_Renderer* renderer, int id, const std::filesystem::path& artDir,
                            const std::filesystem::path& boldFont);

}  // namespace tellwyn
