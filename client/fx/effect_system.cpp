/*
 * Keeps the loaded effect groups and runs what is started from them. Starting a group makes one
 * emitter for each root effect; Update advances the emitters, starts the children of those that
 * ended, then advances the particles, and Draw renders what is left. Emitters hold plain pointers
 * to the effects, the particle list and the host, so these have to outlive them.
 */
#include "client/fx/effect_system.h"

#include <GL/gl.h>

#include <algorithm>

#include "client/base/client_log.h"
#include "client/engine/data_file.h"
#include "client/fx/fx_gl.h"
#include "platform/bounded_reader.h"

namespace fx {

namespace {

// Wires the emitter up before it is placed, since AttachToOwner and SetPosition read the effect
// and the former asks the host for entities.
std::unique_ptr<CEffectParticleGroup> NewEmitter(const CEffectInfo& effect, EffectParticleList& particles,
                                                 const CEffectHost& host) {
    auto emitter = std::make_unique<CEffectParticleGroup>();
    emitter->SetInfo(&effect);
    emitter->SetParticleList(&particles);
    emitter->SetHost(&host);
    return emitter;
}

}  // namespace

void StartOnEntity(const CEffectInfoGroup& group, EffectEmitterList& running, EffectParticleList& particles,
                   CEffectHost& host, int32_t kind, int32_t id) {
    for (const CEffectInfo* effect : group.m_Roots) {
        // The sound plays at once, even when the effect has a start delay.
        if (!effect->m_strSound.empty()) host.PlayEffectSound(effect->m_strSound);
        auto emitter = NewEmitter(*effect, particles, host);
        emitter->AttachToOwner(kind, id);
        running.push_back(std::move(emitter));
    }
}

void StartAtPos(const CEffectInfoGroup& group, EffectEmitterList& running, EffectParticleList& particles,
                CEffectHost& host, float x, float y, float z) {
    for (const CEffectInfo* effect : group.m_Roots) {
        if (!effect->m_strSound.empty()) host.PlaySoundAt(effect->m_strSound, x, y, z);
        auto emitter = NewEmitter(*effect, particles, host);
        emitter->SetPosition(x, y, z);
        running.push_back(std::move(emitter));
    }
}

CEffectSystem::CEffectSystem() = default;
CEffectSystem::~CEffectSystem() {
    Clear();
}

void CEffectSystem::SetHost(CEffectHost* host) {
    // Emitters already running keep the host they were made with; children started later get the
    // new one.
    m_pHost = host;
}

void CEffectSystem::Clear() {
    // Emitters and particles point into the groups' effects: they go first.
    m_Particles.clear();
    m_Running.clear();
    m_New.clear();
    m_Finished.clear();
    m_Groups.clear();
}

bool CEffectSystem::LoadEffectFile(const std::string& path, const EffectTextureLookup& textures) {
    platform::FileBytes file;
    if (!engine::LoadDataFile(path, file)) {
        const std::string line = "effect file " + path + ": cannot be read";
        WriteTraceLine(line.c_str());
        return false;
    }
    return LoadEffectBytes(file.Bytes(), path, textures);
}

bool CEffectSystem::LoadEffectBytes(std::span<const uint8_t> bytes, const std::string& name,
                                    const EffectTextureLookup& textures) {
    EffectFile file;
    // Parsed into a local first, so a refused file leaves the groups and the clock period as they
    // were.
    if (!ReadEffectFile(bytes, file, textures, name)) return false;
    // The period is shared by all groups, and the file loaded last decides it.
    m_fClockPeriod = file.m_fClockPeriod;
    for (auto& g : file.m_Groups) m_Groups.push_back(std::move(g));
    return true;
}

const CEffectInfoGroup* CEffectSystem::FindEffectGroup(int32_t id) const {
    // When two groups share an id, the one loaded first is found.
    for (const auto& g : m_Groups)
        if (g->m_nID == id) return g.get();
    return nullptr;
}

void CEffectSystem::AddEffectToEntity(int32_t groupId, int32_t ownerKind, int32_t ownerId) {
    if (const CEffectInfoGroup* g = FindEffectGroup(groupId))
        StartOnEntity(*g, m_Running, m_Particles, GetHost(), ownerKind, ownerId);
}

void CEffectSystem::AddEffectAtPos(int32_t groupId, float x, float y, float z) {
    if (const CEffectInfoGroup* g = FindEffectGroup(groupId))
        StartAtPos(*g, m_Running, m_Particles, GetHost(), x, y, z);
}

void CEffectSystem::Update(float frameTime) {
    const float t = std::min(frameTime, kMaxStep);
    for (auto it = m_Running.begin(); it != m_Running.end();) {
        CEffectParticleGroup& emitter = **it;
        if (emitter.Update(t)) {
            ++it;
            continue;
        }
        // Children inherit the owner, and their sounds are not played here. Start mode 3 continues
        // from where the parent stopped, so that position is set after AttachToOwner, which would
        // overwrite it. They wait in m_New and get their first update in the next frame.
        for (const CEffectInfo* child : emitter.GetInfo()->m_Children) {
            auto next = NewEmitter(*child, m_Particles, GetHost());
            next->AttachToOwner(emitter.m_nOwnerKind, emitter.m_nOwnerID);
            if (child->m_nStartMode == 3) next->m_vPos = emitter.m_vPos;
            m_New.push_back(std::move(next));
        }
        // Stepped on before the splice, which moves the node into m_Finished and would take the
        // iterator along.
        auto ended = it++;
        m_Finished.splice(m_Finished.end(), m_Running, ended);
    }
    // Runs after the emitters, so particles emitted in this frame are already advanced once before
    // they are drawn.
    for (auto it = m_Particles.begin(); it != m_Particles.end();) {
        if ((*it)->Update(t))
            ++it;
        else
            it = m_Particles.erase(it);
    }
    m_Finished.clear();
    m_Running.splice(m_Running.end(), m_New);
    m_fClock += t;
}

void CEffectSystem::Draw() {
    // The clock restarts at zero without keeping the excess: with a period of 0.5, a clock of 0.56
    // becomes 0.
    if (m_fClock >= m_fClockPeriod) m_fClock = 0;
    CFxGL& gl = GetFxGL();
    gl.Enable(GL_TEXTURE_2D);
    gl.Disable(GL_LIGHTING);
    gl.Enable(GL_BLEND);
    for (auto& p : m_Particles) p->Draw();
    gl.Disable(GL_BLEND);
    gl.Flush();
}

}  // namespace fx
