/*
 * Draws and measures text with two kinds of font: glyph sets, whose per-character textures are
 * drawn as quads, and raster fonts, which here supply extents. Init or ReInitFonts builds both and
 * has to run before text is drawn. A draw call sets colours and mode, opens a 2D overlay and
 * reaches DrawGlyphs or DrawGlyphsOutlined, either directly or through LayoutAndDraw, which
 * chooses positions and may call WrapLines. The current glyph set, the mode, the colours and the
 * wrapped lines are shared members, so the order of calls affects the result.
 */
#include "client/engine/draw_text.h"

#include "client/engine/engine_host.h"
#include "client/engine/gl_overlay.h"
#include "platform/cp949.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// The glyph pass draws each glyph this many pixels right of and below its own place; its outline goes
// with it, so the stroked border rings the glyph evenly instead of lying up and to the left of it.
constexpr int32_t kGlyphShift = 2;

// Halves rounding towards minus infinity, where plain division rounds towards zero: -3 gives -2,
// and 3 gives 1. Centring meets negative values when the text is larger than its box.
int32_t HalfDown(int32_t v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

struct FontRow {
    const char* file;
    bool interfaceFolder;
};
// Build order of the sets, as the sizes below are indexed by set.
constexpr int kBuildOrder[gDrawText::kGlyphSets] = {0, 1, 3, 4, 2, 5, 6};
// Indexed by set number. SelectAltFont picks set 3, and DrawStringInRectFace reaches sets 5 and 6
// as faces 1 and 2.
constexpr FontRow kFontRows[gDrawText::kGlyphSets] = {
    {"arial.ttf", false},  {"arialbd.ttf", false},     {"verdana.ttf", false},      {"arial.ttf", false},
    {"app850.fon", false}, {"friz_qua_med.ttf", true}, {"friz_qua_bold.ttf", true},
};

/// The 2D pass the glyph path draws in (the application's overlay once it exists): origin top left with
/// the y axis down, or bottom left with it up.
class Overlay {
public:
    explicit Overlay(bool yUp) { GetOverlay2D().BeginOrtho2D(yUp); }
    ~Overlay() { GetOverlay2D().EndOrtho2D(); }
    // A copy would end the same pass twice.
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
};

// The first texture row lands on y and the last on y + h, so a negative h keeps the bitmap upright
// when the y axis points up.
void Quad(uint32_t texture, float x, float y, float w, float h) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glBegin(GL_TRIANGLES);
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(0, 1);
    glVertex2f(x, y + h);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(1, 0);
    glVertex2f(x + w, y);
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y + h);
    glEnd();
}

/// The quads of one pass over a text: those whose bitmaps sit in one atlas go into one vertex array drawn
/// at once (a draw per glyph is most of a short text's cost); a record without an atlas place draws from
/// its own texture. Same triangles, same texels, so the same pixels as a quad per glyph.
class GlyphQuads {
public:
    // The buffer is borrowed and emptied here, so an instance must be destroyed, which flushes it,
    // before the next one is made on the same buffer. Drawing may wait until that flush, so the
    // colour set before gathering must not change earlier.
    explicit GlyphQuads(std::vector<float>& buffer) : m_v(buffer) { m_v.clear(); }
    ~GlyphQuads() { Flush(); }
    GlyphQuads(const GlyphQuads&) = delete;
    GlyphQuads& operator=(const GlyphQuads&) = delete;

    void Add(const GlyphRecord& rec, bool outline, float x, float y, float w, float h) {
        // An empty bitmap covers no pixel.
        if (w == 0.0f || h == 0.0f) return;
        if (!rec.atlas) {
            // The quads gathered so far go out first, so glyphs that overlap keep their text
            // order.
            Flush();
            Quad((outline ? rec.outlineTexture : rec.glyphTexture).Name(), x, y, w, h);
            return;
        }
        // A batch can bind only one texture, so a change of atlas ends it. At the first glyph the
        // buffer is empty and the flush does nothing.
        if (rec.atlas != m_atlas) Flush();
        m_atlas = rec.atlas;
        const GlyphAtlasRect& t = outline ? rec.outlineInAtlas : rec.glyphInAtlas;
        const float corners[6][4] = {{t.u0, t.v0, x, y},         {t.u0, t.v1, x, y + h},
                                     {t.u1, t.v1, x + w, y + h}, {t.u1, t.v0, x + w, y},
                                     {t.u0, t.v0, x, y},         {t.u1, t.v1, x + w, y + h}};
        // Each vertex is five floats, u, v, x, y and a zero z, as GL_T2F_V3F expects. A glyph adds
        // six vertices, so 30 floats.
        for (const auto& c : corners) m_v.insert(m_v.end(), {c[0], c[1], c[2], c[3], 0.0f});
    }

