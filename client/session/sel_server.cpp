/*
 * Runs the server selection screen: the player opens a group, picks one of its channels, and the
 * login state takes over. Process is the per-frame entry; it handles the mouse according to
 * m_nState, which goes from kGroupList to kChannelList to kChannelChosen and back to kGroupList,
 * and then draws. Create works out the screen origin that every placement uses, so it has to run
 * before LoadServerList, or ResetLayout has to follow. A handled click is taken out of the shared
 * mouse message, so that no later handler acts on it again.
 */
#include "client/session/sel_server.h"

#include <cmath>
#include <cstdlib>

#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"

namespace {

// Pictures of the game data's interface set: the screen shows long before the avatar screen's own bank
// exists (and again after it is gone).
constexpr const char* kPanelTexture = "server_window.shd";
constexpr const char* kMenuTexture = "server_menu.shd";

/// k x scale rounded up; the scale is 1 up to the layout screen.
int32_t Sx(float k) {
    return ScaleX(k);
}
int32_t Sy(float k) {
    return ScaleY(k);
}

void SetButtonPlace(CLogInButton& button, int32_t x, int32_t y, int32_t w, int32_t h) {
    button.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                   static_cast<float>(h));
    // The label keeps a rectangle of its own; if it were not moved along, the text would stay at
    // the old place.
    button.m_Label.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                           static_cast<float>(h));
}

void SetupGroupButton(CLogInButton& button) {
    button.SetTexID(kPanelTexture);
    button.SetButtonRect(656, 0, 656, 128, 656, 268, 512, 128);
    button.SetNormal();
}

void DrawLabel(CLogInButton& button) {
    button.m_Label.DrawText(0);
}

}  // namespace

CSELSERVER::CSELSERVER() {
    // A date far in the past, so the first click on a group passes the two-second test in
    // OnGroupButton.
    m_LastGroupClick = COLEDateTime(1900, 1, 1, 0, 0, 0);
}

CSELSERVER::~CSELSERVER() = default;

void CSELSERVER::InitNetwork() {
    m_nState = kGroupList;
    GetGameClient().Startup();
}

void CSELSERVER::LoadServerList() {
    // The selection and m_nState survive a reload, so m_nSelGroup may point past the new list; its
    // users check the range for that reason.
    m_Groups.clear();
    ReadServerListFile(m_ListPath, m_Groups);
    for (size_t i = 0; i < m_Groups.size(); ++i) {
        sServerGroup& group = *m_Groups[i];
        SetupGroupButton(group.m_btnGroup);
        group.m_btnGroup.m_Label.SetText(static_cast<const char*>(group.m_strName));
        PlaceGroup(static_cast<int32_t>(i), group);
        for (size_t j = 0; j < group.m_vecChannel.size(); ++j) {
            sServerChannel& channel = *group.m_vecChannel[j];
            // Channels start out hidden: Process neither draws nor tests one that is not
            // available, until MarkAllChannels or another update turns it on.
            channel.m_nLoad = 0;
            channel.m_bAvailable = 0;
            channel.m_btnChannel.SetTexID(kMenuTexture);
            channel.m_btnChannel.SetButtonRect(576, 0, 576, 72, 576, 144, 284, 72);
            channel.m_btnChannel.SetNormal();
            channel.m_btnChannel.m_Label.SetText(static_cast<const char*>(channel.m_strName));
            PlaceChannel(static_cast<int32_t>(i), static_cast<int32_t>(j), channel);
        }
    }
}

void CSELSERVER::Create() {
    const GUIState& s = GetGUIHost().State();
    m_nLeft = s.width / 2 - FloorScaleX(82);
    m_nTop = s.height / 2 - FloorScaleY(120);

    m_Background.SetTexID(kPanelTexture);
    m_Background.SetUV(0.001953125f, 0.99609375f, 0.318359375f, 0.0625f);
    m_Background.SetPos(m_nLeft, m_nTop);
    m_Background.SetSize(Sx(164), Sy(240));

    SetupGroupButton(m_btnExit);
    m_btnExit.m_Label.SetTextID(kTextGameExit);
    // The exit row sits at 45 + 140 scaled as one sum, not rounded.
    const float sy = s.height > 768 ? s.scaleY : 1.0f;
    // With a height over 768 and a scaleY of 1.25 the offset is 56.25 + 175 = 231.25, cut to 231;
    // rounding each part up would give 232.
    SetButtonPlace(m_btnExit, m_nLeft + Sx(18), m_nTop + static_cast<int32_t>(45.0f * sy + 140.0f * sy),
                   Sx(128), Sy(32));

    m_ChannelPanel.SetTexID(kMenuTexture);
    m_ChannelPanel.SetUV(0.0f, 1.0f, 0.5625f, 0.09375f);
    // The panel gets no size here because it depends on the channel count of the open group;
    // Process sets it before drawing.
    m_ChannelPanel.SetPos(m_nLeft + Sx(165), m_nTop + Sy(45));

    m_Highlight.SetTexID(kMenuTexture);
    m_Highlight.SetUV(0.5625f, 0.71875f, 0.86328125f, 0.625f);
    m_Highlight.SetSize(Sx(103), Sy(24));

    m_LoadMark.SetSize(Sx(15), Sy(15));
}

