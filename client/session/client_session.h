#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CGameClient;
class CAvatarEntity;
class CMonsterEntity;
class CNPCEntity;
class CWorldItemEntity;
class CAvtOtherSM;
class CNpcSM;
class TAvatar;
class TMonster;
class TWorldItem;
struct CObject;

/// The world content the client sees on the current map: the other avatars, the items lying on the ground,
/// the monsters and the NPCs, each owned here, plus the state machines all other avatars and all NPCs
/// share. Each list keeps its insertion order and holds at most one entity per id; the id is the object id
/// of the entity's record. Entities are looked up by id wherever they are used later: scope messages delete
/// them at any time.
class CClientSession {
public:
    /// The kinds of entity the server puts in view.
    enum class ScopeKind { Avatar, Monster, WorldItem };
    /// The most of each kind in view at once: far above what any world shows (a crowded town holds a few
    /// hundred avatars, a map a few thousand monsters), low enough that a server sending without end
    /// cannot take the client's memory or its frame time. Past it a new entity is refused. (Avatar ids
    /// end at 1,010, which bounds the avatars before their cap does.)
    static constexpr size_t kMaxScopeAvatars = 2000;
    static constexpr size_t kMaxScopeMonsters = 10000;
    static constexpr size_t kMaxScopeWorldItems = 10000;
    static constexpr size_t ScopeCap(ScopeKind kind) {
        return kind == ScopeKind::Avatar    ? kMaxScopeAvatars
               : kind == ScopeKind::Monster ? kMaxScopeMonsters
                                            : kMaxScopeWorldItems;
    }

    /// The session asks its game client for the own avatar and the connection's machine id.
    explicit CClientSession(CGameClient& client);
    virtual ~CClientSession();
    CClientSession(const CClientSession&) = delete;
    CClientSession& operator=(const CClientSession&) = delete;

    // Creation from records. The entity takes the record over; null (and the record is freed) when it
    // cannot be made. The caller adds the result.
    CAvatarEntity* CreateAvtEntity(std::unique_ptr<TAvatar> record);
    CMonsterEntity* CreateMonEntity(std::unique_ptr<TMonster> record);
    CWorldItemEntity* CreateWorldItemEntity(std::unique_ptr<TWorldItem> record);
    /// An NPC of the map's placement, given the next NPC id and added here. The placement is not changed.
    void CreateNPCEntity(const CObject& placement);

    // Adding takes the entity over and first deletes the entity with the same id from that list.
    void AddAvatarEntity(CAvatarEntity* entity);
    void AddMonEntity(CMonsterEntity* entity);
    void AddNPCEntity(CNPCEntity* entity);
    void AddWorldItemEntity(CWorldItemEntity* entity);

    /// Whether an entity of the kind with the id may enter: always when one with the id is there (it is
    /// replaced), otherwise while the kind is below its cap. Refusals are counted; the refusals of one
    /// crowd, the dispatch passes in a row that refused some, go to the ring log as one line with their
    /// count once a pass refuses none (EndDispatchPass), the kind is cleared or the session ends.
    bool AdmitToScope(ScopeKind kind, uint32_t id);
    uint64_t GetScopeRefusals(ScopeKind kind) const { return m_nScopeRefusals[static_cast<size_t>(kind)]; }
    /// Called after each pass over the received messages.
    void EndDispatchPass();

    // Removing: true when an entity had the id and was deleted.
    bool DelAvtEntity(uint32_t id);
    /// Also deletes, on its way, every entry without an entity or without a record.
    bool DelMonEntity(uint32_t id);
    bool DelNPCEntity(uint32_t id);
    bool DelWorldItemEntity(uint32_t id);
    /// Avatars, then world items, then monsters, then NPCs; stops at the first list that had the id.
    bool DelEntity(uint32_t id);

    // Looking up: the entity or null.
    /// The own avatar for the connection's machine id, though it is not in the list.
    CAvatarEntity* FindAvatarEntity(uint32_t id) const;
    CMonsterEntity* FindMonEntity(uint32_t id) const;
    CNPCEntity* FindNPCEntity(uint32_t id) const;
    CWorldItemEntity* FindWorldItemEntity(uint32_t id) const;

    // Clearing.
    void ClearAvatarEntities();
    void ClearMonEntities();
    void ClearWorldItemEntities();
    /// Also restarts the NPC ids at 0.
    void ClearNPCEntities();
    void ClearAll();
    /// Everything the server put in view; the map's NPCs stay.
    void ClearScopeEntities();

    /// Deletes, in order, every other avatar, world item, monster and NPC whose record's current zone is
    /// the given one; a monster only when its zone is above 0.
    void DelZone(int16_t zoneID);
    /// The first of an avatar (the own one included), a monster, an NPC and a world item with the id takes
    /// the zone; false when nothing has the id.
    bool SetObjectZone(uint32_t id, int16_t zoneID);

    const std::vector<std::unique_ptr<CAvatarEntity>>& GetAvatars() const { return m_vecAvatar; }
    const std::vector<std::unique_ptr<CWorldItemEntity>>& GetWorldItems() const { return m_vecWorldItem; }
    const std::vector<std::unique_ptr<CMonsterEntity>>& GetMonsters() const { return m_vecMonster; }
    const std::vector<std::unique_ptr<CNPCEntity>>& GetNPCs() const { return m_vecNPC; }
    CAvtOtherSM& GetAvtOtherSM() { return *m_pAvtOtherSM; }
    CNpcSM& GetNpcSM() { return *m_pNpcSM; }
    int32_t GetNextNpcID() const { return m_nNextNpcID; }

private:
    /// Deletes the monster found by the id alone, leaving the other entries as they are.
    bool RemoveMonster(uint32_t id);
    void EraseMonsterAt(size_t i);
    /// An own avatar standing on the footprint of an obstacle monster is moved to the map's entrance.
    void MoveOutOfFootprint(const CMonsterEntity& monster);

    CGameClient& m_Client;
    int32_t m_nNextNpcID = 0;
    std::unique_ptr<CAvtOtherSM> m_pAvtOtherSM;
    std::unique_ptr<CNpcSM> m_pNpcSM;
    std::vector<std::unique_ptr<CAvatarEntity>> m_vecAvatar;
    std::vector<std::unique_ptr<CWorldItemEntity>> m_vecWorldItem;
    std::vector<std::unique_ptr<CMonsterEntity>> m_vecMonster;
    // Monsters come by the thousand: the id each was added under, in list order, and the entity by id, so
    // that entering and finding one does not walk the whole list. An entity's id does not change once added.
    std::vector<uint32_t> m_vecMonsterID;
    std::unordered_map<uint32_t, CMonsterEntity*> m_MonsterByID;
    std::vector<std::unique_ptr<CNPCEntity>> m_vecNPC;
    /// Logs the crowd of the kind, if one is open, and closes it.
    void EndScopeCrowd(size_t kind);

    uint64_t m_nScopeRefusals[3] = {};
    // The crowd so far, and the refusals of the pass under way.
    uint64_t m_nCrowdRefusals[3] = {};
    uint64_t m_nPassRefusals[3] = {};
};