    void Flush() {
        if (m_v.empty()) return;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_atlas));
        // glInterleavedArrays changes which client arrays are enabled, so the caller's array state
        // is saved and put back around it.
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glInterleavedArrays(GL_T2F_V3F, 0, m_v.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_v.size() / 5));
        glPopClientAttrib();
        m_v.clear();
    }

private:
    std::vector<float>& m_v;
    uint32_t m_atlas = 0;
};

std::string Cut(std::string_view text) {
    // The text up to its first NUL, as the zero-terminated callers pass it.
    const size_t nul = text.find('\0');
    return std::string(nul == std::string_view::npos ? text : text.substr(0, nul));
}

}  // namespace

RectF SetRectF(RectF& rect, float left, float top, float right, float bottom) {
    rect = RectF{left, top, right, bottom};
    return rect;
}

gDrawText& GetDrawText() {
    return CSingleObject<gDrawText>::Get();
}

// Both pointers aim into this object's own arrays, which is why the class cannot be copied.
gDrawText::gDrawText() : m_current(&m_sets[0]), m_selected(&m_rasters[0]) {}

gDrawText::~gDrawText() {
    ClearTextImages();
}

// Builds the glyph sets and raster fonts at the current scale and selects the normal ones again.
// The first build takes some sizes from baseSize, a rebuild uses fixed ones: with baseSize 12 and
// scale 1, set 1 gets size 14 at first and 12 on a rebuild.
void gDrawText::BuildFonts(bool reinit) {
    const float s = m_scale.x;
    const int32_t b = m_scale.baseSize;
    // Sizes are cut to whole numbers, so a base of 10 at scale 1.25 gives 12.
    auto px = [s](float base) { return static_cast<int32_t>(base * s); };
    const int32_t sizes[kGlyphSets] = {px(10),
                                       reinit ? px(12) : px(static_cast<float>(b + 2)),
                                       reinit ? px(10) : px(12),
                                       px(10),
                                       px(8),
                                       px(10),
                                       px(10)};
    for (int set : kBuildOrder) {
        const FontRow& row = kFontRows[set];
        BuildGlyphSet(ResolveFontFile(row.file, row.interfaceFolder), sizes[set],
                      m_sets[static_cast<size_t>(set)], GetEngineHost().GetTextureUploader());
    }
    // A set or raster font chosen before the build is dropped here and at the end, so callers must
    // select theirs again.
    m_current = &m_sets[0];
    m_rasters[0].Open("Arial", reinit ? px(12) : px(static_cast<float>(b)), 400);
    m_rasters[1].Open("Arial", reinit ? px(14) : px(static_cast<float>(b + 2)), 700);
    m_rasters[2].Open("Verdana", px(12), 400);
    m_rasters[3].Open("Arial", px(12), 400);
    m_rasters[4].Open("Terminal", px(8), 100);
    m_selected = &m_rasters[0];
}

// The result is 1 whatever happened while the fonts were built.
int gDrawText::Init(const TextScale& scale) {
    m_scale = scale;
    BuildFonts(false);
    return 1;
}

void gDrawText::FreeGlyphTextures() {
    // The records own their textures.
    for (auto& set : m_sets) set.Clear();
}

void gDrawText::ReInitFonts(const TextScale& scale) {
    m_scale = scale;
    // Cached images and glyph textures belong to the old scale, so both are released before the
    // new fonts are built.
    ClearTextImages();
    FreeGlyphTextures();
    BuildFonts(true);
}

void gDrawText::ResetColors() {
    m_textColor = Rgba::kWhite;
    // The outline colour is held as floats from 0 to 1 for glColor4f, while the text and
    // background colours stay bytes.
    m_outlineColor = {0, 0, 0, 1};
    m_bkColor = Rgba::kTransparent;
}

void gDrawText::SetTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    m_textColor = {r, g, b, a};
}

