// The memory-bitmap path of the text renderer: whole texts rasterised into RGBA images that are cached
// while they are drawn and put on the screen with glDrawPixels.
#include <GL/gl.h>

#include <algorithm>

#include "client/base/rgba.h"
#include "client/engine/draw_text.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kSweepIntervalMs = 2000;
constexpr uint32_t kExpireMs = 9000;
constexpr uint32_t kExpireCrowdedMs = 4500;
// Strictly more images than this selects the shorter limit: 60 images still get 9000 ms, 61 get
// 4500 ms.
constexpr size_t kCrowded = 60;

// Modes 4, 5, 6 and unlisted values give 0. RenderTextImage draws mode 4 by a path of its own
// before asking here; for the others, 0 means that no glyphs are drawn.
uint32_t FormatOfMode(int32_t mode) {
    switch (mode) {
        case 0:
            return kFormatSingleLine | kFormatVCenter | kFormatLeft | kFormatEndEllipsis;
        case 1:
            return kFormatSingleLine | kFormatVCenter | kFormatCenter | kFormatEndEllipsis;
        case 2:
            return kFormatSingleLine | kFormatVCenter | kFormatRight | kFormatEndEllipsis;
        case 3:
            return kFormatWordBreak;
        case 7:
            return kFormatWordBreak | kFormatCenter | kFormatVCenter | kFormatEndEllipsis;
        default:
            return 0;
    }
}

// Position takes no part, so the same text asked for at another place reuses the image. Width and
// height do, because they fix the pixel layout.
bool SameImage(const TextImageRequest& a, const TextImageRequest& b) {
    // Every colour byte and the mode take part: an image made in one mode or colour never serves another.
    return a.text == b.text && a.width == b.width && a.height == b.height && a.textColor == b.textColor &&
           a.bkColor == b.bkColor && a.outline == b.outline && a.mode == b.mode;
}

}  // namespace

// The key only narrows the search and SameImage decides: "AB" and "BA" both give 65 + 66 = 131.
// Empty text gives -1, which GetTextImage takes as nothing to draw.
int32_t gDrawText::TextImageKey(std::string_view text) {
    if (text.empty()) return -1;
    if (text.size() == 1) return static_cast<signed char>(text[0]);
    return static_cast<signed char>(text[0]) + static_cast<signed char>(text[1]);
}

// Fills image.pixels from image.request and the selected font. A size below 1, empty text or no
// font returns false before the pixels are touched.
bool gDrawText::RenderTextImage(TextImage& image) {
    const TextImageRequest& req = image.request;
    if (req.width < 1 || req.height < 1 || req.text.empty() || !m_selected) return false;
    const int32_t w = req.width;
    const int32_t h = req.height;
    TextMask mask;
    mask.Reset(w, h);
    std::vector<uint8_t>& px = image.pixels;
    px.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    auto put = [&](int32_t row, int32_t x, const Rgba& c) {
        // Four bytes a pixel: with w = 10, row 2 and x = 3 start at byte (2 * 10 + 3) * 4 = 92.
        std::copy(c.begin(), c.end(), px.begin() + (static_cast<ptrdiff_t>(row) * w + x) * 4);
    };
    if (req.mode == 4) {
        // Nine draws shifted over a 3 x 3 square thicken the glyphs by one pixel around (6, 5),
        // where the inner mask has the plain text. What only the thick mask covers becomes the
        // black rim, so inner must be tested first.
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t j = 0; j < 3; ++j) m_selected->DrawAt(mask, req.text, 5 + i, 4 + j);
        TextMask inner;
        inner.Reset(w, h);
        m_selected->DrawAt(inner, req.text, 6, 5);
        for (int32_t r = 0; r < h; ++r)
            for (int32_t x = 0; x < w; ++x) {
                // glDrawPixels fills from the bottom row up while the mask counts from the top:
                // with h = 20, image row 0 takes mask row 19.
                const int32_t y = h - 1 - r;
                if (inner.At(x, y))
                    put(r, x, req.textColor);
                else if (mask.At(x, y))
                    put(r, x, {0, 0, 0, 255});
                else
                    put(r, x, {255, 255, 255, 0});
            }
        return true;
    }
    const uint32_t format = FormatOfMode(req.mode);
    if (format != 0 || req.mode == 3) m_selected->Draw(mask, req.text, 5, 0, w - 5, h, format);
    // Outside mode 4 the outline colour is no rim: it fills every pixel the glyphs leave
    // uncovered, with its own alpha.
    for (int32_t r = 0; r < h; ++r)
        for (int32_t x = 0; x < w; ++x) put(r, x, mask.At(x, h - 1 - r) ? req.textColor : req.outline);
    return true;
}

