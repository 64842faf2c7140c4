/*
 * Owns the entities around the player: other avatars, monsters, NPCs and world items, each kind in
 * its own list. A Create method builds an entity from a network record and returns a raw pointer,
 * which the matching Add method takes over, replacing an entity of the same id; NPCs are built
 * from map placements and added in one step. AdmitToScope tells whether a list has room for an id,
 * and EndDispatchPass closes the count of refusals. Monsters also have an id map and a list of ids
 * parallel to the entity list, and all three must change together.
 */
#include "client/session/client_session.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <utility>

#include "client/base/chat_type.h"
#include "client/base/client_log.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/engine/collision.h"
#include "client/engine/frame.h"
#include "client/engine/terrain.h"
#include "client/fx/event_system.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/state_machine.h"
#include "client/world/world_item_entity.h"
#include "netlib/debug.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kWorldOfBoulders = 102;

// The record each kind of entity is known by.
const TObject* RecordOf(const CAvatarEntity& e) {
    return e.GetTAvatar();
}
const TObject* RecordOf(const CMonsterEntity& e) {
    return e.GetTMonster();
}
const TObject* RecordOf(const CNPCEntity& e) {
    return e.GetTNPC();
}
const TObject* RecordOf(const CWorldItemEntity& e) {
    return e.GetWorldItem();
}

// An empty pointer or an entity without a record matches no id, 0 included.
template <class Entity>
bool HasID(const std::unique_ptr<Entity>& e, uint32_t id) {
    const TObject* record = e ? RecordOf(*e) : nullptr;
    return record && record->GetID() == id;
}

template <class Entity>
Entity* FindIn(const std::vector<std::unique_ptr<Entity>>& list, uint32_t id) {
    for (const auto& e : list)
        if (HasID(e, id)) return e.get();
    return nullptr;
}

// Erasing destroys the entity, so a raw pointer to it from an earlier find is dangling afterwards.
template <class Entity>
bool EraseFirst(std::vector<std::unique_ptr<Entity>>& list, uint32_t id) {
    const auto it = std::find_if(list.begin(), list.end(), [id](const auto& e) { return HasID(e, id); });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Indexed by the numeric value of ScopeKind, so the names must keep the order of the enum.
const char* ScopeKindName(size_t kind) {
    static constexpr const char* kNames[] = {"avatar", "monster", "world item"};
    return kind < 3 ? kNames[kind] : "?";
}

// Entities without a record stay in the list here; the monster loop in DelZone drops them.
template <class Entity>
void EraseZone(std::vector<std::unique_ptr<Entity>>& list, int16_t zoneID) {
    std::erase_if(list, [zoneID](const auto& e) {
        const TObject* record = e ? RecordOf(*e) : nullptr;
        return record && record->GetCurZoneID() == zoneID;
    });
}

// False means no entity or no record, which lets SetObjectZone try its next list.
template <class Entity>
bool SetZoneOf(Entity* e, int16_t zoneID) {
    if (!e) return false;
    TObject* record = const_cast<TObject*>(RecordOf(*e));
    if (!record) return false;
    record->SetCurZoneID(zoneID);
    return true;
}

}  // namespace

CClientSession::CClientSession(CGameClient& client)
    : m_Client(client),
      m_pAvtOtherSM(std::make_unique<CAvtOtherSM>()),
      m_pNpcSM(std::make_unique<CNpcSM>()) {}

// ClearAll calls the session host, so the host must outlive the session.
CClientSession::~CClientSession() {
    ClearAll();
}

// Below the cap every id is admitted without a search. At the cap an id already in the list still
// passes, because adding it again replaces the old entity and the list does not grow; a new id is
// refused and counted.
bool CClientSession::AdmitToScope(ScopeKind kind, uint32_t id) {
    size_t held = 0;
    bool present = false;
    switch (kind) {
        case ScopeKind::Avatar:
            held = m_vecAvatar.size();
            // Searches the list itself: FindAvatarEntity would also answer for the own avatar,
            // which takes no place in it.
            present = held >= kMaxScopeAvatars && FindIn(m_vecAvatar, id) != nullptr;
            break;
        case ScopeKind::Monster:
            held = m_vecMonster.size();
            present = held >= kMaxScopeMonsters && FindMonEntity(id) != nullptr;
            break;
        case ScopeKind::WorldItem:
            held = m_vecWorldItem.size();
            present = held >= kMaxScopeWorldItems && FindWorldItemEntity(id) != nullptr;
            break;
    }
    if (held < ScopeCap(kind) || present) return true;
    const auto k = static_cast<size_t>(kind);
    ++m_nScopeRefusals[k];
    ++m_nPassRefusals[k];
    return false;
}