void gDrawText::SetOutlineColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    m_outlineColor = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void gDrawText::SetBkColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    m_bkColor = {r, g, b, a};
}

// The raster font and the glyph set switch together, so extents and drawn glyphs change at once.
void gDrawText::SelectNormalFont() {
    m_selected = &m_rasters[0];
    m_current = &m_sets[0];
}

void gDrawText::SelectAltFont() {
    m_selected = &m_rasters[3];
    m_current = &m_sets[3];
}

// Adds up the advances and takes the smallest row count above 2 as the height, so flat marks such
// as a dash do not decide it. Glyphs of 9, 7 and 2 rows give 7. A text with no such glyph, the
// empty one included, keeps the starting 100.
void gDrawText::GetTextSize(std::string_view text, TextSize& size) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    int32_t width = 0;
    int32_t height = 100;
    for (char c : text) {
        const GlyphRecord& rec = m_current->Get(c);
        width += rec.advance;
        if (rec.rows > 2 && rec.rows < height) height = rec.rows;
    }
    // The width carries one extra blank, so an empty text is still one blank wide. The wrapping
    // and alignment below work with this widened value.
    size.cx = width + m_current->Get(' ').advance;
    size.cy = height;
}

// Gives the tallest glyph's rows, unlike the smallest that GetTextSize reports, and 0 for an empty
// text.
float gDrawText::GetTextHeight(std::string_view text) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    int32_t height = 0;
    for (char c : text) height = std::max(height, m_current->Get(c).rows);
    return static_cast<float>(height);
}

// Splits the text into m_lines at line feeds and, when it is wider than maxWidth, at blanks too.
// The lines and their count stay in the object until the next call, so a caller must use them
// before wrapping another text.
void gDrawText::WrapLines(std::string_view input, int32_t maxWidth) {
    std::string text = Cut(input.substr(0, std::min(input.size(), kWrapTextBytes)));
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    for (auto& l : m_lines) l.clear();
    m_nLines = 0;
    // The slot index stops at the last slot, so further lines overwrite that one instead of
    // running past the array.
    auto bump = [this] { m_nLines = std::min(m_nLines + 1, kMaxLines - 1); };

    TextSize whole;
    GetTextSize(text, whole);
    // A text that fits as a whole is split only at line feeds and keeps its leading blanks.
    const bool measure = whole.cx > maxWidth;
    std::string line;
    std::vector<size_t> source;  // where each byte of the line came from
    auto append = [&](size_t from, size_t n) {
        // Lines have a fixed room; a character that does not fit is dropped, never half of one.
        if (line.size() + n > kWrapLineBytes) return;
        for (size_t k = 0; k < n; ++k) {
            line += text[from + k];
            source.push_back(from + k);
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t step = 1;
        if (platform::cp949::IsLeadByte(c)) {
            // Both bytes of a wide character are taken in one step, so a line cannot end between
            // them.
            step = platform::cp949::CharLength(text, i);
            append(i, step);
        } else if (c == ' ' && line.empty() && measure) {
        } else if (c == '\n') {
            // An empty line is stored too, so two line feeds in a row leave a blank line.
            m_lines[static_cast<size_t>(m_nLines)] = line;
            bump();
            line.clear();
            source.clear();
        } else {
            append(i, 1);
        }
        i += step;
        if (!measure || line.empty()) continue;
        TextSize sz;
        GetTextSize(line, sz);
        if (sz.cx <= maxWidth) continue;
        const size_t space = line.rfind(' ');
        // A word with no blank before it keeps growing past the width. FitWords and
        // InsertBreakSpaces put blanks into such words beforehand.
        if (space == std::string::npos) continue;
        m_lines[static_cast<size_t>(m_nLines)] = line.substr(0, space);
        bump();
        // Scanning resumes at the blank itself, which is skipped because the new line is empty.
        // With every advance 10 and maxWidth 50, "aa bb cc" overflows at "aa bb" (50 plus the
        // extra blank), so "aa" is stored and reading returns to index 2; the result is "aa",
        // "bb", "cc". Skipped blanks and dropped characters are not in the line, so only source
        // gives the right index.
        i = source[space];
        line.clear();
        source.clear();
    }
    m_lines[static_cast<size_t>(m_nLines)] = line;
    // From here m_nLines is a count, not a slot index. It goes up to 9 when the text was measured
    // and up to 10 when it was not.
    if (measure)
        bump();
    else
        ++m_nLines;
    for (auto& l : m_lines)
        for (auto& ch : l)
            if (ch == '\n') ch = ' ';
}

// Puts blanks into a text that has none, so that WrapLines finds places to break. Texts that fit
// or already contain a blank come back unchanged.
std::string gDrawText::InsertBreakSpacesForWidth(std::string_view text, int32_t extentWidth,
                                                 int32_t maxWidth) {
    if (text.empty()) return {};
    // This is the average per byte, which is why a two-byte character counts double below. Ten
    // single-byte characters with an extent of 100 and a maxWidth of 30 average 10 and become "abc
    // def ghi j".
    const int32_t average = extentWidth / static_cast<int32_t>(text.size());
    if (extentWidth <= maxWidth || text.find(' ') != std::string_view::npos) return std::string(text);
    std::string out;
    int32_t sum = 0;
    int inserted = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = platform::cp949::CharLength(text, i);
        const bool wide = n == 2;
        out.append(text.substr(i, n));
        i += n;
        sum += wide ? 2 * average : average;
        if (sum >= maxWidth) {
            // Room for nine blanks: later breaks are left to the wrapping.
            if (inserted < kMaxBreakSpaces) {
                out += ' ';
                ++inserted;
            }
            // The sum restarts even when no blank was added, and a break reached at the last
            // character leaves a trailing blank.
            sum = 0;
        }
    }
    return out;
}

