#pragma once

#include <SDL.h>

#include <string>

namespace tellwyn {

class SDLClass;

/// What a click on a widget of the launcher window runs.
enum ActionId : int {
    kActionStart = 0,
    kActionRegister = 1,
    kActionClose = 2,
    kActionScrollBar = 3,
    kActionNewsBox = 4,
    kActionReupdate = 6,
};

/// A widget of the launcher window. The window keeps its widgets in one list, draws them in list order and
/// offers them mouse input in the same order; there is no tree.
class GuiObject {
public:
    GuiObject(SDLClass* ctx, int x, int y, int width, int height, const char* name, int actionId);
    virtual ~GuiObject() = default;
    GuiObject(const GuiObject&) = delete;
    GuiObject& operator=(const GuiObject&) = delete;

    virtual void Draw() = 0;
    /// Whether the point lies in the active area; keeps the hover flag.
    virtual bool HitTest(int x, int y) = 0;
    /// True when this call completes a click (a press and then a release over the widget).
    virtual bool OnMouseButton(int button, bool pressed, int x, int y, bool outside) = 0;
    /// Motion (a, b position, c, d relative motion) or, with wheel set, a wheel step (a wheel y, b its
    /// direction).
    virtual bool OnMouseMove(int a, int b, int c, int d, bool wheel);
    virtual void ResetPressed() = 0;
    /// Once per frame before drawing, for widgets that pick up work done elsewhere.
    virtual void OnFrame() {}

    int X() const { return m_nX; }
    int Y() const { return m_nY; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    const std::string& Name() const { return m_strName; }
    int GetActionId() const { return m_nActionId; }
    bool IsHovered() const { return m_bHover; }
    bool IsPressed() const { return m_bPressed; }
    bool IsArmed() const { return m_bArmed; }
    bool IsVisible() const { return m_bVisible; }

protected:
    bool Contains(int x, int y) const;
    /// The press-and-release logic of buttons: a press arms; a release over the pressed widget is a click.
    bool PressRelease(bool pressed);
    void DrawTexture(SDL_Texture* texture, int x, int y, int width, int height) const;

    SDLClass* m_pContext;
    int m_nX;
    int m_nY;
    int m_nWidth;
    int m_nHeight;
    std::string m_strName;
    bool m_bHover = false;
    bool m_bPressed = false;
    bool m_bArmed = false;
    int m_nActionId;
    bool m_bVisible = true;
};

}  // namespace tellwyn
