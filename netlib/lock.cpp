#include "netlib/lock.h"

#include <cstdarg>
#include <cstdio>

#include "netlib/debug.h"

namespace {

// The text goes to the log as an argument, never as a format of its own.
void LogLockEvent(const char* word, const char* format, va_list args) {
    char text[512] = {};
    if (format != nullptr) std::vsnprintf(text, sizeof text, format, args);
    CDebug::AppendDebugMsg("%s", word);
    CDebug::AppendDebugMsg("%s", text);
}

}  // namespace

void CLock::Enter(const char* format, ...) {
    Enter();
    va_list args;
    va_start(args, format);
    LogLockEvent("Enter ", format, args);
    va_end(args);
}

void CLock::Leave(const char* format, ...) {
    Leave();
    va_list args;
    va_start(args, format);
    LogLockEvent("Leave ", format, args);
    va_end(args);
}
