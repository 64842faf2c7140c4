/*
 * Computes headings and steps on the x/z plane and writes them into a movement state. Height plays
 * no part in distance or direction; StepToward takes it from the collision data once the new x and
 * z are known.
 */
#include "client/world/world_math.h"

#include <cmath>

#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "netlib/nt_vector.h"

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

float CMath::GetDistance(float x1, float z1, float x2, float z2) const {
    const double dz = static_cast<double>(z2) - z1;
    const double dx = static_cast<double>(x2) - x1;
    return static_cast<float>(std::sqrt(dz * dz + dx * dx));
}

void CMath::TurnToPoint(CDRVector& v, float px, float pz) const {
    const CNTVector pos = v.GetPos();
    const float dx = px - pos.x;
    const float dz = pz - pos.z;
    const float d = GetDistance(pos.x, pos.z, px, pz);
    const float c = dz / d;
    // Also the case d = 0: c is not a number and fails both comparisons.
    float a = 0.0f;
    // acos gives only 0 to 180, so the sign of dx picks the side: dx = -1, dz = 0 gives c = 0, a =
    // 90 and a heading of -90.
    if (c >= -1.0f && c <= 1.0f) a = std::acos(c) * 180.0f / kPi;
    v.SetAY(dx >= 0.0f ? a : -a);
}

bool CMath::StepToward(CDRVector& v, float px, float pz, float speed, float frameTime) const {
    const float step = speed * frameTime;
    CNTVector pos = v.GetPos();
    const float dx = px - pos.x;
    const float dz = pz - pos.z;
    const double d = std::sqrt(static_cast<double>(dz) * dz + static_cast<double>(dx) * dx);
    // Leaves before the division below, with the old velocity unchanged.
    if (d == 0.0) return false;
    const CNTVector dir(static_cast<float>(dx / d), 0.0f, static_cast<float>(dz / d));
    v.SetVel(dir);
    // A step that would reach or pass the point is not taken: with speed 100 and frame time 0.05
    // the step is 5, so a point 5 away counts as reached.
    if (step >= d) return false;
    pos.x += dir.x * step;
    pos.z += dir.z * step;
    engine::GetCollision().GetHeight(pos.x, &pos.y, pos.z);
    v.SetPos(pos);
    v.SetSpeed(speed);
    return true;
}

CMath& GetMath() {
    return CSingleObject<CMath>::Get();
}
