#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"

/// The dialog body of the client's small boxes: a three-piece frame or a single background strip from
/// "public_message.shd", up to two push buttons and two labels, centred for the current UI scale.
class CMsgBox {
public:
    static constexpr const char* kTexture = "public_message.shd";

    virtual ~CMsgBox() = default;

    void Create(int32_t ownerID);
    void SetFrameHeight(int32_t h);
    /// Buttons for a body of height y: mode 1 the first button, 2 both, 3 the second.
    void SetButtonPos(int32_t y, int32_t mode);
    void SetPos(int32_t x, int32_t y);
    /// Lays the framed box out for a text block textHeight high: the block stands between the top edge
    /// and the mode's buttons (the bottom edge without buttons), centred in that room, and the body grows
    /// past its usual height when the block needs more. The label takes the block's rectangle.
    void PlaceText(CStaticText& label, int32_t textLeft, int32_t textWidth, int32_t textHeight, int32_t mode);
    /// The lines a text takes wrapped at blanks to a width, as the boxes draw it; a word wider than the
    /// width takes a line alone.
    static int32_t WrappedLineCount(const std::string& text, int32_t width);
    void DrawFrame();
    void DrawBackground();
    bool IsInFrame(int32_t x, int32_t y) const;
    bool IsInBackground(int32_t x, int32_t y) const;
    void DrawOKButton(int32_t x, int32_t y);
    void DrawYesNoButton(int32_t x, int32_t y);
    void DrawCancelButton(int32_t x, int32_t y);

    /// top, middle, bottom
    std::array<CGUIWindow, 3> m_Frame;
    CGUIWindow m_Background;
    int32_t m_nBgLeft = 0, m_nBgTop = 0, m_nBgWidth = 0, m_nBgHeight = 0;
    int16_t m_nBodyHeight = 0;
    int32_t m_nLeft = 0, m_nTop = 0, m_nWidth = 0, m_nHeight = 0;
    float m_fAlpha = 0.7f;
    std::array<CLogInButton, 2> m_Button;
    std::array<CStaticText, 2> m_Label;
    int32_t m_nOwnerID = -1;
    /// The body's usual height before scaling, and the side margin a text keeps inside the frame.
    static constexpr int32_t kBodyHeight = 108;
    static constexpr int32_t kWordsMargin = 16;

private:
    void PlaceBackground();
};
