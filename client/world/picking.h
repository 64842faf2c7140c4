#pragma once

#include <cstdint>

/// The left button is held in the world (the window procedure sets and clears it).
extern int32_t g_bLButtonHeld;

/// The mouse's share of the world: the click state the own avatar's machine reads, the hover and click
/// tests over the entities in scope and the ground, and the orders a click gives.
class CPicking {
public:
    static constexpr int32_t kClickNone = 0xFF00;
    /// Bits of m_nClickKind.
    static constexpr int32_t kKindMonster = 1;
    static constexpr int32_t kKindAvatar = 2;
    static constexpr int32_t kKindNpc = 4;
    static constexpr int32_t kKindItem = 8;

    virtual ~CPicking() = default;

    /// After an accepted walk or attack order: the targets and the picked tile are dropped.
    virtual void Reset();
    /// Drops the picked tile; unless keepHeld, also the held left button.
    void ResetTile(bool keepHeld);
    /// The queued orders the attack re-check carries out; true when one was given.
    virtual bool AttackMonster() { return false; }
    virtual bool AttackAvatar() { return false; }
    virtual bool MoveToTile() { return false; }
    /// Drops the attack the own avatar was starting.
    void ClearAttack() {
        m_bAttackStarted = 0;
        m_nClickMode = kClickNone;
        m_bRefusalShown = 0;
    }

    int32_t m_nClickKind = 32;
    int32_t m_nHoverKind = 32;
    int32_t m_nClickAvatarID = -1;
    /// 1 left click (weapon attack), 2 right click (skill attack), kClickNone none.
    int32_t m_nClickMode = kClickNone;
    int32_t m_bRefusalShown = 0;
    int32_t m_bAttackStarted = 0;
    int32_t m_nTargetMonsterID = -1;
    int32_t m_nTargetAvatarID = -1;
    int32_t m_nTargetNpcID = -1;
    int32_t m_nTargetItemID = -1;
    int32_t m_nPickTile = -1;
    int32_t m_nLastMoveTile = -3;
    int32_t m_nClickTargetID = -1;
    int32_t m_nClickCandidateID = -1;
};

/// The picking object of the run (the game data's AI part), installed by the application.
CPicking& GetPicking();
