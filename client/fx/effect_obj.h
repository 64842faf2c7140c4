#pragma once

#include <cstdint>
#include <string>

class CTexture;
class CFrustum;

namespace fx {

/// A static animated sprite the map places in the world (a flame, a glow): it cross-fades between
/// consecutive frames of its texture at its own rate, drawn in the alpha or the additive pass by its blend
/// kind. The map fills the fields it reads from its file.
class CEffectObj {
public:
    CEffectObj() = default;
    virtual ~CEffectObj() = default;

    /// Draw the object when it is in view of the frustum, advancing its clock by the frame time.
    void DrawAlpha(const CFrustum& frustum, float frameTime);
    void DrawAdditive(const CFrustum& frustum, float frameTime);
    /// The geometry of the shape, at the current binding and colour.
    void DrawShape();

    float m_fX = 0, m_fY = 0, m_fZ = 0;
    /// Width and height.
    float m_fSize1 = 0, m_fSize2 = 0;
    /// Blend kind: 0 and 2 alpha, 1 and 3 additive, others both passes.
    int32_t m_nMode = 0;
    int32_t m_nShape = 0;
    /// The texture base name from the map file.
    std::string m_strTexture;
    CTexture* m_pTexture = nullptr;
    float m_fAnimRate = 0, m_fAlpha = 0, m_fBrightness = 0;
    /// Frames advanced so far.
    float m_fClock = 0;

private:
    void DrawPass(const CFrustum& frustum, float frameTime, bool additive);
};

/// An empty object the avatar selection screen holds.
class CEffectFunc {
public:
    virtual ~CEffectFunc() = default;
};

}  // namespace fx
