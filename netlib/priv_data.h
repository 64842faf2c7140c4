#pragma once

#include <array>
#include <cstdint>
#include <tuple>

#include "netlib/nt_packet.h"
#include "netlib/ole_date_time.h"

/// The own avatar's private statistics, amounts and selected skills, with the values the game derives
/// from them and the equipment bonuses and ratios that enter those formulas.
class TPrivData {
public:
    static constexpr std::int16_t kMaxInventorySlot = 4;

    TPrivData();
    /// Copies every field except the derived values, which start at 0.
    TPrivData(const TPrivData& other);
    /// Copies every field except the derived values, UseSkillGroup and the jewelry and ring ratios.
    TPrivData& operator=(const TPrivData& other);
    virtual ~TPrivData() = default;

    /// Resets the statistics and amounts; the spirit, magic and cure power and the deletion date are kept.
    void Init();

    std::int16_t GetParamPoint() const { return m_nParamPoint; }
    void SetParamPoint(std::int16_t v) { m_nParamPoint = v; }
    float GetPower() const { return m_fPower; }
    void SetPower(float v) { m_fPower = v; }
    float GetIntellect() const { return m_fIntellect; }
    void SetIntellect(float v) { m_fIntellect = v; }
    float GetStaminar() const { return m_fStaminar; }
    void SetStaminar(float v) { m_fStaminar = v; }
    float GetDexterity() const { return m_fDexterity; }
    void SetDexterity(float v) { m_fDexterity = v; }
    float GetPlyometric() const { return m_fPlyometric; }
    void SetPlyometric(float v) { m_fPlyometric = v; }
    float GetKI() const { return m_fKI; }
    void SetKI(float v) { m_fKI = v; }
    std::int16_t GetLevel() const { return m_nLevel; }
    void SetLevel(std::int16_t v) { m_nLevel = v; }
    std::uint64_t GetExp() const { return m_nExp; }
    void SetExp(std::uint64_t v) { m_nExp = v; }
    std::int16_t GetAtkReDivision() const { return m_nAtkReDivision; }
    void SetAtkReDivision(std::int16_t v) { m_nAtkReDivision = v; }
    std::int16_t GetDefReDivision() const { return m_nDefReDivision; }
    void SetDefReDivision(std::int16_t v) { m_nDefReDivision = v; }
    std::int16_t GetIntellectReDivision() const { return m_nIntellectReDivision; }
    void SetIntellectReDivision(std::int16_t v) { m_nIntellectReDivision = v; }
    float GetHP() const { return m_fHP; }
    void SetHP(float v) { m_fHP = v; }
    float GetMP() const { return m_fMP; }
    void SetMP(float v) { m_fMP = v; }
    float GetSP() const { return m_fSP; }
    void SetSP(float v) { m_fSP = v; }
    std::uint64_t GetGold() const { return m_nGold; }
    void SetGold(std::uint64_t v) { m_nGold = v; }
    std::int32_t GetChattingProhibitTime() const { return m_nChattingProhibitTime; }
    void SetChattingProhibitTime(std::int32_t v) { m_nChattingProhibitTime = v; }
    std::int16_t GetMaxInventorySlot() const { return m_nMaxInventorySlot; }
    /// Values above 4 are stored as 4.
    void SetMaxInventorySlot(std::int16_t v) {
        m_nMaxInventorySlot = v <= kMaxInventorySlot ? v : kMaxInventorySlot;
    }
    std::int16_t GetQuizQuest() const { return m_nQuizQuest; }
    void SetQuizQuest(std::int16_t v) { m_nQuizQuest = v; }
    COLEDateTime GetDeleteAvatarDate() const { return m_DeleteAvatarDate; }
    void SetDeleteAvatarDate(const COLEDateTime& v) { m_DeleteAvatarDate = v; }
    std::int32_t GetPKWin() const { return m_nPKWin; }
    void SetPKWin(std::int32_t v) { m_nPKWin = v; }
    std::int32_t GetPKDraw() const { return m_nPKDraw; }
    void SetPKDraw(std::int32_t v) { m_nPKDraw = v; }
    std::int32_t GetPKLoss() const { return m_nPKLoss; }
    void SetPKLoss(std::int32_t v) { m_nPKLoss = v; }
    std::int32_t GetStatCount() const { return m_nStatCount; }
    void SetStatCount(std::int32_t v) { m_nStatCount = v; }
    std::int32_t GetCount() const { return m_nStatCount; }
    void SetCount(std::int32_t v) { m_nStatCount = v; }

