/*
 * Runs a monster on the client: it turns state codes into frames, sounds and effects, and draws
 * the body, shadow, name and damage marks. SetAniState starts a state, UpdateMotion advances it
 * and picks the next one, and Render draws the frame reached. Drawing feeds back into motion:
 * DrawSkinned fills the bones that PlayStateEffects starts from, and ShowPendingDamage sets the
 * flash that the next DrawSkinned turns into a blend. The entity owns its monster record and can
 * be without one. The bits it sets on terrain tiles are remembered so that those same bits can be
 * cleared.
 */
#include "client/world/monster_entity.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "client/base/client_log.h"
#include "client/engine/ani.h"
#include "client/engine/draw_tool.h"
#include "client/engine/morph_obj.h"
#include "client/engine/terrain.h"
#include "client/fx/effect_template.h"
#include "client/fx/event_data.h"
#include "client/world/creature_draw.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/monster_template.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"

namespace {

constexpr int32_t kHitFlashCode = 91;
constexpr int32_t kMovingSubstituteCode = 51;

bool IsMovingCode(int32_t code) {
    return code == 21 || code == 22 || code == 101;
}

/// The name colours of the classes 0 to 4.
constexpr uint8_t kNameColors[5][3] = {
    {35, 35, 35}, {222, 70, 35}, {222, 222, 222}, {35, 70, 222}, {255, 122, 25}};

}  // namespace

CMonsterEntity::CMonsterEntity() : CEntityBase(ENTITY_KIND_MONSTER) {
    m_Particle.InitOnFirstSpawn(32);
    m_Particle.InitText(2);
}

CMonsterEntity::~CMonsterEntity() {
    FreeFootprint();
    if (m_pTMonster) Release();
}

// Takes ownership of the record: the old one is deleted unless the same pointer comes in again.
// The template is cleared before the id is checked, so a null record or an id of 0 or less leaves
// none behind.
void CMonsterEntity::SetTMonster(TMonster* record) {
    if (m_pTMonster && m_pTMonster != record) delete m_pTMonster;
    m_pTMonster = record;
    m_pTemplate = nullptr;
    if (!record || record->GetMonsterTemplateID() <= 0) return;
    m_pTemplate = GetGameData().GetMonsterTemplate(record->GetMonsterTemplateID());
    if (const fx::CCharacter* c = GetCharacter()) {
        // Up to a scale of 1 the box is also shrunk to three quarters: a scale of 0.8 gives 0.6
        // and 1 gives 0.75, while 1.5 stays 1.5.
        const float s = c->m_fScale > 1.0f ? c->m_fScale : c->m_fScale * 0.75f;
        SetBoundingBox(c->m_fBoxMin[0] * s, c->m_fBoxMin[1] * s, c->m_fBoxMin[2] * s, c->m_fBoxMax[0] * s,
                       c->m_fBoxMax[1] * s, c->m_fBoxMax[2] * s);
    }
}

CDRVector* CMonsterEntity::GetDRVector() {
    return m_pTMonster ? m_pTMonster->GetDRVector() : &m_NoRecordVector;
}

CNTVector CMonsterEntity::GetMonPos() const {
    return m_pTMonster ? m_pTMonster->GetDRVector()->GetPos() : CNTVector();
}

void CMonsterEntity::SetMonPos(float x, float y, float z) {
    if (m_pTMonster) m_pTMonster->GetDRVector()->SetPos(CNTVector(x, y, z));
}

float CMonsterEntity::GetMonAY() const {
    return m_pTMonster ? m_pTMonster->GetDRVector()->GetAY() : 0.0f;
}

float CMonsterEntity::GetMonHP() const {
    return m_pTMonster ? m_pTMonster->GetMonHP() : 0.0f;
}

void CMonsterEntity::SetMonHP(float hp) {
    if (m_bDead || !m_pTMonster) return;
    m_pTMonster->SetMonHP(hp);
}

int32_t CMonsterEntity::GetMonsterID() const {
    return m_pTMonster ? static_cast<int32_t>(m_pTMonster->GetID()) : -1;
}

CAvatarEntity* CMonsterEntity::GetTargetAvatar() const {
    return m_nTargetAvatarID < 0 ? nullptr : GetCreatureHost().FindAvatarEntity(m_nTargetAvatarID);
}

