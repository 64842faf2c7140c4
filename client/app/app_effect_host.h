#pragma once

#include "client/fx/effect_host.h"

/// What the effect system takes from the application: whether a client session exists, and the effect
/// sounds of the game data's sound manager. The session's entities do not answer as effect owners yet, so
/// an emitter started on an entity finds no owner and ends at once; one started at a position runs.
class CAppEffectHost : public fx::CEffectHost {
public:
    bool HasSession() const override;
    void PlayEffectSound(const std::string& name) override;
    void PlaySoundAt(const std::string& name, float x, float y, float z) override;
};
