#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/fx/particle_ai.h"

class CEff3DScript;
class CEff3DScriptProp;

/// The 3D effect emitters of the game data, one per emitter template in file order, and the starting of
/// effect scripts on them.
class CParticleManager : public CParticleEmitters {
public:
    CParticleManager() = default;
    ~CParticleManager() override = default;
    CParticleManager(const CParticleManager&) = delete;
    CParticleManager& operator=(const CParticleManager&) = delete;

    void CreateEmitters(size_t count) override;
    CParticleAI* GetEmitter(size_t index) override;
    size_t GetCount() const { return m_Emitters.size(); }
    /// The first emitter with that id, or null.
    CParticleAI* FindEmitter(int32_t id);

    /// The game side every emitter asks for entities; null the installed one. Must outlive its use.
    void SetHost(fx::CEffectHost* host);
    /// The effect scripts that particles start by id; null: none. Must outlive its use.
    void SetScripts(const CEff3DScriptProp* scripts) { m_pScripts = scripts; }

    /// Plays the script's sound, then sets and activates each listed emitter between the two anchors.
    void StartEffectScript(const CEff3DScript& script, const EffectAnchor& source,
                           const EffectAnchor& target);
    /// The same for a script of the installed store; false when there is none with that id.
    bool StartEffectScript(int32_t scriptId, const EffectAnchor& source, const EffectAnchor& target);
    /// Starts the script between two entities, each emitter placed by its placement mode.
    void StartEntityEffect(const CEff3DScript& script, int32_t kindA, int32_t idA, int32_t kindB, int32_t idB,
                           float offsetX, float offsetY, float offsetZ);
    /// The frame: every emitter updates, then draws.
    void UpdateAndDraw(float seconds);

private:
    std::vector<CParticleAI> m_Emitters;
    fx::CEffectHost* m_pHost = nullptr;
    const CEff3DScriptProp* m_pScripts = nullptr;
};