CMonsterEntity* CMonsterEntity::GetTargetMonster() const {
    return m_nTargetMonsterID < 0 ? nullptr : GetCreatureHost().FindMonsterEntity(m_nTargetMonsterID);
}

void CMonsterEntity::AddDamage(float amount, uint8_t kind) {
    // -1 means nothing is pending, so a single hit keeps its kind, while a second one before the
    // next ShowPendingDamage turns the sum into kind 1. Amounts of -5 and -7 are shown as one mark
    // of 12.
    m_nDamageKind = m_nDamageKind == -1 ? static_cast<int16_t>(kind) : int16_t{1};
    m_fPendingDamage += amount;
}

const fx::CCharacter* CMonsterEntity::GetCharacter() const {
    if (!m_pTMonster) return nullptr;
    return creature::FindCharacter(creature::kMonsterStyleList, m_pTMonster->GetMonsterTemplateID());
}

void CMonsterEntity::SetAniState(int32_t code) {
    if (code < 0) return;
    // The old state and frame are saved before they are overwritten, as the blend starts from
    // them.
    m_nPrevAniState = m_nAniState;
    m_nPrevFrame = static_cast<int32_t>(m_fFrame);
    m_nAniState = code;
    m_fStateTime = 0.0f;
    m_fRise = 0.0f;
    m_bStateSoundPlayed = 0;
    const fx::CCharacter* character = GetCharacter();
    const fx::CEventData* event = character ? character->GetEventData(code) : nullptr;
    // A code without an event still becomes the current state, but frame, effects and sound are
    // left as they were; UpdateMotion then returns false when there is a template.
    if (!event) return;
    const int32_t frames = creature::FrameCount(*event, character->m_nModelKind);
    m_fFrame = static_cast<float>(frames - 1) * event->m_fFrameTimeFactor;
    m_dwEventFlags |= kEffectsDue;
    if (m_nSoundSlot >= 0) {
        GetCreatureHost().DelSound(m_nSoundSlot);
        m_nSoundSlot = -1;
    }
    // Marks a state that ends the monster: from here on ChangeAniState and SetMonHP do nothing,
    // though SetAniState itself still works.
    if (event->m_nFlag == 1) m_bDead = 1;
}

void CMonsterEntity::ChangeAniState(int32_t code) {
    if (m_bDead || code == m_nAniState) return;
    SetAniState(code);
}

void CMonsterEntity::SetModel(CMeshX* model) {
    if (!model) return;
    m_pModel = model;
    m_fDrawAngle = GetMonAY() - 180.0f;
}

// Returns false when the state has nothing to play or when a dead monster's last animation has
// ended; without a template it returns true after updating the clock and the angle.
bool CMonsterEntity::UpdateMotion(float dt) {
    m_fLifeTime += dt;
    m_fTargetAngle = GetMonAY() - 180.0f;
    m_fDrawAngle = creature::EaseAngle(m_fDrawAngle, m_fTargetAngle);
    if (!m_pTemplate) return true;
    const fx::CCharacter* character = GetCharacter();
    const fx::CEventData* event = character ? character->GetEventData(m_nAniState) : nullptr;
    if (!event || !creature::HasAnyAnimation(*event)) return false;
    const int32_t frames = creature::FrameCount(*event, character->m_nModelKind);

    // While a previous state is set, this step advances the blend and nothing else, so the state's
    // clock, sound and effects wait until it is over.
    if (m_nPrevAniState > -1) {
        if (creature::AdvanceBlend(*event, m_nPrevAniState, m_nAniState, m_fBlend, dt))
            m_bStateSoundPlayed = 0;
        return true;
    }

    m_fStateTime += dt;
    // Frames per second. A moving state of 30 frames with a move cycle of 1.5 runs at 20, so that
    // the animation takes as long as the cycle.
    float rate = event->m_fSpeed;
    float offset = 0.0f;
    if (IsMovingCode(m_nAniState)) {
        // A cycle length of 0 would make the rate infinite; such a template plays at its record's rate.
        if (m_pTemplate->m_fMoveCycle > 0.0f) rate = static_cast<float>(frames) / m_pTemplate->m_fMoveCycle;
        offset = event->m_fBlendOther;
    }

    // Plays once, until the flag is cleared again. With 30 frames, a trigger of 0.5 and a rate of
    // 20, the product reaches 15 after 0.75 seconds; the offset of a moving state shifts that
    // moment.
    if (!m_bStateSoundPlayed &&
        rate * m_fStateTime + offset >= static_cast<float>(frames) * event->m_fEffectTrigger) {
        m_bStateSoundPlayed = 1;
        GetCreatureHost().PlayEventOnEntity(m_pTMonster->GetID(), creature::kMonsterStyleList,
                                            character->m_nID, m_nAniState);
        if (event->m_nSoundIndex >= 0) PlayStateSound(0, static_cast<int16_t>(event->m_nSoundIndex));
    }
    // Goes by the frame and not the clock, and runs before AdvancePlayMode, so it sees the frame
    // reached in the last step. 30 frames and a trigger of 0.5 make the effects due at frame 14;
    // the flag is then cleared so that they come once per state.
    if ((m_dwEventFlags & kEffectsDue) &&
        std::trunc(m_fFrame) + offset >= static_cast<float>(frames - 2) * event->m_fSecondTrigger) {
        PlayStateEffects(*event, *character);
        m_dwEventFlags &= ~kEffectsDue;
    }

    const creature::PlayStep step =
        creature::AdvancePlayMode(*event, frames, rate, dt, m_fStateTime, m_fFrame, m_fRise);
    if (step == creature::PlayStep::Continue) return true;
    // The state has ended. A follow-up event starts the next state; without one a living monster
    // stays where it is and a dead one reports that it is finished.
    const int32_t next = event->GetRandomSubEvent();
    if (next >= 0) {
        SetAniState(next);
        return true;
    }
    return !m_bDead;
}

