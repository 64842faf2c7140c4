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
#include "client/gui/gui_main_game.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"

// The world stand-ins the application still drives until their own issues replace them: the avatar and
// monster entities, the own avatar's state machine, picking and the scene engine. Every operation is
// virtual so tests can stand in for any of them.

// The map, its triggers and the ground height are the engine's.
using CCollision = engine::CCollision;
using engine::GetCollision;

/// A state record of an entity's state machine (motion, concept, action, move).
struct CStateRecord {
    int32_t m_nState = 0;
};

class CAvatarEntity {
public:
    virtual ~CAvatarEntity() = default;
    TAvatar* GetTAvatar() { return &m_TAvatar; }
    TPrivData& GetTPrivData() { return m_TPrivData; }
    int GetAniState() const { return m_nAniState; }
    CStateRecord& GetMotionState() { return m_MotionState; }
    CStateRecord& GetConceptState() { return m_ConceptState; }
    CNTVector GetAvtPos() { return m_TAvatar.GetDRVector()->GetPos(); }
    void SetAvtPos(float x, float y, float z) { m_TAvatar.GetDRVector()->SetPos(CNTVector(x, y, z)); }
    void SetAvtSpeed(float speed) { m_TAvatar.GetDRVector()->SetSpeed(speed); }
    int32_t GetTargetID() const { return m_nTargetID; }
    virtual void ResetState() { m_bMovePending = false; }
    virtual void InitEntityState() {
        m_nAniState = 1001;
        m_fWalkSpeed = 200.0f;
        m_fRunSpeed = 350.0f;
        m_bMovePending = false;
        m_bOneShotEnded = false;
    }
    virtual void StopLoopSound() { m_nLoopSoundSlot = -1; }

    TAvatar m_TAvatar;
    TPrivData m_TPrivData;
    int m_nAniState = 1001;
    CStateRecord m_MotionState;
    CStateRecord m_ConceptState{1000};
    int32_t m_nTargetID = -1;
    bool m_bOneShotEnded = false;
    bool m_bMovePending = false;
    float m_fWalkSpeed = 200.0f;
    float m_fRunSpeed = 350.0f;
    int m_nLoopSoundSlot = -1;
};

/// The own avatar's state machine with its action member.
class CAvtMySM {
public:
    virtual ~CAvtMySM() = default;
    /// Asks for a concept change; the stand-in always allows it and plays the concept's first animation.
    virtual void ChangeConcept(CAvatarEntity* avatar, int conceptCode);
    virtual void SetState(CStateRecord& record, int code) { record.m_nState = code; }
    /// CAvtSM::Execute: runs the entry of the record's state.
    virtual void Execute(CAvatarEntity* avatar, CStateRecord& record);
    /// CAvtMyAction::MoveToTarget.
    virtual void MoveToTarget(CAvatarEntity* avatar, int action, float speed);
};

class CPicking {
public:
    virtual ~CPicking() = default;
    virtual void Reset() {}
};

/// Picking's single object, reached through GetPicking.
CPicking& GetPicking();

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
    virtual void UpdatePicking() {}
    virtual void AdvanceAnimations() {}
    virtual void UpdateStateMachines() {}
    /// Draws the world, then runs the window manager's interface pass (hot keys and the draw pass).
    virtual void RenderWorld();
    /// The mouse pass: a window under the mouse takes the mouse; otherwise a pending click goes to the
    /// world when the window manager lets it.
    virtual void ProcessClick();
    virtual void UpdateAvatars() {}
    /// GUI_MainGame::RefreshInventory of the window manager it holds.
    virtual void RefreshInventory();
    /// The world's share of a click no window took (picking, movement, attack).
    virtual void ClickWorld(bool /*right*/, int32_t /*x*/, int32_t /*y*/) {}
    /// Draws the world itself, before the interface.
    virtual void DrawWorld() {}

    CQuestDlgBox& GetQuestDlgBox() { return m_QuestDlgBox; }
    CChatBox& GetChatBox() { return m_ChatBox; }
    CDrawTool& GetDrawTool() { return m_DrawTool; }
    GUI_MainGame& GetMainGame() { return m_MainGame; }

    float m_fCamDistance = 960.0f;
    float m_fCamHeight = 0.0f;
    float m_fCamRange = 0.0f;
    float m_fCamAngle = 0.0f;
    /// Raised by a press the mouse message record saw, cleared when a window takes the mouse.
    uint8_t m_bWorldLPress = 0;
    uint8_t m_bWorldRPress = 0;
    CQuestDlgBox m_QuestDlgBox;
    CChatBox m_ChatBox;
    CDrawTool m_DrawTool;
    /// After the question box, which it uses as its own.
    GUI_MainGame m_MainGame;
};
