#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/engine/engine_host.h"

/// Where a bitmap sits in a glyph set's atlas texture, as texture coordinates of its top-left and
/// bottom-right corners.
struct GlyphAtlasRect {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

/// Pixel sizes and offsets of one character of a glyph set, with its two alpha textures and, when the set
/// has one, the same two bitmaps' places in its atlas (atlas 0: in none; the record's own textures serve).
struct GlyphRecord {
    CGLTexture glyphTexture;
    CGLTexture outlineTexture;
    int32_t width = 0;
    int32_t rows = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t outlineWidth = 0;
    int32_t outlineRows = 0;
    int32_t outlineLeft = 0;
    int32_t outlineTop = 0;
    int32_t advance = 0;
    uint32_t atlas = 0;
    GlyphAtlasRect glyphInAtlas;
    GlyphAtlasRect outlineInAtlas;
};

/// One face at one pixel size, characters 0 to 127. A character looked up that the set lacks gets an
/// empty record (draws nothing, advances 0).
class GlyphSet {
public:
    GlyphRecord& Get(char c) { return m_glyphs[c]; }
    bool Has(char c) const { return m_glyphs.count(c) != 0; }
    void Clear() {
        m_glyphs.clear();
        m_atlases.clear();
    }
    /// Keeps an atlas texture the records refer to for as long as the set lives.
    void AddAtlas(CGLTexture atlas) { m_atlases.push_back(std::move(atlas)); }
    bool Empty() const { return m_glyphs.empty(); }
    const std::map<char, GlyphRecord>& Glyphs() const { return m_glyphs; }

private:
    std::map<char, GlyphRecord> m_glyphs;
    std::vector<CGLTexture> m_atlases;
};

/// Receives the one line a missing font face is worth; stderr unless the client installs its log.
void SetFontLogSink(std::function<void(std::string_view)> sink);
void FontLog(std::string_view line);

/// The file that serves a Windows font name: the system faces map to the Debian fonts (Arial to
/// Liberation Sans, Verdana to DejaVu Sans, Terminal and app850 to DejaVu Sans Mono); the game's own faces
/// come from "INTERFACE\FONT\" below the data folder. An unknown or missing face falls back to DejaVu Sans
/// with one log line per name.
std::filesystem::path ResolveFontFile(std::string_view fileName, bool interfaceFolder);

/// The face the fallback uses, and the Hangul face that serves characters the main face lacks.
std::filesystem::path FallbackFontFile();
std::filesystem::path HangulFontFile();

/// Renders characters 0 to 127 of the face into the set at the pixel height, each with an outline
/// stroked 2 pixels wide with round caps and joins. Records already in the set are kept. The bitmaps of
/// the records made are also packed into one atlas texture, so that a whole text draws with one texture.
/// False when the face could not be opened (the set is left as it was).
bool BuildGlyphSet(const std::filesystem::path& file, int32_t pixelHeight, GlyphSet& set,
                   CTextureUploader& textures);
