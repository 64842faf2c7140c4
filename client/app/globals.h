#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "client/app/app_avatar_host.h"
#include "client/app/app_chat_host.h"
#include "client/app/app_combat_host.h"
#include "client/app/app_creature_host.h"
#include "client/app/app_effect_host.h"
#include "client/app/app_engine_host.h"
#include "client/app/app_gui_host.h"
#include "client/app/app_my_sm_host.h"
#include "client/app/app_picking_host.h"
#include "client/app/app_priv_host.h"
#include "client/app/app_screen_hosts.h"
#include "client/app/app_session_host.h"
#include "client/app/app_sound_host.h"
#include "client/app/app_world_host.h"
#include "client/app/gl_base.h"
#include "client/base/client_log.h"
#include "client/engine/collision.h"
#include "client/engine/draw_text.h"
#include "client/engine/frame.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/math_lib.h"
#include "client/fx/effect_system.h"
#include "client/fx/event_system.h"
#include "client/fx/fx_gl.h"
#include "client/gui/mouse_message.h"
#include "client/session/client_file_checker.h"
#include "client/session/combat_host.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/world/game_data.h"
#include "client/world/picking.h"
#include "client/world/world_math.h"
#include "platform/win_messages.h"

class CCorvane;

/// The item template ids that stack.
inline constexpr int32_t StackableItemIDs[4] = {320208, 320209, 320210, 320211};

/// The composition root: the client's single objects, built in their documented order (destroyed in
/// reverse), and every host through which a lower layer reaches the application, each installed behind its
/// accessor for the object's lifetime. The hosts ask the application object of the moment at each call,
/// so they outlive it. main makes one; a test makes its own and may install a fake over any of them.
class CClientGlobals {
public:
    CClientGlobals();
    ~CClientGlobals();
    CClientGlobals(const CClientGlobals&) = delete;
    CClientGlobals& operator=(const CClientGlobals&) = delete;

    /// What the composition's own objects were lent of one application (the game client forwards the
    /// quest messages to the application's quest engine, the session host answers for the application,
    /// the engine's 2D passes open the application's overlay): handed back when this goes, which is before
    /// the application goes, so nothing keeps a part of an application that is gone.
    class CComposition {
    public:
        CComposition(CClientGlobals& globals, CCorvane& app);
        CComposition(CComposition&& other) noexcept;
        CComposition& operator=(CComposition&&) = delete;
        ~CComposition();

    private:
        CClientGlobals* m_pGlobals;
        IQuestEngine* m_pPreviousQuests = nullptr;
        CCorvane* m_pPreviousApp = nullptr;
        std::unique_ptr<CScopedInstall<COverlay2D>> m_pOverlay;
    };

    /// Wires the application's parts into its window manager: the options, exit and system message
    /// windows, the key state, the cursor, the question box, the marquee hook, the hot-key actions, the held
    /// item's data, the error box, and the chat box's game-master moves and status-line commands. While the
    /// returned composition lives the application is the 2D overlay, the session host answers for it and
    /// the game client forwards to its quest engine. main does it once after making the application, a test
    /// for each application it makes; the composition goes before the application.
    [[nodiscard]] CComposition Compose(CCorvane& app);

    // The logs first and last: whatever the other objects write while they are built or torn down is kept.
    CClientLog m_ClientLog;
    CClientProgile m_ClientProfile;
    CScopedInstall<CClientLog> m_ClientLogInstall{m_ClientLog};
    CScopedInstall<CClientProgile> m_ClientProfileInstall{m_ClientProfile};
    fx::CCharItemProp m_CharItemProp;
    CFrameSkipTable m_FrameSkip;
    std::vector<DEVMODE> m_DisplayModes;
    CFrame m_Frame;
    engine::CCollision m_Collision;
    fx::CFxGLBatch m_FxGL;
    fx::CEffectSystem m_EffectSystem;
    fx::CEventSystem m_EventSystem;
    CAppSessionHost m_SessionHost;
    CAppCombatHost m_CombatHost;
    CGameClient m_GameClient;
    CClientFileChecker m_FileChecker;
    CAppSoundHost m_SoundHost;
    CGameData m_GameData{m_SoundHost};
    CPicking m_Picking;
    gDrawText m_DrawText;
    CMessage m_Message;
    CErrorMsgWnd m_ErrorMsgWnd;
    CMath m_Math;
    CMathLib m_MathLib;
    CAppGUIHost m_GuiHost;
    CAppMouseMessageHost m_MouseMessageHost;
    CAppEffectHost m_EffectHost;
    CAppMySMHost m_MySMHost;
    CAppPickingHost m_PickingHost;
    CAppPrivHost m_PrivHost;
    CAppChatHost m_ChatHost;
    CAppEngineHost m_EngineHost;
    CAppLoadProgress m_LoadProgress;
    CAppMapServices m_MapServices;
    CAppAvatarHost m_AvatarHost;
    CAppCreatureHost m_CreatureHost;
    CAppGameDataLoader m_GameDataLoader{m_GameData};
    std::unique_ptr<CLoadHost> m_pLoadHost = MakeAppLoadHost();
    std::unique_ptr<CAvatarSelectHost> m_pAvatarSelectHost = MakeAppAvatarSelectHost();
};
