/*
 * Plays and draws the animation of one NPC from the state-event records of its character.
 * UpdateMotion moves the state code, frame, blend, rise and turning angle on by one time step, and
 * Render draws from those members. Both look the character up anew through GetCharacter, which
 * gives null without a record or a positive template id; then nothing is drawn and UpdateMotion
 * returns false.
 */
#include "client/world/npc_entity.h"

#include <GL/gl.h>

#include <cmath>

#include "client/base/single_object.h"
#include "client/engine/ani.h"
#include "client/fx/event_data.h"
#include "client/world/creature_draw.h"
#include "client/world/creature_host.h"
#include "netlib/world_records.h"

CNPCEntity::CNPCEntity() : CEntityBase(ENTITY_KIND_NPC) {}

CNPCEntity::~CNPCEntity() {
    delete m_pTNPC;
}

const fx::CCharacter* CNPCEntity::GetCharacter() const {
    if (!m_pTNPC || m_pTNPC->GetNpcTemplateID() <= 0) return nullptr;
    return creature::FindCharacter(creature::kNpcStyleList, m_pTNPC->GetNpcTemplateID());
}

// Setting the record already held keeps it alive; a different one replaces and deletes it, so
// pointers to the old record end here. Without a character the old bounds stay.
void CNPCEntity::SetTNPC(TNPC* record) {
    if (m_pTNPC && m_pTNPC != record) delete m_pTNPC;
    m_pTNPC = record;
    if (const fx::CCharacter* c = GetCharacter())
        SetBoundingBox(c->m_fBoxMin[0], c->m_fBoxMin[1], c->m_fBoxMin[2], c->m_fBoxMax[0], c->m_fBoxMax[1],
                       c->m_fBoxMax[2]);
}

CNTVector CNPCEntity::GetNpcPos() const {
    return m_pTNPC ? m_pTNPC->GetDRVector()->GetPos() : CNTVector();
}

void CNPCEntity::SetNpcPos(float x, float y, float z) {
    if (m_pTNPC) m_pTNPC->GetDRVector()->SetPos(CNTVector(x, y, z));
}

void CNPCEntity::SetNpcAY(float degrees) {
    if (m_pTNPC) m_pTNPC->GetDRVector()->SetAY(degrees);
}

// A negative code changes nothing. The old code and its frame, cut to a whole number, are kept
// because the new state is blended from them. The code is taken over even when the character has
// no event for it, and the next UpdateMotion then returns false.
void CNPCEntity::SetAniState(int32_t code) {
    if (code < 0) return;
    m_nPrevAniState = m_nAniState;
    m_nPrevFrame = static_cast<int32_t>(m_fFrame);
    m_nAniState = code;
    m_fStateTime = 0.0f;
    m_bStateSoundPlayed = 0;
    const fx::CCharacter* character = GetCharacter();
    const fx::CEventData* event = character ? character->GetEventData(code) : nullptr;
    if (!event) return;
    const int32_t frames = creature::FrameCount(*event, 0);
    // The factor picks the frame: with 31 frames, 0 gives frame 0, 0.5 gives 15 and 1 gives 30.
    m_fFrame = static_cast<float>(frames - 1) * event->m_fFrameTimeFactor;
    if (frames > 0 && event->m_nFlag == 1) m_bDead = 1;
}

bool CNPCEntity::UpdateMotion(float dt) {
    m_fLifeTime += dt;
    m_fTargetAngle = (m_pTNPC ? m_pTNPC->GetDRVector()->GetAY() : 0.0f) - 180.0f;
    m_fDrawAngle = creature::EaseAngle(m_fDrawAngle, m_fTargetAngle);
    const fx::CCharacter* character = GetCharacter();
    const fx::CEventData* event = character ? character->GetEventData(m_nAniState) : nullptr;
    if (!event || (!event->m_pAni && !event->m_pMorph)) return false;
    const int32_t frames = creature::FrameCount(*event, character->m_nModelKind);

    // While a previous code is set, the state time stands still and neither the sound nor a
    // follow-up code can come. A new NPC starts here too, as both codes begin at 11.
    if (m_nPrevAniState > -1) {
        if (creature::AdvanceBlend(*event, m_nPrevAniState, m_nAniState, m_fBlend, dt))
            m_bStateSoundPlayed = 0;
        return true;
    }

    m_fStateTime += dt;
    const float rate = event->m_fSpeed;
    // Plays once per state: with 30 frames, speed 15 and trigger 0.5 the event comes after 1
    // second. The record cannot be null here, since a character was found through it.
    if (!m_bStateSoundPlayed && rate * m_fStateTime >= static_cast<float>(frames) * event->m_fEffectTrigger) {
        m_bStateSoundPlayed = 1;
        GetCreatureHost().PlayEventOnEntity(m_pTNPC->GetID(), creature::kNpcStyleList, character->m_nID,
                                            m_nAniState);
    }
    const creature::PlayStep step =
        creature::AdvancePlayMode(*event, frames, rate, dt, m_fStateTime, m_fFrame, m_fRise);
    if (step == creature::PlayStep::Continue) return true;
    const int32_t next = event->GetRandomSubEvent();
    if (next >= 0) {
        SetAniState(next);
        return true;
    }
    // Without a follow-up code the NPC is finished only if SetAniState met an event with flag 1;
    // otherwise it stays in its present state.
    return !m_bDead;
}

void CNPCEntity::UpdateParticles(float dt) {
    creature::UpdateParticles(m_Particle, m_fParticleTime, dt, GetNpcPos());
}

void CNPCEntity::Render() {
    const fx::CCharacter* character = GetCharacter();
    if (!character) return;
    const CNTVector p = GetNpcPos();
    glPushMatrix();
    glTranslatef(p.x, p.y + 10.0f, p.z);
    RenderShadow(*character);
    // The shadow is drawn before the rise and the turn are applied, so it stays at ground height
    // and does not rotate with the body.
    glTranslatef(0.0f, m_fRise, 0.0f);
    glPushMatrix();
    glRotatef(m_fDrawAngle, 0.0f, 1.0f, 0.0f);
    if (character->m_nModelKind == 0 || character->m_nModelKind == 2) DrawSkinned(*character);
    glPopMatrix();
    glPopMatrix();
}

void CNPCEntity::RenderShadow(const fx::CCharacter& character) {
    const CTexture* texture = GetCreatureHost().FindShadowTexture();
    if (!texture) return;
    // Size 100 gives (50 + 100) * 0.5 = 75, a quad 150 wide; size 0 still gives one 100 wide.
    const float half = (character.m_fSize * 0.5f + 100.0f) * 0.5f;
    // Lighting stays as the scene left it; texturing and blending are off again afterwards.
    creature::DrawShadowQuad(texture, -half, -half, half, half, m_vColor[3]);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void CNPCEntity::DrawSkinned(const fx::CCharacter& character) {
    if (!GetCreatureHost().HasClientSession() || character.m_Links.empty()) return;
    const fx::CEventData* event = character.GetEventData(m_nAniState);
    // Without a skeletal animation the pose cannot follow the code; the body is left out.
    if (!event || !event->m_pAni) return;
    const fx::CEventData* previous = m_nPrevAniState > -1 ? character.GetEventData(m_nPrevAniState) : nullptr;
    if (!creature::BuildPose(*event->m_pAni, previous ? previous->m_pAni : nullptr, m_nPrevFrame, m_fFrame,
                             m_fBlend, m_Bones))
        return;
    creature::DrawParts(character, event, m_Bones, event->m_pAni->m_nBoneCount, m_fStateTime, m_fLifeTime,
                        m_vColor);
}