// For a changed screen size: Create moves the origin first, then each button is placed again from
// it. Loads, availability and the selection are left alone.
void CSELSERVER::ResetLayout() {
    Create();
    for (size_t i = 0; i < m_Groups.size(); ++i) {
        sServerGroup& group = *m_Groups[i];
        PlaceGroup(static_cast<int32_t>(i), group);
        for (size_t j = 0; j < group.m_vecChannel.size(); ++j)
            PlaceChannel(static_cast<int32_t>(i), static_cast<int32_t>(j), *group.m_vecChannel[j]);
    }
}

void CSELSERVER::PlaceGroup(int32_t i, sServerGroup& group) {
    SetButtonPlace(group.m_btnGroup, m_nLeft + Sx(18), m_nTop + Sy(45.0f + static_cast<float>(i) * 35.0f),
                   Sx(128), Sy(32));
}

// Row j of group i, level with its group button at scale 1: for i = 2 and j = 1 the top is m_nTop
// + 10 + 45 + 70 + 23 = m_nTop + 148. Process works out the same row without the Sy(10) for the
// mark and the highlight, so the two formulas must change together.
RectF CSELSERVER::ChannelRect(int32_t i, int32_t j) const {
    const float x = static_cast<float>(m_nLeft + Sx(175));
    const float y = static_cast<float>(m_nTop + Sy(10) + 45 + 35 * i + j * Sy(23));
    return RectF{x, y, x + static_cast<float>(Sx(100)), y + static_cast<float>(Sy(18))};
}

void CSELSERVER::PlaceChannel(int32_t i, int32_t j, sServerChannel& channel) {
    const RectF r = ChannelRect(i, j);
    SetButtonPlace(channel.m_btnChannel, static_cast<int32_t>(r.left), static_cast<int32_t>(r.top),
                   static_cast<int32_t>(r.right - r.left), static_cast<int32_t>(r.bottom - r.top));
}

bool CSELSERVER::MouseReleased() const {
    return GetMouseMessage().m_nType == CMessage::kLeftRelease;
}

void CSELSERVER::TakeMouseMessage() {
    GetMouseMessage().SetMessage(CMessage::kNone);
}

void CSELSERVER::Process() {
    const GUIState& s = GetGUIHost().State();
    const int32_t mx = s.mouseX, my = s.mouseY;
    CGameClient& client = GetGameClient();
    if (MouseReleased() && m_btnExit.HitTest(mx, my)) {
        m_btnExit.SetClick();
        // The game's own close: the end of the connection that follows is no lost one.
        client.SetClientDisconnect(true);
        client.Disconnect();
        GetSessionHost().SetExitFlag();
        return;
    }
    // Cleared on each pass, so an id set by ConnectSelectedChannel lasts only until the next
    // Process.
    m_nServerID = 0;
    switch (m_nState) {
        case kGroupList:
            OnGroupButton();
            break;
        case kChannelList:
            // Channels come first: a channel click is taken there, so OnGroupButton finds no
            // release and cannot set the state back to kChannelList. It still has to run, for the
            // hover looks and for switching to another group.
            OnChannelButton();
            OnGroupButton();
            break;
        case kChannelChosen:
            // Runs one pass after the click that chose the channel, and leaves the state at
            // kGroupList.
            ConnectSelectedChannel();
            break;
        default:
            break;
    }

    m_Background.DrawAlpha();
    for (size_t i = 0; i < m_Groups.size(); ++i) {
        CLogInButton& button = m_Groups[i]->m_btnGroup;
        // OnGroupButton sets each group button to over or normal on every pass, so the pressed
        // look of the open group has to be forced at drawing time.
        if (m_nState == kChannelList && static_cast<int32_t>(i) == m_nSelGroup)
            button.OnDraw(CLogInButton::kPressed);
        else
            button.Draw();
        DrawLabel(button);
    }
    m_btnExit.Draw();
    DrawLabel(m_btnExit);

    if (m_nState != kChannelList || m_nSelGroup < 0 || m_nSelGroup >= static_cast<int32_t>(m_Groups.size()))
        return;
    const int32_t g = m_nSelGroup;
    sServerGroup& group = *m_Groups[static_cast<size_t>(g)];
    const int32_t n = static_cast<int32_t>(group.m_vecChannel.size());
    // Unavailable channels count in the height too, since rows keep their index position and a
    // skipped one leaves a gap. Three channels at scale 1 give 3 * 24 + 8 = 80.
    m_ChannelPanel.SetSize(Sx(136), n * Sy(24) + Sy(8));
    m_ChannelPanel.SetPos(m_nLeft + Sx(165),
                          m_nTop + static_cast<int32_t>(std::ceil(s.scaleY + 45.0f)) + 35 * g);
    m_ChannelPanel.DrawAlpha();
    for (int32_t j = 0; j < n; ++j) {
        sServerChannel& channel = *group.m_vecChannel[static_cast<size_t>(j)];
        if (!channel.m_bAvailable) continue;
        const int32_t rowTop = m_nTop + 45 + 35 * g + j * Sy(23);
        m_LoadMark.SetPos(m_nLeft + Sx(278), rowTop + Sy(12));
        channel.m_btnChannel.Draw();
        DrawLabel(channel.m_btnChannel);
        const std::array<uint8_t, 3> c = LoadColour(g, j);
        m_LoadMark.DrawSolid(c[0], c[1], c[2]);
        // Drawn last, so the highlight lies over the button, its label and the load mark.
        if (channel.m_btnChannel.HitTest(mx, my)) {
            m_Highlight.SetPos(m_nLeft + Sx(172), rowTop + Sy(7));
            m_Highlight.DrawAlpha();
        }
    }
}

