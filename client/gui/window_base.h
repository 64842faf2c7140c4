#pragma once

#include <cstdint>

#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"

/// Where a window first stands and its authored size, before its layout scales it.
struct WindowFrame {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

/// What every window and window part keeps alike: whether it is shown, where its top-left corner stands,
/// its size on the screen, and the drag of its title area. A window's layout scales its authored size,
/// moves or centres it, and follows the drag once a frame; its own parts are placed from the origin.
class CWindowBase {
public:
    explicit CWindowBase(WindowFrame frame = {})
        : m_nX(frame.x), m_nY(frame.y), m_nWidth(frame.width), m_nHeight(frame.height) {}
    virtual ~CWindowBase() = default;

    bool IsShow() const { return m_bShow; }
    GUIPoint Origin() const { return {m_nX, m_nY}; }
    GUIPoint Size() const { return {m_nWidth, m_nHeight}; }
    bool IsDragging() const { return m_Move.IsDragging(); }
    /// The point lies on the window's rectangle while it is shown.
    bool HitTest(int32_t x, int32_t y) const { return m_bShow && InFrame(x, y); }

protected:
    /// The point lies on the window's rectangle, half-open as every hit test of the toolkit.
    bool InFrame(int32_t x, int32_t y) const {
        return x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
    }
    /// The authored size, scaled for the screen.
    void ScaleFrame(float width, float height);
    /// The (scaled) window in the middle of the screen.
    void Centre();
    /// The title area the drag takes hold of, measured from the top-left corner, within the window's size.
    void SetDragArea(int32_t grabW, int32_t grabH) { m_Move.SetMoveRect(m_nWidth, m_nHeight, grabW, grabH); }
    /// The same for a window whose screen limits are not its own size (the parts beside it move with it).
    void SetDragArea(int32_t width, int32_t height, int32_t grabW, int32_t grabH) {
        m_Move.SetMoveRect(width, height, grabW, grabH);
    }
    /// Once a frame: the position follows a drag of the title area; true while the window is dragged.
    bool FollowDrag() { return m_Move.DragWindow(m_nX, m_nY); }
    /// With x and y both at least 1 the window moves there; otherwise it follows a drag. False when neither
    /// moved it, so the layout need not run again.
    bool MoveOrFollowDrag(int32_t x, int32_t y);
    /// Keeps a window that is not dragged on the screen; false while an item is held or the corner is off it.
    bool ClampToScreen() { return m_Move.ClampToScreen(m_nX, m_nY); }

    bool m_bShow = false;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;

private:
    GUI_MoveWindow m_Move;
};

/// A game window with the state above: its shown flag answers the window contract, and its hit test is
/// its rectangle while it is shown. A window whose parts reach out of its rectangle tests them itself.
class CGameWindowBase : public CGameWindow, public CWindowBase {
public:
    using CWindowBase::CWindowBase;

    bool IsShow() override { return CWindowBase::IsShow(); }
    bool HitTest(int32_t x, int32_t y) override { return CWindowBase::HitTest(x, y); }
};
