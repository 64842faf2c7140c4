/*
 * Draws live particles through the CFxGL wrapper, one after another in list order, each inside its
 * own pushed matrix. CParticle::Draw sets the blend and depth state, reads the camera axes out of
 * the modelview matrix, and turns each particle's age into a size, an alpha and an angle by
 * interpolating three keys. It hands these to DrawShape, which picks the geometry by shape number
 * and sends it out through ShapeDraw. The camera axes are members, so DrawShape relies on Draw
 * having filled them for the current view.
 */
#include <GL/gl.h>

#include <cmath>

#include "client/engine/texture.h"
#include "client/fx/fx_gl.h"
#include "client/fx/particle.h"

namespace fx {

namespace {

constexpr float kPi = 3.1415927f;
// A tenth of a full turn in radians, so points 0 to 10 close a ring: point 10 falls on point 0
// again.
constexpr float kRingStep10 = 0.62831855f;
// A ninth of a turn, 40 degrees, for the ring that closes with points 0 to 9.
constexpr float kRingStep9 = 0.69813174f;
// The orbiting shapes turn their angle into radians with this factor.
constexpr float kOrbitDegrees = 57.2974f;

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator-(V3 a) {
    return {-a.x, -a.y, -a.z};
}
V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
V3 ToV3(const OPENGLVECTOR3& v) {
    return {v.x, v.y, v.z};
}
// Normalises a copy, because Vec3Normalize writes its result into its argument.
V3 Unit(V3 v) {
    OPENGLVECTOR3 o{v.x, v.y, v.z};
    Vec3Normalize(o);
    return ToV3(o);
}
// Right-handed: x cross y gives z. Swapping the arguments flips the result.
V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Texture rectangle of one frame. Row 0 lies at the top, v = 1, so vTop is larger than vBottom.
// The column is kept because the ring shapes spread u across it point by point.
struct Atlas {
    float u0 = 0, u1 = 0, vTop = 0, vBottom = 0;
    int col = 0;
};

// The 4 x 4 atlas frame at the particle's share of its life.
Atlas AtlasFrame(const stParticle& p) {
    // Half way through life gives 0.5 * 16 - 1 = 7, which is row 1, column 3: u 0.75 to 1, v 0.75
    // down to 0.5. The cast truncates toward zero, so values between -1 and 0 at the start of life
    // also give frame 0, never a negative one.
    const int k = static_cast<int>(p.m_fAge / p.m_fLifeTime * 16.0f - 1.0f);
    const int row = k >> 2;
    const int col = k % 4;
    return {col * 0.25f, (col + 1) * 0.25f, 1.0f - row * 0.25f, 1.0f - (row + 1) * 0.25f, col};
}

class ShapeDraw {
public:
    ShapeDraw(CFxGL& gl) : m_gl(gl) {}
    void T(float u, float v) { m_gl.TexCoord(u, v); }
    void V(V3 p) { m_gl.Vertex(p.x, p.y, p.z); }
    void V(float x, float y, float z) { m_gl.Vertex(x, y, z); }
    void TV(float u, float v, V3 p) {
        T(u, v);
        V(p);
    }
    // The camera-facing quad of the billboards: top left, bottom left, bottom right, top right.
    void Billboard(V3 r, V3 u, float u0, float u1, float vTop, float vBottom) {
        // r and u run from the centre to the edges, so the quad is twice as wide and high as they
        // are long. The corners go counter-clockwise as the camera sees them.
        m_gl.Begin(GL_QUADS);
        TV(u0, vTop, u - r);
        TV(u0, vBottom, -u - r);
        TV(u1, vBottom, r - u);
        TV(u1, vTop, u + r);
        m_gl.End();
    }
    // Point j of a horizontal ring around the y axis. Point 0 lies on +z and the angle grows
    // toward +x.
    V3 Ring(int j, float step, float radius, float height) {
        return {std::sin(j * step) * radius, height, std::cos(j * step) * radius};
    }
    CFxGL& m_gl;
};

}  // namespace

// Needs the view transform to be in the modelview matrix already, since both the camera axes and
// the particle positions build on it.
void CParticle::Draw() {
    CFxGL& gl = GetFxGL();
    // With depth writes off, a particle does not hide the ones drawn after it.
    gl.DepthMask(false);
    float m[16];
    gl.GetModelView(m);
    // The matrix is stored by columns, so entries 0, 4 and 8 form its first row: the camera's
    // right axis in world terms. The next two rows give up and back. They are read once, before
    // any particle's own matrix is pushed.
    m_vRight = {m[0], m[4], m[8]};
    m_vUp = {m[1], m[5], m[9]};
    m_vBack = {m[2], m[6], m[10]};
    gl.Disable(GL_TEXTURE_2D);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl.Enable(GL_BLEND);
    gl.Disable(GL_LIGHTING);

    const CTexture* lastBound = nullptr;
    bool textured = false;
    for (const stParticle& p : m_Particles) {
        // An age of zero or less is not drawn yet, so the divisions and frame sums below work with
        // a positive age.
        if (!p.m_bAlive || p.m_fAge <= 0) continue;
        gl.PushMatrix();
        gl.Translate(p.m_vPos.x, p.m_vPos.y, p.m_vPos.z);
        gl.BlendFunc(GL_SRC_ALPHA, p.m_bAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        if (p.m_bDepthTest)
            gl.Enable(GL_DEPTH_TEST);
        else
            gl.Disable(GL_DEPTH_TEST);

        OPENGLVECTOR3 key;
        float angle = 0;
        // A mid time of zero never enters this branch, as the age is above zero here, so the
        // division by it cannot be by zero.
        if (p.m_fAge < p.m_fMidTime) {
            const float f = p.m_fAge / p.m_fMidTime;
            Vec3Lerp(p.m_vKeys[0], p.m_vKeys[1], f, key);
            angle = p.m_fAngles[0] + (p.m_fAngles[1] - p.m_fAngles[0]) * f;
        } else {
            // A mid time at the end of life leaves no second interval: the mid key holds.
            const float span = p.m_fLifeTime - p.m_fMidTime;
            const float f = span > 0 ? (p.m_fAge - p.m_fMidTime) / span : 0.0f;
            Vec3Lerp(p.m_vKeys[1], p.m_vKeys[2], f, key);
            angle = p.m_fAngles[1] + (p.m_fAngles[2] - p.m_fAngles[1]) * f;
        }
        // The sine eases growth out: a key of 0.5 gives about 707 and a key of 1 gives 1000.
        // DrawShape takes w and h mostly as half extents or radii.
        const float w = 1000.0f * std::sin(key.x * kPi / 2.0f);
        const float h = 1000.0f * std::sin(key.y * kPi / 2.0f);

        // A still texture is bound once for a run of particles that share it. An animated one is
        // bound for each particle, since their ages call for different frames.
        if (p.m_pTexture && (p.m_pTexture != lastBound || p.m_pTexture->GetFrameCount() > 1)) {
            gl.Enable(GL_TEXTURE_2D);
            textured = true;
            lastBound = p.m_pTexture;
            const int n = p.m_pTexture->GetFrameCount();
            if (n > 0) {
                // With 8 frames, speed 1 and offset 0, half of the life gives 0.5 * 8 - 1 = 3. The
                // remainder by n makes the animation loop when speed or offset carry it past the
                // last frame.
                const int k =
                    static_cast<int>(p.m_fAge / p.m_fLifeTime * static_cast<float>(n) * p.m_fFrameSpeed -
                                     1.0f + static_cast<float>(p.m_nFrameOffset)) %
                    n;
                // A negative offset can leave the remainder below zero, and such an index is not
                // bound.
                if (k >= 0) gl.BindFrame(*p.m_pTexture, k);
            }
        }
        DrawShape(p, w, h, key.z, angle, textured);
        gl.PopMatrix();
    }
    // Text particles: nothing starts one, so the pass has none to draw.

    gl.Disable(GL_BLEND);
    // Hands ordinary alpha blending, white, depth testing and depth writes to whatever is drawn
    // next.
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Color(1, 1, 1, 1);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(true);
    gl.Flush();
}

// Runs with the matrix already moved to the particle's position, so coordinates here are relative
// to its centre. Rotations need no undoing, because Draw pops the matrix afterwards. The angle a
// is in degrees, and textured tells whether the pass has switched texturing on.
void CParticle::DrawShape(const stParticle& p, float w, float h, float alpha, float a, bool textured) {
    CFxGL& gl = GetFxGL();
    ShapeDraw d(gl);
    const V3 R = ToV3(m_vRight), U = ToV3(m_vUp), B = ToV3(m_vBack);
    const OPENGLVECTOR3& c = p.m_vColour;
    auto colour = [&] { gl.Color(c.x, c.y, c.z, alpha); };
    auto white = [&] { gl.Color(1, 1, 1, alpha); };
    auto clear = [&] { gl.Color(c.x, c.y, c.z, 0); };
    // Turning about the camera's back axis spins a billboard in the screen plane, so it keeps
    // facing the viewer.
    auto roll = [&] { gl.Rotate(a, B.x, B.y, B.z); };
    auto aboutY = [&] { gl.Rotate(a, 0, 1, 0); };
    // Soft round spot on the ground plane: opaque white at the centre by the particle's alpha,
    // fading to nothing at radius w.
    auto disc = [&] {
        gl.Begin(GL_TRIANGLE_FAN);
        white();
        d.V(0, 0, 0);
        clear();
        for (int j = 0; j <= 10; ++j) d.V(d.Ring(j, kRingStep10, w, 0));
        gl.End();
    };
    const int shape = p.m_nShape;
    switch (shape) {
        case 0: {
            aboutY();
            colour();
            // The rim always lies at height h with radius w; only the apex moves. Apex 0 gives a
            // cone standing on its tip, apex h a flat lid over it.
            auto fan = [&](float apex, float step) {
                gl.Begin(GL_TRIANGLE_FAN);
                d.V(0, apex, 0);
                for (int j = 0; j <= 10; ++j) d.V(std::sin(j * step) * w, h, -std::cos(j * step) * w);
                gl.End();
            };
            fan(0, kRingStep10);
            gl.Color(c.x * 1.3f, c.y * 1.3f, c.z * 1.3f, alpha);
            // The negative step walks the rim the other way round, which turns the lid's front
            // face up while the cone's faces outward and down.
            fan(h, -kRingStep10);
            break;
        }
        case 1:
        case 2: {
            colour();
            const V3 r = R * h, u = U * h;
            gl.PushMatrix();
            // Here w is the orbit's radius and h the half size of the billboard. An angle of 90
            // puts it at about (w, 0, 0), an angle of 0 at (0, 0, w).
            const float rad = a / kOrbitDegrees;
            gl.Translate(std::sin(rad) * w, 0, std::cos(rad) * w);
            if (shape == 1) {
                d.Billboard(r, u, 0, 1, 1, 0);
            } else {
                const Atlas f = AtlasFrame(p);
                d.Billboard(r, u, f.u0, f.u1, f.vTop, f.vBottom);
            }
            gl.PopMatrix();
            break;
        }
        case 3:
        case 7:
            roll();
            colour();
            d.Billboard(R * w, U * h, 0, 1, 1, 0);
            break;
        case 4:
        case 8: {
            roll();
            colour();
            const Atlas f = AtlasFrame(p);
            d.Billboard(R * w, U * h, f.u0, f.u1, f.vTop, f.vBottom);
            break;
        }
        case 5: {
            roll();
            white();
            // This shape writes depth, and the mask must go off again for the particles that
            // follow.
            gl.DepthMask(true);
            // The red component carries a number instead of a colour, which is why the quad is
            // drawn white. A value of 13 gives digit 3 and the strip from u = 0.3 to 0.4.
            const float digit = static_cast<float>(static_cast<int>(c.x) % 10);
            d.Billboard(R * w, U * h, digit * 0.1f, (digit + 1) * 0.1f, 1, 0);
            gl.DepthMask(false);
            break;
        }
        case 6: {
            roll();
            white();
            // The red component is the frame index of a 2 x 2 atlas: 3 gives row 1, column 1, so u
            // runs 0.5 to 1 and v 0.5 down to 0.
            const int k = static_cast<int>(c.x);
            const int row = k / 2, col = k % 2;
            d.Billboard(R * w, U * h, col * 0.5f, (col + 1) * 0.5f, 1.0f - row * 0.5f,
                        1.0f - (row + 1) * 0.5f);
            break;
        }
        case 9:
        case 10: {
            aboutY();
            // Without a texture the flat quad would be a hard-edged rectangle, so the soft disc
            // takes its place; h plays no part in it.
            if (!textured) {
                disc();
                break;
            }
            colour();
            if (shape == 10) {
                const Atlas t = AtlasFrame(p);
                // The atlas corners run top-left, bottom-left, bottom-right, top-right over the same quad.
                gl.Begin(GL_QUADS);
                d.TV(t.u0, t.vTop, {-w, 0, h});
                d.TV(t.u0, t.vBottom, {w, 0, h});
                d.TV(t.u1, t.vBottom, {w, 0, -h});
                d.TV(t.u1, t.vTop, {-w, 0, -h});
                gl.End();
                break;
            }
            gl.Begin(GL_QUADS);
            d.TV(0, 0, {-w, 0, h});
            d.TV(1, 0, {w, 0, h});
            d.TV(1, 1, {w, 0, -h});
            d.TV(0, 1, {-w, 0, -h});
            gl.End();
            break;
        }
        case 11:
        case 12: {
            aboutY();
            colour();
            // This upright quad stands on the particle's position, from 0 to 2 * h, and does not
            // turn to the camera. Culling is off so that its back shows too.
            gl.Disable(GL_CULL_FACE);
            float u0 = 0, u1 = 1, vt = 1, vb = 0;
            if (shape == 12) {
                const Atlas f = AtlasFrame(p);
                u0 = f.u0, u1 = f.u1, vt = f.vTop, vb = f.vBottom;
            }
            gl.Begin(GL_QUADS);
            d.TV(u1, vt, {-w, 2 * h, 0});
            d.TV(u0, vt, {w, 2 * h, 0});
            d.TV(u0, vb, {w, 0, 0});
            d.TV(u1, vb, {-w, 0, 0});
            gl.End();
            gl.Enable(GL_CULL_FACE);
            break;
        }
        case 13:
        case 14:
        case 15:
        case 16: {
            aboutY();
            const bool nine = shape == 13;
            const int last = nine ? 9 : 10;
            const float step = nine ? kRingStep9 : kRingStep10;
            // Shapes 13 and 14 are straight tubes, while 15 and 16 flare out to two and four times
            // the bottom radius.
            const float topRadius = shape == 15 ? 2 * w : shape == 16 ? 4 * w : w;
            const bool atlas = shape == 14 || shape == 16;
            const Atlas f = atlas ? AtlasFrame(p) : Atlas{};
            auto u = [&](int j) {
                const float s = static_cast<float>(j) / static_cast<float>(last);
                // Squeezes the way round the ring into the frame's column: point 5 of 10 in column
                // 2 gives (0.5 + 2) * 0.25 = 0.625.
                return atlas ? (s + static_cast<float>(f.col)) * 0.25f : s;
            };
            const float vBottom = atlas ? f.vBottom : 0.0f, vTop = atlas ? f.vTop : 1.0f;
            // One strip goes round the wall twice. The second round swaps bottom and top, which
            // reverses the winding, so the wall is seen from inside and outside even with culling
            // on. Each round must emit an even number of vertices, or the second would keep the
            // first one's winding.
            gl.Begin(GL_TRIANGLE_STRIP);
            if (!textured) {
                for (int j = 0; j <= last; ++j) {
                    white();
                    d.V(d.Ring(j, step, w, 0));
                    clear();
                    d.V(d.Ring(j, step, topRadius, h));
                }
                for (int j = 0; j <= last; ++j) {
                    clear();
                    d.V(d.Ring(j, step, topRadius, h));
                    if (shape == 15)
                        gl.Color(0, 1, 2, alpha);
                    else
                        white();
                    d.V(d.Ring(j, step, w, 0));
                }
            } else {
                colour();
                for (int j = 0; j <= last; ++j) {
                    d.TV(u(j), vBottom, d.Ring(j, step, w, 0));
                    d.TV(u(j), vTop, d.Ring(j, step, topRadius, h));
                }
                for (int j = 0; j <= last; ++j) {
                    d.TV(u(j), vTop, d.Ring(j, step, topRadius, h));
                    d.TV(u(j), vBottom, d.Ring(j, step, w, 0));
                }
            }
            gl.End();
            break;
        }
        case 17:
        case 18: {
            roll();
            colour();
            const V3 vel = ToV3(p.m_vVel);
            // Stretches the quad along the velocity, with the u = 0 edge in front. Its other side
            // is square to both the velocity and the view axis, so the quad lies flat to the
            // camera along its path.
            d.Billboard(Unit(vel) * -w, Unit(Cross(vel, B)) * h, 0, 1, 1, 0);
            break;
        }
        case 19: {
            colour();
            const V3 r = R * w;
            // A level axis square to the camera's right: right = (1, 0, 0) gives (0, 0, 1). The
            // corners below leave out r.y, so the quad follows the camera sideways but stays
            // upright.
            const V3 axis = Cross(R, {0, 1, 0});
            gl.PushMatrix();
            gl.Rotate(a, axis.x, axis.y, axis.z);
            gl.Begin(GL_QUADS);
            d.TV(0, 0, {-r.x, -h, -r.z});
            d.TV(1, 0, {r.x, -h, r.z});
            d.TV(1, 1, {r.x, h, r.z});
            d.TV(0, 1, {-r.x, h, -r.z});
            gl.End();
            gl.PopMatrix();
            break;
        }
        case 20:
        case 21: {
            aboutY();
            if (!textured) break;
            colour();
            gl.Begin(GL_QUADS);
            d.TV(0, 0, {-w, 0, 0});
            d.TV(1, 0, {0, 0, 0});
            d.TV(1, 1, {0, 0, -h});
            d.TV(0, 1, {-w, 0, -h});
            // Shape 20 draws one quarter on the ground; this adds the other three, mirrored so
            // that texture corner (1, 0) meets itself at the centre. The corner order differs
            // between quarters to keep all four facing up.
            if (shape == 21) {
                d.TV(0, 1, {w, 0, -h});
                d.TV(1, 1, {0, 0, -h});
                d.TV(1, 0, {0, 0, 0});
                d.TV(0, 0, {w, 0, 0});
                d.TV(0, 1, {-w, 0, h});
                d.TV(1, 1, {0, 0, h});
                d.TV(1, 0, {0, 0, 0});
                d.TV(0, 0, {-w, 0, 0});
                d.TV(0, 0, {w, 0, 0});
                d.TV(1, 0, {0, 0, 0});
                d.TV(1, 1, {0, 0, h});
                d.TV(0, 1, {w, 0, h});
            }
            gl.End();
            break;
        }
        case 22: {
            roll();
            colour();
            const V3 r = R * w, u = U * h, o{};
            // The same four-way mirroring in the screen plane: one quarter image, its corner (1,
            // 0) at the centre, makes the whole picture.
            gl.Begin(GL_QUADS);
            d.TV(1, 0, o), d.TV(0, 0, r), d.TV(0, 1, r + u), d.TV(1, 1, u);
            d.TV(1, 0, o), d.TV(1, 1, u), d.TV(0, 1, u - r), d.TV(0, 0, -r);
            d.TV(1, 0, o), d.TV(1, 1, -u), d.TV(0, 1, r - u), d.TV(0, 0, r);
            d.TV(1, 0, o), d.TV(0, 0, -r), d.TV(0, 1, -r - u), d.TV(1, 1, -u);
            gl.End();
            break;
        }
        default:
            break;
    }
}

}  // namespace fx
