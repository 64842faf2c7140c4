/*
 * Checks vector arithmetic, single movement steps of CDRVector and what its packet form carries.
 * The movement tests load a fresh object through its setters, call Move and read back the
 * position, the state and the follower or target block. An own object stays where the caller put
 * it and Move returns whether a report is due; for a server-moved object Move slides the follower
 * toward the target and asks for no report. The table rows pin the thresholds of both modes.
 */
#include "netlib/nt_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// EXPECT_FLOAT_EQ allows four units in the last place, so products such as speed times dt may
// carry rounding.
void ExpectVec(const CNTVector& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(NTVector, ConstructionIndexAndArithmetic) {
    ExpectVec(CNTVector(), 0, 0, 0);
    ExpectVec(CNTVector(2.5f), 2.5f, 2.5f, 2.5f);
    // One vector is carried through the compound operators, so each expected value builds on the
    // step before: (1,2,3) plus ones is (2,3,4), minus (1,2,3) is (1,1,1). Vector operands work
    // component by component.
    CNTVector v(1, 2, 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 3);
    v += CNTVector(1, 1, 1);
    ExpectVec(v, 2, 3, 4);
    v -= CNTVector(1, 2, 3);
    ExpectVec(v, 1, 1, 1);
    v *= CNTVector(2, 3, 4);
    ExpectVec(v, 2, 3, 4);
    v *= 0.5f;
    ExpectVec(v, 1, 1.5f, 2);
    v /= CNTVector(1, 3, 4);
    ExpectVec(v, 1, 0.5f, 0.5f);
    v /= 0.5f;
    ExpectVec(v, 2, 1, 1);
}

TEST(DRVector, DefaultsAndAccessors) {
    CDRVector v;
    EXPECT_EQ(v.GetDRState(), DR_STATE_REPORTED);
    ExpectVec(v.GetPos(), 0, 0, 0);
    ExpectVec(v.GetVel(), 1, 0, 0);
    CNTVector pos, dir;
    float speed = -1, ay = -1;
    v.GetTarget(pos, dir, speed, ay);
    ExpectVec(dir, 1, 0, 0);
    v.GetFollower(pos, dir, speed, ay);
    ExpectVec(dir, 1, 0, 0);
    EXPECT_EQ(speed, 0);

    v.SetTarget(CNTVector(1, 2, 3), CNTVector(0, 0, 1), 4, 45);
    v.GetTarget(pos, dir, speed, ay);
    ExpectVec(pos, 1, 2, 3);
    EXPECT_EQ(ay, 45);
    ExpectVec(v.GetTargetPos(), 1, 2, 3);
    v.SetLimitPos(CNTVector(9, 8, 7));
    ExpectVec(v.GetLimitPos(), 9, 8, 7);
}

// Own-object follow mode: the caller moves the object; Move reports when the last report is stale.
struct FollowCase {
    const char* name;
    float speed, ay, followerSpeed, followerAY;
    CNTVector pos;  // the follower starts at the origin moving along +x
    float dt;
    bool report;
};

// A report falls due when the heading differs from the follower block by 20 degrees or more, when
// the speed differs, or when the x/z distance reaches 100. The distance is taken after the
// follower has moved on: at speed 5 for 2 seconds it stands at x = 10, so an object at 110 is 100
// away.
TEST(DRVectorMove, FollowReportsDriftTurnsAndSpeedChanges) {
    const std::vector<FollowCase> cases = {
        {"new vector at rest", 0, 0, 0, 0, CNTVector(), 1, false},
        {"turn below 20 degrees", 5, 19.9f, 5, 0, CNTVector(), 0, false},
        {"turn of 20 degrees", 5, 20, 5, 0, CNTVector(), 0, true},
        {"turn of -20 degrees", 5, 0, 5, 20, CNTVector(), 0, true},
        {"turn while standing", 0, 30, 0, 0, CNTVector(), 0, true},
        {"speed changed", 6, 0, 5, 0, CNTVector(), 0, true},
        {"100 units off the report", 5, 0, 5, 0, CNTVector(100, 0, 0), 0, true},
        {"99 units off the report", 5, 0, 5, 0, CNTVector(99, 0, 0), 0, false},
        {"on the extrapolated report", 5, 0, 5, 0, CNTVector(10, 0, 0), 2, false},
        {"100 units after extrapolation", 5, 0, 5, 0, CNTVector(110, 0, 0), 2, true},
        {"height does not count", 5, 0, 5, 0, CNTVector(0, 500, 0), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDRVector v;
        v.SetFollower(CNTVector(), CNTVector(1, 0, 0), c.followerSpeed, c.followerAY);
        v.SetSpeed(c.speed);
        v.SetAY(c.ay);
        v.SetPos(c.pos);
        // The velocity differs from the follower's +x in each row, so the report branch can prove
        // it was copied, and the rows without a report show that this difference alone triggers
        // nothing.
        v.SetVel(CNTVector(0, 0, 1));
        EXPECT_EQ(v.Move(c.dt, 0), c.report);
        EXPECT_EQ(v.GetDRState(), c.report ? DR_STATE_REPORT_DUE : DR_STATE_REPORTED);
        ExpectVec(v.GetPos(), c.pos.x, c.pos.y, c.pos.z);  // follow mode never moves the object
        CNTVector fpos, fdir;
        float fspeed = 0, fay = 0;
        v.GetFollower(fpos, fdir, fspeed, fay);
        // A report copies the object's own position, direction, speed and heading into the
        // follower block. Without one, the block has just been extrapolated by followerSpeed * dt
        // along +x.
        if (c.report) {
            ExpectVec(fpos, c.pos.x, c.pos.y, c.pos.z);
            ExpectVec(fdir, 0, 0, 1);
            EXPECT_EQ(fspeed, c.speed);
            EXPECT_EQ(fay, c.ay);
        } else {
            ExpectVec(fpos, c.followerSpeed * c.dt, 0, 0);
        }
    }
}

// Server-moved objects: the follower block slides toward the target block.
struct ChaseCase {
    const char* name;
    DR_STATE state;
    CNTVector target, targetDir;
    float targetSpeed, targetAY;
    // ay and followerSpeed are loaded into both the follower block and the object itself, so the
    // two start in agreement.
    float ay, followerSpeed, dt;
    // Expected after one Move.
    DR_STATE stateAfter;
    CNTVector pos, targetAfter;
    float speed, ayAfter;
};

// In a chase the target first advances by its speed, 10 to 15 in the second row, then the follower
// steps 5 toward it; a new target skips that advance. A step that covers the remaining distance
// counts as arrival: the position stays at the origin for that Move and the heading becomes the
// target's. A heading toward +x is 90 degrees, so from 0 the turn is refused and from 10, a turn
// of 80, it is taken.
TEST(DRVectorMove, ChaseTable) {
    const CNTVector zdir(0, 0, 1), xdir(1, 0, 0), none;
    const std::vector<ChaseCase> cases = {
        {"new target: no advance, state 2", DR_STATE_NEW_TARGET, CNTVector(0, 0, 10), zdir, 5, 0, 0, 0, 1,
         DR_STATE_CHASE, CNTVector(0, 0, 5), CNTVector(0, 0, 10), 0, 0},
        {"chasing advances the target first", DR_STATE_CHASE, CNTVector(0, 0, 10), zdir, 5, 0, 0, 0, 1,
         DR_STATE_CHASE, CNTVector(0, 0, 5), CNTVector(0, 0, 15), 0, 0},
        {"far target: jump, nothing else changes", DR_STATE_CHASE, CNTVector(1500, 0, 0), none, 5, 33, 12, 7,
         1, DR_STATE_CHASE, CNTVector(1500, 0, 0), CNTVector(1500, 0, 0), 7, 12},
        {"arrival within one step", DR_STATE_NEW_TARGET, CNTVector(3, 0, 0), xdir, 5, 45, 0, 0, 1,
         DR_STATE_CHASE, CNTVector(0, 0, 0), CNTVector(3, 0, 0), 0, 45},
        {"heading turn of 90 is not taken", DR_STATE_NEW_TARGET, CNTVector(10, 0, 0), xdir, 5, 0, 0, 0, 1,
         DR_STATE_CHASE, CNTVector(5, 0, 0), CNTVector(10, 0, 0), 0, 0},
        {"heading turn of 80 is taken", DR_STATE_NEW_TARGET, CNTVector(10, 0, 0), xdir, 5, 0, 10, 0, 1,
         DR_STATE_CHASE, CNTVector(5, 0, 0), CNTVector(10, 0, 0), 0, 90},
        {"heading to -x is negative", DR_STATE_NEW_TARGET, CNTVector(-10, 0, 0), none, 5, 0, -60, 0, 1,
         DR_STATE_CHASE, CNTVector(-5, 0, 0), CNTVector(-10, 0, 0), 0, -90},
        {"stopped target: follower speed carries on, state 4", DR_STATE_NEW_TARGET, CNTVector(0, 0, 10), none,
         0, 0, 0, 4, 1, DR_STATE_TARGET_STOPPED, CNTVector(0, 0, 4), CNTVector(0, 0, 10), 4, 0},
        {"stopped target and follower: arrival", DR_STATE_TARGET_STOPPED, CNTVector(0, 0, 10), none, 0, 30, 0,
         0, 1, DR_STATE_CHASE, CNTVector(0, 0, 0), CNTVector(0, 0, 10), 0, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDRVector v;
        v.SetTarget(c.target, c.targetDir, c.targetSpeed, c.targetAY);
        v.SetFollower(CNTVector(), CNTVector(1, 0, 0), c.followerSpeed, c.ay);
        v.SetAY(c.ay);
        v.SetSpeed(c.followerSpeed);
        v.SetDRState(c.state);
        EXPECT_FALSE(v.Move(c.dt, 0));
        EXPECT_EQ(v.GetDRState(), c.stateAfter);
        ExpectVec(v.GetPos(), c.pos.x, c.pos.y, c.pos.z);
        ExpectVec(v.GetTargetPos(), c.targetAfter.x, c.targetAfter.y, c.targetAfter.z);
        EXPECT_FLOAT_EQ(v.GetSpeed(), c.speed);
        EXPECT_FLOAT_EQ(v.GetAY(), c.ayAfter);
    }
}

// Exact equality needs the same steps as Move: acos in double, cut to float, the rest in float.
// The distance is 10, so one step at speed 1 reaches x = 0.6, and the start heading of 30 is near
// enough to about 36.87 for the turn to be taken.
TEST(DRVectorMove, ChaseHeadingIsComputedInSinglePrecision) {
    // Direction (0.6, 0, 0.8): h = float(acos(0.8)) * 180 / 3.1415927 in float.
    CDRVector v;
    v.SetTarget(CNTVector(6, 0, 8), CNTVector(), 1, 0);
    v.SetAY(30);
    v.SetDRState(DR_STATE_NEW_TARGET);
    v.Move(1, 0);
    CNTVector pos, dir;
    float speed = 0, ay = 0;
    v.GetFollower(pos, dir, speed, ay);
    const float want = static_cast<float>(std::acos(static_cast<double>(dir.z))) * 180.0f / 3.1415927f;
    EXPECT_EQ(v.GetAY(), want);
    EXPECT_FLOAT_EQ(dir.x, 0.6f);
    EXPECT_FLOAT_EQ(pos.x, 0.6f);
}

TEST(DRVectorMove, ShortDistanceKeepsTheOldDirection) {
    CDRVector v;
    // The target is 0.5 away on +z and the step is 0.1: too far for arrival, yet too near for a
    // new direction, so the old -z is used.
    v.SetTarget(CNTVector(0, 0, 0.5f), CNTVector(), 0.1f, 0);
    v.SetFollower(CNTVector(), CNTVector(0, 0, -1), 0, 0);
    v.SetDRState(DR_STATE_NEW_TARGET);
    v.Move(1, 0);
    CNTVector pos, dir;
    float speed = 0, ay = 0;
    v.GetFollower(pos, dir, speed, ay);
    ExpectVec(dir, 0, 0, -1);
    ExpectVec(pos, 0, 0, -0.1f);  // moves along the kept direction
}

TEST(DRVectorMove, NonFiniteValuesDoNotCrash) {
    CDRVector v;
    v.SetTarget(CNTVector(INFINITY, NAN, 1e38f), CNTVector(NAN, 0, 0), 1e38f, NAN);
    v.SetDRState(DR_STATE_CHASE);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(v.Move(1e30f, 0));
    // A target too far away to slide to is jumped to, and the chase goes on.
    EXPECT_EQ(v.GetDRState(), DR_STATE_CHASE);

    // A state the code does not know moves as an own object; a speed that equals nothing asks for a report.
    v.SetDRState(static_cast<DR_STATE>(77));
    v.SetSpeed(NAN);
    EXPECT_TRUE(v.Move(1, 0));
    EXPECT_EQ(v.GetDRState(), DR_STATE_REPORT_DUE);
}

TEST(DRVectorWire, ExtractionWritesOnlyTheFourWireFields) {
    CDRVector out;
    out.SetPos(CNTVector(1, 2, 3));
    out.SetAY(90);
    out.SetSpeed(7);
    CNTPacket p;
    p << std::uint16_t{2003} << std::uint16_t{0} << out << CNTVector(4, 5, 6);
    // 4 bytes of header, 16 for x, z, heading and speed, and 8 for the bare vector's x and z;
    // height is not sent.
    EXPECT_EQ(p.GetBufSize(), 4 + 16 + 8);
    p.SetBufPoint(4);

    CDRVector in;
    // The values loaded here differ from the sent ones, so what the reader must leave alone, such
    // as y = 42 and the target block, can be told from what it overwrites.
    in.SetPos(CNTVector(0, 42, 0));
    in.SetVel(CNTVector(0, 0, 1));
    in.SetDRState(DR_STATE_NEW_TARGET);
    in.SetTarget(CNTVector(9, 9, 9), CNTVector(0, 1, 0), 3, 4);
    CNTVector vec(0, 99, 0);
    p >> in >> vec;
    ExpectVec(in.GetPos(), 1, 42, 3);
    EXPECT_EQ(in.GetAY(), 90);
    EXPECT_EQ(in.GetSpeed(), 7);
    ExpectVec(in.GetVel(), 0, 0, 1);
    EXPECT_EQ(in.GetDRState(), DR_STATE_NEW_TARGET);
    ExpectVec(in.GetTargetPos(), 9, 9, 9);
    ExpectVec(vec, 4, 99, 6);
}

}  // namespace
