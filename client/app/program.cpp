#include "client/app/program.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "client/app/corvane.h"
#include "client/app/crash_reporter.h"
#include "client/app/exit_codes.h"
#include "client/app/frame_pacer.h"
#include "client/app/game_folder_check.h"
#include "client/app/globals.h"
#include "netlib/debug.h"
#include "platform/core_dumps.h"
#include "platform/paths.h"
#include "platform/sdl_messages.h"
#include "platform/string_table.h"

int RunCorvane(CAppServices& services) {
    std::string error;
    if (!platform::InstallEmbeddedStringTable(&error))
        std::fprintf(stderr, "[Corvane] string table: %s\n", error.c_str());
    const LoopSettings loop = LoopSettingsFromEnvironment();
    platform::InstallCloseSignals(loop.closeDeadline);
    // A core would hold the password being typed and the session: none is written unless asked for.
    if (!platform::SetCoreDumps(platform::CoreDumpsWanted()))
        std::fprintf(stderr, "[Corvane] core dumps stay on\n");

    CClientGlobals globals;
    const auto stateDir = platform::paths::StateDir();
    platform::paths::EnsureDirectory(stateDir);
    globals.m_ClientLog.Open((stateDir / "log_client.txt").string());
    // The network library's day log goes beside the ring log, not into the game folder.
    CDebug::SetLogBase(stateDir);

    std::error_code ec;
    const std::filesystem::path gameFolder =
        platform::paths::DataRoot().empty() ? std::filesystem::current_path(ec) : platform::paths::DataRoot();
    if (!HasGameData(gameFolder)) {
        ReportMissingGameData(gameFolder);
        return kExitNoGameData;
    }

    {
        CCorvane app(services);
        const auto composition = globals.Compose(app);
        if (!app.Open()) {
            // A part the composition left out was named in the logs; the player hears of the window only.
            if (app.Missing().empty()) ReportStartupFailure();
            return kExitStartupFailed;
        }
        SetupCrashReporter();
        RunMessageLoop(loop);
    }
    // The globals go on the way out, the sound manager with them: its music thread ends before the
    // audio library cleans up at exit.
    return kExitByQuit;
}
