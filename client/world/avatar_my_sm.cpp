/*
 * Drives the own avatar through three linked records: a concept, an action code and a motion code.
 * A concept change starts an action code, Tick turns that code into a motion or a stepped
 * sequence, and entering a state runs the action that poses, strikes or revives. Finished
 * sequences and actions ask for the next concept, which closes the loop. The shared picking
 * decides what is attacked or approached, and the path follower keeps its place between frames.
 */
#include "client/world/avatar_my_sm.h"

#include <array>

#include "client/world/ani_template.h"
#include "client/world/astar.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/picking.h"
#include "client/world/world_item_entity.h"
#include "client/world/world_math.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"

using namespace avatar_state;

namespace {
// Appearance element 12 selects the skill in use, element 11 below the item in hand. The result
// can be null, so callers test it.
const CSkillTemplate* UseSkillTemplate(const CAvatarEntity& entity) {
    const TAvatar* record = entity.GetTAvatar();
    if (!record) return nullptr;
    return GetGameData().m_SkillProp.GetSkillTemplate(record->GetAppearanceElement(12));
}

// The reach of an avatar with nothing in hand, or with an item the templates lack. The walk stops 50 short
// of the reach: with no reach it never stopped, and a new avatar, whose hands are empty, never struck.
constexpr float kBareHandRange = 100.0f;

float WeaponRange(const CAvatarEntity& entity) {
    const TAvatar* record = entity.GetTAvatar();
    if (!record) return 0.0f;
    const CItemTemplate* weapon = GetGameData().m_ItemProp.GetItemTemplate(record->GetAppearanceElement(11));
    return weapon ? weapon->m_fRange : kBareHandRange;
}

// Reads the target's ground position by kind: 1 is a monster, 2 an avatar, other kinds fail. On
// false x and z keep their old values and must not be used.
bool TargetPos(CAvatarEntity& entity, float& x, float& z) {
    CMySMHost& host = GetMySMHost();
    const uint32_t id = static_cast<uint32_t>(entity.GetTargetID());
    if (entity.GetTargetKind() == 1) {
        CMonsterEntity* monster = host.FindMonster(id);
        if (!monster || !monster->GetDRVector()) return false;
        const CNTVector p = monster->GetDRVector()->GetPos();
        x = p.x;
        z = p.z;
        return true;
    }
    if (entity.GetTargetKind() == 2) {
        CAvatarEntity* avatar = host.FindAvatar(id);
        if (!avatar) return false;
        const CNTVector p = avatar->GetAvtPos();
        x = p.x;
        z = p.z;
        return true;
    }
    return false;
}

float GroundDistance(const CAvatarEntity& entity, float x, float z) {
    const CNTVector p = entity.GetAvtPos();
    return GetMath().GetDistance(p.x, p.z, x, z);
}

// Revival counts as a death code because it starts while the concept is still kDeath; without it
// DeathRefuses would block the way back to life.
bool IsDeathCode(int code) {
    return IsDownCode(code) || BaseCode(code) == kRevival;
}
}  // namespace

CAvtMySM::CAvtMySM() : m_Concept(this), m_Action(this) {}

// Judges by the own avatar's concept, whichever record is being written. ChangeState may not ask
// for an entered form, even of a death code, while SetState may, since that is how a death code is
// marked as entered.
bool CAvtMySM::DeathRefuses(int state, bool entered) const {
    CAvatarEntity* me = GetMySMHost().GetMyAvatarEntity();
    if (!me || me->GetConceptState().m_nState != kDeath) return false;
    if (!entered && state >= kEntered) return true;
    return !IsDeathCode(state);
}

int CAvtMySM::ChangeState(CSMState* rec, int state, float delay) {
    if (DeathRefuses(state, false)) return 0;
    return CSM::ChangeState(rec, state, delay);
}

void CAvtMySM::SetState(CSMState* rec, int state) {
    if (DeathRefuses(state, true)) return;
    CSM::SetState(rec, state);
}

