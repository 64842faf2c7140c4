/*
 * Turns effect presets into moving sprite particles held in a pool of reusable slots. The preset
 * spawns work out a start position, copy the preset's numbers into a ParticleSpawn and pass both
 * to the private Spawn, which fills the first dead slot and returns a handle. Update then ages,
 * moves and steers the live records and frees a slot by clearing its alive flag. Handles refer to
 * a slot by index and generation, so they stay harmless once the slot is reused.
 */
#include "client/fx/particle.h"

#include "client/fx/effect_template.h"
#include "platform/game_random.h"

namespace fx {

namespace {

// The game data's preset store, which the composition root installs for every pool (tests their own).
const CEffectProp* g_pPresets = nullptr;

// The preset's numbers after its id, in file order.
enum PresetNumber : size_t {
    // A vector entry gives the first of three consecutive numbers: kVelocity = 3 covers 3, 4 and
    // 5, and kTargetVelocity follows at 6. Angles also take three; the entries from kSteer on take
    // one each.
    kOffset = 0,
    kVelocity = 3,
    kTargetVelocity = 6,
    kColour = 9,
    kKeyStart = 12,
    kKeyMid = 15,
    kKeyEnd = 18,
    kAngles = 21,
    kSteer = 24,
    kMidTime = 25,
    kLifeTime = 26,
    kStartAge = 27,
    kVelSpread = 28,
    kAngleSpread = 29,
    kShape = 30,
};

OPENGLVECTOR3 PresetVector(const CEffectTemplate& t, size_t first) {
    return {t.GetFloat(first), t.GetFloat(first + 1), t.GetFloat(first + 2)};
}

OPENGLVECTOR3 Plus(const OPENGLVECTOR3& a, const OPENGLVECTOR3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

OPENGLVECTOR3 PositionJitter(int32_t spread) {
    OPENGLVECTOR3 j;
    j.x = SpreadJitter(spread);
    j.y = SpreadJitter(spread);
    j.z = SpreadJitter(spread);
    return j;
}

// Velocity x (1 + f.x), pushed sideways by f.z and lifted by f.y.
OPENGLVECTOR3 BetweenVelocity(const OPENGLVECTOR3& v, const OPENGLVECTOR3& f) {
    // The side vector is perpendicular to both the scaled velocity and the y axis, so f.z bends
    // the flight horizontally and has no effect on a purely vertical one. The lift is added last
    // and is not scaled: v = (2, 0, 0) with f = (0.5, 1, 0) gives (3, 1, 0).
    const OPENGLVECTOR3 a{v.x * (1 + f.x), v.y * (1 + f.x), v.z * (1 + f.x)};
    OPENGLVECTOR3 side;
    Vec3Cross(a, OPENGLVECTOR3{0, 1, 0}, side);
    OPENGLVECTOR3 out{a.x + side.x * f.z, a.y + side.y * f.z, a.z + side.z * f.z};
    out.y += f.y;
    return out;
}

}  // namespace

// The result is centred on zero with both ends included: s = 4 draws 0 to 4 and returns -2 to 2,
// while s = 3 returns -1.5, -0.5, 0.5 or 1.5. A range of 0 or below draws no random number.
float SpreadJitter(int32_t s) {
    if (s <= 0) return 0.0f;
    return static_cast<float>(game_rand() % (s + 1)) - static_cast<float>(s) / 2.0f;
}

void SetParticlePresets(const CEffectProp* presets) {
    g_pPresets = presets;
}
const CEffectProp* GetParticlePresets() {
    return g_pPresets;
}

// Returns null when the pool is destroyed, the index is outside its present size, or the slot's
// generation has moved on. A dead particle whose slot has not been reused is still found, which is
// why IsAlive tests the flag as well.
stParticle* CParticleHandle::Find() const {
    const auto pool = m_Pool.lock();
    if (!pool || m_nIndex < 0 || m_nIndex >= (*pool)->GetCount()) return nullptr;
    stParticle& p = (*pool)->GetParticle(m_nIndex);
    return p.m_nGeneration == m_nGeneration ? &p : nullptr;
}

bool CParticleHandle::IsAlive() const {
    const stParticle* p = Find();
    return p && p->m_bAlive;
}

void CParticleHandle::Kill() const {
    if (stParticle* p = Find()) p->m_bAlive = false;
}

// The handles' link to the pool is made with the first handle.
CParticle::CParticle() = default;
CParticle::~CParticle() = default;

void CParticle::Init(int32_t n) {
    // Cancels a size left by InitOnFirstSpawn; otherwise the next spawn would replace the records
    // made here.
    m_nDeferred = 0;
    m_Particles.assign(n > 0 ? static_cast<size_t>(n) : 0, stParticle{});
}

void CParticle::InitOnFirstSpawn(int32_t n) {
    // The pool reports a count of 0 until the first spawn, even though a size has been requested.
    m_Particles.clear();
    m_nDeferred = n > 0 ? static_cast<size_t>(n) : 0;
}

void CParticle::InitText(int32_t n) {
    m_TextParticles.assign(n > 0 ? static_cast<size_t>(n) : 0, {});
}

// Keeps the pool's size and leaves the text particles alone.
void CParticle::ClearAll() {
    for (stParticle& p : m_Particles) p.m_bAlive = false;
}

int32_t CParticle::CountAlive() const {
    int32_t n = 0;
    for (const stParticle& p : m_Particles) n += p.m_bAlive ? 1 : 0;
    return n;
}

CParticleHandle CParticle::Spawn(const ParticleSpawn& s) {
    return Spawn(s, s.pos, s.loop);
}

CParticleHandle CParticle::Spawn(const ParticleSpawn& s, OPENGLVECTOR3 pos, bool loop) {
    // The angle jitter is drawn once and added to all three angles. Its upper end is excluded: a
    // spread of 10 gives -5 to 4.
    float angleJitter = -static_cast<float>(s.angleSpread) / 2.0f;
    if (s.angleSpread > 0) angleJitter += static_cast<float>(game_rand() % s.angleSpread);
    // The quarter of shape 6 is chosen on a copy: the preset the colour came from stays as loaded.
    OPENGLVECTOR3 colour = s.colour;
    if (s.shape == 6) colour.x = static_cast<float>(game_rand() % 4);

    // Has to precede the slot search, since a deferred pool is still empty and the spawn would be
    // dropped as if it were full.
    if (m_nDeferred > 0) {
        m_Particles.assign(m_nDeferred, stParticle{});
        m_nDeferred = 0;
    }
    size_t i = 0;
    while (i < m_Particles.size() && m_Particles[i].m_bAlive) ++i;
    if (i == m_Particles.size()) return {};

    stParticle& p = m_Particles[i];
    p.m_bLoop = loop;
    p.m_bAlive = true;
    p.m_vPos = pos;
    p.m_fLifeTime = s.lifeTime;
    p.m_fMidTime = s.midTime;
    p.m_fAge = s.startAge;
    for (int k = 0; k < 3; ++k) p.m_vKeys[k] = s.keys[k];
    p.m_vVel.x = s.vel.x + SpreadJitter(s.velSpread);
    p.m_vVel.y = s.vel.y + SpreadJitter(s.velSpread);
    p.m_vVel.z = s.vel.z + SpreadJitter(s.velSpread);
    for (int k = 0; k < 3; ++k) p.m_fAngles[k] = s.angles[k] + angleJitter;
    p.m_vColour = colour;
    p.m_vTargetVel = s.targetVel;
    p.m_fSteer = s.steer;
    p.m_nShape = s.shape;
    p.m_pTexture = s.texture;
    p.m_bAdditive = s.additive;
    p.m_bDepthTest = s.depthTest;
    p.m_fFrameSpeed = s.frameSpeed;
    p.m_nFrameOffset = s.randomFrame ? game_rand() % 10 : 0;
    // Invalidates handles to the slot's previous particle: one issued at generation 1 no longer
    // matches once the slot is at 2.
    ++p.m_nGeneration;

    // One shared pointer serves all of the pool's handles. They hold it weakly, so it expires with
    // the pool; since the pool cannot be copied, the address inside stays right.
    if (!m_pSelf) m_pSelf = std::make_shared<CParticle*>(this);
    CParticleHandle handle;
    handle.m_Pool = m_pSelf;
    handle.m_nIndex = static_cast<int32_t>(i);
    handle.m_nGeneration = p.m_nGeneration;
    return handle;
}

// Leaves pos and loop at their defaults, because each caller passes those to Spawn separately.
ParticleSpawn CParticle::FromPreset(const CEffectTemplate& t) const {
    ParticleSpawn s;
    s.vel = PresetVector(t, kVelocity);
    s.targetVel = PresetVector(t, kTargetVelocity);
    s.steer = t.GetFloat(kSteer);
    s.colour = PresetVector(t, kColour);
    s.midTime = t.GetFloat(kMidTime);
    s.lifeTime = t.GetFloat(kLifeTime);
    s.startAge = t.GetFloat(kStartAge);
    s.velSpread = t.GetInt(kVelSpread);
    s.angleSpread = t.GetInt(kAngleSpread);
    s.keys[0] = PresetVector(t, kKeyStart);
    s.keys[1] = PresetVector(t, kKeyMid);
    s.keys[2] = PresetVector(t, kKeyEnd);
    for (size_t k = 0; k < 3; ++k) s.angles[k] = t.GetFloat(kAngles + k);
    s.shape = t.GetInt(kShape);
    s.texture = t.m_pTexture;
    s.additive = t.m_nShorts34[0] != 0;
    s.depthTest = t.m_nShorts34[1] != 0;
    // The integer field carries the bit pattern of a float, so its bits are reinterpreted; a
    // numeric conversion would give a different value.
    s.frameSpeed = std::bit_cast<float>(t.m_nValue39);
    s.randomFrame = t.m_nValue40 != 0;
    return s;
}

CParticleHandle CParticle::SpawnPreset(const OPENGLVECTOR3& pos, int32_t presetId, bool loop) {
    const CEffectTemplate* preset = g_pPresets ? g_pPresets->Find(presetId) : nullptr;
    // With no store installed or an unknown id, nothing is spawned and the handle is empty.
    if (!preset) return {};
    const OPENGLVECTOR3 at =
        Plus(Plus(pos, PresetVector(*preset, kOffset)), PositionJitter(preset->m_nValue37));
    return Spawn(FromPreset(*preset), at, loop);
}

CParticleHandle CParticle::SpawnFromPreset(const CEffectTemplate& preset) {
    return SpawnFromPresetAt(preset, 0, 0, 0);
}

CParticleHandle CParticle::SpawnFromPresetAt(const CEffectTemplate& preset, float x, float y, float z) {
    const OPENGLVECTOR3 at =
        Plus(Plus(OPENGLVECTOR3{x, y, z}, PresetVector(preset, kOffset)), PositionJitter(preset.m_nValue37));
    return Spawn(FromPreset(preset), at, false);
}

// Uses the position as given, without the preset's offset or position jitter.
CParticleHandle CParticle::SpawnFromPresetExact(const OPENGLVECTOR3& pos, const CEffectTemplate& preset) {
    return Spawn(FromPreset(preset), pos, false);
}

CParticleHandle CParticle::SpawnFromPresetBetween(float fromX, float fromY, float fromZ, float toX, float toY,
                                                  float toZ, const CEffectTemplate& preset, bool absolute) {
    const OPENGLVECTOR3 offset = PresetVector(preset, kOffset);
    OPENGLVECTOR3 start =
        Plus(Plus(OPENGLVECTOR3{fromX, fromY, fromZ}, offset), PositionJitter(preset.m_nValue37));
    // The end gets the same offset but no jitter. Velocity is measured from the jittered start, so
    // the base flight still aims at the end point: 100 units over a lifetime of 20 gives 5 per
    // step.
    const OPENGLVECTOR3 end = Plus(OPENGLVECTOR3{toX, toY, toZ}, offset);
    ParticleSpawn s = FromPreset(preset);
    // A lifetime of 0 gives the flight no time: it starts without speed instead of dividing by zero.
    const float life = s.lifeTime != 0 ? s.lifeTime : 1.0f;
    const OPENGLVECTOR3 v{(end.x - start.x) / life, (end.y - start.y) / life, (end.z - start.z) / life};
    s.vel = BetweenVelocity(v, PresetVector(preset, kVelocity));
    s.targetVel = BetweenVelocity(v, PresetVector(preset, kTargetVelocity));
    // Makes the start relative to the destination: from x = 10 to x = 110 it becomes -100, before
    // offset and jitter. The velocities need no change, as they depend only on the difference
    // between the ends.
    if (!absolute) {
        start.x -= toX;
        start.y -= toY;
        start.z -= toZ;
    }
    return Spawn(s, start, false);
}

void CParticle::Update(float step) {
    for (stParticle& p : m_Particles) {
        if (!p.m_bAlive) continue;
        p.m_fAge += step;
        // A negative start age delays the motion: from -3 with a step of 1, the fourth update is
        // the first to move the particle. Shape 18 stays in place but still ages and has its
        // velocity steered.
        if (p.m_fAge > 0 && p.m_nShape != 18) {
            p.m_vPos = Plus(p.m_vPos, p.m_vVel);
            if ((p.m_nShape == 7 || p.m_nShape == 8) && m_fJitter > 1.0f) {
                // Each axis of the target velocity drifts by -20 to 19 per update and accumulates,
                // so the particle wanders through the steering below.
                p.m_vTargetVel.x += static_cast<float>(game_rand() % 40 - 20);
                p.m_vTargetVel.y += static_cast<float>(game_rand() % 40 - 20);
                p.m_vTargetVel.z += static_cast<float>(game_rand() % 40 - 20);
            }
        }
        if (p.m_fAge > 0) {
            // The velocity closes the fraction c of its gap to the target: 4 steered to 8 with c =
            // 0.25 becomes 5. The position has already moved, so the new velocity counts from the
            // next update.
            const float c = p.m_fSteer;
            p.m_vVel.x = (1 - c) * p.m_vVel.x + c * p.m_vTargetVel.x;
            p.m_vVel.y = (1 - c) * p.m_vVel.y + c * p.m_vTargetVel.y;
            p.m_vVel.z = (1 - c) * p.m_vVel.z + c * p.m_vTargetVel.z;
        }
        if (p.m_fAge > p.m_fLifeTime) {
            // A looping particle restarts only its age, at 1; position and velocity carry on from
            // where they are.
            if (p.m_bLoop)
                p.m_fAge = 1.0f;
            else
                p.m_bAlive = false;
        }
    }
    // Text particles follow the same age, move and steer order, but have no loop and end once past
    // their lifetime.
    for (stTextParticle& t : m_TextParticles) {
        if (!t.m_bAlive) continue;
        t.m_fAge += step;
        if (t.m_fAge > 0) {
            t.m_vPos = Plus(t.m_vPos, t.m_vVel);
            const float c = t.m_fSteer;
            t.m_vVel.x = c * t.m_vTargetVel.x + (1 - c) * t.m_vVel.x;
            t.m_vVel.y = c * t.m_vTargetVel.y + (1 - c) * t.m_vVel.y;
            t.m_vVel.z = c * t.m_vTargetVel.z + (1 - c) * t.m_vVel.z;
        }
        if (t.m_fAge > t.m_fLifeTime) t.m_bAlive = false;
    }
}

}  // namespace fx
