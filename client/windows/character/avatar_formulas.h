#pragma once

#include <cstdint>

/// The derived values of the character page, in single precision and in the order written, with the
/// 16-bit wraps the server's own arithmetic has: a sum that leaves the signed 16-bit range comes back
/// from its other end, as it does on the server.
struct AttackInputs {
    float power = 0;
    float plyometric = 0;
    float dexterity = 0;
    float intellect = 0;
    float ki = 0;
    float weapon = 0;
    float skill = 0;
    float buff = 0;
    int16_t reDivision = 0;
    float ratio = 0;
    int32_t tribe = 0;
    int32_t weaponIndex = 0;
};

struct DefenceInputs {
    float power = 0;
    float plyometric = 0;
    float dexterity = 0;
    float intellect = 0;
    int16_t equipment = 0;
    float buff = 0;
    int16_t reDivision = 0;
    float ratio = 0;
    int32_t tribe = 0;
};

int32_t CalcAttackPower(const AttackInputs& in);
float CalcDefencePower(const DefenceInputs& in);

/// HP points recovered per second at factor 1; the index is cut to 1..221.
float GetHPRecoveryRate(int32_t index);
/// MP points recovered per second at factor 1; the index is cut to 0..260.
float GetMPRecoveryRate(int32_t index);
