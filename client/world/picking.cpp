/*
 * Turns the mouse ray and the button flags into hover marks, cursor shapes and orders for the
 * player's own avatar. UpdatePicking hands the frustum's ray to UpdateMouseOver, which stores it,
 * finds the entity under it and the ground tile behind it, and records the kind it hit.
 * ProcessClick must run after that, as it reads the hover ids, the hover kind and the picked tile
 * to choose a target, an NPC or a walk. The orders meet in PlanPath, which sets up the route, and
 * then switch the avatar's state machine to moving. A walk to an NPC ends in ArriveAtNpc, which
 * opens the window once the avatar is near. Throughout, -1 stands for no target, no tile or no
 * hit.
 */
#include "client/world/picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/base/avatar_states.h"
#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/single_object.h"
#include "client/base/text_ids.h"
#include "client/engine/fix_obj.h"
#include "client/engine/frustum.h"
#include "client/world/astar.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/monster_template.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/world_item_entity.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

// The held flag outlives a single press and lets ProcessClick repeat the walk order;
// ResetTile(false) ends it. The two Down flags stand for one press and are zeroed as soon as it is
// consumed.
int32_t g_bLButtonHeld = 0;
uint8_t g_bLButtonDown = 0;
uint8_t g_bRButtonDown = 0;

namespace {
// Used for the ground triangles in place of the ray's own length, which the entity tests take.
constexpr float kGroundRayReach = 20000.0f;

CPickVec ToPick(const OPENGLVECTOR3& v) {
    return {v.x, v.y, v.z};
}
CPickVec ToPick(const CNTVector& v) {
    return {v.x, v.y, v.z};
}

// Yields 0 without an own avatar, so callers can switch on the result with no null test.
int32_t OwnConcept() {
    CAvatarEntity* me = GetPickingHost().GetMyAvatar();
    return me ? me->GetConceptState().m_nState : 0;
}

// The cast lets GetActionState be called through a const reference; the state is read, not
// changed.
bool IsUnpickable(const CAvatarEntity& avatar) {
    return avatar_state::IsUntargetable(const_cast<CAvatarEntity&>(avatar).GetActionState().m_nState);
}

// The hover tests, the NPC and stall picks and PickupWorldItem skip whatever stands on a hidden
// tile. PickOwnAvatar does not ask.
bool OnVisibleTile(const CMapTileProp& map, float x, float z) {
    return map.IsTileVisibleAt(x, z) != 0;
}

// The fallback becomes -1 once cast to int32_t, the same mark the hover and target ids use for
// none.
uint32_t MonsterID(const CMonsterEntity& monster) {
    return monster.GetTMonster() ? monster.GetTMonster()->GetID() : 0xFFFFFFFFu;
}

// Needs the monster's record as well as positive hit points, so code that passed this test may use
// GetTMonster without a null check.
bool IsAlive(const CMonsterEntity& monster) {
    return !monster.IsDead() && monster.GetTMonster() &&
           SaturatingCast<int32_t>(monster.GetTMonster()->GetMonHP()) > 0;
}

bool IsBlockingMonster(const CMonsterEntity& monster) {
    return monster.GetTemplate() && monster.GetTemplate()->IsBlocking();
}

// Height is left out: dx 30 and dz 40 give 50 whatever the two y values are, so a target up a
// slope counts as near as one on the flat.
float GroundDistance(const CNTVector& a, const CNTVector& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dz * dz)));
}

/// The own avatar's top-level states in which the NPCs and the vending stalls under the mouse are not
/// looked for.
bool RefusesNpcPick(int32_t state) {
    switch (state) {
        case avatar_state::kAppear:
        case avatar_state::kDeath:
        case avatar_state::kLevelUp:
        case avatar_state::kNoRequest:
        case avatar_state::kWarpOut:
        case avatar_state::kSitDown:
        case avatar_state::kSeated:
        case avatar_state::kStandUp:
            return true;
        default:
            return false;
    }
}
// The NPC list minus sitting down and seated: a player on the ground can still look into stalls,
// while standing up refuses both.
bool RefusesVendorPick(int32_t state) {
    return state != avatar_state::kSitDown && state != avatar_state::kSeated && RefusesNpcPick(state);
}

// Null when the NPC has no record or the look-up finds no template, so a non-null result also
// proves that GetTNPC is set.
const CNpcTemplate* NpcTemplateOf(const CNPCEntity& npc) {
    if (!npc.GetTNPC()) return nullptr;
    return GetGameData().m_NPCProp.GetNpcTemplate(npc.GetTNPC()->GetNpcTemplateID());
}

// An index for which GetTile gives null counts as not blocked. WalkToNpc therefore tests for a
// negative goal itself.
bool TileBlocked(const CMapTileProp& map, int32_t tile) {
    const engine::MapTile* t = map.GetTile(tile);
    return t && (t->m_nFlags & CAstar::kTileBlocked);
}
}  // namespace

CPicking& GetPicking() {
    return CSingleObject<CPicking>::Get();
}

// Forgets the pending targets and any walk to an NPC but keeps the button held. The click target
// id and kind are left alone, so ProcessClick can go on re-picking a monster after AttackMonster
// has called this.
void CPicking::Reset() {
    m_nWalkNpcID = -1;
    m_nClickAvatarID = -1;
    m_nTargetAvatarID = -1;
    m_nTargetNpcID = -1;
    m_nTargetMonsterID = -1;
    m_nTargetItemID = -1;
    ResetTile(true);
}

// Pass true to keep a held button walking the avatar over the ground, false once the press has
// gone to a target.
void CPicking::ResetTile(bool keepHeld) {
    m_nPickTile = -1;
    if (!keepHeld) g_bLButtonHeld = 0;
}

