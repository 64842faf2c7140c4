/*
 * Hands out the one CCombatHost kept by the CSingleObject holder.
 */
#include "client/session/combat_host.h"

CCombatHost& GetCombatHost() {
    return CSingleObject<CCombatHost>::Get();
}
