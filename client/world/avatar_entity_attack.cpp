// An avatar's attack motions: the request its own avatar sends at the hit point, and the frame events
// (effects and sounds) every avatar plays.
#include <cmath>

#include "client/base/avatar_states.h"
#include "client/base/single_object.h"
#include "client/engine/ani.h"
#include "client/fx/effect_template.h"
#include "client/fx/event_data.h"
#include "client/fx/event_system.h"
#include "client/fx/particle.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"
#include "client/world/creature_draw.h"
#include "client/world/game_data.h"
#include "client/world/skill_prop.h"
#include "netlib/world_records.h"

namespace {

/// floor(t) >= (n - 1) x fraction: 0 fires at the first frame, 1 at the last.
bool AvtPointReached(float aniTime, int32_t frames, float fraction) {
    // The clock is floored, so a point between two frames waits for the next whole one: with 21
    // frames and a fraction of 0.5 the threshold is 10, so 9.9 does not fire and 10.0 does. The
    // test stays true afterwards, so callers need a flag of their own to act once.
    return std::floor(aniTime) >= static_cast<float>(frames - 1) * fraction;
}

// Null when appearance element 12 names no known skill; callers must test the result.
const CSkillTemplate* AvtUseSkillTemplate(const TAvatar& avatar) {
    return GetGameData().m_SkillProp.GetSkillTemplate(avatar.GetAppearanceElement(12));
}

}  // namespace

// Runs the hit point of an attack motion. Codes outside the attack range pass straight through
// with true. kHitPending makes the hit happen once per swing, however many frames pass after the
// point.
bool CAvatarEntity::RunHitStep(const CAni& set, const CAniTemplate* aniTemplate) {
    const int32_t code = m_nAniState;
    if (code < avatar_state::kWeaponAttack || code > avatar_state::kLastAttackMotion) return true;
    CAvatarSessionHost& host = GetAvatarSessionHost();
    const int32_t frames = set.m_nFrameCount;
    if ((m_dwStateFlags & kHitPending) && aniTemplate &&
        AvtPointReached(m_fAniTime, frames, aniTemplate->m_fHitPoint)) {
        // Leaves before kHitPending is cleared, so the hit stays due and is tried again on the
        // next call.
        if (!host.HasClientSession()) return false;
        if (IsOwnAvatar()) SendHit(code);
        // Cleared for other players' avatars too, although they send nothing: the request belongs
        // to the client that owns the attacker.
        m_dwStateFlags &= ~kHitPending;
    }
    // The swing's validation lasts until the last frame is reached, independent of whether the hit
    // was sent.
    if (GetAniFrame() >= frames - 1) m_dwStateFlags &= ~kSwingValidated;
    return true;
}

