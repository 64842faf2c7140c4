#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/rgba.h"

/// Up to ten lines rendered once through the memory-bitmap fonts into one RGBA image (line 0 in the
/// lowest rows) and put on the screen with glDrawPixels; the chat balloon over an avatar.
class CDrawMultiText {
public:
    static constexpr int kMaxLines = 10;

    virtual ~CDrawMultiText() = default;

    /// Lines outside 0 to 9 are refused; the line count is one past the highest line set.
    bool SetLineText(int32_t index, std::string_view text);
    void SetLineColor(int32_t index, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetLineBkColor(int32_t index, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetLineFormat(int32_t index, int32_t format);
    void SetWidth(int32_t width) { m_nWidth = width; }
    void Measure();
    bool Render();
    void Draw(int32_t x, int32_t y);
    void SetReady(bool ready) { m_bReady = ready; }
    bool IsReady() const { return m_bReady; }
    void Reset();

    int32_t GetLineCount() const { return m_nLines; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetTotalHeight() const { return m_nTotalHeight; }
    int32_t GetLineHeight(int32_t index) const { return m_heights[static_cast<size_t>(index)]; }
    const std::vector<uint8_t>& GetImage() const { return m_image; }

private:
    std::array<std::string, kMaxLines> m_texts;
    std::array<int32_t, kMaxLines> m_heights{};
    int32_t m_nLines = 0;
    int32_t m_nWidth = 100;
    int32_t m_nTotalHeight = 0;
    std::vector<uint8_t> m_image;
    std::array<int32_t, kMaxLines> m_formats{};
    std::array<Rgba, kMaxLines> m_colors{};
    std::array<Rgba, kMaxLines> m_bkColors{};
    bool m_bReady = false;
    int32_t m_nRows = 0;
};