// A crowd lasts as long as successive passes refuse something, and the first pass without a
// refusal ends it with one log line. Passes refusing 3, 2 and 0 monsters log a single line with 5.
void CClientSession::EndDispatchPass() {
    for (size_t k = 0; k < 3; ++k) {
        if (m_nPassRefusals[k] == 0) {
            EndScopeCrowd(k);
        } else {
            m_nCrowdRefusals[k] += m_nPassRefusals[k];
            m_nPassRefusals[k] = 0;
        }
    }
}

void CClientSession::EndScopeCrowd(size_t kind) {
    // The Clear methods can end a crowd in the middle of a pass, so refusals not yet carried over
    // by EndDispatchPass are added too.
    const uint64_t refused = m_nCrowdRefusals[kind] + m_nPassRefusals[kind];
    m_nCrowdRefusals[kind] = m_nPassRefusals[kind] = 0;
    if (refused == 0) return;
    WriteRingLog(platform::FormatText("scope: %s crowd past the cap of %d in view: %u refused",
                                      ScopeKindName(kind),
                                      static_cast<int>(ScopeCap(static_cast<ScopeKind>(kind))),
                                      static_cast<uint32_t>(std::min<uint64_t>(refused, UINT32_MAX))));
}

// The caller owns the returned entity. Null comes back for a missing record or missing bones, and
// the half-built entity is then destroyed here.
CAvatarEntity* CClientSession::CreateAvtEntity(std::unique_ptr<TAvatar> record) {
    if (!record) return nullptr;
    auto entity = std::make_unique<CAvatarEntity>();
    entity->SetTAvatar(record.release());
    // Without its tribe's bones the avatar cannot be drawn or animated.
    if (!AttachAvatarBone(GetGameData().GetAvatarResource(), *entity)) return nullptr;
    return entity.release();
}

// While a world switch is pending no monster is made, and the record is destroyed with the
// parameter. The caller must expect null and owns any entity returned.
CMonsterEntity* CClientSession::CreateMonEntity(std::unique_ptr<TMonster> record) {
    if (!record || GetSessionHost().IsWorldSwitchPending()) return nullptr;
    try {
        auto entity = std::make_unique<CMonsterEntity>();
        entity->SetTMonster(record.release());
        GetGameData().m_MonsterProp.SetMonsterModel(*entity, fx::GetEventSystem());
        CNTVector pos = entity->GetMonPos();
        engine::GetCollision().GetHeight(pos.x, &pos.y, pos.z);
        // The position is final before the footprint is blocked and before MoveOutOfFootprint
        // reads it back to compare tiles.
        entity->SetMonPos(pos.x, pos.y, pos.z);
        entity->BlockFootprint();
        MoveOutOfFootprint(*entity);
        return entity.release();
    } catch (const std::exception&) {
        // A half-built monster is no state to play on: the program ends after this frame.
        WriteRingLog("CMonsterEntity*\tCClientSession::CreateMonEntity(TMonster* pMon)throw an exception in");
        GetSessionHost().EndOnError();
        return nullptr;
    }
}

