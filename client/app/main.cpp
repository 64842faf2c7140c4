/*
 * Keeps the platform builtins alive around the whole client run.
 */
#include "client/app/corvane.h"
#include "client/app/program.h"
#include "platform/builtins.h"

int main() {
    platform::ProgramBuiltins builtins;
    CAppServices services;
    return RunCorvane(services);
}
