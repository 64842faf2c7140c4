/*
 * Switches core dumps off by two separate means and reads the environment setting that asks to
 * keep them.
 */
#include "platform/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

namespace platform {

bool SetCoreDumps(bool wanted) {
    if (wanted) return true;
    const rlimit none{0, 0};
    // Both calls are made before their results are combined, so a failed limit does not prevent
    // the mark.
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    const bool marked = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && marked;
}

bool CoreDumpsWanted() {
    const char* value = std::getenv("ORVIK_CORE_DUMPS");
    return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace platform