void CMonsterEntity::UpdateParticles(float dt) {
    creature::UpdateParticles(m_Particle, m_fParticleTime, dt, GetMonPos());
}

void CMonsterEntity::PlayStateSound(int16_t loop, int16_t soundID) {
    CCreatureHost& host = GetCreatureHost();
    if (!host.IsWaveOn()) return;
    const CNTVector p = GetMonPos();
    // A monster the server put nowhere is heard nowhere.
    const std::optional<int32_t> px = engine::WholeUnits(p.x), pz = engine::WholeUnits(p.z);
    const int x = px.value_or(0), z = pz.value_or(0);
    // The height is passed as 0, so x and z alone place the sound. A sound held in the slot is
    // stopped before a new one starts; a looped one takes the slot again, while a one-shot leaves
    // it at -1.
    if (px && pz && host.IsAudible(x, 0, z)) {
        if (m_nSoundSlot >= 0) host.DelSound(m_nSoundSlot);
        m_nSoundSlot = -1;
        if (loop > 0)
            m_nSoundSlot = host.AddMonsterSound(this, soundID, x, 0, z);
        else
            host.AddSound(soundID, x, 0, z);
    } else if (m_nSoundSlot >= 0) {
        host.DelSound(m_nSoundSlot);
        m_nSoundSlot = -1;
    }
}

