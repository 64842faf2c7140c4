#pragma once

#include <cstdint>

namespace platform {

// The codes of the Windows releases the client told apart; the GL information file names them.
inline constexpr int32_t kOsVersionUnknown = 0;
inline constexpr int32_t kOsVersionWin32s = 1000;
inline constexpr int32_t kOsVersionWin95 = 1001;
inline constexpr int32_t kOsVersionWinOsr2 = 1002;
inline constexpr int32_t kOsVersionWin98 = 1003;
inline constexpr int32_t kOsVersionWin98Se = 1004;
inline constexpr int32_t kOsVersionWinMe = 1005;
inline constexpr int32_t kOsVersionWinNt = 1006;
inline constexpr int32_t kOsVersionWin2000 = 1007;
inline constexpr int32_t kOsVersionWin2000Server = 1008;
inline constexpr int32_t kOsVersionWinXp = 1009;

/// The running system's code; every system that is none of the above, Linux included, is kOsVersionUnknown.
int32_t GetOSVersionCode();

}  // namespace platform
