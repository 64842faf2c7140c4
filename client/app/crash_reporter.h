#pragma once

class CCorvane;

/// The crash reporter: a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP) writes its 64-character banner to
/// the ring log. Inside a frame run by RunGuardedFrame the frame is abandoned, the exit flag set and the
/// exit code made kExitCrashed, so the loop ends through CCorvane::Exit; anywhere else the process ends at
/// once with kExitCrashed. An exception nothing catches ends the process the same way.
void SetupCrashReporter();

/// The banner of a signal and its si_code, as the exception names of the structured-exception filter; an
/// empty text for anything it has no name for.
const char* CrashBanner(int signal, int code);

/// Runs one frame of the application under the guard; false when a fault ended it.
bool RunGuardedFrame(CCorvane& app);
