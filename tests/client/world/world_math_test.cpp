/*
 * Checks the helpers that turn a mover toward a point and step it there, first on a bare movement
 * vector and then through an avatar. Headings are in degrees, with 0 along +z and 90 along +x. A
 * step changes position, speed and direction together, or reports arrival and leaves the position
 * and speed alone. A collision object is installed for the steps, with no map behind it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "client/world/world_math.h"
#include "netlib/nt_vector.h"
#include "netlib/world_records.h"

namespace {

// The height of 5 and the velocity of (0.5, 0, 0.5) are start values the tests recognise later, to
// tell an untouched field from a written one.
CDRVector At(float x, float z) {
    CDRVector v;
    v.SetPos(CNTVector(x, 5.0f, z));
    v.SetVel(CNTVector(0.5f, 0.0f, 0.5f));
    return v;
}

TEST(MovementHelpers, TurnToPointTable) {
    CMath math;
    struct Case {
        float x, z, px, pz, heading;
    } cases[] = {
        {0, 0, 0, 100, 0},     {0, 0, 100, 0, 90},       {0, 0, -100, 0, -90}, {0, 0, 0, -100, 180},
        {0, 0, 100, 100, 45},  {0, 0, -100, -100, -135}, {50, 50, 50, 50, 0},  // own position
        {10, 20, 10, -5, 180},  // straight behind: dx = 0 counts as positive
    };
    for (const Case& c : cases) {
        CDRVector v = At(c.x, c.z);
        // No case expects 77, so even the own-position row shows that a heading of 0 was written.
        v.SetAY(77.0f);
        math.TurnToPoint(v, c.px, c.pz);
        EXPECT_NEAR(v.GetAY(), c.heading, 1e-3f) << c.px << " " << c.pz;
    }
    EXPECT_EQ(math.GetDistance(0, 0, 3, 4), 5.0f);
    EXPECT_EQ(math.GetDistance(1, 1, 1, 1), 0.0f);
}

TEST(MovementHelpers, StepTowardTable) {
    CMath math;
    engine::CCollision ground;  // no current map: the height stays as it was
    CScopedInstall<engine::CCollision> install(ground);
    // A step is speed times dt. For the diagonal that is 50 * 0.2 = 10 along (30, 40) / 50 = (0.6,
    // 0.8), which ends at (6, 8). A target no farther than one step counts as arrival: the result
    // is false and the position stays, but the velocity still points at the target.
    struct Case {
        const char* what;
        float px, pz, speed, dt;
        bool moved;
        float x, z, speed_after;
        float velX, velZ;
    } cases[] = {
        {"one step along +x", 100, 0, 200, 0.1f, true, 20, 0, 200, 1, 0},
        {"diagonal", 30, 40, 50, 0.2f, true, 6, 8, 50, 0.6f, 0.8f},
        {"exactly one step away: arrival", 20, 0, 200, 0.1f, false, 0, 0, 7, 1, 0},
        {"within one step", 5, 0, 200, 0.1f, false, 0, 0, 7, 1, 0},
        {"own position: nothing changes", 0, 0, 200, 0.1f, false, 0, 0, 7, 0.5f, 0.5f},
        {"zero speed: a step of nothing, the speed stored", 0, -30, 0, 0.1f, true, 0, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        CDRVector v = At(0, 0);
        // Where the table expects 7 afterwards, the step must not have stored its speed.
        v.SetSpeed(7.0f);
        EXPECT_EQ(math.StepToward(v, c.px, c.pz, c.speed, c.dt), c.moved) << c.what;
        EXPECT_NEAR(v.GetPos().x, c.x, 1e-4f) << c.what;
        EXPECT_NEAR(v.GetPos().z, c.z, 1e-4f) << c.what;
        EXPECT_EQ(v.GetPos().y, 5.0f) << c.what;
        EXPECT_EQ(v.GetSpeed(), c.speed_after) << c.what;
        EXPECT_NEAR(v.GetVel().x, c.velX, 1e-6f) << c.what;
        EXPECT_NEAR(v.GetVel().z, c.velZ, 1e-6f) << c.what;
        EXPECT_EQ(v.GetVel().y, 0.0f) << c.what;
    }
}

/// Just what the avatar forms of the helpers use.
struct FakeAvatar {
    TAvatar* GetTAvatar() { return &avatar; }
    void SetAniState(int code) { ani = code; }
    TAvatar avatar;
    int ani = 1001;
};

TEST(MovementHelpers, AnAvatarStepSetsItsAnimationOnlyWhenItMoves) {
    CMath math;
    CScopedInstall<CMath> installMath(math);
    engine::CCollision ground;
    CScopedInstall<engine::CCollision> install(ground);
    FakeAvatar a;
    // GetMath returns the installed object, so the scope above has to exist before this call.
    GetMath().TurnToPoint(a, -10.0f, 0.0f);
    EXPECT_EQ(a.avatar.GetDRVector()->GetAY(), -90.0f);
    // The step would be 100 * 0.1 = 10 and the target is 1 away, so this is arrival and the
    // animation code stays. The next call has 100 to go, moves to x = 10 and sets the code.
    EXPECT_FALSE(GetMath().StepToward(a, 1.0f, 0.0f, 100.0f, 0.1f, 2003));
    EXPECT_EQ(a.ani, 1001);
    EXPECT_TRUE(GetMath().StepToward(a, 100.0f, 0.0f, 100.0f, 0.1f, 2003));
    EXPECT_EQ(a.ani, 2003);
    EXPECT_EQ(a.avatar.GetDRVector()->GetPos().x, 10.0f);
}

}  // namespace
