#include "client/session/combat_host.h"

#include "netlib/priv_data.h"

float CCombatHost::GetMaxHP(const TPrivData& own) {
    return own.GetMaxHP();
}

float CCombatHost::GetMaxMP(const TPrivData& own) {
    return own.GetMaxMP();
}

float CCombatHost::GetMaxSP(const TPrivData& own) {
    return own.GetMaxSP();
}

CCombatHost& GetCombatHost() {
    return CSingleObject<CCombatHost>::Get();
}
