/*
 * Forwards display switches to the game window, which it holds by reference.
 */
#include "client/windows/option/option_host.h"

bool CWindowDisplay::ChangeDisplayMode(int width, int height, int bitsPerPixel, int refreshRate) {
    return m_Window.ChangeDisplayMode(width, height, bitsPerPixel, refreshRate);
}

bool CWindowDisplay::RestoreDisplayMode() {
    m_Window.RestoreDisplayMode();
    // Success is read back from the window: still being full screen counts as failure.
    return !m_Window.IsFullscreen();
}

void CWindowDisplay::SetBounds(int x, int y, int width, int height) {
    m_Window.SetBounds(x, y, width, height);
}