// A request that may be refused silently, so callers cannot assume it took effect. SetConcept
// skips these checks and drops a running sequence.
void CAvtMySM::ChangeConcept(CAvatarEntity* entity, int state) {
    if (!entity) return;
    const CPicking& picking = GetPicking();
    // Such an attack becomes idle before the transitions are judged, so during kAppear it can pass
    // as kIdle where a real attack is refused.
    if (state == kAttack && (picking.m_nClickMode == CPicking::kClickNone ||
                             (picking.m_nClickMode == 2 && picking.m_bRefusalShown)))
        state = kIdle;
    const int c = entity->GetConceptState().m_nState;
    // Four concepts have a single way out: kDeath to kAppear, kAppear to kIdle, kNoRequest to
    // kWarpOut, kWarpOut to kWarpIn. Other requests are dropped, not queued.
    if ((c == kDeath && state != kAppear) || (c == kAppear && state != kIdle) ||
        (c == kNoRequest && state != kWarpOut) || (c == kWarpOut && state != kWarpIn))
        return;
    // A non-zero step means a sequence is under way. The sequences therefore zero the step before
    // they ask for the next concept; in the other order their own request would be refused here.
    if (entity->GetActionState().m_nStep != 0) return;
    // Stored before the action starts, because DeathRefuses reads it: with kDeath still in place,
    // the kAppearing code of a revival would be refused.
    entity->GetConceptState().m_nState = state;
    OnConceptChanged(entity);
}

void CAvtMySM::SetConcept(CAvatarEntity* entity, int state) {
    if (!entity) return;
    entity->GetActionState().m_nStep = 0;
    entity->GetConceptState().m_nState = state;
    OnConceptChanged(entity);
}

void CAvtMySM::StartCode(CAvatarEntity* entity, int code) {
    CSMState& action = entity->GetActionState();
    // A code already in its entered form is left alone, so asking for the same concept again does
    // not restart its motion.
    if (action.m_nState != EnteredForm(code)) SetState(&action, code);
}

void CAvtMySM::OnConceptChanged(CAvatarEntity* entity) {
    if (!entity) return;
    CSMState& top = entity->GetConceptState();
    top.m_nCount = 0;
    const int s = top.m_nState;
    switch (s) {
        case kIdle:
            StartCode(entity, entity->GetIdleState().m_nState);
            break;
        case kMove:
            StartCode(entity, entity->GetMoveState().m_nState);
            break;
        case kAttack:
            // Set without StartCode's test, so a repeated request begins the strike anew.
            SetState(&entity->GetActionState(), kWeaponAttack);
            break;
        case kAppear:
            entity->InitEntityState();
            // Clearing this flag lets Revive carry out its one-time part after it has asked for
            // this concept.
            entity->m_bDeathDone = 0;
            StartCode(entity, kAppearing);
            break;
        // Here the action code is the concept code plus one, so the two must stay paired in the
        // numbering.
        case kDeath:
        case kLevelUp:
        case kHit:
        case kNoRequest:
        case kWarpOut:
        case kWarpIn:
        case kSitDown:
        case kStandUp:
        case kWeaponChange:
        case kDuelWon:
        case kDuelLost:
        case kDuelTied:
            StartCode(entity, s + 1);
            break;
        default:
            break;
    }
    top.m_nLastState = top.m_nState;
}

