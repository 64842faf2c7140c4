/*
 * Gives the option pages their common frame and their placing and drawing of labelled buttons.
 * Binding sets texture corners and text, placing turns base pixels into screen rectangles, and
 * drawing relies on both having been done. The button helpers build on each other, so a change in
 * BindButton, PlaceText or DrawChoice reaches the pieces as well.
 */
#include "client/windows/option/option_page.h"

#include <algorithm>
#include <cmath>

#include "client/engine/draw_text.h"
#include "client/gui/gui_host.h"

namespace option_ui {

namespace {

void BindFramePiece(CGUIWindow& piece, const char* texture) {
    piece.SetTexID(texture);
    piece.SetUVRect(0, 88, 1232, 1204);
}

}  // namespace

void CPageFrame::Create() {
    BindFramePiece(m_Overlay, kOverlayTexture);
    BindFramePiece(m_Body, kPageTexture);
    // Only the body gets the frame alpha; the overlay keeps its own.
    m_Body.EnableAlpha();
    m_Body.SetAlpha(kFrameAlpha);
}

void CPageFrame::Layout(int32_t x, int32_t y) {
    for (CGUIWindow* piece : {&m_Body, &m_Overlay}) {
        piece->SetPos(x, y + ScaleY(39));
        piece->SetSize(ScaleX(kBaseWidth), ScaleY(301));
    }
}

void CPageFrame::Draw(bool blend) {
    if (blend) {
        m_Body.DrawAlpha();
        m_Overlay.DrawAlpha();
    } else {
        // The opaque draw borrows the alpha field and puts the old value back, or the next blended
        // draw would lose its 0.7.
        const float alpha = m_Body.m_fAlpha;
        m_Body.m_fAlpha = 1.0f;
        m_Body.Draw();
        m_Body.m_fAlpha = alpha;
    }
}

void BindButton(CLogInButton& button, int32_t nx, int32_t ny, int32_t ox, int32_t oy, int32_t px, int32_t py,
                int32_t w, int32_t h, const std::string& label) {
    button.SetTexID(kPageTexture);
    button.SetButtonRect(nx, ny, ox, oy, px, py, w, h);
    button.m_Label.SetText(label);
}

void BindPiece(CLogInButton& button, int32_t tx, int32_t ty, int32_t w, int32_t h, const std::string& label) {
    BindButton(button, tx, ty, tx, ty, tx, ty, w, h, label);
}

void PlaceText(CStaticText& text, int32_t x, int32_t y, int32_t bx, int32_t by, int32_t w, int32_t h) {
    // Only the offset and size are scaled; x and y are already screen pixels.
    text.SetRect(static_cast<float>(x + ScaleX(static_cast<float>(bx))),
                 static_cast<float>(y + ScaleY(static_cast<float>(by))),
                 static_cast<float>(ScaleX(static_cast<float>(w))),
                 static_cast<float>(ScaleY(static_cast<float>(h))));
}

void Place(CLogInButton& button, int32_t x, int32_t y, int32_t bx, int32_t by, int32_t w, int32_t h) {
    PlaceText(button.m_Label, x, y, bx, by, w, h);
    // The click area is copied from the label, so text and hit test share one rectangle.
    button.m_Rect = button.m_Label.m_Rect;
}

void PlaceAt(CLogInButton& button, int32_t x, int32_t top, int32_t bx, int32_t w, int32_t h) {
    button.m_Label.SetRect(static_cast<float>(x + ScaleX(static_cast<float>(bx))), static_cast<float>(top),
                           static_cast<float>(ScaleX(static_cast<float>(w))),
                           static_cast<float>(ScaleY(static_cast<float>(h))));
    button.m_Rect = button.m_Label.m_Rect;
}

void DrawLabel(CStaticText& label) {
    gDrawText& text = GetDrawText();
    const RectF& r = label.m_Rect;
    const auto fits = [&](const std::string& line) {
        TextSize size;
        text.GetTextSize(line, size);
        return static_cast<float>(size.cx) <= r.right - r.left;
    };
    const std::string& words = label.m_strText;
    // The break whose longer line is the shortest; none when the text fits or no break makes both fit.
    size_t best = std::string::npos;
    int32_t bestWidth = 0;
    if (!fits(words)) {
        // Each space is tried as the break. If the longer lines measure 55, 42 and 48, the second
        // break wins; on a tie the earlier one stays.
        for (size_t at = words.find(' '); at != std::string::npos; at = words.find(' ', at + 1)) {
            const std::string first = words.substr(0, at), second = words.substr(at + 1);
            if (!fits(first) || !fits(second)) continue;
            TextSize a, b;
            text.GetTextSize(first, a);
            text.GetTextSize(second, b);
            if (best == std::string::npos || std::max(a.cx, b.cx) < bestWidth) {
                best = at;
                bestWidth = std::max(a.cx, b.cx);
            }
        }
    }
    // Covers text that fits as well as text no single break can fit; both are drawn by the label
    // itself.
    if (best == std::string::npos) {
        label.DrawText(1);
        return;
    }
    // Rounded down to a whole pixel: top 100 and bottom 125 split at 112.
    const float middle = std::floor((r.top + r.bottom) / 2.0f);
    text.DrawStringInRect(words.substr(0, best), r.left, r.top, r.right, middle, label.m_Color.data(),
                          nullptr, nullptr, 1);
    // The + 1 skips the space at the break, so the second line is centred without it.
    text.DrawStringInRect(words.substr(best + 1), r.left, middle, r.right, r.bottom, label.m_Color.data(),
                          nullptr, nullptr, 1);
}

void DrawChoice(CLogInButton& button, bool chosen) {
    if (chosen) {
        button.OnDraw(CLogInButton::kPressed);
    } else {
        const GUIState& s = GetGUIHost().State();
        // Passes the current mouse position each time it draws, which a chosen button skips, so
        // hovering does not alter its pressed look.
        button.Update(s.mouseX, s.mouseY);
    }
    DrawLabel(button.m_Label);
}

void DrawPiece(CLogInButton& button) {
    DrawChoice(button, true);
}

}  // namespace option_ui