void CMonsterEntity::PlayStateEffects(const fx::CEventData& event, const fx::CCharacter& character) {
    CCreatureHost& host = GetCreatureHost();
    const CNTVector me = GetMonPos();
    // The points effects start from; one whose bone the pose does not have is left out.
    std::vector<OPENGLVECTOR3> points;
    // The bones are those DrawSkinned built last, so the points belong to the pose last drawn. A
    // point is an offset from the monster; the code below adds the monster's position wherever the
    // pool of the world or of the target is used.
    for (const fx::MefPoint& e : character.m_MefPoints) {
        if (e.m_nBone < 0 || e.m_nBone >= kMaxBones) continue;
        const float offset[3] = {e.x, e.y, e.z};
        points.push_back(creature::EmitterPoint(m_Bones[e.m_nBone], offset));
    }
    float target[3] = {};
    fx::CParticle* targetPool = nullptr;
    bool hasTarget = false;
    if (m_nTargetAvatarID >= 0 && host.GetAvatarPos(m_nTargetAvatarID, target)) {
        hasTarget = true;
        targetPool = host.GetAvatarParticles(m_nTargetAvatarID);
    } else if (CMonsterEntity* other = GetTargetMonster(); other && other->GetTMonster()) {
        const CNTVector p = other->GetMonPos();
        target[0] = p.x;
        target[1] = p.y;
        target[2] = p.z;
        hasTarget = true;
        targetPool = &other->m_Particle;
    }
    fx::CParticle* world = host.GetWorldParticles();
    // The script's effect entries: an id, how often it plays and whether the id names an effect script.
    for (const fx::EftEntry& entry : event.m_Eft) {
        const int32_t id = entry.m_nValues[0];
        // The entry is played m_nValues[1] times, and a script starts at each point: 2 repeats and
        // 3 points make 6 starts. Without points the script starts at a zero offset, whereas the
        // presets that spawn per point then spawn nothing.
        for (int32_t n = 0; n < entry.m_nValues[1]; ++n) {
            if (entry.m_nValues[2] != 0) {
                const int32_t targetID = m_nTargetAvatarID;
                if (points.empty()) {
                    const float zero[3] = {};
                    host.StartEntityEffect(id, GetMonsterID(), targetID, zero);
                }
                for (const OPENGLVECTOR3& p : points) {
                    const float at[3] = {p.x, p.y, p.z};
                    host.StartEntityEffect(id, GetMonsterID(), targetID, at);
                }
                continue;
            }
            const CEffectTemplate* preset = host.FindParticlePreset(id);
            if (!preset) continue;
            // The mode chooses pool and place. 0, 2, 3, 8 and 9 use the world's pool with map
            // positions; 1 and 7 use the monster's own pool, where its position is not added; 4, 5
            // and 6 use the pool of the target.
            switch (preset->m_nSpawnMode) {
                case 0:
                    if (world) world->SpawnFromPresetAt(*preset, me.x, me.y, me.z);
                    break;
                case 1:
                    m_Particle.SpawnFromPreset(*preset);
                    break;
                case 2:
                    if (world && hasTarget)
                        world->SpawnFromPresetBetween(me.x, me.y, me.z, target[0], target[1], target[2],
                                                      *preset, true);
                    break;
                case 3:
                    if (world && hasTarget)
                        for (const OPENGLVECTOR3& p : points)
                            world->SpawnFromPresetBetween(me.x + p.x, me.y + p.y, me.z + p.z, target[0],
                                                          target[1], target[2], *preset, true);
                    break;
                case 4:
                    if (targetPool) targetPool->SpawnFromPreset(*preset);
                    break;
                case 5:
                    if (targetPool)
                        targetPool->SpawnFromPresetBetween(me.x, me.y, me.z, target[0], target[1], target[2],
                                                           *preset, false);
                    break;
                case 6:
                    if (targetPool)
                        for (const OPENGLVECTOR3& p : points)
                            targetPool->SpawnFromPresetBetween(me.x + p.x, me.y + p.y, me.z + p.z, target[0],
                                                               target[1], target[2], *preset, false);
                    break;
                case 7:
                    for (const OPENGLVECTOR3& p : points) m_Particle.SpawnFromPresetExact(p, *preset);
                    break;
                case 8:
                    if (world)
                        for (const OPENGLVECTOR3& p : points)
                            world->SpawnFromPresetExact(OPENGLVECTOR3{me.x + p.x, me.y + p.y, me.z + p.z},
                                                        *preset);
                    break;
                case 9:
                    if (world) {
                        CNTVector v = m_pTMonster ? m_pTMonster->GetDRVector()->GetVel() : CNTVector();
                        // Scales the velocity to length 1 in the ground plane. A monster standing
                        // still has length 0 and gets a heading of 0, 0 instead of a division by
                        // zero, which leaves the height b as its one offset.
                        const float len = std::sqrt(v.x * v.x + v.z * v.z);
                        const float vx = len > 0.0f ? v.x / len : 0.0f;
                        const float vz = len > 0.0f ? v.z / len : 0.0f;
                        const float a = preset->GetFloat(0), b = preset->GetFloat(1), c = preset->GetFloat(2);
                        world->SpawnFromPresetExact(
                            OPENGLVECTOR3{me.x + vx * c + vz * a, me.y + b, me.z + vz * c + vx * a}, *preset);
                    }
                    break;
                default:
                    break;
            }
        }
    }
}

