#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "client/base/single_object.h"

class TPrivData;

/// What the combat handlers reach above the session: the damage meter, the duel window's clock of the last
/// hit on a player, the party window's HP bars and the character window's maxima. Until those windows stand,
/// this base keeps what it is told in plain fields, and the maxima are those the own private data derives.
/// The application installs one at start-up.
class CCombatHost {
public:
    struct PartyHit {
        uint32_t m_nAvatarID;
        uint32_t m_nMonsterID;
        int16_t m_nDamage;
        float m_fHP;
    };

    virtual ~CCombatHost() = default;

    virtual bool IsDamageMeterShown() { return m_bMeterShown; }
    virtual void ShowDamageMeter() { m_bMeterShown = true; }
    /// Counts damage on one of the meter's monster templates.
    virtual void AddMeterDamage(int32_t monsterTemplateID, float damage) {
        m_MeterDamage[monsterTemplateID] += damage;
    }
    /// Stamps the time of the latest hit on the own avatar by a player.
    virtual void StampPvpHit() { ++m_nPvpStamps; }
    /// A monster hit another avatar; the party window updates the member's bar when it is one.
    virtual void UpdatePartyMemberHP(uint32_t avatarID, uint32_t monsterID, int16_t damage, float hp) {
        m_PartyHits.push_back({avatarID, monsterID, damage, hp});
    }
    virtual float GetMaxHP(const TPrivData& own);
    virtual float GetMaxMP(const TPrivData& own);
    virtual float GetMaxSP(const TPrivData& own);

    bool m_bMeterShown = false;
    std::map<int32_t, float> m_MeterDamage;
    int32_t m_nPvpStamps = 0;
    std::vector<PartyHit> m_PartyHits;
};

/// The host the application's globals installed, or a test's.
CCombatHost& GetCombatHost();
