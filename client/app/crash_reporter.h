#pragma once

/// The crash reporter: a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP) writes its 64-character banner to
/// the ring log and ends the process at once with kExitCrashed; nothing after it runs (no shutdown, no
/// config.ini written from a corrupt state). An exception nothing catches ends the process the same way.
void SetupCrashReporter();

/// The banner of a signal and its si_code, as the exception names of the structured-exception filter; an
/// empty text for anything it has no name for.
const char* CrashBanner(int signal, int code);