int32_t CMonsterEntity::GetHPPercent() const {
    if (!m_pTemplate || !(m_pTemplate->m_fMaxHP > 0.0f)) return 0;
    const float hp = GetMonHP();
    if (!(hp > 0.0f)) return 0;
    // Cut down, not rounded: 199 of 200 hit points give 99, and 1 of 200 gives 0 although some are
    // left.
    const float percent = hp / m_pTemplate->m_fMaxHP * 100.0f;
    return percent >= 100.0f ? 100 : static_cast<int32_t>(percent);
}

void CMonsterEntity::Render() {
    if (!m_pTMonster || m_pTMonster->GetMonsterTemplateID() <= 0) return;
    const fx::CCharacter* character = GetCharacter();
    if (!character) return;
    const CNTVector p = GetMonPos();
    glPushMatrix();
    // The outer matrix holds the position and the inner one adds turn and scale. The inner one is
    // popped before the name is drawn, so the name's height above the monster is not scaled.
    glTranslatef(p.x, p.y + 10.0f + m_fRise, p.z);
    glPushMatrix();
    glRotatef(m_fDrawAngle, 0.0f, 1.0f, 0.0f);
    glScalef(character->m_fScale, character->m_fScale, character->m_fScale);
    if (!m_bDead) RenderShadow(*character);
    switch (character->m_nModelKind) {
        case 0:
        case 2:
            DrawSkinned(*character);
            break;
        case 1:
            DrawMorph(*character);
            break;
        default:
            break;
    }
    glPopMatrix();
    if (!m_bDead) {
        try {
            DrawNickName(*character);
        } catch (const std::exception&) {
            GetCreatureHost().ReportFatal("DrawNickName();");
        }
    }
    glPopMatrix();
    // Comes after the body is drawn, so the flash it sets shows from the next frame on.
    ShowPendingDamage();
}

void CMonsterEntity::RenderShadow(const fx::CCharacter& character) {
    glDisable(GL_LIGHTING);
    creature::DrawShadowQuad(GetCreatureHost().FindShadowTexture(), character.m_fBoxMin[0],
                             character.m_fBoxMin[2], character.m_fBoxMax[0], character.m_fBoxMax[2],
                             m_vColor[3]);
}

void CMonsterEntity::DrawSkinned(const fx::CCharacter& character) {
    if (!GetCreatureHost().HasClientSession()) return;
    // The substitute changes the pose alone. m_nAniState stays as it is, so a monster that has
    // speed in state 11, 12 or 81 is shown in the substitute's pose, while DrawParts still gets
    // the event of the real state.
    int32_t code = m_nAniState;
    if (m_pTMonster && m_pTMonster->GetDRVector()->GetSpeed() > 0.0f &&
        (code == 11 || code == 12 || code == 81))
        code = kMovingSubstituteCode;
    // Turns a hit into a blend from the first frame of the flash state. Since m_nPrevAniState is
    // now set, UpdateMotion holds the state's clock until that blend is over.
    if (m_bHitFlash) {
        m_nPrevAniState = kHitFlashCode;
        m_nPrevFrame = 0;
        m_fBlend = 0.0f;
        m_bHitFlash = 0;
    }
    const fx::CEventData* event = character.GetEventData(code);
    const fx::CEventData* current = character.GetEventData(m_nAniState);
    const fx::CEventData* previous = m_nPrevAniState > -1 ? character.GetEventData(m_nPrevAniState) : nullptr;
    if (!event || !event->m_pAni) return;
    if (!creature::BuildPose(*event->m_pAni, previous ? previous->m_pAni : nullptr, m_nPrevFrame, m_fFrame,
                             m_fBlend, m_Bones.Data()))
        return;
    if (m_pTMonster && m_pTMonster->GetMonsterTemplateID() == 16 && character.m_nModelKind == 0 &&
        m_nAniState == 61 && m_fLifeTime > 2.05f) {
        // Past 2.05 the clock that DrawParts gets is set back, so this stretch repeats. From a
        // base of 0 it goes back to 1.8, then 1.812, then 1.824, so the repeats grow shorter.
        m_fLifeTime = m_fFlashBase + 1.8f;
        m_fFlashBase += 0.012f;
    }
    creature::DrawParts(character, current, m_Bones.Data(), event->m_pAni->m_nBoneCount, m_fStateTime,
                        m_fLifeTime, m_vColor);
}

