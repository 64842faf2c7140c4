/*
 * Draws an emitter's live particles from the state the simulation left, changing none of it. For
 * each particle DrawParticle sets the blending state and reads the camera axes, then draws the
 * particle look along the trail, the emitter look at the current position and last the weapon
 * mesh. Age drives the fade and the texture frame, while size, rotation and motion shape the
 * geometry. Depth writing, culling, blend function and matrix are put back at the end, so an early
 * return in between would leak state into later drawing.
 */
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "client/engine/texture.h"
#include "client/fx/fx_gl.h"
#include "client/fx/particle_ai.h"

namespace {

// The drawing turns mesh orientations into degrees with this factor.
constexpr float kAiDrawDegrees = 57.2957f;
// Replaces a length of zero as divisor in the facing angles, so the ratio becomes 0 / 0.0001 = 0
// rather than NaN.
constexpr float kAiZeroLength = 0.0001f;

struct AiV3 {
    float x = 0, y = 0, z = 0;
};
AiV3 operator+(AiV3 a, AiV3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
AiV3 operator-(AiV3 a, AiV3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
AiV3 operator-(AiV3 a) {
    return {-a.x, -a.y, -a.z};
}
AiV3 operator*(AiV3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
AiV3 AiOf(const OPENGLVECTOR3& v) {
    return {v.x, v.y, v.z};
}
AiV3 AiCross(AiV3 a, AiV3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float AiLength(AiV3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
// Zero stays zero, so a ribbon point or quad axis without a direction collapses to no width.
AiV3 AiUnitV(AiV3 v) {
    const float l = AiLength(v);
    return l == 0 ? AiV3{} : v * (1.0f / l);
}
// v turned by degrees about the unit axis (Rodrigues).
AiV3 AiTurn(AiV3 v, AiV3 axis, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    const float d = axis.x * v.x + axis.y * v.y + axis.z * v.z;
    return v * c + AiCross(axis, v) * s + axis * (d * (1 - c));
}
// acos of a ratio that rounding may push just past 1.
float AiSafeAcos(float ratio) {
    return std::acos(std::clamp(ratio, -1.0f, 1.0f));
}
// Wraps a running frame number into 0 to frames - 1, negative ones included: with 8 frames, 10
// gives 2 and -1 gives 7. The clamp keeps the cast within int, and frames must not be 0, which
// callers check first.
int AiFrameOf(float x, int frames) {
    const int f = static_cast<int>(std::clamp(x, -1.0e9f, 1.0e9f)) % frames;
    return f < 0 ? f + frames : f;
}

struct AiCamera {
    AiV3 right, up, back;
};

}  // namespace

// Flush runs once after the whole pool, and not at all when no particle is alive.
void CParticleAI::Draw() {
    bool drawn = false;
    for (size_t i = 0; i < m_Particles.size(); ++i) {
        if (!m_Particles[i].m_bAlive) continue;
        DrawParticle(m_Particles[i], i);
        drawn = true;
    }
    if (drawn) fx::GetFxGL().Flush();
}

void CParticleAI::DrawParticle(const SubParticle& p, size_t index) {
    fx::CFxGL& gl = fx::GetFxGL();
    const ParticleAIParams& k = m_Params;
    const std::span<const OPENGLVECTOR3> trail = GetTrail(index);
    const int n = static_cast<int>(trail.size());
    const float a = p.m_fAge;
    const AiV3 size = AiOf(p.m_vSize);
    const AiV3 rot = AiOf(p.m_vRotation);
    // A step below 1 would keep the trail loops from advancing.
    const int step = std::max(k.m_nTrailStep, 1);

    gl.Enable(GL_TEXTURE_2D);
    gl.Enable(GL_ALPHA_TEST);
    gl.Disable(GL_LIGHTING);
    gl.Enable(GL_BLEND);
    // Quads face the viewer with either winding, so culling is off while they draw; whoever draws next
    // finds it as this pass found it.
    const bool culling = gl.IsEnabled(GL_CULL_FACE);
    gl.Disable(GL_CULL_FACE);
    // Depth is still tested but not written, so blended surfaces do not hide one another by the
    // order they are drawn in.
    gl.DepthMask(false);
    gl.PushMatrix();
    float m[16];
    gl.GetModelView(m);
    // OpenGL stores the matrix by columns, so these picks are the rows of its rotation part: the
    // viewer's right, up and backward axes in the space the particles are placed in.
    const AiCamera cam{{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};

    // Fade-in and fade-out multiply. With a fade-in of 0.5, age 0.25 gives 0.5; with a life of 2
    // and a fade-out of 0.5, age 1.75 leaves 0.25 / 0.5 = 0.5. End mode 0 sets no end, so it has
    // no fade-out.
    float f = 1;
    if (k.m_fFadeIn > 0 && a < k.m_fFadeIn) f = a / k.m_fFadeIn;
    if (k.m_fFadeOut > 0 && k.m_nEndMode > 0 && k.m_fFadeOut > k.m_fLife - a)
        f = f * (k.m_fLife - a) / k.m_fFadeOut;

    const float* pc = k.m_fParticleColour;
    // Runs from the start alpha at the head to the end alpha at point span, times the fade: from 1
    // to 0 over a span of 4, point 1 gets 0.75. The span must not be 0, which the tests on n
    // before each use make sure of.
    auto trailAlpha = [&](int i, int span) {
        return (static_cast<float>(i) / static_cast<float>(span) *
                    (k.m_fTrailAlphaEnd - k.m_fTrailAlphaStart) +
                k.m_fTrailAlphaStart) *
               f;
    };
    const AiV3 motion = AiOf(p.m_vMotion);
    // Yaw and pitch that face a direction, each only where its flag asks; otherwise the given angles.
    auto facing = [&](AiV3 d, float yaw, float pitch, float& outYaw, float& outPitch) {
        outYaw = yaw, outPitch = pitch;
        if (k.m_bFaceYaw) {
            const float flat = std::sqrt(d.x * d.x + d.z * d.z);
            // The arc cosine only gives 0 to 180 degrees, so the sign of x picks the side: +z
            // gives 0, +x gives 90 and -x gives -90, each plus the start rotation.
            outYaw = -AiSafeAcos(d.z / (flat == 0 ? kAiZeroLength : flat)) * kAiDrawDegrees;
            if (d.x > 0) outYaw = -outYaw;
            outYaw += k.m_fStartRotation[1];
        }
        if (k.m_bFacePitch) {
            const float length = AiLength(d);
            outPitch = -AiSafeAcos(d.y / (length == 0 ? kAiZeroLength : length)) * kAiDrawDegrees +
                       k.m_fStartRotation[2];
        }
    };

    if (k.m_pParticleMesh) {
        gl.BlendFunc(GL_SRC_ALPHA, k.m_bParticleAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // Fewer than two points would make the alpha span 0, so a trail of one point draws no mesh
        // here.
        for (int i = 0; n >= 2 && i < n; i += step) {
            float yaw = rot.y, pitch = rot.z;
            // Each copy faces along its own piece of the trail; the oldest point has none behind
            // it and keeps the particle's angles.
            if (i + 1 < n) facing(AiOf(trail[i]) - AiOf(trail[i + 1]), rot.y, rot.z, yaw, pitch);
            gl.Color(pc[0], pc[1], pc[2], trailAlpha(i, n - 1));
            const float fi = static_cast<float>(i);
            const OPENGLVECTOR3 angles{k.m_fRotationFactor * rot.x - k.m_fTimeStep * k.m_fSpin[0] * fi,
                                       k.m_fRotationFactor * yaw - k.m_fTimeStep * k.m_fSpin[1] * fi,
                                       k.m_fRotationFactor * pitch - k.m_fTimeStep * k.m_fSpin[2] * fi};
            gl.RenderMesh(*k.m_pParticleMesh, trail[static_cast<size_t>(i)], angles, p.m_vSize);
        }
    } else if (k.m_pParticleTexture && k.m_pParticleTexture->GetFrameCount() > 0) {
        // A texture without frames has nothing to show.
        const int frames = k.m_pParticleTexture->GetFrameCount();
        gl.BindFrame(*k.m_pParticleTexture, AiFrameOf(k.m_fFrameSpeed * a + p.m_fFrameOffset, frames));
        gl.BlendFunc(GL_SRC_ALPHA, k.m_bParticleAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // A ribbon needs three trail points; with fewer it draws nothing rather than quads.
        if (k.m_bRibbon && n >= 3) {
            gl.Begin(GL_TRIANGLE_STRIP);
            // Stops one point early because each point takes its direction from the next older
            // one. Alpha and texture therefore run over n - 2, which is why three points are
            // needed.
            for (int i = 0; i <= n - 2; i += step) {
                const AiV3 at = AiOf(trail[static_cast<size_t>(i)]);
                gl.Color(pc[0], pc[1], pc[2], trailAlpha(i, n - 2));
                const AiV3 dir = k.m_nMotionMode == 2 ? motion : at - AiOf(trail[static_cast<size_t>(i) + 1]);
                // Perpendicular to both the view axis and the direction of flight, so the strip
                // turns its flat side to the viewer; its half-width comes from size.y.
                const AiV3 side = AiUnitV(AiCross(cam.back, dir)) * (k.m_fWidthFactor * size.y);
                const float v = static_cast<float>(i) / static_cast<float>(n - 2);
                const AiV3 l = at - side, r = at + side;
                gl.TexCoord(0, v);
                gl.Vertex(l.x, l.y, l.z);
                gl.TexCoord(1, v);
                gl.Vertex(r.x, r.y, r.z);
            }
            gl.End();
        } else if (!k.m_bRibbon && n >= 2) {
            for (int i = 0; i < n; i += step) {
                const OPENGLVECTOR3& at = trail[static_cast<size_t>(i)];
                gl.Color(pc[0], pc[1], pc[2], trailAlpha(i, n - 1));
                gl.PushMatrix();
                gl.Translate(at.x, at.y, at.z);
                const float fi = static_cast<float>(i);
                const AiV3* axes[3] = {&cam.right, &cam.up, &cam.back};
                for (int ax = 0; ax < 3; ++ax) {
                    // Each copy further down the trail is turned by one more step's spin, about
                    // the camera's axes, since the corners are built from those.
                    const float turn =
                        (k.m_fSpin[ax] * k.m_fTimeStep * fi + (&rot.x)[ax]) * k.m_fRotationFactor;
                    gl.Rotate(turn, axes[ax]->x, axes[ax]->y, axes[ax]->z);
                }
                // Half extents, because the corners lie at plus and minus: size.y 2 with a width
                // factor of 0.5 makes a quad 2 wide. size.y sets the width and size.x the height.
                const AiV3 r = cam.right * (size.y * k.m_fWidthFactor);
                const AiV3 u = cam.up * (size.x * k.m_fWidthFactor);
                const AiV3 corners[4] = {-r - u, u - r, u + r, r - u};
                const float tex[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
                gl.Begin(GL_QUADS);
                for (int c = 0; c < 4; ++c) {
                    gl.TexCoord(tex[c][0], tex[c][1]);
                    gl.Vertex(corners[c].x, corners[c].y, corners[c].z);
                }
                gl.End();
                gl.PopMatrix();
            }
        }
    }

    const float* ec = k.m_fEmitterColour;
    const OPENGLVECTOR3& p0 = trail[0];
    // Shared by the emitter mesh and the weapon mesh, so both take the emitter's colour, alpha and
    // blending. Facing follows the motion here rather than the trail.
    auto drawMeshLike = [&](engine::CFixObj& mesh) {
        gl.BlendFunc(GL_SRC_ALPHA, k.m_bEmitterAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        gl.Color(ec[0], ec[1], ec[2], f * k.m_fEmitterAlpha);
        float yaw = rot.y, pitch = rot.z;
        facing(motion, rot.y, rot.z, yaw, pitch);
        const OPENGLVECTOR3 angles{k.m_fRotationFactor * rot.x, k.m_fRotationFactor * yaw,
                                   k.m_fRotationFactor * pitch};
        gl.RenderMesh(mesh, p0, angles, p.m_vSize);
    };
    if (k.m_pEmitterMesh) {
        drawMeshLike(*k.m_pEmitterMesh);
    } else if (k.m_pEmitterTexture && k.m_pEmitterTexture->GetFrameCount() > 0) {
        const int frames = k.m_pEmitterTexture->GetFrameCount();
        const float x = k.m_fFrameSpeed * a + p.m_fFrameOffset;
        const float whole = std::floor(x);
        const float frac = x - whole;
        gl.BlendFunc(GL_SRC_ALPHA, k.m_bEmitterAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // Without the facing flags both axes turn about the view axis, right by rot.y and up by
        // rot.z. Equal angles turn the quad as a whole, while different ones skew it.
        const AiV3 first =
            k.m_bFaceYaw ? AiUnitV(AiCross(cam.right, motion)) : AiTurn(cam.right, cam.back, rot.y);
        const AiV3 second =
            k.m_bFacePitch ? AiUnitV(AiCross(first, cam.right)) : AiTurn(cam.up, cam.back, rot.z);
        const AiV3 r = first * size.y, u = second * size.x;
        const AiV3 corners[4] = {-r - u, u - r, u + r, r - u};
        const float tex[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
        const int frame = AiFrameOf(whole, frames);
        // Blends between neighbouring frames by drawing both with shared alpha: 3.25 shows frame 3
        // at 0.75 and frame 4 at 0.25. After the last frame the partner is frame 0.
        const struct {
            int frame;
            float share;
        } quads[2] = {{frame, 1 - frac}, {(frame + 1) % frames, frac}};
        for (const auto& q : quads) {
            gl.BindFrame(*k.m_pEmitterTexture, q.frame);
            gl.Color(ec[0], ec[1], ec[2], f * k.m_fEmitterAlpha * q.share);
            gl.PushMatrix();
            gl.Translate(p0.x, p0.y, p0.z);
            gl.Rotate(rot.x, cam.right.x, cam.right.y, cam.right.z);
            gl.Begin(GL_QUADS);
            for (int c = 0; c < 4; ++c) {
                gl.TexCoord(tex[c][0], tex[c][1]);
                gl.Vertex(corners[c].x, corners[c].y, corners[c].z);
            }
            gl.End();
            gl.PopMatrix();
        }
    }

    if (k.m_nWeaponMode == 1 && p.m_pWeaponMesh) drawMeshLike(*p.m_pWeaponMesh);

    gl.DepthMask(true);
    // Switched on again only if it was on before, so a caller that draws without culling keeps it
    // off.
    if (culling) gl.Enable(GL_CULL_FACE);
    gl.PopMatrix();
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
