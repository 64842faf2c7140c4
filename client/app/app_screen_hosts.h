#pragma once

#include <memory>

#include "client/base/single_object.h"
#include "client/session/avatar_select.h"
#include "client/session/load_manager.h"

// The session's front-end screens and the hosts through which they reach the application. The composition
// root (CClientGlobals) makes and installs both; each asks the application object of the moment.

/// The loading manager's way to the application's loading stage and loaded-byte counter.
std::unique_ptr<CLoadHost> MakeAppLoadHost();
inline CLoadHost& AppLoadHost() {
    return CSingleObject<CLoadHost>::Get();
}
/// The avatar screen's way to the application and the account avatars' entities.
std::unique_ptr<CAvatarSelectHost> MakeAppAvatarSelectHost();
inline CAvatarSelectHost& AppAvatarSelectHost() {
    return CSingleObject<CAvatarSelectHost>::Get();
}
