/*
 * Gives the client's shared objects their process-wide access points and takes them away again.
 * The constructor puts pointers to members of CClientGlobals into the single-object slots and host
 * setters, so code elsewhere can reach them only while this object lives. Compose then links the
 * parts of one application to each other and returns a CComposition, which ties that application
 * to the shared objects and restores the earlier ties when it ends. The destructor gives up the
 * session and avatars first, then empties the slots.
 */
#include "client/app/globals.h"

#include <memory>

#include "client/app/app_gm_warp.h"
#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/engine/collision.h"
#include "client/engine/draw_text.h"
#include "client/engine/font_face.h"
#include "client/engine/gl_overlay.h"
#include "client/fx/effect_system.h"
#include "client/fx/event_system.h"
#include "client/fx/particle.h"
#include "client/gui/mouse_message.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/world/game_data.h"
#include "client/world/picking.h"
#include "client/world/world_math.h"

// The members are fully built before this body runs, so the slots receive addresses of finished
// objects. The slots do not own them. Each install or setter here has a matching null in the
// destructor; a new one needs its pair there too.
CClientGlobals::CClientGlobals() {
    CSingleObject<fx::CCharItemProp>::Install(&m_CharItemProp);
    CSingleObject<CFrameSkipTable>::Install(&m_FrameSkip);
    // GetDisplayModes fills this vector through GetDisplayModeList, so the slot must be set before
    // the modes are asked for.
    CSingleObject<std::vector<DEVMODE>>::Install(&m_DisplayModes);
    CSingleObject<CFrame>::Install(&m_Frame);
    CSingleObject<engine::CCollision>::Install(&m_Collision);
    CSingleObject<fx::CFxGL>::Install(&m_FxGL);
    CSingleObject<fx::CEffectSystem>::Install(&m_EffectSystem);
    CSingleObject<fx::CEffectHost>::Install(&m_EffectHost);
    m_EffectSystem.SetHost(&m_EffectHost);
    CSingleObject<fx::CEventSystem>::Install(&m_EventSystem);
    CSingleObject<CSessionHost>::Install(&m_SessionHost);
    CSingleObject<CCombatHost>::Install(&m_CombatHost);
    CSingleObject<CGameClient>::Install(&m_GameClient);
    CSingleObject<CClientFileChecker>::Install(&m_FileChecker);
    CSingleObject<CGameData>::Install(&m_GameData);
    // The particle manager and the scripts are both parts of m_GameData and the host is a member
    // here, so these pointers stay within this object.
    m_GameData.m_ParticleManager.SetHost(&m_EffectHost);
    m_GameData.m_ParticleManager.SetScripts(&m_GameData.m_Eff3DScriptProp);
    // Every particle pool spawns its presets by id from the game data's store.
    fx::SetParticlePresets(&m_GameData.m_EffectProp);
    CSingleObject<CPicking>::Install(&m_Picking);
    CSingleObject<gDrawText>::Install(&m_DrawText);
    CSingleObject<CMessage>::Install(&m_Message);
    m_Message.SetHost(&m_MouseMessageHost);
    CSingleObject<CErrorMsgWnd>::Install(&m_ErrorMsgWnd);
    CSingleObject<CMath>::Install(&m_Math);
    CSingleObject<CMathLib>::Install(&m_MathLib);
    CSingleObject<CGUIHost>::Install(&m_GuiHost);
    SetMySMHost(&m_MySMHost);
    SetPickingHost(&m_PickingHost);
    SetPrivHost(&m_PrivHost);
    CSingleObject<CChatHost>::Install(&m_ChatHost);
    CSingleObject<CEngineHost>::Install(&m_EngineHost);
    CSingleObject<CLoadProgress>::Install(&m_LoadProgress);
    SetMapServices(&m_MapServices);
    SetAvatarHost(&m_AvatarHost);
    CSingleObject<CCreatureHost>::Install(&m_CreatureHost);
    m_GameData.SetLoader(&m_GameDataLoader);
    // This host and the next are held by smart pointer; the slots get the bare address and
    // ownership stays here.
    CSingleObject<CLoadHost>::Install(m_pLoadHost.get());
    CSingleObject<CAvatarSelectHost>::Install(m_pAvatarSelectHost.get());
    RouteFontLogToRingLog();
}

// The application composed before is read in the initializer list, before the body replaces it.
CClientGlobals::CComposition::CComposition(CClientGlobals& globals, CCorvane& app)
    : m_pGlobals(&globals),
      m_pPreviousApp(globals.m_SessionHost.ComposedApp()),
      // Every 2D pass of the engine opens the application's overlay.
      m_pOverlay(std::make_unique<CScopedInstall<COverlay2D>>(app)) {
    CGameClient& client = globals.m_GameClient;
    // GetQuestEngine returns a reference, which cannot say "none", so HasQuestEngine is asked
    // first. With no engine set, null is remembered and later put back.
    m_pPreviousQuests = client.HasQuestEngine() ? &client.GetQuestEngine() : nullptr;
    client.SetQuestEngine(&app.GameScreen().m_QuestEngine);
    globals.m_SessionHost.SetComposedApp(&app);
}

