/*
 * Runs one emitter of an effect: it takes a start point from an entity or a fixed position, waits,
 * travels and fills a shared list with particles whose values are drawn from the effect's ranges.
 * SetInfo has to come before AttachToOwner or SetPosition, which read the effect and draw the
 * duration and lift. Update then drives the rest, with Move setting the position and velocity that
 * Emit copies into new particles.
 */
#include "client/fx/effect_particle_group.h"

#include <algorithm>
#include <cmath>

#include "client/fx/effect_host.h"
#include "client/fx/effect_info.h"
#include "client/fx/effect_particle.h"
#include "platform/game_random.h"

namespace fx {

namespace {

constexpr float kEmitterMaxStep = 0.08f;
// The effector data gives its angles in degrees and turns them into radians with this factor.
constexpr float kDataDegrees = 57.297f;

float Draw16(const EffectRange& r) {
    return DrawRange16(r.m_fMin, r.m_fMax);
}

// The i-th of a batch of n spread evenly over the range when the effect asks for it, else a 1/16 draw.
float DrawBatch(const EffectRange& r, uint8_t even, int32_t i, int32_t n) {
    // Dividing by n rather than n - 1 leaves the maximum out, so a full circle has no doubled
    // direction: 0 to 360 with n = 4 gives 0, 90, 180 and 270.
    if (even && r.m_fMax != r.m_fMin)
        return r.m_fMin + static_cast<float>(i) * ((r.m_fMax - r.m_fMin) / static_cast<float>(n));
    return Draw16(r);
}

float& Axis(OPENGLVECTOR3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

}  // namespace

// Draws in steps of 1/32 and leaves max out: 1 to 2 gives k = 32 and at most 1 + 31/32 = 1.96875.
// A range narrower than one step gives min.
float DrawRange32(float min, float max) {
    if (max == min) return max;
    int k = static_cast<int>((max - min) * 32.0f);
    if (k == 0) k = 1;
    // A reversed range gives a negative k: draw over its size and keep the sign, never a remainder by zero.
    const int r = k > 0 ? game_rand() % k : -(game_rand() % -k);
    return min + static_cast<float>(r) * 0.03125f;
}

float DrawRange16(float min, float max) {
    if (max == min) return max;
    const int k = static_cast<int>((max - min) * 16.0f);
    // Unlike DrawRange32, a range narrower than one step returns here without calling game_rand.
    if (k == 0) return min;
    const int r = k > 0 ? game_rand() % k : -(game_rand() % -k);
    return min + static_cast<float>(r) * 0.0625f;
}

CEffectParticleGroup::CEffectParticleGroup() : m_pFinished(std::make_shared<bool>(false)) {}

bool CEffectParticleGroup::HasSession() const {
    return m_pHost && m_pHost->HasSession();
}

const CEffectOwner* CEffectParticleGroup::Find(int32_t kind, int32_t id) const {
    return m_pHost ? m_pHost->FindOwner(kind, id) : nullptr;
}

// Fixes the owner, the target, the start position and the run's duration and lift. The owner's
// position is read only here, so the emitter does not follow an owner that walks on. Without a
// session only the kind and id are stored.
void CEffectParticleGroup::AttachToOwner(int32_t kind, int32_t id) {
    m_nOwnerKind = kind;
    m_nOwnerID = id;
    if (!HasSession()) return;
    auto arrivedAll = [&] { m_bArrived[0] = m_bArrived[1] = m_bArrived[2] = true; };
    auto targetPos = [&](int32_t targetKind, int32_t targetId) {
        const CEffectOwner* t = Find(targetKind, targetId);
        return t ? t->GetEffectPos() : m_vOwnerPos;
    };
    if (kind == kEffectAvatar || kind == kEffectMonster || kind == kEffectNpc) {
        const CEffectOwner* owner = Find(kind, id);
        if (!owner) {
            // With all three axes marked as arrived, an emitter whose owner is not found ends
            // after its delay without emitting.
            arrivedAll();
            return;
        }
        // Set before the target lookups, because targetPos falls back to this position.
        m_vOwnerPos = owner->GetEffectPos();
        if (kind == kEffectAvatar) {
            m_nTargetID = owner->GetTargetID();
            if (owner->GetTargetKind() == 1) {
                m_nTargetKind = kEffectMonster;
                m_vTargetPos = targetPos(kEffectMonster, m_nTargetID);
            } else if (owner->GetTargetKind() == 2) {
                m_nTargetKind = kEffectAvatar;
                m_vTargetPos = targetPos(kEffectAvatar, m_nTargetID);
            }
        } else if (kind == kEffectMonster) {
            if (owner->GetTargetAvatarID() != -1) {
                m_nTargetKind = kEffectAvatar;
                m_nTargetID = owner->GetTargetAvatarID();
            } else {
                m_nTargetKind = kEffectMonster;
                m_nTargetID = owner->GetTargetMonsterID();
            }
            m_vTargetPos = targetPos(m_nTargetKind, m_nTargetID);
        } else {
            m_nTargetKind = kEffectNpc;
            m_nTargetID = id;
            m_vTargetPos = m_vOwnerPos;
        }
    }
    const CEffectInfo& e = *m_pEffect;
    switch (e.m_nStartMode) {
        case 0:
        case 3:
            m_vPos = m_vOwnerPos;
            break;
        case 1:
            m_vPos = m_vTargetPos;
            break;
        case 2:
            m_vPos = {(m_vOwnerPos.x + m_vTargetPos.x) / 2, (m_vOwnerPos.y + m_vTargetPos.y) / 2,
                      (m_vOwnerPos.z + m_vTargetPos.z) / 2};
            break;
        default:
            m_vPos = {};
            break;
    }
    if (e.m_nStartMode >= 0 && e.m_nStartMode <= 3) m_vPos.y += e.m_fStartHeight;
    m_fDuration = DrawRange32(e.m_Duration.m_fMin, e.m_Duration.m_fMax);
    m_fLift = DrawRange32(e.m_EmitterLift.m_fMin, e.m_EmitterLift.m_fMax);
}

void CEffectParticleGroup::SetPosition(float x, float y, float z) {
    const CEffectInfo& e = *m_pEffect;
    m_vPos = {x, y + e.m_fStartHeight, z};
    m_fDuration = DrawRange32(e.m_Duration.m_fMin, e.m_Duration.m_fMax);
    m_fLift = DrawRange32(e.m_EmitterLift.m_fMin, e.m_EmitterLift.m_fMax);
}

bool CEffectParticleGroup::Update(float time) {
    const float t = std::min(kEmitterMaxStep, time);
    if (!HasSession()) {
        *m_pFinished = true;
        return false;
    }
    const CEffectInfo& e = *m_pEffect;
    // The update that completes the delay only counts time, and the excess is dropped: a delay of
    // 0.1 with steps of 0.04 returns here three times and starts on the fourth update.
    if (m_fWaited < e.m_fStartDelay) {
        m_fWaited += t;
        return true;
    }
    m_fElapsed += t;
    // End modes 0 and 2 stop on time, modes 1 and 2 on arrival in Move, so mode 2 ends at
    // whichever comes first.
    if ((e.m_nEndMode == 0 || e.m_nEndMode == 2) && m_fElapsed > m_fDuration) {
        *m_pFinished = true;
        return false;
    }
    // An emitter that never arrives (speed 0, or an end mode without an end) runs until its owner was not
    // in scope at its start or the session is gone: a standing aura stays as long as it is meant to.
    if (Move(t)) {
        *m_pFinished = true;
        return false;
    }
    m_fEmitTimer += t;
    // The interval starts at 0, so the first timed step past the delay emits at once. An update
    // emits at most one batch, and the timer restarts from zero: an interval of 0.1 with steps of
    // 0.04 emits on every third update.
    if (m_fEmitTimer > m_fEmitInterval) {
        m_fEmitTimer = 0;
        m_fEmitInterval = Draw16(e.m_EmitInterval);
        Emit();
    }
    return true;
}

bool CEffectParticleGroup::Move(float time) {
    const float t = std::min(kEmitterMaxStep, time);
    const CEffectInfo& e = *m_pEffect;
    // Looked up anew on each call, so a moving target is followed. A lost avatar or monster is
    // replaced by the owner's position, while a lost NPC keeps its last known one.
    if (m_nTargetKind == kEffectAvatar || m_nTargetKind == kEffectMonster) {
        const CEffectOwner* target = Find(m_nTargetKind, m_nTargetID);
        m_vTargetPos = target ? target->GetEffectPos() : m_vOwnerPos;
    } else if (m_nTargetKind == kEffectNpc) {
        if (const CEffectOwner* npc = Find(kEffectNpc, m_nTargetID)) m_vTargetPos = npc->GetEffectPos();
    }
    OPENGLVECTOR3 dest;
    switch (e.m_nDestMode) {
        case 1:
            dest = m_vTargetPos;
            break;
        case 2:
            dest = {(m_vOwnerPos.x + m_vTargetPos.x) / 2, (m_vOwnerPos.y + m_vTargetPos.y) / 2,
                    (m_vOwnerPos.z + m_vTargetPos.z) / 2};
            break;
        default:
            // Destination modes other than 1 and 2 head for the owner, as mode 0 does.
            dest = m_vOwnerPos;
            break;
    }
    dest.y += e.m_fDestHeight;
    // Tested before the step, so the call that marks the last axis still returns false and Update
    // may emit once more at the final position.
    if (m_bArrived[0] && m_bArrived[1] && m_bArrived[2]) return true;

    OPENGLVECTOR3 delta{dest.x - m_vPos.x, dest.y - m_vPos.y, dest.z - m_vPos.z};
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    OPENGLVECTOR3 dir = delta;
    if (length > 0) dir = {delta.x / length, delta.y / length, delta.z / length};
    for (int i = 0; i < 3; ++i) {
        const float step = Axis(dir, i) * t * e.m_fTravelSpeed;
        const float d = Axis(delta, i);
        // Squares compare the sizes whatever the signs. An axis with no distance left counts as
        // reached, even at speed 0.
        if (step * step < d * d) {
            Axis(m_vPos, i) += step;
        } else {
            // Stops one unit short along the direction of travel: heading straight along x from
            // 8.5 to 10 with a step of 2, x becomes 10 - 1 = 9.
            Axis(m_vPos, i) = Axis(dest, i) - Axis(dir, i);
            if (e.m_nEndMode == 1 || e.m_nEndMode == 2) m_bArrived[i] = true;
        }
        Axis(m_vVel, i) = e.m_fTravelSpeed * Axis(dir, i);
    }
    return false;
}

void CEffectParticleGroup::Emit() {
    if (!m_pList) return;
    const CEffectInfo& e = *m_pEffect;
    // The maximum is left out: counts of 3 and 6 give 3, 4 or 5 particles.
    int32_t n = e.m_nMinCount;
    const int32_t extra = e.m_nMaxCount - e.m_nMinCount;
    // A maximum below the minimum is read as its size, so the remainder is never taken by zero or less.
    if (extra != 0) n += extra > 0 ? game_rand() % extra : game_rand() % -extra;
    for (int32_t i = 0; i < n; ++i) {
        auto p = std::make_unique<CEffectParticle>();
        p->SetInfo(&e);
        // The lift acts as an acceleration on the particle's origin and leaves m_vPos alone, so
        // Move is not disturbed: a lift of 2 after 3 s adds 2 * 0.5 * 9 = 9.
        p->m_vOrigin = {m_vPos.x, m_vPos.y + m_fLift * 0.5f * m_fElapsed * m_fElapsed, m_vPos.z};
        p->m_vBaseVel = m_vVel;
        p->m_fGravity = Draw16(e.m_Gravity);
        p->m_fPathGrowth = Draw16(e.m_PathGrowth) / kDataDegrees;
        p->m_fLifeTime = DrawBatch(e.m_LifeTime, e.m_bEvenLifeTimes, i, n);
        p->SetEmitterFinished(m_pFinished);
        float r = DrawBatch(e.m_Speed, e.m_bEvenSpeeds, i, n);
        // A distance near zero, of either sign, becomes 0.1, so the offset still has a direction
        // for the velocity below.
        if (r > -0.1f && r < 0.1f) r = 0.1f;
        const float yaw = DrawBatch(e.m_Yaw, e.m_bEvenYaws, i, n) / kDataDegrees;
        const float pitch = Draw16(e.m_Pitch) / kDataDegrees;
        // The drift is a turn rate: 90 degrees a second adds 180 to the yaw after 2 s, so later
        // batches come out rotated.
        const float drift = Draw16(e.m_YawDrift) * m_fElapsed / kDataDegrees;
        float hx = std::sin(drift + yaw) * r;
        float hz = std::cos(drift + yaw) * r;
        float y = 0;
        // The pitch tilts only the x part, and y must be taken from hx before hx is shortened.
        if (pitch != 0) {
            y = std::sin(pitch) * hx;
            hx = std::cos(pitch) * hx;
        }
        y += DrawBatch(e.m_Rise, e.m_bEvenRises, i, n);
        p->m_vOffset = {hx, y, hz};

        // The offset is stored by now, so hx, y and hz are reused for the velocity. An offset of
        // (3, -2, 4) has flat = 5 and gives the direction (0.6, -1, 0.8), as y keeps only its
        // sign.
        const float flat = std::sqrt(hx * hx + hz * hz);
        if (flat != 0) hx /= flat, hz /= flat;
        if (y != 0) y = y > 0 ? 1.0f : -1.0f;
        const float horz = Draw16(e.m_HorzSpeed);
        hx *= horz;
        hz *= horz;
        y *= Draw16(e.m_VertSpeed);
        const float w = Draw16(e.m_Scatter);
        if (w != 0) {
            const float c = static_cast<float>(game_rand() % 6283) / 1000.0f;
            hx += std::sin(c) * w;
            hz += std::cos(c) * w;
        }
        p->m_vVel = {hx, y + DrawBatch(e.m_Lift, e.m_bEvenLifts, i, n), hz};

        p->m_fRotSpeed = Draw16(e.m_RotSpeed);
        p->m_fStartRot = Draw16(e.m_StartRot);
        p->m_fSpin = Draw16(e.m_Spin) / kDataDegrees;
        // One scale for both sides keeps the base proportions.
        const float s = Draw16(e.m_SizeScale);
        p->m_fWidth = s * e.m_fBaseWidth;
        p->m_fHeight = s * e.m_fBaseHeight;
        p->m_fSizeGrowth = Draw16(e.m_SizeGrowth);
        m_pList->push_back(std::move(p));
    }
}

}  // namespace fx
