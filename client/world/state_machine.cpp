/*
 * Drives avatars through two records each: the action record holds what was asked for, the motion
 * record what is played. Update turns a plain action code into its entered form and hands the
 * plain code to the motion record; Execute then enters that motion and sets the animation. An
 * entered code is not started again, so a new request must write the plain code. Death steps and
 * frame counts live in the records, since one machine serves many avatars.
 */
#include "client/world/state_machine.h"

#include "client/world/avatar_entity.h"
#include "platform/game_random.h"

using namespace avatar_state;

int CSM::PickWeighted(const int32_t* weights, int first, int last) {
    if (!weights || first > last) return 0;
    float sum = 0.0f;
    for (int i = first; i <= last; ++i) sum += static_cast<float>(weights[i]);
    // With weights 30 and 70 the sum is 100: a draw of 250 gives r = 25 and the first index, a
    // draw of 500 gives r = 50, which only the running total of 100 reaches.
    const float r = static_cast<float>(game_rand() % 1000) / 1000.0f * sum;
    float total = 0.0f;
    for (int i = first; i <= last; ++i) {
        total += static_cast<float>(weights[i]);
        if (total >= r) return i;
    }
    // Only negative weights get here: the first variant of every table, whatever range was asked.
    return 0;
}

// The count is not advanced here: the caller repeats the request each frame while CountWait
// counts, and the call that finds the delay reached commits the state and zeroes the count.
int CSM::ChangeState(CSMState* rec, int state, float delay) {
    if (!rec) return 0;
    rec->m_nReqState = state;
    rec->m_fReqDelay = delay;
    if (delay > static_cast<float>(rec->m_nCount)) {
        rec->m_bPending = 1;
        return 0;
    }
    rec->m_bPending = 0;
    rec->m_nCount = 0;
    rec->m_nState = state;
    return 1;
}

void CSM::SetState(CSMState* rec, int state) {
    if (!rec) return;
    rec->m_nState = state;
    rec->m_bPending = 0;
}

int CAvtSM::CountWait(CAvatarEntity*, CSMState* rec) {
    if (!rec || !rec->m_bPending) return 0;
    if (rec->m_fReqDelay > static_cast<float>(rec->m_nCount)) {
        ++rec->m_nCount;
        return 0;
    }
    return 1;
}

void CAvtSM::SetStateAndStop(CAvatarEntity* entity, CSMState*, int code) {
    if (!entity) return;
    entity->SetAniState(code);
    entity->SetAvtSpeed(0.0f);
}

void CAvtSM::Execute(CAvatarEntity* entity, CSMState* rec) {
    OnEnterState(entity, rec);
}

void CAvtConcept::SetMotion(CAvatarEntity* entity, int code) {
    if (!entity) return;
    m_pSM->SetState(&entity->GetMotionState(), code);
}

void CAvtConcept::RunDeathSequence1(CAvatarEntity* entity) {
    RunDeathSequence(entity, kDying, kLyingDead, true);
}

void CAvtConcept::RunDeathSequence2(CAvatarEntity* entity) {
    RunDeathSequence(entity, kDying2, kLyingDead2, false);
}

void CAvtConcept::RunDeathSequence(CAvatarEntity* entity, int dying, int lying, bool stop) {
    if (!entity) return;
    CSMState& action = entity->GetActionState();
    CSMState& motion = entity->GetMotionState();
    switch (action.m_nStep) {
        case 0:
            // Only the plain code counts as started: the entered form restarts the motion.
            if (motion.m_nState == dying) return;
            SetMotion(entity, dying);
            action.m_nStep = 1;
            if (stop) entity->SetAvtSpeed(0.0f);
            return;
        case 1:
            // The end flag counts only while the dying animation is the one set; otherwise the end
            // of an earlier animation would cut it short.
            if (entity->GetAniState() == dying && entity->m_bAniEnd) {
                action.m_nStep = 2;
                SetMotion(entity, lying);
            }
            return;
        case 2:
            // Asked again each frame: from a count of 0, Tick adds one per frame, so the 41st
            // request finds 40 and commits.
            if (m_pSM->ChangeState(&motion, kRevival, 40.0f) == 1) action.m_nStep = 0;
            return;
        default:
            return;
    }
}