// Finds or makes the image for the current colours and mode. The cache owns the result, and the
// pointer holds until SweepTextImages or ClearTextImages drops the entry, so use it at once.
TextImage* gDrawText::GetTextImage(std::string_view text, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom) {
    TextImageRequest req;
    req.text = std::string(text);
    // Corners may come in either order; sorting them keeps width and height from going negative.
    req.left = std::min(left, right);
    req.right = std::max(left, right);
    req.top = std::min(top, bottom);
    req.bottom = std::max(top, bottom);
    req.textColor = m_textColor;
    req.bkColor = m_bkColor;
    for (size_t i = 0; i < 4; ++i) req.outline[i] = static_cast<uint8_t>(m_outlineColor[i]);
    req.width = req.right - req.left;
    req.height = req.bottom - req.top;
    req.mode = m_mode;

    const int32_t key = TextImageKey(req.text);
    if (key == -1) return nullptr;
    auto [first, last] = m_images.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second && SameImage(it->second->request, req)) {
            it->second->lastUse = platform::GetTickCount();
            // The image is drawn where this request asks, not where it was first made.
            it->second->request.left = req.left;
            it->second->request.top = req.top;
            it->second->request.right = req.right;
            it->second->request.bottom = req.bottom;
            return it->second.get();
        }
    }
    auto image = std::make_unique<TextImage>();
    image->key = key;
    image->lastUse = 0;
    image->request = std::move(req);
    // A failed image is not cached, so the next request for it renders again.
    if (!RenderTextImage(*image)) return nullptr;
    return m_images.emplace(key, std::move(image))->second.get();
}

// The background colour serves this frame alone and never reaches the pixels; zero alpha means no
// frame.
void gDrawText::DrawTextImageFrame(const TextImage& image) {
    if (m_bkColor[3] == 0) return;
    const auto& r = image.request;
    glColor4ub(m_bkColor[0], m_bkColor[1], m_bkColor[2], m_bkColor[3]);
    glBegin(GL_LINE_LOOP);
    glVertex2i(r.left, r.top);
    glVertex2i(r.right, r.top);
    glVertex2i(r.right, r.bottom);
    glVertex2i(r.left, r.bottom);
    glEnd();
}

// The anchor is the lower-left corner, since rows go up from the raster position. If either
// coordinate is negative, both are taken from the request.
void gDrawText::BlitTextImage(const TextImage& image, int32_t x, int32_t y) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // While texturing is on, glDrawPixels fragments are textured too, which would mix the bound
    // texture into the image.
    glDisable(GL_TEXTURE_2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glColor4f(1, 1, 1, 1);
    if (x < 0 || y < 0) {
        x = image.request.left;
        y = image.request.bottom;
    }
    glRasterPos2i(x, y);
    const auto& r = image.request;
    if (r.width > 0 && r.height > 0 && !image.pixels.empty()) {
        glDrawPixels(r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        DrawTextImageFrame(image);
    }
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

void gDrawText::DrawGdiTextInRect(std::string_view text, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom) {
    if (text.empty()) return;
    if (TextImage* image = GetTextImage(text, left, top, right, bottom)) BlitTextImage(*image, left, bottom);
}

void gDrawText::DrawGdiText(std::string_view text, int32_t x, int32_t y) {
    TextSize size;
    GetPaddedTextExtent(text, size);
    DrawGdiTextInRect(text, x, y, x + size.cx, y + size.cy);
}

void gDrawText::DrawString(std::string_view text, int32_t x, int32_t y, int32_t mode) {
    ResetColors();
    m_mode = mode;
    DrawGdiText(text, x, y);
}

// The casts keep the low 8 bits of each component, so 256 becomes 0 and -1 becomes 255.
void gDrawText::DrawStringWithColor(std::string_view text, int32_t x, int32_t y, int32_t r, int32_t g,
                                    int32_t b, int32_t a, int32_t mode) {
    ResetColors();
    m_mode = mode;
    SetTextColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                 static_cast<uint8_t>(a));
    DrawGdiText(text, x, y);
}

void gDrawText::DrawStringWithColors(std::string_view text, int32_t x, int32_t y, int32_t r, int32_t g,
                                     int32_t b, int32_t a, int32_t outR, int32_t outG, int32_t outB,
                                     int32_t outA, int32_t mode) {
    ResetColors();
    m_mode = mode;
    SetTextColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                 static_cast<uint8_t>(a));
    SetOutlineColor(static_cast<uint8_t>(outR), static_cast<uint8_t>(outG), static_cast<uint8_t>(outB),
                    static_cast<uint8_t>(outA));
    DrawGdiText(text, x, y);
}

void gDrawText::SweepTextImages() {
    if (m_images.empty()) return;
    const uint32_t now = platform::GetTickCount();
    // The first call that finds images only starts the clock; nothing is dropped until a full
    // interval later.
    if (!m_sweepStarted) {
        m_sweepStarted = true;
        m_lastSweep = now;
        return;
    }
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFFB to 5 is 10 ms.
    if (now - m_lastSweep < kSweepIntervalMs) return;
    m_lastSweep = now;
    const uint32_t limit = m_images.size() > kCrowded ? kExpireCrowdedMs : kExpireMs;
    for (auto it = m_images.begin(); it != m_images.end();) {
        if (!it->second || now - it->second->lastUse >= limit)
            it = m_images.erase(it);
        else
            ++it;
    }
}

void gDrawText::ClearTextImages() {
    m_images.clear();
}
