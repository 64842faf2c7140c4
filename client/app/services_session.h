#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/app/services_world.h"
#include "client/session/avatar_select.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/exit_wnd.h"
#include "client/session/game_client.h"
#include "client/session/load_manager.h"
#include "client/session/login.h"
#include "client/session/sel_server.h"
#include "netlib/cstring.h"

// The client session and the front-end screens the application drives, as small interfaces with minimal
// bodies until the session subsystem replaces them. Every operation is virtual so tests can stand in. The
// game client and the error window are the session's own (client/session).

/// The entities in scope of one map session.
class CClientSession {
public:
    explicit CClientSession(int16_t worldID) : m_nWorldID(worldID) {}
    virtual ~CClientSession() = default;
    int16_t GetWorldID() const { return m_nWorldID; }

    int16_t m_nWorldID;
    std::vector<std::unique_ptr<CAvatarEntity>> m_OtherAvatars;
    std::vector<std::unique_ptr<CMonsterEntity>> m_Monsters;
};

/// The loading manager's way to the application's loading stage and loaded-byte counter.
CLoadHost& AppLoadHost();
/// The avatar screen's way to the application and the account avatars' entities.
CAvatarSelectHost& AppAvatarSelectHost();
