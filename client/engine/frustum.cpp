/*
 * Derives the six view planes, the camera axes and the cursor's pick ray from the projection and
 * modelview matrices, then tests spheres and boxes against the planes. Update reads the matrices
 * from GL and passes them to UpdateFromMatrices, which can also be called directly without a
 * context. The visibility tests use the planes of the last update, so one must run after the
 * camera moves and before anything is culled. Matrices are column-major throughout: row r, column
 * c is element 4 * c + r.
 */
#include "client/engine/frustum.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// out = a x b for column-major 4 x 4 matrices (OpenGL's order).
void MultiplyColumnMajor(const double* a, const double* b, double* out) {
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + row] * b[4 * col + k];
            out[4 * col + row] = sum;
        }
    }
}

// Builds the matrix of cofactors and divides it by the determinant. The results collect in r
// first, so inv may be the same array as m; when the determinant is 0, inv is left untouched.
bool Invert(const double* m, double* inv) {
    double r[16];
    r[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    r[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    r[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    r[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    r[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    r[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    r[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    r[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    r[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    r[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    r[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    r[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    r[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    r[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    r[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    r[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along m[0] to m[3], reusing cofactors already computed above.
    const double det = m[0] * r[0] + m[1] * r[4] + m[2] * r[8] + m[3] * r[12];
    if (det == 0.0) return false;
    for (int k = 0; k < 16; ++k) inv[k] = r[k] / det;
    return true;
}

// With a normal of length 1, putting a point into the plane equation gives its signed distance,
// which IsSphereVisible compares with a radius. A plane with a zero normal is left as it is,
// avoiding a division by 0.
void NormalisePlane(FrustumPlane& plane) {
    const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (length == 0.0f) return;
    plane = {plane.a / length, plane.b / length, plane.c / length, plane.d / length};
}

}  // namespace

// Maps a window position to the -1 to 1 cube, takes it back through the inverse of projection x
// modelview and divides by w. In a viewport 800 wide starting at 0, winX 400 gives 400 / 800 * 2 -
// 1 = 0, the centre. On false the three outputs are not written.
bool UnProject(double winX, double winY, double winZ, const double* modelview, const double* projection,
               const int* viewport, double* objX, double* objY, double* objZ) {
    double combined[16], inverse[16];
    MultiplyColumnMajor(projection, modelview, combined);
    if (!Invert(combined, inverse)) return false;
    if (viewport[2] == 0 || viewport[3] == 0) return false;
    const double in[4] = {(winX - viewport[0]) / viewport[2] * 2.0 - 1.0,
                          (winY - viewport[1]) / viewport[3] * 2.0 - 1.0, winZ * 2.0 - 1.0, 1.0};
    double out[4];
    for (int row = 0; row < 4; ++row) {
        out[row] = 0.0;
        for (int k = 0; k < 4; ++k) out[row] += inverse[4 * k + row] * in[k];
    }
    // With w at 0 the point lies at infinity and has no position to return.
    if (out[3] == 0.0) return false;
    *objX = out[0] / out[3];
    *objY = out[1] / out[3];
    *objZ = out[2] / out[3];
    return true;
}

void CFrustum::Update(int cursorX, int cursorY, int /*width*/, int /*height*/, float pickRange) {
    // Zeroed: without a current context the reads below leave them as they are.
    double projection[16] = {}, modelview[16] = {};
    int viewport[4] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    UpdateFromMatrices(projection, modelview, viewport, cursorX, cursorY, pickRange);
}

void CFrustum::UpdateFromMatrices(const double* projection, const double* modelview, const int* viewport,
                                  int cursorX, int cursorY, float pickRange) {
    m_fPickRange = pickRange;
    BuildPickRay(projection, modelview, viewport, cursorX, cursorY);

    float proj[16], mv[16];
    for (int k = 0; k < 16; ++k) {
        proj[k] = static_cast<float>(projection[k]);
        mv[k] = static_cast<float>(modelview[k]);
    }
    // clip = projection x modelview, column-major; row r of clip is (clip[r], clip[4+r], clip[8+r],
    // clip[12+r]).
    float clip[16];
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            clip[4 * col + row] = mv[4 * col + 0] * proj[row] + mv[4 * col + 1] * proj[4 + row] +
                                  mv[4 * col + 2] * proj[8 + row] + mv[4 * col + 3] * proj[12 + row];
        }
    }
    // A point is inside when each clip coordinate lies between -w and w, so every plane is the w
    // row plus or minus one other row. With identity matrices, kLeft becomes (1, 0, 0, 1), meaning
    // x + 1 > 0, and kRight becomes (-1, 0, 0, 1), meaning x < 1. The normals point inwards.
    auto combine = [&](int row, float sign) {
        return FrustumPlane{clip[3] + sign * clip[row], clip[7] + sign * clip[4 + row],
                            clip[11] + sign * clip[8 + row], clip[15] + sign * clip[12 + row]};
    };
    m_Planes[kRight] = combine(0, -1.0f);
    m_Planes[kLeft] = combine(0, 1.0f);
    m_Planes[kBottom] = combine(1, 1.0f);
    m_Planes[kTop] = combine(1, -1.0f);
    m_Planes[kFar] = combine(2, -1.0f);
    m_Planes[kNear] = combine(2, 1.0f);
    for (FrustumPlane& plane : m_Planes) NormalisePlane(plane);

    // The rows of the modelview's rotation part are the camera's axes in world space, of unit
    // length as long as the matrix does not scale. The third points backwards because a GL camera
    // looks along -z.
    m_vRight = {mv[0], mv[4], mv[8]};
    m_vUp = {mv[1], mv[5], mv[9]};
    m_vBack = {mv[2], mv[6], mv[10]};
}

int CFrustum::BuildPickRay(int cursorX, int cursorY) {
    // Zeroed: without a current context the reads below leave them as they are.
    double projection[16] = {}, modelview[16] = {};
    int viewport[4] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    return BuildPickRay(projection, modelview, viewport, cursorX, cursorY);
}

int CFrustum::BuildPickRay(const double* projection, const double* modelview, const int* viewport,
                           int cursorX, int cursorY) {
    const double x = cursorX;
    // The cursor counts down from the top and GL counts up from the bottom: in a viewport 600
    // high, cursor row 0 becomes 600.
    const double y = static_cast<double>(viewport[3]) - cursorY;
    double nx = 0, ny = 0, nz = 0, fx = 0, fy = 0, fz = 0;
    // Depth 0 lies on the near plane and depth 1 on the far plane. A point that cannot be
    // unprojected keeps the zeros set above.
    UnProject(x, y, 0.0, modelview, projection, viewport, &nx, &ny, &nz);
    const bool ok = UnProject(x, y, 1.0, modelview, projection, viewport, &fx, &fy, &fz);
    m_vPickNear = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)};
    m_vPickFar = {static_cast<float>(fx), static_cast<float>(fy), static_cast<float>(fz)};
    Vec3Sub(m_vPickFar, m_vPickNear, m_vPickDir);
    return ok ? 1 : 0;
}

// Rejects the sphere once its centre is at least a radius behind one plane: with radius 5, a
// distance of -3 passes and -5 does not. A sphere just outside a corner can still pass, since the
// planes are tested one by one.
bool CFrustum::IsSphereVisible(const OPENGLVECTOR3& centre, float radius) const {
    for (const FrustumPlane& p : m_Planes) {
        if (p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d <= -radius) return false;
    }
    return true;
}

// Returns 0 when the box lies wholly behind one plane, 2 when it is inside all six and 1
// otherwise. The corners a and b are offsets from origin. A box beyond a corner of the view may
// get 1 although nothing of it shows, so 1 means it may be visible.
int CFrustum::TestBox(const OPENGLVECTOR3& origin, const OPENGLVECTOR3& a, const OPENGLVECTOR3& b) const {
    OPENGLVECTOR3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose between a and b for x, y and z: i = 5 takes b.x, a.y and b.z.
        corners[i] = {origin.x + ((i & 1) ? b.x : a.x), origin.y + ((i & 2) ? b.y : a.y),
                      origin.z + ((i & 4) ? b.z : a.z)};
    }
    bool allInside = true;
    for (const FrustumPlane& p : m_Planes) {
        int in = 0;
        for (const OPENGLVECTOR3& c : corners) {
            // A corner exactly on a plane counts as outside.
            if (p.a * c.x + p.b * c.y + p.c * c.z + p.d > 0.0f) ++in;
        }
        if (in == 0) return 0;
        if (in != 8) allInside = false;
    }
    return allInside ? 2 : 1;
}
