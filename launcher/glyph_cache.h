#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_map>

namespace tellwyn {

/// Decodes one UTF-8 character at text[pos] and advances pos past it. A malformed or cut sequence yields
/// U+FFFD and advances by one byte, so any bytes can be walked.
uint32_t NextCodepoint(std::string_view text, size_t& pos);

/// Text drawing over SDL_ttf with each glyph rendered once into a white texture and tinted per draw. One
/// per font and size; used by the window's thread only.
class CGlyphCache {
public:
    CGlyphCache() = default;
    ~CGlyphCache();
    CGlyphCache(const CGlyphCache&) = delete;
    CGlyphCache& operator=(const CGlyphCache&) = delete;

    /// The renderer may be null for a cache that only measures.
    bool Open(SDL_Renderer* renderer, const std::filesystem::path& file, int pointSize, SDL_Color colour);
    bool IsOpen() const { return m_font != nullptr; }

    /// Draws UTF-8 text with its top left corner at (x, y); a line feed starts a new line.
    void Draw(float x, float y, SDL_Color colour, std::string_view text);
    void Draw(float x, float y, std::string_view text) { Draw(x, y, m_colour, text); }
    /// Width in pixels of the widest line of the text.
    int Width(std::string_view text);
    int LineHeight() const;
    SDL_Color Colour() const { return m_colour; }

private:
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int offsetX = 0;
        int advance = 0;
        bool measured = false;
    };
    Glyph& Get(uint32_t codepoint, bool needTexture);
    int Kerning(uint32_t previous, uint32_t codepoint) const;
    void Clear();

    // Server text can bring any number of distinct characters; past this many the cache starts over.
    static constexpr size_t kMaxGlyphs = 2048;

    TTF_Font* m_font = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Color m_colour{0, 0, 0, 255};
    std::unordered_map<uint32_t, Glyph> m_glyphs;
};

}  // namespace tellwyn
