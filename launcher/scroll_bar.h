#pragma once

#include "launcher/gui_object.h"

namespace tellwyn {

/// The news box's scroll bar: it only shows the box's position; its thumb cannot be dragged.
class CScrollBar : public GuiObject {
public:
    explicit CScrollBar(SDLClass* ctx);

    void Draw() override;
    bool HitTest(int x, int y) override;
    bool OnMouseButton(int button, bool pressed, int x, int y, bool outside) override;
    bool OnMouseMove(int a, int b, int c, int d, bool wheel) override;
    void ResetPressed() override;

    /// Spreads the track over n steps; no steps (nothing to scroll) count as one.
    void SetSteps(int n);
    /// Moves the thumb one step back or on, within 0 and the step count.
    void StepUp();
    void StepDown();
    void SetPosition(int position);

    int Steps() const { return m_nSteps; }
    int StepHeight() const { return m_nStepHeight; }
    int Position() const { return m_nPosition; }
    int ThumbY() const { return m_nThumbHitY; }

private:
    SDL_Texture* m_pTrack = nullptr;
    SDL_Texture* m_pThumb = nullptr;
    int m_nSteps = 10;
    int m_nStepHeight;
    int m_nPosition = 0;
    int m_nThumbX;
    int m_nThumbY;
    int m_nThumbWidth = 2;
    int m_nThumbHeight = 50;
    int m_nThumbHitX;
    int m_nThumbHitY;
};

}  // namespace tellwyn