// Sets the cursor for a mode and stores the mode's kind, as the click's kind when flag is set and
// as the hover's otherwise. A mode with no case of its own leaves the cursor as it is but still
// stores a kind.
void CPicking::SetCursorMode(int32_t mode, int32_t flag) {
    int32_t cursor = -1;
    switch (mode) {
        case 1:
            cursor = 2;
            break;
        case 2:
        case 0x602:
        case 4:
            cursor = 0;
            break;
        case 0x202:
            cursor = 3;
            break;
        case 0x402:
            cursor = 4;
            break;
        case 8:
            cursor = 6;
            break;
        default:
            break;
    }
    // The low four bits say what was hit: 1 a monster, 2 an avatar, 4 an NPC, 8 an item. Higher
    // bits just choose the cursor, so 0x202 shows cursor 3 and 0x602 shows cursor 0, yet both
    // store kind 2. The blocked-tile mode 0x10 and the walk mode 0x20 store 0.
    const int32_t kind = mode == kClickNone || mode == 0x10 || mode == 0x20 ? 0 : (mode & 0xF);
    if (cursor >= 0) GetPickingHost().SetCursorType(cursor);
    (flag ? m_nClickKind : m_nHoverKind) = kind;
}

// Finds the ground tile under the mouse by following the ray's track over the grid, tile by tile,
// and testing the two triangles of each. A hit stores the tile's index in m_nPickTile. The map
// spans x from 0 to size and z from -size to 0, so rows grow as z falls.
bool CPicking::MapPickingUp(const OPENGLVECTOR3& dir, const OPENGLVECTOR3& orig) {
    switch (OwnConcept()) {
        case avatar_state::kAppear:
        case avatar_state::kDeath:
        case avatar_state::kLevelUp:
        case avatar_state::kNoRequest:
        case avatar_state::kWarpOut:
        case avatar_state::kWarpIn:
        case avatar_state::kSitDown:
        case avatar_state::kSeated:
        case avatar_state::kStandUp:
            return false;
        default:
            break;
    }
    // The map of "no world" has no tiles, so the ray meets none.
    const CMapTileProp& map = GetCurrentMap();
    const int32_t n = map.GetTilesPerRow();
    const float c = static_cast<float>(map.GetCellSize());
    if (n <= 0 || c <= 0.0f) return false;
    const float size = static_cast<float>(n) * c;

    float x = orig.x;
    float z = orig.z;
    // A ray that starts in front of the map's z = 0 edge is moved along itself to that edge. With
    // orig.z 50 and dir.z -100 the factor is 0.5, so x shifts by half of dir.x.
    if (z > 0.0f && dir.z != 0.0f) {
        x = orig.x + dir.x * ((0.0f - orig.z) / dir.z);
        z = 0.0f;
    }
    x = std::clamp(x, 0.0f, size);
    z = std::clamp(z, -size, 0.0f);
    // With cells of 100, x 250 and z -130 give column 2 and row 1, hence index n + 2.
    int32_t col = SaturatingCast<int32_t>(x / c);
    int32_t row = SaturatingCast<int32_t>(-(z / c));

    // Caps the walk at the number of tiles, so it ends whatever the direction is. One factor is
    // widened first because n * n could overflow 32 bits.
    const int64_t steps = static_cast<int64_t>(n) * n;
    for (int64_t s = 0; s < steps; ++s) {
        // Leaving the grid is the normal end of a ray that meets no ground, and this test also
        // keeps the index below in range.
        if (row < 0 || col < 0 || row >= n || col >= n) return false;
        const int32_t index = row * n + col;
        const engine::MapTileShape* shape = map.GetTileShape(index);
        if (shape) {
            OPENGLVECTOR3 corner[4];
            bool ok = true;
            // A corner index that is negative or past the vertex list makes the tile unhittable,
            // but the walk goes on to the next one.
            for (int k = 0; k < 4; ++k) {
                const size_t v = static_cast<size_t>(shape->m_nCorner[k]);
                if (shape->m_nCorner[k] < 0 || v >= map.m_Vertices.size()) {
                    ok = false;
                    break;
                }
                corner[k] = {map.m_Vertices[v].x, map.m_Vertices[v].y, map.m_Vertices[v].z};
            }
            // The tile's quad is cut along the diagonal from corner 0 to corner 2, and a hit on
            // either half counts.
            if (ok && (RayHitsTriangle(corner[0], corner[1], corner[2], orig, dir, kGroundRayReach, 0.0f,
                                       nullptr) == 1 ||
                       RayHitsTriangle(corner[0], corner[2], corner[3], orig, dir, kGroundRayReach, 0.0f,
                                       nullptr) == 1)) {
                m_nPickTile = index;
                return true;
            }
        }
        // Where the ground track leaves the tile's column decides the next tile.
        const float edge = dir.x >= 0.0f ? static_cast<float>(col + 1) * c : static_cast<float>(col) * c;
        // Takes z where the track meets the column's far edge. With cells of 100, origin x 250 and
        // z -130, direction x 50 and z -100, the edge is 300 and zAt is -230, beyond row 1, which
        // ends at -200, so the row is stepped first. A track with no x part never meets that edge;
        // the infinity then forces a row step in the direction of dir.z.
        float zAt = orig.z;
        if (dir.x != 0.0f)
            zAt = orig.z + (edge - orig.x) * (dir.z / dir.x);
        else if (dir.z != 0.0f)
            zAt = dir.z > 0.0f ? std::numeric_limits<float>::infinity()
                               : -std::numeric_limits<float>::infinity();
        // Row r covers z from -r * c down to -(r + 1) * c. A crossing outside that span means the
        // track left through a row border first; inside it, the next tile lies in the neighbouring
        // column.
        if (zAt > -static_cast<float>(row) * c)
            --row;
        else if (zAt < -static_cast<float>(row + 1) * c)
            ++row;
        else
            col += dir.x >= 0.0f ? 1 : -1;
    }
    return false;
}

// Takes the first avatar hit in the host's order, not the nearest. The hover id is written on a
// hit alone, so the caller has to clear it beforehand.
CAvatarEntity* CPicking::HoverAvatars(const OPENGLVECTOR3& orig, const OPENGLVECTOR3& dir, float length) {
    CPickingHost& host = GetPickingHost();
    const CMapTileProp& map = GetCurrentMap();
    CAvatarEntity* me = host.GetMyAvatar();
    if (!me) return nullptr;
    for (int32_t i = 0; i < host.GetAvatarCount(); ++i) {
        CAvatarEntity* a = host.GetAvatarAt(i);
        if (!a || a == me || a->m_bDeathDone) continue;
        const CNTVector p = a->GetAvtPos();
        if (!OnVisibleTile(map, p.x, p.z)) continue;
        const CPickVec pos = ToPick(p);
        if (a->PickTest(ToPick(orig), ToPick(dir), length, &pos, 0.0f) == 1) {
            me->SetHoverAvatarID(a->GetAvatarID());
            return a;
        }
    }
    return nullptr;
}

