/*
 * Moves one particle and draws it as a row of quads or as a ribbon. Update returns false once the
 * particle is spent; until then it ages it and maintains m_Trail and the two orientation axes that
 * Draw's quads build on. Position has two parts: m_vOrigin accumulates step by step, while the
 * path around it is computed afresh from the age. Draw derives fade, frame, angle and size from
 * the age, then calls DrawQuad per trail point or DrawRibbon once. It leaves GL_BLEND and
 * GL_TEXTURE_2D as it finds them.
 */
#include "client/fx/effect_particle.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "client/engine/texture.h"
#include "client/fx/effect_info.h"
#include "client/fx/fx_gl.h"

namespace fx {

namespace {

// Longest step in seconds that one Update takes: after a stall of 0.5 s the particle ages by only
// 0.08.
constexpr float kTrailMaxStep = 0.08f;
// The orientation rule of mode 1 turns the direction's height into degrees and back with this factor.
constexpr float kOrientDegrees = 57.2957f;

using V = OPENGLVECTOR3;
V Add(V a, V b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V Sub(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V Mul(V a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
V Cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V Unit(V v) {
    Vec3Normalize(v);
    return v;
}
bool IsZero(V v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}
bool Same(V a, V b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Right-handed rotation of v by f radians about the unit axis k; a zero axis leaves cos(f) v.
V Rotate(V v, V k, float f) {
    const float c = std::cos(f), s = std::sin(f);
    return Add(Add(Mul(v, c), Mul(Cross(k, v), s)), Mul(k, Dot(k, v) * (1 - c)));
}

}  // namespace

bool CEffectParticle::Update(float time) {
    const CEffectInfo& e = *m_pEffect;
    const float t = std::min(time, kTrailMaxStep);
    m_fAge += t;
    m_fTrailTimer += t;
    if (e.m_bFadeWithEmitter && !m_bFading && m_pEmitterFinished && *m_pEmitterFinished) m_bFading = true;
    if (m_fAge > m_fLifeTime) return false;
    // A fading particle gets no new points and loses its oldest on each call: a trail of 3 lasts
    // three more calls and the fourth returns false, unless the lifetime ends first.
    if (m_bFading) {
        if (m_Trail.empty()) return false;
        m_Trail.pop_front();
        return true;
    }
    // Within the interval the newest point is replaced, so the head follows the particle; past it
    // the old head stays behind. With an interval of 0.1 and steps of 0.04, the timer reads 0.04,
    // 0.08, 0.12, and the third step keeps a point.
    if (m_fTrailTimer <= e.m_fTrailInterval) {
        if (!m_Trail.empty()) m_Trail.pop_back();
    } else {
        m_fTrailTimer = 0;
    }
    // Damping slows the origin with age: at 250 the factor is 0.5 after one second and 0 after
    // two, where the clamp stops it from running backward.
    const float k = std::max(0.0f, 1.0f - e.m_fDamping / 500.0f * m_fAge);
    m_vOrigin = Add(m_vOrigin, Mul(m_vBaseVel, t * k));

    const float s = std::max(0.0f, m_fAge * m_fPathGrowth + 1.0f);
    const float x = m_fAge * m_vVel.x + m_vOffset.x;
    const float y = (m_fAge * m_vVel.y + m_vOffset.y + m_fGravity * 0.5f * m_fAge * m_fAge) * s;
    const float z = m_fAge * m_vVel.z + m_vOffset.z;
    const float th = m_fAge * m_fSpin;
    // At angle zero this exchanges x and z, so a path of (1, 0, 0) comes out as (0, 0, 1). The
    // spin angle is in radians.
    const V path{(std::sin(th) * x + std::cos(th) * z) * s, y, (std::cos(th) * x - std::sin(th) * z) * s};

    V point = Add(m_vOrigin, path);
    if (e.m_nOrientMode == 1 || e.m_nOrientMode == 2) {
        const V d = IsZero(m_vBaseVel) ? V{0, 1, 0} : Unit(m_vBaseVel);
        m_vAxis2 = Unit(V{d.z, 0, -d.x});
        // The direction's height itself serves as an angle in radians. In mode 1 a level direction
        // gives 90 / 57.2957, about 1.57, which tips the y axis onto the direction; in mode 2 it
        // gives 0 and the path stays upright.
        const float f = e.m_nOrientMode == 1 ? (90.0f - d.y * kOrientDegrees) / kOrientDegrees : -d.y;
        m_vAxis = Rotate(V{0, 1, 0}, m_vAxis2, f);
        point = Add(m_vOrigin, Rotate(path, m_vAxis2, f));
    } else if (e.m_nOrientMode == 0) {
        m_vAxis = {0, 1, 0};
        m_vAxis2 = {1, 0, 0};
    }
    // Other orientation modes keep their axes and place the point as mode 0 does.
    m_Trail.push_back(point);
    const size_t keep = static_cast<size_t>(std::max(0, e.m_nTrailLength));
    while (m_Trail.size() > keep) m_Trail.pop_front();
    return true;
}

void CEffectParticle::Draw() {
    const CEffectInfo& e = *m_pEffect;
    if (m_fAge > m_fLifeTime || !e.m_pTexture) return;
    CFxGL& gl = GetFxGL();
    gl.DepthMask(false);
    if (e.m_nBlendMode == 0)
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else if (e.m_nBlendMode == 1)
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
    float alpha = 1;
    // Fade-in wins where both apply. With a lifetime of 2 and a fade-out of 0.5, age 1.75 gives
    // 0.25 / 0.5 = 0.5. The tests against zero guard the divisions.
    if (e.m_fFadeIn != 0 && m_fAge < e.m_fFadeIn)
        alpha = m_fAge / e.m_fFadeIn;
    else if (e.m_fFadeOut != 0 && m_fLifeTime - e.m_fFadeOut < m_fAge && m_fAge <= m_fLifeTime)
        alpha = (m_fLifeTime - m_fAge) / e.m_fFadeOut;
    gl.Disable(GL_LIGHTING);
    gl.Color(1, 1, 1, alpha);
    const int n = e.m_pTexture->GetFrameCount();
    if (n > 0) gl.BindFrame(*e.m_pTexture, static_cast<int>(m_fAge * 10.0f) % n);
    gl.Disable(GL_CULL_FACE);

    const float angle = m_fAge * m_fRotSpeed + m_fStartRot;
    // Both sizes are measured from the centre to the edge, so a w of 3 makes a quad 6 wide.
    const float w = m_fAge * m_fSizeGrowth * e.m_fWidthGrowth + m_fWidth;
    const float h = m_fAge * m_fSizeGrowth * e.m_fHeightGrowth + m_fHeight;
    if (e.m_nDrawMode == 10) {
        DrawRibbon(w);
    } else if (e.m_nDrawMode >= 0 && e.m_nDrawMode <= 9) {
        for (const V& p : m_Trail) DrawQuad(p, angle, w, h);
    }
    gl.Enable(GL_CULL_FACE);
    gl.DepthMask(true);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void CEffectParticle::DrawQuad(const OPENGLVECTOR3& p, float angle, float w, float h) {
    CFxGL& gl = GetFxGL();
    const int mode = m_pEffect->m_nDrawMode;
    V d, S;
    if (mode >= 1 && mode <= 8) {
        d = Unit(Sub(p, m_vOrigin));
        // The cross product below needs two different directions, so the second axis stands in
        // when the point lies on the origin or exactly along the axis.
        if (IsZero(d) || Same(d, m_vAxis)) d = Unit(m_vAxis2);
        S = Unit(Cross(d, m_vAxis));
    }
    gl.PushMatrix();
    gl.Translate(p.x, p.y, p.z);
    float m[16];
    V R, U, B;
    if (mode == 0 || mode == 9) {
        // Read after the translation, which leaves the rotation part alone, and before the
        // rotation, which would turn the axes.
        gl.GetModelView(m);
        R = {m[0], m[4], m[8]};
        U = {m[1], m[5], m[9]};
        B = {m[2], m[6], m[10]};
    }
    auto rotate = [&](V axis) { gl.Rotate(angle, axis.x, axis.y, axis.z); };
    // Corners as (u, v, point) in drawing order.
    auto quad = [&](float u0, float v0, V c0, float u1, float v1, V c1, float u2, float v2, V c2, float u3,
                    float v3, V c3) {
        gl.Begin(GL_QUADS);
        gl.TexCoord(u0, v0), gl.Vertex(c0.x, c0.y, c0.z);
        gl.TexCoord(u1, v1), gl.Vertex(c1.x, c1.y, c1.z);
        gl.TexCoord(u2, v2), gl.Vertex(c2.x, c2.y, c2.z);
        gl.TexCoord(u3, v3), gl.Vertex(c3.x, c3.y, c3.z);
        gl.End();
    };
    // The quad spanned by side X and height Y: t(0,0) PX - QY; t(1,0) -PX - QY; t(1,1) -PX + QY; t(0,1)
    // PX + QY.
    auto spanned = [&](V X, V Y) {
        const V px = Mul(X, w), qy = Mul(Y, h);
        quad(0, 0, Sub(px, qy), 1, 0, Sub(Mul(px, -1), qy), 1, 1, Add(Mul(px, -1), qy), 0, 1, Add(px, qy));
    };
    // The same with the u coordinate mirrored.
    auto mirrored = [&](V X, V Y) {
        const V px = Mul(X, w), qy = Mul(Y, h);
        quad(1, 0, Sub(px, qy), 0, 0, Sub(Mul(px, -1), qy), 0, 1, Add(Mul(px, -1), qy), 1, 1, Add(px, qy));
    };
    // Among modes 1 to 8 the odd ones turn the quad within its own plane, and the even ones swing
    // it about one of the two directions that span it.
    switch (mode) {
        case 0: {
            rotate(B);
            const V pr = Mul(R, w), qu = Mul(U, h);
            quad(0, 0, Sub(Mul(pr, -1), qu), 1, 0, Sub(pr, qu), 1, 1, Add(pr, qu), 0, 1,
                 Add(Mul(pr, -1), qu));
            break;
        }
        case 1:
        case 2: {
            const V E = Cross(m_vAxis, S);
            rotate(E);
            spanned(mode == 1 ? S : E, m_vAxis);
            break;
        }
        case 3:
        case 4: {
            rotate(m_vAxis);
            const V T = Cross(m_vAxis, S);
            mirrored(mode == 3 ? S : m_vAxis, T);
            break;
        }
        case 5:
        case 6:
            rotate(d);
            // This overwrites m_vAxis, and the next trail point's quad starts from the new value,
            // so the drawing order matters.
            m_vAxis = Cross(S, d);
            spanned(mode == 5 ? S : d, m_vAxis);
            break;
        case 7:
        case 8:
            m_vAxis = Cross(S, d);
            rotate(m_vAxis);
            mirrored(mode == 7 ? S : m_vAxis, d);
            break;
        case 9:
            rotate(V{0, 1, 0});
            quad(0, 0, V{-w * m[0], -h, -w * m[8]}, 1, 0, V{w * m[0], -h, w * m[8]}, 1, 1,
                 V{w * m[0], h, w * m[8]}, 0, 1, V{-w * m[0], h, -w * m[8]});
            break;
        default:
            break;
    }
    gl.PopMatrix();
}

void CEffectParticle::DrawRibbon(float w) {
    const size_t n = m_Trail.size();
    if (n < 2) return;
    CFxGL& gl = GetFxGL();
    float m[16];
    gl.GetModelView(m);
    const V B{m[2], m[6], m[10]};
    gl.PushMatrix();
    gl.Begin(GL_TRIANGLE_STRIP);
    for (size_t i = 0; i < n; ++i) {
        const V& p = m_Trail[i];
        // The last point has no successor and reuses the segment leading to it. Crossing with the
        // view's backward axis turns the ribbon's width to the viewer.
        const V along = i + 1 < n ? Sub(m_Trail[i + 1], p) : Sub(p, m_Trail[i - 1]);
        const V side = Mul(Unit(Cross(along, B)), w);
        // Runs from 1 at the oldest point to 0 at the newest: five points give 1, 0.75, 0.5, 0.25,
        // 0. The early return keeps the divisor above zero.
        const float v = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1);
        gl.TexCoord(0, v);
        const V a = Sub(p, side), b = Add(p, side);
        gl.Vertex(a.x, a.y, a.z);
        gl.TexCoord(1, v);
        gl.Vertex(b.x, b.y, b.z);
    }
    gl.End();
    gl.PopMatrix();
}

}  // namespace fx