std::string gDrawText::InsertBreakSpaces(std::string_view text, int32_t maxWidth) {
    TextSize size;
    // The extent comes from the selected raster font, not from the glyph set that GetTextSize
    // uses.
    GetTextExtent(text, size);
    return InsertBreakSpacesForWidth(text, size.cx, maxWidth);
}

void gDrawText::GetTextExtent(std::string_view text, TextSize& size) {
    // Cleared first, so without an open font the caller gets 0 by 0 and not an old value.
    size = TextSize{};
    if (m_selected && m_selected->IsOpen()) m_selected->Measure(text, size);
}

void gDrawText::GetPaddedTextExtent(std::string_view text, TextSize& size) {
    // The two added letters give even an empty text a width and a height, which the box and line
    // heights of CDrawMemoryText and CDrawMultiText build on.
    GetTextExtent("X" + std::string(text) + "X", size);
}

void gDrawText::GetCharExtent(TextSize& size) {
    GetTextExtent("W", size);
}

float gDrawText::GetLineHeight() {
    // Computed once, from the raster font selected at the first call, and kept from then on. An
    // extent 10 high gives 13.
    static const float height = [this] {
        TextSize size;
        GetTextExtent("X", size);
        return 1.3f * static_cast<float>(std::abs(size.cy));
    }();
    return height;
}

void gDrawText::DrawGlyphs(int32_t x, int32_t y, std::string_view text) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The outline goes first so that the glyphs cover its inner part. It has its own pen position,
    // ox, because the second pass starts again from x.
    if (m_mode == 4 || m_mode == 5 || m_mode == 6) {
        glColor4f(m_outlineColor[0], m_outlineColor[1], m_outlineColor[2], m_outlineColor[3]);
        GlyphQuads quads(m_glyphVertices);
        int32_t ox = x;
        for (char c : text) {
            const GlyphRecord& rec = m_current->Get(c);
            if (rec.outlineTexture)
                quads.Add(rec, true, static_cast<float>(ox + rec.outlineLeft + kGlyphShift),
                          static_cast<float>(y - rec.outlineTop + kGlyphShift),
                          static_cast<float>(rec.outlineWidth), static_cast<float>(rec.outlineRows));
            // The pen moves on even when a character has no texture, so blanks keep their width.
            ox += rec.advance;
        }
    }
    // Alpha is fixed at 255, so the alpha given to SetTextColor does not fade the glyphs here.
    glColor4ub(m_textColor[0], m_textColor[1], m_textColor[2], 255);
    GlyphQuads quads(m_glyphVertices);
    for (char c : text) {
        const GlyphRecord& rec = m_current->Get(c);
        if (rec.glyphTexture)
            quads.Add(rec, false, static_cast<float>(x + rec.left + 2), static_cast<float>(y - rec.top + 2),
                      static_cast<float>(rec.width), static_cast<float>(rec.rows));
        x += rec.advance;
    }
}

