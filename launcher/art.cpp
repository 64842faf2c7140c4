/*
 * Paints the launcher's pictures in software and turns them into SDL textures. LoadArtTexture
 * prefers a PNG from the art folder and otherwise calls MakeArtSurface, which sizes a Canvas by
 * ArtSizeOf, picks a painter by id and hands out the finished surface. The painters describe
 * shapes as signed distance functions paired with a paint function, and Canvas::Fill samples both
 * at pixel centres and blends the result. Drawing order matters, since later shapes lie over
 * earlier ones. Words appear only if SDL_ttf was initialised beforehand.
 */
#include "launcher/art.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

namespace tellwyn {
namespace {

struct Rgba {
    float r, g, b, a;  // 0..1, straight alpha
};

// Splits 0xRRGGBB into fractions, so 0xD4A84B becomes 212/255, 168/255 and 75/255. Alpha comes
// from its own argument; bits above the low 24 are ignored.
constexpr Rgba Hex(uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Clamping t matters at the edges: Fill also samples pixel centres just outside a shape's box,
// where a gradient's fraction falls below 0 or above 1.
Rgba Mix(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr Rgba kNavyTop = Hex(0x0A1322);
constexpr Rgba kNavyBottom = Hex(0x1C3352);
constexpr Rgba kGold = Hex(0xD4A84B);
constexpr Rgba kGoldLight = Hex(0xF3D27A);
constexpr Rgba kPanel = Hex(0x0C1728);

// An RGBA32 surface written byte by byte; shapes are blended over it with the coverage their signed distance
// gives (half a pixel either side of the edge), which keeps the edges smooth at any size.
class Canvas {
public:
    // The surface starts fully clear, so whatever a painter leaves out stays transparent. If SDL
    // cannot create it the pointer stays null, and ok() has to be checked before w(), h() or any
    // drawing, which dereference it.
    Canvas(int w, int h) : m_surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        if (m_surface) SDL_FillRect(m_surface, nullptr, 0);
    }
    ~Canvas() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    // Ownership passes to the caller, and the null left behind keeps the destructor from freeing
    // the surface. The canvas cannot be drawn on afterwards.
    SDL_Surface* Release() { return std::exchange(m_surface, nullptr); }
    bool ok() const { return m_surface != nullptr; }
    int w() const { return m_surface->w; }
    int h() const { return m_surface->h; }
    SDL_Surface* surface() const { return m_surface; }

    // Source-over blending for straight alpha. The position is not checked here, so callers clip
    // to the surface first, as Fill and Word do.
    void Blend(int x, int y, Rgba c, float coverage) {
        const float sa = c.a * coverage;
        // Leaving early also keeps oa above zero, which the division in channel relies on.
        if (sa <= 0.0f) return;
        uint8_t* p = static_cast<uint8_t*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
        const float da = static_cast<float>(p[3]) / 255.0f;
        // Half-transparent over half-transparent gives 0.5 + 0.5 * 0.5 = 0.75. Both colours are
        // weighted by their alpha and divided by this sum, so over a clear pixel the result is the
        // new colour itself, not a darkened one.
        const float oa = sa + da * (1.0f - sa);
        const auto channel = [&](uint8_t d, float s) {
            const float v = (s * sa + (static_cast<float>(d) / 255.0f) * da * (1.0f - sa)) / oa;
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        // SDL_PIXELFORMAT_RGBA32 fixes the order of the bytes in memory, so index 0 is red and
        // index 3 alpha on little- and big-endian machines alike.
        p[0] = channel(p[0], c.r);
        p[1] = channel(p[1], c.g);
        p[2] = channel(p[2], c.b);
        p[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
    }

    /// Fills a row range with a colour per row, replacing what is there.
    template <class RowColour>
    void Rows(RowColour colour) {
        for (int y = 0; y < h(); ++y) {
            // The fraction runs from 0 on the first row to 1 on the last; the max keeps a one-row
            // surface from dividing by zero.
            const Rgba c = colour(static_cast<float>(y) / static_cast<float>(std::max(1, h() - 1)));
            const Uint32 v = SDL_MapRGBA(m_surface->format, static_cast<Uint8>(c.r * 255.0f),
                                         static_cast<Uint8>(c.g * 255.0f), static_cast<Uint8>(c.b * 255.0f),
                                         static_cast<Uint8>(c.a * 255.0f));
            SDL_Rect row{0, y, w(), 1};
            SDL_FillRect(m_surface, &row, v);
        }
    }

    /// Blends paint(x, y) wherever sdf(x, y) (pixel centres, distance in pixels) is inside, within the box.
    template <class Sdf, class Paint>
    void Fill(float x0, float y0, float x1, float y1, Sdf sdf, Paint paint) {
        // The box grows by a pixel on each side to take in the soft edge and is then cut to the
        // surface, which keeps the addresses in Blend within the pixel buffer.
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
        const int ix1 = std::min(w(), static_cast<int>(std::ceil(x1)) + 1);
        const int iy1 = std::min(h(), static_cast<int>(std::ceil(y1)) + 1);
        for (int y = iy0; y < iy1; ++y) {
            for (int x = ix0; x < ix1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                // A distance of -0.5 or less is full coverage, 0 is half and 0.5 or more is none;
                // -0.25 gives 0.75.
                const float coverage = std::clamp(0.5f - sdf(px, py), 0.0f, 1.0f);
                if (coverage > 0.0f) Blend(x, y, paint(px, py), coverage);
            }
        }
    }

private:
    SDL_Surface* m_surface;
};

// Signed distance to a box with half extents hw, hh and corner radius r. It measures to an inner
// box shrunk by r, then subtracts r to grow it back with round corners. With hw = hh = 10 and r =
// 2, the centre gives -8 - 2 = -10 and a point 10 to the right gives 2 - 2 = 0. Keep r no larger
// than either half extent, or the inner box turns inside out.
float RoundBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(px - cx) - (hw - r);
    const float qy = std::fabs(py - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Unsigned distance to a line segment; callers subtract half a thickness to get a stroke with
// round ends. Clamping t picks the nearer end beyond the segment: from (0, 0) to (10, 0), the
// point (13, 4) has t = 1.3, cut to 1, and distance 5. The two ends must differ, or the division
// is 0 / 0.
float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - (ax + vx * t), dy = py - (ay + vy * t);
    return std::sqrt(dx * dx + dy * dy);
}

// Signed distance (negative inside) to a triangle of either winding, as the largest distance to an edge line.
float Triangle(float px, float py, const float (&v)[6]) {
    // Twice the signed area; its sign tells the winding and flips the edge distances below so that
    // inside is negative either way.
    const float area = (v[2] - v[0]) * (v[5] - v[1]) - (v[3] - v[1]) * (v[4] - v[0]);
    const float sign = area > 0 ? 1.0f : -1.0f;
    float d = -1e9f;
    for (int i = 0; i < 3; ++i) {
        const float ax = v[i * 2], ay = v[i * 2 + 1];
        // The modulo closes the outline: for the third edge, indices 6 and 7 wrap to 0 and 1, the
        // first corner.
        const float bx = v[(i * 2 + 2) % 6], by = v[(i * 2 + 3) % 6];
        const float ex = bx - ax, ey = by - ay;
        const float len = std::sqrt(ex * ex + ey * ey);
        // Inside, the largest of the three negative values belongs to the nearest edge. Past a
        // corner the result is less than the true distance, so corners stay pointed. Coinciding
        // corners would make len zero.
        d = std::max(d, sign * ((px - ax) * ey - (py - ay) * ex) / len);
    }
    return d;
}

// A framed plate: a vertical gradient body inside a border, as the buttons and panels use.
void Plate(Canvas& c, float x, float y, float w, float h, float radius, float border, Rgba top, Rgba bottom,
           Rgba edge) {
    const float cx = x + w / 2, cy = y + h / 2;
    c.Fill(
        x, y, x + w, y + h,
        [&](float px, float py) { return RoundBox(px, py, cx, cy, w / 2, h / 2, radius); },
        [&](float, float py) { return Mix(top, bottom, (py - y) / h); });
    if (border > 0.0f) {
        c.Fill(
            x, y, x + w, y + h,
            [&](float px, float py) {
                // Turns the outline into a band lying wholly inside it, from distance -border to
                // 0. With a border of 2, distance -1 gives -1, the middle of the band, while 0 and
                // -2 both give 0, its two edges. The band is blended over the body, so a
                // translucent edge colour lets the gradient through.
                return std::fabs(RoundBox(px, py, cx, cy, w / 2, h / 2, radius) + border / 2) - border / 2;
            },
            [&](float, float) { return edge; });
    }
}

// The word set in the bold face, tinted, centred in the box and scaled to fit it.
void Word(Canvas& c, const std::filesystem::path& font, const char* text, SDL_Rect box, Rgba colour) {
    // A word that cannot be set is simply left out, here and at the later returns; the caller gets
    // no sign of it.
    if (font.empty() || TTF_WasInit() == 0) return;
    TTF_Font* f = TTF_OpenFont(font.c_str(), std::max(8, box.h));
    if (!f) return;
    const SDL_Color white{255, 255, 255, 255};
    // White is a placeholder: only the alpha of the rendered text is read below, and the tint
    // comes from the colour argument.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, text, white);
    TTF_CloseFont(f);
    if (!rendered) return;
    // The sampling loop reads alpha as the fourth byte of a four-byte pixel, which this conversion
    // guarantees.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return;
    // The smaller ratio fits both directions and keeps the proportions: text of 400 x 100 in a box
    // of 200 x 80 is scaled by 0.5 to 200 x 50 and centred with 15 rows above it.
    const float scale = std::min(static_cast<float>(box.w) / static_cast<float>(rgba->w),
                                 static_cast<float>(box.h) / static_cast<float>(rgba->h));
    const int dw = std::max(1, static_cast<int>(static_cast<float>(rgba->w) * scale));
    const int dh = std::max(1, static_cast<int>(static_cast<float>(rgba->h) * scale));
    const int dx = box.x + (box.w - dw) / 2;
    const int dy = box.y + (box.h - dh) / 2;
    // Box-filtered downscale: each target pixel averages the coverage of the source pixels under it.
    for (int y = 0; y < dh; ++y) {
        // From 100 source rows to 40, target row 0 averages rows 0 and 1, and row 1 averages rows
        // 2 to 4. The max keeps at least one source row when the text is enlarged, so the average
        // never divides by zero.
        const int sy0 = y * rgba->h / dh, sy1 = std::max(sy0 + 1, (y + 1) * rgba->h / dh);
        for (int x = 0; x < dw; ++x) {
            const int sx0 = x * rgba->w / dw, sx1 = std::max(sx0 + 1, (x + 1) * rgba->w / dw);
            float sum = 0.0f;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    sum += static_cast<float>(
                        static_cast<const uint8_t*>(rgba->pixels)[sy * rgba->pitch + sx * 4 + 3]);
            const float coverage = sum / (255.0f * static_cast<float>((sy1 - sy0) * (sx1 - sx0)));
            const int tx = dx + x, ty = dy + y;
            // Blend does not check its position, so parts of a box that reach past the picture are
            // dropped here.
            if (tx >= 0 && ty >= 0 && tx < c.w() && ty < c.h()) c.Blend(tx, ty, colour, coverage);
        }
    }
    SDL_FreeSurface(rgba);
}

void Background(Canvas& c, const std::filesystem::path& font) {
    // Laid out in window pixels: the window shows the part from (80, 80), 2480 pixels square, at 800 x 800.
    const float s = 2480.0f / 800.0f;
    // Offset and scale are the same in both directions, so this maps x and y alike: X(205) is 80 +
    // 205 * 3.1 = 715.5. Lengths and radii are multiplied by s alone, without the offset.
    const auto X = [&](float wx) { return 80.0f + wx * s; };
    // This has to come first, as Rows overwrites the pixels instead of blending.
    c.Rows([](float t) { return Mix(kNavyTop, kNavyBottom, t); });
    // A soft glow behind the emblem.
    const float gx = X(205), gy = X(330), gr = 330 * s;
    c.Fill(
        gx - gr, gy - gr, gx + gr, gy + gr,
        [&](float px, float py) { return std::hypot(px - gx, py - gy) - gr; },
        [&](float px, float py) {
            // The alpha falls with the square of the distance left to the rim, from 0.22 at the
            // centre through 0.055 halfway to 0 at the rim, so the disc shows no edge.
            const float t = std::hypot(px - gx, py - gy) / gr;
            return Rgba{0.20f, 0.42f, 0.62f, 0.22f * (1.0f - t) * (1.0f - t)};
        });
    // The emblem: two rings and a diamond.
    for (const float r : {150.0f * s, 118.0f * s}) {
        // The ring is 4 window pixels wide, 12.4 on the picture, and reaches 6.2 beyond r; the
        // margin of 20 leaves room for that.
        c.Fill(
            gx - r - 20, gy - r - 20, gx + r + 20, gy + r + 20,
            [&](float px, float py) { return std::fabs(std::hypot(px - gx, py - gy) - r) - 4.0f * s / 2; },
            [&](float, float) {
                return Rgba{kGold.r, kGold.g, kGold.b, 0.55f};
            });
    }
    const float d = 92.0f * s;
    c.Fill(
        gx - d, gy - d, gx + d, gy + d,
        [&](float px, float py) {
            // Points with |dx| + |dy| = d form the diamond. Dividing by the square root of 2 turns
            // that sum into a real distance from its sides, so the stroke is 3 window pixels wide,
            // measured across the slanted line.
            return std::fabs((std::fabs(px - gx) + std::fabs(py - gy)) / std::sqrt(2.0f) -
                             d / std::sqrt(2.0f)) -
                   3.0f * s / 2;
        },
        [&](float, float) {
            return Rgba{kGoldLight.r, kGoldLight.g, kGoldLight.b, 0.65f};
        });
    // The title over the emblem.
    SDL_Rect title{static_cast<int>(X(60)), static_cast<int>(X(70)), static_cast<int>(290 * s),
                   static_cast<int>(62 * s)};
    Word(c, font, "ORVIK", title, kGoldLight);
    // Panels behind the news, the buttons and the status line.
    Plate(c, X(398), X(178), 330 * s, 420 * s, 14 * s, 2 * s, Rgba{kPanel.r, kPanel.g, kPanel.b, 0.55f},
          Rgba{kPanel.r, kPanel.g, kPanel.b, 0.70f}, Rgba{kGold.r, kGold.g, kGold.b, 0.35f});
    Plate(c, X(50), X(608), 700 * s, 104 * s, 16 * s, 2 * s, Rgba{kPanel.r, kPanel.g, kPanel.b, 0.45f},
          Rgba{kPanel.r, kPanel.g, kPanel.b, 0.65f}, Rgba{kGold.r, kGold.g, kGold.b, 0.30f});
    // A border of 0 skips the frame, so the edge colour passed here has no effect.
    Plate(c, X(16), X(750), 690 * s, 28 * s, 8 * s, 0, Rgba{0, 0, 0, 0.35f}, Rgba{0, 0, 0, 0.45f}, kGold);
    // A thin line under the drag area at the top.
    Plate(c, X(0), X(30), 800 * s, 1.5f * s, 0, 0, Rgba{kGold.r, kGold.g, kGold.b, 0.35f},
          Rgba{kGold.r, kGold.g, kGold.b, 0.35f}, kGold);
}

// Radius and border are given for a face 57 pixels high and scaled by unit. The pressed picture is
// 185 high, so its radius becomes about 32.5 and its corners keep their proportion to the height.
void Button(Canvas& c, int id) {
    const float w = static_cast<float>(c.w()), h = static_cast<float>(c.h());
    const float unit = h / 57.0f;
    switch (id) {
        case kArtButtonNormal:
            Plate(c, 0, 0, w, h, 10 * unit, 2 * unit, Hex(0x2B4C7C), Hex(0x16294A), kGold);
            break;
        case kArtButtonHover:
            // Slightly see-through, so a pressed face under it shows.
            Plate(c, 0, 0, w, h, 10 * unit, 2.5f * unit, Hex(0x4677B8, 0.80f), Hex(0x25487E, 0.80f),
                  kGoldLight);
            break;
        case kArtButtonPressed:
            Plate(c, 0, 0, w, h, 10 * unit, 0, Hex(0x09162A), Hex(0x122440), kGold);
            break;
        default:
            break;
    }
}

void Reupdate(Canvas& c, int id) {
    const float w = static_cast<float>(c.w());
    // The centre is taken from the width for both directions, which relies on the picture being
    // square, as ArtSizeOf makes it.
    const float cx = w / 2, cy = w / 2;
    Rgba top = Hex(0x2B4C7C), bottom = Hex(0x16294A), edge = kGold;
    if (id == kArtReupdateHover) top = Hex(0x4677B8, 0.85f), bottom = Hex(0x25487E, 0.85f), edge = kGoldLight;
    if (id == kArtReupdatePressed) top = Hex(0x09162A), bottom = Hex(0x122440);
    c.Fill(
        0, 0, w, w, [&](float px, float py) { return std::hypot(px - cx, py - cy) - (w / 2 - 2); },
        [&](float, float py) { return Mix(top, bottom, py / w); });
    // At 148 pixels the ring is centred on radius 68 and reaches from 64 to 72, so its outer edge
    // meets that of the disc, w / 2 - 2 = 72.
    c.Fill(
        0, 0, w, w,
        [&](float px, float py) { return std::fabs(std::hypot(px - cx, py - cy) - (w / 2 - 6)) - 4.0f; },
        [&](float, float) { return edge; });
    // A circular arrow: an arc with a gap at the upper right and a head at its end.
    const float r = w * 0.27f, thick = w * 0.075f;
    const float pi = 3.14159265f;
    c.Fill(
        cx - r - thick, cy - r - thick, cx + r + thick, cy + r + thick,
        [&](float px, float py) {
            const float angle = std::atan2(py - cy, px - cx);  // y down: -pi/2 is straight up
            // The huge distance gives zero coverage, which cuts the arc between straight up and
            // 22.5 degrees above the right.
            if (angle > -pi / 2 && angle < -pi / 8) return 1e9f;
            return std::fabs(std::hypot(px - cx, py - cy) - r) - thick / 2;
        },
        [&](float, float) { return kGoldLight; });
    // The arc's end at the lower side of the gap. The head is centred there with its tip pointing
    // down, so the arrow runs clockwise.
    const float ex = cx + r * std::cos(-pi / 8), ey = cy + r * std::sin(-pi / 8);
    const float head = w * 0.13f;
    const float tri[6] = {ex - head, ey - head * 0.15f, ex + head, ey - head * 0.15f, ex, ey + head * 1.1f};
    c.Fill(
        ex - head * 2, ey - head * 2, ex + head * 2, ey + head * 2,
        [&](float px, float py) {
            const float v[6] = {tri[0], tri[1], tri[2], tri[3], tri[4], tri[5]};
            return Triangle(px, py, v);
        },
        [&](float, float) { return kGoldLight; });
}

// An icon is a word on a clear ground; without a font it falls back to a simple mark.
void Icon(Canvas& c, int id, const std::filesystem::path& font) {
    const SDL_Rect box{2, 4, c.w() - 4, c.h() - 8};
    const char* word = id == kArtIconStart ? "START" : id == kArtIconRegister ? "REGISTER" : "CLOSE";
    const bool hadWord = !font.empty() && TTF_WasInit() != 0;
    if (hadWord) {
        Word(c, font, word, box, Hex(0xFFF4D6));
        return;
    }
    const float w = static_cast<float>(c.w()), h = static_cast<float>(c.h());
    const float cx = w / 2, cy = h / 2, r = h * 0.32f;
    if (id == kArtIconStart) {
        // A triangle pointing right; Triangle accepts either winding, so the order of the corners
        // is free.
        const float v[6] = {cx - r * 0.8f, cy - r, cx + r, cy, cx - r * 0.8f, cy + r};
        c.Fill(
            0, 0, w, h, [&](float px, float py) { return Triangle(px, py, v); },
            [&](float, float) { return Hex(0xFFF4D6); });
    } else if (id == kArtIconRegister) {
        c.Fill(
            0, 0, w, h,
            [&](float px, float py) {
                // The smaller of two distances joins the strokes into one plus sign, so the
                // crossing is not blended twice. Subtracting h * 0.06 makes each stroke 0.12 of
                // the height thick.
                return std::min(Segment(px, py, cx - r, cy, cx + r, cy),
                                Segment(px, py, cx, cy - r, cx, cy + r)) -
                       h * 0.06f;
            },
            [&](float, float) { return Hex(0xFFF4D6); });
    } else {
        c.Fill(
            0, 0, w, h,
            [&](float px, float py) {
                // The same union of two strokes, here along the diagonals.
                return std::min(Segment(px, py, cx - r, cy - r, cx + r, cy + r),
                                Segment(px, py, cx - r, cy + r, cx + r, cy - r)) -
                       h * 0.06f;
            },
            [&](float, float) { return Hex(0xFFF4D6); });
    }
}

void NewsParts(Canvas& c, int id, const std::filesystem::path& font) {
    const float w = static_cast<float>(c.w()), h = static_cast<float>(c.h());
    switch (id) {
        case kArtNewsCard: {
            // A card is 180 px high but the next one starts 150 px below it: the frame keeps to the band
            // from 17 to 163 px, around title, text and date, so neither frame crosses the other.
            const float row = h / 180.0f;
            // The row factor turns card pixels into picture pixels: at a height of 103 the band
            // from 17 to 163 becomes about 9.7 to 93.3.
            Plate(c, 1, 17 * row, w - 2, 146 * row, 6, 1, Hex(0x10203A, 0.88f), Hex(0x0A1528, 0.92f),
                  Hex(0xD4A84B, 0.7f));
            break;
        }
        case kArtNewsHeader:
            Word(c, font, "NEWS", SDL_Rect{20, 40, static_cast<int>(w) - 60, 90}, kGoldLight);
            // The radius is half the bar's height, which rounds its ends completely.
            Plate(c, 20, 150, w - 60, 10, 5, 0, kGold, kGold, kGold);
            break;
        case kArtNewsSeparator:
            // A constant distance of -1 means full coverage everywhere, so the paint function
            // alone shapes the line.
            c.Fill(
                0, 0, w, h, [&](float, float) { return -1.0f; },
                [&](float px, float) {
                    // t is 0 at both ends and 1 in the middle. Times 2.5 and capped, the line is
                    // opaque from 20 to 80 percent of the width and fades out towards the ends.
                    const float t = 1.0f - std::fabs(px / w * 2.0f - 1.0f);
                    return Rgba{kGold.r, kGold.g, kGold.b, std::min(1.0f, t * 2.5f)};
                });
            break;
        case kArtScrollTrack: {
            // The bar stands over the news cards' right edge, where their text lines may run up to two pixels
            // into its 20: the track keeps to the part right of that (7 to 16 of 20) around the thumb (9 to
            // 11), clear of the text, and the rest of the picture is clear.
            const float left = w * 0.35f, width = w * 0.45f;
            // At a picture width of 15 the track runs from 5.25 to 12.
            Plate(c, left, 0, width, h, width / 2, 1, Hex(0x06101E, 0.75f), Hex(0x06101E, 0.75f),
                  Hex(0xD4A84B, 0.45f));
            break;
        }
        case kArtScrollThumb:
            c.Fill(
                0, 0, w, h, [&](float, float) { return -1.0f; }, [&](float, float) { return kGoldLight; });
            break;
        default:
            break;
    }
}

}  // namespace

// This list also decides which ids MakeArtSurface accepts, so a new picture needs an entry here as
// well as a painter there.
std::optional<ArtSize> ArtSizeOf(int id) {
    switch (id) {
        case kArtButtonNormal:
        case kArtButtonHover:
            return ArtSize{153, 57};
        case kArtBackground:
            return ArtSize{2643, 2642};
        case kArtButtonPressed:
            return ArtSize{584, 185};
        case kArtIconClose:
            return ArtSize{74, 41};
        case kArtIconRegister:
            return ArtSize{101, 41};
        case kArtIconStart:
            return ArtSize{68, 42};
        case kArtNewsCard:
            return ArtSize{229, 103};
        case kArtNewsHeader:
            return ArtSize{288, 201};
        case kArtNewsSeparator:
            return ArtSize{823, 5};
        case kArtScrollTrack:
            return ArtSize{15, 226};
        case kArtScrollThumb:
            return ArtSize{3, 25};
        case kArtReupdateNormal:
        case kArtReupdateHover:
        case kArtReupdatePressed:
            return ArtSize{148, 148};
        default:
            return std::nullopt;
    }
}

SDL_Surface* MakeArtSurface(int id, const std::filesystem::path& boldFont) {
    const auto size = ArtSizeOf(id);
    if (!size) return nullptr;
    Canvas c(size->width, size->height);
    if (!c.ok()) return nullptr;
    switch (id) {
        case kArtBackground:
            Background(c, boldFont);
            break;
        case kArtButtonNormal:
        case kArtButtonHover:
        case kArtButtonPressed:
            Button(c, id);
            break;
        case kArtIconClose:
        case kArtIconRegister:
        case kArtIconStart:
            Icon(c, id, boldFont);
            break;
        case kArtReupdateNormal:
        case kArtReupdateHover:
        case kArtReupdatePressed:
            Reupdate(c, id);
            break;
        default:
            // The remaining ids with a size are the news parts. An id that has a size but no
            // painter would end here and come out as a clear picture.
            NewsParts(c, id, boldFont);
            break;
    }
    // Without Release the canvas would free the surface on return, leaving the caller a dangling
    // pointer.
    return c.Release();
}

SDL_Texture* LoadArtTexture(SDL_Renderer* renderer, int id, const std::filesystem::path& artDir,
                            const std::filesystem::path& boldFont) {
    if (!renderer) return nullptr;
    SDL_Surface* surface = nullptr;
    if (!artDir.empty()) {
        const std::filesystem::path file = artDir / (std::to_string(id) + ".png");
        std::error_code ec;
        // The error_code overload reports a failed lookup as false instead of throwing. A missing
        // file and one that IMG_Load cannot read both leave surface null, so the built-in picture
        // takes over.
        if (std::filesystem::is_regular_file(file, ec)) surface = IMG_Load(file.c_str());
    }
    if (!surface) surface = MakeArtSurface(id, boldFont);
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    // The texture holds its own copy of the pixels, so the surface is freed whether or not the
    // texture was created.
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace tellwyn
