#pragma once

#include <array>
#include <cstdint>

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

private:
    void PlaceBackground();
};
