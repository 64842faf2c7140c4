#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "client/base/single_object.h"
#include "client/fx/effect_file.h"
#include "client/fx/effect_host.h"
#include "client/fx/effect_info.h"
#include "client/fx/effect_particle.h"
#include "client/fx/effect_particle_group.h"

namespace fx {

using EffectEmitterList = std::list<std::unique_ptr<CEffectParticleGroup>>;

/// Starts the root effects of a group on an entity or at a position.
void StartOnEntity(const CEffectInfoGroup& group, EffectEmitterList& running, EffectParticleList& particles,
                   CEffectHost& host, int32_t kind, int32_t id);
void StartAtPos(const CEffectInfoGroup& group, EffectEmitterList& running, EffectParticleList& particles,
                CEffectHost& host, float x, float y, float z);

/// The effect groups of the effector files, the running emitters and their live trail particles. Runs on
/// frame time, capped at 0.08 s an update.
class CEffectSystem {
public:
    static constexpr float kMaxStep = 0.08f;

    CEffectSystem();
    virtual ~CEffectSystem();
    CEffectSystem(const CEffectSystem&) = delete;
    CEffectSystem& operator=(const CEffectSystem&) = delete;

    /// The game side the emitters ask for entities and sounds; null uses the installed one. The host
    /// must outlive its installation.
    void SetHost(CEffectHost* host);
    CEffectHost& GetHost() { return m_pHost ? *m_pHost : GetEffectHost(); }

    void Clear();
    /// Reads one effector file (a game-folder name) and appends its groups; false (and a log line) when it
    /// cannot be read or is refused. The texture lookup may be empty.
    bool LoadEffectFile(const std::string& path, const EffectTextureLookup& textures = {});
    /// The same from bytes already in memory.
    bool LoadEffectBytes(std::span<const uint8_t> bytes, const std::string& name,
                         const EffectTextureLookup& textures = {});
    const CEffectInfoGroup* FindEffectGroup(int32_t id) const;
    void AddEffectToEntity(int32_t groupId, int32_t ownerKind, int32_t ownerId);
    void AddEffectAtPos(int32_t groupId, float x, float y, float z);
    void Update(float frameTime);
    void Draw();

    const std::vector<std::unique_ptr<CEffectInfoGroup>>& GetGroups() const { return m_Groups; }
    const EffectEmitterList& GetRunning() const { return m_Running; }
    const EffectParticleList& GetParticles() const { return m_Particles; }
    float GetClock() const { return m_fClock; }
    float GetClockPeriod() const { return m_fClockPeriod; }

private:
    std::vector<std::unique_ptr<CEffectInfoGroup>> m_Groups;
    EffectEmitterList m_Running;
    EffectEmitterList m_New;
    EffectEmitterList m_Finished;
    EffectParticleList m_Particles;
    float m_fClockPeriod = 0.5f;
    float m_fClock = 0;
    /// Null: the installed host.
    CEffectHost* m_pHost = nullptr;
};

/// The client's one effect system, installed by the application's single objects.
inline CEffectSystem& GetEffectSystem() {
    return CSingleObject<CEffectSystem>::Get();
}

}  // namespace fx
