/*
 * Owns the effect emitters and starts effect scripts on them. A script is a sound and a list of
 * emitter ids; starting one plays the sound through the host, then gives each emitter it finds a
 * source and a target anchor and activates it. From then on UpdateAndDraw carries the emitters
 * forward frame by frame. Emitters must be created before a script can start any.
 */
#include "client/fx/particle_manager.h"

#include "client/fx/effect_host.h"
#include "client/fx/effect_template.h"

// Replaces the whole set, so pointers handed out earlier by GetEmitter or FindEmitter no longer
// hold. The host is passed on here as well, which lets SetHost come before or after this call.
void CParticleManager::CreateEmitters(size_t count) {
    m_Emitters.clear();
    m_Emitters.resize(count);
    for (CParticleAI& e : m_Emitters) e.SetHost(m_pHost);
}

CParticleAI* CParticleManager::GetEmitter(size_t index) {
    return index < m_Emitters.size() ? &m_Emitters[index] : nullptr;
}

CParticleAI* CParticleManager::FindEmitter(int32_t id) {
    for (CParticleAI& e : m_Emitters)
        if (e.GetId() == id) return &e;
    return nullptr;
}

void CParticleManager::SetHost(fx::CEffectHost* host) {
    m_pHost = host;
    for (CParticleAI& e : m_Emitters) e.SetHost(host);
}

void CParticleManager::StartEffectScript(const CEff3DScript& script, const EffectAnchor& source,
                                         const EffectAnchor& target) {
    if (!script.m_strSound.empty() && m_pHost) m_pHost->PlayEffectSound(script.m_strSound);
    // An id without an emitter is skipped and the rest of the script still starts.
    for (int32_t id : script.m_EmitterIDs) {
        if (CParticleAI* e = FindEmitter(id)) {
            e->SetSourceTarget(source, target);
            e->Activate();
        }
    }
}

bool CParticleManager::StartEffectScript(int32_t scriptId, const EffectAnchor& source,
                                         const EffectAnchor& target) {
    const CEff3DScript* script = m_pScripts ? m_pScripts->GetScript(scriptId) : nullptr;
    if (!script) return false;
    StartEffectScript(*script, source, target);
    return true;
}

void CParticleManager::StartEntityEffect(const CEff3DScript& script, int32_t kindA, int32_t idA,
                                         int32_t kindB, int32_t idB, float offsetX, float offsetY,
                                         float offsetZ) {
    if (!script.m_strSound.empty() && m_pHost) m_pHost->PlayEffectSound(script.m_strSound);
    // Builds the anchor on entity B or A, with the caller's offset or with the default position.
    auto anchor = [&](bool b, bool withOffset) {
        EffectAnchor a;
        a.m_nKind = b ? kindB : kindA;
        a.m_nID = b ? idB : idA;
        if (withOffset) a.x = offsetX, a.y = offsetY, a.z = offsetZ;
        return a;
    };
    for (int32_t id : script.m_EmitterIDs) {
        CParticleAI* e = FindEmitter(id);
        if (!e) continue;
        EffectAnchor source, target;
        // The mode picks which entity is source and which is target, and whether both take the
        // offset. Mode 2 runs from A to B, while mode 6 runs from B to A with the offset on both
        // ends. An unlisted mode keeps two default anchors.
        switch (e->GetParams().m_nPlacementMode) {
            case 0:
                source = anchor(false, false), target = anchor(false, false);
                break;
            case 1:
                source = anchor(false, true), target = anchor(false, true);
                break;
            case 2:
                source = anchor(false, false), target = anchor(true, false);
                break;
            case 3:
                source = anchor(false, true), target = anchor(true, true);
                break;
            case 4:
                source = anchor(true, false), target = anchor(true, false);
                break;
            case 5:
                source = anchor(true, false), target = anchor(false, false);
                break;
            case 6:
                source = anchor(true, true), target = anchor(false, true);
                break;
            default:
                break;
        }
        e->SetSourceTarget(source, target);
        e->Activate();
    }
}

void CParticleManager::UpdateAndDraw(float seconds) {
    for (CParticleAI& e : m_Emitters) {
        // The manager passes itself so that a particle can start a script in the middle of the
        // pass. An emitter activated that way is updated this frame if it stands later in the
        // list, otherwise in the next. The set must not be recreated during this loop.
        e.Update(seconds, this);
        e.Draw();
    }
}
