/*
 * Positions, textures and paints GUI rectangles through immediate-mode OpenGL, and moves windows
 * that are dragged with the mouse. A texture is bound first, because its pixel size is what turns
 * a pixel rectangle into texture coordinates; the draw methods then turn the integer position and
 * size into edges and pass them to DrawQuad. The float m_Rect is separate state that moving or
 * resizing does not touch. The cooldown mask is computed as plain geometry before any of it is
 * painted as flat polygons. Dragging reads the shared GUI state each call and carries its grab
 * offset from one call to the next.
 */
#include "client/gui/gui_window.h"

#include <GL/gl.h>

#include <algorithm>

#include "client/base/rgba.h"
#include "client/engine/composed_picture.h"
#include "client/engine/engine_host.h"
#include "client/engine/render_context.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/gui_host.h"

namespace {

// Blend and texture state around a draw, put back as it was, colour left opaque white.
class DrawStateGuard {
public:
    // Reads both switches at construction, so the guard has to be declared before SetSolidState
    // changes them.
    DrawStateGuard()
        : m_blend(glIsEnabled(GL_BLEND) == GL_TRUE), m_texture(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE) {}
    ~DrawStateGuard() {
        m_blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        m_texture ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    DrawStateGuard(const DrawStateGuard&) = delete;
    DrawStateGuard& operator=(const DrawStateGuard&) = delete;

private:
    bool m_blend;
    bool m_texture;
};

void SetSolidState(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool blended) {
    glDisable(GL_TEXTURE_2D);
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glColor4ub(r, g, b, a);
}

int32_t Aligned(float v) {
    return static_cast<int32_t>(v - 0.5f);
}

}  // namespace

bool CGUIWindow::HitTest(int32_t x, int32_t y) {
    return x >= m_nX && x < m_nX + m_nW && y >= m_nY && y < m_nY + m_nH;
}

void CGUIWindow::SetSize(int32_t w, int32_t h) {
    m_nW = w;
    m_nH = h;
}

void CGUIWindow::SetPos(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
}

GUIPoint CGUIWindow::GetPos() {
    return {m_nX, m_nY};
}

void CGUIWindow::SetRect(float x, float y, float w, float h) {
    m_Rect = RectF{x, y, x + w, y + h};
}

// Clears no slots: those past the copied frames keep the ids they had. The size stored here is
// what SetUVRect divides by.
void CGUIWindow::BindFrames(const CTexture& texture) {
    // The smallest of three limits, so neither the slots nor the record's frame list is overrun; a
    // record of 12 frames fills 10 slots.
    const int n = std::min<int>(texture.GetFrameCount(),
                                std::min<int>(kMaxFrames, static_cast<int>(texture.m_Frames.size())));
    for (int i = 0; i < n; ++i) m_TexID[static_cast<size_t>(i)] = texture.GetTexID(i);
    m_nTexWidth = texture.GetWidth();
    m_nTexHeight = texture.GetHeight();
}

// Without a bank even the name stays as it was. With a bank, the name is stored before the lookup,
// so a miss changes the name but leaves frames and size alone.
void CGUIWindow::SetTexture(const std::string& name) {
    CTextureBank* bank = GetGUIHost().FrontEndTextureBank();
    if (!bank) return;
    m_strTexName = name;
    if (CTexture* texture = bank->Find(name)) BindFrames(*texture);
}

bool CGUIWindow::SetTexID(const std::string& name) {
    // Stored before the lookup so that DrawQuad can tell a named picture that failed to load from
    // a widget that never had one.
    m_strTexName = name;
    CTextureBank* bank = GetGUIHost().GameTextureBank();
    CTexture* texture = bank ? bank->Find(name) : nullptr;
    if (!texture) return false;
    BindFrames(*texture);
    return true;
}

// Both calls are virtual, so a derived class's own SetPos and Draw run here.
void CGUIWindow::Update(int32_t x, int32_t y) {
    SetPos(x, y);
    Draw();
}

std::array<float, 4> CGUIWindow::PixelRectToUV(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tw,
                                               int32_t th) {
    // Falls back to the whole texture, the same coordinates a new window starts with, and avoids
    // dividing by zero.
    if (tw == 0 || th == 0) return {0.0f, 1.0f, 1.0f, 0.0f};
    const float TW = static_cast<float>(tw);
    const float TH = static_cast<float>(th);
    // V is flipped because y counts down from the top. In a 64 x 64 texture the rectangle (0, 16,
    // 32, 16) gives U 0 to 0.5, top V 48/64 = 0.75 and bottom V 32/64 = 0.5.
    return {static_cast<float>(x) / TW, static_cast<float>(th - y) / TH, static_cast<float>(x + w) / TW,
            static_cast<float>(th - y - h) / TH};
}

// Needs the texture bound beforehand, since the coordinates are computed once from the current
// texture size and are not redone by a later bind.
int32_t CGUIWindow::SetTexRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    SetSize(w, h);
    SetUVRect(x, y, w, h);
    return x + w;
}

