#pragma once

#include "client/session/combat_host.h"

/// The combat handlers' maxima as the character page answers them.
class CAppCombatHost : public CCombatHost {
public:
    float GetMaxHP(const TPrivData& own) override;
    float GetMaxMP(const TPrivData& own) override;
    float GetMaxSP(const TPrivData& own) override;
};
