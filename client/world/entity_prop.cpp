/*
 * Computes draw keys from ground distance alone: offsets 3 and 4 give -5.
 */
#include "client/world/entity_prop.h"

#include <cmath>

float CEntityProp::KeyFor(float camX, float camZ, float x, float z) {
    const float dx = camX - x;
    const float dz = camZ - z;
    return -std::sqrt(dx * dx + dz * dz);
}
