/*
 * Moves world objects between network updates by dead reckoning, and passes vectors and movement
 * state through packets. Move picks its path by state. For an object this client moves, Follow
 * runs the last reported movement forward in the follower block and compares it with the real one;
 * too large a gap copies the real movement over it and asks for a report. For an object the server
 * moves, Chase slides the follower toward the target block and then copies the follower's position
 * into the shown one.
 */
#include "netlib/nt_vector.h"

#include <cmath>

CNTVector& CNTVector::operator+=(const CNTVector& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
}

CNTVector& CNTVector::operator-=(const CNTVector& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
}

CNTVector& CNTVector::operator*=(const CNTVector& o) {
    x *= o.x;
    y *= o.y;
    z *= o.z;
    return *this;
}

// The factor is taken by value, so v *= v.x scales all three components by the old x.
CNTVector& CNTVector::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

CNTVector& CNTVector::operator/=(const CNTVector& o) {
    x /= o.x;
    y /= o.y;
    z /= o.z;
    return *this;
}

CNTVector& CNTVector::operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

CNTPacket& operator<<(CNTPacket& p, const CNTVector& v) {
    return p << v.x << v.z;
}

CNTPacket& operator>>(CNTPacket& p, CNTVector& v) {
    return p >> v.x >> v.z;
}

// Stores the target but leaves the state alone; Move heads for it only once the state is one of
// the three chasing ones.
void CDRVector::SetTarget(const CNTVector& pos, const CNTVector& dir, float speed, float ay) {
    m_vTargetPos = pos;
    m_vTargetVel = dir;
    m_fTargetSpeed = speed;
    m_fTargetAY = ay;
}

void CDRVector::GetTarget(CNTVector& pos, CNTVector& dir, float& speed, float& ay) const {
    pos = m_vTargetPos;
    dir = m_vTargetVel;
    speed = m_fTargetSpeed;
    ay = m_fTargetAY;
}

void CDRVector::SetFollower(const CNTVector& pos, const CNTVector& dir, const float& speed, const float& ay) {
    m_vFollowerPos = pos;
    m_vFollowerVel = dir;
    m_fFollowerSpeed = speed;
    m_fFollowerAY = ay;
}

void CDRVector::GetFollower(CNTVector& pos, CNTVector& dir, float& speed, float& ay) const {
    pos = m_vFollowerPos;
    dir = m_vFollowerVel;
    speed = m_fFollowerSpeed;
    ay = m_fFollowerAY;
}

namespace {

// The arithmetic is single precision, term by term in this order; contraction is off for the whole build.
void Advance(CNTVector& pos, const CNTVector& dir, float speed, float dt) {
    pos.x += dir.x * speed * dt;
    pos.y += dir.y * speed * dt;
    pos.z += dir.z * speed * dt;
}

// Takes speed and time already multiplied together. That grouping can round differently from
// Advance, so swapping one for the other may change the last bits of a position.
void AdvanceBy(CNTVector& pos, const CNTVector& dir, float step) {
    pos.x += dir.x * step;
    pos.y += dir.y * step;
    pos.z += dir.z * step;
}

// Whether the distance truncated to an integer is above 0, without a float-to-int conversion that a
// huge or non-finite distance would make undefined (such a distance truncated to no positive value).
bool TruncatesAboveZero(float dist) {
    return dist >= 1.0f && dist < 2147483648.0f;
}

}  // namespace

bool CDRVector::Move(float dt, float) {
    switch (m_eState) {
        case DR_STATE_CHASE:
        case DR_STATE_TARGET_STOPPED:
            Advance(m_vTargetPos, m_vTargetVel, m_fTargetSpeed, dt);
            Chase(dt);
            return false;
        // The target position is fresh, so this step chases it without running it forward first.
        case DR_STATE_NEW_TARGET:
            m_eState = DR_STATE_CHASE;
            Chase(dt);
            return false;
        default: {
            bool report = false;
            Follow(dt, report);
            return report;
        }
    }
}

void CDRVector::Resynchronise() {
    SetFollower(m_vPos, m_vVel, m_fSpeed, m_fAY);
    m_eState = DR_STATE_REPORT_DUE;
}

