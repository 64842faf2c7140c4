#pragma once

#include <cstdint>
#include <vector>

#include "client/app/app_gui_item_data.h"
#include "client/app/app_hot_key_actions.h"
#include "client/engine/draw_tool.h"
#include "client/engine/frustum.h"
#include "client/fx/particle.h"
#include "client/gui/info_box.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/notice_wnd.h"
#include "client/session/window_families.h"
#include "client/windows/character/main_tool_bar.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/quest_engine.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/scene_draw.h"

class CAvatarEntity;

/// The in-game scene driver: the camera behind the own avatar, the per-frame passes over the entities of
/// the client session (animation, state machines, drawing, avatar updates), and the window manager with
/// every in-game window. Every operation returns at once while there is no client session or map.
class CSimpleEngine {
public:
    CSimpleEngine();
    virtual ~CSimpleEngine() = default;
    CSimpleEngine(const CSimpleEngine&) = delete;
    CSimpleEngine& operator=(const CSimpleEngine&) = delete;

    /// Once, when the loading after avatar selection is complete (not on warps): the damage-number digits
    /// of the world particle pool, the own avatar's skeleton, the in-game windows, the camera's yaw from the
    /// configuration.
    virtual void StartScene();

    // The per-frame passes, in the order the in-game state runs them.
    /// The hover pass of picking with the pick ray of the last frame's camera.
    virtual void UpdatePicking();
    /// The animation clocks of the own and other avatars, the monsters' HP regeneration and motion, the
    /// NPCs' motion; monsters and NPCs whose motion ended leave the session.
    virtual void AdvanceAnimations();
    /// The own avatar's machine, then every other avatar's; avatars their machine marked for removal are
    /// deleted after the walk, and no monster or own target keeps pointing at them.
    virtual void UpdateStateMachines();
    /// The world, the effects over it, then the 2D overlay with the interface pass, and last a display
    /// mode change the options left pending.
    virtual void RenderWorld();
    /// The mouse pass: a window under the mouse takes the mouse; otherwise the presses the window manager
    /// lets through reach the world, and the click dispatcher runs once, pressed or not.
    virtual void ProcessClick();
    /// The skinning of the own avatar and of every other avatar on a visible tile.
    virtual void UpdateAvatars();

    /// GUI_MainGame::RefreshInventory of the window manager it holds.
    virtual void RefreshInventory();
    /// The pick-up key: the money or the first item lying within reach is asked for. Always 0.
    int32_t PickupWorldItem();
    /// Marks a press no window took as reaching the world this frame.
    virtual void ClickWorld(bool right, int32_t x, int32_t y);
    /// Draws the world itself, before the interface: camera, terrain, the draw list farthest first, fog,
    /// the effects and particles.
    virtual void DrawWorld();
    /// The camera placed behind the own avatar, the look-at transform and the frustum rebuilt from it.
    void SetCamera();
    /// The world particle pool at 20 steps a second, drawn every frame; the emitters; the effect system.
    void UpdateAndDrawEffects(float frameTime);

    CQuestDlgBox& GetQuestDlgBox() { return m_QuestDlgBox; }
    /// The window manager's chat box, the message list every chat line of the client goes to.
    CChatBox& GetChatBox() { return m_MainGame.Built<CChatBox>(); }
    CNoticeWnd& GetNoticeWnd() { return m_NoticeWnd; }
    CInfoBox& GetInfoBox() { return m_InfoBox.Box(); }
    CDrawTool& GetDrawTool() { return m_DrawTool; }
    GUI_MainGame& GetMainGame() { return m_MainGame; }

    /// The eye behind and above the own avatar, turned by the player's yaw plus the fixed base yaw; the
    /// look-at point 50 units above the avatar.
    void PlaceCamera();
    /// The look-at point jumps to the own avatar (after a map load), without the lift.
    void SnapCameraTarget();
    /// The camera's distance with what follows from it: its height and range, the zoom step of the map
    /// picture (up or down) and the map's view values.
    void SetCameraDistance(float distance, bool up);

    /// The view planes of the last SetCamera, with the pick ray under the cursor.
    CFrustum m_Frustum;
    OPENGLVECTOR3 m_vEye;
    OPENGLVECTOR3 m_vLookAt;
    float m_fCameraBaseYaw = -45.0f;
    static constexpr float kStartDistance = 960.0f;
    float m_fCameraDist = kStartDistance;
    /// Always (distance - 500)^1.15.
    float m_fCameraHeight = 1153.4f;
    float m_fCamRange = 0.0f;
    float m_fCameraYaw = 0.0f;
    /// Shared by both weather effects of a map.
    float m_fWeatherClock = 0.0f;
    /// Steps the world particle pool at its fixed rate.
    fx::CParticleStepper m_WorldParticleStep;
    /// Raised by a press the mouse message record saw, cleared when a window takes the mouse.
    uint8_t m_bWorldLPress = 0;
    uint8_t m_bWorldRPress = 0;
    /// Avatars leaving at the end of this frame's state-machine walk (kept to reuse its storage).
    std::vector<uint32_t> m_RemovedAvatars;
    /// Monsters and NPCs whose motion ended in this frame's animation walk.
    std::vector<uint32_t> m_FinishedEntities;
    CQuestDlgBox m_QuestDlgBox;
    /// Drawn by the window manager's interface pass, which holds it as its marquee hook.
    CNoticeWnd m_NoticeWnd;
    CDrawTool m_DrawTool;
    /// The system message list, installed as the window manager's window 37.
    CInfoBoxWindow m_InfoBox;
    /// After the question box, which it uses as its own.
    GUI_MainGame m_MainGame;
    /// The tool bar the window manager draws first and asks last.
    CMainToolBar m_ToolBar{m_MainGame};
    /// The window manager's hot-key actions.
    CAppHotKeyActions m_HotKeys{*this};
    /// The held item's view of the game client's items and the game data's templates.
    CAppGUIItemData m_ItemData{m_MainGame};
    /// The game client's quest engine, which hands its quests to the quest window and the tracker.
    CQuestEngine m_QuestEngine{m_MainGame};

private:
    void AdvanceAvatarAnimation(CAvatarEntity& avatar, bool own, float frameTime);
};