// Acts when the monster's template blocks, a terrain is loaded and the own avatar has a record;
// otherwise nothing moves.
void CClientSession::MoveOutOfFootprint(const CMonsterEntity& monster) {
    const CMonsterTemplate* t = monster.GetTemplate();
    engine::CTerrain* map = engine::GetCurrentTerrain();
    CAvatarEntity* me = m_Client.GetMyAvatarEntity();
    if (!t || !t->IsBlocking() || !map || map->m_nTilesPerRow <= 0 || !me || !me->GetTAvatar()) return;
    const int32_t n = map->m_nTilesPerRow;
    const CNTVector pos = monster.GetMonPos();
    const int32_t tile = engine::GetTileIndexAt(pos.x, pos.z);
    const CNTVector mine = me->GetAvtPos();
    const int32_t myTile = engine::GetTileIndexAt(mine.x, mine.z);
    if (tile < 0 || myTile < 0) return;
    int reachX = 0, reachZ = 0;
    t->GetFootprintReach(monster.GetMonAY(), reachX, reachZ);
    // A tile index is row * n + column. With n = 100, tile 1205 is row 12, column 5 and tile 1307
    // is row 13, column 7: reaches of 2 in x and 1 in z cover the avatar, a reach of 1 in x does
    // not.
    if (std::abs(myTile / n - tile / n) > reachZ || std::abs(myTile % n - tile % n) > reachX) return;
    // Buried under the obstacle: out to the map's entrance, at the avatar's own height.
    m_Client.GetMyAvatarSM()->ChangeConcept(me, avatar_state::kIdle);
    // A terrain of another type has no entrance to offer, so the avatar keeps its own x and z.
    const auto* mapProp = dynamic_cast<const CMapTileProp*>(map);
    const float x = mapProp ? mapProp->m_fStartX : mine.x;
    const float z = mapProp ? mapProp->m_fStartZ : mine.z;
    me->SetAvtPos(x, mine.y, z);
    me->GetTAvatar()->GetDRVector()->Move(GetFrame().GetFrameStep(), 1.0f);
    const int32_t text = GetGameData().GetWorldID() == kWorldOfBoulders ? kTextBoulders : kTextPortcullis;
    GetSessionHost().AddChatLine(ChatType::kSystem, LoadTextStringCopy(text), Rgba::kRed, "");
}

CWorldItemEntity* CClientSession::CreateWorldItemEntity(std::unique_ptr<TWorldItem> record) {
    if (!record) return nullptr;
    CGameData& data = GetGameData();
    auto entity = std::make_unique<CWorldItemEntity>(data.m_ItemProp, data.m_SkillProp);
    // Read before the release below, after which the local record pointer is null.
    const CNTVector pos = record->GetDRVector()->GetPos();
    entity->SetWorldItem(record.release());
    float height = pos.y;
    engine::GetCollision().GetHeight(pos.x, &height, pos.z);
    entity->SetPos(pos.x, height, pos.z);
    GetSessionHost().PlaceWorldItemMarker(*entity);
    return entity.release();
}

// NPC ids are counted locally from 0 and the counter moves on only after an NPC was added. Of
// three placements whose second names no known template, the first gets id 0 and the third id 1.
void CClientSession::CreateNPCEntity(const CObject& placement) {
    const int32_t id = m_nNextNpcID;
    if (FindNPCEntity(static_cast<uint32_t>(id))) return;
    const CNpcTemplate* t = GetGameData().m_NPCProp.GetNpcTemplate(placement.m_strName);
    if (!t) return;
    // The template answers for its NPC on the map: a click on the template's NPC finds this entity.
    if (CNpcTemplate* own = GetGameData().m_NPCProp.GetNpcTemplate(t->m_nNpcID)) own->m_nEntityID = id;
    auto record = std::make_unique<TNPC>();
    record->SetID(static_cast<uint32_t>(id));
    record->SetNpcTemplateID(t->m_nNpcID);
    // The placement stays as the map read it: a second map load places the NPC facing the same way.
    const float heading = placement.m_fRotY - 180.0f;
    CDRVector* dr = record->GetDRVector();
    dr->SetPos(CNTVector(placement.m_fX, placement.m_fY, placement.m_fZ));
    dr->SetAY(heading);
    auto entity = std::make_unique<CNPCEntity>();
    entity->SetTNPC(record.release());
    // Both angles start equal, at the placement's rotation less 360: a rotation of 270 gives a
    // heading of 90 and angles of -90.
    entity->m_fTargetAngle = heading - 180.0f;
    entity->m_fDrawAngle = heading - 180.0f;
    // Kept because AddNPCEntity takes the ownership; the entity stays at its address while the
    // list holds it.
    CNPCEntity* raw = entity.get();
    AddNPCEntity(entity.release());
    GetGameData().m_NPCProp.SetNpcModel(*raw, fx::GetEventSystem());
    ++m_nNextNpcID;
}

