#include <cstdio>

#include "launcher/launcher_main.h"
#include "platform/builtins.h"
#include "platform/core_dumps.h"

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    // The update address may carry a user and password: no core file keeps them.
    if (!platform::SetCoreDumps(platform::CoreDumpsWanted()))
        std::fprintf(stderr, "[Tellwyn] core dumps stay on\n");
    return tellwyn::LauncherMain(argc, argv);
}
