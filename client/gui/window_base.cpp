/*
 * Scales, centres and moves a window's frame; Centre halves the space left over, so ScaleFrame
 * must come first: a window 200 wide on 800 gets x 300.
 */
#include "client/gui/window_base.h"

#include "client/gui/gui_host.h"

void CWindowBase::ScaleFrame(float width, float height) {
    m_nWidth = ScaleX(width);
    m_nHeight = ScaleY(height);
}

void CWindowBase::Centre() {
    const GUIState& screen = GetGUIHost().State();
    m_nX = (screen.width - m_nWidth) / 2;
    m_nY = (screen.height - m_nHeight) / 2;
}

bool CWindowBase::MoveOrFollowDrag(int32_t x, int32_t y) {
    if (x >= 1 && y >= 1) {
        m_nX = x;
        m_nY = y;
        return true;
    }
    return FollowDrag();
}
