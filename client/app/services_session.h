#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/app/services_world.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "netlib/cstring.h"

// The front-end screens the application drives, as small interfaces with minimal bodies until the session
// subsystem replaces them. Every operation is virtual so tests can stand in. The game client, the client
// session and the error window are the session's own (client/session).

/// The loading manager: one stage of start-up or world loading per call.
class CLoadManager {
public:
    virtual ~CLoadManager() = default;
    /// Start-up loading; the stand-in walks the stages 100 to 107.
    virtual void ProcessStartup();
    /// World loading; the stand-in walks 107 to 115 (from 116 or 117 it starts at 107).
    virtual void Process();
    virtual void OnDraw() {}
};

/// The server-select screen.
class CSELSERVER {
public:
    virtual ~CSELSERVER() = default;
    virtual void InitNetwork();
    virtual void Create() {}
    virtual void LoadServerList() {}
    virtual void ResetLayout() {}
    /// Mouse handling and drawing; sets state 2 when a channel is chosen.
    virtual void Process() {}
    CString m_strChannelName;
};

class CLOGIN {
public:
    virtual ~CLOGIN() = default;
    virtual void Create() {}
    virtual void OnKeyDown() {}
    virtual void Draw(float /*alpha*/) {}
};

class CAvatarSelect {
public:
    virtual ~CAvatarSelect() = default;
    virtual void LoadTextures(const std::string& /*prefix*/) {}
    /// Sets state 4 when an avatar enters the game.
    virtual void Process() {}
};
