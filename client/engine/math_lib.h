#pragma once

#include <cstdint>

#include "client/base/single_object.h"

struct OPENGLVECTOR3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

/// A rotation quaternion, stored and used as x, y, z, w.
struct OPENGLQUATERNION {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// Matrices are 16 floats, row-major, translation in elements 3, 7 and 11. Out parameters may alias inputs.

void Vec3Add(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b, OPENGLVECTOR3& out);
void Vec3Sub(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b, OPENGLVECTOR3& out);
void Vec3Copy(const OPENGLVECTOR3& src, OPENGLVECTOR3& dst);
OPENGLVECTOR3& Vec3Scale(OPENGLVECTOR3& v, float s);
void Vec3Cross(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b, OPENGLVECTOR3& out);
float Vec3Dot(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b);
/// A zero vector is left as it is.
void Vec3Normalize(OPENGLVECTOR3& v);
void Vec3Lerp(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b, float t, OPENGLVECTOR3& out);
void Vec3DegToRad(const OPENGLVECTOR3& src, OPENGLVECTOR3& dst);
/// m holds three rows of four floats (the first 12 of a 4 x 4 matrix).
void Vec3Transform(const OPENGLVECTOR3& p, const float* m, OPENGLVECTOR3& out);
/// Rotates p in place by angle degrees about the axis (normalised first), counter-clockwise seen from the
/// axis tip.
void RotateAroundAxis(float angle, float ax, float ay, float az, OPENGLVECTOR3& p);
/// The line's z at x = e: a / b * (e - d) + c.
float LineZAtX(float a, float b, float c, float d, float e);
/// The line's x at z = e: b / a * (e - c) + d.
float LineXAtZ(float a, float b, float c, float d, float e);
/// True when p lies within radius of the infinite line through origin along direction x length.
bool PointNearLine(const OPENGLVECTOR3& origin, const OPENGLVECTOR3& direction, float length, float px,
                   float py, float pz, float radius);

/// q = qz * qy * qx for the angles (x, y, z) in radians.
void EulerToQuat(const OPENGLVECTOR3& angles, OPENGLQUATERNION& q);
/// The Hamilton product b * a.
void QuatMultiply(const OPENGLQUATERNION& a, const OPENGLQUATERNION& b, OPENGLQUATERNION& out);
void QuatSlerp(const OPENGLQUATERNION& a, const OPENGLQUATERNION& b, float t, OPENGLQUATERNION& out);
void QuatToMatrix(const OPENGLQUATERNION& q, float* m);
/// Read as a column-major matrix this is Rz * Ry * Rx.
void EulerToMatrix(const OPENGLVECTOR3& angles, float* m);
void EulerToMatrixTransposed(const OPENGLVECTOR3& angles, float* m);
void Mat4Identity(float* m);
void Mat4Multiply(const float* a, const float* b, float* out);
void Mat4Copy(const float* src, float* dst);
/// Flattens points along a onto the plane through the origin with normal b (model shadows).
void BuildShadowMatrix(float* m, const OPENGLVECTOR3& a, const OPENGLVECTOR3& b);

/// Two-sided Moller-Trumbore: 1 on a hit with u, v and t (in units of the direction's length) stored.
int RayTriangle(const OPENGLVECTOR3& A, const OPENGLVECTOR3& B, const OPENGLVECTOR3& C,
                const OPENGLVECTOR3& origin, const OPENGLVECTOR3& direction, float* u, float* v, float* t);
/// 1 when the ray hits the triangle with t below maxDistance; unused is not read; t may be null.
int RayHitsTriangle(const OPENGLVECTOR3& A, const OPENGLVECTOR3& B, const OPENGLVECTOR3& C,
                    const OPENGLVECTOR3& origin, const OPENGLVECTOR3& direction, float maxDistance,
                    float unused, float* t);
/// Corner i takes max.x with bit 0, min.y with bit 1, max.z with bit 2; turned about y by angle degrees.
void MakeBoxCorners(OPENGLVECTOR3* corners, const OPENGLVECTOR3& min, const OPENGLVECTOR3& max, float angle);
int RayHitsBox(const OPENGLVECTOR3& origin, const OPENGLVECTOR3& direction, float maxDistance,
               const OPENGLVECTOR3& min, const OPENGLVECTOR3& max, float angle);

struct TileCoord {
    int32_t col = 0;
    int32_t row = 0;
    bool operator==(const TileCoord&) const = default;
};
/// One step of the walk along the line (p0, q0) + s (dp, dq) over a grid of cell x cell tiles.
TileCoord NextTileOnLine(TileCoord tile, float cell, float dp, float dq, float p0, float q0);

/// Four of the vector helpers as members of one global object.
class CMathLib {
public:
    virtual ~CMathLib() = default;
    void Add(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b, OPENGLVECTOR3& out) const { Vec3Add(a, b, out); }
    void Copy(const OPENGLVECTOR3& src, OPENGLVECTOR3& dst) const { Vec3Copy(src, dst); }
    void Cross(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b, OPENGLVECTOR3& out) const {
        Vec3Cross(a, b, out);
    }
    OPENGLVECTOR3& Scale(OPENGLVECTOR3& v, float s) const { return Vec3Scale(v, s); }
};
/// The helper object the client's globals built, or the one a test installed through
/// CScopedInstall<CMathLib>.
CMathLib& GetMathLib();