void CMonsterEntity::DrawMorph(const fx::CCharacter& character) {
    const fx::CEventData* event = character.GetEventData(m_nAniState);
    if (!event || !event->m_pMorph || event->m_pMorph->m_nFrameCount <= 0) return;
    engine::CMorphObj& morph = *event->m_pMorph;
    const int32_t frame = static_cast<int32_t>(m_fFrame) % morph.m_nFrameCount;
    CCreatureHost& host = GetCreatureHost();
    glPushMatrix();
    glRotatef(GetMonAY(), 0.0f, 1.0f, 0.0f);
    const bool glow = host.IsHoveredOrTarget(GetMonsterID());
    if (glow) {
        float height = 0.0f;
        if (!morph.m_BoxMax.empty() && !morph.m_BoxMin.empty())
            height = morph.m_BoxMax[0].y - morph.m_BoxMin[0].y;
        // The glow grows around a point a third of the way up. A height of 60 gives t = 20 and
        // scales of 0.05 + 1.05 = 1.1 and 0.05 + 1.01 = 1.06, so a taller model is enlarged by a
        // smaller share.
        const float t = height / 3.0f;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDepthMask(GL_FALSE);
        const float passes[2][5] = {{1.05f, 0.5f, 0.25f, 0.0f, 0.01f}, {1.01f, 1.0f, 0.5f, 0.0f, 1.0f}};
        for (const auto& pass : passes) {
            // A flat mesh has no pivot height; its glow is drawn at the pass scale alone.
            const float s = t > 0.0f ? 1.0f / t + pass[0] : pass[0];
            glPushMatrix();
            glTranslatef(0.0f, t, 0.0f);
            glScalef(s, s, s);
            glTranslatef(0.0f, -t, 0.0f);
            glColor4f(pass[1], pass[2], pass[3], pass[4]);
            morph.CallFrameList(frame);
            glPopMatrix();
        }
        glDepthMask(GL_TRUE);
    }
    if (host.GetLightSetting() == 3)
        glDisable(GL_LIGHTING);
    else
        glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const int16_t templateID = m_pTMonster ? m_pTMonster->GetMonsterTemplateID() : 0;
    const bool flashes = templateID == 1 || templateID == 18;
    if (flashes) {
        // The red flash lasts from 7.0 to 7.05, after which the clock goes back. From a base of 0
        // it restarts at 6.8 and is red again 0.2 seconds later, then after 0.188, as the base
        // grows by 0.012 a round.
        if (m_fLifeTime > 7.05f) {
            m_fLifeTime = m_fFlashBase + 6.8f;
            m_fFlashBase += 0.012f;
        }
        if (m_fLifeTime > 7.0f && m_fLifeTime < 7.05f) glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glDisable(GL_CULL_FACE);
    }
    morph.CallFrameList(frame);
    if (flashes) glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
}

void CMonsterEntity::DrawNickName(const fx::CCharacter& character) {
    CCreatureHost& host = GetCreatureHost();
    if (!m_pTemplate || !host.IsHoveredOrTarget(GetMonsterID())) return;
    glPushMatrix();
    glTranslatef(0.0f, character.m_fSize + 75.0f, 0.0f);
    int32_t x = 0, y = 0;
    const bool onScreen = creature::ProjectOrigin(x, y);
    glPopMatrix();
    if (!onScreen) return;
    // A class outside 0 to 4 has no colour here and gets no name, but its hit points are still
    // drawn.
    if (m_pTemplate->m_nNameColor >= 0 && m_pTemplate->m_nNameColor < 5) {
        const uint8_t* c = kNameColors[m_pTemplate->m_nNameColor];
        host.DrawPlateText(m_pTemplate->m_strName.c_str(), x, y + 19, c[0], c[1], c[2], false);
    }
    if (!(m_pTemplate->m_fMaxHP > 0.0f)) return;
    const int32_t percent = GetHPPercent();
    creature::DrawHPBar(x + 2, y, percent);
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(GetMonHP()));
    host.DrawPlateText(text, x + 2 + 4, y + 4, 255, 255, 255, true);
}