// Works like HoverAvatars but returns the monster's id or -1, and passes the angle the monster is
// drawn at, where avatars and NPCs pass 0.
int32_t CPicking::HoverMonsters(const OPENGLVECTOR3& orig, const OPENGLVECTOR3& dir, float length) {
    CPickingHost& host = GetPickingHost();
    const CMapTileProp& map = GetCurrentMap();
    CAvatarEntity* me = host.GetMyAvatar();
    if (!me) return -1;
    for (int32_t i = 0; i < host.GetMonsterCount(); ++i) {
        CMonsterEntity* m = host.GetMonsterAt(i);
        // The DR vector is tested here because the position below is read through it.
        if (!m || !IsAlive(*m) || IsBlockingMonster(*m) || !m->GetDRVector()) continue;
        const CNTVector p = m->GetDRVector()->GetPos();
        if (!OnVisibleTile(map, p.x, p.z)) continue;
        const CPickVec pos = ToPick(p);
        if (m->PickTest(ToPick(orig), ToPick(dir), length, &pos, m->m_fDrawAngle) == 1) {
            me->SetHoverMonsterID(static_cast<int32_t>(MonsterID(*m)));
            return static_cast<int32_t>(MonsterID(*m));
        }
    }
    return -1;
}

// The pick sphere is set anew before each test, as its centre follows the item's position. An item
// at height 0 with radius 20 and width 30 gets a sphere centred at height 30 with radius 42.
int32_t CPicking::HoverWorldItems(const OPENGLVECTOR3& orig, const OPENGLVECTOR3& dir, float length) {
    CPickingHost& host = GetPickingHost();
    const CMapTileProp& map = GetCurrentMap();
    CAvatarEntity* me = host.GetMyAvatar();
    if (!me) return -1;
    for (int32_t i = 0; i < host.GetWorldItemCount(); ++i) {
        CWorldItemEntity* item = host.GetWorldItemAt(i);
        if (!item || !item->GetWorldItem()) continue;
        const CNTVector p = item->GetPos();
        if (!OnVisibleTile(map, p.x, p.z)) continue;
        // The sphere floats over the item's picture, which stands on the ground, and is wider than it so
        // a small item is easy to catch.
        item->SetPickSphere({p.x, p.y + item->GetRadius() + 10.0f, p.z}, 1.4f * item->m_fWidth);
        if (item->PickTestSphere(ToPick(orig), ToPick(dir), length, nullptr, 0.0f) == 1) {
            const int32_t id = static_cast<int32_t>(item->GetWorldItem()->GetID());
            me->SetHoverItemID(id);
            return id;
        }
    }
    return -1;
}

// Tests the ray kept by UpdateMouseOver and leaves the outcome in m_bSelfPicked, which
// AttackAvatar and ProcessClick read to allow a skill on oneself.
int32_t CPicking::PickOwnAvatar() {
    CAvatarEntity* me = GetPickingHost().GetMyAvatar();
    if (!me) return -1;
    const CPickVec pos = ToPick(me->GetAvtPos());
    m_bSelfPicked = me->PickTest(ToPick(m_vRayOrig), ToPick(m_vRayDir), m_fRayLength, &pos, 0.0f) == 1;
    return m_bSelfPicked ? me->GetAvatarID() : -1;
}

// Uses the stored ray and asks for a record and a template alone. Whether the NPC talks, and
// whether it is near enough, is settled later in PickNpc.
int32_t CPicking::PickNpcUnderMouse() {
    CPickingHost& host = GetPickingHost();
    const CMapTileProp& map = GetCurrentMap();
    if (RefusesNpcPick(OwnConcept())) return -1;
    for (int32_t i = 0; i < host.GetNpcCount(); ++i) {
        CNPCEntity* npc = host.GetNpcAt(i);
        if (!npc || !npc->GetTNPC() || !NpcTemplateOf(*npc)) continue;
        const CNTVector p = npc->GetNpcPos();
        if (!OnVisibleTile(map, p.x, p.z)) continue;
        const CPickVec pos = ToPick(p);
        if (npc->PickTest(ToPick(m_vRayOrig), ToPick(m_vRayDir), m_fRayLength, &pos, 0.0f) == 1)
            return static_cast<int32_t>(npc->GetTNPC()->GetID());
    }
    return -1;
}

// Looks for a vending avatar whose stall lies near the stored ray. In a refusing state it also
// drops the attack and the button flags; ProcessClick took its copies of the flags earlier, so
// those keep their values.
int32_t CPicking::PickVendorUnderMouse() {
    CPickingHost& host = GetPickingHost();
    const CMapTileProp& map = GetCurrentMap();
    if (RefusesVendorPick(OwnConcept())) {
        ClearAttack();
        g_bLButtonDown = 0;
        g_bRButtonDown = 0;
        return -1;
    }
    CAvatarEntity* me = host.GetMyAvatar();
    for (int32_t i = 0; i < host.GetAvatarCount(); ++i) {
        CAvatarEntity* a = host.GetAvatarAt(i);
        if (!a || a == me || !a->GetTAvatar() || !a->GetTAvatar()->GetShopState()) continue;
        const CNTVector p = a->GetAvtPos();
        if (!OnVisibleTile(map, p.x, p.z)) continue;
        // The flag goes up before the look-up, so the mesh is searched for once even if it is
        // missing.
        if (!m_bStallLooked) {
            m_bStallLooked = true;
            if (const engine::CFixObj* stall = GetGameData().m_EffectMeshes.GetFixObj("per_market_001.fix")) {
                // The radius is the distance from the mesh's origin to the centre of its box. A
                // box from (-100, 0, -100) to (100, 200, 100) has its centre at (0, 100, 0), which
                // gives 100.
                const float cx = (stall->m_vBoxMin.x + stall->m_vBoxMax.x) * 0.5f;
                const float cy = (stall->m_vBoxMin.y + stall->m_vBoxMax.y) * 0.5f;
                const float cz = (stall->m_vBoxMin.z + stall->m_vBoxMax.z) * 0.5f;
                m_fStallRadius =
                    static_cast<float>(std::sqrt(static_cast<double>(cx * cx + cy * cy + cz * cz)));
            }
        }
        // The stall is tested as a point 160 above the avatar's position, and a radius of 0
        // matches nothing.
        if (m_fStallRadius > 0.0f &&
            PointNearLine(m_vRayOrig, m_vRayDir, m_fRayLength, p.x, p.y + 160.0f, p.z, m_fStallRadius))
            return a->GetAvatarID();
    }
    return -1;
}

