/*
 * Draws and measures UTF-8 text from a cache of glyphs keyed by code point. Draw and Width walk
 * the text the same way: NextCodepoint decodes a character, Kerning adjusts the pen against the
 * previous one, and Get supplies the advance. Draw also asks Get for a texture, which Width does
 * not need, so measuring works without a renderer. Open must succeed before text has any effect.
 * The textures belong to the renderer, so the cache has to be destroyed or reopened while that
 * renderer still exists.
 */
#include "launcher/glyph_cache.h"

#include <algorithm>

namespace tellwyn {

// The caller must ensure pos < text.size(), since the lead byte is read unchecked. For the bytes
// E2 82 AC the lead gives 2, the next byte makes 0x82 and the last one 0x20AC, and pos moves by 3.
uint32_t NextCodepoint(std::string_view text, size_t& pos) {
    constexpr uint32_t kReplacement = 0xFFFD;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    size_t length = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    if (pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        // Only the lead byte is skipped, so a valid character that follows a broken sequence is
        // still decoded.
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, surrogates and values beyond Unicode. C0 AF, for instance, decodes
    // to 0x2F, which is below the two-byte minimum of 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return cp;
}

CGlyphCache::~CGlyphCache() {
    Clear();
    if (m_font) TTF_CloseFont(m_font);
}

bool CGlyphCache::Open(SDL_Renderer* renderer, const std::filesystem::path& file, int pointSize,
                       SDL_Color colour) {
    // Old textures go before m_renderer changes. The old font is closed even if the new one then
    // fails to load, which leaves the cache closed.
    Clear();
    if (m_font) TTF_CloseFont(m_font);
    m_renderer = renderer;
    m_colour = colour;
    m_font = TTF_OpenFont(file.c_str(), pointSize);
    return m_font != nullptr;
}

void CGlyphCache::Clear() {
    for (auto& [cp, glyph] : m_glyphs)
        if (glyph.texture) SDL_DestroyTexture(glyph.texture);
    m_glyphs.clear();
}

// The returned reference holds until the cache is cleared, which a later call for a new code point
// can do; use it before calling Get again. m_font must be open.
CGlyphCache::Glyph& CGlyphCache::Get(uint32_t codepoint, bool needTexture) {
    auto it = m_glyphs.find(codepoint);
    if (it == m_glyphs.end()) {
        if (m_glyphs.size() >= kMaxGlyphs) Clear();
        it = m_glyphs.emplace(codepoint, Glyph{}).first;
    }
    Glyph& glyph = it->second;
    if (!glyph.measured) {
        // Set before the result is known, so a glyph whose metrics fail is not measured again and
        // keeps an advance of 0.
        glyph.measured = true;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(m_font, codepoint, &minX, &maxX, &minY, &maxY, &advance) == 0) {
            glyph.advance = advance;
            // A glyph reaching left of the pen is rendered with its surface starting there.
            glyph.offsetX = std::min(0, minX);
        }
    }
    // Spaces and control characters get no texture and only move the pen. If creating a texture
    // fails, the next drawing call tries again.
    if (needTexture && !glyph.texture && m_renderer && codepoint > 0x20) {
        // White lets the colour modulation in Draw produce the exact tint, so one texture serves
        // all colours.
        SDL_Surface* surface = TTF_RenderGlyph32_Blended(m_font, codepoint, SDL_Color{255, 255, 255, 255});
        if (surface) {
            glyph.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            glyph.width = surface->w;
            glyph.height = surface->h;
            SDL_FreeSurface(surface);
            if (glyph.texture) SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
        }
    }
    return glyph;
}

int CGlyphCache::Kerning(uint32_t previous, uint32_t codepoint) const {
    if (previous == 0) return 0;
    return TTF_GetFontKerningSizeGlyphs32(m_font, previous, codepoint);
}

int CGlyphCache::LineHeight() const {
    return m_font ? TTF_FontLineSkip(m_font) : 0;
}

void CGlyphCache::Draw(float x, float y, SDL_Color colour, std::string_view text) {
    if (!m_font || !m_renderer) return;
    float penX = x;
    float penY = y;
    uint32_t previous = 0;
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t cp = NextCodepoint(text, pos);
        if (cp == '\n') {
            penX = x;
            penY += static_cast<float>(LineHeight());
            // No kerning applies across a line break; Kerning returns 0 for a previous value of 0.
            previous = 0;
            continue;
        }
        penX += static_cast<float>(Kerning(previous, cp));
        previous = cp;
        Glyph& glyph = Get(cp, true);
        if (glyph.texture) {
            SDL_SetTextureColorMod(glyph.texture, colour.r, colour.g, colour.b);
            SDL_SetTextureAlphaMod(glyph.texture, colour.a);
            const SDL_FRect dst{penX + static_cast<float>(glyph.offsetX), penY,
                                static_cast<float>(glyph.width), static_cast<float>(glyph.height)};
            SDL_RenderCopyF(m_renderer, glyph.texture, nullptr, &dst);
        }
        penX += static_cast<float>(glyph.advance);
    }
}

int CGlyphCache::Width(std::string_view text) {
    if (!m_font) return 0;
    int widest = 0;
    int width = 0;
    uint32_t previous = 0;
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t cp = NextCodepoint(text, pos);
        if (cp == '\n') {
            widest = std::max(widest, width);
            width = 0;
            previous = 0;
            continue;
        }
        width += Kerning(previous, cp) + Get(cp, false).advance;
        previous = cp;
    }
    // The last line has no line feed to record its width, so it is compared here.
    return std::max(widest, width);
}

}  // namespace tellwyn