void CMonsterEntity::ShowPendingDamage() {
    if (m_nDamageKind == -1) return;
    CCreatureHost& host = GetCreatureHost();
    const fx::CCharacter* character = GetCharacter();
    const CNTVector p = GetMonPos();
    const float y = p.y + (character ? character->m_fSize : 0.0f);
    const int32_t amount = SaturatingCast<int32_t>(-m_fPendingDamage);
    auto spawnWorld = [&](int32_t presetID) {
        fx::CParticle* world = host.GetWorldParticles();
        const CEffectTemplate* preset = host.FindParticlePreset(presetID);
        if (world && preset) world->SpawnFromPresetAt(*preset, p.x, y, p.z);
    };
    switch (m_nDamageKind) {
        case 0:
        case 2:
        case 6:
            host.AddMark(p.x, y, p.z, amount, 0);
            m_bHitFlash = 1;
            break;
        case 1:
            host.AddMark(p.x, y, p.z, amount, 1);
            spawnWorld(1);
            m_bHitFlash = 1;
            break;
        case 3:
            spawnWorld(29);
            break;
        default:
            break;
    }
    // Cleared for kinds that show nothing too, so the next AddDamage starts afresh.
    m_fPendingDamage = 0.0f;
    m_nDamageKind = -1;
}

void CMonsterEntity::Release() {
    if (m_nSoundSlot >= 0) {
        char line[96];
        std::snprintf(line, sizeof line, "The sound is deleted when the monster dies %d\n", m_nSoundSlot);
        WriteTraceLine(line);
        GetCreatureHost().DelSound(m_nSoundSlot);
        m_nSoundSlot = -1;
    }
    delete m_pTMonster;
    // Null keeps the destructor from releasing twice and makes the getters answer with their
    // fallbacks.
    m_pTMonster = nullptr;
}

void CMonsterEntity::BlockFootprint() {
    // A second call moves the footprint: the old tiles are freed before new ones are blocked.
    FreeFootprint();
    engine::CTerrain* map = engine::GetCurrentTerrain();
    if (!map || !m_pTemplate || !m_pTemplate->IsBlocking() || !m_pTMonster) return;
    const int32_t n = map->m_nTilesPerRow;
    const int32_t tiles = static_cast<int32_t>(map->m_Tiles.size());
    if (n <= 0 || tiles <= 0) return;
    const CNTVector p = GetMonPos();
    const int32_t centre = engine::GetTileIndexAt(p.x, p.z);
    if (centre < 0 || centre >= tiles) return;
    const int32_t row = centre / n, column = centre % n;
    // Rounded up, since the table can end in a partial row: 10201 tiles at 100 per row make 103
    // rows, the last with 1 tile. The test on t below skips the tiles that row lacks.
    const int32_t rows = (tiles + n - 1) / n;
    int reachX = 0, reachZ = 0;
    m_pTemplate->GetFootprintReach(GetMonAY(), reachX, reachZ);
    // The footprint is clipped to the map: a tile past a row's end is not the next row's first.
    for (int32_t r = std::max(0, row - reachZ); r <= std::min(rows - 1, row + reachZ); ++r) {
        for (int32_t c = std::max(0, column - reachX); c <= std::min(n - 1, column + reachX); ++c) {
            const int32_t t = r * n + c;
            if (t >= tiles) continue;
            int32_t& flags = map->m_Tiles[static_cast<size_t>(t)].m_nFlags;
            // Notes the bits this call adds and no others, so bits that were set before, such as
            // those from the map file, stay when the footprint is freed.
            const int32_t bits = kFootprintBits & ~flags;
            if (!bits) continue;
            flags |= bits;
            m_OwnBlockedTiles.emplace_back(t, bits);
        }
    }
    m_pFootprintMap = map;
}

void CMonsterEntity::FreeFootprint() {
    engine::CTerrain* map = engine::GetCurrentTerrain();
    // Bits set on a map that has since gone are not this map's to clear.
    if (map && map == m_pFootprintMap) {
        // The index is checked again because the same map object may have loaded a smaller world
        // since.
        for (const auto& [tile, bits] : m_OwnBlockedTiles)
            if (tile >= 0 && static_cast<size_t>(tile) < map->m_Tiles.size())
                map->m_Tiles[static_cast<size_t>(tile)].m_nFlags &= ~bits;
    }
    m_OwnBlockedTiles.clear();
    m_pFootprintMap = nullptr;
}