// Over the GUI a press is dropped, so it cannot reach the world behind a window. Otherwise the
// reach of the entity tests is the length of the pick direction as given: (300, 0, 400) reaches
// 500.
void CPicking::UpdatePicking(const CFrustum& frustum, bool mouseOnGUI) {
    if (mouseOnGUI) {
        g_bLButtonDown = 0;
        g_bRButtonDown = 0;
        return;
    }
    const OPENGLVECTOR3& d = frustum.m_vPickDir;
    const float length =
        static_cast<float>(std::sqrt(static_cast<double>(d.x * d.x + d.y * d.y + d.z * d.z)));
    UpdateMouseOver(frustum.m_vPickNear, d, length);
}

// Stores the ray before any early return, because the NPC, stall and own-avatar picks read it
// later at click time. It then settles what lies under the mouse and ends with the ground tile.
void CPicking::UpdateMouseOver(const OPENGLVECTOR3& orig, const OPENGLVECTOR3& dir, float length) {
    m_vRayOrig = orig;
    m_vRayDir = dir;
    m_fRayLength = length;
    CPickingHost& host = GetPickingHost();
    CAvatarEntity* me = host.GetMyAvatar();
    if (!host.HasClientSession() || !me || !HasCurrentMap()) return;
    // Sitting down is not in this list, so entities are still hovered then; MapPickingUp refuses
    // that state itself.
    switch (me->GetConceptState().m_nState) {
        case avatar_state::kAppear:
        case avatar_state::kDeath:
        case avatar_state::kLevelUp:
        case avatar_state::kNoRequest:
        case avatar_state::kWarpOut:
        case avatar_state::kSeated:
        case avatar_state::kStandUp:
            return;
        default:
            break;
    }
    // The hover functions write an id just on a hit, so last time's ids have to go first.
    me->SetHoverMonsterID(-1);
    me->SetHoverItemID(-1);
    me->SetHoverAvatarID(-1);
    int32_t mode = kClickNone;
    bool item = false;
    // Alt puts items ahead of monsters. If Shift is down as well, an avatar under the mouse still
    // takes over from the item.
    if (host.IsAltDown() && HoverWorldItems(orig, dir, length) != -1) {
        mode = 8;
        item = true;
    }
    if (host.IsShiftDown()) {
        if (HoverAvatars(orig, dir, length)) mode = 2;
    } else if (!item) {
        // The order is the priority: a monster hides an item and an item hides an avatar, and the
        // search stops at the first kind that is hit.
        if (HoverMonsters(orig, dir, length) != -1) {
            mode = 1;
        } else if (HoverWorldItems(orig, dir, length) != -1) {
            mode = 8;
        } else if (CAvatarEntity* a = HoverAvatars(orig, dir, length)) {
            // An attackable avatar gives 0x202 and another one 2. A duel opponent adds 0x400,
            // making 0x602 or 0x402, and SetCursorMode has a case for each of the four.
            mode = IsAttackable(*me, *a) ? 0x202 : 2;
            if (host.IsDuelOpponent(static_cast<uint32_t>(a->GetAvatarID()))) mode += 0x400;
        }
    }
    SetCursorMode(mode, 0);
    // The tile is looked up even with an entity under the mouse, so a click the entity does not
    // take can still fall to the ground. The direction comes first here, unlike in the hover
    // calls, and both share one type, so a swap would compile.
    MapPickingUp(dir, orig);
}

// Both sides must have their PPK state set, and a party member is ruled out whatever the states
// say. A missing record on either side gives false.
bool CPicking::IsAttackable(CAvatarEntity& own, CAvatarEntity& other) {
    if (GetPickingHost().IsPartyMember(static_cast<uint32_t>(other.GetAvatarID()))) return false;
    return own.GetTAvatar() && other.GetTAvatar() && own.GetTAvatar()->GetPPKState() &&
           other.GetTAvatar()->GetPPKState();
}

void CPicking::ChangeConcept(int32_t state) {
    CPickingHost& host = GetPickingHost();
    if (CAvtMySM* sm = host.GetMyAvatarSM()) sm->ChangeConcept(host.GetMyAvatar(), state);
}

// Points the route at goal and starts following it. The old path is stopped before the search, so
// a failed search leaves the avatar idle rather than on its former way. True also comes back with
// no path started, when the avatar already stands on the goal or the goal is tile 0, so callers
// must not take it as proof of movement.
bool CPicking::PlanPath(CAvatarEntity& me, int32_t goal, bool repeatTest) {
    CMapTileProp& map = GetCurrentMap();
    const CNTVector p = me.GetAvtPos();
    const int32_t start = map.GetTileIndex(p.x, p.z);
    map.SetPathEnd(goal);
    map.SetPathStart(start);
    CAvtMySM* sm = GetPickingHost().GetMyAvatarSM();
    if (sm) sm->GetPathFollow().Stop();
    if (start == goal || goal == 0) return true;
    if (!map.GetAstar().FindPath(start, goal, repeatTest)) {
        ChangeConcept(avatar_state::kIdle);
        return false;
    }
    if (sm) sm->GetPathFollow().Start(map.GetAstar().m_nSteps);
    return true;
}

void CPicking::ShowRefusal(int32_t textID, bool onChatLine) {
    constexpr Rgba kRefusalRed{255, 5, 5, 255};
    CPickingHost& host = GetPickingHost();
    host.PlayEffectSound("error.wav");
    const std::string text = LoadTextStringCopy(textID);
    if (onChatLine)
        host.AddChatLine(ChatType::kSystem, text, kRefusalRed);
    else
        host.AddInfoLine(text, kRefusalRed);
}

