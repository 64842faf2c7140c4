/*
 * Collects the vertices given between Begin and End, converts each primitive to triangles and
 * draws them in batches through OpenGL. Local matrix, colour and texture coordinates are worked
 * into a vertex as it arrives, so changing them does not break a batch. Changes of capability,
 * blending, depth mask or texture do: their setters skip a value known to be current, and
 * otherwise draw what is waiting before they touch GL. Flush has to end a pass, or the last
 * triangles stay undrawn.
 */
#include "client/fx/fx_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "client/engine/fix_obj.h"
#include "client/engine/texture.h"

namespace fx {

namespace {

// Column-major 4 x 4 product out = a x b.
void Multiply(const float* a, const float* b, float* out) {
    // The product is built aside because out may be one of the inputs: Rotate passes m_Local.m as
    // both a and out.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = a[0 * 4 + row] * b[c * 4 + 0] + a[1 * 4 + row] * b[c * 4 + 1] +
                             a[2 * 4 + row] * b[c * 4 + 2] + a[3 * 4 + row] * b[c * 4 + 3];
    for (int i = 0; i < 16; ++i) out[i] = r[i];
}

// The position of a capability here is its index in m_nCaps, where 1 is on, 0 is off and -1 is
// unknown.
constexpr uint32_t kCapabilities[5] = {GL_TEXTURE_2D, GL_BLEND, GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE};

}  // namespace

void CFxGLBatch::PushMatrix() {
    m_Stack.push_back(m_Local);
}

void CFxGLBatch::PopMatrix() {
    if (m_Stack.empty()) return;
    m_Local = m_Stack.back();
    m_Stack.pop_back();
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Compared afresh because the flag is not kept on the stack; back at the identity, Vertex can
    // skip the transform.
    m_bIdentity = std::equal(m_Local.m, m_Local.m + 16, kIdentity);
}

void CFxGLBatch::Translate(float x, float y, float z) {
    float* m = m_Local.m;
    // Multiplies a translation in from the right, which changes only the last column, so the move
    // follows the local axes. From the identity, Rotate(90, 0, 0, 1) and then Translate(1, 0, 0)
    // adds about 0 to m[12] and 1 to m[13], a move along y.
    m[12] += m[0] * x + m[4] * y + m[8] * z;
    m[13] += m[1] * x + m[5] * y + m[9] * z;
    m[14] += m[2] * x + m[6] * y + m[10] * z;
    m_bIdentity = false;
}

void CFxGLBatch::Rotate(float degrees, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // An axis of length 0 has no direction, and dividing by it would fill the matrix with NaN.
    if (length == 0) return;
    x /= length, y /= length, z /= length;
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a), t = 1 - c;
    const float r[16] = {t * x * x + c,
                         t * x * y + s * z,
                         t * x * z - s * y,
                         0,
                         t * x * y - s * z,
                         t * y * y + c,
                         t * y * z + s * x,
                         0,
                         t * x * z + s * y,
                         t * y * z - s * x,
                         t * z * z + c,
                         0,
                         0,
                         0,
                         0,
                         1};
    Multiply(m_Local.m, r, m_Local.m);
    m_bIdentity = false;
}

void CFxGLBatch::Begin(uint32_t mode) {
    m_nMode = mode;
    m_bInside = true;
    m_Primitive.clear();
}

void CFxGLBatch::End() {
    m_bInside = false;
    const std::vector<Point>& p = m_Primitive;
    const size_t n = p.size();
    // Leftover vertices are dropped: 6 points as quads give one quad, 8 as triangles give two
    // triangles, and a fan of 5 gives three. Modes without a case add nothing. Nothing is drawn
    // here; the triangles wait in m_Batch.
    switch (m_nMode) {
        case GL_QUADS:
            for (size_t i = 0; i + 3 < n; i += 4) {
                m_Batch.insert(m_Batch.end(), {p[i], p[i + 1], p[i + 2], p[i], p[i + 2], p[i + 3]});
            }
            break;
        case GL_TRIANGLES:
            m_Batch.insert(m_Batch.end(), p.begin(), p.begin() + static_cast<ptrdiff_t>(n - n % 3));
            break;
        case GL_TRIANGLE_FAN:
            for (size_t i = 1; i + 1 < n; ++i) m_Batch.insert(m_Batch.end(), {p[0], p[i], p[i + 1]});
            break;
        case GL_TRIANGLE_STRIP:
            // Every other triangle is turned so that all keep the strip's winding.
            for (size_t i = 0; i + 2 < n; ++i) {
                // Points 0 to 3 give the triangles 0 1 2 and 2 1 3.
                if (i % 2 == 0)
                    m_Batch.insert(m_Batch.end(), {p[i], p[i + 1], p[i + 2]});
                else
                    m_Batch.insert(m_Batch.end(), {p[i + 1], p[i], p[i + 2]});
            }
            break;
        default:
            break;
    }
}

void CFxGLBatch::Color(float r, float g, float b, float a) {
    m_fColour[0] = r, m_fColour[1] = g, m_fColour[2] = b, m_fColour[3] = a;
}

void CFxGLBatch::TexCoord(float u, float v) {
    m_fTex[0] = u, m_fTex[1] = v;
}

