/*
 * Holds the installed host and falls back to the windowless one on null.
 */
#include "client/session/priv_host.h"

namespace {

CPrivHost g_WindowlessPrivHost;
CPrivHost* g_pPrivHost = &g_WindowlessPrivHost;

}  // namespace

CPrivHost& GetPrivHost() {
    return *g_pPrivHost;
}

void SetPrivHost(CPrivHost* host) {
    g_pPrivHost = host ? host : &g_WindowlessPrivHost;
}