// Tells whether a skill order may go on, and shows the reason if not. The tests are ordered, so
// just the first reason is reported. True can also mean that the reason was shown already or is
// held back, which is why AttackAvatar tests the skill once more.
bool CPicking::CheckSkill(bool avatarTarget) {
    CPickingHost& host = GetPickingHost();
    int32_t refusal = 0;
    if (host.IsBasicAttack())
        refusal = 1;
    else if (!host.CheckUseSkillMP())
        refusal = 2;
    else if (!host.HasUseSkillEntity() || !host.IsUseSkillCharged())
        refusal = 3;
    if (refusal == 0 || m_bRefusalShown) return true;
    // Against an avatar a reason is shown on a fresh right press alone, so re-picking a kept
    // target stays quiet.
    if (avatarTarget && !g_bRButtonDown) return true;
    // Against a monster just the missing or uncharged skill waits for a right press; the basic
    // attack and the lack of MP are told at once.
    if (!avatarTarget && refusal == 3 && !g_bRButtonDown) return true;
    // Indexed by the refusal number; slot 0 is not read, since a refusal of 0 has returned by now.
    static constexpr int32_t kText[4] = {0, 282, 283, 681};
    // Against an avatar the reason goes on the chat line; a skill not charged yet, and any refusal
    // against a monster, into the message list.
    ShowRefusal(kText[refusal], avatarTarget && refusal != 3);
    m_bRefusalShown = 1;
    return false;
}

// Checks that an avatar may be targeted, then hands over to AttackAvatar. A skill click (mode 2)
// on a duel opponent or attackable avatar needs target flag 0x02. A plain click needs a duel, an
// attackable avatar or Shift.
bool CPicking::PickAvatar(int32_t id, int32_t conceptState) {
    CPickingHost& host = GetPickingHost();
    CAvatarEntity* me = host.GetMyAvatar();
    CAvatarEntity* avatar = host.FindAvatar(static_cast<uint32_t>(id));
    if (!me || !avatar || IsUnpickable(*avatar)) return false;
    const bool duel = host.IsDuelOpponent(static_cast<uint32_t>(id));
    const bool hostile = IsAttackable(*me, *avatar);
    if (m_nClickMode == 2) {
        if ((duel || hostile) && !(host.GetUseSkillTargetFlags() & 0x02)) return false;
        if (!CheckSkill(true)) return false;
    } else if (!duel && !hostile && !host.IsShiftDown()) {
        return false;
    }
    m_bRefusalShown = 0;
    m_nTargetAvatarID = id;
    // While already attacking, the new target is just stored and no walk is planned.
    if (conceptState == avatar_state::kAttack || id == -1) return true;
    return AttackAvatar();
}

// A false result makes ProcessClick forget the click target, so a monster that died or vanished is
// not picked again. The avatar is sent to idle in that case.
bool CPicking::PickMonster(int32_t id, int32_t conceptState) {
    CPickingHost& host = GetPickingHost();
    CMonsterEntity* monster = host.FindMonster(static_cast<uint32_t>(id));
    if (!monster || monster->IsDead()) {
        ChangeConcept(avatar_state::kIdle);
        return false;
    }
    if (IsBlockingMonster(*monster)) return false;
    // A left click (mode 1) attacks without the skill check.
    if (m_nClickMode != 1 && !CheckSkill(false)) return false;
    m_bRefusalShown = 0;
    m_nTargetMonsterID = id;
    if (conceptState == avatar_state::kAttack) return true;
    return AttackMonster();
}

// Plans the walk to the monster's present tile. Since ProcessClick re-picks a kept target, this
// runs again as the monster moves and the route follows it.
bool CPicking::AttackMonster() {
    CPickingHost& host = GetPickingHost();
    if (m_nTargetMonsterID == -1 || !host.HasClientSession()) return false;
    CMonsterEntity* monster = host.FindMonster(static_cast<uint32_t>(m_nTargetMonsterID));
    if (!monster || monster->IsDead()) {
        ChangeConcept(avatar_state::kIdle);
        return false;
    }
    CAvatarEntity* me = host.GetMyAvatar();
    if (!HasCurrentMap() || !me || !monster->GetDRVector()) return false;
    const CMapTileProp& map = GetCurrentMap();
    const CNTVector p = monster->GetDRVector()->GetPos();
    const int32_t goal = map.GetTileIndex(p.x, p.z);
    // Mode 0x10 stores click kind 0; the target stays set, but no walk starts.
    if (TileBlocked(map, goal)) {
        SetCursorMode(0x10, 1);
        return false;
    }
    SetCursorMode(1, 1);
    me->SetTargetID(static_cast<uint32_t>(m_nTargetMonsterID));
    if (!PlanPath(*me, goal, false)) {
        const CNTVector q = me->GetAvtPos();
        host.NetTrace(platform::FormatText("[Mon]Pathfinding failed [nStartID:%d][nGoalID:%d]\n",
                                           map.GetTileIndex(q.x, q.z), goal)
                          .c_str());
        return false;
    }
    ChangeConcept(avatar_state::kMove);
    m_bAttackStarted = 1;
    // Clears m_nTargetMonsterID, which is fine by now because the avatar holds the id through
    // SetTargetID above.
    Reset();
    return true;
}

