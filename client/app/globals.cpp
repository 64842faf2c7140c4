#include "client/app/globals.h"

CClientGlobals::CClientGlobals() {
    CSingleObject<CFrameSkipTable>::Install(&m_FrameSkip);
    SetDisplayModeList(&m_DisplayModes);
    CSingleObject<CFrame>::Install(&m_Frame);
    SetClientProfile(&m_ClientProfile);
    CSingleObject<CCollision>::Install(&m_Collision);
    CSingleObject<CEffectSystem>::Install(&m_EffectSystem);
    m_EffectSystem.SetHost(&m_EffectHost);
    SetGameClient(&m_GameClient);
    SetGameData(&m_GameData);
    CSingleObject<gDrawText>::Install(&m_DrawText);
    SetMouseMessage(&m_Message);
    SetClientLog(&m_ClientLog);
    CSingleObject<CErrorMsgWnd>::Install(&m_ErrorMsgWnd);
    CSingleObject<CMathLib>::Install(&m_MathLib);
    CSingleObject<CGUIHost>::Install(&m_GuiHost);
}

CClientGlobals::~CClientGlobals() {
    CSingleObject<CGUIHost>::Install(nullptr);
    CSingleObject<CMathLib>::Install(nullptr);
    CSingleObject<CErrorMsgWnd>::Install(nullptr);
    SetClientLog(nullptr);
    SetMouseMessage(nullptr);
    CSingleObject<gDrawText>::Install(nullptr);
    SetGameData(nullptr);
    SetGameClient(nullptr);
    CSingleObject<CEffectSystem>::Install(nullptr);
    CSingleObject<CCollision>::Install(nullptr);
    SetClientProfile(nullptr);
    CSingleObject<CFrame>::Install(nullptr);
    SetDisplayModeList(nullptr);
    CSingleObject<CFrameSkipTable>::Install(nullptr);
}