// Draws a motion variant for the action code, then acts on the code. A plain code is a fresh
// request; its entered form marks it as started, so later ticks continue it.
void CAvtMySM::Update(CAvatarEntity* entity) {
    if (!entity) return;
    CSMState& action = entity->GetActionState();
    const int a = action.m_nState;
    const int b = BaseCode(a);
    // Attack codes draw no variant, and without a skill template nothing is done for them, a plain
    // weapon attack included.
    if (GroupOf(a) == GroupOf(kAttack)) {
        if (!UseSkillTemplate(*entity)) return;
    } else {
        const int32_t key = AniKeyAt(entity->GetAniKeyBase(), b);
        const CAniTemplateStore& store = GetGameData().m_AniTemplates;
        // The template at the code's key gives the number of variants, and variant i has its own
        // template one key level down. At most five fit the array, and a variant without a
        // template weighs 0. With no template at the key, the earlier variant stays in use.
        if (const CAniTemplate* variants = store.FindAniTemplate(key)) {
            std::array<int32_t, 5> weights{};
            const int n = std::min(variants->m_nVariants, 5);
            for (int i = 0; i < n; ++i) {
                const CAniTemplate* t = store.FindAniTemplate(AniKeyAt(key, i));
                weights[static_cast<size_t>(i)] = t ? t->m_nWeight : 0;
            }
            entity->m_nVariant = PickWeighted(weights.data(), 0, n - 1);
        }
    }
    const int v = entity->m_nVariant;
    const CPicking& picking = GetPicking();
    auto motion = [&](int code) { m_Concept.SetMotion(entity, code); };
    auto act = [&](int code) { SetState(&action, code); };
    switch (a) {
        case kStand:
            motion(kStand + v);
            act(EnteredForm(kStand));
            return;
        case kWalk:
        case kRun:
            motion(v == 1 ? a + 1 : a);
            act(EnteredForm(a));
            return;
        case kWeaponAttack:
            // The click mode has the last word: in mode 1 the fallthrough replaces the skill's
            // motion with the plain weapon motion, in mode 2 it sets the skill's again. Later
            // ticks repeat just that choice.
            if (const CSkillTemplate* skill = UseSkillTemplate(*entity)) motion(skill->m_nAttackMotion);
            act(EnteredForm(kWeaponAttack));
            [[fallthrough]];
        case EnteredForm(kWeaponAttack):
            if (picking.m_nClickMode == 2) {
                if (const CSkillTemplate* skill = UseSkillTemplate(*entity)) motion(skill->m_nAttackMotion);
            } else if (picking.m_nClickMode == 1) {
                motion(kWeaponAttack);
            }
            return;
        case kAppearing:
            // Marked as entered first, then the sequence runs in the same tick, so its step 0 is
            // not delayed by a frame.
            act(EnteredForm(kAppearing));
            [[fallthrough]];
        case EnteredForm(kAppearing):
            m_Concept.RunAppearSequence(entity);
            return;
        case kDying:
            act(EnteredForm(kDying));
            [[fallthrough]];
        case EnteredForm(kDying):
            if (v == 0)
                m_Concept.RunDeathSequence1(entity);
            else if (v == 1)
                m_Concept.RunDeathSequence2(entity);
            return;
        case kLevelingUp:
            // Another variant leaves the code in its plain form, so the next tick draws again. The
            // no-request and warp motions below work the same way.
            if (v == 0) {
                m_Concept.PlayLevelUp(entity);
                act(EnteredForm(kLevelingUp));
            }
            return;
        case kFlinch:
            motion(v == 1 ? kFlinch2 : kFlinch);
            act(EnteredForm(kFlinch));
            return;
        case kNoRequestMotion:
        case kWarpingOut:
        case kWarpInArrival:
            if (v == 0) {
                motion(a);
                act(EnteredForm(a));
            }
            return;
        case kSittingDown:
            act(EnteredForm(kSittingDown));
            [[fallthrough]];
        case EnteredForm(kSittingDown):
            m_Concept.RunSitSequence(entity);
            return;
        // Sitting keeps the kSittingDown motion, which RunSitSequence has already played to its
        // end.
        case kSitting:
            act(EnteredForm(kSitting));
            motion(kSittingDown);
            return;
        case EnteredForm(kSitting):
            motion(kSittingDown);
            return;
        case kStandingUp:
            act(EnteredForm(kStandingUp));
            [[fallthrough]];
        case EnteredForm(kStandingUp):
            m_Concept.RunStandSequence(entity);
            return;
        case kChangingWeapon:
            act(EnteredForm(kChangingWeapon));
            [[fallthrough]];
        case EnteredForm(kChangingWeapon):
            m_Concept.RunWeaponChangeSequence(entity);
            return;
        case kDuelWonMotion:
        case kDuelLostMotion:
        case kDuelTiedMotion:
            act(EnteredForm(a));
            motion(a);
            return;
        case EnteredForm(kDuelWonMotion):
        case EnteredForm(kDuelLostMotion):
        case EnteredForm(kDuelTiedMotion):
            motion(BaseCode(a));
            return;
        default:
            return;
    }
}

