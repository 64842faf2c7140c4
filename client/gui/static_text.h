#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/base/rgba.h"
#include "client/gui/gui_window.h"

/// The text with thousands separators as the user's locale writes a whole number ("1234567" becomes
/// "1,234,567"); a text that is not a number stays as it is.
std::string GroupThousands(const std::string& text);

/// The width in pixels of a text in the text renderer's memory-bitmap font (0 before the fonts exist).
int32_t GetGDITextWidth(const char* text);

/// A text label (or, in image mode, a picture) in the float rectangle.
class CStaticText : public CGUIWindow {
public:
    bool HitTest(int32_t, int32_t) override { return true; }
    /// The right and bottom edges of the float rectangle, not a width and height.
    void SetSize(int32_t right, int32_t bottom) override;
    /// The left and top edges of the float rectangle.
    void SetPos(int32_t x, int32_t y) override;

    virtual int32_t GetInt();
    virtual void SetInt(int32_t value);
    virtual void SetInt64(uint64_t value);
    virtual void SetTextID(int32_t id);
    virtual void SetText(const std::string& text) { m_strText = text; }
    virtual std::string GetText() { return m_strText; }
    /// Draws the label; flags go to the text renderer as its mode.
    virtual void DrawText(int32_t flags);

    int32_t GetWidth() const { return static_cast<int32_t>(m_Rect.right - m_Rect.left); }
    void SetColor(uint8_t r, uint8_t g, uint8_t b) {
        m_Color[0] = r;
        m_Color[1] = g;
        m_Color[2] = b;
    }
    void SetFlag(uint8_t b) { m_bStaticFlag = b; }
    void SetNumberFormat(bool on) { m_bGrouping = on ? 1 : 0; }
    void SetImageMode(int32_t mode) { m_nImageMode = mode; }
    /// Mode 0 fits the rectangle to the text; mode 3 makes it n lines of text high with 3 px between them.
    void DrawAutoSize(int32_t mode, int32_t n);
    /// The text as drawn: grouped when the flag is set.
    std::string ShownText() const { return m_bGrouping ? GroupThousands(m_strText) : m_strText; }

    uint8_t m_bStaticFlag = 0;
    uint8_t m_bGrouping = 0;
    std::string m_strText;
    int32_t m_nImageMode = 0;
    Rgba m_Color = Rgba::kWhite;
    float m_fTopOffset = 0.0f;
};