void CAvtConcept::PlayLevelUp(CAvatarEntity* entity) {
    SetMotion(entity, kLevelingUp);
}

void CAvtOtherAction::LevelUp(CAvatarEntity* entity) {
    if (entity) entity->SetAniState(kLevelingUp);
}

void CAvtOtherAction::Dead(CAvatarEntity* entity, int code) {
    if (!entity) return;
    entity->SetAniState(code);
    entity->SetAvtSpeed(0.0f);
}

void CAvtOtherSM::Update(CAvatarEntity* entity) {
    if (!entity) return;
    CSMState& action = entity->GetActionState();
    const int a = action.m_nState;
    if ((a >= kStand && a <= kLastIdle) || (a >= kWalk && a <= kRun2) ||
        (a >= kWeaponAttack && a <= kLastAttackState)) {
        // The entered form takes the default branch on later frames, so the motion is handed over
        // once per request.
        SetState(&action, EnteredForm(a));
        m_Concept.SetMotion(entity, a);
        return;
    }
    switch (a) {
        case kAppearing:
            entity->m_bDeathDone = 0;
            SetState(&action, EnteredForm(kAppearing));
            SetState(&entity->GetMotionState(), kAppearing);
            [[fallthrough]];
        case EnteredForm(kAppearing):
            // Repeated each frame until 30 are counted; the action then holds plain kStand, whose
            // motion the next Update starts.
            ChangeState(&action, kStand, 30.0f);
            return;
        case kDying:
            SetState(&action, EnteredForm(kDying));
            [[fallthrough]];
        case EnteredForm(kDying):
            m_Concept.RunDeathSequence1(entity);
            return;
        case kDying2:
            SetState(&action, EnteredForm(kDying2));
            [[fallthrough]];
        case EnteredForm(kDying2):
            m_Concept.RunDeathSequence2(entity);
            return;
        case kLevelingUp:
            SetState(&action, EnteredForm(kLevelingUp));
            m_Concept.PlayLevelUp(entity);
            return;
        case kFlinch:
        case kSittingDown:
        case kSitting:
        case kStandingUp:
        case kChangingWeapon:
        case kDuelWonMotion:
        case kDuelLostMotion:
        case kDuelTiedMotion:
            SetState(&action, EnteredForm(a));
            m_Concept.SetMotion(entity, a);
            return;
        default:
            // Other entered forms and the codes this machine does not play keep the current motion.
            return;
    }
}

void CAvtOtherSM::OnEnterState(CAvatarEntity* entity, CSMState* rec) {
    if (!entity || !rec) return;
    const int a = rec->m_nState;
    const bool entered = IsEntered(a);
    // SetState also drops a pending change, so a delayed request on this record must come after
    // the entry, as in step 2 of the death sequence.
    if (!entered) SetState(rec, EnteredForm(a));
    switch (a % kEntered) {
        case kLyingDead:
        case kLyingDead2:
            if (!entered) m_Action.Dead(entity, a % kEntered);
            return;
        case kRevival:
            // Marked once, in the frame that enters it; the scene removes the avatar after its updates.
            if (!entered) {
                entity->m_bDeathDone = 1;
                entity->SetAvtSpeed(0.0f);
            }
            return;
        case kLevelingUp:
            m_Action.LevelUp(entity);
            return;
        default:
            // Set on every frame, not just at entry; the remainder turns an entered code back into
            // the plain one.
            entity->SetAniState(a % kEntered);
            return;
    }
}

void CAvtOtherSM::Tick(CAvatarEntity* entity) {
    if (!entity) return;
    // Update comes first so that a motion it sets is entered in the same frame; counting comes
    // last so that a new delay already counts this frame.
    Update(entity);
    Execute(entity, &entity->GetMotionState());
    CountWait(entity, &entity->GetActionState());
    CountWait(entity, &entity->GetMotionState());
}