void CFxGLBatch::Vertex(float x, float y, float z) {
    if (!m_bInside) return;
    Point p{x, y, z, m_fTex[0], m_fTex[1], m_fColour[0], m_fColour[1], m_fColour[2], m_fColour[3]};
    if (!m_bIdentity) {
        const float* m = m_Local.m;
        p.x = m[0] * x + m[4] * y + m[8] * z + m[12];
        p.y = m[1] * x + m[5] * y + m[9] * z + m[13];
        p.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    }
    m_Primitive.push_back(p);
}

int CFxGLBatch::CapabilityIndex(uint32_t capability) const {
    for (int i = 0; i < 5; ++i)
        if (kCapabilities[i] == capability) return i;
    return -1;
}

void CFxGLBatch::SetCapability(uint32_t capability, bool on) {
    const int i = CapabilityIndex(capability);
    // An unknown state, -1, equals neither value and so is sent; a capability outside the table is
    // sent every time.
    if (i >= 0 && m_nCaps[i] == (on ? 1 : 0)) return;
    DrawBatch();
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
    if (i >= 0) m_nCaps[i] = on ? 1 : 0;
}

void CFxGLBatch::Enable(uint32_t capability) {
    SetCapability(capability, true);
}
void CFxGLBatch::Disable(uint32_t capability) {
    SetCapability(capability, false);
}

bool CFxGLBatch::IsEnabled(uint32_t capability) {
    const int i = CapabilityIndex(capability);
    if (i >= 0 && m_nCaps[i] >= 0) return m_nCaps[i] == 1;
    return glIsEnabled(capability) == GL_TRUE;
}

void CFxGLBatch::BlendFunc(uint32_t source, uint32_t destination) {
    if (m_bBlendKnown && m_nBlend[0] == source && m_nBlend[1] == destination) return;
    DrawBatch();
    glBlendFunc(source, destination);
    m_nBlend[0] = source, m_nBlend[1] = destination;
    m_bBlendKnown = true;
}

void CFxGLBatch::DepthMask(bool write) {
    if (m_nDepthMask == (write ? 1 : 0)) return;
    DrawBatch();
    glDepthMask(write ? GL_TRUE : GL_FALSE);
    m_nDepthMask = write ? 1 : 0;
}

void CFxGLBatch::BindFrame(const CTexture& texture, int frame) {
    if (m_pBound == &texture && m_nBoundFrame == frame) return;
    DrawBatch();
    // A failed bind is not recorded, so the next request for this frame tries again.
    if (texture.Bind(frame)) {
        m_pBound = &texture;
        m_nBoundFrame = frame;
    }
}

void CFxGLBatch::GetModelView(float* m16) {
    float base[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, base);
    // The local matrix goes on the right, giving what GL would hold if it applied that matrix
    // itself, as it does in RenderMesh.
    Multiply(base, m_Local.m, m16);
}

void CFxGL::RenderMesh(engine::CFixObj& mesh, const OPENGLVECTOR3& position, const OPENGLVECTOR3& rotation,
                       const OPENGLVECTOR3& scale) {
    mesh.Render(position, rotation, scale);
}

void CFxGLBatch::RenderMesh(engine::CFixObj& mesh, const OPENGLVECTOR3& position,
                            const OPENGLVECTOR3& rotation, const OPENGLVECTOR3& scale) {
    // The mesh draws with GL itself: what is batched goes first, and the layer's own matrix is applied.
    DrawBatch();
    // Push and pop keep the local matrix out of later batches, whose points already carry it.
    glPushMatrix();
    glMultMatrixf(m_Local.m);
    glColor4f(m_fColour[0], m_fColour[1], m_fColour[2], m_fColour[3]);
    mesh.Render(position, rotation, scale);
    glPopMatrix();
    // The mesh enables texturing and binds its own textures.
    m_nCaps[CapabilityIndex(GL_TEXTURE_2D)] = 1;
    m_pBound = nullptr;
    m_nBoundFrame = -1;
}

void CFxGLBatch::DrawBatch() {
    if (m_Batch.empty()) return;
    // The client attribute stack gives other code its array setup back. Normals are switched off
    // because Point has none, and an array left enabled could be read through a stale pointer.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    const GLsizei stride = sizeof(Point);
    glVertexPointer(3, GL_FLOAT, stride, &m_Batch[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &m_Batch[0].u);
    glColorPointer(4, GL_FLOAT, stride, &m_Batch[0].r);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_Batch.size()));
    glPopClientAttrib();
    // A colour array leaves the current colour undefined: the last one sent stays current.
    glColor4f(m_fColour[0], m_fColour[1], m_fColour[2], m_fColour[3]);
    m_Batch.clear();
}

void CFxGLBatch::Flush() {
    DrawBatch();
    // Sent here as well because Color only stores its values, and DrawBatch returns before its own
    // glColor4f when nothing is waiting.
    glColor4f(m_fColour[0], m_fColour[1], m_fColour[2], m_fColour[3]);
    // Other code may change any of it before the next pass.
    for (int& c : m_nCaps) c = -1;
    m_bBlendKnown = false;
    m_nDepthMask = -1;
    m_pBound = nullptr;
    m_nBoundFrame = -1;
}

}  // namespace fx