// Runs the action for a record's code. Both forms of a code lead to the same action, since b is
// the code without the entered mark.
void CAvtMySM::OnEnterState(CAvatarEntity* entity, CSMState* rec) {
    if (!entity || !rec) return;
    const int a = rec->m_nState;
    const bool entering = a < kEntered;
    if (entering) SetState(rec, EnteredForm(a));
    const int b = a % kEntered;
    if (b >= kStand && b <= kLastIdle) {
        m_Action.Idle(entity, b);
    } else if (b >= kWalk && b <= kRun2) {
        // The movement tick walks the avatar.
    } else if (b >= kWeaponAttack && b <= kLastAttackState) {
        m_Action.Attack(entity, b);
    } else if (b == kDying || b == kDying2) {
        m_Action.Die(entity, b);
    } else if (b == kLyingDead || b == kLyingDead2) {
        // Dead runs on the first entry alone, whereas Die and Idle are repeated for entered codes.
        if (entering) m_Action.Dead(entity, b);
    } else if (b == kRevival) {
        m_Action.Revive(entity);
    } else if (b == kLevelingUp) {
        m_Action.LevelUp(entity);
    } else {
        entity->SetAniState(b);
    }
}

void CAvtMySM::Tick(CAvatarEntity* entity) {
    if (!entity) return;
    // Comes first, so that the waits are counted on the codes this tick has just set.
    Update(entity);
    CountWait(entity, &entity->GetConceptState());
    CountWait(entity, &entity->GetActionState());
    CountWait(entity, &entity->GetMotionState());
}

CAvtMyConcept::CAvtMyConcept(CAvtMySM* machine) : CAvtConcept(machine), m_pMySM(machine) {}

// Moves a sequence from step 0 to 1. If the motion record already holds the code it returns false
// and the step stays 0, so the sequence tries again on the next tick.
bool CAvtMyConcept::StartStep(CAvatarEntity* entity, int code, bool stop) {
    if (entity->GetMotionState().m_nState == code) return false;
    SetMotion(entity, code);
    entity->GetActionState().m_nStep = 1;
    if (stop) entity->SetAvtSpeed(0.0f);
    return true;
}

// The end flag does not tell which animation ended, so the animation state must match too;
// otherwise the end of another motion could finish the sequence.
bool CAvtMyConcept::Played(CAvatarEntity* entity, int code) {
    return entity->GetAniState() == code && entity->m_bAniEnd;
}

void CAvtMyConcept::RunAppearSequence(CAvatarEntity* entity) {
    if (!entity) return;
    CSMState& action = entity->GetActionState();
    if (action.m_nStep == 0) {
        StartStep(entity, kAppearing, true);
    } else if (action.m_nStep == 1 && Played(entity, kAppearing)) {
        action.m_nStep = 0;
        m_pMySM->ChangeConcept(entity, kIdle);
    }
}

void CAvtMyConcept::RunSitSequence(CAvatarEntity* entity) {
    if (!entity) return;
    CSMState& action = entity->GetActionState();
    if (action.m_nStep == 0) {
        StartStep(entity, kSittingDown, true);
    } else if (action.m_nStep == 1 && Played(entity, kSittingDown)) {
        // The action moves on without a concept change, so the avatar stays seated until another
        // concept is asked for.
        m_pMySM->SetState(&action, kSitting);
        action.m_nStep = 0;
    }
}

void CAvtMyConcept::RunStandSequence(CAvatarEntity* entity) {
    if (!entity) return;
    CSMState& action = entity->GetActionState();
    if (action.m_nStep == 0) {
        StartStep(entity, kStandingUp, true);
    } else if (action.m_nStep == 1 && Played(entity, kStandingUp)) {
        action.m_nStep = 0;
        entity->m_bAniEnd = 0;
        m_pMySM->ChangeConcept(entity, kIdle);
    }
}

void CAvtMyConcept::RunWeaponChangeSequence(CAvatarEntity* entity) {
    if (!entity) return;
    CSMState& action = entity->GetActionState();
    if (action.m_nStep == 0) {
        // The pending weapon is taken only when the motion really starts, so once per change; -1
        // means none was waiting. Unlike the other sequences, this one does not stop the avatar.
        if (!StartStep(entity, kChangingWeapon, false)) return;
        const int32_t kind = GetMySMHost().TakePendingWeapon();
        if (kind != -1) GetMySMHost().ChooseWeapon(kind);
    } else if (action.m_nStep == 1 && Played(entity, kChangingWeapon)) {
        action.m_nStep = 0;
        m_pMySM->ChangeConcept(entity, kIdle);
    }
}

