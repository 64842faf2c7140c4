/*
 * Feeds column-major matrices to the frustum and checks its planes, visibility tests, pick ray and
 * camera axes. The view is an orthographic box, x and y from -10 to 10 and z from -1 to -100, so
 * expected values can be worked out by hand. The fixture updates the frustum before each test, and
 * tests that only query it rely on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "client/engine/frustum.h"

namespace {

// A camera at the origin looking down -z: glOrtho(-10, 10, -10, 10, 1, 100) as a column-major matrix.
void Ortho(double* m, double l, double r, double b, double t, double n, double f) {
    for (int k = 0; k < 16; ++k) m[k] = 0;
    m[0] = 2 / (r - l);
    m[5] = 2 / (t - b);
    // With n = 1 and f = 100 this is -2/99 and m[14] is -101/99, so z = -1 maps to -1 and z = -100
    // maps to 1.
    m[10] = -2 / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
    m[15] = 1;
}

void Identity(double* m) {
    // The diagonal of a 4 x 4 array sits at 0, 5, 10 and 15, the multiples of 5.
    for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1 : 0;
}

class FrustumTest : public testing::Test {
protected:
    void SetUp() override {
        Ortho(m_Projection, -10, 10, -10, 10, 1, 100);
        Identity(m_Modelview);
        m_Frustum.UpdateFromMatrices(m_Projection, m_Modelview, m_Viewport, 50, 50, 700.0f);
    }
    // The matrices stay members because tests pass them again, with another cursor or another
    // modelview.
    double m_Projection[16];
    double m_Modelview[16];
    int m_Viewport[4] = {0, 0, 200, 100};
    CFrustum m_Frustum;
};

TEST_F(FrustumTest, PlanesAreNormalisedAndFaceInwards) {
    const OPENGLVECTOR3 inside{0, 0, -50};
    for (const FrustumPlane& p : m_Frustum.m_Planes) {
        // Unit length makes the plane equation a true distance, which the sphere test compares
        // with a radius.
        EXPECT_NEAR(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c), 1.0f, 1e-6f);
        EXPECT_GT(p.a * inside.x + p.b * inside.y + p.c * inside.z + p.d, 0.0f);
    }
    // Right plane: x = 10 facing -x; near plane: z = -1 facing -z.
    const FrustumPlane& right = m_Frustum.m_Planes[CFrustum::kRight];
    EXPECT_NEAR(right.a, -1, 1e-6f);
    EXPECT_NEAR(right.d, 10, 1e-5f);
    const FrustumPlane& nearPlane = m_Frustum.m_Planes[CFrustum::kNear];
    // The equation is -z - 1: zero at z = -1 and 49 at the inside point.
    EXPECT_NEAR(nearPlane.c, -1, 1e-6f);
    EXPECT_NEAR(nearPlane.d, -1, 1e-5f);
    EXPECT_EQ(m_Frustum.m_fPickRange, 700.0f);
}

TEST_F(FrustumTest, TestBoxInsideOutsideCrossing) {
    struct Case {
        const char* name;
        OPENGLVECTOR3 origin, a, b;
        // 2 is wholly inside, 1 crossing, 0 outside. The box larger than the frustum has no corner
        // inside it yet must give 1, so counting inside corners alone would not do.
        int expected;
    };
    const std::vector<Case> cases = {
        {"inside", {0, 0, -50}, {-1, -1, -1}, {1, 1, 1}, 2},
        {"outside to the right", {20, 0, -50}, {-1, -1, -1}, {1, 1, 1}, 0},
        {"behind the camera", {0, 0, 10}, {-1, -1, -1}, {1, 1, 1}, 0},
        {"beyond the far plane", {0, 0, -200}, {-1, -1, -1}, {1, 1, 1}, 0},
        {"crossing the right plane", {10, 0, -50}, {-1, -1, -1}, {1, 1, 1}, 1},
        {"crossing the near plane", {0, 0, -1}, {-1, -1, -1}, {1, 1, 1}, 1},
        {"larger than the frustum", {0, 0, -50}, {-100, -100, -100}, {100, 100, 100}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_Frustum.TestBox(c.origin, c.a, c.b), c.expected);
    }
}

TEST_F(FrustumTest, SphereTouchingFromOutsideIsHidden) {
    EXPECT_TRUE(m_Frustum.IsSphereVisible({0, 0, -50}, 1));
    // The right plane gives 10 - 12 = -2 for this centre. A radius of 2 only touches it and is
    // hidden; 2.5 reaches half a unit in.
    EXPECT_FALSE(m_Frustum.IsSphereVisible({12, 0, -50}, 2));  // distance exactly -radius
    EXPECT_TRUE(m_Frustum.IsSphereVisible({12, 0, -50}, 2.5f));
}

TEST_F(FrustumTest, PickRayRunsFromNearToFarUnderTheCursor) {
    // Cursor (50, 50) of a 200 x 100 viewport: window y is flipped, x = -5, y = 0 in eye space.
    EXPECT_EQ(m_Frustum.BuildPickRay(m_Projection, m_Modelview, m_Viewport, 50, 50), 1);
    // Column 50 of 200 is -0.5 in normalised coordinates, times the half width of 10.
    EXPECT_NEAR(m_Frustum.m_vPickNear.x, -5, 1e-5f);
    EXPECT_NEAR(m_Frustum.m_vPickNear.y, 0, 1e-5f);
    EXPECT_NEAR(m_Frustum.m_vPickNear.z, -1, 1e-5f);
    EXPECT_NEAR(m_Frustum.m_vPickFar.z, -100, 1e-4f);
    // The direction is far minus near, -100 + 1 = -99, and is not normalised.
    EXPECT_NEAR(m_Frustum.m_vPickDir.z, -99, 1e-4f);
    EXPECT_NEAR(m_Frustum.m_vPickDir.x, 0, 1e-5f);
    // Cursor at the top edge maps to the top plane.
    m_Frustum.BuildPickRay(m_Projection, m_Modelview, m_Viewport, 100, 0);
    EXPECT_NEAR(m_Frustum.m_vPickNear.y, 10, 1e-5f);
}

TEST_F(FrustumTest, CameraAxesComeFromTheModelview) {
    // A camera turned a quarter about y: the modelview's rows are the camera axes.
    double mv[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    m_Frustum.UpdateFromMatrices(m_Projection, mv, m_Viewport, 0, 0, 1);
    // In column-major order row 0 is at indexes 0, 4 and 8, here (0, 0, -1), and row 2 at 2, 6 and
    // 10, here (1, 0, 0). The view runs opposite to that last axis.
    EXPECT_FLOAT_EQ(m_Frustum.m_vRight.x, 0);
    EXPECT_FLOAT_EQ(m_Frustum.m_vRight.z, -1);
    EXPECT_FLOAT_EQ(m_Frustum.m_vUp.y, 1);
    EXPECT_FLOAT_EQ(m_Frustum.m_vBack.x, 1);
    // The frustum turned with the camera: looking down -x now.
    EXPECT_EQ(m_Frustum.TestBox({-50, 0, 0}, {-1, -1, -1}, {1, 1, 1}), 2);
    // This box was straight ahead before the turn; its eye-space x is now 50, past the right plane
    // at 10.
    EXPECT_EQ(m_Frustum.TestBox({0, 0, -50}, {-1, -1, -1}, {1, 1, 1}), 0);
}

TEST(FrustumUnProject, SingularMatrixFails) {
    double zero[16] = {};
    double id[16];
    Identity(id);
    const int viewport[4] = {0, 0, 10, 10};
    // These start uninitialised, so they are read only after the call that returns true.
    double x, y, z;
    EXPECT_FALSE(UnProject(5, 5, 0, id, zero, viewport, &x, &y, &z));
    // Pixel 5 of 10 and depth 0.5 are both midpoints, which map to 0.
    EXPECT_TRUE(UnProject(5, 5, 0.5, id, id, viewport, &x, &y, &z));
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(z, 0);
}

}  // namespace