// Sends the avatar after m_nTargetAvatarID, or opens the action list for it on Shift and a left
// press. Refusals that end in fail drop the target here and on the avatar. An action list already
// open, or a skill not ready, returns false and leaves both as they were.
bool CPicking::AttackAvatar() {
    CPickingHost& host = GetPickingHost();
    if (m_nTargetAvatarID == -1) return false;
    CAvatarEntity* me = host.GetMyAvatar();
    auto fail = [&] {
        m_nTargetAvatarID = -1;
        if (me) me->SetTargetID(0xFFFFFFFFu);
        SetCursorMode(0, 1);
        return false;
    };
    if (!host.HasClientSession() || !me) return fail();
    if (host.IsAvatarActionsShown()) return false;
    // Comes before the skill and target tests, so the action list opens for avatars that could not
    // be attacked.
    if (host.IsShiftDown() && g_bLButtonDown) {
        host.OpenAvatarActions(static_cast<uint32_t>(m_nTargetAvatarID));
        return true;
    }
    if (m_nClickMode == 2 && (host.IsBasicAttack() || !host.CheckUseSkillMP() || !host.IsUseSkillCharged()))
        return false;
    CAvatarEntity* target = host.FindAvatar(static_cast<uint32_t>(m_nTargetAvatarID));
    if (!target || IsUnpickable(*target)) return fail();
    const bool duel = host.IsDuelOpponent(static_cast<uint32_t>(m_nTargetAvatarID));
    const bool hostile = IsAttackable(*me, *target);
    const int32_t flags = host.HasUseSkillEntity() ? host.GetUseSkillTargetFlags() : 0;
    // Flags 0x02 and 0x04 need a duel or an attackable avatar, 0x10 needs the mouse on oneself,
    // and 0x08 takes any avatar. A left click does without a skill flag if there is a duel or the
    // avatar is attackable.
    const bool accepted = ((flags & 0x06) && (duel || hostile)) || ((flags & 0x10) && m_bSelfPicked) ||
                          (flags & 0x08) || (m_nClickMode == 1 && (duel || hostile));
    if (!accepted) return fail();
    SetCursorMode(2, 1);
    me->SetTargetID(static_cast<uint32_t>(m_nTargetAvatarID));
    if (!HasCurrentMap()) return fail();
    const CNTVector p = target->GetAvtPos();
    if (!PlanPath(*me, GetCurrentMap().GetTileIndex(p.x, p.z), false)) return fail();
    ChangeConcept(avatar_state::kMove);
    // Attack type 2 is a single order: the target is let go at once, as ProcessClick does with its
    // click target.
    if (host.GetUseSkillAttackType() == 2) m_nTargetAvatarID = -1;
    return true;
}

bool CPicking::MoveToTile() {
    CAvatarEntity* me = GetPickingHost().GetMyAvatar();
    if (m_nPickTile == -1 || !HasCurrentMap() || !me) return false;
    CMapTileProp& map = GetCurrentMap();
    if (TileBlocked(map, m_nPickTile)) {
        SetCursorMode(0x10, 1);
        return false;
    }
    // A held button orders a walk again and again; the same tile as last time is refused, so the
    // path is not searched anew.
    if (m_nPickTile == m_nLastMoveTile) return false;
    me->SetTargetID(0xFFFFFFFFu);
    const int32_t goal = m_nPickTile;
    // Set ahead of PlanPath because the ground mark below needs the position of the path's end.
    // The mark thus appears even if no path is found.
    map.SetPathEnd(goal);
    const float* centre = map.GetPathEndPos();
    GetPickingHost().MarkGroundClick(centre[0], centre[2]);
    SetCursorMode(0x20, 1);
    // This is the one caller that asks for the repeat test in the path search.
    if (!PlanPath(*me, goal, true)) return false;
    ChangeConcept(avatar_state::kMove);
    m_nLastMoveTile = goal;
    Reset();
    return true;
}

// Reports whether the ground took the click, not whether a walk began. With a tile under the mouse
// it returns true even while attacking or when MoveToTile refuses.
bool CPicking::OnMapClick() {
    if (m_nPickTile == -1) return false;
    if (OwnConcept() != avatar_state::kAttack) MoveToTile();
    return true;
}

// Walks to an item on the ground. Room for an item or a skill is checked first, so the avatar does
// not set out for something it cannot take; other ids, such as money, skip that check.
bool CPicking::PickItem(int32_t id) {
    CPickingHost& host = GetPickingHost();
    CWorldItemEntity* item = host.FindWorldItem(static_cast<uint32_t>(id));
    CAvatarEntity* me = host.GetMyAvatar();
    if (!item || !me || !HasCurrentMap()) return false;
    m_nTargetItemID = id;
    if (host.IsAvatarActionsShown()) return false;
    const int32_t templateID = item->GetItemID();
    if ((CWorldItemEntity::IsItemID(templateID) || CWorldItemEntity::IsSkillID(templateID)) &&
        !HasRoomFor(templateID))
        return false;
    me->SetPickItemID(id);
    const CMapTileProp& map = GetCurrentMap();
    const CNTVector p = item->GetPos();
    const int32_t goal = map.GetTileIndex(p.x, p.z);
    if (TileBlocked(map, goal)) {
        SetCursorMode(0x10, 1);
        return false;
    }
    SetCursorMode(8, 1);
    if (!PlanPath(*me, goal, false)) return false;
    ChangeConcept(avatar_state::kMove);
    return true;
}

// Opens the window at once within kNpcReach and starts a walk beyond it. False lets ProcessClick
// pass the press on to the ground.
bool CPicking::PickNpc(int32_t id) {
    CPickingHost& host = GetPickingHost();
    CAvatarEntity* me = host.GetMyAvatar();
    m_nTargetNpcID = id;
    if (!me || !HasCurrentMap()) return false;
    CNPCEntity* npc = host.FindNpc(static_cast<uint32_t>(id));
    if (!npc) {
        me->SetNpcID(-1);
        return false;
    }
    // Only an NPC that talks takes the click: its template's talk flag is set.
    const CNpcTemplate* npcTemplate = NpcTemplateOf(*npc);
    if (!npcTemplate || npcTemplate->m_nNpcID == 0 || npcTemplate->m_nClickValue == 0) return false;
    if ((m_nClickKind & kKindNpc) && me->GetNpcID() == id) {
        me->SetNpcID(-1);
        return false;
    }
    me->SetNpcID(id);
    if (GroundDistance(me->GetAvtPos(), npc->GetNpcPos()) > kNpcReach) {
        // During a walk the NPC is remembered in m_nWalkNpcID, so the avatar's own NPC id is
        // cleared before setting out.
        me->SetNpcID(-1);
        return WalkToNpc(*me, *npc);
    }
    OpenNpcWindow(*me, *npc);
    return true;
}

// The NPC must have its record, which both callers make sure of. The walk and the press are ended
// here, so neither opens the window a second time.
void CPicking::OpenNpcWindow(CAvatarEntity& me, CNPCEntity& npc) {
    CMapTileProp& map = GetCurrentMap();
    const CNTVector p = npc.GetNpcPos();
    map.SetPathEnd(map.GetTileIndex(p.x, p.z));
    SetCursorMode(4, 1);
    ChangeConcept(avatar_state::kIdle);
    GetPickingHost().OpenNpcService(npc.GetTNPC()->GetNpcTemplateID());
    g_bLButtonDown = 0;
    g_bRButtonDown = 0;
    me.SetNpcID(-1);
    m_nWalkNpcID = -1;
}

