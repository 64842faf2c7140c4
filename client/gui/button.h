#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/gui/gui_window.h"
#include "client/gui/help_msg.h"
#include "client/gui/static_text.h"

/// The button base: three states, a hit test on the float rectangle and the focus through which a control
/// takes the text-input line.
class CButton : public CGUIWindow {
public:
    CButton() {
        m_nFrame = 0;
        m_Rect = RectF{0, 0, 0, 0};
    }

    /// The float rectangle with each edge truncated: left and top inclusive, right and bottom exclusive.
    bool HitTest(int32_t x, int32_t y) override;
    /// The same test; the result also becomes the focus byte.
    bool CheckOver(int32_t x, int32_t y);
    int32_t SetNormal();
    int32_t SetOver();
    int32_t SetClick();
    /// Mode 100 switches the text-input line to digits only, 101 to any text; other modes leave it alone.
    void SetFocus(bool on, int32_t mode);
    bool HasFocus() const { return m_bFocus != 0; }

    uint8_t m_bFocus = 0;
    int32_t m_nClicked = 0;
    int32_t m_nState = 0;
};

/// A button that draws one frame texture per state.
class CGUIButton : public CButton {
public:
    void Draw() override;

    std::string m_strButtonCaption;
    std::array<uint8_t, 6> m_ButtonColors{255, 255, 255, 255, 255, 255};
};

/// A texture rectangle as (left u, top v, right u, bottom v).
using UVRect = std::array<float, 4>;

/// The push button of nearly every window: one texture with four looks and a text label.
class CLogInButton : public CButton {
public:
    enum Look : int32_t { kPressed = 1, kOver = 2, kNormal = 3, kFourth = 4 };

    void SetTexture(const std::string& name) override;
    bool SetTexID(const std::string& name) override;
    void Update(int32_t x, int32_t y) override;
    void Draw() override;

    int32_t SetNormalRect(int32_t x, int32_t y, int32_t w, int32_t h);
    int32_t SetClickRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetOverRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetFourthRect(int32_t x, int32_t y, int32_t w, int32_t h);
    int32_t SetButtonRect(int32_t normalX, int32_t normalY, int32_t overX, int32_t overY, int32_t pressedX,
                          int32_t pressedY, int32_t w, int32_t h);
    int32_t SetButtonRect4(int32_t normalX, int32_t normalY, int32_t overX, int32_t overY, int32_t pressedX,
                           int32_t pressedY, int32_t fourthX, int32_t fourthY, int32_t w, int32_t h);
    void SetNormalUV(float l, float t, float r, float b) { m_UV[0] = {l, t, r, b}; }
    void SetClickUV(float l, float t, float r, float b) { m_UV[1] = {l, t, r, b}; }
    void SetOverUV(float l, float t, float r, float b) { m_UV[2] = {l, t, r, b}; }
    /// Draws at once in a look (1 pressed, 2 over, 3 normal, 4 fourth); any other draws nothing.
    void OnDraw(int32_t look);
    /// The look Update draws for the mouse point, as it decides it.
    int32_t LookFor(int32_t x, int32_t y);
    bool CheckClick(int32_t x, int32_t y);
    void DrawNormal();
    void DrawOver();
    void DrawClick();
    void SetOwnerID(int32_t id) { m_nOwnerID = id; }

    CStaticText m_Label;
    /// The tooltip the owning window shows while the mouse rests on the button.
    HelpMsg m_HelpMsg;
    /// normal, pressed, over, fourth
    std::array<UVRect, 4> m_UV{};
    int32_t m_nOwnerID = -1;
    uint32_t m_nTexture = 0;
    int32_t m_nButtonTexWidth = 0;
    int32_t m_nButtonTexHeight = 0;
    uint8_t m_bEnabled = 1;
    /// The last look drawn; 0 before the first.
    int32_t m_nLastLook = 0;

private:
    UVRect RectUV(int32_t x, int32_t y, int32_t w, int32_t h) const;
};

/// One texture with up to ten sub-images, shown by index or animated.
class CImageButton : public CButton {
public:
    static constexpr int kMaxImages = 10;

    /// A texture of exactly one frame from the game data's bank.
    bool SetTexID(const std::string& name) override;
    void Draw() override;
    /// Refused for an index outside 0..9.
    void SetImageRect(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h);
    void DrawImage(int32_t i);
    void SetDelay(float frames) { m_fDelay = frames; }
    void SetImage(int32_t i) { m_nImage = i; }
    /// Draws the animation image and moves on after delay + 1 draws.
    void DrawAnimate();
    /// The animation image to draw now; counts the draw and moves on after delay + 1 of them.
    int32_t AdvanceAnimation();

    int32_t m_nImage = 0;
    int16_t m_nAnimImage = 0;
    int16_t m_nMaxIndex = 0;
    float m_fCounter = 0.0f;
    float m_fDelay = 0.0f;
    int32_t m_nImageTexWidth = 0;
    int32_t m_nImageTexHeight = 0;
    uint32_t m_nTexture = 0;
    std::array<float, kMaxImages> m_fL{}, m_fT{}, m_fR{}, m_fB{};
    /// The sub-image each draw showed, for tests of the animation.
    int32_t m_nLastDrawn = -1;
};

/// Binds a texture of exactly one frame of the game data's bank: its GL name and size, or false.
bool FindSingleFrameTexture(const std::string& name, uint32_t& texID, int32_t& width, int32_t& height);
