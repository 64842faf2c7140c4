#pragma once

#include <cstdint>

#include "client/base/single_object.h"
#include "client/world/state_machine.h"
#include "netlib/gs_result.h"
#include "netlib/nt_vector.h"

class CAvatarEntity;
class CMonsterEntity;
class CWorldItemEntity;
class CAstar;

/// What the own avatar's machine takes from the layers above the world: the session's entities, the skill
/// book, the keyboard's pending weapon, the item pick-up and the revival requests. The application
/// implements every method.
class CMySMHost {
public:
    virtual ~CMySMHost() = default;

    /// The own avatar: the death filter of the machine always looks at it, whatever record is passed.
    virtual CAvatarEntity* GetMyAvatarEntity() = 0;
    virtual bool HasClientSession() = 0;
    virtual CMonsterEntity* FindMonster(uint32_t id) = 0;
    virtual CAvatarEntity* FindAvatar(uint32_t id) = 0;
    virtual CWorldItemEntity* FindWorldItem(uint32_t id) = 0;

    // The skill in use (the skill book).
    virtual bool CheckUseSkillMP() = 0;
    virtual bool HasUseSkillEntity() = 0;
    virtual bool IsUseSkillCharged() = 0;

    /// Takes a dropped item into the inventory (the held-item handler).
    virtual void PickupWorldItem(int32_t id) = 0;
    virtual void CloseAllWindows() = 0;
    /// The weapon kind the keyboard asked for, -1 none; taking it clears it.
    virtual int32_t TakePendingWeapon() = 0;
    virtual void ChooseWeapon(int32_t kind) = 0;
    virtual float GetFrameTime() = 0;

    // Revival. The synchronous request answers "no reply" until a reply says otherwise; the position is
    // written only by a reply.
    virtual GS_RESULT BearAgain(int16_t worldID, CNTVector& position) = 0;
    virtual void ClearScopeEntities() = 0;
    virtual void BearAndEnterSession() = 0;
};

/// The installed host; using it before one was installed is a fault of the start-up order.
inline CMySMHost& GetMySMHost() {
    return CSingleObject<CMySMHost>::Get();
}
/// Null uninstalls; the host must outlive its installation.
inline void SetMySMHost(CMySMHost* host) {
    CSingleObject<CMySMHost>::Install(host);
}

/// The own avatar's walk along the map's path slots.
struct CPathFollow {
    /// 1 while the avatar walks from slot to slot.
    int32_t m_nState = 0;
    /// Slot of the next waypoint.
    int32_t m_nPos = 0;
    /// Waypoints left; -1 once the walk has ended.
    int32_t m_nRemain = -1;

    void Start(int32_t goalSlot) {
        m_nState = 1;
        m_nPos = 1;
        m_nRemain = goalSlot;
    }
    void Stop() {
        m_nState = 0;
        m_nRemain = -1;
    }
};

class CAvtMySM;

/// The own machine's concept object: the shared motions and death sequences, and its own sequences.
class CAvtMyConcept : public CAvtConcept {
public:
    explicit CAvtMyConcept(CAvtMySM* machine);
    void RunAppearSequence(CAvatarEntity* entity);
    void RunSitSequence(CAvatarEntity* entity);
    void RunStandSequence(CAvatarEntity* entity);
    void RunWeaponChangeSequence(CAvatarEntity* entity);

private:
    /// Step 0 of a sequence: the motion starts unless the record holds its plain code. True when started.
    bool StartStep(CAvatarEntity* entity, int code, bool stop);
    /// Step 1: the motion has played to its end.
    static bool Played(CAvatarEntity* entity, int code);
    CAvtMySM* m_pMySM;
};

/// The own machine's action object: the sub-state actions and the walking.
class CAvtMyAction {
public:
    explicit CAvtMyAction(CAvtMySM* machine) : m_pSM(machine) {}
    virtual ~CAvtMyAction() = default;

    void Idle(CAvatarEntity* entity, int code);
    void Attack(CAvatarEntity* entity, int code);
    void Die(CAvatarEntity* entity, int code);
    void Dead(CAvatarEntity* entity, int code);
    void Revive(CAvatarEntity* entity);
    void LevelUp(CAvatarEntity* entity);
    void CheckAttackRange(CAvatarEntity* entity);
    void MoveToTarget(CAvatarEntity* entity, int code, float speed);

    /// Range of the worn weapon (of bare hands without one) with the skill's share, less 50: the walk stops
    /// this close to a target.
    float EffectiveRange(CAvatarEntity* entity) const;

private:
    /// One walk step along the path slots; true when the walk went on to the next waypoint at once.
    void FollowPath(CAvatarEntity* entity, int code, float speed, int depth);
    CAvtMySM* m_pSM;
};

/// The own avatar's state machine: top-level requests become sub-states, variants are chosen, sequences
/// run, the avatar walks to its target, attacks are re-checked at every swing and the dead avatar is
/// revived through the server.
class CAvtMySM : public CAvtSM {
public:
    CAvtMySM();
    ~CAvtMySM() override = default;
    CAvtMySM(const CAvtMySM&) = delete;
    CAvtMySM& operator=(const CAvtMySM&) = delete;

    /// Requests a top-level state; refused by the transition rules or while a sequence runs.
    void ChangeConcept(CAvatarEntity* entity, int state);
    /// Forces a top-level state without the rules (the death message).
    void SetConcept(CAvatarEntity* entity, int state);
    void OnConceptChanged(CAvatarEntity* entity);

    int ChangeState(CSMState* rec, int state, float delay) override;
    void SetState(CSMState* rec, int state) override;
    void Update(CAvatarEntity* entity) override;
    void OnEnterState(CAvatarEntity* entity, CSMState* rec) override;

    /// The scene's share of a frame: Update, then CountWait on the concept, action and motion records.
    void Tick(CAvatarEntity* entity);

    CAvtMyAction& GetAction() { return m_Action; }
    CAvtMyConcept& GetConcept() { return m_Concept; }
    CPathFollow& GetPathFollow() { return m_Follow; }

private:
    /// While the own avatar's concept is 6000 only the death codes pass.
    bool DeathRefuses(int state, bool entered) const;
    void StartCode(CAvatarEntity* entity, int code);

    CAvtMyConcept m_Concept;
    CAvtMyAction m_Action;
    CPathFollow m_Follow;
};
