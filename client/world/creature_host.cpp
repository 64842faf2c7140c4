/*
 * Keeps one global pointer to the creature host in use; setting null selects the empty host, and
 * the scope object restores the previous host.
 */
#include "client/world/creature_host.h"

namespace {

CCreatureHost g_EmptyHost;
CCreatureHost* g_pHost = &g_EmptyHost;

}  // namespace

CCreatureHost& GetCreatureHost() {
    return *g_pHost;
}

void SetCreatureHost(CCreatureHost* host) {
    g_pHost = host ? host : &g_EmptyHost;
}

CScopedCreatureHost::CScopedCreatureHost(CCreatureHost& host) : m_pPrevious(&GetCreatureHost()) {
    SetCreatureHost(&host);
}

CScopedCreatureHost::~CScopedCreatureHost() {
    SetCreatureHost(m_pPrevious);
}
