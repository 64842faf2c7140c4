/*
 * Applies the server's results for attacks, skills, buffs and deaths, and shows them as flinches,
 * particles, numbers and sounds. Hits on monsters run through ApplyMonsterHP; hits on avatars
 * start with FindHitTarget and go on to ShowAvatarHit or ApplyMagic. HP and MP are stored only for
 * the player's own avatar, by SetOwnGauge. Values from the wire pass a CWireCheck, which the
 * handler then gives to wirerules::Note under its own message. The session has to be checked
 * before a target is looked up, and the target before a helper gets it, since the helpers use both
 * without asking.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "client/base/client_log.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/fx/particle.h"
#include "client/session/client_session.h"
#include "client/session/combat_host.h"
#include "client/session/game_client.h"
#include "client/session/result_table.h"
#include "client/session/session_host.h"
#include "client/session/window_families.h"
#include "client/session/wire_rules.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/monster_entity.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"

// Attacks, damage, buffs and deaths: the server decides every number, the client applies and shows it.

namespace {

// Ids of effect templates; an id that m_EffectProp does not hold simply shows no effect.
constexpr int32_t kPresetHit = 14;
constexpr int32_t kPresetMiss = 29;
// Styles of the floating numbers, one for HP and one for MP.
constexpr int32_t kMarkHP = 0;
constexpr int32_t kMarkMP = 2;
// The kind field of a skill or hit message says which gauge it changes; the handlers ignore kinds
// other than these with GS_SUCCESS.
constexpr int16_t kKindHP = 11;
constexpr int16_t kKindMP = 12;
constexpr const char* kHitSound = "xn-spear-push-02.wav";
// Both ends belong to the range, so the damage meter follows the five templates 5102 to 5106.
constexpr int16_t kMeterFirstTemplate = 5102;
constexpr int16_t kMeterLastTemplate = 5106;
constexpr int32_t kAniMonsterDeath = 31;
constexpr int32_t kAniMonsterState = 111;
// Red, green, blue, alpha from the low byte up.
// Experience with every bit set reports a death under a PK penalty rather than an experience value.
constexpr uint64_t kPKDeath = ~uint64_t{0};

/// An avatar a hit result names, with whether it is the player's own.
struct HitTarget {
    // Null when the id is not in view, or when the own avatar does not exist yet. The helpers
    // dereference it, so each handler tests it right after the lookup.
    CAvatarEntity* m_pAvatar = nullptr;
    bool m_bOwn = false;
};

/// The combat handlers tell the own avatar apart by the machine id themselves; others must be in view.
HitTarget FindHitTarget(const CGameClient& client, uint32_t id) {
    // The own id is answered from the client itself and needs no search. Any other id goes through
    // the session pointer, which must not be null at this point.
    if (id == client.GetMachineID()) return {client.GetMyAvatarEntity(), true};
    return {client.GetClientSession()->FindAvatarEntity(id), false};
}

/// How far above its feet an avatar's effects and numbers appear.
float HeightOf(const CAvatarEntity& avatar) {
    const CAvtClientTemplate* t = GetGameData().GetAvatarClientTemplate(avatar.GetAvatarTemplateID());
    // Without a template the height is 0, and effects and numbers appear at the avatar's feet.
    return t ? t->m_fHeight : 0.0f;
}

/// The own avatar's effects follow it in its own pool; the others' stay where the hit landed.
void SpawnHitPreset(const HitTarget& target, int32_t presetID) {
    const CEffectTemplate* preset = GetGameData().m_EffectProp.Find(presetID);
    if (!preset) return;
    CAvatarEntity& avatar = *target.m_pAvatar;
    const float height = HeightOf(avatar);
    if (target.m_bOwn) {
        // The avatar's own pool takes an offset from the avatar, so only the height is given.
        avatar.m_Particle.SpawnFromPresetAt(*preset, 0.0f, height, 0.0f);
        return;
    }
    // The shared pool takes world coordinates, so the position is added in: feet at y 20 and a
    // height of 18 put the effect at y 38. Without such a pool nothing is shown.
    if (fx::CParticle* world = GetCreatureHost().GetWorldParticles()) {
        const CNTVector p = avatar.GetAvtPos();
        world->SpawnFromPresetAt(*preset, p.x, p.y + height, p.z);
    }
}

void AddNumber(const CAvatarEntity& avatar, int32_t amount, int32_t style) {
    const CNTVector p = avatar.GetAvtPos();
    GetGameData().m_DrawMarks.AddMark(p.x, p.y + HeightOf(avatar), p.z, amount, style);
}

void PlayHitSound(const CAvatarEntity& avatar) {
    const CNTVector p = avatar.GetAvtPos();
    // Only the place on the ground counts for the sound; its height is fixed at 0.
    GetSessionHost().PlaySoundAt(kHitSound, p.x, 0.0f, p.z);
}

/// A hit or a miss on an avatar: flinch, particle and number for a hit, the miss particle for none.
void ShowAvatarHit(const HitTarget& target, int32_t shownAmount, bool hit) {
    // The caller decides what a hit is and which sign the number has. A miss leaves before the
    // flinch and the number, so it shows only its particle.
    if (!hit) {
        SpawnHitPreset(target, kPresetMiss);
        return;
    }
    target.m_pAvatar->SetDamageFlag();
    SpawnHitPreset(target, kPresetHit);
    AddNumber(*target.m_pAvatar, shownAmount, kMarkHP);
}

/// The own HP or MP a result sets: 0 or below becomes 0. The server's value stands above the maximum the
/// client works out, which knows nothing of what the server adds to it.
void SetOwnGauge(CAvatarEntity& me, bool hp, float value, CWireCheck& check) {
    // Without private data there is nowhere to store the value, so it is neither checked nor set.
    TPrivData* own = me.GetTPrivData();
    if (!own) return;
    // Names the value for the check that follows, so it has to come first.
    check.Field(hp ? "own HP" : "own MP");
    // Works on this function's own copy; the caller's value stays as the server sent it.
    check.Gauge(value);
    if (hp)
        own->SetHP(value);
    else
        own->SetMP(value);
}

void SetOwnHP(CAvatarEntity& me, float hp, CWireCheck& check) {
    SetOwnGauge(me, true, hp, check);
}

/// A skill's result on one avatar; the target exists.
void ApplyMagic(const HitTarget& target, int16_t kind, float value, int16_t amount, CWireCheck& check) {
    if (amount == 0) {
        SpawnHitPreset(target, kPresetMiss);
    } else {
        // A loss makes the avatar flinch and a gain does not. With kind 11, an amount of -30
        // flinches and shows -30 in the HP style; with kind 12, an amount of 20 shows 20 in the MP
        // style without a flinch.
        if (amount < 0) target.m_pAvatar->SetDamageFlag();
        SpawnHitPreset(target, kPresetHit);
        AddNumber(*target.m_pAvatar, amount, kind == kKindHP ? kMarkHP : kMarkMP);
    }
    // The value is the new state of the gauge and not a change to it, so it is set even when the
    // amount is 0 and a miss was shown.
    if (target.m_bOwn) SetOwnGauge(*target.m_pAvatar, kind == kKindHP, value, check);
}

/// A monster's new HP from an attack result. A result from an avatar's attack ignores a heal and may feed
/// the damage meter; a result of the monster's own kind applies whatever the sign.
void ApplyMonsterHP(CMonsterEntity& monster, float hp, uint8_t damageKind, bool fromAvatar, bool ownAttack,
                    CWireCheck& check) {
    check.Field("monster HP");
    // What the rule returns replaces the server's value, and both the difference and the stored HP
    // are worked out from it.
    hp = wirerules::MonsterHP(check, monster, hp);
    // The message gives the remaining HP, so the damage is the difference to the HP held now, and
    // it must be taken before SetMonHP overwrites that. From 500 to 420 is 80; from 420 to 450 is
    // -30, a heal.
    const float damage = monster.GetMonHP() - hp;
    if (!fromAvatar || damage >= 0.0f) {
        monster.SetMonHP(hp);
        monster.AddDamage(damage, damageKind);
    }
    // The meter counts the player's own attacks only, not those of other avatars or results of the
    // monster's kind.
    if (!fromAvatar || !ownAttack) return;
    const TMonster* record = monster.GetTMonster();
    // A monster without a record gets template 0, which lies outside the meter's range.
    const int16_t templateID = record ? record->GetMonsterTemplateID() : 0;
    if (templateID < kMeterFirstTemplate || templateID > kMeterLastTemplate) return;
    CWindowFamilies& windows = GetWindowFamilies();
    IDPSMeterWnd& meter = windows.DPSMeter();
    // The first counted hit opens the meter; later ones find it open.
    if (!meter.IsShow()) meter.Show();
    meter.AddDamage(templateID, damage);
}

/// The player-versus-player flag keeps the time of the latest hit on the own avatar by a player.
void StampPvpHit() {
    GetWindowFamilies().PlayerKill().SetLastPvpTime();
}

/// The length up to which parallel lists of one message can be walked together.
template <class... Lists>
size_t CommonLength(const Lists&... lists) {
    // The shortest list sets the length, so an index below it is valid in all of them: sizes 5, 5
    // and 3 give 3.
    return std::min({lists.size()...});
}

}  // namespace

GS_RESULT CGameClient::SC_Avatar_Attack_Result(std::int32_t& monsterID, std::int16_t& attackerMachineID,
                                               float& monsterHP, std::uint8_t& value) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    WriteTraceLine("SC_Avatar_Attack_Result");
    CMonsterEntity* monster = m_pClientSession->FindMonEntity(static_cast<uint32_t>(monsterID));
    if (!monster) return GS_FAILURE;
    // The id travels as a signed 16-bit number: machine 40000 arrives as -25536. The cast brings
    // back 40000, without which such a player would not recognise the own attacks.
    const bool own = static_cast<uint16_t>(attackerMachineID) == GetMachineID();
    CWireCheck check;
    ApplyMonsterHP(*monster, monsterHP, value, true, own, check);
    // The check is handed over once the value has been applied, tagged with this message's
    // handler.
    wirerules::Note<SCHandler::SC_Avatar_Attack_Result>(*this, check);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_Attack_Results(std::int16_t& attackerMachineID,
                                                std::vector<std::int32_t>& monsterIDs,
                                                std::vector<float>& monsterHPs,
                                                std::vector<std::uint8_t>& values) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    WriteTraceLine("SC_Avatar_Attack_Results");
    const bool own = static_cast<uint16_t>(attackerMachineID) == GetMachineID();
    // A list cut short by the server gives no values to the ids past its end.
    const size_t n = CommonLength(monsterIDs, monsterHPs, values);
    CWireCheck check;
    for (size_t i = 0; i < n; ++i) {
        CMonsterEntity* monster = m_pClientSession->FindMonEntity(static_cast<uint32_t>(monsterIDs[i]));
        // A monster that is not in view is skipped and the rest of the list still counts, while
        // the single form of this message fails on one.
        if (monster) ApplyMonsterHP(*monster, monsterHPs[i], values[i], true, own, check);
    }
    wirerules::Note<SCHandler::SC_Avatar_Attack_Results>(*this, check);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Monster_Attack_Result(std::int32_t monsterID, float monsterHP, std::uint8_t flag) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    WriteTraceLine("SC_Avatar_Attack_Result");
    CMonsterEntity* monster = m_pClientSession->FindMonEntity(static_cast<uint32_t>(monsterID));
    if (!monster) return GS_FAILURE;
    CWireCheck check;
    // Neither flag is set, so a rise in HP is applied as well as a loss, and the damage meter is
    // left alone.
    ApplyMonsterHP(*monster, monsterHP, flag, false, false, check);
    wirerules::Note<SCHandler::SC_Monster_Attack_Result>(*this, check);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Monster_Attack_Results(std::vector<std::int32_t>& monsterIDs,
                                                 std::vector<float>& monsterHPs,
                                                 std::vector<std::uint8_t>& flags) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    WriteTraceLine("SC_Avatar_Attack_Results");
    const size_t n = CommonLength(monsterIDs, monsterHPs, flags);
    CWireCheck check;
    for (size_t i = 0; i < n; ++i) {
        CMonsterEntity* monster = m_pClientSession->FindMonEntity(static_cast<uint32_t>(monsterIDs[i]));
        // Same rule as the single form: heals count and the meter does not. Unknown ids are passed
        // over.
        if (monster) ApplyMonsterHP(*monster, monsterHPs[i], flags[i], false, false, check);
    }
    wirerules::Note<SCHandler::SC_Monster_Attack_Results>(*this, check);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_Damage_Result(std::int32_t&, std::int32_t& targetID, float& hp,
                                               std::int16_t& damage, std::uint8_t&) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    const HitTarget target = FindHitTarget(*this, static_cast<uint32_t>(targetID));
    if (!target.m_pAvatar) return GS_FAILURE;
    // Damage counts a loss as positive here, so it is turned round for display: 25 shows as -25,
    // and 0 shows a miss.
    ShowAvatarHit(target, -damage, damage != 0);
    if (target.m_bOwn) {
        // The time is stamped for a miss too, since the attack itself counts and not its damage.
        StampPvpHit();
        CWireCheck check;
        // Only the own avatar's HP is kept from this message; for another avatar the hit is shown
        // and the HP is not used.
        SetOwnHP(*target.m_pAvatar, hp, check);
        wirerules::Note<SCHandler::SC_Avatar_Damage_Result>(*this, check);
    }
    if (damage > 0) PlayHitSound(*target.m_pAvatar);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_Damage_Results(std::int32_t&, std::vector<std::int32_t>& targetIDs,
                                                std::vector<float>& hps, std::vector<std::int16_t>& damages,
                                                std::vector<std::uint8_t>&) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    const size_t n = CommonLength(targetIDs, hps, damages);
    CWireCheck check;
    GS_RESULT result = GS_SUCCESS;
    for (size_t i = 0; i < n; ++i) {
        const HitTarget target = FindHitTarget(*this, static_cast<uint32_t>(targetIDs[i]));
        if (!target.m_pAvatar) {
            // An unknown target ends the walk. The targets before it keep their hits, the ones
            // after it get none, and the check is still noted before the failure is returned.
            result = GS_FAILURE;
            break;
        }
        const int16_t damage = damages[i];
        ShowAvatarHit(target, -damage, damage != 0);
        if (target.m_bOwn) {
            SetOwnHP(*target.m_pAvatar, hps[i], check);
            StampPvpHit();
        }
        if (damage > 0) PlayHitSound(*target.m_pAvatar);
    }
    wirerules::Note<SCHandler::SC_Avatar_Damage_Results>(*this, check);
    return result;
}

GS_RESULT CGameClient::SC_Avatar_Magic_Result(std::int32_t targetID, std::int16_t& kind, float& value,
                                              std::int16_t& damage, std::uint8_t) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // Tested before the target, so a kind that is neither HP nor MP succeeds even if nobody with
    // that id is in view.
    if (kind != kKindHP && kind != kKindMP) return GS_SUCCESS;
    const HitTarget target = FindHitTarget(*this, static_cast<uint32_t>(targetID));
    if (!target.m_pAvatar) return GS_FAILURE;
    CWireCheck check;
    ApplyMagic(target, kind, value, damage, check);
    wirerules::Note<SCHandler::SC_Avatar_Magic_Result>(*this, check);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_Magic_Results(std::vector<std::int32_t>& targetIDs, std::int16_t& value1,
                                               std::vector<std::int32_t>& values, std::int16_t& value2,
                                               std::vector<std::uint8_t>&) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // One kind and one amount serve the whole list; only the new gauge values differ from target
    // to target.
    const int16_t kind = value1;
    const int16_t amount = value2;
    if (kind != kKindHP && kind != kKindMP) return GS_SUCCESS;
    const size_t n = CommonLength(targetIDs, values);
    // The new values travel as the four bytes of a float: one that is not finite refuses the message.
    CWireCheck check;
    check.Field("values");
    std::vector<float> amounts(n);
    // All values are converted before a target is touched, so a bad one at the end of the list
    // stops the message before its first effect. The integer 1120403456, for example, holds the
    // bits of 100.0.
    for (size_t i = 0; i < n; ++i) amounts[i] = wirerules::FloatFromBits(check, values[i]);
    GS_RESULT result = GS_SUCCESS;
    // The refusal is asked for on each round because ApplyMagic uses the same check: a gauge
    // refused midway stops the targets after it.
    for (size_t i = 0; i < n && !check.Refused(); ++i) {
        const HitTarget target = FindHitTarget(*this, static_cast<uint32_t>(targetIDs[i]));
        if (!target.m_pAvatar) {
            result = GS_FAILURE;
            break;
        }
        ApplyMagic(target, kind, amounts[i], amount, check);
        if (kind == kKindMP && amount > 0) PlayHitSound(*target.m_pAvatar);
    }
    wirerules::Note<SCHandler::SC_Avatar_Magic_Results>(*this, check);
    // A refusal turns the result into a failure even when all targets were found.
    return check.Refused() ? GS_FAILURE : result;
}

GS_RESULT CGameClient::SC_Monster_Attack_Avatar(std::int32_t& avatarID, std::int32_t& monsterID,
                                                std::int16_t& damage, float& value) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // The attacker must be in view as well, although only its id is used further down.
    if (!m_pClientSession->FindMonEntity(static_cast<uint32_t>(monsterID))) return GS_FAILURE;
    const HitTarget target = FindHitTarget(*this, static_cast<uint32_t>(avatarID));
    if (!target.m_pAvatar) return GS_FAILURE;
    ShowAvatarHit(target, -damage, damage != 0);
    // Another avatar's HP goes to the party window as the server sent it.
    CWireCheck check;
    if (target.m_bOwn) SetOwnHP(*target.m_pAvatar, value, check);
    wirerules::Note<SCHandler::SC_Monster_Attack_Avatar>(*this, check);
    if (damage > 0) PlayHitSound(*target.m_pAvatar);
    CWindowFamilies& windows = GetWindowFamilies();
    // The own HP was set above through the check; for anyone else the party window is the only
    // place that receives the value.
    if (!target.m_bOwn) windows.Party().UpdateMemberHP(avatarID, monsterID, damage, value);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_Hit(std::int32_t targetID, std::int16_t kind, std::int16_t damage,
                                     float value) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // This message is about HP alone; other kinds, MP among them, are passed over as handled.
    if (kind != kKindHP) return GS_SUCCESS;
    const HitTarget target = FindHitTarget(*this, static_cast<uint32_t>(targetID));
    if (!target.m_pAvatar) return GS_FAILURE;
    // Damage is signed the other way round here: a loss is already negative, so it is shown as it
    // came, and the sound below plays for values under 0.
    ShowAvatarHit(target, damage, damage != 0);
    if (target.m_bOwn) {
        CWireCheck check;
        SetOwnHP(*target.m_pAvatar, value, check);
        wirerules::Note<SCHandler::SC_Avatar_Hit>(*this, check);
    }
    if (damage < 0) PlayHitSound(*target.m_pAvatar);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Monster_Die(std::int32_t& monsterID) {
    WriteTraceLine("SC_Monster_Die");
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CMonsterEntity* monster = m_pClientSession->FindMonEntity(static_cast<uint32_t>(monsterID));
    if (!monster) return GS_FAILURE;
    // Only starts the death animation; the entity stays in the session as far as this handler
    // goes.
    monster->ChangeAniState(kAniMonsterDeath);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Monster_State(std::int32_t& monsterID) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CMonsterEntity* monster = m_pClientSession->FindMonEntity(static_cast<uint32_t>(monsterID));
    // The record is required in addition to the entity, so a monster still without one keeps its
    // animation.
    if (!monster || !monster->GetTMonster()) return GS_FAILURE;
    monster->ChangeAniState(kAniMonsterState);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_Die(std::uint64_t& exp) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    WriteTraceLine("SC_Avatar_Die");
    CAvatarEntity* me = m_pMyAvatarEntity;
    if (!me) return GS_FAILURE;
    TPrivData* own = me->GetTPrivData();
    // The marker must be told apart first: stored as experience, it would be the largest 64-bit
    // number.
    if (exp == kPKDeath) {
        const TAvatar* record = me->GetTAvatar();
        // Without a record or a matching template the gauges stay as they are, but the death is
        // still shown below.
        const CPKTemplate* pk = record ? GetGameData().GetPKTemplate(record->GetPKIndex()) : nullptr;
        if (pk && own) {
            CCombatHost& host = GetCombatHost();
            // A PK death leaves a share of each maximum: 1000 maximum HP with a factor of 0.3
            // gives 300. Experience is not touched on this path.
            own->SetHP(host.GetMaxHP(*own) * pk->m_fHPFactor);
            own->SetMP(host.GetMaxMP(*own) * pk->m_fMPFactor);
            own->SetSP(host.GetMaxSP(*own) * pk->m_fSPFactor);
        }
    } else if (own) {
        // The message carries the new experience itself and not the amount lost. HP goes to 0,
        // while MP and SP keep their values.
        own->SetExp(exp);
        own->SetHP(0.0f);
    }
    // Runs for both kinds of death, and also when there is no private data to change.
    if (CAvtMySM* sm = GetMyAvatarSM()) sm->SetConcept(me, avatar_state::kDeath);
    GetSessionHost().AddInfoLine(0, LoadTextStringCopy(kTextWarriorSoonReturns), Rgba::kPink);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_Levelup(std::int16_t&) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // The own level-up arrives as new private data.
    WriteTraceLine("SC_Avatar_Levelup");
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_Buff(std::int32_t, std::int16_t buffType, std::int32_t& skillID,
                                      std::int16_t& value1, std::int32_t& value2, std::uint8_t) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // The skill is needed for its duration, which this message does not carry, so an unknown skill
    // fails before a buff is built.
    const CSkillTemplate* skill = GetGameData().m_SkillProp.GetSkillTemplate(skillID);
    if (!skill) return GS_FAILURE;
    // The buff is always the player's own, whoever the message names.
    TAvatar* record = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTAvatar() : nullptr;
    if (!record) return GS_FAILURE;
    _BUFF_DATA buff;
    buff.m_nBuffType = static_cast<uint32_t>(buffType);
    buff.m_nSkillID = skillID;
    buff.m_nValue = static_cast<uint16_t>(value1);
    CWireCheck check;
    check.Field("value2");
    buff.m_fValue = wirerules::FloatFromBits(check, value2);
    wirerules::Note<SCHandler::SC_Avatar_Buff>(*this, check);
    // Leaves before SetBuff, so a refused value changes no buff; Note has run by then and the
    // refusal is passed on.
    if (check.Refused()) return GS_FAILURE;
    // The count is a 16-bit field, so only the low 16 bits of the duration are used; durations
    // from 0 to 32767 come through unchanged.
    buff.m_nCount = static_cast<int16_t>(skill->m_nBuffDuration & 0xffff);
    record->SetBuff(buff);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_SetBuff(std::int16_t buffType, std::int32_t& value1, std::int16_t& value2,
                                         std::int32_t& value3, std::int16_t& value4) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    TAvatar* record = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTAvatar() : nullptr;
    if (!record) return GS_FAILURE;
    _BUFF_DATA buff;
    buff.m_nBuffType = static_cast<uint32_t>(buffType);
    // The skill id is stored without looking up a template, since this message brings its own
    // count.
    buff.m_nSkillID = value1;
    buff.m_nValue = static_cast<uint16_t>(value2);
    CWireCheck check;
    check.Field("value3");
    buff.m_fValue = wirerules::FloatFromBits(check, value3);
    wirerules::Note<SCHandler::SC_Avatar_SetBuff>(*this, check);
    if (check.Refused()) return GS_FAILURE;
    // The count comes from the server here, where SC_Avatar_Buff takes it from the skill's
    // duration.
    buff.m_nCount = value4;
    record->SetBuff(buff);
    return GS_SUCCESS;
}

// No message reaches this slot.
GS_RESULT CGameClient::SC_OtherAvatar_Die(std::uint16_t&) {
    return GS_SUCCESS;
}
