/*
 * Checks vector, quaternion, matrix, ray and tile-stepping math against values worked out by hand
 * or reached by a second route. Results mostly come back through an output argument, and several
 * tests pass an input as that output to pin down that aliasing works. Vec3Transform reads its
 * matrix row by row, with the translation fourth in each row. The Euler functions take radians,
 * while RotateAroundAxis and the box functions take degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/engine/math_lib.h"

namespace {

constexpr float kEps = 1e-5f;

// Uses EXPECT rather than ASSERT, so a wrong x does not hide a wrong y or z. A NaN component fails
// as well, because no comparison with NaN holds.
void ExpectVec(const OPENGLVECTOR3& v, float x, float y, float z, float eps = kEps) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

TEST(MathVectors, HelpersAllowAliasedOutputs) {
    OPENGLVECTOR3 a{1, 2, 3}, b{4, 5, 6};
    Vec3Add(a, b, a);
    ExpectVec(a, 5, 7, 9);
    Vec3Sub(a, b, a);
    ExpectVec(a, 1, 2, 3);
    // The result has to be computed before a is written. Storing x = -3 first would make y come
    // out as 3 * 4 - (-3) * 6 = 30 instead of 6.
    Vec3Cross(a, b, a);
    ExpectVec(a, 2 * 6 - 3 * 5, 3 * 4 - 1 * 6, 1 * 5 - 2 * 4);
    OPENGLVECTOR3 s{1, -2, 4};
    // Vec3Scale works in place and returns a reference to its own argument, so calls can be
    // chained.
    EXPECT_EQ(&Vec3Scale(s, 0.5f), &s);
    ExpectVec(s, 0.5f, -1, 2);
    OPENGLVECTOR3 out;
    Vec3Lerp({0, 0, 0}, {10, 20, -10}, 0.25f, out);
    ExpectVec(out, 2.5f, 5, -2.5f);
    Vec3DegToRad({180, 90, -45}, out);
    ExpectVec(out, 3.14159265f, 1.5707963f, -0.78539816f);

    CMathLib installed;
    // Declared after installed, so the scope ends before the object it installs is destroyed.
    CScopedInstall<CMathLib> scope(installed);
    CMathLib& lib = GetMathLib();
    EXPECT_EQ(&lib, &installed);
    lib.Add({1, 1, 1}, {1, 2, 3}, out);
    ExpectVec(out, 2, 3, 4);
    lib.Cross({1, 0, 0}, {0, 1, 0}, out);
    ExpectVec(out, 0, 0, 1);
}

TEST(MathVectors, NormalizeLeavesZeroVector) {
    OPENGLVECTOR3 zero{0, 0, 0};
    // Dividing by the length 0 would give NaN; the zero vector has to come back unchanged. The
    // second vector has length 5, hence 3/5 and 4/5.
    Vec3Normalize(zero);
    ExpectVec(zero, 0, 0, 0);
    OPENGLVECTOR3 v{3, 0, 4};
    Vec3Normalize(v);
    ExpectVec(v, 0.6f, 0, 0.8f);
}

TEST(MathVectors, TransformUsesRowsWithTranslationInFourthColumn) {
    // Three rows of four. With the point (1, 1, 1) the results are 1+2+3+10 = 16, 4+5+6+20 = 35
    // and 7+8+9+30 = 54, so a column-wise reading would give other sums.
    const float m[12] = {1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30};
    OPENGLVECTOR3 out;
    Vec3Transform({1, 1, 1}, m, out);
    ExpectVec(out, 16, 35, 54);
}

struct RotateCase {
    const char* name;
    float angle;
    OPENGLVECTOR3 axis, point, expected;
};

TEST(MathVectors, RotateAroundAxisIsCounterClockwiseFromTheTip) {
    const std::vector<RotateCase> cases = {
        {"x to -z about y", 90, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {"x to y about z", 90, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"axis normalised first", 90, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}},
        {"y to z about x", 90, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"half turn", 180, {0, 1, 0}, {1, 2, 3}, {-1, 2, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rotation overwrites its point, so it works on a copy of the const case.
        OPENGLVECTOR3 p = c.point;
        RotateAroundAxis(c.angle, c.axis.x, c.axis.y, c.axis.z, p);
        ExpectVec(p, c.expected.x, c.expected.y, c.expected.z, 1e-4f);
    }
}

TEST(MathVectors, LinesAndPointNearLine) {
    // Both calls describe the line through x = 3, z = 1 that rises 2 in z for 4 in x. At x = 7 z
    // is 3; at z = 7 x is 15.
    EXPECT_FLOAT_EQ(LineZAtX(2, 4, 1, 3, 7), 2.0f / 4.0f * (7 - 3) + 1);
    EXPECT_FLOAT_EQ(LineXAtZ(2, 4, 1, 3, 7), 4.0f / 2.0f * (7 - 1) + 3);
    const OPENGLVECTOR3 origin{0, 0, 0}, dir{1, 0, 0};
    EXPECT_TRUE(PointNearLine(origin, dir, 10, 5, 1, 0, 1.0f));
    // The limit is inclusive: a distance of exactly 1.0 counts as near, 1.01 does not.
    EXPECT_FALSE(PointNearLine(origin, dir, 10, 5, 1.01f, 0, 1.0f));
    // The line is infinite: a point beyond the end or behind the origin is measured to the line.
    EXPECT_TRUE(PointNearLine(origin, dir, 10, 50, 0.5f, 0, 1.0f));
    EXPECT_TRUE(PointNearLine(origin, dir, 10, -50, 0.5f, 0, 1.0f));
    // A line of no length: the distance to its origin.
    EXPECT_TRUE(PointNearLine(origin, {0, 0, 0}, 10, 0.5f, 0, 0, 1.0f));
    EXPECT_FALSE(PointNearLine(origin, {0, 0, 0}, 10, 2, 0, 0, 1.0f));
}

TEST(MathQuaternions, EulerQuatAndMatricesAgree) {
    const std::vector<OPENGLVECTOR3> angles = {
        {0, 0, 0}, {0.3f, 0, 0}, {0, -0.7f, 0}, {0, 0, 1.1f}, {0.2f, 0.5f, -0.4f}};
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z);
        OPENGLQUATERNION q;
        EulerToQuat(a, q);
        // QuatToMatrix is fed this quaternion directly, so it should already have unit length.
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, kEps);
        float fromQuat[16], euler[16], transposed[16];
        QuatToMatrix(q, fromQuat);
        EulerToMatrix(a, euler);
        EulerToMatrixTransposed(a, transposed);
        // EulerToMatrix is Rz Ry Rx read column-major; QuatToMatrix of qz qy qx is the same rotation
        // row-major, so one is the transpose of the other.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(fromQuat[4 * r + c], transposed[4 * r + c], 1e-5f) << r << "," << c;
                // Exact equality is asked here because the two Euler functions should hold the
                // same numbers in swapped places. The quaternion route does different arithmetic,
                // so it gets a tolerance.
                EXPECT_EQ(euler[4 * r + c], transposed[4 * c + r]);
            }
        // The last row and column must be exactly those of a pure rotation: 1 in the corner and 0
        // for the translation.
        EXPECT_EQ(fromQuat[15], 1.0f);
        EXPECT_EQ(fromQuat[3], 0.0f);
        EXPECT_EQ(fromQuat[12], 0.0f);
    }
}

TEST(MathQuaternions, MultiplyIsTheHamiltonProductBTimesA) {
    OPENGLQUATERNION rx, rz, product;
    EulerToQuat({0.4f, 0, 0}, rx);
    EulerToQuat({0, 0, 0.9f}, rz);
    // The first argument is the rotation applied first, so swapping the arguments would give z
    // before x and a different quaternion.
    QuatMultiply(rx, rz, product);
    OPENGLQUATERNION expected;
    EulerToQuat({0.4f, 0, 0.9f}, expected);  // qz qx: x first, then z
    EXPECT_NEAR(product.x, expected.x, kEps);
    EXPECT_NEAR(product.y, expected.y, kEps);
    EXPECT_NEAR(product.z, expected.z, kEps);
    EXPECT_NEAR(product.w, expected.w, kEps);
    // Aliased output.
    QuatMultiply(rx, rz, rx);
    // If the components were stored as they were computed, w would be built from a z already
    // overwritten. That z was 0 before the call and is not 0 in the product.
    EXPECT_NEAR(rx.w, expected.w, kEps);
}

TEST(MathQuaternions, SlerpCases) {
    OPENGLQUATERNION q;
    EulerToQuat({0.1f, 0.2f, 0.3f}, q);
    OPENGLQUATERNION out;
    // Equal inputs have an angle of 0 between them, where the usual slerp formula would divide by
    // sin 0.
    QuatSlerp(q, q, 0.3f, out);
    EXPECT_NEAR(out.x, q.x, kEps);
    EXPECT_NEAR(out.w, q.w, kEps);
    // q and -q are the same rotation. The result is expected to keep the sign of the first
    // argument rather than pass through shrunken values between the two.
    const OPENGLQUATERNION neg{-q.x, -q.y, -q.z, -q.w};
    QuatSlerp(q, neg, 0.7f, out);
    EXPECT_NEAR(out.x, q.x, kEps);
    EXPECT_NEAR(out.y, q.y, kEps);
    EXPECT_NEAR(out.z, q.z, kEps);
    EXPECT_NEAR(out.w, q.w, kEps);
    // Halfway between identity and a quarter turn about z is an eighth turn.
    OPENGLQUATERNION id{0, 0, 0, 1}, quarter, eighth;
    EulerToQuat({0, 0, 1.5707963f}, quarter);
    EulerToQuat({0, 0, 0.78539816f}, eighth);
    // The quarter turn has z = w = 0.7071. The halfway result must be z = sin 22.5° = 0.3827 and w
    // = cos 22.5° = 0.9239, whereas a plain average would give z = 0.3536.
    QuatSlerp(id, quarter, 0.5f, out);
    EXPECT_NEAR(out.z, eighth.z, kEps);
    EXPECT_NEAR(out.w, eighth.w, kEps);
}

TEST(MathMatrices, MultiplyCopyAndShadow) {
    float a[16], b[16], out[16];
    for (int k = 0; k < 16; ++k) {
        a[k] = static_cast<float>(k + 1);
        b[k] = static_cast<float>(16 - k);
    }
    Mat4Multiply(a, b, out);
    // Row 0 of a times column 0 of b gives 80. Index 7 is row 1, column 3, which gives 162. Both
    // pin the row-by-row layout and the order a times b.
    EXPECT_EQ(out[0], 1 * 16 + 2 * 12 + 3 * 8 + 4 * 4);
    EXPECT_EQ(out[7], 5 * 13 + 6 * 9 + 7 * 5 + 8 * 1);
    Mat4Multiply(a, b, a);  // aliased
    EXPECT_EQ(a[0], out[0]);
    float copy[16];
    Mat4Copy(out, copy);
    EXPECT_EQ(copy[11], out[11]);

    // Light straight down onto the ground plane y = 0: a point keeps x and z and loses its height.
    float shadow[16];
    BuildShadowMatrix(shadow, {0, 1, 0}, {0, 1, 0});
    OPENGLVECTOR3 p;
    // Vec3Transform also accepts a 12-float matrix above, so the last row of the shadow matrix
    // plays no part here; its corner is checked separately.
    Vec3Transform({3, 5, -2}, shadow, p);
    ExpectVec(p, 3, 0, -2);
    EXPECT_EQ(shadow[15], 1.0f);
}

// The t of a case is compared only when hit is 1, so the misses carry a placeholder 0.
struct RayCase {
    const char* name;
    OPENGLVECTOR3 origin, dir;
    int hit;
    float t;
};

TEST(MathRays, RayTriangleCases) {
    // The triangle lies in the plane z = 0 and covers x + y <= 10. That is why (1, 1) hits and (9,
    // 9), with a sum of 18, misses. In the last case a distance of 10 with a direction of length 2
    // gives t = 5.
    const OPENGLVECTOR3 A{0, 0, 0}, B{10, 0, 0}, C{0, 10, 0};
    const std::vector<RayCase> cases = {
        {"front", {1, 1, 5}, {0, 0, -1}, 1, 5},
        {"from behind counts", {1, 1, -5}, {0, 0, 1}, 1, 5},
        {"miss outside", {9, 9, 5}, {0, 0, -1}, 0, 0},
        {"parallel", {1, 1, 5}, {1, 0, 0}, 0, 0},
        {"t in direction lengths", {1, 1, 10}, {0, 0, -2}, 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float u = -1, v = -1, t = -1;
        EXPECT_EQ(RayTriangle(A, B, C, c.origin, c.dir, &u, &v, &t), c.hit);
        if (c.hit) {
            EXPECT_NEAR(t, c.t, kEps);
        }
    }
    float t = 0;
    // The hit is at t = 5. A limit of 6 accepts it and a limit of 5 does not, so the limit itself
    // is excluded. The second call also passes a null t.
    EXPECT_EQ(RayHitsTriangle(A, B, C, {1, 1, 5}, {0, 0, -1}, 6, 0, &t), 1);
    EXPECT_EQ(RayHitsTriangle(A, B, C, {1, 1, 5}, {0, 0, -1}, 5, 0, nullptr), 0);
}

TEST(MathRays, BoxCornersAndHits) {
    OPENGLVECTOR3 corners[8];
    MakeBoxCorners(corners, {-1, -2, -3}, {1, 2, 3}, 0);
    // In the corners checked, bit 0 of the index picks the larger x, bit 1 the smaller y and bit 2
    // the larger z. Corner 7 has all three bits set: (1, -2, 3).
    ExpectVec(corners[0], -1, 2, -3);
    ExpectVec(corners[1], 1, 2, -3);
    ExpectVec(corners[2], -1, -2, -3);
    ExpectVec(corners[7], 1, -2, 3);
    MakeBoxCorners(corners, {0, 0, 0}, {2, 1, 1}, 90);  // a quarter turn about y: x goes to -z
    ExpectVec(corners[1], 0, 1, -2, 1e-4f);
    ExpectVec(corners[5], 1, 1, -2, 1e-4f);

    const OPENGLVECTOR3 min{-1, -1, -1}, max{1, 1, 1};
    EXPECT_EQ(RayHitsBox({0, 0, 10}, {0, 0, -1}, 100, min, max, 0), 1);
    // The near face is at z = 1, a distance of 9 from the ray's origin, so a reach of 5 falls
    // short where 100 was enough.
    EXPECT_EQ(RayHitsBox({0, 0, 10}, {0, 0, -1}, 5, min, max, 0), 0);
    EXPECT_EQ(RayHitsBox({5, 0, 10}, {0, 0, -1}, 100, min, max, 0), 0);
    EXPECT_EQ(RayHitsBox({0, 10, 0}, {0, -1, 0}, 100, min, max, 45), 1);
}

TEST(MathRays, NextTileOnLineSteps) {
    // Tiles are 10 units wide, so p0 = 25 lies in tile 2. For "up steeply" the line from (5, 5)
    // with direction (1, 5) reaches q = 10 at p = 6, before it could leave through the side, so
    // the next tile is (0, 1). The last two cases have dp = 0, where a slope dq / dp does not
    // exist.
    struct Case {
        const char* name;
        TileCoord tile;
        float dp, dq, p0, q0;
        TileCoord next;
    };
    const std::vector<Case> cases = {
        {"right along a row", {0, 0}, 1, 0, 5, 5, {1, 0}}, {"left along a row", {2, 0}, -1, 0, 25, 5, {1, 0}},
        {"up steeply", {0, 0}, 1, 5, 5, 5, {0, 1}},        {"down steeply", {0, 1}, 1, -5, 5, 15, {0, 0}},
        {"straight up", {3, 3}, 0, 1, 35, 35, {3, 4}},     {"straight down", {3, 3}, 0, -1, 35, 35, {3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextTileOnLine(c.tile, 10, c.dp, c.dq, c.p0, c.q0), c.next);
    }
}

}  // namespace