// Clearing the source's m_pGlobals makes its destructor return at once. Otherwise the moved-from
// object would restore the earlier application while the new owner still counts on the current
// one.
CClientGlobals::CComposition::CComposition(CComposition&& other) noexcept
    : m_pGlobals(std::exchange(other.m_pGlobals, nullptr)),
      m_pPreviousQuests(other.m_pPreviousQuests),
      m_pPreviousApp(other.m_pPreviousApp),
      m_pOverlay(std::move(other.m_pOverlay)) {}

// Compositions nest and must end in reverse order: with A composed and then B, ending B puts A
// back, and ending A puts back what stood before it. The overlay install is a member, so it ends
// after this body. The globals must still be alive here, as they are reached through a plain
// pointer.
CClientGlobals::CComposition::~CComposition() {
    if (!m_pGlobals) return;
    m_pGlobals->m_GameClient.SetQuestEngine(m_pPreviousQuests);
    m_pGlobals->m_SessionHost.SetComposedApp(m_pPreviousApp);
}

// The links made here are not undone by the returned composition, which restores only the quest
// engine, the composed application and the overlay. The caller has to keep the result: discarding
// it ends the composition at once.
CClientGlobals::CComposition CClientGlobals::Compose(CCorvane& app) {
    CSimpleEngine& engine = app.GameScreen();
    GUI_MainGame& windows = engine.GetMainGame();
    windows.SetKeyState(&app.m_KeyState);
    // The bare address is taken now, so the application must have made its mouse before Compose; a
    // mouse made later would not reach the windows. The same holds for the text renderer below.
    windows.SetCursor(app.m_pMouse.get());
    windows.Register(app.m_Option);
    windows.Register(app.m_ExitWnd);
    windows.SetErrorBox(&app.m_ErrorBox);
    windows.SetQuestDlgBox(&engine.m_QuestDlgBox);
    windows.SetHook(FrameHook::MarqueeNotice, &engine.m_NoticeWnd);
    windows.Register(engine.m_InfoBox);
    windows.SetHotKeyActions(&engine.m_HotKeys);
    windows.Item().SetData(&engine.m_ItemData);
    windows.SetToolBar(&engine.m_ToolBar);
    // The game master's moves and the status-line commands of the chat box act on the application.
    engine.GetChatBox().SetStatusOverlay(app.m_pTextRender.get());
    // The chat box takes ownership of the warp object, which is built around the application.
    engine.GetChatBox().SetWarp(std::make_unique<CAppGMWarp>(app));
    return CComposition(*this, app);
}

// Members are destroyed after this body, so by then the slots are empty and no lookup can reach an
// object that is being torn down.
CClientGlobals::~CClientGlobals() {
    // The session and the avatars go back to the session host while it is still installed.
    m_GameClient.DeleteClientSession();
    m_GameClient.ClearAvatarList();
    SetFontLogSink(nullptr);
    CSingleObject<CAvatarSelectHost>::Install(nullptr);
    CSingleObject<CLoadHost>::Install(nullptr);
    // The game data lets go of its loader while both objects still exist.
    m_GameData.SetLoader(nullptr);
    CSingleObject<CCreatureHost>::Install(nullptr);
    SetAvatarHost(nullptr);
    SetMapServices(nullptr);
    CSingleObject<CLoadProgress>::Install(nullptr);
    CSingleObject<CEngineHost>::Install(nullptr);
    SetPrivHost(nullptr);
    CSingleObject<CChatHost>::Install(nullptr);
    SetPickingHost(nullptr);
    SetMySMHost(nullptr);
    CSingleObject<CGUIHost>::Install(nullptr);
    CSingleObject<CMathLib>::Install(nullptr);
    CSingleObject<CMath>::Install(nullptr);
    CSingleObject<CErrorMsgWnd>::Install(nullptr);
    CSingleObject<CMessage>::Install(nullptr);
    CSingleObject<gDrawText>::Install(nullptr);
    CSingleObject<CPicking>::Install(nullptr);
    // The presets lie inside m_GameData, so the particle pools lose their pointer to them before
    // the game data's own slot is emptied.
    fx::SetParticlePresets(nullptr);
    CSingleObject<CGameData>::Install(nullptr);
    CSingleObject<CClientFileChecker>::Install(nullptr);
    CSingleObject<CGameClient>::Install(nullptr);
    CSingleObject<CCombatHost>::Install(nullptr);
    CSingleObject<CSessionHost>::Install(nullptr);
    CSingleObject<fx::CEventSystem>::Install(nullptr);
    CSingleObject<fx::CEffectHost>::Install(nullptr);
    CSingleObject<fx::CEffectSystem>::Install(nullptr);
    CSingleObject<fx::CFxGL>::Install(nullptr);
    CSingleObject<engine::CCollision>::Install(nullptr);
    CSingleObject<CFrame>::Install(nullptr);
    CSingleObject<std::vector<DEVMODE>>::Install(nullptr);
    CSingleObject<CFrameSkipTable>::Install(nullptr);
    CSingleObject<fx::CCharItemProp>::Install(nullptr);
}
