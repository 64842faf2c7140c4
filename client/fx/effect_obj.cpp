/*
 * Draws a map-placed sprite whose texture frames blend into each other over time. DrawAlpha and
 * DrawAdditive filter by blend kind and share DrawPass, which culls, sets the GL state, advances
 * the clock and calls DrawShape twice, for the current frame and the next. DrawShape takes its
 * axes from the modelview matrix and emits world coordinates, so that matrix must hold the camera
 * transform alone. DrawPass ends by setting fixed GL states, not by restoring those it found.
 */
#include "client/fx/effect_obj.h"

#include <GL/gl.h>

#include <cmath>

#include "client/base/config_settings.h"
#include "client/engine/frustum.h"
#include "client/engine/texture.h"
#include "client/fx/fx_gl.h"

namespace fx {

void CEffectObj::DrawAlpha(const CFrustum& frustum, float frameTime) {
    if (m_nMode == 1 || m_nMode == 3) return;
    DrawPass(frustum, frameTime, false);
}

void CEffectObj::DrawAdditive(const CFrustum& frustum, float frameTime) {
    if (m_nMode == 0 || m_nMode == 2) return;
    DrawPass(frustum, frameTime, true);
}

void CEffectObj::DrawPass(const CFrustum& frustum, float frameTime, bool additive) {
    if (!m_pTexture) return;
    // The sphere's radius is half the mean of width and height: sizes 4 and 6 give 2.5. A culled
    // object returns before the clock moves, so its animation pauses out of view.
    if (!frustum.IsSphereVisible(OPENGLVECTOR3{m_fX, m_fY, m_fZ}, (m_fSize1 + m_fSize2) * 0.25f)) return;
    CFxGL& gl = GetFxGL();
    gl.Disable(GL_LIGHTING);
    // Depth is still tested but not written, so the sprite's transparent parts do not hide what is
    // drawn behind it later.
    gl.DepthMask(false);
    gl.PushMatrix();
    gl.Enable(GL_BLEND);
    gl.Enable(GL_TEXTURE_2D);
    gl.BlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    m_fClock += m_fAnimRate * frameTime;
    const int n = m_pTexture->GetFrameCount();
    const float whole = std::floor(m_fClock);
    // floor keeps the fraction in 0..1 and the frame within the texture when a negative rate runs the
    // clock below zero.
    const float part = m_fClock - whole;
    if (n > 0) {
        // With 4 frames and a clock of -0.25, whole is -1 and part 0.75; fmod gives -1, adding 4
        // makes frame 3, and the next frame wraps to 0. Frame 3 gets a quarter of the alpha and
        // frame 0 three quarters.
        const int f = static_cast<int>(std::fmod(whole, static_cast<float>(n)) + n) % n;
        gl.BindFrame(*m_pTexture, f);
        gl.Color(m_fBrightness, m_fBrightness, m_fBrightness, (1 - part) * m_fAlpha);
        DrawShape();
        gl.BindFrame(*m_pTexture, (f + 1) % n);
        gl.Color(m_fBrightness, m_fBrightness, m_fBrightness, part * m_fAlpha);
        DrawShape();
    } else {
        gl.Color(m_fBrightness, m_fBrightness, m_fBrightness, (1 - part) * m_fAlpha);
        DrawShape();
        gl.Color(m_fBrightness, m_fBrightness, m_fBrightness, part * m_fAlpha);
        DrawShape();
    }
    gl.Disable(GL_BLEND);
    gl.Disable(GL_TEXTURE_2D);
    gl.PopMatrix();
    gl.DepthMask(true);
    if (GetConfigSettings().m_nLight == 3)
        gl.Disable(GL_LIGHTING);
    else
        gl.Enable(GL_LIGHTING);
    gl.Flush();
}

void CEffectObj::DrawShape() {
    CFxGL& gl = GetFxGL();
    float m[16];
    gl.GetModelView(m);
    // The rows of the matrix's rotation part are the camera's right, up and backward axes in world
    // space; the backward axis points toward the viewer.
    const float Rx = m[0], Ry = m[4], Rz = m[8];
    const float Ux = m[1], Uy = m[5], Uz = m[9];
    const float Bx = m[2], By = m[6], Bz = m[10];
    const float h = m_fSize1 / 2, v = m_fSize2 / 2, q = m_fSize1 / 4;
    const float px = m_fX, py = m_fY, pz = m_fZ;
    auto tv = [&](float s, float t, float x, float y, float z) {
        gl.TexCoord(s, t);
        gl.Vertex(x, y, z);
    };
    switch (m_nShape) {
        case 0:
            gl.Begin(GL_QUADS);
            tv(0, 0, px - h * Rx, py - h * Ry - v, pz - h * Rz);
            tv(1, 0, px + h * Rx, py + h * Ry - v, pz + h * Rz);
            tv(1, 1, px + h * Rx, py + h * Ry + v, pz + h * Rz);
            tv(0, 1, px - h * Rx, py - h * Ry + v, pz - h * Rz);
            gl.End();
            break;
        case 1:
        case 3: {
            auto corners = [&] {
                tv(0, 0, px - h * Rx - v * Ux, py - h * Ry - v * Uy, pz - h * Rz - v * Uz);
                tv(1, 0, px + h * Rx - v * Ux, py + h * Ry - v * Uy, pz + h * Rz - v * Uz);
                tv(1, 1, px + h * Rx + v * Ux, py + h * Ry + v * Uy, pz + h * Rz + v * Uz);
                tv(0, 1, px - h * Rx + v * Ux, py - h * Ry + v * Uy, pz - h * Rz + v * Uz);
            };
            if (m_nShape == 1) {
                gl.Begin(GL_QUADS);
                corners();
                gl.End();
                break;
            }
            gl.Begin(GL_TRIANGLE_FAN);
            // The centre is pulled toward the viewer by a quarter of the width, making a shallow
            // pyramid; repeating the first corner closes the fan's last triangle.
            tv(0.5f, 0.5f, px + q * Bx, py + q * By, pz + q * Bz);
            corners();
            tv(0, 0, px - h * Rx - v * Ux, py - h * Ry - v * Uy, pz - h * Rz - v * Uz);
            gl.End();
            break;
        }
        case 2: {
            // Two upright halves meet at a middle line moved toward the viewer, by 1 unit for a
            // width of 4. The shift leaves out y, so the fold stays at the sprite's own height.
            const float cx = px + q * m[2], cy = py, cz = pz + q * m[10];
            gl.Begin(GL_QUADS);
            tv(0, 0, px - h * Rx, py - h * Ry - v, pz - h * Rz);
            tv(0.5f, 0, cx, cy - v, cz);
            tv(0.5f, 1, cx, cy + v, cz);
            tv(0, 1, px - h * Rx, py - h * Ry + v, pz - h * Rz);
            tv(0.5f, 0, cx, cy - v, cz);
            tv(1, 0, px + h * Rx, py + h * Ry - v, pz + h * Rz);
            tv(1, 1, px + h * Rx, py + h * Ry + v, pz + h * Rz);
            tv(0.5f, 1, cx, cy + v, cz);
            gl.End();
            break;
        }
        case 4:
            // Two quads fixed in the world cross at right angles. They do not turn with the
            // camera, so culling is off to show them from behind too.
            gl.Disable(GL_CULL_FACE);
            gl.Begin(GL_QUADS);
            tv(0, 0, px - h, py - v, pz);
            tv(1, 0, px + h, py - v, pz);
            tv(1, 1, px + h, py + v, pz);
            tv(0, 1, px - h, py + v, pz);
            tv(0, 1, px, py + v, pz - h);
            tv(1, 1, px, py + v, pz + h);
            tv(1, 0, px, py - v, pz + h);
            tv(0, 0, px, py - v, pz - h);
            gl.End();
            gl.Enable(GL_CULL_FACE);
            break;
        default:
            break;
    }
}

}  // namespace fx
