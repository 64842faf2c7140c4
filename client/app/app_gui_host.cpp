#include "client/app/app_gui_host.h"

#include "client/app/corvane.h"
#include "platform/sdl_messages.h"

const GUIState& CAppGUIHost::State() {
    CCorvane& app = GetApp();
    GUIState& s = m_State;
    s.width = app.m_nWidth;
    s.height = app.m_nHeight;
    s.scaleX = app.m_fScaleX;
    s.scaleY = app.m_fScaleY;
    s.mouseX = app.m_nMouseX;
    s.mouseY = app.m_nMouseY;
    s.leftButtonDown = (platform::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    const CMessage* record = GetMouseMessage();
    s.mouseMessage = record ? record->m_nType : CMessage::kNone;
    s.hoverWindowID = record ? record->m_nHoverWindow : -1;
    s.appState = app.m_nAppState;
    s.interfaceHidden = app.m_bHideInterface != 0;
    s.timestamp = app.m_bCITimestamp != 0;
    const CSELSERVER* server = app.GetSelServer();
    s.serverName = server ? static_cast<const char*>(server->m_strChannelName) : "";
    return s;
}

void CAppGUIHost::SetMouseMessage(int32_t type) {
    if (CMessage* record = GetMouseMessage()) record->m_nType = type;
}

void CAppGUIHost::SetInterfaceHidden(bool hidden) {
    GetApp().m_bHideInterface = hidden ? 1 : 0;
}

CConsoleInput* CAppGUIHost::GetConsoleInput() {
    return GetApp().m_pConsoleInput.get();
}

void CAppGUIHost::LeaveWorldAfterDisconnect() {
    GetGameClient().DeleteClientSession();
    g_nWorldSwitch = 1;
}
