#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/app/services_world.h"
#include "netlib/cstring.h"
#include "netlib/nt_main_client.h"
#include "netlib/nt_proxy.h"
#include "netlib/nt_stub_gstocl.h"

// The game session and the front-end screens the application drives, as small interfaces with minimal
// bodies until the session subsystem replaces them. Every operation is virtual so tests can stand in.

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

class CDiscordManager {
public:
    virtual ~CDiscordManager() = default;
    virtual void Update() {}
    virtual void UpdateActivity(int /*appState*/) {}
    virtual void SetEnabled(bool on) { m_bEnabled = on; }
    bool m_bEnabled = false;
};

/// The game client: the network library's client, its request proxy and its handler stub in one object.
/// The stand-in's handlers accept every server message and do nothing with it.
class CGameClient : public CNTMainClient, public CNTProxy_CLToGS, public CNTNullStub_GSToCL {
public:
    CGameClient();
    ~CGameClient() override;

    void EndGame() override;

    virtual CClientSession* GetClientSession() { return m_pClientSession.get(); }
    virtual void CreateClientSession(int16_t worldID);
    virtual void DeleteClientSession();
    virtual CAvatarEntity* GetMyAvatarEntity() { return m_pMyAvatar.get(); }
    virtual CAvtMySM* GetMyAvatarSM() { return m_pMyAvatarSM.get(); }
    virtual void ClearAvatarList() { m_AvatarList.clear(); }
    /// Stops effect sounds, leaves the session, forgets the avatars and disconnects.
    virtual void ExitGame();
    /// Arms a warp: the application's world ids, target position and flag, and its warp request.
    virtual void RequestWarp(int16_t targetWorld, const CNTVector& position, uint8_t flag);
    /// A disconnection this client asked for is not reported as a lost connection.
    void SetLeaveRequested(bool on) { m_bLeaveRequested.store(on); }
    bool IsLeaveRequested() const { return m_bLeaveRequested.load(); }
    CDiscordManager& GetDiscordManager() { return *m_pDiscordManager; }

    /// The own avatar of the session being played (the stand-in makes one with the session).
    std::unique_ptr<CAvatarEntity> m_pMyAvatar;
    std::unique_ptr<CAvtMySM> m_pMyAvatarSM;
    std::unique_ptr<CClientSession> m_pClientSession;
    std::unique_ptr<CDiscordManager> m_pDiscordManager;
    std::vector<std::unique_ptr<CAvatarEntity>> m_AvatarList;
    std::atomic<bool> m_bLeaveRequested{false};
    std::atomic<int> m_nEndGameCount{0};
};
CGameClient* GetGameClient();
void SetGameClient(CGameClient* client);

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

/// The client's modal system message box.
class CErrorMsgWnd {
public:
    virtual ~CErrorMsgWnd() = default;
    virtual void Create() {}
    virtual void Show(int stringID, int boxType);
    virtual void ShowText(const std::string& text, int boxType);
    virtual bool IsShow() const { return m_bShow; }
    virtual bool Close();
    /// A message that ends the session.
    virtual bool IsCriticalMsg() const;
    virtual bool HitTest(int /*x*/, int /*y*/) const { return m_bShow; }
    /// True when the click hit one of its buttons.
    virtual bool OnLButtonUp(int /*x*/, int /*y*/) { return false; }
    virtual void OnDraw() {}

    bool m_bShow = false;
    int m_nCode = -1;
    int m_nBoxType = 0;
    bool m_bDisconnect = false;
    std::string m_strText;
    std::vector<std::string> m_Shown;
};
/// The error window the client's globals built, or a test's own installed through CScopedInstall.
CErrorMsgWnd& GetErrorMsgWnd();