// Picks the request from three things: the target kind, whether the motion is the plain weapon
// attack or a skill, and the skill's attack type. The record must be present, since it is read
// without a test.
void CAvatarEntity::SendHit(int32_t code) {
    CAvatarSessionHost& sessionHost = GetAvatarSessionHost();
    CAvatarCombatHost& combatHost = GetAvatarCombatHost();
    // Copied before anything is sent, because some branches below change the target once their
    // request is out.
    const uint32_t target = static_cast<uint32_t>(m_nTargetID);
    const int32_t weapon = m_pTAvatar->GetAppearanceElement(11);
    const int32_t skill = m_pTAvatar->GetAppearanceElement(12);
    // A skill motion sends its request only with a skill entity that has finished charging; the
    // plain weapon attack needs neither.
    const bool skillReady = code > avatar_state::kWeaponAttack && combatHost.HasUseSkillEntity() &&
                            combatHost.IsUseSkillCharged();
    const CSkillTemplate* skillTemplate = AvtUseSkillTemplate(*m_pTAvatar);
    // Without a skill template the type is -1, which matches neither 2 nor 3 and so takes the
    // ordinary skill request.
    const int16_t attackType = skillTemplate ? skillTemplate->m_nAttackType : -1;
    if (m_nTargetKind == 1) {
        // A monster that is not reported alive ends the hit here, before the weapon loses
        // durability.
        if (sessionHost.GetMonsterAlive(target) != 1) return;
        if (code == avatar_state::kWeaponAttack) {
            combatHost.SendAttack(EAvatarAttackRequest::AttackMonster, target, weapon, 0);
        } else if (skillReady) {
            sessionHost.NetTrace("-------CS_Avatar_SkillAttackMonster-------\n");
            if (attackType == 2) {
                combatHost.SendAttack(EAvatarAttackRequest::SkillMagicMonster, target, weapon, skill);
                SetTargetID(0xFFFFFFFFu);
            } else {
                combatHost.SendAttack(EAvatarAttackRequest::SkillAttackMonster, target, weapon, skill);
            }
            // The charge is spent by either kind of skill request, so the next one has to pass
            // IsUseSkillCharged again.
            combatHost.ResetUseSkillCharge();
        }
        combatHost.DecWeaponDurability();
        return;
    }
    // Kind 1 was handled above; -1 is treated like 2, as an avatar target. Other kinds send
    // nothing.
    if (m_nTargetKind != 2 && m_nTargetKind != -1) return;
    CAvatarEntity* other = sessionHost.FindAvatarEntity(target);
    // The target may have left or entered an untargetable state since the swing began, so it is
    // looked up again at the hit point.
    if (!other || avatar_state::IsUntargetable(other->GetActionState().m_nState)) return;
    if (code == avatar_state::kWeaponAttack) {
        combatHost.SendAttack(EAvatarAttackRequest::AttackAvatar, target, weapon, 0);
        combatHost.SetLastPvpTime();
    } else if (skillReady) {
        if (attackType == 2) {
            sessionHost.NetTrace("-------SKILL_ATTACK_TYPE_MAGIC-------\n");
            combatHost.SendAttack(EAvatarAttackRequest::SkillMagicAvatar, target, weapon, skill);
            SetTargetID(0xFFFFFFFFu);
            combatHost.SetLastPvpTime();
        } else if (attackType == 3) {
            sessionHost.NetTrace("-------SKILL_ATTACK_TYPE_BUF-------\n");
            // The buff request carries zeros in place of weapon and skill and, unlike the other
            // requests against avatars, does not touch the last PvP time.
            combatHost.SendAttack(EAvatarAttackRequest::SkillBuffAvatar, target, 0, 0);
            SetTargetID(0xFFFFFFFFu);
        } else {
            combatHost.SendAttack(EAvatarAttackRequest::SkillAttackAvatar, target, weapon, skill);
            combatHost.SetLastPvpTime();
        }
        combatHost.ResetUseSkillCharge();
    }
    combatHost.DecWeaponDurability();
}

void CAvatarEntity::RunStateEvent(const CAni& set, int32_t weapon, int32_t code) {
    // One event per motion: once the flag is set, later frames leave here until it is cleared.
    if (m_bEventFired || !m_pTAvatar) return;
    const fx::CCharacter* character =
        creature::FindCharacter(creature::kAvatarStyleList, GetAvatarTemplateID());
    if (!character) return;
    // The key joins weapon and motion code: weapon 12 with code 345 gives 2 x 100000 + 345 =
    // 200345.
    const fx::CEventData* event = character->GetEventData((weapon - 10) * 100000 + code);
    if (!event || !AvtPointReached(m_fAniTime, set.m_nFrameCount, event->m_fEffectTrigger)) return;
    // Set only after every lookup and the trigger test have passed, so an event that is not yet
    // due is tested again next frame.
    m_bEventFired = 1;
    fx::GetEventSystem().PlayEventOnEntity(static_cast<int32_t>(GetAvatarID()), creature::kAvatarStyleList,
                                           character->m_nID, event->m_nKey,
                                           m_pTAvatar->GetAppearanceElement(12));
}

// Plays the template's effects and sound once, at the event point. Without a template the pending
// flag stays set.
void CAvatarEntity::RunFrameEvents(const CAni& set, const CAniTemplate* aniTemplate) {
    if (!(m_dwStateFlags & kEventsPending) || !aniTemplate) return;
    if (!AvtPointReached(m_fAniTime, set.m_nFrameCount, aniTemplate->m_fEventPoint)) return;
    const int option = GetAvatarSceneHost().GetAvatarAttackEffect();
    // Option 1 plays the effects of all avatars, 2 those of the own avatar alone; other values
    // play none.
    if (option == 1 || (option == 2 && IsOwnAvatar())) ProcessAniEvents();
    // Cleared even when the option suppressed the effects, so switching the option on in mid-swing
    // does not play them late.
    m_dwStateFlags &= ~kEventsPending;
}

