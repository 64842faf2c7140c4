/*
 * Locates font files, opens them as glyph caches, and draws formatted text and pictures through
 * one shared SDL renderer. LoadFonts also stores the font paths, because Art hands the bold face
 * to the picture loader; a picture asked for earlier is loaded with an empty font path and stays
 * cached that way. Measuring and drawing both go through Font, which gives null for a font that is
 * not open, so text then measures 0 or is replaced by a console message. The renderer must be set
 * before fonts or pictures are loaded, and Destroy releases what depends on it first.
 */
#include "launcher/sdl_class.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "launcher/art.h"

namespace tellwyn {
namespace fs = std::filesystem;
namespace {

// A variable that names no regular file is passed over without a report, and the search goes on
// through the candidates in their order.
fs::path FirstExisting(const char* envName, std::initializer_list<const char*> candidates) {
    std::error_code ec;
    if (const char* env = std::getenv(envName); env && *env && fs::is_regular_file(env, ec)) return env;
    for (const char* candidate : candidates)
        if (fs::is_regular_file(candidate, ec)) return candidate;
    return {};
}

constexpr SDL_Color kBlack{0, 0, 0, 255};

void DrawFormatted(CGlyphCache* font, int x, int y, SDL_Color colour, const char* format, va_list args) {
    // vsnprintf cuts the text to fit and ends it with a null byte, so a long line loses its tail
    // instead of overrunning the buffer.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    font->Draw(static_cast<float>(x), static_cast<float>(y), colour, buffer);
}

}  // namespace

FontFiles FindFontFiles() {
    FontFiles files;
    files.regular = FirstExisting("ORVIK_FONT_REGULAR",
                                  {
                                      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  });
    files.bold =
        FirstExisting("ORVIK_FONT_BOLD", {
                                             "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                                             "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
                                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                         });
    return files;
}

SDLClass::~SDLClass() {
    Destroy();
}

bool SDLClass::LoadFonts(const FontFiles& files) {
    fontFiles = files;
    const struct {
        int index;
        const fs::path& file;
        int points;
    } specs[] = {{kFontArial12, files.regular, 12},
                 {kFontArial10, files.regular, 10},
                 {kFontArialBlack15, files.bold, 15}};
    bool all = true;
    for (const auto& spec : specs) {
        auto font = std::make_unique<CGlyphCache>();
        if (!spec.file.empty() && font->Open(renderer, spec.file, spec.points, kBlack)) {
            m_fonts[spec.index] = std::move(font);
        } else {
            // Drops a font left by an earlier LoadFonts call, so a slot does not keep a face that
            // no longer matches fontFiles.
            m_fonts[spec.index].reset();
            all = false;
        }
    }
    return all;
}

SDL_Texture* SDLClass::Art(int id) {
    auto it = m_art.find(id);
    if (it != m_art.end()) return it->second;
    SDL_Texture* texture = LoadArtTexture(renderer, id, artDir, fontFiles.bold);
    // A failed load is stored as null too, so a picture that cannot be had is tried once and not
    // again on each call.
    m_art.emplace(id, texture);
    return texture;
}

void SDLClass::Destroy() {
    // Textures go before their renderer: SDL_DestroyRenderer frees the textures it still has, and
    // destroying them after that would touch freed memory.
    for (auto& [id, texture] : m_art)
        if (texture) SDL_DestroyTexture(texture);
    m_art.clear();
    for (auto& font : m_fonts) font.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    // The cleared pointers let Destroy run twice, as it does when the destructor follows an
    // explicit call. The surface belongs to the window and is only forgotten here.
    renderer = nullptr;
    window = nullptr;
    surface = nullptr;
}

CGlyphCache* SDLClass::Font(int index) const {
    if (index < 0 || index >= kFontCount) return nullptr;
    return m_fonts[static_cast<size_t>(index)].get();
}

int SDLClass::TextWidth(int font, std::string_view text) const {
    CGlyphCache* cache = Font(font);
    return cache ? cache->Width(text) : 0;
}

void SDLClass::text(SDLClass* ctx, int x, int y, SDL_Color colour, const char* format, ...) {
    CGlyphCache* font = ctx ? ctx->Font(kFontArial12) : nullptr;
    if (!font) {
        std::printf("SDLClass::text ERROR! gFont is null...\n");
        return;
    }
    va_list args;
    va_start(args, format);
    DrawFormatted(font, x, y, colour, format, args);
    va_end(args);
}

void SDLClass::text(SDLClass* ctx, int x, int y, SDL_Color colour, int fontIndex, const char* format, ...) {
    CGlyphCache* font = ctx ? ctx->Font(fontIndex) : nullptr;
    if (!font) {
        std::printf("SDLClass::text ERROR! pFont is null...\n");
        return;
    }
    va_list args;
    va_start(args, format);
    DrawFormatted(font, x, y, colour, format, args);
    va_end(args);
}

void SDLClass::text(SDLClass* ctx, int x, int y, const char* format, ...) {
    CGlyphCache* font = ctx ? ctx->Font(kFontArial12) : nullptr;
    if (!font) {
        std::printf("SDLClass::text ERROR! gFont is null...\n");
        return;
    }
    va_list args;
    va_start(args, format);
    DrawFormatted(font, x, y, font->Colour(), format, args);
    va_end(args);
}

}  // namespace tellwyn
