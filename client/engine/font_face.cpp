/*
 * Turns a font name into a file on disk and renders that face into a GlyphSet. ResolveFontFile
 * picks the path, falling back to one fixed face, and BuildGlyphSet then rasterises codes 0 to 127
 * twice: a plain pass that fills in the records, then a stroked pass that adds the border bitmaps.
 * GlyphAtlasBuilder copies the bitmaps during both passes and packs them at the end, when their
 * sizes are known. Building creates textures and sets GL state, so it needs a current GL context.
 * Messages go through one process-wide sink.
 */
#include "client/engine/font_face.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/paths.h"

namespace {

const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// Process state: every text renderer looks up faces, and the composition root routes their one log.
std::function<void(std::string_view)>& LogSink() {
    // Built on first call, so it can be used even while other static objects are still being
    // constructed.
    static std::function<void(std::string_view)> sink;
    return sink;
}

// Folds ASCII letters only, whatever the locale; other bytes pass through unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Matches whole names exactly, so the caller must lower-case first. An empty path means an unknown
// name, which ResolveFontFile takes as the cue to fall back.
std::filesystem::path SystemFace(const std::string& name) {
    if (name == "arial.ttf") return std::filesystem::path(kLiberation) / "LiberationSans-Regular.ttf";
    if (name == "arialbd.ttf") return std::filesystem::path(kLiberation) / "LiberationSans-Bold.ttf";
    if (name == "verdana.ttf" || name == "verdana") return std::filesystem::path(kDejaVu) / "DejaVuSans.ttf";
    if (name == "app850.fon" || name == "terminal")
        return std::filesystem::path(kDejaVu) / "DejaVuSansMono.ttf";
    if (name == "arial") return std::filesystem::path(kLiberation) / "LiberationSans-Regular.ttf";
    return {};
}

/// Collects the bitmaps of the records one build makes and packs them into one alpha texture, in shelves,
/// with a row and a column of empty texels around each, so that filtering never reaches a neighbour.
class GlyphAtlasBuilder {
public:
    void Add(char c, bool outline, const FT_Bitmap& bm) {
        // Noted before the size test: a character with an empty bitmap, such as the space, still
        // counts as made, so its outline may be packed later.
        if (!outline) m_Made.insert(c);
        const auto w = static_cast<int32_t>(bm.width), h = static_cast<int32_t>(bm.rows);
        if (w <= 0 || h <= 0 || !bm.buffer) return;
        // Read as the record's own texture reads it: rows of `width` bytes.
        m_Bitmaps.push_back({c, outline, w, h, std::vector<uint8_t>(bm.buffer, bm.buffer + size_t(w) * h)});
    }
    /// Whether this build made the record (rather than keeping one the set had).
    bool Made(char c) const { return m_Made.count(c) != 0; }

    // Works in two passes because the texture height is known only after each bitmap has a place.
    // Bitmaps go left to right on a shelf as high as its tallest member. With nothing collected no
    // texture is made and the records keep atlas 0.
    void Upload(GlyphSet& set, CTextureUploader& textures) {
        if (m_Bitmaps.empty()) return;
        int32_t x = 1, y = 1, shelf = 0;
        struct Place {
            int32_t x, y;
        };
        std::vector<Place> places;
        for (const Bitmap& b : m_Bitmaps) {
            // The extra 1 keeps the last column empty: a bitmap 10 wide may start at 501, since
            // 501 + 10 + 1 = 512, and fills columns 501 to 510. At 502 it moves to a new shelf.
            if (x + b.w + 1 > kWidth) {
                x = 1;
                y += shelf + 1;
                shelf = 0;
            }
            places.push_back({x, y});
            x += b.w + 1;
            shelf = std::max(shelf, b.h);
        }
        // One shelf whose tallest bitmap has 20 rows gives 1 + 20 + 1 = 22: a margin above, the
        // shelf and a margin below.
        const int32_t height = y + shelf + 1;
        std::vector<uint8_t> texels(size_t(kWidth) * size_t(height), 0);
        for (size_t i = 0; i < m_Bitmaps.size(); ++i) {
            const Bitmap& b = m_Bitmaps[i];
            for (int32_t row = 0; row < b.h; ++row)
                std::copy_n(&b.pixels[size_t(row) * size_t(b.w)], b.w,
                            &texels[size_t(places[i].y + row) * kWidth + size_t(places[i].x)]);
        }
        CGLTexture atlas = textures.MakeAlphaTexture(kWidth, height, texels.data());
        // The records store this number, while the texture object itself is moved into the set
        // below.
        const uint32_t name = atlas.Name();
        // Without an atlas the records stay at 0 and are served by their own textures.
        if (!atlas) return;
        const float W = static_cast<float>(kWidth), H = static_cast<float>(height);
        for (size_t i = 0; i < m_Bitmaps.size(); ++i) {
            const Bitmap& b = m_Bitmaps[i];
            GlyphRecord& rec = set.Get(b.c);
            const GlyphAtlasRect rect{
                static_cast<float>(places[i].x) / W, static_cast<float>(places[i].y) / H,
                static_cast<float>(places[i].x + b.w) / W, static_cast<float>(places[i].y + b.h) / H};
            (b.outline ? rec.outlineInAtlas : rec.glyphInAtlas) = rect;
            rec.atlas = name;
        }
        // Hands ownership to the set, so the texture lives as long as the records that name it.
        set.AddAtlas(std::move(atlas));
    }

private:
    // Texture width in texels; the height grows with the number of shelves.
    static constexpr int32_t kWidth = 512;
    struct Bitmap {
        char c;
        bool outline;
        int32_t w, h;
        // An owned copy, because FreeType reuses the glyph slot's buffer on the next load.
        std::vector<uint8_t> pixels;
    };
    std::vector<Bitmap> m_Bitmaps;
    std::set<char> m_Made;
};

}  // namespace

