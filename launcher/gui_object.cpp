/*
 * Holds the state and behaviour shared by the launcher's widgets: bounds, press tracking and
 * texture drawing. PressRelease relies on m_bHover being up to date when the release arrives.
 */
#include "launcher/gui_object.h"

#include "launcher/sdl_class.h"

namespace tellwyn {
namespace {

constexpr size_t kMaxNameLength = 99;

}  // namespace

GuiObject::GuiObject(SDLClass* ctx, int x, int y, int width, int height, const char* name, int actionId)
    : m_pContext(ctx),
      m_nX(x),
      m_nY(y),
      m_nWidth(width),
      m_nHeight(height),
      m_strName(std::string(name ? name : "").substr(0, kMaxNameLength)),
      m_nActionId(actionId) {}

bool GuiObject::OnMouseMove(int, int, int, int, bool) {
    return false;
}

// Both edges count: with m_nX 10 and m_nWidth 100, x from 10 to 110 is inside.
bool GuiObject::Contains(int x, int y) const {
    return x >= m_nX && x <= m_nX + m_nWidth && y >= m_nY && y <= m_nY + m_nHeight;
}

// A release away from the widget clears the press without a click, so coming back later needs a
// new press.
bool GuiObject::PressRelease(bool pressed) {
    if (pressed) {
        m_bPressed = true;
        m_bArmed = true;
        return false;
    }
    m_bArmed = false;
    const bool click = m_bHover && m_bPressed;
    m_bPressed = false;
    return click;
}

void GuiObject::DrawTexture(SDL_Texture* texture, int x, int y, int width, int height) const {
    if (!texture || !m_pContext || !m_pContext->renderer) return;
    const SDL_Rect dst{x, y, width, height};
    SDL_RenderCopy(m_pContext->renderer, texture, nullptr, &dst);
}

}  // namespace tellwyn
