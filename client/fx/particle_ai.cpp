/*
 * Simulates one emitter's particles in a pool whose size is fixed when CreatePool runs. Particle
 * state sits in one array and positions in another, where each particle owns a run of
 * m_nTrailLength points and point 0 is its present position. Activate turns idle slots into live
 * particles through Wake; Update then moves them through Step, which ends them with Kill so the
 * slots can be woken again. Avatars and monsters are looked up by kind and ID on each use, because
 * they can vanish between steps. The trail length must be set before the pool is built.
 */
#include "client/fx/particle_ai.h"

#include <algorithm>
#include <cmath>

#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "client/engine/texture.h"
#include "client/fx/effect_host.h"
#include "client/fx/particle_manager.h"
#include "platform/game_random.h"

namespace {

// A float from template data as an int the way a cast would give it, held to +-2^30: huge or NaN values
// would make the cast undefined, and a divisor of rand() makes no difference beyond its range anyway.
int AiInt(float v) {
    constexpr float kLimit = 1073741824.0f;
    if (!(v == v)) return 0;
    return static_cast<int>(std::min(std::max(v, -kLimit), kLimit));
}

// rand() % divisor, where a divisor that comes out 0 counts as 1.
int AiRandMod(int divisor) {
    // A remainder takes its sign from the dividend, so a divisor of -3 gives the same result as 3
    // and only 0 has to be replaced.
    return game_rand() % (divisor == 0 ? 1 : divisor);
}

// Unlike std::clamp, this stays defined when lo exceeds hi, which template values can cause; hi
// wins then.
float AiClamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}

