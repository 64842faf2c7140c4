/*
 * Holds one avatar's statistics and computes maxima, recoveries and powers from them. Setters, the
 * equipment bonuses and a packet fill the inputs; the Update methods then combine each statistic
 * with its bonus and store a result that the getters return. Nothing recomputes by itself, so the
 * matching Update method has to run after an input changes. Maxima and recoveries are 16-bit
 * integers, while the three powers stay floats.
 */
#include "netlib/priv_data.h"

#include "netlib/saturating.h"

namespace {

// A derived value is stored truncated toward zero, held at the nearest 16-bit limit.
std::int16_t ToI16(float v) {
    // For example 99.9 becomes 99 and 40000.0 becomes 32767.
    return SaturatingCast<std::int16_t>(v);
}

bool IsClass(std::int16_t c) {
    return c >= 1 && c <= 4;
}

}  // namespace

TPrivData::TPrivData() {
    // Init replaces some of the zero defaults of the members: level 1, weapon 11 and neutral
    // ratios.
    Init();
}

TPrivData::TPrivData(const TPrivData& other) {
    // The derived values are left at their member defaults of 0, so run the Update methods before
    // reading a maximum from a copy.
    CopyStoredFields(other);
    m_nUseSkillGroup = other.m_nUseSkillGroup;
    m_Jewelry = other.m_Jewelry;
    m_Ring = other.m_Ring;
}

TPrivData& TPrivData::operator=(const TPrivData& other) {
    if (this != &other) CopyStoredFields(other);
    return *this;
}

// Both copy paths go through this list, so a new stored field must be added here or copies lose
// it.
void TPrivData::CopyStoredFields(const TPrivData& o) {
    m_nParamPoint = o.m_nParamPoint;
    m_fPower = o.m_fPower;
    m_fIntellect = o.m_fIntellect;
    m_fStaminar = o.m_fStaminar;
    m_fDexterity = o.m_fDexterity;
    m_fPlyometric = o.m_fPlyometric;
    m_fKI = o.m_fKI;
    m_nLevel = o.m_nLevel;
    m_nExp = o.m_nExp;
    m_nAtkReDivision = o.m_nAtkReDivision;
    m_nDefReDivision = o.m_nDefReDivision;
    m_nIntellectReDivision = o.m_nIntellectReDivision;
    m_fHP = o.m_fHP;
    m_fMP = o.m_fMP;
    m_fSP = o.m_fSP;
    m_nGold = o.m_nGold;
    m_nChattingProhibitTime = o.m_nChattingProhibitTime;
    m_nUseWeaponIndex = o.m_nUseWeaponIndex;
    for (int i = 0; i < 4; ++i) m_nSelectSkillIndex[i] = o.m_nSelectSkillIndex[i];
    m_nMaxInventorySlot = o.m_nMaxInventorySlot;
    m_nQuizQuest = o.m_nQuizQuest;
    m_DeleteAvatarDate = o.m_DeleteAvatarDate;
    m_nPKWin = o.m_nPKWin;
    m_nPKDraw = o.m_nPKDraw;
    m_nPKLoss = o.m_nPKLoss;
    m_nStatCount = o.m_nStatCount;
    m_nPowerBonus = o.m_nPowerBonus;
    m_nIntellectBonus = o.m_nIntellectBonus;
    m_nStaminarBonus = o.m_nStaminarBonus;
    m_nDexterityBonus = o.m_nDexterityBonus;
    m_nPlyometricBonus = o.m_nPlyometricBonus;
    m_nKIBonus = o.m_nKIBonus;
}

