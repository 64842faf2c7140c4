#pragma once

namespace platform {

/// Turns core dumps of this process off, as the client and the launcher do at start: a core holds
/// whatever memory held (a password being typed, a session), and is written where others may read it.
/// The core size limit becomes 0 and the process is marked not dumpable. Unless `wanted` (a setting asks
/// for dumps, to debug a crash), when nothing changes. False when a call failed.
bool SetCoreDumps(bool wanted);

/// Whether the ORVIK_CORE_DUMPS environment variable asks for core dumps (set to anything but 0).
bool CoreDumpsWanted();

}  // namespace platform
