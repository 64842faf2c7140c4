#include "launcher/launcher_main.h"

int main(int argc, char** argv) {
    return tellwyn::LauncherMain(argc, argv);
}
