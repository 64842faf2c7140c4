/*
 * Holds the current avatar host for its callers; installing null restores the built-in one.
 */
#include "client/world/avatar_host.h"

namespace {
CAvatarHost g_BuiltInAvatarHost;
CAvatarHost* g_pAvatarHost = &g_BuiltInAvatarHost;
}  // namespace

CAvatarHost& GetAvatarHost() {
    return *g_pAvatarHost;
}

void SetAvatarHost(CAvatarHost* host) {
    g_pAvatarHost = host ? host : &g_BuiltInAvatarHost;
}
