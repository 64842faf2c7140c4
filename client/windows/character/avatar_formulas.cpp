/*
 * Works out the character page's attack, defence and recovery numbers from plain inputs. Attack
 * and defence take the same path: the flat parts are added and wrapped to 16 bits, a weighted
 * share of the stats is added and wrapped again, and the ratio multiplies the result. The recovery
 * rates come from two tables that are built on first use and then kept, with the index clamped
 * before each lookup.
 */
#include "client/windows/character/avatar_formulas.h"

#include <algorithm>
#include <array>

#include "netlib/saturating.h"

namespace {

// Keeps the low 16 bits as a signed number: 33000 becomes 33000 - 65536 = -32536.
int16_t FormulaWrap16(int32_t v) {
    return static_cast<int16_t>(v);
}

/// FormulaHundredths as the float nearest to the decimal.
float FormulaHundredths(int32_t n) {
    return static_cast<float>(static_cast<double>(n) / 100.0);
}

// The tribe and the weapon index pick the weights; a pair without a case gives 0, which leaves
// only the flat parts. For tribe 1 with index 11, power 100, dexterity 50 and ki 20 give about 20
// + 30 + 4 = 54.
int32_t FormulaAttackShare(const AttackInputs& in) {
    const float p = in.power, y = in.plyometric, d = in.dexterity, i = in.intellect, k = in.ki;
    switch (in.tribe) {
        case 1:
            switch (in.weaponIndex) {
                case 11:
                    return SaturatingCast<int32_t>(0.2f * p + 0.6f * d + 0.2f * k);
                case 12:
                    return SaturatingCast<int32_t>(0.5f * p + 0.3f * y + 0.2f * k);
                case 13:
                    return SaturatingCast<int32_t>(0.4f * p + 0.6f * y + 0.1f * k);
                default:
                    return 0;
            }
        case 2:
            switch (in.weaponIndex) {
                case 11:
                    return SaturatingCast<int32_t>(0.5f * p + 0.1f * y + 0.1f * k);
                case 12:
                    return SaturatingCast<int32_t>(0.3f * p + 0.5f * d + 0.2f * k);
                case 13:
                    return SaturatingCast<int32_t>(0.3f * p + 0.5f * y + 0.1f * k);
                default:
                    return 0;
            }
        case 3:
            switch (in.weaponIndex) {
                case 11:
                case 12:
                case 14:
                    return SaturatingCast<int32_t>(0.6f * y + i + 0.1f * k);
                case 13:
                    return SaturatingCast<int32_t>(0.4f * i);
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

int32_t FormulaDefenceShare(const DefenceInputs& in) {
    const float p = in.power, y = in.plyometric, d = in.dexterity, i = in.intellect;
    switch (in.tribe) {
        case 1:
            return SaturatingCast<int32_t>(0.3f * p + 0.3f * d + 0.3f * y);
        case 2:
            return SaturatingCast<int32_t>(0.4f * p + 0.3f * d + 0.3f * y);
        case 3:
            return SaturatingCast<int32_t>(0.5f * p + 0.3f * i + 0.5f * y);
        default:
            return 0;
    }
}

constexpr int32_t kFormulaHPEntries = 221;
constexpr int32_t kFormulaMPEntries = 261;

std::array<float, kFormulaHPEntries + 1> FormulaHPTable() {
    std::array<float, kFormulaHPEntries + 1> t{};
    for (int32_t n = 1; n <= kFormulaHPEntries; ++n) {
        if (n <= 3)
            t[n] = FormulaHundredths(20);
        else if (n <= 10)
            t[n] = FormulaHundredths(30);
        else if (n <= 15)
            t[n] = FormulaHundredths(40);
        else
            t[n] = FormulaHundredths(45 + 5 * ((n - 16) / 5));
    }
    return t;
}

// Entry 0 is a real entry here and means no recovery. From 26 to 195 the rate grows by 0.05 every
// ten entries, from 0.50 to 1.30; the bands above are set one by one up to 1.60.
std::array<float, kFormulaMPEntries> FormulaMPTable() {
    std::array<float, kFormulaMPEntries> t{};
    for (int32_t n = 1; n < kFormulaMPEntries; ++n) {
        int32_t h = 0;
        if (n <= 6)
            h = 20;
        else if (n <= 11)
            h = 30;
        else if (n <= 16)
            h = 40;
        else if (n <= 25)
            h = 45;
        else if (n <= 195)
            h = 50 + 5 * ((n - 26) / 10);
        else if (n <= 215)
            h = 135;
        else if (n <= 225)
            h = 140;
        else if (n <= 235)
            h = 145;
        else if (n <= 245)
            h = 150;
        else
            h = 160;
        t[n] = FormulaHundredths(h);
    }
    return t;
}

}  // namespace

int32_t CalcAttackPower(const AttackInputs& in) {
    const int16_t base = FormulaWrap16(
        SaturatingCast<int32_t>(in.weapon + in.skill + in.buff + static_cast<float>(in.reDivision)));
    // The wrap comes before the ratio: base 32000 and share 1000 turn negative first and are then
    // multiplied. The product itself is not wrapped to 16 bits.
    const int16_t sum = FormulaWrap16(SaturatingAdd<int32_t>(base, FormulaAttackShare(in)));
    return SaturatingCast<int32_t>(static_cast<float>(sum) * in.ratio);
}

float CalcDefencePower(const DefenceInputs& in) {
    const int16_t base = FormulaWrap16(SaturatingCast<int32_t>(static_cast<float>(in.equipment) + in.buff +
                                                               static_cast<float>(in.reDivision)));
    const int16_t sum = FormulaWrap16(SaturatingAdd<int32_t>(base, FormulaDefenceShare(in)));
    // Stays a float, unlike the attack, so the caller does the conversion to a whole number.
    return static_cast<float>(sum) * in.ratio;
}

float GetHPRecoveryRate(int32_t index) {
    static const std::array<float, kFormulaHPEntries + 1> table = FormulaHPTable();
    return table[static_cast<size_t>(std::clamp(index, 1, kFormulaHPEntries))];
}

float GetMPRecoveryRate(int32_t index) {
    static const std::array<float, kFormulaMPEntries> table = FormulaMPTable();
    return table[static_cast<size_t>(std::clamp(index, 0, kFormulaMPEntries - 1))];
}
