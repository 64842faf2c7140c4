#pragma once

#include <SDL.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "launcher/glyph_cache.h"

namespace tellwyn {

/// Font indexes of `SDLClass`: the default text, the small news text and the news titles.
enum FontIndex : int { kFontArial12 = 0, kFontArial10 = 1, kFontArialBlack15 = 2, kFontCount = 3 };

/// The faces that stand in for Arial and Arial Black.
struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;
};

/// The first installed of the usual places, or ORVIK_FONT_REGULAR / ORVIK_FONT_BOLD when set. A face that
/// is found nowhere stays empty.
FontFiles FindFontFiles();

/// The launcher's drawing context: window, renderer, the window's surface, the three fonts and the
/// pictures, shared by every widget through a pointer. The window's thread only.
class SDLClass {
public:
    SDLClass() = default;
    ~SDLClass();
    SDLClass(const SDLClass&) = delete;
    SDLClass& operator=(const SDLClass&) = delete;

    /// Opens the three fonts (12 and 10 point regular, 15 point bold; black). False when any is missing;
    /// the ones that opened are kept.
    bool LoadFonts(const FontFiles& files);
    /// The picture of a resource number, loaded once and owned here; null when it cannot be had.
    SDL_Texture* Art(int id);
    /// Frees fonts and pictures, then the renderer and the window.
    void Destroy();

    CGlyphCache* Font(int index) const;
    /// Width in pixels of the text in that font; 0 without the font.
    int TextWidth(int font, std::string_view text) const;

    /// The three ways of drawing a line of text at its top left corner, formatted printf-style (at most
    /// 1023 characters): in a colour with the default font, in a colour with a font by index, and with the
    /// default font in its own colour. Text from outside is only ever an argument, never the format.
    static void text(SDLClass* ctx, int x, int y, SDL_Color colour, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    static void text(SDLClass* ctx, int x, int y, SDL_Color colour, int font, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    static void text(SDLClass* ctx, int x, int y, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    /// Where pictures shipped beside the program are looked for ("<id>.png"); empty: built-in only.
    std::filesystem::path artDir;
    FontFiles fontFiles;

private:
    std::array<std::unique_ptr<CGlyphCache>, kFontCount> m_fonts;
    std::map<int, SDL_Texture*> m_art;
};

}  // namespace tellwyn