void CAvtMyAction::Idle(CAvatarEntity* entity, int code) {
    entity->SetAniState(code);
    entity->SetAvtSpeed(0.0f);
}

void CAvtMyAction::Die(CAvatarEntity* entity, int code) {
    entity->SetAniState(code);
    entity->SetAvtSpeed(0.0f);
    const CNTVector p = entity->GetAvtPos();
    entity->SetAvtPos(p.x, p.y, p.z);
}

void CAvtMyAction::Dead(CAvatarEntity* entity, int code) {
    entity->SetAniState(code);
    entity->SetAvtSpeed(0.0f);
}

void CAvtMyAction::LevelUp(CAvatarEntity* entity) {
    entity->SetAniState(kLevelingUp);
    if (entity->m_bAniEnd) m_pSM->ChangeConcept(entity, kIdle);
}

void CAvtMyAction::Attack(CAvatarEntity* entity, int code) {
    entity->SetAniState(code);
    entity->SetAvtSpeed(0.0f);
    // Pose and speed are renewed on each call, but the click and the target are checked only while
    // this bit is clear. The method sets it itself, so the checks do not repeat until it is
    // cleared elsewhere.
    if (entity->m_dwStateFlags & 0x2) return;
    entity->m_dwStateFlags |= 0x2;

    CMySMHost& host = GetMySMHost();
    CPicking& picking = GetPicking();
    // Mode 1 suffices by itself. The tests for mode 2 stop at the first failure, so MP is not
    // checked once a refusal is shown.
    const bool allowed = picking.m_nClickMode == 1 ||
                         (picking.m_nClickMode == 2 && !picking.m_bRefusalShown && host.CheckUseSkillMP() &&
                          host.HasUseSkillEntity() && host.IsUseSkillCharged());
    if (!allowed) {
        m_pSM->ChangeConcept(entity, kIdle);
        return;
    }
    const uint32_t id = static_cast<uint32_t>(entity->GetTargetID());
    if (entity->GetTargetKind() == 1) {
        CMonsterEntity* monster = host.FindMonster(id);
        // A missing monster ends the attack but keeps the click, while a dead one clears it too.
        // HP below 1 counts as dead, for example 0.4.
        if (!monster) {
            m_pSM->ChangeConcept(entity, kIdle);
        } else if (monster->IsDead() ||
                   (monster->GetTMonster() && monster->GetTMonster()->GetMonHP() < 1.0f)) {
            picking.ClearAttack();
            m_pSM->ChangeConcept(entity, kIdle);
        } else {
            CheckAttackRange(entity);
        }
    } else if (entity->GetTargetKind() == 2) {
        CAvatarEntity* avatar = host.FindAvatar(id);
        const int s = avatar ? avatar->GetActionState().m_nState : 0;
        if (!avatar || IsUntargetable(s))
            m_pSM->ChangeConcept(entity, kIdle);
        else
            CheckAttackRange(entity);
    } else {
        m_pSM->ChangeConcept(entity, kIdle);
    }
    // Reached even when the target has just been given up: a monster is tried first, then an
    // avatar, and the tile walk follows if neither takes the click.
    if (!picking.AttackMonster() && !picking.AttackAvatar()) picking.MoveToTile();
}

// Goes back to walking when the target is out of reach. The full reach counts here, while the walk
// stops 50 inside it: with bare hands the avatar walks up to 50 and follows again beyond 100, so a
// small movement of the target does not interrupt the strikes.
void CAvtMyAction::CheckAttackRange(CAvatarEntity* entity) {
    float x = 0.0f, z = 0.0f;
    if (!TargetPos(*entity, x, z) || !entity->GetTAvatar()) return;
    GetMath().TurnToPoint(*entity, x, z);
    float range = WeaponRange(*entity);
    if (entity->GetAniState() > kWeaponAttack)
        if (const CSkillTemplate* skill = UseSkillTemplate(*entity))
            range += static_cast<float>(skill->m_nOwnRange);
    if (GroundDistance(*entity, x, z) > range) m_pSM->ChangeConcept(entity, kMove);
}