void CAvatarEntity::ProcessAniEvents() {
    if (!m_pTAvatar || m_pTAvatar->IsTransparent()) return;
    // The record's weapon kind is the fallback; the kind in the worn item's template replaces it
    // when that item is known.
    int32_t w = m_pTAvatar->GetWeaponItemKind();
    if (const CItemTemplate* weapon =
            GetGameData().m_ItemProp.GetItemTemplate(m_pTAvatar->GetAppearanceElement(11)))
        w = weapon->m_nKind;
    const CAniTemplate* aniTemplate =
        GetGameData().m_AniTemplates.FindAniTemplate(MakeAniKey(w, GetAvatarTemplateID(), m_nAniState));
    if (!aniTemplate) return;
    PlayAniEffects(*aniTemplate);
    int32_t sound = aniTemplate->m_nSoundIndex;
    // Tested before the skill's own sound is looked up, so a negative index here silences skill
    // motions as well.
    if (sound < 0) return;
    // Skill motions take their sound from the skill's effect script, while the loop count still
    // comes from the animation template. Without a script they stay silent.
    if (m_nAniState >= avatar_state::kSkillAttack &&
        m_nAniState <= avatar_state::LastOfGroup(avatar_state::kAttack)) {
        const CSkillTemplate* skill = AvtUseSkillTemplate(*m_pTAvatar);
        const CEff3DScript* script =
            skill ? GetGameData().m_Eff3DScriptProp.GetScript(skill->m_nEffectScriptID) : nullptr;
        if (!script) return;
        sound = script->m_nSoundIndex;
    }
    PlayAniSound(true, aniTemplate->m_nSoundLoop, sound);
}

// Translates the target kind into the one StartEntityEffect expects: 1 becomes 2, while 2 and -1
// become 1. Any other kind starts nothing.
void CAvatarEntity::StartScriptToTarget(int32_t scriptID) {
    int32_t kind = 0;
    if (m_nTargetKind == 1)
        kind = 2;
    else if (m_nTargetKind == 2 || m_nTargetKind == -1)
        kind = 1;
    else
        return;
    GetAvatarCombatHost().StartEntityEffect(scriptID, static_cast<uint32_t>(GetAvatarID()), m_nTargetID,
                                            kind);
}

bool CAvatarEntity::GetTargetPos(OPENGLVECTOR3& pos) const {
    // Zeroed first because PlayAniEffects uses the position for spawn modes 2 and 3 even when this
    // returns false.
    pos = {};
    if (m_nTargetKind == 1) {
        float p[3];
        if (!GetAvatarSessionHost().GetMonsterPos(static_cast<uint32_t>(m_nTargetID), p)) return false;
        pos = {p[0], p[1], p[2]};
        return true;
    }
    if (const CAvatarEntity* other = GetTargetAvatar()) {
        const CNTVector v = other->GetAvtPos();
        pos = {v.x, v.y, v.z};
        return true;
    }
    return false;
}

// The pool stays the property of the target, and null means there is no such target; use it within
// the frame and do not keep it.
fx::CParticle* CAvatarEntity::GetTargetParticle() const {
    if (m_nTargetKind == 1)
        return GetAvatarSessionHost().GetMonsterParticle(static_cast<uint32_t>(m_nTargetID));
    CAvatarEntity* other = GetTargetAvatar();
    return other ? &other->m_Particle : nullptr;
}