void CGUIWindow::SetUVRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    const auto uv = PixelRectToUV(x, y, w, h, m_nTexWidth, m_nTexHeight);
    SetUV(uv[0], uv[1], uv[2], uv[3]);
}

void CGUIWindow::SetUV(float uL, float vT, float uR, float vB) {
    m_fUL = uL;
    m_fVT = vT;
    m_fUR = uR;
    m_fVB = vB;
}

GUIPoint CGUIWindow::GetRectPos() const {
    return {static_cast<int32_t>(m_Rect.left), static_cast<int32_t>(m_Rect.top)};
}

GUIPoint CGUIWindow::GetRectSize() const {
    return {static_cast<int32_t>(m_Rect.right - m_Rect.left),
            static_cast<int32_t>(m_Rect.bottom - m_Rect.top)};
}

void CGUIWindow::DrawQuad(float left, float top, float right, float bottom, bool blended) {
    // An out-of-range frame picks the nearest slot: -1 draws slot 0 and 12 draws slot 9.
    const size_t frame = static_cast<size_t>(std::clamp(m_nFrame, 0, kMaxFrames - 1));
    // A picture named but not loaded shows nothing, rather than a white rectangle of its size.
    if (m_TexID[frame] == 0 && !m_strTexName.empty()) return;
    // The blend switch is saved and put back at the end; GL_TEXTURE_2D is turned on without being
    // restored here.
    const bool blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    glEnable(GL_TEXTURE_2D);
    BindTexture(m_TexID[frame]);
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glColor4f(1.0f, 1.0f, 1.0f, m_fAlpha);
    DrawPictureQuad(left, top, right, bottom, {m_fUL, m_fVT, m_fUR, m_fVB});
    blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
}

// Composes the two layers when their rectangles match exactly; with no composer, differing
// rectangles or a Draw that returns false, it falls through to two separate draws, back first so
// that front blends over it.
void DrawAlphaLayers(CGUIWindow& back, CGUIWindow& front) {
    CComposedPictures* pictures = GetEngineHost().GetRenderContext().Pictures();
    const bool oneRect = back.m_nX == front.m_nX && back.m_nY == front.m_nY && back.m_nW == front.m_nW &&
                         back.m_nH == front.m_nH;
    if (pictures && oneRect) {
        // Picks the frame with the same clamp as DrawQuad, so both paths show the same slot.
        const auto layer = [](const CGUIWindow& w) {
            const auto frame = static_cast<size_t>(std::clamp(w.m_nFrame, 0, CGUIWindow::kMaxFrames - 1));
            return PictureLayer{w.m_TexID[frame], {w.m_fUL, w.m_fVT, w.m_fUR, w.m_fVB}, w.m_fAlpha};
        };
        const PictureLayer layers[] = {layer(back), layer(front)};
        if (pictures->Draw(layers, front.m_nX, front.m_nY, front.m_nW, front.m_nH)) return;
    }
    back.DrawAlpha();
    front.DrawAlpha();
}

void CGUIWindow::Draw() {
    DrawQuad(static_cast<float>(m_nX), static_cast<float>(m_nY), static_cast<float>(m_nX + m_nW),
             static_cast<float>(m_nY + m_nH), false);
}

void CGUIWindow::DrawAlpha() {
    DrawQuad(static_cast<float>(m_nX), static_cast<float>(m_nY), static_cast<float>(m_nX + m_nW),
             static_cast<float>(m_nY + m_nH), true);
}

void CGUIWindow::DrawAlphaAt(int32_t x, int32_t y) {
    // The qualified name bypasses any override of SetPos, and the new position stays after the
    // draw.
    CGUIWindow::SetPos(x, y);
    DrawAlpha();
}

// Aligns each edge by itself rather than the size: x 10 and width 20 give the edges 9 and 29.
void CGUIWindow::DrawAligned() {
    DrawQuad(static_cast<float>(Aligned(static_cast<float>(m_nX))),
             static_cast<float>(Aligned(static_cast<float>(m_nY))),
             static_cast<float>(Aligned(static_cast<float>(m_nX + m_nW))),
             static_cast<float>(Aligned(static_cast<float>(m_nY + m_nH))), false);
}

void CGUIWindow::DrawAlignedAlpha() {
    DrawQuad(static_cast<float>(Aligned(static_cast<float>(m_nX))),
             static_cast<float>(Aligned(static_cast<float>(m_nY))),
             static_cast<float>(Aligned(static_cast<float>(m_nX + m_nW))),
             static_cast<float>(Aligned(static_cast<float>(m_nY + m_nH))), true);
}

