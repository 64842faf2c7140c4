#pragma once

#include "client/session/avatar_select.h"
#include "client/session/load_manager.h"

// The session's front-end screens and the hosts through which they reach the application.

/// The loading manager's way to the application's loading stage and loaded-byte counter.
CLoadHost& AppLoadHost();
/// The avatar screen's way to the application and the account avatars' entities.
CAvatarSelectHost& AppAvatarSelectHost();
