#include "client/app/globals.h"

CClientGlobals::CClientGlobals() {
    CSingleObject<CFrameSkipTable>::Install(&m_FrameSkip);
    CSingleObject<std::vector<DEVMODE>>::Install(&m_DisplayModes);
    CSingleObject<CFrame>::Install(&m_Frame);
    CSingleObject<CClientProgile>::Install(&m_ClientProfile);
    CSingleObject<CCollision>::Install(&m_Collision);
    SetGameClient(&m_GameClient);
    SetGameData(&m_GameData);
    CSingleObject<gDrawText>::Install(&m_DrawText);
    SetMouseMessage(&m_Message);
    CSingleObject<CClientLog>::Install(&m_ClientLog);
    CSingleObject<CErrorMsgWnd>::Install(&m_ErrorMsgWnd);
    CSingleObject<CMathLib>::Install(&m_MathLib);
    CSingleObject<CGUIHost>::Install(&m_GuiHost);
}

CClientGlobals::~CClientGlobals() {
    CSingleObject<CGUIHost>::Install(nullptr);
    CSingleObject<CMathLib>::Install(nullptr);
    CSingleObject<CErrorMsgWnd>::Install(nullptr);
    CSingleObject<CClientLog>::Install(nullptr);
    SetMouseMessage(nullptr);
    CSingleObject<gDrawText>::Install(nullptr);
    SetGameData(nullptr);
    SetGameClient(nullptr);
    CSingleObject<CCollision>::Install(nullptr);
    CSingleObject<CClientProgile>::Install(nullptr);
    CSingleObject<CFrame>::Install(nullptr);
    CSingleObject<std::vector<DEVMODE>>::Install(nullptr);
    CSingleObject<CFrameSkipTable>::Install(nullptr);
}
