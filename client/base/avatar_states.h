#pragma once

#include <cstdint>

// Below every layer that reads an avatar's state: the toolkit's mouse record, the world's state machines,
// the session's handlers and the windows name the codes here, once.

/// The avatar state codes: group x 1000 + n, and each sub-state's entered form (code + 100000).
namespace avatar_state {
inline constexpr int32_t kEntered = 100000;
inline constexpr int32_t kIdle = 1000;
/// Standing: the idle group's first sub-state.
inline constexpr int32_t kStand = kIdle + 1;
inline constexpr int32_t kMove = 2000;
/// The move group's walk and run.
inline constexpr int32_t kWalk = kMove + 1;
inline constexpr int32_t kRun = kMove + 3;
inline constexpr int32_t kAttack = 3000;
/// Appearing: entering the world, or rising after a revival; the server names another avatar's appearing
/// by the group's first sub-state, which always starts afresh.
inline constexpr int32_t kAppear = 5000;
inline constexpr int32_t kAppearing = kAppear + 1;
inline constexpr int32_t kDeath = 6000;
inline constexpr int32_t kLevelUp = 7000;
inline constexpr int32_t kHit = 8000;
inline constexpr int32_t kNoRequest = 9000;
inline constexpr int32_t kWarpOut = 10000;
inline constexpr int32_t kWarpIn = 11000;
/// The arrival animation of a warp-in; the avatar stands idle once it has played.
inline constexpr int32_t kWarpInArrival = kWarpIn + 1;
inline constexpr int32_t kSitDown = 12000;
inline constexpr int32_t kSeated = 13000;
inline constexpr int32_t kStandUp = 14000;
inline constexpr int32_t kWeaponChange = 15000;
inline constexpr int32_t kDuelWon = 16000;
inline constexpr int32_t kDuelLost = 17000;
inline constexpr int32_t kDuelTied = 18000;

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
    return base >= 6001 && base <= 6004;
}
/// The action states in which an avatar keeps a vending stand: the entered forms of the first two sub-states
/// of sitting down and of being seated.
constexpr bool IsVending(int32_t code) {
    return code == kEntered + kSitDown + 1 || code == kEntered + kSitDown + 2 ||
           code == kEntered + kSeated + 1 || code == kEntered + kSeated + 2;
}
/// A change to the sub-state already held, in either form, is no change.
constexpr bool SameSubState(int32_t a, int32_t b) {
    return BaseCode(a) == BaseCode(b);
}
}  // namespace avatar_state
