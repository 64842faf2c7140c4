/*
 * Lays out CP949 text and rasterises it into a TextMask through FreeType. Open loads the faces and
 * line metrics, which the measuring and drawing calls then depend on. Draw splits the text into
 * lines, shortens them if asked, positions each one and hands it to DrawAt, which copies glyph
 * pixels into the mask. Measuring and drawing both go through CodePoints and the glyph cache
 * behind GetGlyph, so the widths used for layout match the advances used for drawing.
 */
#include "client/engine/memory_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "client/engine/draw_text.h"
#include "client/engine/font_face.h"
#include "platform/cp949.h"

namespace {

// Converts to UTF-8 and decodes that into Unicode code points, the keys for glyph lookup. The lead
// byte gives the sequence length and each following byte adds six bits: EA B0 80 becomes 0xA, then
// 0x2B0, then 0xAC00.
std::vector<uint32_t> CodePoints(std::string_view cp949) {
    const std::string utf8 = platform::cp949::ToUtf8(cp949);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = b;
        size_t n = 1;
        if (b >= 0xF0) {
            cp = b & 0x07u;
            n = 4;
        } else if (b >= 0xE0) {
            cp = b & 0x0Fu;
            n = 3;
        } else if (b >= 0xC0) {
            cp = b & 0x1Fu;
            n = 2;
        }
        // The size check stops a sequence cut short at the end of the string from reading past it.
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += n;
    }
    return out;
}

FT_Face Face(void* p) {
    return static_cast<FT_Face>(p);
}

}  // namespace

CTextRaster::~CTextRaster() {
    Close();
}

// Can be called repeatedly, as the handles are null afterwards. The faces go before the library
// because FT_Done_FreeType also destroys the faces it still owns. The cached glyphs are dropped
// since they were rendered from the old faces.
void CTextRaster::Close() {
    if (m_face) FT_Done_Face(Face(m_face));
    if (m_hangul) FT_Done_Face(Face(m_hangul));
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
    m_face = m_hangul = m_library = nullptr;
    m_glyphs.clear();
    m_lineHeight = m_ascender = 0;
}

bool CTextRaster::Open(std::string_view faceName, int32_t pixelHeight, int32_t weight) {
    Close();
    std::string name;
    for (char c : faceName) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::string file = name;
    // Only Arial chooses its file by weight; other names go to ResolveFontFile in lower case,
    // whatever the weight.
    if (name == "arial") file = weight >= 700 ? "arialbd.ttf" : "arial.ttf";
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return false;
    // Stored before the faces load so that Close can release the library if they fail.
    m_library = lib;
    const int32_t height = pixelHeight > 0 ? pixelHeight : 1;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, ResolveFontFile(file, false).c_str(), 0, &face) != 0 &&
        FT_New_Face(lib, FallbackFontFile().c_str(), 0, &face) != 0) {
        FontLog("no face for the memory-bitmap font " + std::string(faceName));
        Close();
        return false;
    }
    m_face = face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height));
    FT_Face hangul = nullptr;
    // The Hangul face is optional: without it Open still succeeds and GetGlyph uses the main face
    // alone.
    if (FT_New_Face(lib, HangulFontFile().c_str(), 0, &hangul) == 0) {
        m_hangul = hangul;
        FT_Set_Pixel_Sizes(hangul, 0, static_cast<FT_UInt>(height));
    }
    // FreeType metrics are in 1/64 pixel, and adding 63 rounds up so that no row is lost: 848
    // units, or 13.25 pixels, become 14.
    m_ascender = static_cast<int32_t>((face->size->metrics.ascender + 63) / 64);
    m_lineHeight = static_cast<int32_t>((face->size->metrics.height + 63) / 64);
    return true;
}

// Renders a character on first use and caches it. The reference stays valid while more glyphs are
// added, because unordered_map doesn't move its elements, but not after Close.
const CTextRaster::Glyph& CTextRaster::GetGlyph(uint32_t codePoint) {
    auto it = m_glyphs.find(codePoint);
    if (it != m_glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = Face(m_face);
    FT_UInt index = face ? FT_Get_Char_Index(face, codePoint) : 0;
    // Index 0 means the face has no such character. If the Hangul face lacks it too, index 0 of
    // the main face is loaded, which is the font's missing-character glyph.
    if (index == 0 && m_hangul) {
        const FT_UInt h = FT_Get_Char_Index(Face(m_hangul), codePoint);
        if (h != 0) {
            face = Face(m_hangul);
            index = h;
        }
    }
    if (face && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = static_cast<int32_t>(slot->advance.x / 64);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int32_t>(bm.width);
        g.rows = static_cast<int32_t>(bm.rows);
        g.bits.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows), 0);
        for (int32_t y = 0; y < g.rows; ++y) {
            // Rows are stepped by pitch because they can be padded beyond the glyph's width.
            const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            for (int32_t x = 0; x < g.width; ++x) {
                // Mono bitmaps pack eight pixels to a byte, leftmost in the highest bit: x = 10
                // tests 0x20 in byte 1. Other bitmaps are read as one byte per pixel and cut at
                // half coverage.
                const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0
                                                                    : row[x] >= 128;
                g.bits[static_cast<size_t>(y) * g.width + x] = on ? 255 : 0;
            }
        }
    }
    // A glyph that failed to load is cached too, empty and with no advance, so it isn't tried
    // again.
    return m_glyphs.emplace(codePoint, std::move(g)).first->second;
}

