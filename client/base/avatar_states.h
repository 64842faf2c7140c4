#pragma once

#include <cstdint>

// Below every layer that reads an avatar's state: the toolkit's mouse record, the world's state machines,
// the session's handlers and the windows name the codes here, once.

/// The avatar state codes: group x 1000 + n, and each sub-state's entered form (code + 100000).
namespace avatar_state {
inline constexpr int32_t kEntered = 100000;

inline constexpr int32_t kIdle = 1000;
/// Standing: the idle group's first sub-state; the own avatar plays it or one of the variants up to the last.
inline constexpr int32_t kStand = kIdle + 1;
inline constexpr int32_t kLastIdle = kIdle + 7;

inline constexpr int32_t kMove = 2000;
/// The move group's walk and run, each with a second motion.
inline constexpr int32_t kWalk = kMove + 1;
inline constexpr int32_t kWalk2 = kMove + 2;
inline constexpr int32_t kRun = kMove + 3;
inline constexpr int32_t kRun2 = kMove + 4;

inline constexpr int32_t kAttack = 3000;
/// The attack with the weapon in hand, then the skill attacks: the motions a skill names, up to the group's
/// end. The own avatar's machine runs the sub-states up to the last attack state; a swing is checked for
/// every motion up to the last attack motion.
inline constexpr int32_t kWeaponAttack = kAttack + 1;
inline constexpr int32_t kSkillAttack = kAttack + 2;
inline constexpr int32_t kLastAttackState = kAttack + 4;
inline constexpr int32_t kLastAttackMotion = kAttack + 5;

/// Appearing: entering the world, or rising after a revival; the server names another avatar's appearing
/// by the group's first sub-state, which always starts afresh.
inline constexpr int32_t kAppear = 5000;
inline constexpr int32_t kAppearing = kAppear + 1;

/// Death: dying and then lying dead, in two sequences; the own avatar revives from it, another avatar is
/// taken away.
inline constexpr int32_t kDeath = 6000;
inline constexpr int32_t kDying = kDeath + 1;
inline constexpr int32_t kDying2 = kDeath + 2;
inline constexpr int32_t kLyingDead = kDeath + 3;
inline constexpr int32_t kLyingDead2 = kDeath + 4;
inline constexpr int32_t kRevival = kDeath + 6;

inline constexpr int32_t kLevelUp = 7000;
inline constexpr int32_t kLevelingUp = kLevelUp + 1;
/// The hit reaction, with a second motion; the first is the blend source of a flinch.
inline constexpr int32_t kHit = 8000;
inline constexpr int32_t kFlinch = kHit + 1;
inline constexpr int32_t kFlinch2 = kHit + 2;
inline constexpr int32_t kNoRequest = 9000;
inline constexpr int32_t kNoRequestMotion = kNoRequest + 1;
inline constexpr int32_t kWarpOut = 10000;
inline constexpr int32_t kWarpingOut = kWarpOut + 1;
inline constexpr int32_t kWarpIn = 11000;
/// The arrival animation of a warp-in; the avatar stands idle once it has played.
inline constexpr int32_t kWarpInArrival = kWarpIn + 1;
/// Sitting down to open the own vending stand, sitting at it (in the sitting-down motion held), standing
/// up to close it. Sitting down and sitting have a second sub-state each, which the server may name.
inline constexpr int32_t kSitDown = 12000;
inline constexpr int32_t kSittingDown = kSitDown + 1;
inline constexpr int32_t kSittingDown2 = kSitDown + 2;
inline constexpr int32_t kSeated = 13000;
inline constexpr int32_t kSitting = kSeated + 1;
inline constexpr int32_t kSitting2 = kSeated + 2;
inline constexpr int32_t kStandUp = 14000;
inline constexpr int32_t kStandingUp = kStandUp + 1;
inline constexpr int32_t kWeaponChange = 15000;
inline constexpr int32_t kChangingWeapon = kWeaponChange + 1;
inline constexpr int32_t kDuelWon = 16000;
inline constexpr int32_t kDuelWonMotion = kDuelWon + 1;
inline constexpr int32_t kDuelLost = 17000;
inline constexpr int32_t kDuelLostMotion = kDuelLost + 1;
inline constexpr int32_t kDuelTied = 18000;
inline constexpr int32_t kDuelTiedMotion = kDuelTied + 1;

/// The entered form of a sub-state.
constexpr int32_t EnteredForm(int32_t code) {
    return code + kEntered;
}
/// The last code of the group a group's own code opens.
constexpr int32_t LastOfGroup(int32_t group) {
    return group + 999;
}

/// The plain code of a code in either form.
constexpr int32_t BaseCode(int32_t code) {
    return code > kEntered ? code - kEntered : code;
}
constexpr int32_t GroupOf(int32_t code) {
    return BaseCode(code) / 1000;
}
constexpr bool IsEntered(int32_t code) {
    return code >= kEntered;
}
/// The dying and lying codes (6001-6004, in either form): an avatar that is down stays down whatever
/// animation a move or an entry into view names.
constexpr bool IsDownCode(int32_t code) {
    const int32_t base = BaseCode(code);
    return base >= kDying && base <= kLyingDead2;
}
/// The action states in which an avatar can be no target: appearing, dying, lying dead and levelling up,
/// each entered.
constexpr bool IsUntargetable(int32_t action) {
    return action == EnteredForm(kAppearing) ||
           (action >= EnteredForm(kDying) && action <= EnteredForm(kLyingDead2)) ||
           action == EnteredForm(kLevelingUp);
}
/// The action states of an avatar sitting at its stand: the entered forms of the two sub-states of being
/// seated.
constexpr bool IsSeated(int32_t code) {
    return code == EnteredForm(kSitting) || code == EnteredForm(kSitting2);
}
/// How fast an avatar in an action state recovers: standing once, sitting at its stand twice, else not.
constexpr int32_t RecoveryFactor(int32_t action) {
    return action == EnteredForm(kStand) ? 1 : IsSeated(action) ? 2 : 0;
}
/// The action states in which an avatar keeps a vending stand: the entered forms of the two sub-states of
/// sitting down and of being seated.
constexpr bool IsVending(int32_t code) {
    return code == EnteredForm(kSittingDown) || code == EnteredForm(kSittingDown2) || IsSeated(code);
}
/// A change to the sub-state already held, in either form, is no change.
constexpr bool SameSubState(int32_t a, int32_t b) {
    return BaseCode(a) == BaseCode(b);
}
}  // namespace avatar_state