// Returns a reference so that loops over the three axes can write through it; an index other than
// 0 or 1 means z.
float& AiAxis(OPENGLVECTOR3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

OPENGLVECTOR3 AiAdd(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

OPENGLVECTOR3 AiSub(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

OPENGLVECTOR3 AiScale(const OPENGLVECTOR3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

// A zero vector comes back as zero instead of being divided by its length, so a particle that
// starts on its aim point gets no motion.
OPENGLVECTOR3 AiUnit(const OPENGLVECTOR3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0) return {};
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

// Rebuilds the pool with idle particles and cuts the trail so that count times trail stays within
// kMaxTrailPositions. With 1000 particles and a wanted trail of 100, 65536 / 1000 leaves 65 points
// each. Spans handed out earlier by GetTrail no longer hold after this.
void CParticleAI::CreatePool() {
    const int32_t count = std::clamp(m_Params.m_nParticleCount, 0, kMaxParticles);
    int32_t trail = std::max(m_Params.m_nTrailLength, 1);
    if (count > 0) trail = std::min(trail, std::max(kMaxTrailPositions / count, 1));
    // The length actually allocated, which is also the stride into m_Trails. Index with this one,
    // since the value in m_Params may be larger or below 1.
    m_nTrailLength = trail;
    m_Particles.assign(static_cast<size_t>(count), SubParticle{});
    m_Trails.assign(static_cast<size_t>(count) * static_cast<size_t>(trail), OPENGLVECTOR3{});
    m_nLastWoken = -1;
}

void CParticleAI::SetHost(fx::CEffectHost* host) {
    m_pHost = host;
}

void CParticleAI::SetSourceTarget(const EffectAnchor& source, const EffectAnchor& target) {
    m_Source = source;
    m_Target = target;
}

// An index past the pool gives an empty span, while the private Trail does no such test and relies
// on its callers passing a pool index.
std::span<const OPENGLVECTOR3> CParticleAI::GetTrail(size_t particle) const {
    if (particle >= m_Particles.size()) return {};
    return {m_Trails.data() + particle * static_cast<size_t>(m_nTrailLength),
            static_cast<size_t>(m_nTrailLength)};
}

std::span<OPENGLVECTOR3> CParticleAI::Trail(size_t particle) {
    return {m_Trails.data() + particle * static_cast<size_t>(m_nTrailLength),
            static_cast<size_t>(m_nTrailLength)};
}

size_t CParticleAI::GetAliveCount() const {
    return static_cast<size_t>(std::count_if(m_Particles.begin(), m_Particles.end(),
                                             [](const SubParticle& p) { return p.m_bAlive; }));
}

// Null means either a plain point or an entity the host did not find. Callers that treat these
// differently test the kind first.
const fx::CEffectOwner* CParticleAI::Find(const EffectAnchor& a) const {
    const fx::CEffectHost& host = m_pHost ? *m_pHost : fx::GetEffectHost();
    if (a.m_nKind != fx::kEffectAvatar && a.m_nKind != fx::kEffectMonster) return nullptr;
    return host.FindOwner(a.m_nKind, a.m_nID);
}

bool CParticleAI::UsesWeaponPoint() const {
    const int16_t m = m_Params.m_nPlacementMode;
    return m == 1 || m == 3 || m == 6;
}

float CParticleAI::GroundHeight(float x, float z) const {
    float height = 0;
    engine::GetCollision().GetHeight(x, &height, z);
    return height;
}

int CParticleAI::EmitterFrames() const {
    return m_Params.m_pEmitterTexture ? m_Params.m_pEmitterTexture->GetFrameCount() : 0;
}

// Fills idle slots from the front until m_nPerActivation have woken or the pool ends; live
// particles are left alone. With 8 of 10 slots alive and 3 wanted, 2 wake at most. A failed Wake
// does not count, so the next idle slot is tried.
int CParticleAI::Activate() {
    m_fEmitterClock = 0;
    int woken = 0;
    for (size_t i = 0; i < m_Particles.size() && woken < m_Params.m_nPerActivation; ++i) {
        SubParticle& p = m_Particles[i];
        if (p.m_bAlive) continue;
        if (Wake(p, i)) {
            ++woken;
            m_nLastWoken = static_cast<int32_t>(i);
        }
    }
    return woken;
}

// Sets up the slot's whole state: target, rotation, start position, motion, trail and size, in
// that order because the motion is aimed from the start position and the trail is laid along the
// motion. Returns false with the slot idle again when the source entity, or the entity aimed at,
// is not found.
bool CParticleAI::Wake(SubParticle& p, size_t index) {
    const ParticleAIParams& k = m_Params;
    const EffectAnchor ownTarget = p.m_Target;
    p = SubParticle{};
    p.m_Target = ownTarget;
    p.m_bAlive = true;
    if (k.m_bRandomStartFrame) {
        // The start frame lies within the emitter's frames (the particle texture's when the emitter has
        // none), short of the last one, which would end a frame-counting particle before it is seen.
        const int emitterFrames = EmitterFrames();
        const int frames = emitterFrames > 0      ? emitterFrames
                           : k.m_pParticleTexture ? k.m_pParticleTexture->GetFrameCount()
                                                  : 0;
        // With 8 frames the offset is 0 to 6; with one frame or none the divisor is held at 1 and
        // the offset is 0.
        p.m_fFrameOffset = static_cast<float>(AiRandMod(std::max(frames - 1, 1)));
    }
    // The particle keeps the target it woke with, even if SetSourceTarget changes the emitter's
    // later. With m_bBoxOnTarget the slot's own target is left as it was, and Step places the box
    // by the emitter's current target.
    if (!k.m_bBoxOnTarget) p.m_Target = m_Target;
    for (int a = 0; a < 3; ++a)
        AiAxis(p.m_vRotation, a) =
            k.m_bRandomRotation ? static_cast<float>(game_rand() % 360) : k.m_fStartRotation[a];

    OPENGLVECTOR3 base{m_Source.x, m_Source.y, m_Source.z};
    if (m_Source.m_nKind == fx::kEffectAvatar || m_Source.m_nKind == fx::kEffectMonster) {
        const fx::CEffectOwner* source = Find(m_Source);
        if (!source) {
            p.m_bAlive = false;
            return false;
        }
        base = AiAdd(base, source->GetEffectPos());
        if (m_Source.m_nKind == fx::kEffectAvatar && k.m_nWeaponMode == 1)
            p.m_pWeaponMesh = source->GetWeaponMesh();
    }
    OPENGLVECTOR3 pos = base;
    if (k.m_bRandomSpread) {
        const float mins[3] = {k.m_fSpreadMinXZ, k.m_fSpreadMinY, k.m_fSpreadMinXZ};
        const float maxs[3] = {k.m_fSpreadMaxXZ, k.m_fSpreadMaxY, k.m_fSpreadMaxXZ};
        // Whole steps up from the minimum, both ends included: -2 to 2 gives a divisor of 5, so 0
        // to 4 becomes -2 to 2.
        for (int a = 0; a < 3; ++a)
            AiAxis(pos, a) += static_cast<float>(AiRandMod(AiInt(maxs[a] - mins[a] + 1.0f))) + mins[a];
    }

    if (k.m_bJitter) {
        // Each axis starts within a quarter of the speed either way: a speed of 8 gives a divisor
        // of 5, so 0 to 4 less 2 is -2 to 2.
        for (int a = 0; a < 3; ++a)
            AiAxis(p.m_vMotion, a) =
                static_cast<float>(AiRandMod(AiInt(k.m_fSpeed * 0.5f + 1.0f))) - k.m_fSpeed * 0.25f;
    } else {
        // The aim is the box's minimum corner, shifted by the target's position when the target is
        // an entity.
        OPENGLVECTOR3 aim{k.m_fBoxMinXZ, k.m_fBoxMinY, k.m_fBoxMinXZ};
        const EffectAnchor& t = p.m_Target;
        if (t.m_nKind == fx::kEffectAvatar || t.m_nKind == fx::kEffectMonster) {
            const fx::CEffectOwner* target = Find(t);
            if (!target) {
                p.m_bAlive = false;
                return false;
            }
            aim = AiAdd(aim, target->GetEffectPos());
            if (t.m_nKind == fx::kEffectAvatar)
                aim = AiAdd(aim, {t.x, t.y, t.z});
            else
                aim.y += 0.7f * target->GetEffectSizeValue();
        }
        // Motion is a distance per step, not per second: if the aim lies 10 away along z and the
        // speed is 2, the particle moves (0, 0, 2) each step.
        p.m_vMotion = AiScale(AiUnit(AiSub(aim, pos)), k.m_fSpeed);
    }
    // Done after aiming but before the trail is laid, so the height change does not tilt the
    // motion and every trail point starts from the grounded height.
    if (k.m_nMotionMode == 1) pos.y = GroundHeight(pos.x, pos.z) + k.m_fSpreadMinY;

    p.m_vVelocity = p.m_vMotion;
    // Each older trail point lies one more motion behind the current one.
    std::span<OPENGLVECTOR3> trail = Trail(index);
    for (size_t i = 0; i < trail.size(); ++i)
        trail[i] = AiSub(pos, AiScale(p.m_vMotion, static_cast<float>(i)));

    // One random value from the XZ range serves all three axes here; Step holds y to its own range
    // later.
    if (k.m_bRandomSize) {
        const float s =
            static_cast<float>(AiRandMod(AiInt(k.m_fSizeMaxXZ - k.m_fSizeMinXZ + 1.0f))) + k.m_fSizeMinXZ;
        p.m_vSize = {s, s, s};
    } else {
        p.m_vSize = {k.m_fStartSizeXZ, k.m_fStartSizeY, k.m_fStartSizeXZ};
    }
    return true;
}

void CParticleAI::Update(float seconds, CParticleManager* manager) {
    // Written as a negated test so that NaN is turned away as well; once added, it would stay in
    // the accumulator.
    if (!(seconds > 0)) return;
    m_fAccumulator += std::min(seconds, kMaxFrameTime);
    if (!(m_fAccumulator > m_Params.m_fTimeStep)) return;
    m_fAccumulator -= m_Params.m_fTimeStep;
    m_fEmitterClock += 1.0f;
    const float s = m_Params.m_fTimeStep;
    for (size_t i = 0; i < m_Particles.size(); ++i)
        if (m_Particles[i].m_bAlive) Step(m_Particles[i], i, s, manager);
}

void CParticleAI::Kill(SubParticle& p) {
    p.m_bAlive = false;
    p.m_fEndClock = 0;
    p.m_fJitterClock = 0;
    p.m_fPulseClock = 0;
}

// A negative script ID or a null manager means no script. The position is copied into an anchor of
// kind 0, a plain point, so the script's source does not follow the particle, while its target is
// the emitter's current one.
void CParticleAI::StartScriptAt(int32_t scriptId, const OPENGLVECTOR3& at, CParticleManager* manager) const {
    if (!manager || scriptId < 0) return;
    EffectAnchor source;
    source.x = at.x, source.y = at.y, source.z = at.z;
    manager->StartEffectScript(scriptId, source, m_Target);
}

// Where an anchor puts the box (or the stuck source): an avatar's position plus its weapon point in the
// weapon placements or else the anchor offset, a monster's position plus the offset, a point nothing.
// False when the entity is gone.
bool CParticleAI::AnchorMove(const EffectAnchor& a, OPENGLVECTOR3& out) const {
    out = {};
    if (a.m_nKind != fx::kEffectAvatar && a.m_nKind != fx::kEffectMonster) return true;
    const fx::CEffectOwner* owner = Find(a);
    if (!owner) return false;
    out = owner->GetEffectPos();
    OPENGLVECTOR3 weapon;
    if (a.m_nKind == fx::kEffectAvatar && UsesWeaponPoint())
        out = AiAdd(out, owner->GetWeaponPoint(weapon) ? weapon : OPENGLVECTOR3{});
    else
        out = AiAdd(out, {a.x, a.y, a.z});
    return true;
}

// Advances one particle by s seconds: clocks and the periodic script first, then the checks that
// can end it, and only then movement, spin, size and trail. A particle that ends therefore runs
// its end script at the position of the previous step.
void CParticleAI::Step(SubParticle& p, size_t index, float s, CParticleManager* manager) {
    const ParticleAIParams& k = m_Params;
    std::span<OPENGLVECTOR3> trail = Trail(index);
    OPENGLVECTOR3& pos = trail[0];

    p.m_fAge += s;
    p.m_fScriptClock += s;
    if (p.m_fScriptClock > k.m_fScriptInterval) {
        // Back to 0 rather than less the interval, so the excess is dropped: with steps of 0.04
        // and an interval of 0.1 the script starts on every third step.
        p.m_fScriptClock = 0;
        StartScriptAt(k.m_nPeriodicScriptID, pos, manager);
    }

    const fx::CEffectHost& host = m_pHost ? *m_pHost : fx::GetEffectHost();
    const bool entityTarget =
        p.m_Target.m_nKind == fx::kEffectAvatar || p.m_Target.m_nKind == fx::kEffectMonster;
    const fx::CEffectOwner* target = entityTarget ? Find(p.m_Target) : nullptr;
    // This kill comes before the end modes, so a particle that loses its session or its target
    // entity starts no end script.
    if (!host.HasSession() || (entityTarget && !target)) {
        Kill(p);
        return;
    }
    // Tells whether the particle has reached the target, looking half a motion ahead. With motion
    // 2 along z and the target at z 10, position 8.5 leaves 0.5 and flies on, while 9.5 gives
    // -0.5, a negative dot product, and ends. A particle without motion gets 0 and never passes.
    auto passed = [&] {
        OPENGLVECTOR3 point{p.m_Target.x, p.m_Target.y, p.m_Target.z};
        if (target) point = AiAdd(point, target->GetEffectPos());
        const OPENGLVECTOR3 d = AiSub(AiSub(point, pos), AiScale(p.m_vMotion, 0.5f));
        const float dot = d.x * p.m_vMotion.x + d.y * p.m_vMotion.y + d.z * p.m_vMotion.z;
        p.m_fEndClock = (1.0f - dot) * k.m_fLife;
        return dot < 0;
    };
    switch (k.m_nEndMode) {
        case 1:
            p.m_fEndClock += s;
            if (p.m_fEndClock > k.m_fLife) return Kill(p);
            break;
        case 2:
            if (passed()) return Kill(p);
            break;
        case 3:
            p.m_fEndClock += s;
            if (p.m_fEndClock > k.m_fLife) {
                StartScriptAt(k.m_nEndScriptID, pos, manager);
                return Kill(p);
            }
            break;
        case 4:
            if (passed()) {
                StartScriptAt(k.m_nEndScriptID, pos, manager);
                return Kill(p);
            }
            break;
        case 5: {
            p.m_fEndClock += s;
            const int n = EmitterFrames();
            // Ends on reaching the last frame: 8 frames at speed 10 and offset 0 end once the
            // clock reaches 0.7. Without emitter frames this mode ends nothing.
            if (n > 0 && k.m_fFrameSpeed * p.m_fEndClock + p.m_fFrameOffset >= static_cast<float>(n - 1)) {
                StartScriptAt(k.m_nEndScriptID, pos, manager);
                return Kill(p);
            }
            break;
        }
        default:
            break;
    }

    if (k.m_bJitter) {
        p.m_fJitterClock += s;
        if (p.m_fJitterClock > k.m_fJitterInterval) {
            const int divisor = std::max(AiInt(k.m_fSpeed * 2.0f + 1.0f), 1);
            // Kicks each axis by up to the speed either way: a speed of 2 gives a divisor of 5, so
            // 0 to 4 less 2. Only motion modes 0 and 1 read the velocity, so the kicks do not bend
            // the others.
            for (int a = 0; a < 3; ++a)
                AiAxis(p.m_vVelocity, a) += static_cast<float>(AiRandMod(divisor)) - k.m_fSpeed;
            p.m_fJitterClock = 0;
        }
    }

    switch (k.m_nMotionMode) {
        case 0:
        case 1: {
            for (int a = 0; a < 3; ++a) {
                float& v = AiAxis(p.m_vVelocity, a);
                float& m = AiAxis(p.m_vMotion, a);
                v = AiClamp(v, -k.m_fSpeed, k.m_fSpeed);
                // Part of the velocity is handed over to the motion: velocity 4, transfer 0.25,
                // motion 2 and keep 0.5 give a motion of 1 + 1 = 2 and leave a velocity of 3. The
                // motion must be computed before the velocity is reduced.
                m = v * k.m_fVelocityTransfer + m * k.m_fDirectionKeep;
                v -= v * k.m_fVelocityTransfer;
                if (a == 1) m += k.m_fGravity;
                AiAxis(pos, a) += m;
                m = AiClamp(m, -k.m_fSpeed, k.m_fSpeed);
            }
            if (k.m_nMotionMode == 1) pos.y = GroundHeight(pos.x, pos.z) + k.m_fBoxMinY;
            OPENGLVECTOR3 move;
            // The result is not needed: when the entity is gone, move is zero and the box stays at
            // its unshifted bounds.
            AnchorMove(k.m_bBoxOnTarget ? m_Target : p.m_Target, move);
            OPENGLVECTOR3 lo = AiAdd(move, {k.m_fBoxMinXZ, k.m_fBoxMinY, k.m_fBoxMinXZ});
            OPENGLVECTOR3 hi = AiAdd(move, {k.m_fBoxMaxXZ, k.m_fBoxMaxY, k.m_fBoxMaxXZ});
            // The box does not stop a particle but pulls it back through the velocity: at 12 with
            // an upper bound of 10 the velocity drops by 2, which shows in the motion from the
            // next step.
            for (int a = 0; a < 3; ++a) {
                const float at = AiAxis(pos, a);
                if (at < AiAxis(lo, a))
                    AiAxis(p.m_vVelocity, a) += AiAxis(lo, a) - at;
                else if (at > AiAxis(hi, a))
                    AiAxis(p.m_vVelocity, a) -= at - AiAxis(hi, a);
            }
            break;
        }
        case 2:
            pos = AiAdd(pos, p.m_vMotion);
            break;
        case 3: {
            OPENGLVECTOR3 source{m_Source.x, m_Source.y, m_Source.z};
            if (m_Source.m_nKind == fx::kEffectAvatar || m_Source.m_nKind == fx::kEffectMonster) {
                const fx::CEffectOwner* owner = Find(m_Source);
                // With the source gone the particle stays where it was instead of jumping to the
                // bare offset.
                if (!owner) break;
                source = owner->GetEffectPos();
                OPENGLVECTOR3 weapon;
                if (m_Source.m_nKind == fx::kEffectMonster)
                    source = AiAdd(source, {m_Source.x, m_Source.y, m_Source.z});
                else if (UsesWeaponPoint() && owner->GetWeaponPoint(weapon))
                    source = AiAdd(source, weapon);
            }
            pos = AiAdd({k.m_fBoxMinXZ, k.m_fBoxMinY, k.m_fBoxMinXZ}, source);
            break;
        }
        default:
            break;
    }

    p.m_vRotation.x += k.m_fSpin[0] * s;
    // An angle that follows the direction of flight is worked out when drawing, so it is not spun
    // here.
    if (!k.m_bFaceYaw) p.m_vRotation.y += k.m_fSpin[1] * s;
    if (!k.m_bFacePitch) p.m_vRotation.z += k.m_fSpin[2] * s;

    if (k.m_bPulse) {
        p.m_fPulseClock -= s;
        // The clock starts at 0, so the first step already draws a pulse, which is then added at
        // every step until the next draw. A factor of 0.5 gives 0 to 50, less 25, times 0.01:
        // -0.25 to 0.25.
        if (p.m_fPulseClock < 0) {
            const float pulse = (static_cast<float>(AiRandMod(AiInt(k.m_fSizeFactor * 100.0f) + 1)) -
                                 k.m_fSizeFactor * 50.0f) *
                                0.01f;
            p.m_vSizeChange = {pulse, pulse, pulse};
            p.m_fPulseClock = k.m_fPulseInterval;
        }
    } else {
        p.m_vSizeChange = {p.m_vSize.x * k.m_fSizeFactor + k.m_fGrowthXZ,
                           p.m_vSize.y * k.m_fSizeFactor + k.m_fGrowthY,
                           p.m_vSize.z * k.m_fSizeFactor + k.m_fGrowthXZ};
    }
    p.m_vSize = AiAdd(p.m_vSize, p.m_vSizeChange);
    p.m_vSize.x = AiClamp(p.m_vSize.x, k.m_fSizeMinXZ, k.m_fSizeMaxXZ);
    p.m_vSize.y = AiClamp(p.m_vSize.y, k.m_fSizeMinY, k.m_fSizeMaxY);
    p.m_vSize.z = AiClamp(p.m_vSize.z, k.m_fSizeMinXZ, k.m_fSizeMaxXZ);

    // Runs from the oldest end so that each point is copied before it is overwritten. Point 0
    // stays, so the new position then stands in points 0 and 1 alike.
    for (size_t i = trail.size(); i-- > 1;) trail[i] = trail[i - 1];
}