void CDRVector::Follow(float dt, bool& report) {
    Advance(m_vFollowerPos, m_vFollowerVel, m_fFollowerSpeed, dt);
    // Raised before the checks so that each early return leaves it true; only getting past them
    // all clears it.
    report = true;
    if (m_fFollowerSpeed != m_fSpeed) return Resynchronise();

    const float turn = m_fAY - m_fFollowerAY;
    const bool bigTurn = turn >= 20.0f || turn <= -20.0f;
    if (bigTurn) return Resynchronise();
    // With dx 60 and dz 80 the squares add up to 10000, which already counts as drifted. A NaN
    // distance fails the "less than" test too and resynchronises.
    if (m_fSpeed != 0.0f) {
        const float dx = m_vPos.x - m_vFollowerPos.x;
        const float dz = m_vPos.z - m_vFollowerPos.z;
        // Still within 100 units of where the last report puts the object.
        if (!(dx == 0.0f && dz == 0.0f) && !(dx * dx + dz * dz < 10000.0f)) return Resynchronise();
    }
    report = false;
}

void CDRVector::Chase(float dt) {
    const float dx = m_vTargetPos.x - m_vFollowerPos.x;
    const float dy = m_vTargetPos.y - m_vFollowerPos.y;
    const float dz = m_vTargetPos.z - m_vFollowerPos.z;
    const float dist = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dz * dz)));
    // Dividing by the ground distance makes x and z a unit direction and y the climb per ground
    // unit. Below one unit the old direction is kept, which also avoids dividing by zero.
    if (TruncatesAboveZero(dist)) m_vFollowerVel = CNTVector(dx / dist, dy / dist, dz / dist);

    // Too far behind to slide, so the follower jumps onto the target.
    if (dist > 1000.0f) {
        m_vFollowerPos = m_vTargetPos;
    } else {
        float speed = m_fTargetSpeed;
        // A stopped target has no speed to copy, so the follower covers the rest of the way at its
        // own last speed.
        if (speed == 0.0f) {
            speed = m_fFollowerSpeed;
            m_fSpeed = speed;
        } else {
            m_fFollowerSpeed = speed;
        }
        const float step = speed * dt;
        // One step would reach or pass the target: the follower halts where it is and takes over
        // the target's heading.
        if (step <= 0.0f || dist <= step) {
            m_eState = DR_STATE_CHASE;
            m_fFollowerSpeed = 0.0f;
            m_fSpeed = 0.0f;
            m_fFollowerAY = m_fTargetAY;
            m_fAY = m_fTargetAY;
        } else {
            AdvanceBy(m_vFollowerPos, m_vFollowerVel, step);
            const float vz = m_vFollowerVel.z;
            // Rounding can push the quotient just past 1, where acos gives NaN. Heading 0 points
            // along +z; a direction of x -1, z 0 gives acos 90, turned into -90 by the sign of x.
            if (vz >= -1.0f && vz <= 1.0f) {
                float heading = static_cast<float>(std::acos(static_cast<double>(vz))) * 180.0f / 3.1415927f;
                if (m_vFollowerVel.x < 0.0f) heading = -heading;
                const float turn = heading - m_fAY;
                // A turn of 90 degrees or more in one step is not taken.
                if (turn > -90.0f && turn < 90.0f) m_fAY = heading;
            }
            if (m_fTargetSpeed == 0.0f) m_eState = DR_STATE_TARGET_STOPPED;
        }
    }
    m_vPos = m_vFollowerPos;
}

CNTPacket& operator<<(CNTPacket& p, const CDRVector& v) {
    return p << v.m_vPos.x << v.m_vPos.z << v.m_fAY << v.m_fSpeed;
}

// Fills only the shown movement. The follower block keeps its old values, and Chase would
// overwrite the position from it.
CNTPacket& operator>>(CNTPacket& p, CDRVector& v) {
    return p >> v.m_vPos.x >> v.m_vPos.z >> v.m_fAY >> v.m_fSpeed;
}
