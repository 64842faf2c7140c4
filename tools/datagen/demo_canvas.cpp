/*
 * Paints pictures into a grid of RGBA pixels in memory, writes labels on them with FreeType and
 * encodes the result as PNG. Pixels lie row by row from the top, so a pixel's index is y * m_w +
 * x. Shapes overwrite what is under them, alpha included, while text goes through Blend, which
 * mixes by glyph coverage. Measuring and drawing text share one set of open faces, and both hold
 * its lock from the lookup to the last glyph, because the pixel size and the current glyph are
 * state of the face itself.
 */
#include "tools/datagen/demo_canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "tools/fixtures/shd_writer.h"

namespace datagen {

namespace {

/// The faces opened so far, one library for all; the set is built once per run and faces are reused for
/// every label of it.
class Faces {
public:
    ~Faces() {
        // Faces go before the library, since FT_Done_FreeType destroys the faces still open and
        // would leave these handles dangling.
        for (auto& [path, face] : m_faces)
            if (face) FT_Done_Face(face);
        if (m_library) FT_Done_FreeType(m_library);
    }

    /// The face at the path set to the pixel height, or null when it cannot be read. The lock is held by
    /// the caller for as long as it uses the face.
    FT_Face Get(const char* path, int pixelHeight) {
        if (!m_library && FT_Init_FreeType(&m_library) != 0) return nullptr;
        // A path that fails to open stays in the map as null, so later requests for it fail at
        // once without reading the file again.
        auto [it, added] = m_faces.try_emplace(path, nullptr);
        if (added && FT_New_Face(m_library, path, 0, &it->second) != 0) it->second = nullptr;
        // The size is set on every request because the last user of the shared face may have left
        // another one.
        if (!it->second || FT_Set_Pixel_Sizes(it->second, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
            return nullptr;
        return it->second;
    }

    std::mutex& Lock() { return m_lock; }

private:
    FT_Library m_library = nullptr;
    std::map<std::string, FT_Face> m_faces;
    std::mutex m_lock;
};

Faces& TheFaces() {
    static Faces faces;
    return faces;
}

int AdvanceOf(FT_Face face, std::string_view text) {
    int width = 0;
    for (const char c : text) {
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) != 0) continue;
        // Advances are in 64ths of a pixel; the shift drops the fraction, so 650 counts as 10.
        // Text moves its pen the same way, which keeps alignment true to this width.
        width += static_cast<int>(face->glyph->advance.x >> 6);
    }
    return width;
}

}  // namespace

int TextWidth(std::string_view text, int pixelHeight, const char* face) {
    Faces& faces = TheFaces();
    std::lock_guard<std::mutex> hold(faces.Lock());
    FT_Face f = faces.Get(face, pixelHeight);
    // -1 tells an unreadable face from empty text, whose width is 0.
    return f ? AdvanceOf(f, text) : -1;
}

Canvas::Canvas(int w, int h, Rgba fill) : m_w(w), m_h(h), m_px(static_cast<size_t>(w * h), fill) {}

void Canvas::Set(int x, int y, Rgba c) {
    if (x >= 0 && y >= 0 && x < m_w && y < m_h) m_px[static_cast<size_t>(y * m_w + x)] = c;
}

void Canvas::Blend(int x, int y, Rgba c, int coverage) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h || coverage <= 0) return;
    Rgba& p = m_px[static_cast<size_t>(y * m_w + x)];
    // Coverage is scaled by the colour's own alpha: coverage 128 with alpha 128 gives 64.
    const int a = coverage * c.a / 255;
    const auto mix = [a](uint8_t under, uint8_t over) {
        return static_cast<uint8_t>((over * a + under * (255 - a) + 127) / 255);
    };
    // An opaque pixel stays opaque: with a = 64 the new alpha is 64 + 191 = 255.
    p = {mix(p.r, c.r), mix(p.g, c.g), mix(p.b, c.b), static_cast<uint8_t>(a + p.a * (255 - a) / 255)};
}

// x1 and y1 are exclusive, and an empty or inverted box draws nothing.
void Canvas::Rect(int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = std::max(0, y0); y < std::min(m_h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(m_w, x1); ++x) m_px[static_cast<size_t>(y * m_w + x)] = c;
}

void Canvas::Border(int width, Rgba c) {
    Outline(0, 0, m_w, m_h, width, c);
}

