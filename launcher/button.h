#pragma once

#include "launcher/gui_object.h"

namespace tellwyn {

/// An image button: normal, hover and pressed faces stretched to its rectangle, and an optional icon.
class Button : public GuiObject {
public:
    /// Images are picture numbers; an icon of 0 draws no icon.
    Button(SDLClass* ctx, int x, int y, int width, int height, const char* name, int actionId,
           int normalImage, int hoverImage, int pressedImage, int iconImage);

    void Draw() override;
    bool HitTest(int x, int y) override;
    bool OnMouseButton(int button, bool pressed, int x, int y, bool outside) override;
    bool OnMouseMove(int a, int b, int c, int d, bool wheel) override;
    void ResetPressed() override;

private:
    SDL_Texture* m_pNormal = nullptr;
    SDL_Texture* m_pHover = nullptr;
    SDL_Texture* m_pPressed = nullptr;
    SDL_Texture* m_pIcon = nullptr;
};

}  // namespace tellwyn
