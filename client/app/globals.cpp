#include "client/app/globals.h"

CClientGlobals::CClientGlobals() {
    SetFrameSkips(m_FrameSkip);
    SetDisplayModeList(&m_DisplayModes);
    SetFrame(&m_Frame);
    SetClientProfile(&m_ClientProfile);
    SetCollision(&m_Collision);
    SetGameClient(&m_GameClient);
    SetGameData(&m_GameData);
    SetDrawText(&m_DrawText);
    SetMouseMessage(&m_Message);
    SetClientLog(&m_ClientLog);
    SetErrorMsgWnd(&m_ErrorMsgWnd);
    SetMathLib(&m_MathLib);
    SetGUIHost(&m_GuiHost);
}

CClientGlobals::~CClientGlobals() {
    SetGUIHost(nullptr);
    SetMathLib(nullptr);
    SetErrorMsgWnd(nullptr);
    SetClientLog(nullptr);
    SetMouseMessage(nullptr);
    SetDrawText(nullptr);
    SetGameData(nullptr);
    SetGameClient(nullptr);
    SetCollision(nullptr);
    SetClientProfile(nullptr);
    SetFrame(nullptr);
    SetDisplayModeList(nullptr);
    SetFrameSkips(nullptr);
}