// The y-up counterpart of DrawGlyphs, so the offsets from the baseline change sign. With y 50, a
// top of 9 and 12 rows, the quad starts at 57 and runs down to 45. Only mode 4 has an outline
// here, and it is black whatever m_outlineColor holds.
void gDrawText::DrawGlyphsOutlined(int32_t x, int32_t y, std::string_view text) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // In window coordinates a quad extends downwards: its rows run towards smaller y.
    if (m_mode == 4) {
        glColor4f(0, 0, 0, 1);
        GlyphQuads quads(m_glyphVertices);
        int32_t ox = x;
        for (char c : text) {
            const GlyphRecord& rec = m_current->Get(c);
            if (rec.outlineTexture)
                quads.Add(rec, true, static_cast<float>(ox + rec.outlineLeft + kGlyphShift),
                          static_cast<float>(y + rec.outlineTop - kGlyphShift),
                          static_cast<float>(rec.outlineWidth), -static_cast<float>(rec.outlineRows));
            ox += rec.advance;
        }
    }
    glColor4ub(m_textColor[0], m_textColor[1], m_textColor[2], 255);
    {
        // The inner scope ends this batch, and so draws it, while blending is still on.
        GlyphQuads quads(m_glyphVertices);
        for (char c : text) {
            const GlyphRecord& rec = m_current->Get(c);
            if (rec.glyphTexture)
                quads.Add(rec, false, static_cast<float>(x + rec.left + kGlyphShift),
                          static_cast<float>(y + rec.top - kGlyphShift), static_cast<float>(rec.width),
                          -static_cast<float>(rec.rows));
            x += rec.advance;
        }
    }
    glDisable(GL_BLEND);
}

// Turns a mode and a rectangle into baseline positions for DrawGlyphs. Modes 3 and 7 wrap; the
// rest draw one line, and an unknown mode draws nothing. The outline is decided by m_mode, not by
// this parameter, so DrawStringInRect sets both alike.
void gDrawText::LayoutAndDraw(int32_t mode, std::string_view input, int32_t left, int32_t top, int32_t right,
                              int32_t bottom) {
    const std::string text = Cut(input);
    const float sy = m_scale.y;
    TextSize size;
    GetTextSize(text, size);
    const int32_t w = size.cx;
    const int32_t h = size.cy;
    switch (mode) {
        case 0:
        case 5:
            // The baseline sits one below the middle: a box from 100 to 120 gives 111.
            DrawGlyphs(left, top + 1 + HalfDown(bottom - top), text);
            break;
        case 1:
        case 6:
            // Half the text height pushes the baseline below the middle: for a box from 100 to 120
            // and a height of 9, it is 4 + 110 - 1 = 113.
            DrawGlyphs(left + HalfDown(right - w - left), HalfDown(h) + HalfDown(bottom + top) - 1, text);
            break;
        case 2:
            // The width already includes one blank and another is taken off, so the advances end
            // two blanks short of the right edge.
            DrawGlyphs(right - m_current->Get(' ').advance - w, top + 1 + HalfDown(bottom - top), text);
            break;
        case 3: {
            WrapLines(text, right - left);
            // Line spacing follows the vertical scale and is rounded up: 14 at scale 1, 18 at
            // 1.25.
            const float step = std::ceil(14.0f * sy);
            for (int32_t i = 0; i < m_nLines; ++i)
                DrawGlyphs(left,
                           static_cast<int32_t>(static_cast<float>(top + h) + static_cast<float>(i) * step),
                           m_lines[static_cast<size_t>(i)]);
            break;
        }
        case 4:
            // Here top is the baseline itself, so the glyphs rise above it.
            DrawGlyphs(left, top, text);
            break;
        case 7: {
            const auto lh = static_cast<int32_t>(GetTextHeight(text));
            WrapLines(text, right - left);
            const int32_t n = m_nLines;
            // Centres the block vertically by the tallest glyph. For a box from 100 to 160, three
            // lines and a glyph height of 10, y0 is 110 + 15 = 125; at scale 1 the baselines are
            // 125, 137 and 149.
            const int32_t y0 = top + lh + HalfDown(bottom - top - n * lh);
            const float step = std::ceil(12.0f * sy);
            for (int32_t i = 0; i < n; ++i) {
                const std::string line = m_lines[static_cast<size_t>(i)];
                TextSize ls;
                GetTextSize(line, ls);
                // Each line is centred by its own width, not by that of the whole text.
                DrawGlyphs(left + HalfDown(right - ls.cx - left),
                           static_cast<int32_t>(static_cast<float>(y0) + static_cast<float>(i) * step), line);
            }
            break;
        }
        case 8:
            DrawGlyphs(left + HalfDown(right - w - left),
                       static_cast<int32_t>(2.25f * sy + static_cast<float>(HalfDown(bottom - top) + top)),
                       text);
            break;
        default:
            break;
    }
}

