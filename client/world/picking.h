#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/single_object.h"
#include "client/engine/math_lib.h"

class CAvatarEntity;
class CFrustum;
class CMonsterEntity;
class CNPCEntity;
class CWorldItemEntity;
class CMapTileProp;
class CAvtMySM;

// The frame's mouse-button state stays global on purpose: the window procedure writes it, and picking and the
// windows read it within the same frame.
/// The left button is held in the world (the window procedure sets and clears it).
extern int32_t g_bLButtonHeld;
/// A left or right press reached the world this frame.
extern uint8_t g_bLButtonDown;
extern uint8_t g_bRButtonDown;

/// What picking takes from the layers above the world: the session's entities, the keys, the cursor, the
/// skill in use, the party and duel state, the windows a click opens and the player's messages. The
/// application installs it.
class CPickingHost {
public:
    virtual ~CPickingHost() = default;

    virtual bool HasClientSession() = 0;
    virtual CAvatarEntity* GetMyAvatar() = 0;
    virtual CAvtMySM* GetMyAvatarSM() = 0;
    // The session's vectors, walked by index (null entries are skipped).
    virtual int32_t GetAvatarCount() = 0;
    virtual CAvatarEntity* GetAvatarAt(int32_t i) = 0;
    virtual int32_t GetMonsterCount() = 0;
    virtual CMonsterEntity* GetMonsterAt(int32_t i) = 0;
    virtual int32_t GetWorldItemCount() = 0;
    virtual CWorldItemEntity* GetWorldItemAt(int32_t i) = 0;
    virtual CAvatarEntity* FindAvatar(uint32_t id) = 0;
    virtual CMonsterEntity* FindMonster(uint32_t id) = 0;
    virtual CWorldItemEntity* FindWorldItem(uint32_t id) = 0;
    virtual int32_t GetNpcCount() = 0;
    virtual CNPCEntity* GetNpcAt(int32_t i) = 0;
    virtual CNPCEntity* FindNpc(uint32_t id) = 0;

    virtual bool IsAltDown() = 0;
    virtual bool IsShiftDown() = 0;
    virtual void SetCursorType(int32_t type) = 0;

    // The skill in use: attack type and target flags (0 without a skill entity), and its checks.
    virtual int32_t GetUseSkillAttackType() = 0;
    virtual int32_t GetUseSkillTargetFlags() = 0;
    virtual bool HasUseSkillEntity() = 0;
    virtual bool IsBasicAttack() = 0;
    virtual bool CheckUseSkillMP() = 0;
    virtual bool IsUseSkillCharged() = 0;
    virtual void PlayEffectSound(const std::string& name) = 0;
    /// A line of the system message list, colour bytes red, green, blue, alpha.
    virtual void AddInfoLine(const std::string& text, const Rgba& rgba) = 0;
    /// A line of the chat box of a chat type.
    virtual void AddChatLine(ChatType chatType, const std::string& text, const Rgba& rgba) = 0;
    /// Closes the shown store window of another avatar (the inventory stays open).
    virtual void CloseOtherStore() = 0;
    /// Asks for this avatar's goods and shows its store.
    virtual void OpenOtherStore(uint32_t avatarID) = 0;
    /// The NPC service window for an NPC template id.
    virtual void OpenNpcService(int32_t npcTemplateID) = 0;
    /// A handled world click closes the skill pop-up list and the panel the window manager closes with it.
    virtual void CloseClickPopups() = 0;
    /// The game master's spawn list prints the spawn points at a tile centre, when it is active.
    virtual void PrintSpawnList(float x, float y, float z) = 0;
    /// Asks the server to pick up a dropped item or skill by its object id.
    virtual void RequestPickup(int32_t objectID, bool skill) = 0;

