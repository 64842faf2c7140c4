#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "client/fx/effect_template.h"
#include "client/fx/particle.h"

namespace testsupport {

/// Empty particle presets of the given ids, installed as the particle system's presets for the life of the
/// object; the store installed before is put back after, so no test leaves its store behind for the next.
class ScopedParticlePresets {
public:
    explicit ScopedParticlePresets(std::initializer_list<int32_t> ids)
        : m_pPrevious(fx::GetParticlePresets()) {
        for (int32_t id : ids) {
            auto preset = std::make_unique<CEffectTemplate>();
            preset->m_nID = id;
            m_Presets.Add(std::move(preset));
        }
        fx::SetParticlePresets(&m_Presets);
    }
    ~ScopedParticlePresets() { fx::SetParticlePresets(m_pPrevious); }
    ScopedParticlePresets(const ScopedParticlePresets&) = delete;
    ScopedParticlePresets& operator=(const ScopedParticlePresets&) = delete;

private:
    const CEffectProp* m_pPrevious;
    CEffectProp m_Presets;
};

}  // namespace testsupport
