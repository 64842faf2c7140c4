/*
 * Free functions on 3D vectors, quaternions and 4 x 4 matrices, with the ray, line and grid
 * queries built on them. The vector helpers work out the full result before assigning it, so an
 * output may be one of the inputs. The picking path runs downwards: RayHitsBox turns a box into
 * corners, passes triples of them to RayHitsTriangle, and that relies on RayTriangle, which uses
 * Vec3Sub, Vec3Cross and Vec3Dot. Units differ by function: the Euler conversions take radians,
 * while RotateAroundAxis and the box functions take degrees.
 */
#include "client/engine/math_lib.h"

#include <cmath>

void Vec3Add(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b, OPENGLVECTOR3& out) {
    out = {a.x + b.x, a.y + b.y, a.z + b.z};
}

void Vec3Sub(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b, OPENGLVECTOR3& out) {
    out = {a.x - b.x, a.y - b.y, a.z - b.z};
}

void Vec3Copy(const OPENGLVECTOR3& src, OPENGLVECTOR3& dst) {
    dst = src;
}

OPENGLVECTOR3& Vec3Scale(OPENGLVECTOR3& v, float s) {
    v = {s * v.x, s * v.y, s * v.z};
    return v;
}

void Vec3Cross(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b, OPENGLVECTOR3& out) {
    out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3Dot(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void Vec3Normalize(OPENGLVECTOR3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Dividing by a zero length would fill v with NaN. Callers therefore can't assume unit length
    // afterwards unless v was non-zero.
    if (length == 0.0f) return;
    v = {v.x / length, v.y / length, v.z / length};
}

// t is not clamped, so values outside 0 to 1 extrapolate: from 10 to 20, t = 0.25 gives 12.5 and t
// = 1.5 gives 25.
void Vec3Lerp(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b, float t, OPENGLVECTOR3& out) {
    const float s = 1.0f - t;
    out = {s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z};
}

void Vec3DegToRad(const OPENGLVECTOR3& src, OPENGLVECTOR3& dst) {
    constexpr float k = 0.017453292f;
    dst = {src.x * k, src.y * k, src.z * k};
}

// p is treated as a column vector with w = 1, which is why elements 3, 7 and 11 are added
// unscaled. There is no perspective divide.
void Vec3Transform(const OPENGLVECTOR3& p, const float* m, OPENGLVECTOR3& out) {
    out = {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
           m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

// Builds the axis-angle rotation matrix and applies it to p. The axis may have any length but must
// not be zero. For example, 90 degrees about y takes (1, 0, 0) to about (0, 0, -1).
void RotateAroundAxis(float angle, float ax, float ay, float az, OPENGLVECTOR3& p) {
    OPENGLVECTOR3 axis{ax, ay, az};
    Vec3Normalize(axis);
    const float radians = angle / 57.2957f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float k = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    const float r[9] = {c + x * x * k,     x * y * k - z * s, x * z * k + y * s,  //
                        y * x * k + z * s, c + y * y * k,     y * z * k - x * s,  //
                        z * x * k - y * s, z * y * k + x * s, c + z * z * k};
    p = {r[0] * p.x + r[1] * p.y + r[2] * p.z, r[3] * p.x + r[4] * p.y + r[5] * p.z,
         r[6] * p.x + r[7] * p.y + r[8] * p.z};
}

// a is the change in z, b the change in x, and (d, c) a known point as (x, z); b must not be zero.
// With a = 2, b = 4, c = 1, d = 0 and e = 8 the result is 0.5 * 8 + 1 = 5.
float LineZAtX(float a, float b, float c, float d, float e) {
    return a / b * (e - d) + c;
}

// The inverse of LineZAtX with the same argument order, so here a must not be zero. The same line
// at z = 5 gives 2 * (5 - 1) + 0 = 8.
float LineXAtZ(float a, float b, float c, float d, float e) {
    return b / a * (e - c) + d;
}

bool PointNearLine(const OPENGLVECTOR3& origin, const OPENGLVECTOR3& direction, float length, float px,
                   float py, float pz, float radius) {
    OPENGLVECTOR3 line = direction;
    Vec3Scale(line, length);
    OPENGLVECTOR3 w;
    Vec3Sub({px, py, pz}, origin, w);
    const float lineSquared = Vec3Dot(line, line);
    // A line of no length is a point: the distance is the distance to the origin.
    const float r = lineSquared == 0.0f ? 0.0f : Vec3Dot(w, line) / lineSquared;
    // r is the projection of the point as a fraction of the line and is not clamped, so points
    // beyond either end still count. For a line (10, 0, 0) from the origin and the point (20, 3,
    // 0), r is 2, off is (0, 3, 0) and the distance is 3.
    OPENGLVECTOR3 off{w.x - r * line.x, w.y - r * line.y, w.z - r * line.z};
    return std::sqrt(Vec3Dot(off, off)) <= radius;
}

// Half angles are used because a unit quaternion holds the cosine and sine of half the turn. A
// quarter turn about x alone gives x = w = 0.7071 and y = z = 0.
void EulerToQuat(const OPENGLVECTOR3& angles, OPENGLQUATERNION& q) {
    const float hx = angles.x * 0.5f, hy = angles.y * 0.5f, hz = angles.z * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    q.w = cx * cy * cz + sx * sy * sz;
    q.x = sx * cy * cz - cx * sy * sz;
    q.y = cx * sy * cz + sx * cy * sz;
    q.z = cx * cy * sz - sx * sy * cz;
}

// Since the product is b * a, the combined rotation applies a first and then b.
void QuatMultiply(const OPENGLQUATERNION& a, const OPENGLQUATERNION& b, OPENGLQUATERNION& out) {
    const OPENGLQUATERNION r{
        b.w * a.x + a.w * b.x + (b.y * a.z - b.z * a.y),
        b.w * a.y + a.w * b.y + (b.z * a.x - b.x * a.z),
        b.w * a.z + a.w * b.z + (b.x * a.y - b.y * a.x),
        a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z),
    };
    out = r;
}

void QuatSlerp(const OPENGLQUATERNION& a, const OPENGLQUATERNION& b, float t, OPENGLQUATERNION& out) {
    OPENGLQUATERNION to = b;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b when the dot product is negative makes the
    // blend take the shorter arc.
    if (d < 0.0f) {
        to = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float k0, k1;
    // Nearly equal rotations make sin(theta) approach zero, so they are blended linearly instead
    // of divided by it. A dot product rounded slightly above 1 also lands there, which keeps acos
    // within its domain.
    if (1.0f - d > 1e-6f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        k0 = std::sin((1.0f - t) * theta) / s;
        k1 = std::sin(t * theta) / s;
    } else {
        k0 = 1.0f - t;
        k1 = t;
    }
    out = {k0 * a.x + k1 * to.x, k0 * a.y + k1 * to.y, k0 * a.z + k1 * to.z, k0 * a.w + k1 * to.w};
}

// q must have unit length, as these terms leave out the division by its squared norm. For the same
// angles, EulerToQuat followed by this gives the layout of EulerToMatrixTransposed, not that of
// EulerToMatrix.
void QuatToMatrix(const OPENGLQUATERNION& q, float* m) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y - w * z);
    m[2] = 2.0f * (x * z + w * y);
    m[3] = 0.0f;
    m[4] = 2.0f * (x * y + w * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z - w * x);
    m[7] = 0.0f;
    m[8] = 2.0f * (x * z - w * y);
    m[9] = 2.0f * (y * z + w * x);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

void EulerToMatrix(const OPENGLVECTOR3& angles, float* m) {
    const float sx = std::sin(angles.x), cx = std::cos(angles.x);
    const float sy = std::sin(angles.y), cy = std::cos(angles.y);
    const float sz = std::sin(angles.z), cz = std::cos(angles.z);
    m[0] = cy * cz;
    m[1] = cy * sz;
    m[2] = -sy;
    m[3] = 0.0f;
    m[4] = sx * sy * cz - cx * sz;
    m[5] = sx * sy * sz + cx * cz;
    m[6] = sx * cy;
    m[7] = 0.0f;
    m[8] = cx * sy * cz + sx * sz;
    m[9] = cx * sy * sz - sx * cz;
    m[10] = cx * cy;
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

// The transpose puts the rotation in the row-major order that Vec3Transform reads.
void EulerToMatrixTransposed(const OPENGLVECTOR3& angles, float* m) {
    float t[16];
    EulerToMatrix(angles, t);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[4 * r + c] = t[4 * c + r];
}

void Mat4Identity(float* m) {
    // In a 4 x 4 array the diagonal elements are 0, 5, 10 and 15, the multiples of 5.
    for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
}

void Mat4Multiply(const float* a, const float* b, float* out) {
    // The product is gathered here first because out may be a or b, whose elements are still
    // needed for later rows.
    float r[16];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[4 * row + k] * b[4 * k + col];
            r[4 * row + col] = sum;
        }
    }
    Mat4Copy(r, out);
}

void Mat4Copy(const float* src, float* dst) {
    for (int k = 0; k < 16; ++k) dst[k] = src[k];
}

// Laid out for column-major reading, where a point p becomes d * p - a * (b . p) with w = d, and
// the divide by w finishes the projection. With a = (1, 2, 0), b = (0, 1, 0) and p = (3, 4, 0), d
// is 2, the result is (2, 0, 0) with w = 2, hence (1, 0, 0). a must not be parallel to the plane,
// or d is zero.
void BuildShadowMatrix(float* m, const OPENGLVECTOR3& a, const OPENGLVECTOR3& b) {
    const float d = Vec3Dot(a, b);
    const float av[3] = {a.x, a.y, a.z};
    const float bv[3] = {b.x, b.y, b.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[4 * i + j] = (i == j ? d : 0.0f) - bv[i] * av[j];
        m[4 * i + 3] = 0.0f;
    }
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = d;
}

int RayTriangle(const OPENGLVECTOR3& A, const OPENGLVECTOR3& B, const OPENGLVECTOR3& C,
                const OPENGLVECTOR3& origin, const OPENGLVECTOR3& direction, float* u, float* v, float* t) {
    OPENGLVECTOR3 e1, e2, p, q, tv;
    Vec3Sub(B, A, e1);
    Vec3Sub(C, A, e2);
    Vec3Cross(direction, e2, p);
    float det = Vec3Dot(p, e1);
    // Turning tv around together with the sign of det accepts both faces of the triangle, and
    // leaves det positive for the comparisons below.
    if (det > 0.0f) {
        Vec3Sub(origin, A, tv);
    } else {
        Vec3Sub(A, origin, tv);
        det = -det;
    }
    // Rejects a ray parallel to the triangle and a triangle without area before anything is
    // divided by det. The limit is not relative: det grows with the edges and with the direction's
    // length.
    if (det < 0.0001f) return 0;
    const float uu = Vec3Dot(p, tv);
    // uu and vv are still scaled by det, so the inside tests compare with det rather than 1 and a
    // miss costs no division.
    if (uu < 0.0f || uu > det) return 0;
    Vec3Cross(tv, e1, q);
    const float vv = Vec3Dot(q, direction);
    if (vv < 0.0f || uu + vv > det) return 0;
    if (t) *t = Vec3Dot(q, e2) / det;
    if (u) *u = uu / det;
    if (v) *v = vv / det;
    return 1;
}

int RayHitsTriangle(const OPENGLVECTOR3& A, const OPENGLVECTOR3& B, const OPENGLVECTOR3& C,
                    const OPENGLVECTOR3& origin, const OPENGLVECTOR3& direction, float maxDistance,
                    float /*unused*/, float* t) {
    float u, v, hit;
    if (!RayTriangle(A, B, C, origin, direction, &u, &v, &hit)) return 0;
    // Written as a negation so that a NaN distance counts as a miss, as does a hit at exactly
    // maxDistance.
    if (!(hit < maxDistance)) return 0;
    if (t) *t = hit;
    return 1;
}

void MakeBoxCorners(OPENGLVECTOR3* corners, const OPENGLVECTOR3& min, const OPENGLVECTOR3& max, float angle) {
    for (int i = 0; i < 8; ++i) {
        corners[i] = {(i & 1) ? max.x : min.x, (i & 2) ? min.y : max.y, (i & 4) ? max.z : min.z};
        // The turn is about the y axis through the origin, not through the box's centre, so min
        // and max have to be relative to the intended pivot.
        if (angle != 0.0f) RotateAroundAxis(angle, 0.0f, 1.0f, 0.0f, corners[i]);
    }
}

int RayHitsBox(const OPENGLVECTOR3& origin, const OPENGLVECTOR3& direction, float maxDistance,
               const OPENGLVECTOR3& min, const OPENGLVECTOR3& max, float angle) {
    static constexpr int kTriangles[12][3] = {{0, 2, 1}, {0, 2, 3}, {1, 3, 5}, {5, 3, 7},
                                              {5, 7, 6}, {4, 5, 6}, {4, 6, 2}, {0, 4, 2},
                                              {4, 0, 5}, {5, 0, 1}, {6, 7, 2}, {7, 3, 2}};
    OPENGLVECTOR3 corners[8];
    MakeBoxCorners(corners, min, max, angle);
    // The first hit ends the search, so the result says that the box was hit but not where or how
    // far away.
    for (const auto& tri : kTriangles) {
        if (RayHitsTriangle(corners[tri[0]], corners[tri[1]], corners[tri[2]], origin, direction, maxDistance,
                            0.0f, nullptr))
            return 1;
    }
    return 0;
}

TileCoord NextTileOnLine(TileCoord tile, float cell, float dp, float dq, float p0, float q0) {
    // A line parallel to the q axis never reaches another column: step along q only.
    if (dp == 0.0f) return dq >= 0.0f ? TileCoord{tile.col, tile.row + 1} : TileCoord{tile.col, tile.row - 1};
    // The p coordinate of the side the line leaves through: the right side when moving towards
    // larger p, otherwise the left.
    const float edge =
        dp >= 0.0f ? static_cast<float>(tile.col + 1) * cell : static_cast<float>(tile.col) * cell;
    const float q = LineZAtX(dq, dp, q0, p0, edge);
    // Where the line meets that side decides the step. With cell 10, tile (2, 3), direction (1, 1)
    // and start (25, 32), q at p = 30 is 37, inside 30 to 40, so the column advances. Starting at
    // (25, 38) gives 43, so the row advances instead.
    if (q > static_cast<float>(tile.row + 1) * cell) return {tile.col, tile.row + 1};
    if (q >= static_cast<float>(tile.row) * cell) return {dp >= 0.0f ? tile.col + 1 : tile.col - 1, tile.row};
    return {tile.col, tile.row - 1};
}

CMathLib& GetMathLib() {
    return CSingleObject<CMathLib>::Get();
}
