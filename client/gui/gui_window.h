#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/draw_text.h"

class CTexture;
class CTextureBank;

struct GUIPoint {
    int32_t x = 0;
    int32_t y = 0;
};

/// The base of every widget and most window pieces: a textured screen rectangle with up to ten frame
/// textures, texture coordinates, an alpha, and a float rectangle that buttons hit-test and draw.
class CGUIWindow {
public:
    static constexpr int kMaxFrames = 10;

    CGUIWindow() = default;
    virtual ~CGUIWindow() = default;

    /// Half-open [x, x + w) x [y, y + h).
    virtual bool HitTest(int32_t x, int32_t y);
    virtual void SetSize(int32_t w, int32_t h);
    virtual void OnResize(int32_t, int32_t) {}
    virtual void SetPos(int32_t x, int32_t y);
    virtual GUIPoint GetPos();
    /// The float rectangle (x, y, x + w, y + h).
    virtual void SetRect(float x, float y, float w, float h);
    /// Binds the frames of the named texture of the front-end bank; nothing changes when it is not there.
    virtual void SetTexture(const std::string& name);
    virtual void SetFrame(int32_t i) { m_nFrame = i; }
    /// Binds the frames of the named texture of the game data's bank; false when it is not registered.
    virtual bool SetTexID(const std::string& name);
    virtual int32_t GetFrame() { return m_nFrame; }
    /// SetPos then Draw; buttons take (x, y) as the mouse point instead.
    virtual void Update(int32_t x, int32_t y);
    virtual void Draw();

    void EnableAlpha() { m_bAlphaMode = 1; }
    bool ToggleAlpha() {
        m_bAlphaMode = m_bAlphaMode ? 0 : 1;
        return m_bAlphaMode != 0;
    }
    void SetAlpha(float a) {
        if (m_bAlphaMode) m_fAlpha = a;
    }
    /// SetSize (w, h) and the texture coordinates of the pixel rectangle; returns x + w to chain pieces.
    int32_t SetTexRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetUVRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetUV(float uL, float vT, float uR, float vB);
    GUIPoint GetRectPos() const;
    GUIPoint GetRectSize() const;
    void DrawAlpha();
    void DrawAlphaAt(int32_t x, int32_t y);
    void DrawAligned();
    void DrawAlignedAlpha();
    void DrawSolid(uint8_t r, uint8_t g, uint8_t b);
    void DrawGauge(float value, float max);
    void SetCooldownRect(int32_t x, int32_t y, int32_t w, int32_t h) { m_Cooldown = {x, y, w, h}; }
    void SetCooldown(float fraction) { m_fCooldown = fraction; }
    void DrawCooldown();

    /// Texture coordinates of a pixel rectangle of a TW x TH texture whose rows are stored bottom-up.
    static std::array<float, 4> PixelRectToUV(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tw,
                                              int32_t th);
    /// Copies the frames of a texture record into the slots: at most ten, the rest of a longer record left
    /// out; also its pixel size.
    void BindFrames(const CTexture& texture);

    uint8_t m_bFlag = 0;
    std::string m_strTexName;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    RectF m_Rect{0, 0, 100, 30};
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    std::array<uint32_t, kMaxFrames> m_TexID{};
    int32_t m_nFrame = 0;
    float m_fAlpha = 1.0f;
    uint8_t m_bFlag2 = 1;
    int32_t m_nTexWidth = 0;
    int32_t m_nTexHeight = 0;
    std::string m_strCaption;
    int32_t m_nReserved = 0;
    uint8_t m_bAlphaMode = 0;
    std::array<uint8_t, 6> m_Colors{255, 255, 255, 255, 255, 255};
    float m_fUL = 0.0f, m_fVT = 1.0f, m_fUR = 1.0f, m_fVB = 0.0f;
    std::array<int32_t, 4> m_Cooldown{};
    float m_fCooldown = 0.0f;

protected:
    void DrawQuad(float left, float top, float right, float bottom, bool blended);
};

/// Back then front, each drawn blended at its own rectangle as DrawAlpha draws it. Where both cover one
/// rectangle the render context draws them as one composed picture, which the software renderer fills at
/// about half the cost.
void DrawAlphaLayers(CGUIWindow& back, CGUIWindow& front);

// Free drawing functions; each puts the blend and texture states back and leaves the colour opaque white.
void DrawSolidRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                   bool blended);
void DrawFilledPolygon(const std::vector<GUIPoint>& points, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                       bool blended);
/// The clock wipe: the part of the rectangle swept clockwise from fraction x 360 degrees to 360, measured
/// from 12 o'clock. Null colour: (55, 55, 55) at alpha 150.
void DrawCooldownMask(int32_t x, int32_t y, int32_t w, int32_t h, float fraction, const uint8_t* rgba);

/// The geometry DrawCooldownMask draws: the fan (centre first) and whether the left half is covered whole.
struct CooldownShape {
    std::vector<GUIPoint> fan;
    bool leftHalf = false;
};
CooldownShape CooldownMaskShape(int32_t x, int32_t y, int32_t w, int32_t h, float fraction);

/// Lets a window be dragged by its title area within the viewport.
class GUI_MoveWindow {
public:
    virtual ~GUI_MoveWindow() = default;

    void SetMoveRect(int32_t w, int32_t h, int32_t grabW, int32_t grabH) {
        m_nWidth = w;
        m_nHeight = h;
        m_nGrabW = grabW;
        m_nGrabH = grabH;
    }
    /// Once per frame with the window's position: whether it is being dragged; the position follows.
    bool DragWindow(int32_t& x, int32_t& y);
    /// Keeps a window that is not being dragged on the screen.
    bool ClampToScreen(int32_t& x, int32_t& y);
    bool IsDragging() const { return m_bDragging != 0; }

    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    uint8_t m_bDragging = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nGrabW = 0;
    int32_t m_nGrabH = 0;
};