// Refreshes the hover looks on every pass, then opens the group under a release. Clicking another
// group while a list is open simply switches to it.
void CSELSERVER::OnGroupButton() {
    const GUIState& s = GetGUIHost().State();
    for (auto& group : m_Groups) {
        if (group->m_btnGroup.HitTest(s.mouseX, s.mouseY))
            group->m_btnGroup.SetOver();
        else
            group->m_btnGroup.SetNormal();
    }
    if (m_btnExit.HitTest(s.mouseX, s.mouseY))
        m_btnExit.SetOver();
    else
        m_btnExit.SetNormal();
    if (!MouseReleased()) return;
    for (size_t i = 0; i < m_Groups.size(); ++i) {
        if (!m_Groups[i]->m_btnGroup.HitTest(s.mouseX, s.mouseY)) continue;
        const COLEDateTime now = COLEDateTime::GetCurrentTime();
        // The date counts in days, so 2.0 / 86400.0 is two seconds. A second click one second
        // after the first still opens its group but does not mark the channels again. The absolute
        // value lets the test pass when the clock has been set far back.
        if (std::fabs(static_cast<double>(now) - static_cast<double>(m_LastGroupClick)) >= 2.0 / 86400.0) {
            CGameClient& client = GetGameClient();
            if (!client.IsConnected())
                MarkAllChannels();
            else
                client.SetDispatchInRecvThread(true);
            // Set only when the test passed, so quick clicking does not keep pushing the two
            // seconds ahead.
            m_LastGroupClick = now;
        }
        m_nSelGroup = static_cast<int32_t>(i);
        m_nState = kChannelList;
        TakeMouseMessage();
        return;
    }
}

void CSELSERVER::OnChannelButton() {
    if (m_nSelGroup < 0 || m_nSelGroup >= static_cast<int32_t>(m_Groups.size())) return;
    const GUIState& s = GetGUIHost().State();
    sServerGroup& group = *m_Groups[static_cast<size_t>(m_nSelGroup)];
    for (auto& channel : group.m_vecChannel) {
        if (!channel->m_bAvailable) continue;
        if (channel->m_btnChannel.HitTest(s.mouseX, s.mouseY))
            channel->m_btnChannel.SetOver();
        else
            channel->m_btnChannel.SetNormal();
    }
    if (!MouseReleased()) return;
    // The availability test is repeated here because hidden channels keep their rectangles, and a
    // click on an empty row would otherwise choose one.
    for (size_t j = 0; j < group.m_vecChannel.size(); ++j) {
        sServerChannel& channel = *group.m_vecChannel[j];
        if (!channel.m_bAvailable || !channel.m_btnChannel.HitTest(s.mouseX, s.mouseY)) continue;
        // A connection still open is closed without the message that it has ended.
        CGameClient& client = GetGameClient();
        client.SetClientDisconnect(true);
        client.Disconnect();
        m_nSelChannel = static_cast<int32_t>(j);
        channel.m_btnChannel.SetClick();
        TakeMouseMessage();
        // The login is not started here; the next Process does that through
        // ConnectSelectedChannel, which reads m_nSelGroup and m_nSelChannel.
        m_nState = kChannelChosen;
        return;
    }
}