void CAvatarEntity::PlayAniEffects(const CAniTemplate& aniTemplate) {
    if (!m_pTAvatar) return;
    CGameData& data = GetGameData();
    if (m_nAniState >= avatar_state::kSkillAttack &&
        m_nAniState <= avatar_state::LastOfGroup(avatar_state::kAttack)) {
        const CSkillTemplate* skill = AvtUseSkillTemplate(*m_pTAvatar);
        if (skill && data.m_Eff3DScriptProp.GetScript(skill->m_nEffectScriptID))
            StartScriptToTarget(skill->m_nEffectScriptID);
        // Skill motions never reach the template's own effect list, even when the skill has no
        // script.
        return;
    }
    const CNTVector at = GetAvtPos();
    const OPENGLVECTOR3 self{at.x, at.y, at.z};
    OPENGLVECTOR3 offset;
    // The offset point is the launch position for spawn modes 3 and 6; modes 2 and 5 launch from
    // the avatar's position itself.
    Vec3Add(self, m_vEffectOffset, offset);
    for (const CAniEffect& effect : aniTemplate.m_Effects) {
        for (int32_t n = 0; n < effect.m_nCount; ++n) {
            // Flagged entries name an effect script, not a particle preset, and are started on the
            // target once per count.
            if (effect.m_nFlag) {
                StartScriptToTarget(effect.m_nEffectID);
                continue;
            }
            const CEffectTemplate* preset = data.m_EffectProp.Find(effect.m_nEffectID);
            if (!preset) continue;
            OPENGLVECTOR3 target;
            const bool hasTarget = GetTargetPos(target);
            // The avatar's own pool is drawn in world coordinates, an avatar target's too; a monster's is
            // drawn where the monster stands, so what goes into it is placed relative to the monster.
            fx::CParticle* targetPool = hasTarget ? GetTargetParticle() : nullptr;
            const bool targetRelative = m_nTargetKind == 1;
            switch (preset->m_nSpawnMode) {
                case 0:
                case 1:
                    m_Particle.SpawnFromPresetAt(*preset, self.x, self.y, self.z);
                    break;
                case 2:
                case 3: {
                    // Without a target the flight heads for the origin.
                    const OPENGLVECTOR3& from = preset->m_nSpawnMode == 3 ? offset : self;
                    m_Particle.SpawnFromPresetBetween(from.x, from.y, from.z, target.x, target.y, target.z,
                                                      *preset, true);
                    break;
                }
                case 4:
                    // Modes 4 to 6 spawn into the target's pool, so without a target they are
                    // skipped, unlike modes 2 and 3, which use the avatar's own.
                    if (!targetPool) break;
                    if (targetRelative)
                        targetPool->SpawnFromPreset(*preset);
                    else
                        targetPool->SpawnFromPresetAt(*preset, target.x, target.y, target.z);
                    break;
                case 5:
                case 6: {
                    if (!targetPool) break;
                    const OPENGLVECTOR3& from = preset->m_nSpawnMode == 6 ? offset : self;
                    targetPool->SpawnFromPresetBetween(from.x, from.y, from.z, target.x, target.y, target.z,
                                                       *preset, !targetRelative);
                    break;
                }
                default:
                    break;
            }
        }
    }
}

void CAvatarEntity::PlayAniSound(bool force, int16_t loop, int32_t soundIndex) {
    CAvatarSoundHost& host = GetAvatarSoundHost();
    // With effect sounds off nothing is updated, neither the remembered loop nor the last
    // position.
    if (!host.GetEffectSoundOn()) return;
    // A looping sound records its owner and index; a one-shot clears both.
    if (loop > 0) {
        m_pSoundOwner = this;
        m_nSoundIndex = soundIndex;
    } else {
        m_pSoundOwner = nullptr;
        m_nSoundIndex = -1;
    }
    m_nSoundLoop = loop;
    const CNTVector pos = GetAvtPos();
    const bool audible = host.IsAudible(pos.x, pos.z);
    // Audibility at the previous position tells whether the avatar has just come into range, which
    // starts the sound even without force.
    const bool wasAudible = host.IsAudible(m_fSoundLastX, m_fSoundLastZ);
    if (!audible) {
        if (m_nSoundSource >= 0) host.StopSound(m_nSoundSource);
        m_nSoundSource = -1;
    } else if (force || !wasAudible) {
        if (m_nSoundSource >= 0) host.StopSound(m_nSoundSource);
        m_nSoundSource = -1;
        const int32_t source = host.PlaySoundIndex(soundIndex, loop > 0, pos.x, 0.0f, pos.z);
        // Only a looping source is kept, because it has to be stopped later; a one-shot plays to
        // its end by itself.
        if (loop > 0) m_nSoundSource = source;
    }
    // Stored on both paths, audible or not, so the next call can detect the crossing into range.
    m_fSoundLastX = pos.x;
    m_fSoundLastZ = pos.z;
}