// Mode 3 replaces the weapon's reach, other modes add to it. With bare hands, an m_fAddRange of 30
// gives 100 + 30 - 50 = 80; mode 3 with an m_nOwnRange of 400 gives 350.
float CAvtMyAction::EffectiveRange(CAvatarEntity* entity) const {
    float range = WeaponRange(*entity);
    const CSkillTemplate* skill = UseSkillTemplate(*entity);
    if (skill && GetPicking().m_nClickMode == 2) {
        if (skill->m_nRangeMode == 3)
            range = static_cast<float>(skill->m_nOwnRange);
        else
            range += skill->m_fAddRange;
    }
    return range - 50.0f;
}

void CAvtMyAction::MoveToTarget(CAvatarEntity* entity, int code, float speed) {
    if (!entity || !entity->GetTAvatar()) return;
    CMySMHost& host = GetMySMHost();
    if (!host.HasClientSession() || !HasCurrentMap()) return;
    CMapTileProp& map = GetCurrentMap();
    CPicking& picking = GetPicking();
    CPathFollow& follow = m_pSM->GetPathFollow();
    const float range = EffectiveRange(entity);
    const float dt = host.GetFrameTime();
    if (picking.ArriveAtNpc(*entity)) return;

    // State 0 walks straight at the target or the path's end; otherwise FollowPath goes by
    // waypoints.
    if (follow.m_nState == 0) {
        if (picking.m_nClickKind & (CPicking::kKindMonster | CPicking::kKindAvatar)) {
            float x = 0.0f, z = 0.0f;
            if (!TargetPos(*entity, x, z)) {
                m_pSM->ChangeConcept(entity, kIdle);
                return;
            }
            GetMath().TurnToPoint(*entity, x, z);
            const CNTVector p = entity->GetAvtPos();
            const int32_t from = map.GetTileIndex(p.x, p.z);
            const int32_t to = map.GetTileIndex(x, z);
            map.SetPathStart(from);
            map.SetPathEnd(to);
            // The search only tests whether the target can be reached; the step below still goes
            // straight at it. It is skipped within one tile and for end tile 0.
            if (from != to && to != 0 && !map.GetAstar().FindPath(from, to, false)) {
                m_pSM->ChangeConcept(entity, kIdle);
                return;
            }
            const float distance = GroundDistance(*entity, x, z);
            if (distance <= range) {
                m_pSM->ChangeConcept(entity, kAttack);
                return;
            }
            // A step that would reach its point is refused, so when a slow frame's step is longer than the
            // way left to the target the avatar would stand short of its reach for good: that last step
            // goes just inside the reach instead.
            float stepTime = dt;
            // For example, at distance 60 with range 50, speed 300 and a frame of 0.25 s, the step
            // of 75 is too long. The time becomes 11 / 300, which ends the step at 49. A range of
            // 1 or less would put that point at or beyond the target.
            if (speed * dt >= distance && range > 1.0f && speed > 0.0f)
                stepTime = (distance - range + 1.0f) / speed;
            GetMath().StepToward(*entity, x, z, speed, stepTime, code);
            return;
        }
        const float* goal = map.GetPathEndPos();
        GetMath().TurnToPoint(*entity, goal[0], goal[2]);
        // True means the avatar is still on its way; false means the goal is reached, so the
        // arrival is handled below.
        if (GetMath().StepToward(*entity, goal[0], goal[2], speed, dt, code)) return;
        if (picking.m_nClickKind & CPicking::kKindItem) {
            if (host.FindWorldItem(static_cast<uint32_t>(entity->GetPickItemID())))
                host.PickupWorldItem(entity->GetPickItemID());
        }
        m_pSM->ChangeConcept(entity, kIdle);
        return;
    }
    FollowPath(entity, code, speed, 0);
}

