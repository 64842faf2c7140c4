#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/app/services_fx.h"
#include "client/app/services_gui.h"
#include "client/engine/avatar_resource.h"
#include "client/engine/collision.h"
#include "client/engine/frustum.h"
#include "client/gui/gui_main_game.h"
#include "client/session/notice_wnd.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/picking.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"

// The scene engine in its simple form, as the application drives it. Every operation is virtual so tests can
// stand in for any of them.

// The map, its triggers and the ground height are the engine's.
using CCollision = engine::CCollision;
using engine::GetCollision;

/// The in-game scene engine: camera, per-frame passes, the boxes and the window manager it holds, and the
/// world press flags the mouse message record raises.
class CSimpleEngine {
public:
    CSimpleEngine();
    virtual ~CSimpleEngine() = default;
    CSimpleEngine(const CSimpleEngine&) = delete;
    CSimpleEngine& operator=(const CSimpleEngine&) = delete;

    /// Start of the game scene, once world loading is complete: the windows are built for the screen.
    virtual void Frame();
    /// The hover pass of picking with the pick ray of the last frame's camera.
    virtual void UpdatePicking();
    virtual void AdvanceAnimations() {}
    /// The own avatar's machine, then every other avatar's; avatars their machine marked for removal are
    /// deleted after the walk, and no monster or own target keeps pointing at them.
    virtual void UpdateStateMachines();
    /// Draws the world, then runs the window manager's interface pass (hot keys and the draw pass).
    virtual void RenderWorld();
    /// The mouse pass: a window under the mouse takes the mouse; otherwise a pending click goes to the
    /// world when the window manager lets it.
    virtual void ProcessClick();
    virtual void UpdateAvatars() {}
    /// GUI_MainGame::RefreshInventory of the window manager it holds.
    virtual void RefreshInventory();
    /// The world's share of a click no window took (picking, movement, attack).
    virtual void ClickWorld(bool right, int32_t x, int32_t y);
    /// Draws the world itself, before the interface: camera, terrain, the draw list farthest first, fog.
    virtual void DrawWorld();
    /// The camera placed behind the own avatar, the look-at transform and the frustum rebuilt from it.
    void SetCamera();

    CQuestDlgBox& GetQuestDlgBox() { return m_QuestDlgBox; }
    CChatBox& GetChatBox() { return m_ChatBox; }
    CNoticeWnd& GetNoticeWnd() { return m_NoticeWnd; }
    CDrawTool& GetDrawTool() { return m_DrawTool; }
    GUI_MainGame& GetMainGame() { return m_MainGame; }

    /// The eye behind and above the own avatar, turned by the player's yaw plus the fixed base yaw; the
    /// look-at point 50 units above the avatar.
    void PlaceCamera();
    /// The look-at point jumps to the own avatar (after a map load), without the lift.
    void SnapCameraTarget();

    /// The view planes of the last SetCamera, with the pick ray under the cursor.
    CFrustum m_Frustum;
    OPENGLVECTOR3 m_vEye;
    OPENGLVECTOR3 m_vLookAt;
    float m_fCameraBaseYaw = -45.0f;
    float m_fCamDistance = 960.0f;
    /// Always (distance - 500)^1.15.
    float m_fCamHeight = 1153.4f;
    float m_fCamRange = 0.0f;
    float m_fCamAngle = 0.0f;
    /// Shared by both weather effects of a map.
    float m_fWeatherClock = 0.0f;
    /// Raised by a press the mouse message record saw, cleared when a window takes the mouse.
    uint8_t m_bWorldLPress = 0;
    uint8_t m_bWorldRPress = 0;
    /// Avatars leaving at the end of this frame's state-machine walk (kept to reuse its storage).
    std::vector<uint32_t> m_RemovedAvatars;
    CQuestDlgBox m_QuestDlgBox;
    CChatBox m_ChatBox;
    /// Drawn by the window manager's interface pass, which holds it as its marquee hook.
    CNoticeWnd m_NoticeWnd;
    CDrawTool m_DrawTool;
    /// After the question box, which it uses as its own.
    GUI_MainGame m_MainGame;
};
