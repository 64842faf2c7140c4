#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/world/game_rule_data.h"

/// The jewel collections: six jewels worn in the jewelry cells 15 to 20, in that order, complete a
/// collection. The records are the game data's, in load order.
class CJewelMixture {
public:
    using Jewels = std::array<int32_t, 6>;

    explicit CJewelMixture(const std::vector<CJewelMixtureTemplate>& records) : m_Records(records) {}

    /// The first collection, in load order, whose jewels are the six ids in the same order; null when one
    /// of the ids is no jewel or none matches.
    const CJewelMixtureTemplate* FindCollection(const Jewels& ids) const;
    static bool MatchesJewels(const CJewelMixtureTemplate& record, const Jewels& ids);

    // A record's named values.
    enum class Factor { Attack, Defence, Critical, HP, MP };
    /// The factor as the file stores it: four bytes of a float (1.0 changes nothing).
    static float GetFactor(const CJewelMixtureTemplate& record, Factor factor);
    static int32_t GetEffectID(const CJewelMixtureTemplate& record) { return record.m_nValue; }

private:
    const std::vector<CJewelMixtureTemplate>& m_Records;
};
