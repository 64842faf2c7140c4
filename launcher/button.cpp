/*
 * A clickable launcher widget that shows one of several faces, with an optional icon on top.
 * HitTest refreshes the hover flag and PressRelease handles the button events; Draw then chooses
 * the faces from the pressed and hover flags.
 */
#include "launcher/button.h"

#include "launcher/sdl_class.h"

namespace tellwyn {

Button::Button(SDLClass* ctx, int x, int y, int width, int height, const char* name, int actionId,
               int normalImage, int hoverImage, int pressedImage, int iconImage)
    : GuiObject(ctx, x, y, width, height, name, actionId) {
    if (ctx) {
        m_pNormal = ctx->Art(normalImage);
        m_pHover = ctx->Art(hoverImage);
        m_pPressed = ctx->Art(pressedImage);
        if (iconImage != 0) m_pIcon = ctx->Art(iconImage);
    }
}

void Button::Draw() {
    if (!m_bPressed) {
        DrawTexture(m_bHover ? m_pHover : m_pNormal, m_nX, m_nY, m_nWidth, m_nHeight);
    } else if (m_bHover) {
        // The pressed face is inset by 8 pixels on each side and goes first, so that it shows
        // through a translucent hover face.
        DrawTexture(m_pPressed, m_nX + 8, m_nY + 8, m_nWidth - 16, m_nHeight - 16);
        DrawTexture(m_pHover, m_nX, m_nY, m_nWidth, m_nHeight);
    } else {
        DrawTexture(m_pHover, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    if (m_pIcon) {
        int iconWidth = 0;
        int iconHeight = 0;
        SDL_QueryTexture(m_pIcon, nullptr, nullptr, &iconWidth, &iconHeight);
        // The icon is drawn 15 pixels larger each way than its texture, then centred: 68 x 42
        // becomes 83 x 57.
        iconWidth += 15;
        iconHeight += 15;
        DrawTexture(m_pIcon, (m_nWidth - iconWidth) / 2 + m_nX, (m_nHeight - iconHeight) / 2 + m_nY,
                    iconWidth, iconHeight);
    }
}

bool Button::HitTest(int x, int y) {
    m_bHover = Contains(x, y);
    return m_bHover;
}

bool Button::OnMouseButton(int, bool pressed, int, int, bool) {
    return PressRelease(pressed);
}

bool Button::OnMouseMove(int, int, int, int, bool) {
    return false;
}

void Button::ResetPressed() {
    m_bPressed = false;
    m_bArmed = false;
}

}  // namespace tellwyn