void CGUIWindow::DrawSolid(uint8_t r, uint8_t g, uint8_t b) {
    const int32_t l = Aligned(static_cast<float>(m_nX));
    const int32_t t = Aligned(static_cast<float>(m_nY));
    const int32_t rr = Aligned(static_cast<float>(m_nX + m_nW));
    const int32_t bb = Aligned(static_cast<float>(m_nY + m_nH));
    // The size is taken from the aligned edges, so the fill covers the same pixels as DrawAligned.
    // It is opaque whatever m_fAlpha says.
    DrawSolidRect(l, t, rr - l, bb - t, r, g, b, 255, false);
}

// Grows upward from the bottom edge. With y 100, height 50 and 30 of 120, the fraction is 0.25,
// the 12.5 pixels truncate to 12, and the quad runs from 138 to 150. The fraction is not clamped,
// so a value above max reaches over the top. The full texture coordinates are squeezed into the
// filled part.
void CGUIWindow::DrawGauge(float value, float max) {
    const float fraction = value == 0.0f || max == 0.0f ? 0.0f : value / max;
    const float H = static_cast<float>(m_nH);
    const int32_t top = m_nY + m_nH - static_cast<int32_t>(H * fraction);
    const int32_t bottom = static_cast<int32_t>(static_cast<float>(top) + H * fraction);
    DrawQuad(static_cast<float>(m_nX), static_cast<float>(top), static_cast<float>(m_nX + m_nW),
             static_cast<float>(bottom), false);
}

void CGUIWindow::DrawCooldown() {
    // The test for zero matters: a fraction of 0 passed to the mask would cover the whole
    // rectangle, not leave it clear.
    if (m_fCooldown > 0.0f)
        DrawCooldownMask(m_Cooldown[0], m_Cooldown[1], m_Cooldown[2], m_Cooldown[3], m_fCooldown, nullptr);
}

void DrawSolidRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                   bool blended) {
    DrawStateGuard guard;
    SetSolidState(r, g, b, a, blended);
    // Strip order is left pair, then right pair; going round the corners instead would make the
    // two triangles cross.
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2i(x, y);
    glVertex2i(x, y + h);
    glVertex2i(x + w, y);
    glVertex2i(x + w, y + h);
    glEnd();
}

void DrawFilledPolygon(const std::vector<GUIPoint>& points, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                       bool blended) {
    if (points.size() < 3) return;
    DrawStateGuard guard;
    SetSolidState(r, g, b, a, blended);
    // The first point is the hub of every triangle, so the outline must be visible from it, as it
    // is from the centre of a cooldown shape.
    glBegin(GL_TRIANGLE_FAN);
    for (const GUIPoint& p : points) glVertex2i(p.x, p.y);
    glEnd();
}

// Builds the part not yet swept. Up to 180 degrees the left half is whole and the fan runs from 6
// o'clock counter-clockwise up to the hand; beyond that the fan covers what remains of the left
// half, from 12 o'clock counter-clockwise to the hand. The corners count as 45, 135, 225 and 315
// degrees whatever the proportions, and the hand moves linearly along each edge.
CooldownShape CooldownMaskShape(int32_t x, int32_t y, int32_t w, int32_t h, float fraction) {
    CooldownShape s;
    if (w <= 0 || h <= 0) return s;
    const int32_t hw = w / 2;
    const int32_t cx = x + hw;
    const int32_t cy = y + h / 2;
    const int32_t bottom = y + h;
    const int32_t right = x + w;
    const float A = fraction * 360.0f;
    const float fhw = static_cast<float>(hw);
    const float fh = static_cast<float>(h);
    auto t = [](float v) { return static_cast<int32_t>(v); };
    // Out-of-range angles return an empty fan, which DrawCooldownMask takes as nothing to draw.
    if (A < 0.0f || A > 360.0f) return s;
    s.fan.push_back({cx, cy});
    if (A <= 45.0f) {
        s.fan.insert(s.fan.end(), {{cx, bottom}, {right, bottom}, {right, y}, {cx + t(A / 45.0f * fhw), y}});
        s.leftHalf = true;
    } else if (A <= 135.0f) {
        // For a 40 x 40 rectangle at (0, 0) and fraction 0.25, the angle is 90 and the hand is at
        // (40, 20), so the fan is the lower right quarter.
        s.fan.insert(s.fan.end(), {{cx, bottom}, {right, bottom}, {right, y + t((A - 45.0f) / 90.0f * fh)}});
        s.leftHalf = true;
    } else if (A <= 180.0f) {
        // At exactly 180 the hand is back at cx, the fan has no area and the left half alone
        // remains.
        s.fan.insert(s.fan.end(), {{cx, bottom}, {cx + t(fhw - (A - 135.0f) / 45.0f * fhw), bottom}});
        s.leftHalf = true;
    } else if (A <= 225.0f) {
        s.fan.insert(s.fan.end(),
                     {{cx, y}, {x, y}, {x, bottom}, {x + t(fhw - (A - 180.0f) / 45.0f * fhw), bottom}});
    } else if (A <= 315.0f) {
        s.fan.insert(s.fan.end(), {{cx, y}, {x, y}, {x, y + t(fh - (A - 225.0f) / 90.0f * fh)}});
    } else {
        // At 360 the hand reaches cx on the top edge, so a finished cooldown paints nothing.
        s.fan.insert(s.fan.end(), {{cx, y}, {x + t((A - 315.0f) / 45.0f * fhw), y}});
    }
    return s;
}