    std::int16_t GetUseWeaponIndex() const { return m_nUseWeaponIndex; }
    /// Also selects the skill group: the weapon index mod 10 (sign of the index).
    void SetUseWeaponIndex(std::int16_t w);
    int GetUseSkillGroup() const { return m_nUseSkillGroup; }
    /// The selected skill of the current skill group; 0 when the group is not 1 to 4.
    std::int16_t GetUseSkillIndex() const {
        return GetSelectSkillIndex(static_cast<std::int16_t>(m_nUseSkillGroup));
    }
    /// The selected skill of group n (1 to 4); 0 for any other n.
    std::int16_t GetSelectSkillIndex(std::int16_t n) const;
    /// Stores v (0, or 100 to 1000) as the selected skill of group n (1 to 4); anything else is ignored.
    void SetSelectSkillIndex(std::int16_t n, std::int16_t v);

    std::int16_t GetHPRecovery() const { return m_nHPRecovery; }
    std::int16_t GetMPRecovery() const { return m_nMPRecovery; }
    std::int16_t GetMaxHP() const { return m_nMaxHP; }
    std::int16_t GetMaxMP() const { return m_nMaxMP; }
    std::int16_t GetMaxSP() const { return m_nMaxSP; }
    float GetSpiritPower() const { return m_fSpiritPower; }
    float GetMagicPower() const { return m_fMagicPower; }
    float GetCurePower() const { return m_fCurePower; }

    /// Equipment bonuses to the six statistics, set by the record's owner.
    std::int32_t m_nPowerBonus = 0;
    std::int32_t m_nIntellectBonus = 0;
    std::int32_t m_nStaminarBonus = 0;
    std::int32_t m_nDexterityBonus = 0;
    std::int32_t m_nPlyometricBonus = 0;
    std::int32_t m_nKIBonus = 0;

    float GetTotal_Power() const { return m_fPower + static_cast<float>(m_nPowerBonus); }
    float GetTotal_Intellect() const { return m_fIntellect + static_cast<float>(m_nIntellectBonus); }
    float GetTotal_Staminar() const { return m_fStaminar + static_cast<float>(m_nStaminarBonus); }
    float GetTotal_Dexterity() const { return m_fDexterity + static_cast<float>(m_nDexterityBonus); }
    float GetTotal_Plyometric() const { return m_fPlyometric + static_cast<float>(m_nPlyometricBonus); }
    float GetTotal_KI() const { return m_fKI + static_cast<float>(m_nKIBonus); }

    float GetAtkIncreaseRatio() const { return m_Ring.atk + m_Jewelry.atk; }
    float GetDefIncreaseRatio() const { return m_Ring.def + m_Jewelry.def; }
    float GetCriticalIncreaseRatio() const { return m_Ring.critical + m_Jewelry.critical; }
    void UpdateParamByJewelry(float atk, float def, float critical, float hp, float mp);
    void UpdateParamByRing(float atk, float def, float critical, float hp, float mp);
    /// The jewelry factors, attack, defence, critical, HP, MP (1.0 changes nothing).
    std::array<float, 5> GetJewelryFactors() const {
        return {m_Jewelry.atk, m_Jewelry.def, m_Jewelry.critical, m_Jewelry.hp, m_Jewelry.mp};
    }
    /// The ring sums in the same order.
    std::array<float, 5> GetRingSums() const {
        return {m_Ring.atk, m_Ring.def, m_Ring.critical, m_Ring.hp, m_Ring.mp};
    }