void Canvas::Outline(int x0, int y0, int x1, int y1, int width, Rgba c) {
    Rect(x0, y0, x1, y0 + width, c);
    Rect(x0, y1 - width, x1, y1, c);
    Rect(x0, y0, x0 + width, y1, c);
    Rect(x1 - width, y0, x1, y1, c);
}

void Canvas::Disc(float cx, float cy, float radius, Rgba c) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x)
            if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= radius) Set(x, y, c);
}

void Canvas::Gradient(Rgba top, Rgba bottom) {
    for (int y = 0; y < m_h; ++y) {
        // Dividing by the height less one makes the last row exactly the bottom colour; a single
        // row takes the top one.
        const float t = m_h > 1 ? static_cast<float>(y) / static_cast<float>(m_h - 1) : 0.0f;
        const auto mix = [t](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
        };
        Rect(0, y, m_w, y + 1,
             {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)});
    }
}

void Canvas::Noise(uint32_t seed, int amount) {
    uint32_t s = seed;
    for (Rgba& p : m_px) {
        s = s * 1664525u + 1013904223u;
        // The generator's high byte becomes a shift from -amount to +amount: with amount 3, a byte
        // of 16 gives 16 % 7 - 3 = -1. One shift serves all three channels, so brightness varies
        // and alpha stays.
        const int d = static_cast<int>((s >> 24) % static_cast<uint32_t>(2 * amount + 1)) - amount;
        p.r = static_cast<uint8_t>(std::clamp(p.r + d, 0, 255));
        p.g = static_cast<uint8_t>(std::clamp(p.g + d, 0, 255));
        p.b = static_cast<uint8_t>(std::clamp(p.b + d, 0, 255));
    }
}

void Canvas::Triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
    const auto edge = [](float x0, float y0, float x1, float y1, float px, float py) {
        return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
    };
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float e0 = edge(ax, ay, bx, by, px, py), e1 = edge(bx, by, cx, cy, px, py),
                        e2 = edge(cx, cy, ax, ay, px, py);
            // Either sign is accepted, so the corners may run clockwise or anticlockwise.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Set(x, y, c);
        }
}

void Canvas::FlipRows(int y0, int y1) {
    // Clamping keeps the swaps inside the pixels. Rows 2 to 7 (exclusive) swap 2 with 6 and 3 with
    // 5, and 4 stays.
    y0 = std::max(0, y0), y1 = std::min(m_h, y1);
    for (int a = y0, b = y1 - 1; a < b; ++a, --b)
        std::swap_ranges(m_px.begin() + a * m_w, m_px.begin() + (a + 1) * m_w, m_px.begin() + b * m_w);
}

bool Canvas::Text(std::string_view text, int x, int baseline, int pixelHeight, Rgba c, Align align,
                  const char* face) {
    Faces& faces = TheFaces();
    std::lock_guard<std::mutex> hold(faces.Lock());
    FT_Face f = faces.Get(face, pixelHeight);
    if (!f) return false;
    const int width = AdvanceOf(f, text);
    // x is the text's left edge, middle or right edge by alignment: a width of 31 centred on 100
    // starts at 85.
    int pen = align == Align::Left ? x : align == Align::Centre ? x - width / 2 : x - width;
    for (const char ch : text) {
        if (FT_Load_Char(f, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = f->glyph;
        const FT_Bitmap& bm = g->bitmap;
        // bitmap_top counts upwards from the baseline while y grows downwards, hence the
        // subtraction. Rows are stepped by pitch, which can exceed the width.
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col)
                Blend(pen + g->bitmap_left + static_cast<int>(col),
                      baseline - g->bitmap_top + static_cast<int>(row), c,
                      bm.buffer[row * static_cast<unsigned>(bm.pitch) + col]);
        pen += static_cast<int>(g->advance.x >> 6);
    }
    return true;
}

std::string Canvas::Png(bool alpha) const {
    fixtures::RawImage image;
    image.width = m_w;
    image.height = m_h;
    image.channels = alpha ? 4 : 3;
    // Sized once: the interface sheets run to millions of pixels, and a vector grown a pixel at a time
    // spent more than the encoder on copies and fresh pages.
    image.pixels.resize(m_px.size() * static_cast<size_t>(image.channels));
    uint8_t* out = image.pixels.data();
    for (const Rgba& p : m_px) {
        *out++ = p.r, *out++ = p.g, *out++ = p.b;
        if (alpha) *out++ = p.a;
    }
    return fixtures::EncodePng(image);
}

}  // namespace datagen