    virtual bool IsPartyMember(uint32_t id) = 0;
    virtual bool IsDuelOpponent(uint32_t id) = 0;
    /// The avatar actions window.
    virtual bool IsAvatarActionsShown() = 0;
    virtual void OpenAvatarActions(uint32_t id) = 0;
    /// Room for the item or skill of a template id: the held item goes back to the carry box first, which
    /// then needs a free place or a stack for it; a skill needs a page of the skill book. Shows nothing.
    virtual bool HasRoomFor(int32_t templateID) = 0;
    /// The error window with a string-table text and its OK button.
    virtual void ShowErrorText(int32_t textID) = 0;
    /// The ground was clicked: the click marker at the goal tile's centre.
    virtual void MarkGroundClick(float x, float z) = 0;
    virtual void NetTrace(const char* text) = 0;
};

/// The installed host; using it before one was installed is a fault of the start-up order.
inline CPickingHost& GetPickingHost() {
    return CSingleObject<CPickingHost>::Get();
}
/// Null uninstalls; the host must outlive its installation.
inline void SetPickingHost(CPickingHost* host) {
    CSingleObject<CPickingHost>::Install(host);
}

/// The mouse's share of the world: the click state the own avatar's machine reads, the hover and click
/// tests over the entities in scope and the ground, and the orders a click gives.
class CPicking {
public:
    static constexpr int32_t kClickNone = 0xFF00;
    /// Bits of the click and hover kinds.
    static constexpr int32_t kKindMonster = 1;
    static constexpr int32_t kKindAvatar = 2;
    static constexpr int32_t kKindNpc = 4;
    static constexpr int32_t kKindItem = 8;

    virtual ~CPicking() = default;

    /// After an accepted walk or attack order: the targets and the picked tile are dropped.
    virtual void Reset();
    /// Drops the picked tile; unless keepHeld, also the held left button.
    void ResetTile(bool keepHeld);
    /// Drops the attack the own avatar was starting.
    void ClearAttack() {
        m_bAttackStarted = 0;
        m_nClickMode = kClickNone;
        m_bRefusalShown = 0;
    }

    /// The own avatar stops fighting (it died, or its duel ended): the click's target is no longer picked
    /// again every frame, no attack is queued, and the avatar drops its target.
    void DropTargets(CAvatarEntity& me);
    /// On the walk a click on a far NPC started: once the NPC is near enough, the walk ends and its window
    /// opens, and the answer is true. Otherwise the caller walks on (to the NPC's tile, or, when the NPC
    /// has left the world, to where it stood).
    bool ArriveAtNpc(CAvatarEntity& me);

    /// The cursor for a hover (flag 0) or click (flag 1) result; the kind is kept in the hover or click kind.
    void SetCursorMode(int32_t mode, int32_t flag);
    /// The tile the ray meets first, walked tile by tile along its ground track; true with m_nPickTile set.
    bool MapPickingUp(const OPENGLVECTOR3& dir, const OPENGLVECTOR3& orig);

    /// The frame's hover step with the pick ray the last frame's camera left: while the mouse is over a
    /// window only the world presses are dropped.
    void UpdatePicking(const CFrustum& frustum, bool mouseOnGUI);
    /// The hover pass with the ray (origin, direction, length) of the last frame.
    void UpdateMouseOver(const OPENGLVECTOR3& orig, const OPENGLVECTOR3& dir, float length);
    CAvatarEntity* HoverAvatars(const OPENGLVECTOR3& orig, const OPENGLVECTOR3& dir, float length);
    int32_t HoverMonsters(const OPENGLVECTOR3& orig, const OPENGLVECTOR3& dir, float length);
    int32_t HoverWorldItems(const OPENGLVECTOR3& orig, const OPENGLVECTOR3& dir, float length);
    /// The own avatar under the ray for a self-target skill (its id), or -1.
    int32_t PickOwnAvatar();
    int32_t PickNpcUnderMouse();
    /// The vending avatar whose stall the ray passes through, or -1.
    int32_t PickVendorUnderMouse();

