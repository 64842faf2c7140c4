#pragma once

#include <cstdint>

#include "client/base/single_object.h"

class TPrivData;

/// The own avatar's maxima as the combat handlers read them for a duel death's penalty. This base answers
/// what the own private data derives, which is what a test without windows needs; the application's host
/// asks the character page, which shows them. The application installs one at start-up.
class CCombatHost {
public:
    virtual ~CCombatHost() = default;

    virtual float GetMaxHP(const TPrivData& own);
    virtual float GetMaxMP(const TPrivData& own);
    virtual float GetMaxSP(const TPrivData& own);
};

/// The host the application's globals installed, or a test's.
CCombatHost& GetCombatHost();
