#pragma once

#include <cstdint>

#include "client/base/single_object.h"

class TPrivData;

/// The own avatar's maxima as the combat handlers read them for a duel death's penalty. The damage meter,
/// the duel clock and the party bars are windows the handlers reach through the window families; the
/// maxima stay here because the character window that will show them is not built: until it is, this base
/// answers what the own private data derives. The application installs one at start-up.
class CCombatHost {
public:
    virtual ~CCombatHost() = default;

    virtual float GetMaxHP(const TPrivData& own);
    virtual float GetMaxMP(const TPrivData& own);
    virtual float GetMaxSP(const TPrivData& own);
};

/// The host the application's globals installed, or a test's.
CCombatHost& GetCombatHost();
