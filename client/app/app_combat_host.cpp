#include "client/app/app_combat_host.h"

#include "client/session/character_windows.h"
#include "client/session/session_host.h"
#include "client/session/window_families.h"
#include "netlib/priv_data.h"

namespace {

/// The character page while the game's windows exist; before that the private data answers what it derives.
IAvatarInfoWnd* AvatarInfo() {
    CSessionHost& host = GetSessionHost();
    return host.HasWindows() ? &host.Windows().Families().AvatarInfo() : nullptr;
}

}  // namespace

float CAppCombatHost::GetMaxHP(const TPrivData& own) {
    IAvatarInfoWnd* info = AvatarInfo();
    return info ? info->GetMaxHP() : own.GetMaxHP();
}

float CAppCombatHost::GetMaxMP(const TPrivData& own) {
    IAvatarInfoWnd* info = AvatarInfo();
    return info ? info->GetMaxMP() : own.GetMaxMP();
}

float CAppCombatHost::GetMaxSP(const TPrivData& own) {
    IAvatarInfoWnd* info = AvatarInfo();
    return info ? info->GetMaxSP() : own.GetMaxSP();
}
