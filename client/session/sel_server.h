#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "client/gui/button.h"
#include "client/gui/gui_window.h"
#include "client/session/server_list.h"
#include "client/session/session_settings.h"
#include "netlib/cstring.h"
#include "netlib/ole_date_time.h"

/// The server selection screen: the groups of "slst" as a column of buttons, the channels of the group
/// clicked beside them with a load marker each, and the exit button. A channel click hands its address
/// and the game port to the game client and moves on to the login screen, which connects. Main thread
/// only; the channel records are also what the channel status list updates.
class CSELSERVER {
public:
    enum State : int32_t { kGroupList = 1, kChannelList = 2, kChannelChosen = 3 };
    static constexpr int16_t kMarkedLoad = 30000;

    CSELSERVER();
    virtual ~CSELSERVER();
    CSELSERVER(const CSELSERVER&) = delete;
    CSELSERVER& operator=(const CSELSERVER&) = delete;

    /// Once at start: the screen's state and the network library.
    virtual void InitNetwork();
    /// Reads the server list file (by default "slst" in the working folder).
    virtual void LoadServerList();
    /// Lays the panel, the channel backing, the highlight bar and the exit button out for the screen.
    virtual void Create();
    /// Create, then every group and channel button again (after a display-mode change).
    virtual void ResetLayout();
    /// One frame: the exit button, the state's step, the drawing.
    virtual void Process();

    void OnGroupButton();
    void OnChannelButton();
    void ConnectSelectedChannel();

    /// The channel with this id in group id / 100 - 1, compared by id; null when there is none.
    sServerChannel* FindChannel(int16_t serverID);
    void ResetChannelStates();
    void MarkAllChannels();
    static int32_t GetGroupIndex(int16_t id) { return id / 100 - 1; }
    static int32_t GetChannelIndex(int16_t id) { return id % 100 - 1; }
    /// The name of the channel at the id's position; empty when either index is outside its list.
    std::string GetServerName(int16_t serverID);
    /// The marker colour of channel j of group g from its load (channel 1 shows channel 0's).
    std::array<uint8_t, 3> LoadColour(int32_t g, int32_t j);
    /// The button rectangle of channel j of group i.
    RectF ChannelRect(int32_t i, int32_t j) const;

    const ServerGroupList& Groups() const { return m_Groups; }
    ServerGroupList& Groups() { return m_Groups; }

    std::filesystem::path m_ListPath = "slst";
    SessionSettings m_Settings = ReadSessionSettings();

    COLEDateTime m_LastGroupClick;
    int32_t m_nServerID = 0;
    int32_t m_nSelGroup = 0;
    int32_t m_nSelChannel = 0;
    int32_t m_nState = kGroupList;
    CGUIWindow m_Background;
    CGUIWindow m_ChannelPanel;
    CLogInButton m_btnExit;
    CGUIWindow m_Highlight;
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    CGUIWindow m_LoadMark;
    /// The name of the channel last connected to; empty before.
    CString m_strChannelName;

private:
    void PlaceGroup(int32_t i, sServerGroup& group);
    void PlaceChannel(int32_t i, int32_t j, sServerChannel& channel);
    /// A left-button release this frame: the mouse message says so.
    bool MouseReleased() const;
    void TakeMouseMessage();

    ServerGroupList m_Groups;
};
