/*
 * Ends the process with kExitCrashed on a fatal signal or an unhandled C++ exception, after
 * writing a record to the ring log. SetupCrashReporter installs both handlers, and the signal
 * handler gets its text from CrashBanner. Those texts are built at compile time, so nothing has to
 * be formatted or allocated after a fault.
 */
#include "client/app/crash_reporter.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

#include "client/app/exit_codes.h"
#include "client/base/client_log.h"

namespace {

struct Banner {
    // Holds 64 characters and a terminating zero, which the initializer supplies.
    char text[65] = {};
};

// Pads with dashes so that each banner is 64 characters long whatever the name. A name too long
// for the array would write out of bounds, which the compiler rejects in a constexpr constant.
constexpr Banner MakeBanner(std::string_view name) {
    Banner b;
    std::size_t i = 0;
    for (char c : std::string_view("----------------- ")) b.text[i++] = c;
    for (char c : name) b.text[i++] = c;
    b.text[i++] = ' ';
    while (i < 64) b.text[i++] = '-';
    return b;
}

constexpr Banner kAccessViolation = MakeBanner("EXCEPTION_ACCESS_VIOLATION");
constexpr Banner kMisalignment = MakeBanner("EXCEPTION_DATATYPE_MISALIGNMENT");
constexpr Banner kBreakpoint = MakeBanner("EXCEPTION_BREAKPOINT");
constexpr Banner kSingleStep = MakeBanner("EXCEPTION_SINGLE_STEP");
constexpr Banner kFltDivide = MakeBanner("EXCEPTION_FLT_DIVIDE_BY_ZERO");
constexpr Banner kFltInexact = MakeBanner("EXCEPTION_FLT_INEXACT_RESULT");
constexpr Banner kFltInvalid = MakeBanner("EXCEPTION_FLT_INVALID_OPERATION");
constexpr Banner kFltOverflow = MakeBanner("EXCEPTION_FLT_OVERFLOW");
constexpr Banner kFltUnderflow = MakeBanner("EXCEPTION_FLT_UNDERFLOW");
constexpr Banner kIntDivide = MakeBanner("EXCEPTION_INT_DIVIDE_BY_ZERO");
constexpr Banner kIntOverflow = MakeBanner("EXCEPTION_INT_OVERFLOW");
constexpr Banner kPrivInstruction = MakeBanner("EXCEPTION_PRIV_INSTRUCTION");
constexpr Banner kInPageError = MakeBanner("EXCEPTION_IN_PAGE_ERROR");
constexpr Banner kIllegalInstruction = MakeBanner("EXCEPTION_ILLEGAL_INSTRUCTION");

// Only async-signal-safe work here: the ring log writes its record with one write(2), then the process
// ends at once. Nothing runs on the corrupt state: no frame, no shutdown, no config.ini.
void OnFault(int signal, siginfo_t* info, void*) {
    // Without info the code is 0, which for SIGBUS selects the in-page error rather than
    // misalignment.
    WriteRingLog(CrashBanner(signal, info ? info->si_code : 0));
    _exit(kExitCrashed);
}

// A terminate handler must not return. _exit also skips atexit handlers and static destructors.
void OnTerminate() {
    WriteRingLog("");
    _exit(kExitCrashed);
}

}  // namespace

// The banners have static storage, so the signal handler can use the pointer without copying or
// freeing. Codes not tested for fall to the general text of their signal: a SIGTRAP other than
// TRAP_TRACE counts as a breakpoint.
const char* CrashBanner(int signal, int code) {
    switch (signal) {
        case SIGSEGV:
            return kAccessViolation.text;
        case SIGBUS:
            return code == BUS_ADRALN ? kMisalignment.text : kInPageError.text;
        case SIGTRAP:
            return code == TRAP_TRACE ? kSingleStep.text : kBreakpoint.text;
        case SIGILL:
            return code == ILL_PRVOPC || code == ILL_PRVREG ? kPrivInstruction.text
                                                            : kIllegalInstruction.text;
        case SIGFPE:
            switch (code) {
                case FPE_INTDIV:
                    return kIntDivide.text;
                case FPE_INTOVF:
                    return kIntOverflow.text;
                case FPE_FLTDIV:
                    return kFltDivide.text;
                case FPE_FLTOVF:
                    return kFltOverflow.text;
                case FPE_FLTUND:
                    return kFltUnderflow.text;
                case FPE_FLTRES:
                    return kFltInexact.text;
                case FPE_FLTINV:
                    return kFltInvalid.text;
                default:
                    return "";
            }
        default:
            return "";
    }
}

// An alternate signal stack applies to the calling thread, so the thread that calls this is the
// one whose overflow can be reported. The buffer is static because it has to outlive the function.
void SetupCrashReporter() {
    // A stack of its own, so a stack overflow can still be reported: the process's one signal stack.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof(altStack);
    sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sa.sa_sigaction = OnFault;
    sigemptyset(&sa.sa_mask);
    // SA_SIGINFO supplies the code CrashBanner needs, and SA_ONSTACK moves the handler to the
    // stack above. SA_NODEFER keeps the signal unblocked while its handler runs.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) sigaction(s, &sa, nullptr);
    std::set_terminate(OnTerminate);
}