// Hands the chosen channel to the login state: it stores address, port, id and name but opens no
// connection itself. The port comes from the settings and is the same for every channel.
void CSELSERVER::ConnectSelectedChannel() {
    CGameClient& client = GetGameClient();
    // Takes back the flag that OnChannelButton set to close the old connection, so that it does
    // not carry over to the new one.
    client.SetClientDisconnect(false);
    sServerChannel* chosen = nullptr;
    if (m_nSelGroup >= 0 && m_nSelGroup < static_cast<int32_t>(m_Groups.size())) {
        auto& channels = m_Groups[static_cast<size_t>(m_nSelGroup)]->m_vecChannel;
        if (m_nSelChannel >= 0 && m_nSelChannel < static_cast<int32_t>(channels.size()))
            chosen = channels[static_cast<size_t>(m_nSelChannel)].get();
    }
    for (auto& group : m_Groups) {
        group->m_btnGroup.SetNormal();
        for (auto& channel : group->m_vecChannel) channel->m_btnChannel.SetNormal();
    }
    // Reset only after the channel has been looked up, and before the early return, so that a
    // selection out of range also leads back to the group list.
    m_nSelChannel = 0;
    m_nState = kGroupList;
    if (!chosen) return;
    client.SetServerAddr(chosen->m_strAddress.c_str());
    client.SetServerPort(m_Settings.gamePort);
    m_nServerID = chosen->m_nID;
    m_strChannelName = chosen->m_strName;
    CSessionHost& host = GetSessionHost();
    host.SetFadeAlpha(0.0f);
    host.SetAppState(kAppStateLogin);
}

// Finds the group by index but the channel by its stored id, so its position within the group does
// not matter. Null when the group is out of range or holds no such id.
sServerChannel* CSELSERVER::FindChannel(int16_t serverID) {
    const int32_t g = GetGroupIndex(serverID);
    if (g < 0 || g >= static_cast<int32_t>(m_Groups.size())) return nullptr;
    for (auto& channel : m_Groups[static_cast<size_t>(g)]->m_vecChannel)
        if (channel->m_nID == serverID) return channel.get();
    return nullptr;
}

// Hides every channel and forgets its load; an open group then shows an empty panel until channels
// are marked again.
void CSELSERVER::ResetChannelStates() {
    for (auto& group : m_Groups)
        for (auto& channel : group->m_vecChannel) {
            channel->m_bAvailable = 0;
            channel->m_nLoad = 0;
        }
}

// Used by OnGroupButton when there is no connection: every channel of every group becomes
// selectable, with kMarkedLoad in place of a measured load.
void CSELSERVER::MarkAllChannels() {
    ResetChannelStates();
    for (auto& group : m_Groups)
        for (auto& channel : group->m_vecChannel) {
            channel->m_bAvailable = 1;
            channel->m_nLoad = kMarkedLoad;
        }
}

// Unlike FindChannel, this goes by the position GetChannelIndex gives and does not compare ids, so
// the list order must match the numbering. An index out of range gives an empty name.
std::string CSELSERVER::GetServerName(int16_t serverID) {
    const int32_t g = GetGroupIndex(serverID), c = GetChannelIndex(serverID);
    if (g < 0 || g >= static_cast<int32_t>(m_Groups.size())) return {};
    auto& channels = m_Groups[static_cast<size_t>(g)]->m_vecChannel;
    if (c < 0 || c >= static_cast<int32_t>(channels.size())) return {};
    return static_cast<const char*>(channels[static_cast<size_t>(c)]->m_strName);
}

// Upper bounds are inclusive: 250 is still yellow, 251 is light red. A group or channel out of
// range gives black.
std::array<uint8_t, 3> CSELSERVER::LoadColour(int32_t g, int32_t j) {
    if (g < 0 || g >= static_cast<int32_t>(m_Groups.size())) return {0, 0, 0};
    auto& channels = m_Groups[static_cast<size_t>(g)]->m_vecChannel;
    if (j < 0 || j >= static_cast<int32_t>(channels.size())) return {0, 0, 0};
    int32_t v = channels[static_cast<size_t>(j)]->m_nLoad;
    // The second channel shows the first one's load.
    if (j == 1) v = channels[0]->m_bAvailable ? channels[0]->m_nLoad : 0;
    if (v < 0) v = 0;
    // Tested ahead of the bands, so a marked channel is green whichever band its number would fall
    // into.
    if (v == kMarkedLoad) return {0, 255, 0};
    if (v <= 50) return {111, 111, 255};
    if (v <= 100) return {0, 255, 0};
    if (v <= 250) return {255, 255, 0};
    if (v <= 400) return {255, 100, 100};
    return {255, 0, 0};
}
