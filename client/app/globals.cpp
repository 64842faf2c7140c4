#include "client/app/globals.h"

CClientGlobals::CClientGlobals() {
    SetFrameSkips(m_FrameSkip);
    SetDisplayModeList(&m_DisplayModes);
    SetFrame(&m_Frame);
    SetClientProfile(&m_ClientProfile);
    SetCollision(&m_Collision);
    SetGameClient(&m_GameClient);
    SetGameData(&m_GameData);
    SetMouseMessage(&m_Message);
    SetClientLog(&m_ClientLog);
    SetErrorMsgWnd(&m_ErrorMsgWnd);
}

CClientGlobals::~CClientGlobals() {
    SetErrorMsgWnd(nullptr);
    SetClientLog(nullptr);
    SetMouseMessage(nullptr);
    SetGameData(nullptr);
    SetGameClient(nullptr);
    SetCollision(nullptr);
    SetClientProfile(nullptr);
    SetFrame(nullptr);
    SetDisplayModeList(nullptr);
    SetFrameSkips(nullptr);
}
