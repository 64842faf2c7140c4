/*
 * Applies the session's own bounds to received numbers, recording the outcome in the caller's
 * CWireCheck.
 */
#include "client/session/wire_rules.h"

#include <bit>

#include "client/world/monster_entity.h"
#include "client/world/monster_template.h"

namespace wirerules {

void Gauge(CWireCheck& check, float& value, float maximum) {
    // An unknown maximum falls back to kWireFloatReach; passing 0 on would leave the gauge no
    // range above its floor.
    check.Gauge(value, maximum > 0.0f ? maximum : kWireFloatReach);
}

float MonsterHP(CWireCheck& check, const CMonsterEntity& monster, float hp) {
    const CMonsterTemplate* t = monster.GetTemplate();
    Gauge(check, hp, t ? t->m_fMaxHP : 0.0f);
    return hp;
}

float FloatFromBits(CWireCheck& check, std::int32_t bits) {
    float value = std::bit_cast<float>(bits);
    check.Float(value);
    return value;
}

}  // namespace wirerules