// Walks toward the waypoint at m_nPos and, when that is reached, calls itself for the next one
// within the same frame. With cells of 100, speed 300 and a frame of 0.02 s the step is 6, so it
// goes on; the depth limit allows at most 65 calls per frame.
void CAvtMyAction::FollowPath(CAvatarEntity* entity, int code, float speed, int depth) {
    CMySMHost& host = GetMySMHost();
    CMapTileProp& map = GetCurrentMap();
    CPathFollow& follow = m_pSM->GetPathFollow();
    CAstar& astar = map.GetAstar();
    const int32_t tile = astar.GetPathTile(follow.m_nPos);
    float wx = 0.0f, wz = 0.0f;
    if (tile < 0 || !astar.GetTileCentre(tile, wx, wz)) {
        // Without a valid waypoint the next call falls back to the direct walk.
        follow.m_nState = 0;
        return;
    }
    GetMath().TurnToPoint(*entity, wx, wz);
    const int32_t kind = GetPicking().m_nClickKind;
    const float range = EffectiveRange(entity);
    if (kind & (CPicking::kKindMonster | CPicking::kKindAvatar)) {
        float x = 0.0f, z = 0.0f;
        if (!TargetPos(*entity, x, z)) {
            m_pSM->ChangeConcept(entity, kIdle);
            return;
        }
        const bool inRange = GroundDistance(*entity, x, z) <= range;
        // With no waypoints left and the target still out of reach, following stops without an
        // attack and the direct walk covers the rest.
        if (inRange || follow.m_nRemain <= 0) {
            follow.Stop();
            // A target in reach is attacked at once, an avatar as a monster: the click's target is picked
            // again every frame, and for an avatar that plans the path anew, so an attack left to the next
            // frame's direct walk would never start and the walk would begin again for good.
            if (inRange) m_pSM->ChangeConcept(entity, kAttack);
            return;
        }
    }
    const float dt = host.GetFrameTime();
    if (GetMath().StepToward(*entity, wx, wz, speed, dt, code)) return;
    // The waypoint is reached, so count and position advance together. For a tile or an item the
    // last waypoint ends the following, and the direct walk then finishes the way and picks up the
    // item.
    if (follow.m_nRemain >= 0) --follow.m_nRemain;
    ++follow.m_nPos;
    if (follow.m_nRemain <= 0 && !(kind & (CPicking::kKindMonster | CPicking::kKindAvatar))) {
        follow.Stop();
        return;
    }
    // A short step would leave the avatar standing on each waypoint for a frame.
    if (static_cast<float>(map.GetCellSize()) > speed * dt && depth < 64)
        FollowPath(entity, code, speed, depth + 1);
}

void CAvtMyAction::Revive(CAvatarEntity* entity) {
    if (!entity) return;
    entity->SetAvtSpeed(0.0f);
    TPrivData* priv = entity->GetTPrivData();
    // Without private data nothing below happens and the avatar stays dead.
    if (!priv) return;
    // Two thirds in whole numbers: a maximum of 100 gives 200 / 3 = 66.
    priv->SetHP(static_cast<float>((2 * static_cast<int32_t>(priv->GetMaxHP())) / 3));
    priv->SetSP(static_cast<float>(priv->GetMaxSP()));
    // The avatar stands up whatever the server answers: waiting on a result here would leave it lying
    // dead until the next map entry. Entering the appear state leaves the motion record at idle, so this
    // action does not run again.
    m_pSM->ChangeConcept(entity, kAppear);
    // The click's target is picked again every frame, and the monster the avatar died fighting comes
    // back into scope under its id: kept, it would walk the avatar from the start back into that fight.
    GetPicking().DropTargets(*entity);
    // An accepted kAppear has just cleared the flag, so this block runs. If that request was
    // refused, the flag set below keeps a repeated call from bearing the avatar twice.
    if (!entity->m_bDeathDone) {
        CMySMHost& host = GetMySMHost();
        CNTVector position{0.0f, 0.0f, 0.0f};
        host.BearAgain(static_cast<int16_t>(GetGameData().GetWorldID()), position);
        entity->SetAvtPos(position.x, position.y, position.z);
        // Old entities go before the session is entered again, so the clearing cannot remove what
        // the new entry brings.
        host.ClearScopeEntities();
        host.BearAndEnterSession();
    }
    entity->m_bDeathDone = 1;
    GetMySMHost().CloseAllWindows();
}