    /// The click of this frame that no window took: target, walk, attack or pick-up.
    void ProcessClick();

    bool IsAttackable(CAvatarEntity& own, CAvatarEntity& other);
    bool PickAvatar(int32_t id, int32_t conceptState);
    bool PickMonster(int32_t id, int32_t conceptState);
    bool PickItem(int32_t id);
    bool PickNpc(int32_t id);
    bool OnAvatarClick(int32_t id);
    bool OpenVendorStore();
    bool OnMapClick();
    /// The pick-up key: the own money near the avatar, else the first item near it; true when anything
    /// was asked for.
    bool PickupWorldItem();

    /// The queued orders the attack re-check carries out; true when one was given.
    virtual bool AttackMonster();
    virtual bool AttackAvatar();
    virtual bool MoveToTile();

    int32_t m_nClickKind = 32;
    int32_t m_nHoverKind = 32;
    int32_t m_nClickAvatarID = -1;
    int32_t m_nTargetAvatarID = -1;
    int32_t m_nTargetNpcID = -1;
    int32_t m_nTargetMonsterID = -1;
    int32_t m_nTargetItemID = -1;
    int32_t m_nPickTile = -1;
    int32_t m_nLastMoveTile = -3;
    int32_t m_bAttackStarted = 0;
    /// 1 left click (weapon attack), 2 right click (skill attack), kClickNone none.
    int32_t m_nClickMode = kClickNone;
    int32_t m_bRefusalShown = 0;
    int32_t m_nClickTargetID = -1;
    int32_t m_nClickCandidateID = -1;
    /// -1 none, 1 monster, 2 avatar.
    int32_t m_nClickTargetKind = -1;
    /// A target was chosen by the current click: the button held after it walks nowhere.
    bool m_bTargetPicked = false;
    /// The own avatar lay under the ray at the last click (a self-target skill may take it).
    bool m_bSelfPicked = false;
    /// The NPC a click from beyond its reach walks up to; -1 none.
    int32_t m_nWalkNpcID = -1;

    /// A click on an NPC within this ground distance opens its window; one farther away walks up to it
    /// until it is this near, well inside the reach the NPCs' services keep.
    static constexpr float kNpcReach = 500.0f;
    static constexpr float kNpcWalkReach = 300.0f;

    /// The pick-up key's reach around the own avatar.
    static constexpr float kPickupRange = 300.0f;

    /// Says in red, with the error sound, why a skill was refused: on the system chat line or in the
    /// system message list.
    static void ShowRefusal(int32_t textID, bool onChatLine);
    /// Room for a world item's template (the host's carry box or skill book); an item without room is
    /// refused in the error window.
    static bool HasRoomFor(int32_t templateID);

private:
    /// The last hover pass's ray.
    OPENGLVECTOR3 m_vRayOrig{};
    OPENGLVECTOR3 m_vRayDir{};
    float m_fRayLength = 0.0f;
    /// The stall mesh's pick radius, looked up once for the run (0 without the mesh).
    bool m_bStallLooked = false;
    float m_fStallRadius = 0.0f;

    /// The own avatar's tile as path start, the goal tile as goal; a search unless they are equal or the
    /// goal is tile 0. False (the avatar idles) when no path was found.
    bool PlanPath(CAvatarEntity& me, int32_t goal, bool repeatTest);
    void ChangeConcept(int32_t state);
    /// The own avatar stands by an NPC in reach and talks to it: its window opens.
    void OpenNpcWindow(CAvatarEntity& me, CNPCEntity& npc);
    /// A click on a talking NPC beyond its reach: the own avatar walks to its tile. False when no walk
    /// could start there.
    bool WalkToNpc(CAvatarEntity& me, CNPCEntity& npc);
    /// The skill checks of a skill attack; true when the attempt may go on.
    bool CheckSkill(bool avatarTarget);
};

/// The picking object of the run (the game data's AI part), installed by the application.
CPicking& GetPicking();