// Passing an empty function brings back output to stderr.
void SetFontLogSink(std::function<void(std::string_view)> sink) {
    LogSink() = std::move(sink);
}

void FontLog(std::string_view line) {
    // A string_view need not end in a zero byte, so the stderr branch passes its length
    // explicitly.
    if (LogSink())
        LogSink()(line);
    else
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::filesystem::path FallbackFontFile() {
    return std::filesystem::path(kDejaVu) / "DejaVuSans.ttf";
}

std::filesystem::path HangulFontFile() {
    return "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
}

std::filesystem::path ResolveFontFile(std::string_view fileName, bool interfaceFolder) {
    std::filesystem::path file;
    if (interfaceFolder)
        file = platform::paths::ResolveData(std::string("INTERFACE\\FONT\\") + std::string(fileName));
    else
        file = SystemFace(Lower(fileName));
    // With an error code, is_regular_file reports an unreadable path as false instead of throwing.
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) return file;
    // A missing face is reported once per process, by whichever renderer looks for it first.
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    // The insert succeeds only the first time a spelling is seen, which limits the log to one line
    // for it. The lock is still held while the sink runs, so a sink must not resolve fonts itself.
    if (reported.insert(std::string(fileName)).second)
        FontLog("font " + std::string(fileName) + " not found, using " + FallbackFontFile().string());
    return FallbackFontFile();
}

bool BuildGlyphSet(const std::filesystem::path& file, int32_t pixelHeight, GlyphSet& set,
                   CTextureUploader& textures) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        FontLog("FT_Init_FreeType error.");
        return false;
    }
    FT_Face face = nullptr;
    FT_Error err = FT_New_Face(library, file.c_str(), 0, &face);
    if (err != 0) {
        FontLog(err == FT_Err_Unknown_File_Format ? "FT_Err_Unknown_File_Format error."
                                                  : "FT_New_Face error.");
        FT_Done_FreeType(library);
        return false;
    }
    // Width 0 tells FreeType to use the height for both; a height of 0 or less becomes 1.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight > 0 ? pixelHeight : 1));
    // The bitmaps are rows of single bytes without padding. With GL's default alignment of 4, a
    // 10-byte row would be read as 12 and the glyph would come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GlyphAtlasBuilder atlas;
    bool loadFailed = false;
    for (int code = 0; code < 128; ++code) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
            loadFailed = true;
            continue;
        }
        const FT_Bitmap& bm = face->glyph->bitmap;
        const char c = static_cast<char>(code);
        // Tested after the load, so a face that cannot load a character is reported even when the
        // set already has that record.
        if (set.Has(c)) continue;
        GlyphRecord rec;
        rec.glyphTexture = textures.MakeAlphaTexture(static_cast<int32_t>(bm.width),
                                                     static_cast<int32_t>(bm.rows), bm.buffer);
        atlas.Add(c, false, bm);
        rec.width = static_cast<int32_t>(bm.width);
        rec.rows = static_cast<int32_t>(bm.rows);
        rec.left = face->glyph->bitmap_left;
        rec.top = face->glyph->bitmap_top;
        // FreeType gives advances in 1/64 pixel: 640 becomes 10, and 650 also becomes 10 because
        // the division truncates.
        rec.advance = static_cast<int32_t>(face->glyph->advance.x / 64);
        set.Get(c) = std::move(rec);
    }
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(library, &stroker);
    // The radius is also in 1/64 pixel, so 2 * 64 is 2 pixels.
    FT_Stroker_Set(stroker, 2 * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    for (int code = 0; code < 128; ++code) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) continue;
        // Loads the character again without rendering, because the stroker needs the vector
        // outline and the rendered slot holds a bitmap.
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(code)), FT_LOAD_DEFAULT) != 0)
            continue;
        GlyphRecord& rec = set.Get(static_cast<char>(code));
        // A kept record gets this build's outline texture, which its atlas place does not hold.
        if (!atlas.Made(static_cast<char>(code))) rec.atlas = 0;
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) != 0) continue;
        // The 0 selects the outer border, and the 1 frees the unstroked glyph and puts the stroked
        // one in its place. Faces with bitmap glyphs skip this step.
        if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
        // On success the glyph is replaced by its bitmap form, so the single FT_Done_Glyph below
        // frees whichever form is left.
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            const FT_Bitmap& bm = reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap;
            rec.outlineTexture = textures.MakeAlphaTexture(static_cast<int32_t>(bm.width),
                                                           static_cast<int32_t>(bm.rows), bm.buffer);
            if (atlas.Made(static_cast<char>(code))) atlas.Add(static_cast<char>(code), true, bm);
            rec.outlineWidth = static_cast<int32_t>(bm.width);
            rec.outlineRows = static_cast<int32_t>(bm.rows);
            // The stroked bitmap's own offsets: the slot's offsets after an unrendered load are 0 for
            // scalable faces and would put the border below the baseline.
            rec.outlineLeft = reinterpret_cast<FT_BitmapGlyph>(glyph)->left;
            rec.outlineTop = reinterpret_cast<FT_BitmapGlyph>(glyph)->top;
        }
        FT_Done_Glyph(glyph);
    }
    // One line for a face that fails, never one per character.
    if (loadFailed) FontLog("ERROR::FREETYTPE: Failed to load Glyph. (" + file.string() + ")");
    FT_Stroker_Done(stroker);
    // Must follow both passes, so that plain and outline bitmaps share one texture.
    atlas.Upload(set, textures);
    glBindTexture(GL_TEXTURE_2D, 0);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}