// Draws in a y-down overlay. A null colour pointer keeps the default from ResetColors; any other
// must point to four bytes. The colours and mode stay set after the call, while an empty text
// returns before touching them.
void gDrawText::DrawStringInRect(std::string_view text, float left, float top, float right, float bottom,
                                 const uint8_t* textColor, const uint8_t* outlineColor,
                                 const uint8_t* bkColor, int32_t mode) {
    if (text.empty()) return;
    ResetColors();
    m_mode = mode;
    if (textColor) SetTextColor(textColor[0], textColor[1], textColor[2], textColor[3]);
    if (outlineColor) SetOutlineColor(outlineColor[0], outlineColor[1], outlineColor[2], outlineColor[3]);
    if (bkColor) SetBkColor(bkColor[0], bkColor[1], bkColor[2], bkColor[3]);
    const bool lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    {
        Overlay overlay(false);
        LayoutAndDraw(mode, text, static_cast<int32_t>(left), static_cast<int32_t>(top),
                      static_cast<int32_t>(right), static_cast<int32_t>(bottom));
    }
    // Runs after the overlay has closed, so lighting that was off before the call is off again
    // whatever the overlay did.
    if (!lighting) glDisable(GL_LIGHTING);
}

void gDrawText::DrawStringInRectFace(std::string_view text, float left, float top, float right, float bottom,
                                     const uint8_t* textColor, const uint8_t* outlineColor,
                                     const uint8_t* bkColor, int32_t face, int32_t mode) {
    // The face applies to this call only. A value other than 1 or 2 draws with the set already
    // current.
    GlyphSet* previous = m_current;
    if (face == 1) m_current = &m_sets[5];
    if (face == 2) m_current = &m_sets[6];
    DrawStringInRect(text, left, top, right, bottom, textColor, outlineColor, bkColor, mode);
    if (face != 0) m_current = previous;
}

void gDrawText::DrawStringColored(std::string_view text, int32_t x, int32_t y, uint8_t r, uint8_t g,
                                  uint8_t b, uint8_t a, int32_t mode, bool yUp) {
    if (text.empty()) return;
    ResetColors();
    m_mode = mode;
    SetTextColor(r, g, b, a);
    // Stays open to the end of the method, so the glyphs are drawn inside it. Its axis must match
    // the method chosen below.
    Overlay overlay(yUp);
    if (yUp)
        DrawGlyphsOutlined(x, y, Cut(text));
    else
        DrawGlyphs(x, y, Cut(text));
}

void gDrawText::DrawStringProjected(std::string_view text, float left, float top, float, float, int32_t mode,
                                    uint8_t r, uint8_t g, uint8_t b) {
    if (text.empty()) return;
    ResetColors();
    SetTextColor(r, g, b, 255);
    const int32_t previous = m_mode;
    m_mode = mode;
    // Zeroed: without a current context the reads below leave them as they are.
    GLdouble model[16] = {}, projection[16] = {};
    GLint viewport[4] = {};
    // The matrices and viewport must be read before the overlay opens, since it sets up its own
    // projection.
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    // Projects the point at depth -25 to window coordinates, whose origin is at the bottom left;
    // hence the y-up overlay below. The sign of top is ignored.
    gluProject(left, std::fabs(top), -25.0, model, projection, viewport, &wx, &wy, &wz);
    const bool lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    {
        Overlay overlay(true);
        DrawGlyphsOutlined(static_cast<int32_t>(wx), static_cast<int32_t>(wy), Cut(text));
    }
    if (!lighting) glDisable(GL_LIGHTING);
    // The mode is put back, but the colours set above remain.
    m_mode = previous;
}
