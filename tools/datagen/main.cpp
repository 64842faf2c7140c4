// orvik-datagen: writes the demo data set (a complete small game folder made by our own code) into the
// folder given, the same bytes on every run.
//
//   orvik-datagen <folder>
#include <cstdio>
#include <string>

#include "platform/builtins.h"
#include "tools/datagen/demo_data_set.h"

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvik-datagen <folder>\n");
        return 2;
    }
    std::string error;
    if (!datagen::WriteDemoDataSet(argv[1], &error)) {
        std::fprintf(stderr, "orvik-datagen: %s\n", error.c_str());
        return 1;
    }
    std::printf("orvik-datagen: demo data set written to %s\n", argv[1]);
    return 0;
}
