/*
 * Derives an entity's bounding volume and answers pick tests against it. The box test first tries
 * a cheap line-against-sphere check, then builds eight corners, turns them by the heading and runs
 * the ray against triangles. The sphere test stops after the first stage. Both rely on bounds
 * having been set beforehand.
 */
#include "client/world/entity_base.h"

#include <cmath>

namespace {

CPickVec PickSub(const CPickVec& a, const CPickVec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
CPickVec PickCross(const CPickVec& a, const CPickVec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float PickDot(const CPickVec& a, const CPickVec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The determinant is not normalised, so this limit scales with triangle size and direction length.
// It turns away edge-on rays and keeps the later division from meeting zero.
constexpr float kDetEpsilon = 0.0001f;

/// Two-sided ray/triangle test; writes the ray parameter of a hit.
bool RayTriangle(const CPickVec& o, const CPickVec& d, const CPickVec& v0, const CPickVec& v1,
                 const CPickVec& v2, float& t) {
    const CPickVec e1 = PickSub(v1, v0);
    const CPickVec e2 = PickSub(v2, v0);
    const CPickVec p = PickCross(d, e2);
    float det = PickDot(e1, p);
    CPickVec s = PickSub(o, v0);
    // Flipping det and s together also flips u, v and the numerator of t, so both faces of a
    // triangle pass through the same range checks.
    if (det < 0.0f) {
        det = -det;
        s = {-s.x, -s.y, -s.z};
    }
    if (det < kDetEpsilon) return false;
    const float u = PickDot(s, p);
    // u and v are still multiplied by det, so they are compared with det instead of 1, and only a
    // hit pays for the division.
    if (u < 0.0f || u > det) return false;
    const CPickVec q = PickCross(s, e1);
    const float v = PickDot(d, q);
    if (v < 0.0f || u + v > det) return false;
    t = PickDot(e2, q) / det;
    return true;
}

constexpr int kFaces[12][3] = {{0, 2, 1}, {0, 2, 3}, {1, 3, 5}, {5, 3, 7}, {5, 7, 6}, {4, 5, 6},
                               {4, 6, 2}, {0, 4, 2}, {4, 0, 5}, {5, 0, 1}, {6, 7, 2}, {7, 3, 2}};

}  // namespace

// A box from (-10, 0, -10) to (10, 40, 10) has half extents 10, 20, 10, so its centre is (0, 20,
// 0) and its radius sqrt(600), about 24.5.
void CEntityBase::SetBoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
    m_vMin = {minX, minY, minZ};
    m_vMax = {maxX, maxY, maxZ};
    const CPickVec half{(maxX - minX) * 0.5f, (maxY - minY) * 0.5f, (maxZ - minZ) * 0.5f};
    m_vCenter = {minX + half.x, minY + half.y, minZ + half.z};
    const float sum = half.x * half.x + half.y * half.y + half.z * half.z;
    m_fRadius = static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

bool CEntityBase::LineNearSphere(const CPickVec& origin, const CPickVec& dir, float length,
                                 const CPickVec& c) const {
    const CPickVec end{origin.x + length * dir.x, origin.y + length * dir.y, origin.z + length * dir.z};
    const CPickVec d = PickSub(end, origin);
    const float dd = PickDot(d, d);
    // A zero length or zero direction leaves no line to project on, and would divide by zero
    // below.
    if (dd == 0.0f) return false;
    const CPickVec e = PickSub(c, origin);
    // t is not clamped to the segment. With the origin at zero, direction +z, length 100 and c =
    // (3, 4, 50), t is 0.5 and the distance 5, which a radius of exactly 5 still meets.
    const float t = PickDot(d, e) / dd;
    const CPickVec q{e.x - t * d.x, e.y - t * d.y, e.z - t * d.z};
    const float dist = static_cast<float>(std::sqrt(static_cast<double>(PickDot(q, q))));
    return !(m_fRadius < dist);
}

int CEntityBase::PickTest(const CPickVec& origin, const CPickVec& dir, float length, const CPickVec* pos,
                          float headingDeg) const {
    if (m_fRadius < kMinPickRadius) return 0;
    // This centre lies on the vertical axis the heading turns about, so the sphere needs no
    // turning.
    const CPickVec c = pos ? CPickVec{pos->x, pos->y + m_vCenter.y, pos->z} : m_vCenter;
    if (!LineNearSphere(origin, dir, length, c)) return 0;

    CPickVec lo = m_vMin, hi = m_vMax;
    if (pos) {
        lo = {lo.x + pos->x, lo.y + pos->y, lo.z + pos->z};
        hi = {hi.x + pos->x, hi.y + pos->y, hi.z + pos->z};
    }
    CPickVec corner[8] = {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z},
                          {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}};
    if (headingDeg != 0.0f) {
        // The box turns about the vertical axis through the entity's position (its own origin without
        // one), the way a heading turns the model: heading 0 faces +z, 90 faces +x.
        const float px = pos ? pos->x : 0.0f;
        const float pz = pos ? pos->z : 0.0f;
        const double a = static_cast<double>(headingDeg) * 3.14159265358979 / 180.0;
        const float cs = static_cast<float>(std::cos(a));
        const float sn = static_cast<float>(std::sin(a));
        for (CPickVec& v : corner) {
            const float x = v.x - px;
            const float z = v.z - pz;
            v.x = px + x * cs + z * sn;
            v.z = pz - x * sn + z * cs;
        }
    }
    for (const auto& f : kFaces) {
        float t = 0.0f;
        // t counts multiples of dir, so length is a true distance only when dir has unit length.
        if (RayTriangle(origin, dir, corner[f[0]], corner[f[1]], corner[f[2]], t) && t < length) return 1;
    }
    return 0;
}

int CEntityBase::PickTestSphere(const CPickVec& origin, const CPickVec& dir, float length,
                                const CPickVec* pos, float /*unused*/) const {
    if (m_fRadius < kMinPickRadius) return 0;
    // Twice the centre height is the top of a box that starts at 0: for heights 0 to 40 at y 100
    // the sphere sits at 140. Without a position the stored centre is used unraised.
    const CPickVec c =
        pos ? CPickVec{m_vCenter.x + pos->x, pos->y + 2.0f * m_vCenter.y, m_vCenter.z + pos->z} : m_vCenter;
    return LineNearSphere(origin, dir, length, c) ? 1 : 0;
}
