#pragma once

#include <cstdint>

#include "client/base/avatar_states.h"

class CAvatarEntity;

/// One state record of an entity's state machine; owned by value by the entity, never shared.
struct CSMState {
    int32_t m_nLastState = 0;
    int32_t m_nState = 0;
    int32_t m_bPending = 0;
    int32_t m_nReqState = 0;
    /// Frames to count before a deferred change may be committed.
    float m_fReqDelay = 0.0f;
    int32_t m_nCount = 0;
    /// Step of a multi-step sequence (death, sitting down, appearing ...).
    int32_t m_nStep = 0;

    /// The state with nothing pending, counted or stepped.
    void Start(int32_t state) {
        *this = CSMState{};
        m_nState = state;
    }
};

/// The stateless machine base: one instance serves every entity of its kind; everything that changes
/// lives in the records handed in.
class CSM {
public:
    virtual ~CSM() = default;
    /// An index in [first, last] chosen by the game random with probability proportional to its weight.
    /// The draw is quantised to thousandths of the sum; an empty range, weights that sum to 0 or less, or
    /// a walk that finds nothing give `first` (never an index outside the range).
    virtual int PickWeighted(const int32_t* weights, int first, int last);
    /// 1 when committed now; 0 while the record has not yet counted `delay` frames (the change pends).
    virtual int ChangeState(CSMState* rec, int state, float delay);
    /// Sets the state at once and drops a pending change; the count is kept.
    virtual void SetState(CSMState* rec, int state);
};

/// The base of the avatar machines.
class CAvtSM : public CSM {
public:
    /// Counts one frame of a pending change; 1 once the delay is reached (the change is not committed).
    virtual int CountWait(CAvatarEntity* entity, CSMState* rec);
    /// Plays `code` and stops the avatar where it stands.
    virtual void SetStateAndStop(CAvatarEntity* entity, CSMState* rec, int code);
    /// Per-frame logic on the entity's action record.
    virtual void Update(CAvatarEntity* entity) = 0;
    virtual void Execute(CAvatarEntity* entity, CSMState* rec);
    /// Entry and per-frame action of the sub-state held in the record (the motion record).
    virtual void OnEnterState(CAvatarEntity* entity, CSMState* rec) = 0;
};

/// The concept object shared by the avatar machines: motions and the death and level-up sequences,
/// through the owning machine's slots, so the own machine's death filter applies to its avatar.
class CAvtConcept {
public:
    explicit CAvtConcept(CSM* machine) : m_pSM(machine) {}
    virtual ~CAvtConcept() = default;
    void SetMotion(CAvatarEntity* entity, int code);
    /// One step of dying: kDying, then kLyingDead, then 40 counted frames later kRevival.
    void RunDeathSequence1(CAvatarEntity* entity);
    /// The same with kDying2 and kLyingDead2, without stopping the avatar.
    void RunDeathSequence2(CAvatarEntity* entity);
    void PlayLevelUp(CAvatarEntity* entity);

protected:
    CSM* m_pSM;

private:
    void RunDeathSequence(CAvatarEntity* entity, int dying, int lying, bool stop);
};

class CAvtOtherAction {
public:
    explicit CAvtOtherAction(CSM* machine) : m_pSM(machine) {}
    virtual ~CAvtOtherAction() = default;
    void LevelUp(CAvatarEntity* entity);
    /// Lying dead: the animation code, speed 0, the position kept.
    void Dead(CAvatarEntity* entity, int code);

protected:
    CSM* m_pSM;
};

/// The machine of every other player's avatar: it plays the code the server reported into the action
/// record, runs the death and appear sequences and marks dead avatars for removal.
class CAvtOtherSM : public CAvtSM {
public:
    CAvtOtherSM() : m_Action(this), m_Concept(this) {}
    ~CAvtOtherSM() override = default;
    CAvtOtherSM(const CAvtOtherSM&) = delete;
    CAvtOtherSM& operator=(const CAvtOtherSM&) = delete;

    void Update(CAvatarEntity* entity) override;
    void OnEnterState(CAvatarEntity* entity, CSMState* rec) override;
    CAvtOtherAction& GetAction() { return m_Action; }
    CAvtConcept& GetConcept() { return m_Concept; }

    /// The frame order of the scene: Update, Execute on the motion record, CountWait on the action and
    /// motion records.
    void Tick(CAvatarEntity* entity);

private:
    CAvtOtherAction m_Action;
    CAvtConcept m_Concept;
};

/// The NPC machine; NPC animation is the NPC entity's own.
class CNpcSM : public CSM {
public:
    ~CNpcSM() override = default;
};
