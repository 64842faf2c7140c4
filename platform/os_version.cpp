/*
 * Reports the running system as the unknown code, without asking it anything.
 */
#include "platform/os_version.h"

namespace platform {

int32_t GetOSVersionCode() {
    return kOsVersionUnknown;
}

}  // namespace platform
