#pragma once

/// Exit codes of the ways the client ends.
inline constexpr int kExitByFlag = 0;
inline constexpr int kExitByQuit = 1;
inline constexpr int kExitStartupFailed = 2;
inline constexpr int kExitCrashed = 3;
inline constexpr int kExitNoGameData = 4;
inline constexpr int kExitSceneFault = 5;
/// The server refused the chosen avatar's entry into the world.
inline constexpr int kExitEntryRefused = 6;