void DrawCooldownMask(int32_t x, int32_t y, int32_t w, int32_t h, float fraction, const uint8_t* rgba) {
    static constexpr Rgba kDefault{55, 55, 55, 150};
    // A colour passed in must hold four bytes, read as red, green, blue and alpha.
    const uint8_t* c = rgba ? rgba : kDefault.data();
    const CooldownShape s = CooldownMaskShape(x, y, w, h, fraction);
    if (s.fan.empty()) return;
    DrawFilledPolygon(s.fan, c[0], c[1], c[2], c[3], true);
    // The rectangle ends at the centre line where the fan begins. An overlap would blend twice and
    // show as a darker band.
    if (s.leftHalf) DrawSolidRect(x, y, w / 2, h, c[0], c[1], c[2], c[3], true);
}

bool GUI_MoveWindow::DragWindow(int32_t& x, int32_t& y) {
    CGUIHost& host = GetGUIHost();
    const GUIState& s = host.State();
    // Picking up an item ends a drag in progress.
    if (s.itemHeld) {
        m_bDragging = 0;
        return false;
    }
    const int32_t mx = s.mouseX;
    const int32_t my = s.mouseY;
    const int32_t vl = s.viewportLeft, vt = s.viewportTop, vw = s.width, vh = s.height;
    // Leaves m_bDragging alone, so a drag resumes when the pointer returns with the button still
    // down; if it was released outside, the next call inside ends the drag.
    if (mx < 0 || mx >= vw || my < 0 || my >= vh) return false;
    if (s.mouseMessage == SEL_LEFTMOUSEDOWN && s.leftButtonDown && x < mx && mx < x + m_nGrabW && y < my &&
        my < y + m_nGrabH) {
        // Taken here, so no window under the title area handles the press.
        host.SetMouseMessage(SEL_DRAGWINDOW);
        m_bDragging = 1;
        // Keeps the grabbed point under the pointer: pressed at 130 on a window at 100, the offset
        // is 30, and a pointer at 180 puts the window at 150.
        m_nOffsetX = mx - x;
        m_nOffsetY = my - y;
    } else if (!s.leftButtonDown) {
        m_bDragging = 0;
        m_nOffsetX = mx - x;
        m_nOffsetY = my - y;
    }
    int32_t nx = x, ny = y;
    if (m_bDragging) {
        nx = mx - m_nOffsetX;
        ny = my - m_nOffsetY;
        const float fx = static_cast<float>(nx), fy = static_cast<float>(ny);
        // Snaps to an edge from within 10 pixels or from beyond it. With a viewport width of 800
        // and a window width of 200, a left of 595 ends at 795, past 790, and becomes 600.
        if (fx < static_cast<float>(vl + 10))
            nx = vl;
        else if (fx + static_cast<float>(m_nWidth) > static_cast<float>(vw - 10))
            nx = vw - m_nWidth;
        // The bottom edge snaps to the top of the tool bar: height 600, bar 50 and window 300
        // place it at 250.
        const int32_t bar = s.mainToolBarHeight;
        if (fy < static_cast<float>(vt + 10))
            ny = vt;
        else if (fy + static_cast<float>(m_nHeight) > static_cast<float>(vh - 10 - bar))
            ny = vh - bar - m_nHeight;
    }
    // The caller's position is written after both axes pass, so a rejected move changes neither. A
    // window wider than the viewport can fail here once the right-edge snap makes nx negative.
    if (nx < 0 || nx >= vw || ny < 0 || ny >= vh) return false;
    x = nx;
    y = ny;
    return m_bDragging != 0;
}

// Pulls x back from the right edge; y is checked but never changed. True means the position is
// acceptable, not that it moved.
bool GUI_MoveWindow::ClampToScreen(int32_t& x, int32_t& y) {
    const GUIState& s = GetGUIHost().State();
    if (s.itemHeld) return false;
    int32_t nx = x;
    if (nx + m_nWidth > s.width - 10) nx = s.width - m_nWidth;
    if (nx < 0 || nx >= s.width || y < 0 || y >= s.height) return false;
    x = nx;
    return true;
}