void TPrivData::Init() {
    m_nParamPoint = 0;
    m_fPower = m_fIntellect = m_fStaminar = m_fDexterity = m_fPlyometric = m_fKI = 0.0f;
    m_nLevel = 1;
    m_nExp = 0;
    m_nAtkReDivision = m_nDefReDivision = m_nIntellectReDivision = 1;
    m_fHP = m_fMP = m_fSP = 0.0f;
    m_nGold = 0;
    m_nChattingProhibitTime = 0;
    // Weapon 11 and skill group 1 belong together, as 11 % 10 is 1.
    m_nUseWeaponIndex = 11;
    m_nUseSkillGroup = 1;
    for (std::int16_t& s : m_nSelectSkillIndex) s = 0;
    m_nMaxInventorySlot = 1;
    m_nQuizQuest = 101;
    m_nPKWin = m_nPKDraw = m_nPKLoss = m_nStatCount = 0;
    m_nHPRecovery = m_nMPRecovery = m_nMaxHP = m_nMaxMP = m_nMaxSP = 0;
    m_nPowerBonus = m_nIntellectBonus = m_nStaminarBonus = m_nDexterityBonus = m_nPlyometricBonus =
        m_nKIBonus = 0;
    // The two ratios are added before use, so jewelry starts at 1 and ring at 0: the sum of 1
    // leaves the formulas unchanged, and a ring value of 0.05 gives 1.05.
    m_Jewelry = Ratios{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    m_Ring = Ratios{};
}

void TPrivData::SetUseWeaponIndex(std::int16_t w) {
    m_nUseWeaponIndex = w;
    // Weapon 23 selects group 3. Weapon 20 gives 0 and -13 gives -3, for which GetUseSkillIndex
    // returns 0.
    m_nUseSkillGroup = w % 10;
}

std::int16_t TPrivData::GetSelectSkillIndex(std::int16_t n) const {
    // Groups count from 1 and the array from 0, so this check also guards the n - 1 below.
    if (n < 1 || n > 4) return 0;
    return m_nSelectSkillIndex[n - 1];
}

void TPrivData::SetSelectSkillIndex(std::int16_t n, std::int16_t v) {
    if (n < 1 || n > 4) return;
    // Zero clears the selection; a value such as 50 leaves the earlier one in place.
    if (v != 0 && (v < 100 || v > 1000)) return;
    m_nSelectSkillIndex[n - 1] = v;
}

void TPrivData::UpdateParamByJewelry(float atk, float def, float critical, float hp, float mp) {
    m_Jewelry = Ratios{atk, def, critical, hp, mp};
}

void TPrivData::UpdateParamByRing(float atk, float def, float critical, float hp, float mp) {
    m_Ring = Ratios{atk, def, critical, hp, mp};
}

// Single precision, in the order written; the bonus enters as a float before the statistic.
void TPrivData::UpdateMaxHP(const std::int16_t& avatarClass) {
    // An unknown class keeps the previous maximum, and past this check the default case below can
    // only mean class 4.
    if (!IsClass(avatarClass)) return;
    const float level = static_cast<float>(m_nLevel);
    float base = 0.0f;
    switch (avatarClass) {
        case 1:
            base = level * 5.0f + 50.0f;
            break;
        case 2:
            base = level * 6.0f + 60.0f;
            break;
        case 3:
            base = level * 5.0f + 40.0f;
            break;
        default:
            base = level * 0.7f + 50.0f;
            break;
    }
    const float st = static_cast<float>(m_nStaminarBonus) + m_fStaminar;
    // Class 1 at level 10 has a base of 100; total staminar 25 adds 55 and a division of 1 makes
    // 156. A ratio sum of 1.5 gives 234.
    m_nMaxHP = ToI16((base + st * 2.2f + static_cast<float>(m_nDefReDivision)) * (m_Ring.hp + m_Jewelry.hp));
}

void TPrivData::UpdateMaxMP(const std::int16_t& avatarClass) {
    if (!IsClass(avatarClass)) return;
    const float level = static_cast<float>(m_nLevel);
    float base = 0.0f;
    switch (avatarClass) {
        case 1:
            base = level * 5.0f + 50.0f;
            break;
        case 2:
            base = level * 4.0f + 40.0f;
            break;
        case 3:
            base = level * 6.0f + 60.0f;
            break;
        default:
            base = level * 0.7f + 50.0f;
            break;
    }
    const float it = static_cast<float>(m_nIntellectBonus) + m_fIntellect;
    // Intellect enters unweighted: class 3 at level 10 with total intellect 25 and division 1 gets
    // 120 + 25 + 1 = 146 before the ratios.
    m_nMaxMP = ToI16((base + it + static_cast<float>(m_nIntellectReDivision)) * (m_Ring.mp + m_Jewelry.mp));
}

void TPrivData::UpdateMaxSP(const std::int16_t& avatarClass) {
    if (!IsClass(avatarClass)) return;
    const float level = static_cast<float>(m_nLevel);
    const float base = avatarClass <= 2 ? level * 0.5f + 80.0f : level * 0.5f + 90.0f;
    const float st = static_cast<float>(m_nStaminarBonus) + m_fStaminar;
    // No equipment ratio applies here. Level 10, total staminar 25 and division 1 give 111 for
    // classes 1 and 2, 121 for 3 and 4.
    m_nMaxSP = ToI16(base + st + static_cast<float>(m_nDefReDivision));
}

void TPrivData::UpdateHPRecovery() {
    const float st = static_cast<float>(m_nStaminarBonus) + m_fStaminar;
    m_nHPRecovery = ToI16(st + static_cast<float>(m_nDefReDivision));
}

void TPrivData::UpdateMPRecovery() {
    const float kt = static_cast<float>(m_nKIBonus) + m_fKI;
    const float it = static_cast<float>(m_nIntellectBonus) + m_fIntellect;
    m_nMPRecovery = ToI16(kt + it);
}

void TPrivData::UpdateSpiritPower() {
    const float kt = static_cast<float>(m_nKIBonus) + m_fKI;
    const float it = static_cast<float>(m_nIntellectBonus) + m_fIntellect;
    // Totals of 10 KI and 25 intellect give 8 + 50 = 58, kept as a float without the 16-bit limit.
    m_fSpiritPower = kt * 0.8f + it * 2.0f;
}

void TPrivData::UpdateMagicPower() {
    const float kt = static_cast<float>(m_nKIBonus) + m_fKI;
    const float it = static_cast<float>(m_nIntellectBonus) + m_fIntellect;
    const float yt = static_cast<float>(m_nPlyometricBonus) + m_fPlyometric;
    m_fMagicPower = (kt * 1.6f + it) + yt * 0.5f;
}

void TPrivData::UpdateCurePower() {
    const float kt = static_cast<float>(m_nKIBonus) + m_fKI;
    const float it = static_cast<float>(m_nIntellectBonus) + m_fIntellect;
    m_fCurePower = kt * 0.9f + it;
}

void TPrivData::UpdateMaxInventorySlot() {
    // The highest threshold is tested first; with 20 first, level 120 would stop at step 2.
    if (m_nLevel >= 120) {
        SetMaxInventorySlot(4);
    } else if (m_nLevel >= 80) {
        SetMaxInventorySlot(3);
    } else if (m_nLevel >= 20) {
        SetMaxInventorySlot(2);
    }
}

// The fields arrive in the order of NTWireFields, which lists no derived value, so the Update
// methods have to run after a read.
CNTPacket& operator>>(CNTPacket& p, TPrivData& r) {
    // The step is kept as the server sent it; code that turns it into inventory pages bounds it there.
    NTReadFields(p, r);
    return p;
}