// Takes ownership at once, so an entity without a record is destroyed here and the caller must not
// use the pointer again.
void CClientSession::AddAvatarEntity(CAvatarEntity* entity) {
    std::unique_ptr<CAvatarEntity> owned(entity);
    if (!owned || !RecordOf(*owned)) return;
    // Without this the list would hold two entities of one id, and searches would keep finding the
    // older one.
    DelAvtEntity(RecordOf(*owned)->GetID());
    m_vecAvatar.push_back(std::move(owned));
}

void CClientSession::AddMonEntity(CMonsterEntity* entity) {
    std::unique_ptr<CMonsterEntity> owned(entity);
    if (!owned || !RecordOf(*owned)) return;
    const uint32_t id = RecordOf(*owned)->GetID();
    // The old monster goes first, while the map still points at it; after the next line the map
    // could no longer lead to it.
    if (RemoveMonster(id)) TRACE("Obj ID가 같은 몬스터가 들어왔다.\n");
    // The map borrows the pointer. Moving the unique_ptr or growing the list does not move the
    // entity, so it stays valid until EraseMonsterAt or ClearMonEntities.
    m_MonsterByID[id] = owned.get();
    m_vecMonster.push_back(std::move(owned));
    m_vecMonsterID.push_back(id);
}

bool CClientSession::RemoveMonster(uint32_t id) {
    CMonsterEntity* found = FindMonEntity(id);
    if (!found) return false;
    // A search over the owning pointers alone: the entities themselves stay out of the cache.
    for (size_t i = 0; i < m_vecMonster.size(); ++i) {
        if (m_vecMonster[i].get() == found) {
            EraseMonsterAt(i);
            return true;
        }
    }
    return false;
}

// Takes the id from the parallel list, since the entity's record may be gone. The map entry goes
// only when it points at this very entity, and that test needs the entity still in the list. Later
// entries move down by one, so a loop must not advance its index after this call.
void CClientSession::EraseMonsterAt(size_t i) {
    const auto it = m_MonsterByID.find(m_vecMonsterID[i]);
    if (it != m_MonsterByID.end() && it->second == m_vecMonster[i].get()) m_MonsterByID.erase(it);
    m_vecMonster.erase(m_vecMonster.begin() + static_cast<std::ptrdiff_t>(i));
    m_vecMonsterID.erase(m_vecMonsterID.begin() + static_cast<std::ptrdiff_t>(i));
}

void CClientSession::AddNPCEntity(CNPCEntity* entity) {
    std::unique_ptr<CNPCEntity> owned(entity);
    if (!owned || !RecordOf(*owned)) return;
    DelNPCEntity(RecordOf(*owned)->GetID());
    m_vecNPC.push_back(std::move(owned));
}

void CClientSession::AddWorldItemEntity(CWorldItemEntity* entity) {
    std::unique_ptr<CWorldItemEntity> owned(entity);
    if (!owned || !RecordOf(*owned)) return;
    DelWorldItemEntity(RecordOf(*owned)->GetID());
    m_vecWorldItem.push_back(std::move(owned));
}

bool CClientSession::DelAvtEntity(uint32_t id) {
    return EraseFirst(m_vecAvatar, id);
}

// Removes the first monster with the id and, on the same walk, all that have lost their record.
// From 5, no record, 7, deleting 5 leaves 7 and returns true; deleting 9 leaves 5 and 7 and
// returns false.
bool CClientSession::DelMonEntity(uint32_t id) {
    bool found = false;
    for (size_t i = 0; i < m_vecMonster.size();) {
        const TObject* record = m_vecMonster[i] ? RecordOf(*m_vecMonster[i]) : nullptr;
        if (!record || (!found && record->GetID() == id)) {
            found = found || record != nullptr;
            EraseMonsterAt(i);
        } else {
            ++i;
        }
    }
    return found;
}

