#pragma once

#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"

// The pieces every page of the options window shares: the two textures, the frame of body and overlay,
// and the placing and drawing of labelled buttons in base pixels of the 1360 x 768 layout.
namespace option_ui {

inline constexpr const char* kPageTexture = "option1.shd";
inline constexpr const char* kOverlayTexture = "option2b.shd";
inline constexpr float kFrameAlpha = 0.7f;
inline constexpr int32_t kBaseWidth = 308;

/// Page body and overlay: (0, 88, 1232, 1204) of both textures, 39 base pixels below the window's top.
struct CPageFrame {
    void Create();
    void Layout(int32_t x, int32_t y);
    /// Body blended and overlay over it while interface blending is on, else the body opaque.
    void Draw(bool blend);

    CGUIWindow m_Overlay;
    CGUIWindow m_Body;
};

/// The three looks of a button from "option1.shd" (normal, over, pressed corners of one size), a label.
void BindButton(CLogInButton& button, int32_t nx, int32_t ny, int32_t ox, int32_t oy, int32_t px, int32_t py,
                int32_t w, int32_t h, const std::string& label);
/// The same look for all three states (row labels, boxes that always look pressed).
void BindPiece(CLogInButton& button, int32_t tx, int32_t ty, int32_t w, int32_t h, const std::string& label);
/// Places a button and its label at base (bx, by) of size (w, h) relative to the window at (x, y).
void Place(CLogInButton& button, int32_t x, int32_t y, int32_t bx, int32_t by, int32_t w, int32_t h);
/// A button whose top is already a screen place; x, w and h are base pixels.
void PlaceAt(CLogInButton& button, int32_t x, int32_t top, int32_t bx, int32_t w, int32_t h);
/// Places a text in the same way.
void PlaceText(CStaticText& text, int32_t x, int32_t y, int32_t bx, int32_t by, int32_t w, int32_t h);
/// A label centred in its rectangle; one too wide for it is broken at a space into two lines, one in each
/// half of the rectangle.
void DrawLabel(CStaticText& label);
/// Pressed look when chosen, else the look for the mouse; then the label.
void DrawChoice(CLogInButton& button, bool chosen);
/// A piece drawn in its pressed look with its label.
void DrawPiece(CLogInButton& button);

}  // namespace option_ui
