#include <cstdio>
#include <string>

#include "client/app/corvane.h"
#include "client/app/crash_reporter.h"
#include "client/app/globals.h"
#include "platform/paths.h"
#include "platform/sdl_messages.h"
#include "platform/string_table.h"

int main() {
    std::string error;
    if (!platform::InstallEmbeddedStringTable(&error))
        std::fprintf(stderr, "[Corvane] string table: %s\n", error.c_str());
    platform::InstallCloseSignals();

    CClientGlobals globals;
    const auto stateDir = platform::paths::StateDir();
    platform::paths::EnsureDirectory(stateDir);
    globals.m_ClientLog.Open((stateDir / "log_client.txt").string());

    {
        CCorvane app;
        if (!app.Open()) {
            ReportStartupFailure();
            return kExitStartupFailed;
        }
        SetupCrashReporter();
        RunMessageLoop();
    }
    return kExitByQuit;
}
