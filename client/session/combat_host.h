#pragma once

#include <cstdint>

#include "client/base/single_object.h"

class TPrivData;

/// The own avatar's maxima as the combat handlers read them for a duel death's penalty: the application's
/// host asks the character page, which shows them. The application installs one at start-up.
class CCombatHost {
public:
    virtual ~CCombatHost() = default;

    virtual float GetMaxHP(const TPrivData& own) = 0;
    virtual float GetMaxMP(const TPrivData& own) = 0;
    virtual float GetMaxSP(const TPrivData& own) = 0;
};

/// The host the application's globals installed, or a test's.
CCombatHost& GetCombatHost();