bool CClientSession::DelNPCEntity(uint32_t id) {
    return EraseFirst(m_vecNPC, id);
}

bool CClientSession::DelWorldItemEntity(uint32_t id) {
    return EraseFirst(m_vecWorldItem, id);
}

// Stops at the first list that held the id, so one call removes at most one entity with that id.
bool CClientSession::DelEntity(uint32_t id) {
    return DelAvtEntity(id) || DelWorldItemEntity(id) || DelMonEntity(id) || DelNPCEntity(id);
}

CAvatarEntity* CClientSession::FindAvatarEntity(uint32_t id) const {
    // The own avatar belongs to the game client, not to the list; the result is null while the
    // client has none.
    if (id == m_Client.GetMachineID()) return m_Client.GetMyAvatarEntity();
    return FindIn(m_vecAvatar, id);
}

// One map lookup, where the other kinds are searched from the front of their list.
CMonsterEntity* CClientSession::FindMonEntity(uint32_t id) const {
    const auto it = m_MonsterByID.find(id);
    if (it == m_MonsterByID.end()) return nullptr;
    // An entity whose record was released is no longer found by its id.
    const TObject* record = RecordOf(*it->second);
    return record && record->GetID() == id ? it->second : nullptr;
}

CNPCEntity* CClientSession::FindNPCEntity(uint32_t id) const {
    return FindIn(m_vecNPC, id);
}

CWorldItemEntity* CClientSession::FindWorldItemEntity(uint32_t id) const {
    return FindIn(m_vecWorldItem, id);
}

void CClientSession::ClearAvatarEntities() {
    // Logged before the list is emptied, so that refusals of the old view are not counted into the
    // next one.
    EndScopeCrowd(static_cast<size_t>(ScopeKind::Avatar));
    m_vecAvatar.clear();
}

void CClientSession::ClearMonEntities() {
    EndScopeCrowd(static_cast<size_t>(ScopeKind::Monster));
    // The map holds borrowed pointers, so it is emptied before the entities are destroyed.
    m_MonsterByID.clear();
    m_vecMonsterID.clear();
    m_vecMonster.clear();
}

void CClientSession::ClearWorldItemEntities() {
    EndScopeCrowd(static_cast<size_t>(ScopeKind::WorldItem));
    m_vecWorldItem.clear();
}

void CClientSession::ClearNPCEntities() {
    m_vecNPC.clear();
    // The next map's placements are numbered from 0 again.
    m_nNextNpcID = 0;
}

void CClientSession::ClearAll() {
    ClearAvatarEntities();
    ClearMonEntities();
    ClearNPCEntities();
    ClearWorldItemEntities();
    GetSessionHost().KillSceneParticles();
}

// Leaves the NPCs standing, which come from the map's placements, and their id counter with them.
void CClientSession::ClearScopeEntities() {
    ClearAvatarEntities();
    ClearMonEntities();
    ClearWorldItemEntities();
    GetSessionHost().KillSceneParticles();
}

void CClientSession::DelZone(int16_t zoneID) {
    EraseZone(m_vecAvatar, zoneID);
    EraseZone(m_vecWorldItem, zoneID);
    for (size_t i = 0; i < m_vecMonster.size();) {
        const TObject* record = m_vecMonster[i] ? RecordOf(*m_vecMonster[i]) : nullptr;
        // A monster whose zone is 0 or negative matches no zone id here; the other kinds are
        // compared without that condition.
        if (!record || (record->GetCurZoneID() > 0 && record->GetCurZoneID() == zoneID))
            EraseMonsterAt(i);
        else
            ++i;
    }
    EraseZone(m_vecNPC, zoneID);
}

// The first list with the id and a record takes the zone and ends the search. Through
// FindAvatarEntity this reaches the own avatar too.
bool CClientSession::SetObjectZone(uint32_t id, int16_t zoneID) {
    return SetZoneOf(FindAvatarEntity(id), zoneID) || SetZoneOf(FindMonEntity(id), zoneID) ||
           SetZoneOf(FindNPCEntity(id), zoneID) || SetZoneOf(FindWorldItemEntity(id), zoneID);
}