// Leaves the click's kind at NPC and the id in m_nWalkNpcID; ArriveAtNpc needs both. They are set
// after the path is found, so a failed search leaves no walk pending.
bool CPicking::WalkToNpc(CAvatarEntity& me, CNPCEntity& npc) {
    const CMapTileProp& map = GetCurrentMap();
    const CNTVector p = npc.GetNpcPos();
    const int32_t goal = map.GetTileIndex(p.x, p.z);
    if (goal < 0 || TileBlocked(map, goal)) return false;
    me.SetTargetID(0xFFFFFFFFu);
    if (!PlanPath(me, goal, false)) return false;
    SetCursorMode(4, 1);
    m_nWalkNpcID = static_cast<int32_t>(npc.GetTNPC()->GetID());
    ChangeConcept(avatar_state::kMove);
    return true;
}

bool CPicking::ArriveAtNpc(CAvatarEntity& me) {
    // Any later order (the ground, a monster, an avatar, an item) changed the click's kind.
    if (m_nWalkNpcID == -1 || !(m_nClickKind & kKindNpc)) return false;
    CNPCEntity* npc = GetPickingHost().FindNpc(static_cast<uint32_t>(m_nWalkNpcID));
    // An NPC that is gone, or a lost map, ends the walk for good instead of being looked up again.
    if (!npc || !npc->GetTNPC() || !HasCurrentMap()) {
        m_nWalkNpcID = -1;
        return false;
    }
    if (GroundDistance(me.GetAvtPos(), npc->GetNpcPos()) > kNpcWalkReach) return false;
    // The avatar may still be short of the path's end when it comes within reach, so the path is
    // stopped before the window opens.
    if (CAvtMySM* sm = GetPickingHost().GetMyAvatarSM()) sm->GetPathFollow().Stop();
    OpenNpcWindow(me, *npc);
    return true;
}

// Clears the click target too; without that ProcessClick would pick the old target again on its
// next run.
void CPicking::DropTargets(CAvatarEntity& me) {
    m_nClickTargetID = -1;
    m_nClickTargetKind = -1;
    m_bTargetPicked = false;
    m_nTargetAvatarID = -1;
    m_nTargetMonsterID = -1;
    ClearAttack();
    me.SetTargetID(0xFFFFFFFFu);
}

bool CPicking::HasRoomFor(int32_t templateID) {
    CPickingHost& host = GetPickingHost();
    if (host.HasRoomFor(templateID)) return true;
    // A full carry box is told in the error window; a skill without a page of its own is refused quietly.
    if (!CWorldItemEntity::IsSkillID(templateID)) host.ShowErrorText(kTextInventoryFull);
    return false;
}

// True means the avatar exists, not that a store opened. The id is stored first because
// OpenVendorStore reads it from the member.
bool CPicking::OnAvatarClick(int32_t id) {
    CAvatarEntity* avatar = GetPickingHost().FindAvatar(static_cast<uint32_t>(id));
    if (!avatar) return false;
    m_nClickAvatarID = id;
    if (avatar->GetConceptState().m_nState != avatar_state::kAttack) OpenVendorStore();
    return true;
}

bool CPicking::OpenVendorStore() {
    CPickingHost& host = GetPickingHost();
    if (!host.HasClientSession() || host.IsAvatarActionsShown() || !host.IsShiftDown()) return false;
    // The store already open is closed before the new avatar is tested, so a click on one that no
    // longer vends leaves none open.
    host.CloseOtherStore();
    CAvatarEntity* avatar = host.FindAvatar(static_cast<uint32_t>(m_nClickAvatarID));
    if (!avatar || !avatar_state::IsVending(avatar->GetActionState().m_nState)) return false;
    host.OpenOtherStore(static_cast<uint32_t>(m_nClickAvatarID));
    Reset();
    return true;
}

// Gathers what lies within kPickupRange without walking: first the money, and if there was none to
// ask for, one other find. Being first in the host's order decides, not the distance.
bool CPicking::PickupWorldItem() {
    CPickingHost& host = GetPickingHost();
    CAvatarEntity* me = host.GetMyAvatar();
    const CMapTileProp& map = GetCurrentMap();
    if (!host.HasClientSession() || !me) return false;
    const CNTVector mine = me->GetAvtPos();
    const uint32_t myID = static_cast<uint32_t>(me->GetAvatarID());
    // Has to pass before objectID is called, as it is what rules out a null item or record.
    auto reachable = [&](CWorldItemEntity* item) {
        if (!item || !item->GetWorldItem()) return false;
        const CNTVector p = item->GetPos();
        return OnVisibleTile(map, p.x, p.z) && GroundDistance(mine, p) <= kPickupRange;
    };
    auto objectID = [](CWorldItemEntity* item) {
        return static_cast<int32_t>(item->GetWorldItem()->GetID());
    };

    // The player's own money, and money nobody has a claim on, is gathered all at once.
    bool asked = false;
    for (int32_t i = 0; i < host.GetWorldItemCount(); ++i) {
        CWorldItemEntity* item = host.GetWorldItemAt(i);
        if (!reachable(item)) continue;
        const uint32_t priority = item->GetWorldItem()->GetPriorityID();
        if ((priority == myID || priority == 0) && CWorldItemEntity::IsMoneyID(item->GetItemID())) {
            host.RequestPickup(objectID(item), false);
            asked = true;
        }
    }
    // Money ends the call, so other items wait for the next one.
    if (asked) return true;

    CWorldItemEntity* first = nullptr;
    for (int32_t i = 0; i < host.GetWorldItemCount() && !first; ++i)
        if (reachable(host.GetWorldItemAt(i))) first = host.GetWorldItemAt(i);
    if (!first) return false;
    const int32_t templateID = first->GetItemID();
    // Money needs no free slot; anything else is checked before the request goes out.
    if (!CWorldItemEntity::IsMoneyID(templateID) && !HasRoomFor(templateID)) return false;
    host.RequestPickup(objectID(first), CWorldItemEntity::IsSkillID(templateID));
    return true;
}