int32_t CTextRaster::Width(std::string_view cp949) {
    int32_t w = 0;
    for (uint32_t cp : CodePoints(cp949)) w += GetGlyph(cp).advance;
    return w;
}

void CTextRaster::Measure(std::string_view cp949, TextSize& size) {
    size.cx = Width(cp949);
    // The height is that of one line, even if the text contains line breaks.
    size.cy = m_lineHeight;
}

void CTextRaster::DrawAt(TextMask& mask, std::string_view cp949, int32_t x, int32_t y) {
    const int32_t baseline = y + m_ascender;
    for (uint32_t cp : CodePoints(cp949)) {
        const Glyph& g = GetGlyph(cp);
        for (int32_t gy = 0; gy < g.rows; ++gy) {
            // top counts rows from the baseline up to the glyph's first row. With y = 10, an
            // ascender of 12 and a top of 9, drawing starts at row 13.
            const int32_t py = baseline - g.top + gy;
            if (py < 0 || py >= mask.height) continue;
            for (int32_t gx = 0; gx < g.width; ++gx) {
                const int32_t px = x + g.left + gx;
                if (px < 0 || px >= mask.width) continue;
                // Only set pixels are written, so a glyph overlapping its neighbour doesn't erase
                // it.
                if (g.bits[static_cast<size_t>(gy) * g.width + gx])
                    mask.bits[static_cast<size_t>(py) * mask.width + px] = 255;
            }
        }
        x += g.advance;
    }
}

// Removes whole characters from the end, so a two-byte character is never split. If even the dots
// are too wide, the result is still the dots alone.
std::string CTextRaster::Ellipsize(std::string_view text, int32_t width) {
    if (Width(text) <= width) return std::string(text);
    std::string cut(text);
    while (!cut.empty() && Width(cut + "...") > width) cut.resize(platform::cp949::PrevChar(cut, cut.size()));
    return cut + "...";
}

std::vector<std::string> CTextRaster::BreakLines(std::string_view text, int32_t width, bool wordBreak) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The test includes the end position, so empty text gives one empty line, and text ending in a
    // line break gives an empty last line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (!wordBreak) {
            // Without word breaking a paragraph stays whole, even when it is wider than the box.
            lines.emplace_back(para);
        } else {
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                // One word with the blanks before it.
                size_t j = i;
                while (j < para.size() && para[j] == ' ') ++j;
                while (j < para.size() && para[j] != ' ') j = platform::cp949::NextChar(para, j);
                std::string_view word = para.substr(i, j - i);
                if (line.empty() || Width(line + std::string(word)) <= width) {
                    line += word;
                } else {
                    lines.push_back(line);
                    // The blanks before a word that moves to a new line are dropped, so wrapped
                    // lines begin at the text. Blanks at the start of a paragraph are kept.
                    size_t k = 0;
                    while (k < word.size() && word[k] == ' ') ++k;
                    line = std::string(word.substr(k));
                }
                // A word wider than the box breaks between characters.
                while (line.size() > 1 && Width(line) > width) {
                    size_t fit = 0;
                    while (fit < line.size()) {
                        const size_t next = platform::cp949::NextChar(line, fit);
                        if (Width(std::string_view(line).substr(0, next)) > width) break;
                        fit = next;
                    }
                    // Takes at least one character even if it doesn't fit, so the loop always
                    // makes progress. With a width of 30 and advances of 10, "abcdefg" becomes
                    // "abc" and "def", and "g" stays in line for the next word to join.
                    if (fit == 0) fit = platform::cp949::NextChar(line, 0);
                    if (fit >= line.size()) break;
                    lines.push_back(line.substr(0, fit));
                    line.erase(0, fit);
                }
                i = j;
            }
            lines.push_back(line);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

void CTextRaster::Draw(TextMask& mask, std::string_view text, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, uint32_t format) {
    if (!IsOpen()) return;
    const int32_t boxW = right - left;
    const int32_t boxH = bottom - top;
    std::vector<std::string> lines;
    if (format & kFormatSingleLine) {
        std::string one(text);
        // A line break becomes a blank, since this mode yields exactly one line.
        std::replace(one.begin(), one.end(), '\n', ' ');
        lines.push_back(format & kFormatEndEllipsis ? Ellipsize(one, boxW) : one);
    } else {
        lines = BreakLines(text, boxW, (format & kFormatWordBreak) != 0);
        if (format & kFormatEndEllipsis)
            for (auto& l : lines) l = Ellipsize(l, boxW);
    }
    const int32_t total = static_cast<int32_t>(lines.size()) * m_lineHeight;
    int32_t y = top;
    // Centres the whole block: three lines of 20 in a box 100 high start 20 below the top. Text
    // taller than the box gives a negative offset and starts above it.
    if (format & kFormatVCenter) y = top + (boxH - ((format & kFormatSingleLine) ? m_lineHeight : total)) / 2;
    for (const auto& line : lines) {
        int32_t x = left;
        // Centring wins if both alignment flags are set, and left is the default. The box only
        // positions the text: a line wider than it runs outside, and DrawAt clips to the mask
        // alone.
        if (format & kFormatCenter)
            x = left + (boxW - Width(line)) / 2;
        else if (format & kFormatRight)
            x = right - Width(line);
        DrawAt(mask, line, x, y);
        y += m_lineHeight;
    }
}
