#include "client/engine/font_face.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "platform/paths.h"

namespace {

const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";

std::function<void(std::string_view)>& LogSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::filesystem::path SystemFace(const std::string& name) {
    if (name == "arial.ttf") return std::filesystem::path(kLiberation) / "LiberationSans-Regular.ttf";
    if (name == "arialbd.ttf") return std::filesystem::path(kLiberation) / "LiberationSans-Bold.ttf";
    if (name == "verdana.ttf" || name == "verdana") return std::filesystem::path(kDejaVu) / "DejaVuSans.ttf";
    if (name == "app850.fon" || name == "terminal")
        return std::filesystem::path(kDejaVu) / "DejaVuSansMono.ttf";
    if (name == "arial") return std::filesystem::path(kLiberation) / "LiberationSans-Regular.ttf";
    return {};
}

}  // namespace

void SetFontLogSink(std::function<void(std::string_view)> sink) {
    LogSink() = std::move(sink);
}

void FontLog(std::string_view line) {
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
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) return file;
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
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
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight > 0 ? pixelHeight : 1));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool loadFailed = false;
    for (int code = 0; code < 128; ++code) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
            loadFailed = true;
            continue;
        }
        const FT_Bitmap& bm = face->glyph->bitmap;
        const char c = static_cast<char>(code);
        if (set.Has(c)) continue;
        GlyphRecord rec;
        rec.glyphTexture = textures.MakeAlphaTexture(static_cast<int32_t>(bm.width),
                                                     static_cast<int32_t>(bm.rows), bm.buffer);
        rec.width = static_cast<int32_t>(bm.width);
        rec.rows = static_cast<int32_t>(bm.rows);
        rec.left = face->glyph->bitmap_left;
        rec.top = face->glyph->bitmap_top;
        rec.advance = static_cast<int32_t>(face->glyph->advance.x / 64);
        set.Get(c) = std::move(rec);
    }
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(library, &stroker);
    FT_Stroker_Set(stroker, 2 * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    for (int code = 0; code < 128; ++code) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) continue;
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(code)), FT_LOAD_DEFAULT) != 0)
            continue;
        GlyphRecord& rec = set.Get(static_cast<char>(code));
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) != 0) continue;
        if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            const FT_Bitmap& bm = reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap;
            rec.outlineTexture = textures.MakeAlphaTexture(static_cast<int32_t>(bm.width),
                                                           static_cast<int32_t>(bm.rows), bm.buffer);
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
    glBindTexture(GL_TEXTURE_2D, 0);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}
