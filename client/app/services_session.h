#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/app/services_world.h"
#include "client/session/avatar_select.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/exit_wnd.h"
#include "client/session/game_client.h"
#include "client/session/load_manager.h"
#include "client/session/login.h"
#include "client/session/sel_server.h"
#include "netlib/cstring.h"

// The session's screens and the hosts through which they reach the application.

/// The loading manager's way to the application's loading stage and loaded-byte counter.
CLoadHost& AppLoadHost();
/// The avatar screen's way to the application and the account avatars' entities.
CAvatarSelectHost& AppAvatarSelectHost();