    /// Recompute a maximum for avatar class 1 to 4 (the avatar template id); other classes change nothing.
    void UpdateMaxHP(const std::int16_t& avatarClass);
    void UpdateMaxMP(const std::int16_t& avatarClass);
    void UpdateMaxSP(const std::int16_t& avatarClass);
    void UpdateHPRecovery();
    void UpdateMPRecovery();
    void UpdateSpiritPower();
    void UpdateMagicPower();
    void UpdateCurePower();
    /// Level 20, 80 and 120 open inventory steps 2, 3 and 4; below 20 nothing changes.
    void UpdateMaxInventorySlot();

private:
    struct Ratios {
        float atk = 0.0f;
        float def = 0.0f;
        float critical = 0.0f;
        float hp = 0.0f;
        float mp = 0.0f;
    };

    void CopyStoredFields(const TPrivData& other);

    friend struct NTWireFields<TPrivData>;
    friend CNTPacket& operator>>(CNTPacket& p, TPrivData& r);

    std::int16_t m_nParamPoint = 0;
    float m_fPower = 0.0f;
    float m_fIntellect = 0.0f;
    float m_fStaminar = 0.0f;
    float m_fDexterity = 0.0f;
    float m_fPlyometric = 0.0f;
    float m_fKI = 0.0f;
    std::int16_t m_nLevel = 0;
    std::uint64_t m_nExp = 0;
    std::int16_t m_nAtkReDivision = 0;
    std::int16_t m_nDefReDivision = 0;
    std::int16_t m_nIntellectReDivision = 0;
    float m_fHP = 0.0f;
    float m_fMP = 0.0f;
    float m_fSP = 0.0f;
    std::uint64_t m_nGold = 0;
    std::int32_t m_nChattingProhibitTime = 0;
    std::int16_t m_nUseWeaponIndex = 0;
    std::int32_t m_nUseSkillGroup = 0;
    std::int16_t m_nSelectSkillIndex[4] = {};
    std::int16_t m_nMaxInventorySlot = 0;
    std::int16_t m_nQuizQuest = 0;
    COLEDateTime m_DeleteAvatarDate;
    std::int32_t m_nPKWin = 0;
    std::int32_t m_nPKDraw = 0;
    std::int32_t m_nPKLoss = 0;
    std::int32_t m_nStatCount = 0;
    std::int16_t m_nHPRecovery = 0;
    std::int16_t m_nMPRecovery = 0;
    std::int16_t m_nMaxHP = 0;
    std::int16_t m_nMaxMP = 0;
    std::int16_t m_nMaxSP = 0;
    float m_fSpiritPower = 0.0f;
    float m_fMagicPower = 0.0f;
    float m_fCurePower = 0.0f;
    Ratios m_Jewelry;
    Ratios m_Ring;
};

template <>
struct NTWireFields<TPrivData> {
    static constexpr auto kFields = std::make_tuple(
        &TPrivData::m_nParamPoint, &TPrivData::m_fPower, &TPrivData::m_fIntellect, &TPrivData::m_fStaminar,
        &TPrivData::m_fDexterity, &TPrivData::m_fPlyometric, &TPrivData::m_fKI, &TPrivData::m_nAtkReDivision,
        &TPrivData::m_nDefReDivision, &TPrivData::m_nIntellectReDivision, &TPrivData::m_fHP,
        &TPrivData::m_fMP, &TPrivData::m_fSP, &TPrivData::m_nLevel, &TPrivData::m_nExp, &TPrivData::m_nGold,
        &TPrivData::m_nUseWeaponIndex, &TPrivData::m_nMaxInventorySlot, &TPrivData::m_nQuizQuest,
        &TPrivData::m_DeleteAvatarDate, &TPrivData::m_nPKWin, &TPrivData::m_nPKDraw, &TPrivData::m_nPKLoss,
        &TPrivData::m_nStatCount, &TPrivData::m_nSelectSkillIndex);
};

static_assert(kNTWireMinSize<TPrivData> == 100);

/// The wire fields, then the inventory step limited to 4 as the setter limits it.
CNTPacket& operator>>(CNTPacket& p, TPrivData& r);
