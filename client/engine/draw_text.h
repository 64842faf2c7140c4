#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/rgba.h"
#include "client/base/single_object.h"
#include "client/engine/font_face.h"
#include "client/engine/memory_text.h"

struct TextSize {
    int32_t cx = 0;
    int32_t cy = 0;
};

struct RectF {
    float left = 0, top = 0, right = 0, bottom = 0;
};
RectF SetRectF(RectF& rect, float left, float top, float right, float bottom);

/// The screen's UI scale as the font sizes use it: x and y are already 1 where the screen is not wider than
/// 1360 or taller than 768; the base size is 14 on the systems whose code is 1001 to 1005, else 12.
struct TextScale {
    float x = 1.0f;
    float y = 1.0f;
    int32_t baseSize = 12;
};

/// A GDI-path request and the data a cached image is found by.
struct TextImageRequest {
    std::string text;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    Rgba textColor{};
    Rgba bkColor{};
    Rgba outline{};
    int32_t width = 0;
    int32_t height = 0;
    int32_t mode = 0;
};

struct TextImage {
    int32_t key = -1;
    uint32_t lastUse = 0;
    TextImageRequest request;
    /// width x height RGBA, the bottom row of the text first.
    std::vector<uint8_t> pixels;
};

/// The client's one text renderer. The glyph path draws characters 0 to 127 from per-character alpha
/// textures; the memory-bitmap path rasterises whole texts (any CP949 character) into cached RGBA images.
class gDrawText {
public:
    static constexpr int kGlyphSets = 7;
    static constexpr int kMaxLines = 10;
    static constexpr size_t kWrapTextBytes = 4095;
    static constexpr size_t kWrapLineBytes = 255;
    static constexpr int kMaxBreakSpaces = 9;

    gDrawText();
    virtual ~gDrawText();
    gDrawText(const gDrawText&) = delete;
    gDrawText& operator=(const gDrawText&) = delete;

    int Init(const TextScale& scale);
    void ReInitFonts(const TextScale& scale);
    const TextScale& GetScale() const { return m_scale; }

    GlyphSet& GetGlyphSet(int index) { return m_sets[static_cast<size_t>(index)]; }
    void SelectGlyphSet(int index) { m_current = &m_sets[static_cast<size_t>(index)]; }
    GlyphSet& CurrentGlyphSet() { return *m_current; }

    // Glyph path.
    void DrawStringInRect(std::string_view text, float left, float top, float right, float bottom,
                          const uint8_t* textColor, const uint8_t* outlineColor, const uint8_t* bkColor,
                          int32_t mode);
    void DrawStringInRectFace(std::string_view text, float left, float top, float right, float bottom,
                              const uint8_t* textColor, const uint8_t* outlineColor, const uint8_t* bkColor,
                              int32_t face, int32_t mode);
    void DrawStringColored(std::string_view text, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b,
                           uint8_t a, int32_t mode, bool yUp);
    void DrawStringProjected(std::string_view text, float left, float top, float right, float bottom,
                             int32_t mode, uint8_t r, uint8_t g, uint8_t b);
    /// y axis down, y the baseline.
    void DrawGlyphs(int32_t x, int32_t y, std::string_view text);
    /// y axis up (window coordinates).
    void DrawGlyphsOutlined(int32_t x, int32_t y, std::string_view text);
    void LayoutAndDraw(int32_t mode, std::string_view text, int32_t left, int32_t top, int32_t right,
                       int32_t bottom);

    // Memory-bitmap path.
    void DrawString(std::string_view text, int32_t x, int32_t y, int32_t mode);
    void DrawStringWithColor(std::string_view text, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b,
                             int32_t a, int32_t mode);
    void DrawStringWithColors(std::string_view text, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b,
                              int32_t a, int32_t outR, int32_t outG, int32_t outB, int32_t outA,
                              int32_t mode);
    void DrawGdiText(std::string_view text, int32_t x, int32_t y);
    void DrawGdiTextInRect(std::string_view text, int32_t left, int32_t top, int32_t right, int32_t bottom);
    /// The cached image for the text in the rectangle with the current colours and mode, made when missing.
    TextImage* GetTextImage(std::string_view text, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SweepTextImages();
    void ClearTextImages();
    size_t TextImageCount() const { return m_images.size(); }
    static int32_t TextImageKey(std::string_view text);

    // Measuring.
    void GetTextSize(std::string_view text, TextSize& size);
    float GetTextHeight(std::string_view text);
    GlyphRecord& GetGlyph(char c) { return m_current->Get(c); }
    void GetTextExtent(std::string_view text, TextSize& size);
    void GetPaddedTextExtent(std::string_view text, TextSize& size);
    void GetCharExtent(TextSize& size);
    float GetLineHeight();
    std::string InsertBreakSpaces(std::string_view text, int32_t maxWidth);
    /// The break-space rule with the text's extent width already taken.
    static std::string InsertBreakSpacesForWidth(std::string_view text, int32_t extentWidth,
                                                 int32_t maxWidth);

    void WrapLines(std::string_view text, int32_t maxWidth);
    int32_t GetWrappedLineCount() const { return m_nLines; }
    const std::string& GetWrappedLine(int index) const { return m_lines[static_cast<size_t>(index)]; }

    // State.
    void ResetColors();
    void SetTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetOutlineColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetBkColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    void SelectNormalFont();
    void SelectAltFont();
    /// Selects one of the memory-bitmap fonts by the handle CDrawTool passes around.
    void SelectRaster(CTextRaster* raster) { m_selected = raster; }
    CTextRaster* NormalRaster() { return &m_rasters[0]; }
    CTextRaster* SelectedRaster() { return m_selected; }
    void SetScaleY(float scaleY) { m_scale.y = scaleY; }

private:
    void BuildFonts(bool reinit);
    void FreeGlyphTextures();
    void BlitTextImage(const TextImage& image, int32_t x, int32_t y);
    void DrawTextImageFrame(const TextImage& image);
    bool RenderTextImage(TextImage& image);

    std::multimap<int32_t, std::unique_ptr<TextImage>> m_images;
    std::array<GlyphSet, kGlyphSets> m_sets;
    GlyphSet* m_current;
    // normal, bold, Verdana, small, Terminal
    std::array<CTextRaster, 5> m_rasters;
    CTextRaster* m_selected;
    Rgba m_bkColor = Rgba::kTransparent;
    Rgba m_textColor = Rgba::kWhite;
    std::array<float, 4> m_outlineColor{0, 0, 0, 1};
    int32_t m_mode = 0;
    int32_t m_nLines = 0;
    std::array<std::string, kMaxLines> m_lines;
    TextScale m_scale;
    /// The vertices of the glyph quads being gathered, kept to spare an allocation per text.
    std::vector<float> m_glyphVertices;
    bool m_sweepStarted = false;
    uint32_t m_lastSweep = 0;
};

/// The client's renderer: the one the application's globals built, or the one a test or tool installed
/// through CScopedInstall<gDrawText>.
gDrawText& GetDrawText();
