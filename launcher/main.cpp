#include <cstdio>

#include "launcher/launcher_main.h"
#include "platform/builtins.h"
#include "platform/core_dumps.h"
#include "platform/message_box.h"
#include "platform/stop_signals.h"

int main(int argc, char** argv) {
    // The update thread's boxes are shown by runs of this program of their own, beside the window.
    platform::AnswerMessageBoxRunIfAsked();
    // Asked to stop by the desktop or the terminal, the launcher ends as its Close button ends it while an
    // update runs: at once and with 0, also while a box waits for an answer. First, before any thread.
    platform::StopSignalWatch stopWatch(0);
    platform::ProgramBuiltins builtins;
    // The update address may carry a user and password: no core file keeps them.
    if (!platform::SetCoreDumps(platform::CoreDumpsWanted()))
        std::fprintf(stderr, "[Tellwyn] core dumps stay on\n");
    return tellwyn::LauncherMain(argc, argv);
}