// Sends the press to the first taker: an item with Alt, then a stall or avatar with Shift, then
// the hovered entity, an NPC and last the ground. Without a press it re-picks the kept target or,
// with the button held, goes on walking.
void CPicking::ProcessClick() {
    CPickingHost& host = GetPickingHost();
    CAvatarEntity* me = host.GetMyAvatar();
    if (!host.HasClientSession() || !me || !HasCurrentMap()) return;
    const int32_t ownConcept = me->GetConceptState().m_nState;
    // Copied up front because calls further down, such as OpenNpcWindow, zero the global flags
    // before this function is done.
    const bool leftPress = g_bLButtonDown != 0;
    const bool rightPress = g_bRButtonDown != 0;
    bool handled = false;
    // A reference to the member, so the value lasts from one call to the next and keeps a held
    // button from walking away from a picked target.
    bool& picked = m_bTargetPicked;
    auto resetClick = [&] {
        ResetTile(false);
        ClearAttack();
    };
    // Every way out: the press is consumed whatever it reached.
    auto finish = [&] {
        // Reads handled at the moment it is called, so that flag must be set before the way out is
        // taken.
        m_nClickCandidateID = -1;
        g_bLButtonDown = 0;
        g_bRButtonDown = 0;
        if (handled) host.CloseClickPopups();
    };

    if (leftPress && host.IsAltDown() && (m_nHoverKind & kKindItem) && ownConcept != avatar_state::kSitDown &&
        PickItem(me->GetHoverItemID())) {
        handled = true;
        return finish();
    }
    if (leftPress && host.IsShiftDown()) {
        // The stall comes before the hovered avatar, so Shift and a click open a vendor's store
        // rather than the action list.
        const int32_t vendor = PickVendorUnderMouse();
        if (vendor != -1 && OnAvatarClick(vendor)) {
            handled = true;
            return finish();
        }
        if ((m_nHoverKind & kKindAvatar) && ownConcept != avatar_state::kSitDown) {
            m_nClickMode = 1;
            if (PickAvatar(me->GetHoverAvatarID(), ownConcept)) {
                ResetTile(false);
                handled = true;
                return finish();
            }
        }
    }
    // While sitting down, the stall above is the one thing a click can reach.
    if (ownConcept == avatar_state::kSitDown) return finish();

    const bool hasSkill = host.HasUseSkillEntity();
    const int32_t flags = hasSkill ? host.GetUseSkillTargetFlags() : 0;
    const int32_t attackType = hasSkill ? host.GetUseSkillAttackType() : 0;

    bool pressTaken = false;
    if (leftPress || rightPress) {
        // With both buttons pressed in the same frame, the right one wins.
        m_nClickMode = rightPress ? 2 : 1;
        if (rightPress && (flags & 0x10) && PickOwnAvatar() != -1) {
            m_nClickCandidateID = m_nClickTargetID = me->GetAvatarID();
            m_nClickMode = 2;
            m_nClickTargetKind = 2;
            picked = true;
            pressTaken = true;
        } else if ((m_nHoverKind & ~(kKindMonster | kKindAvatar)) == 0) {
            // An empty hover passes the test above as well. The kind then stays -1, so the old
            // target is dropped and the press moves on to NPCs and the ground.
            m_nClickTargetKind = -1;
            int32_t candidate = -1;
            if (m_nHoverKind & kKindAvatar) {
                candidate = me->GetHoverAvatarID();
                m_nClickTargetKind = 2;
            } else if (m_nHoverKind & kKindMonster) {
                candidate = me->GetHoverMonsterID();
                m_nClickTargetKind = 1;
            }
            m_nClickCandidateID = candidate;
            if (candidate != -1) m_nClickTargetID = candidate;
            if (m_nClickTargetKind != -1) {
                ResetTile(false);
                picked = true;
                pressTaken = true;
            }
        } else if (leftPress && (m_nHoverKind & kKindItem)) {
            if (PickItem(me->GetHoverItemID())) {
                resetClick();
                picked = true;
                pressTaken = true;
            }
        }
        // A press that hit no target, such as a right click on an item, also ends the following of
        // the earlier one.
        if (!pressTaken) {
            m_nClickTargetID = -1;
            picked = false;
        }
    }

    bool npcTook = false;
    // NPCs are not part of the hover pass, so they are looked for here, on a left press that
    // nothing else took.
    if (leftPress && !pressTaken) {
        const int32_t npc = PickNpcUnderMouse();
        if (npc != -1 && PickNpc(npc)) {
            npcTook = true;
            // Also clears the picked tile. Otherwise OnMapClick below would find it and replace
            // the NPC order with a walk.
            resetClick();
        }
    }
    bool groundTook = false;
    if (!pressTaken && (leftPress || (g_bLButtonHeld && !picked)) && OnMapClick()) {
        // Holding the button on the ground so gives a walk order every frame: the reset keeps it held.
        groundTook = true;
        picked = false;
        ResetTile(true);
        ClearAttack();
    }
    if (rightPress) {
        const float* goal = GetCurrentMap().GetPathEndPos();
        host.PrintSpawnList(goal[0], goal[1], goal[2]);
    }
    handled = pressTaken || npcTook || groundTook;
    // A target picked by an earlier click is picked again every frame until a click drops it: the walk
    // follows a monster that moves.
    if (npcTook || groundTook || m_nClickTargetKind == -1 || m_nClickTargetID == -1) return finish();

    ResetTile(false);
    bool took = false;
    if (m_nClickTargetKind == 2) {
        // Needs the press itself, so a skill on oneself is ordered once; on the next run nothing
        // takes it and the target is dropped.
        if (m_bSelfPicked && m_nClickMode == 2 && (flags & 0x10) && rightPress)
            took = PickAvatar(me->GetAvatarID(), ownConcept);
        if (m_nClickTargetID != me->GetAvatarID()) took = PickAvatar(m_nClickTargetID, ownConcept);
    } else if (m_nClickTargetKind == 1 && (m_nClickMode == 1 || (flags & 0x01))) {
        // A skill click reaches a monster if the skill has target flag 0x01; a left click needs no
        // flag.
        took = PickMonster(m_nClickTargetID, ownConcept);
    }
    if (took) {
        // Attack type 2 is ordered once per click, so the target is not kept for the next run.
        if (attackType == 2) {
            m_nClickTargetID = -1;
            m_nClickTargetKind = -1;
        }
    } else {
        // Without this a target that refuses or has vanished would be tried again on each run.
        m_nClickTargetID = -1;
    }
    ResetTile(false);
    finish();
}
