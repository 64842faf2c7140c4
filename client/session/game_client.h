#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/base/single_object.h"
#include "client/session/discord_manager.h"
#include "client/session/session_host.h"
#include "client/session/session_spawn_host.h"
#include "client/world/avatar_my_sm.h"
#include "netlib/cstring.h"
#include "netlib/item_records.h"
#include "netlib/nt_main_client.h"
#include "netlib/nt_proxy.h"
#include "netlib/nt_stub_gstocl.h"
#include "netlib/ole_date_time.h"

class CItemEntity;
class CSkillEntity;
class IQuestEngine;

/// Who holds an item's TempUUID: the avatar (its bag, worn cells and other places) or the warehouse.
enum class OwnItemHolder { kNone, kBag, kWarehouse };
/// An item that a message takes out of one holder (a deposit's bag item, a withdrawal's stored item): its
/// id is the record's to take.
struct LeavingItem {
    OwnItemHolder from = OwnItemHolder::kNone;
    int16_t tempUUID = 0;
};

/// The client's one connection to the game server and the owner of the session's client-side state: the
/// network library's connection, the request proxy every request goes through, and the handler of every
/// server message (the library's dispatch calls one handler per message, on the main thread).
class CGameClient : public CNTMainClient, public CNTProxy_CLToGS, public CNTStub_GSToCL {
public:
    /// The account holds at most this many avatars.
    static constexpr size_t kMaxAvatars = 3;
    static constexpr int32_t kPremiumItemID = 332005;
    static constexpr int16_t kPremiumItemIndex = 32;
    /// The premium marker's TempUUID on the item-buff strip.
    static constexpr int16_t kPremiumTempUUID = 999;

    /// Attaches itself to the library as its handler and its proxy; opens nothing.
    explicit CGameClient(uint64_t presenceAppID = CDiscordManager::kDefaultAppID);
    ~CGameClient() override;
    CGameClient(const CGameClient&) = delete;
    CGameClient& operator=(const CGameClient&) = delete;

    /// The connection ended (reported on the main thread). Silent when this client closed it itself or
    /// the program is ending; in game the disconnect question; on server select the socket is closed; in
    /// every other state the connection-ended message, whose closing ends the program.
    void EndGame() override;
    virtual uint32_t SetWarpInFlag(int32_t value);
    virtual uint32_t SetWarpOutFlag();

    // The map being played.
    /// Null outside a map.
    CClientSession* GetClientSession() const { return m_pClientSession.get(); }
    /// A new session for the world; one that is still there is deleted first.
    void CreateClientSession(int16_t worldID);
    /// Writes the world id into the own avatar's record, then deletes the session and every entity in it.
    void DeleteClientSession();
    int16_t GetWorldID() const { return m_nWorldID; }
    /// Arms a warp to another world or place; the in-game state carries it out. Always true.
    bool RequestWarp(int16_t targetWorld, float x, float y, float z, uint8_t flag);
    /// The application's shutdown: effect sounds stopped, the session left and deleted, the account's
    /// avatars cleared, and the connection closed.
    void ExitGame();

    // The account's avatars (avatar slot 1 to 3, the record's avatar index) and the own avatar, one of them.
    /// Takes the avatar; a slot that is taken keeps its avatar and the new one is freed (false).
    bool AddMyAvatar(int16_t slot, CAvatarEntity* avatar);
    /// Builds the avatar the server has just created from its avatar template and adds it under the slot;
    /// nothing happens when the account is full or the template is missing. The added avatar or null.
    CAvatarEntity* AddCreatedAvatar(int16_t templateID, const CString& nickname, int16_t slot);
    /// The same with a starting gold amount.
    CAvatarEntity* AddCreatedAvatarWithGold(int16_t templateID, const CString& nickname, int16_t slot,
                                            uint64_t gold);
    CAvatarEntity* FindMyAvatar(int16_t slot) const;
    const std::map<int16_t, CAvatarEntity*>& GetMyAvatars() const { return m_mapMyAvatar; }
    void DeleteMyAvatar(int16_t slot);
    /// Frees every account avatar and forgets the own avatar.
    void ClearAvatarList();
    int16_t GetMyAvatarCount() const { return static_cast<int16_t>(m_mapMyAvatar.size()); }
    /// Null before an avatar entered the game.
    CAvatarEntity* GetMyAvatarEntity() const { return m_pMyAvatarEntity; }
    void SetMyAvatarEntity(CAvatarEntity* avatar) { m_pMyAvatarEntity = avatar; }
    /// The own avatar's state machine; it lives as long as the client.
    CAvtMySM* GetMyAvatarSM() { return &m_MyAvatarSM; }

    // The own avatar's items and skills, each by the TempUUID the server names it with
    // (game_client_owned.cpp).
    //
    // The item and skill entities are the one owner of the avatar's items and skills, one entity and one
    // record per TempUUID. A window cell, a slot, a list, the cursor or a tooltip that shows one keeps a
    // pointer to the entity's record and lets go of it before the record is freed, whichever way the
    // entity goes (ClearItemEntities, ClearSkillEntities, a popped entity dropped, the client's end). None
    // can forget: the record is held in an ItemRecordPtr or a SkillRecordPtr, which tells every holder of
    // its kind alive before it frees it (client/base/record_holder.h); an item grid, the equipment cells
    // and the cursor are holders by their class, a lone pointer a window keeps is a CItemRef or a
    // CSkillRef, and scripts/check-item-holders.sh fails on a bare item or skill pointer kept in any other
    // member of a client header.
    /// Wraps the record (taken over) with its template. A record under a TempUUID still held is refused
    /// with one trace line and freed: the held entity stays, and the caller places nothing. Null is
    /// refused too.
    bool AddItemEntity(TItem* item);
    /// Takes the entity; false, and the entity is freed, when the TempUUID is already held.
    bool InsertItemIntoMap(CItemEntity* entity, int16_t tempUUID);

    // One owner for every item TempUUID. The avatar's items and the warehouse's stored items share the ids
    // the server names, and every message that gives the client an item record passes one check: the
    // holder that has the id first keeps it, and a record that names it again is refused with one trace
    // line ("<path> TempUUID in the bag" or "... in the warehouse", with the id, the item and its index).
    // The refused record changes nothing: no cell, no look, no count.
    /// Who holds the TempUUID now, apart from the item that leaves.
    OwnItemHolder HolderOfItemID(int16_t tempUUID, LeavingItem leaving = {});
    /// True when no one holds the record's TempUUID; otherwise the one trace line, naming the path.
    bool AcceptsItemID(const TItem& record, const char* path, LeavingItem leaving = {});
    /// A copy of the record as the avatar's own item when AcceptsItemID takes it; the copy the entity
    /// holds, null when refused.
    TItem* AddOwnItem(const TItem& record, const char* path);
    CItemEntity* FindItemEntity(int16_t tempUUID) const;
    /// The first entity in TempUUID order whose record sits at the item index.
    CItemEntity* FindItemEntityByIndex(int16_t itemIndex) const;
    /// Out of the map and into the caller's hands; null when absent.
    std::unique_ptr<CItemEntity> PopItemEntity(int16_t tempUUID);
    void ClearItemEntities();
    size_t GetItemEntityCount() const { return m_mapItemEntity.size(); }
    /// Every own item entity in TempUUID order.
    const std::map<int16_t, std::unique_ptr<CItemEntity>>& GetItemEntities() const { return m_mapItemEntity; }
    /// Wraps the record (taken over). A record under a TempUUID still held is refused with one trace line
    /// and freed: the held entity stays, and the caller places nothing. Null is refused too.
    bool AddSkillEntity(TSkill* skill);
    bool InsertSkillIntoMap(CSkillEntity* entity, int16_t tempUUID);
    CSkillEntity* FindSkillEntity(int16_t tempUUID) const;
    CSkillEntity* FindSkillEntityByIndex(int16_t skillIndex) const;
    std::unique_ptr<CSkillEntity> PopSkillEntity(int16_t tempUUID);
    void ClearSkillEntities();
    size_t GetSkillEntityCount() const { return m_mapSkillEntity.size(); }
    /// Every own skill entity in TempUUID order.
    const std::map<int16_t, std::unique_ptr<CSkillEntity>>& GetSkillEntities() const {
        return m_mapSkillEntity;
    }

    // Equipment, through the server. Each answers 1 when done, 0 when refused.
    /// The local check before an item is put on; a refusal that names a result shows it through the error
    /// window. The entity stays where it is, in the item map, whatever the answer.
    bool CanPutonItem(const CItemEntity& entity, int16_t slot);
    /// Puts the item held on the cursor into an equipment slot: the item that was there takes the held
    /// item's former index and goes back to the carry box.
    int PutonItem(int16_t previousIndex, int16_t slot, int16_t checkSlot);
    /// Takes an item off to a target index; nothing changes unless the request went out.
    int TakeoffItem(TItem* item, int16_t targetIndex);
    /// The weapon's default skill in use.
    int ChooseDefaultSkill();
    /// The skill at a skill-book index (100 to 1000) in use; index 0 is the weapon's default skill. 3 when
    /// the own class cannot hold the skill (the look already shows it).
    int ChooseSkill(int16_t skillIndex);
    /// The weapon of a weapon slot (11 to 14) in hand, with the skill last selected for it.
    int ChooseWeapon(int16_t weaponSlot);
    /// The usable warehouse tabs by the highest level among the account's avatars: the new count when it
    /// was raised, else -1 (below level 40 it falls back to 2).
    int32_t UpdateWarehouseSlots();

    /// Tells the player about a failed request: the windows hear the code, and the error window shows its
    /// message unless it shows one that ends the session.
    void ReportResult(GS_RESULT code);

    /// Set by the screens right before they close the connection themselves.
    void SetClientDisconnect(bool on) { m_bClientDisconnect = on ? 1 : 0; }
    bool IsClientDisconnect() const { return m_bClientDisconnect != 0; }
    bool IsWarpOutFlag() const { return m_bWarpOutFlag != 0; }
    bool IsWarpInFlag() const { return m_bWarpInFlag != 0; }
    void ClearWarpFlags() { m_bWarpOutFlag = m_bWarpInFlag = 0; }
    int32_t GetWarehouseSlots() const { return m_nWarehouseSlots; }
    bool IsPremium() const { return m_bPremium != 0; }
    const COLEDateTime& GetPremiumEndDate() const { return m_PremiumEndDate; }
    /// The placeholder the carry box shows among the item buffs while the account is premium.
    const TItem& GetPremiumItem() const { return m_PremiumItem; }
    /// The account of the last logon and its password, kept for the quick relog; the password is never
    /// logged or shown and is wiped when the game is left.
    void SetLastLogon(const std::string& account, const std::string& password);
    const std::string& GetLastAccount() const { return m_strLastAccount; }
    const std::string& GetLastPassword() const { return m_strLastPassword; }
    void WipeLastPassword();
    void SetQuickRelog(bool on) { m_bQuickRelog = on ? 1 : 0; }
    /// Starts the keep-alive thread of the open connection, unless one already runs for it; the first
    /// heartbeat goes out at once. Disconnect and a lost connection join it.
    void StartKeepAliveOnce();
    void StopConnectionKeepAlive();
    bool IsKeepAliveRunning() const { return m_bKeepAlive; }
    /// Keep-alive threads started so far.
    int32_t GetKeepAliveStarts() const { return m_nKeepAliveStarts; }
    /// The keep-alive thread is joined before the connection closes.
    void Disconnect() override;
    bool IsQuickRelog() const { return m_bQuickRelog != 0; }
    CDiscordManager& GetDiscordManager() { return *m_pDiscord; }
    /// The quest engine of the community windows, which the application installs; reached before one was
    /// installed, the program ends with a message that names it.
    IQuestEngine& GetQuestEngine();
    bool HasQuestEngine() const { return m_pQuestEngine != nullptr; }
    /// Null uninstalls it.
    void SetQuestEngine(IQuestEngine* engine) { m_pQuestEngine = engine; }
    /// The game master's spawn-point markers; they live as long as the client.
    CSpawnList& GetSpawnList() { return m_SpawnList; }
    /// A game master's spawn-edit line, sent as typed; "/reqspawn" empties the spawn list first, so the
    /// server's answers fill it afresh.
    void RequestSpawnEdit(const std::string& line);
    /// Server date minus local date, as the server last reported it.
    const COLEDateTimeSpan& GetServerTimeOffset() const { return m_ServerTimeOffset; }
    /// The time the last time notice named; 0 before one came.
    const COLEDateTime& GetLastTimeNotice() const { return m_LastTimeNotice; }

    // The server-message handlers, by family. A message the client has no use for is answered 0 and changes
    // nothing.
    // Scope: objects entering and leaving view, the server's error and disconnect, channel loads
    // (game_client_scope.cpp).
    GS_RESULT SC_Error(std::int32_t& code) override;
    GS_RESULT SC_Disconnect() override;
    GS_RESULT SC_GetScope_Avatar(std::vector<TAvatar>& avatars) override;
    GS_RESULT SC_GetScope_WorldItem(std::vector<TWorldItem>& worldItems) override;
    GS_RESULT SC_GetScope_Monster(std::vector<TMonster>& monsters) override;
    GS_RESULT SC_AddScope_Avatar(TAvatar& avatar) override;
    GS_RESULT SC_AddScope_WorldItem(TWorldItem& worldItem) override;
    GS_RESULT SC_AddScope_Monster(TMonster& monster) override;
    GS_RESULT SC_DelScope_Object(std::int32_t& objectID) override;
    GS_RESULT SC_DelScope(std::vector<std::int16_t>& ids) override;
    GS_RESULT SC_Object_ZoneID(std::int32_t& objectID, std::int16_t& zoneID) override;
    GS_RESULT SC_Drop_WorldItem(TWorldItem& worldItem, std::int32_t& value) override;
    GS_RESULT SC_Drop_WorldItems(std::vector<TWorldItem>& worldItems, std::int32_t& value) override;
    GS_RESULT SC_GS_List(std::vector<sGS>& servers) override;
    // Reserved and ignored messages (game_client_scope.cpp).
    GS_RESULT SC_GetScope_All(std::vector<TWorldItem>& worldItems, std::vector<TMonster>& monsters,
                              std::vector<TNPC>& npcs) override;
    GS_RESULT SC_GetScope_NPC(std::vector<TNPC>& npcs) override;
    GS_RESULT SC_AddScope_NPC(TNPC& npc) override;
    GS_RESULT SC_Skill_Reserved(std::int16_t& value) override;
    GS_RESULT SC_Item_Reserved(std::int16_t& value) override;
    GS_RESULT SC_GM_Reserved(std::int16_t& value) override;
    GS_RESULT SC_Party_Reserved(std::int32_t& value) override;
    GS_RESULT SC_Guild_Reserved() override;
    GS_RESULT SC_Load_ItemsSkills(std::vector<TItem>& items, std::vector<TSkill>& skills,
                                  std::uint8_t value) override;
    // Combat (game_client_combat.cpp).
    GS_RESULT SC_Avatar_Attack_Result(std::int32_t& monsterID, std::int16_t& attackerMachineID,
                                      float& monsterHP, std::uint8_t& value) override;
    GS_RESULT SC_Avatar_Attack_Results(std::int16_t& attackerMachineID, std::vector<std::int32_t>& monsterIDs,
                                       std::vector<float>& monsterHPs,
                                       std::vector<std::uint8_t>& values) override;
    GS_RESULT SC_Avatar_Damage_Result(std::int32_t& value, std::int32_t& targetID, float& hp,
                                      std::int16_t& damage, std::uint8_t& flag) override;
    GS_RESULT SC_Avatar_Damage_Results(std::int32_t& value, std::vector<std::int32_t>& targetIDs,
                                       std::vector<float>& hps, std::vector<std::int16_t>& damages,
                                       std::vector<std::uint8_t>& flags) override;
    GS_RESULT SC_Monster_Attack_Result(std::int32_t monsterID, float monsterHP, std::uint8_t flag) override;
    GS_RESULT SC_Monster_Attack_Results(std::vector<std::int32_t>& monsterIDs, std::vector<float>& monsterHPs,
                                        std::vector<std::uint8_t>& flags) override;
    GS_RESULT SC_Avatar_Magic_Result(std::int32_t targetID, std::int16_t& kind, float& value,
                                     std::int16_t& damage, std::uint8_t flag) override;
    GS_RESULT SC_Avatar_Magic_Results(std::vector<std::int32_t>& targetIDs, std::int16_t& value1,
                                      std::vector<std::int32_t>& values, std::int16_t& value2,
                                      std::vector<std::uint8_t>& flags) override;
    GS_RESULT SC_Avatar_Buff(std::int32_t targetID, std::int16_t buffType, std::int32_t& skillID,
                             std::int16_t& value1, std::int32_t& value2, std::uint8_t flag) override;
    GS_RESULT SC_Avatar_SetBuff(std::int16_t buffType, std::int32_t& value1, std::int16_t& value2,
                                std::int32_t& value3, std::int16_t& value4) override;
    GS_RESULT SC_Avatar_Levelup(std::int16_t& level) override;
    GS_RESULT SC_Monster_Attack_Avatar(std::int32_t& avatarID, std::int32_t& monsterID, std::int16_t& damage,
                                       float& value) override;
    GS_RESULT SC_Avatar_Hit(std::int32_t targetID, std::int16_t kind, std::int16_t damage,
                            float value) override;
    GS_RESULT SC_Monster_Die(std::int32_t& monsterID) override;
    GS_RESULT SC_Monster_State(std::int32_t& monsterID) override;
    GS_RESULT SC_Avatar_Die(std::uint64_t& exp) override;
    GS_RESULT SC_OtherAvatar_Die(std::uint16_t& machineID) override;
    // Other avatars and movement (game_client_avatars.cpp).
    GS_RESULT SC_OtherAvatar_Move(std::uint16_t& machineID, CDRVector& movement, std::int16_t& aniID,
                                  std::int32_t& value) override;
    GS_RESULT SC_OtherAvatar_ChangeAppearance(std::uint16_t& machineID, std::int16_t& element,
                                              std::int32_t& itemID) override;
    GS_RESULT SC_OtherAvatar_ChooseWeapon(std::uint16_t& machineID, std::int16_t& weaponIndex) override;
    GS_RESULT SC_OtherAvatar_ChangeName(std::uint16_t& machineID, CString& name) override;
    GS_RESULT SC_Monster_Move(std::int32_t& monsterID, CDRVector& movement, std::int16_t& aniID,
                              std::int32_t& value) override;
    GS_RESULT SC_Avatar_Pos(CNTVector& position) override;
    GS_RESULT SC_OtherAvatar_State(std::int32_t avatarID, std::uint32_t stateBits) override;
    GS_RESULT SC_OtherAvatar_PKIndex(std::int32_t avatarID, std::int16_t pkIndex) override;
    GS_RESULT SC_Avatar_GuildInfo(std::int32_t avatarID, std::int32_t guildID, CString& guildName) override;
    GS_RESULT SC_OtherAvatar_Premium_Status(std::uint16_t& machineID, std::uint8_t premium) override;
    // Chat, notices and events (game_client_chat.cpp).
    GS_RESULT SC_Event_Time(COLEDateTime serverTime) override;
    GS_RESULT SC_Event_Push(std::uint64_t frameTimeStamp) override;
    GS_RESULT SC_OtherAvatar_Chat(std::uint16_t& machineID, CQuvCharString<200>& text) override;
    GS_RESULT SC_Wisper_Chat(std::int32_t& senderID, CQuvCharString<200>& text) override;
    GS_RESULT SC_Wisper_Chat_Wide(std::int32_t& value, CQuvCharString<20>& senderName,
                                  CQuvCharString<200>& text) override;
    GS_RESULT SC_Chat_To_Party(std::int32_t& senderID, CString& text) override;
    GS_RESULT SC_Shout(CString& name, CString& text) override;
    GS_RESULT SC_Big_Shout(std::int16_t& serverID, CString& name, CString& text) override;
    GS_RESULT SC_Chat_Result(std::uint8_t& result) override;
    GS_RESULT SC_Information(std::uint8_t& kind, CString& text) override;
    GS_RESULT SC_Event_Increase_MonsterKilledCount(std::int16_t& count) override;
    GS_RESULT SC_Event_Occurrence(std::int16_t eventID, CNTVector& position) override;
    GS_RESULT SC_Event_Notice(std::uint16_t notice) override;
    GS_RESULT SC_Event_Trade_NPC(std::uint8_t value, std::vector<std::int32_t>& list) override;
    GS_RESULT SC_Event_NPC_Trade_Response(CString& text) override;
    GS_RESULT SC_Show_Message(CString& text) override;
    GS_RESULT SC_Information_Color(CString& text, std::uint32_t& color) override;
    GS_RESULT SC_Guild_Chat(CString& name, CQuvCharString<200>& text) override;
    GS_RESULT SC_Guild_Invite_Reject(CString& name) override;
    GS_RESULT SC_Time_Notice(COLEDateTime& date, std::uint8_t& flag) override;
    // Private data and parameters (game_client_priv_data.cpp).
    GS_RESULT SC_UpdatePrivData(TPrivData& privData) override;
    GS_RESULT SC_Update_Gold(struct_Update_Gold& gold) override;
    GS_RESULT SC_UpdatePrivData_ExpUp(std::uint8_t& kind, std::uint64_t& exp) override;
    GS_RESULT SC_UpdatePrivData_Param(std::int16_t& value1, std::int16_t& value2, std::int32_t& value3,
                                      std::int16_t& value4, std::int32_t& value5, std::int32_t& value6,
                                      std::int32_t& value7, std::int32_t& value8, std::int32_t& value9,
                                      std::int32_t& value10) override;
    GS_RESULT SC_UpdatePrivData_Guage(float& hp, float& mp, float& sp) override;
    GS_RESULT SC_Update_Skill_Exp(std::int16_t& skillIndex, std::int32_t exp) override;
    GS_RESULT SC_Item_Expired(std::int16_t& tempUUID, std::int32_t value) override;
    GS_RESULT SC_UI_ResetKiSystem(std::int16_t& atkReDivision, std::int16_t& defReDivision,
                                  std::int16_t& intellectReDivision, float& hp, float& mp,
                                  float& sp) override;
    GS_RESULT SC_IncParameter(std::int16_t& statistic, std::int16_t& value, std::int16_t& points) override;
    GS_RESULT SC_UpdatePrivData_ParamUp(std::int16_t& which, std::int32_t& amount) override;
    GS_RESULT SC_Avatar_Modify(TAvatar& avatar) override;
    GS_RESULT SC_Avatar_Reload(TAvatar& avatar, TPrivData& privData, std::vector<TItem>& items,
                               std::vector<TSkill>& skills) override;
    GS_RESULT SC_Premium_Status(std::uint8_t premium, COLEDateTime endDate) override;
    GS_RESULT SC_Update_Lune(std::int32_t lune) override;
    // Items, goods and skills (game_client_items.cpp).
    GS_RESULT SC_PickupItem(std::int32_t& worldItemID, TItem& item) override;
    GS_RESULT SC_Get_Gold(std::int32_t& worldItemID, std::uint64_t& gold) override;
    GS_RESULT SC_DropItem(std::int16_t& tempUUID) override;
    GS_RESULT SC_Use_Item(std::int16_t& tempUUID) override;
    GS_RESULT SC_RepairItem(std::int16_t& tempUUID, std::uint64_t& gold) override;
    GS_RESULT SC_PickupSkill(std::int32_t& value, TSkill& skill) override;
    GS_RESULT SC_DropSkill(std::int16_t& tempUUID) override;
    GS_RESULT SC_Refine_Success(std::int16_t machineID) override;
    GS_RESULT SC_Lose_Items(std::vector<std::int16_t>& tempUUIDs, std::int32_t gold) override;
    GS_RESULT SC_Give_Items(std::vector<TItem>& items, std::uint64_t& gold, CString& text) override;
    GS_RESULT SC_Load_Items(std::vector<TItem>& items, std::uint8_t value) override;
    GS_RESULT SC_Load_Skills(std::vector<TSkill>& skills, std::uint8_t value) override;
    GS_RESULT SC_Load_Goods(std::vector<TGoods>& goods, std::uint8_t value) override;
    // Game master (game_client_gm.cpp).
    GS_RESULT SC_GM_Move(std::int16_t& zoneID, CNTVector& position) override;
    GS_RESULT SC_GM_Transparent(std::int32_t& avatarID, std::uint8_t& on) override;
    GS_RESULT SC_GM_Purge_Avatar(std::int32_t& value) override;
    GS_RESULT SC_GM_Prohibit_Avatar_Chatting(std::int32_t& minutes) override;
    GS_RESULT SC_GM_Change_Level(TPrivData& privData) override;
    GS_RESULT SC_GM_Give_Skill(TSkill& skill) override;
    GS_RESULT SC_GM_Give_Item(TItem& item) override;
    GS_RESULT SC_GM_Steal_Item(TItem& item) override;
    GS_RESULT SC_GM_Add_Gold(std::uint64_t& gold) override;
    GS_RESULT SC_GM_Spawn_Add(std::int32_t& spawnID, std::int32_t& value, float& x, float& z,
                              std::int32_t& value2) override;
    GS_RESULT SC_GM_Spawn_Delete(float& x, float& z) override;
    // Forwarded to the game windows (game_client_windows.cpp).
    GS_RESULT SC_BuyItem(std::int32_t& itemID, std::int16_t& value1, std::int16_t& value2,
                         std::uint64_t& gold) override;
    GS_RESULT SC_SellItem(std::int16_t& value, std::uint64_t& gold) override;
    GS_RESULT SC_BuySkill(TSkill& skill, std::uint64_t& gold) override;
    GS_RESULT SC_SellSkill(std::int16_t& value, std::uint64_t& gold) override;
    GS_RESULT SC_Use_QuickSlot(struct_QuickItemParam& param) override;
    GS_RESULT SC_EndBarter(std::int32_t& value, std::vector<TItem>& items, std::vector<TSkill>& skills,
                           std::uint64_t& gold, std::int32_t& lune) override;
    GS_RESULT SC_CancelBarter(std::int32_t& value, std::int16_t& reason) override;
    GS_RESULT SC_RequestBarter(std::int32_t& requesterID) override;
    GS_RESULT SC_ResponseBarter(std::int32_t& value1, std::int16_t& value2) override;
    GS_RESULT SC_Dealing(std::int32_t& value1, std::vector<TItem>& items, std::vector<TSkill>& skills,
                         std::uint64_t& gold, std::int32_t& value2) override;
    GS_RESULT SC_Deposit_Item(struct_SC_DepositItemParam& param) override;
    GS_RESULT SC_Deposit_Gold(struct_SC_DepositBankParam& param) override;
    GS_RESULT SC_DrawBankGold(struct_SC_BankParam& param) override;
    GS_RESULT SC_DrawBankItem(struct_SC_BankItemParam& param) override;
    GS_RESULT SC_Item_To_Goods(struct_SC_Goods& goods) override;
    GS_RESULT SC_Skill_To_Goods(struct_SC_Goods& goods) override;
    GS_RESULT SC_Goods_To_Item(struct_GoodsToItem& param) override;
    GS_RESULT SC_Goods_To_Skill(struct_GoodsToSkill& param) override;
    GS_RESULT SC_Get_Catalogue(std::int32_t ownerID, std::vector<TGoods>& goods) override;
    GS_RESULT SC_Buy_GoodsItem(struct_SC_Buy_GoodsItem& param) override;
    GS_RESULT SC_Buy_GoodsSkill(struct_SC_Buy_GoodsSkill& param) override;
    GS_RESULT SC_OtherAvatar_ShopName(std::int32_t& avatarID, CString& shopName) override;
    GS_RESULT SC_OtherAvatar_ShopState(struct_OtherAvatar_ShopState& state) override;
    GS_RESULT SC_Sell_Goods(struct_Sell_Goods& param) override;
    GS_RESULT SC_SellOut_Goods(struct_SC_SellOut_Goods& param) override;
    GS_RESULT SC_Quiz_Quest(struct_SC_Quiz_Quest& reward) override;
    GS_RESULT SC_Quest_Data(struct_SC_Quest_Data& quests) override;
    GS_RESULT SC_Quest_Kill_Count(std::int32_t questID, std::vector<std::uint8_t>& counts) override;
    GS_RESULT SC_Party_Result(std::int32_t code) override;
    GS_RESULT SC_Party_Invite(std::int32_t inviterID) override;
    GS_RESULT SC_Party_Leave(std::int32_t& memberID) override;
    GS_RESULT SC_Party_Break() override;
    GS_RESULT SC_Party_Join(std::vector<CPartyMember>& members) override;
    GS_RESULT SC_Party_AddMember(CPartyMember& member) override;
    GS_RESULT SC_Party_Member_Levelup(std::int32_t& memberID, std::int16_t& level) override;
    GS_RESULT SC_Party_Member_HP(std::int32_t& memberID, float& hp, float& maxHP) override;
    GS_RESULT SC_Party_Member_MP(std::int32_t& memberID, float& mp, float& maxMP) override;
    GS_RESULT SC_Party_Member_Pos(std::int32_t& memberID, CNTVector& position) override;
    GS_RESULT SC_Party_Member_Zone(std::int32_t& memberID, std::int16_t& zoneID) override;
    GS_RESULT SC_Party_Member_Guage(CPartyMemberData& data) override;
    GS_RESULT SC_PK_Request(std::int32_t challengerID, std::int16_t& challengerLevel) override;
    GS_RESULT SC_PK_Response(std::int32_t id, std::uint8_t accepted) override;
    GS_RESULT SC_PK_Member(struct_PK_Member& members) override;
    GS_RESULT SC_PK_Request_Error(std::int16_t& reason) override;
    GS_RESULT SC_PK_Close(std::int32_t textID) override;
    GS_RESULT SC_PK_Betting(struct_PK_Betting& stake) override;
    GS_RESULT SC_PK_Avatar_Ready(std::int32_t id) override;
    GS_RESULT SC_PK_SetTime(std::int16_t option) override;
    GS_RESULT SC_PK_Cancel(std::int32_t id) override;
    GS_RESULT SC_PK_Start(std::vector<CPKMemberData>& fighters) override;
    GS_RESULT SC_PK_End(std::int16_t& result) override;
    GS_RESULT SC_PK_Member_Data(CPKMemberData& data) override;
    GS_RESULT SC_PK_Member_State(std::int32_t id, std::int16_t& state) override;
    GS_RESULT SC_PK_Member_Pos(std::int32_t id, CNTVector& position) override;
    GS_RESULT SC_PK_Member_Zone(std::int32_t id, std::int16_t& zoneID) override;
    GS_RESULT SC_PK_Member_HP(std::int32_t id, float hp, float maxHP) override;
    GS_RESULT SC_PK_Member_MP(std::int32_t id, float mp, float maxMP) override;
    GS_RESULT SC_PK_Member_Levelup(std::int32_t id, std::int16_t level) override;
    GS_RESULT SC_Guild_Invite(CString& inviter, CString& guildName, std::int32_t guildID) override;
    GS_RESULT SC_Guild_Join(struct_Guild_Member& member) override;
    GS_RESULT SC_Guild_Leave(CString& name) override;
    GS_RESULT SC_Guild_MemberPurge(CString& name) override;
    GS_RESULT SC_Guild_Info(std::vector<struct_Guild_Member>& members, struct_Guild_Info& info) override;
    GS_RESULT SC_Guild_Notice(CQuvCharString<200>& notice) override;
    GS_RESULT SC_Guild_Member_State(std::int16_t online, CString& name) override;
    GS_RESULT SC_Guild_Member_Info(CString& name, std::int16_t& value1, std::int16_t& value2,
                                   std::int16_t& value3) override;
    GS_RESULT SC_Guild_Error(std::int32_t reason) override;
    GS_RESULT SC_Guild_Member_Rename(std::int32_t value1, std::int32_t value2, CString& newName,
                                     CString& oldName) override;
    GS_RESULT SC_Friend_List(std::vector<struct_Friend_List>& friends) override;
    GS_RESULT SC_Friend_Info(std::int32_t value1, std::int32_t value2, CString& name, std::int16_t& value3,
                             std::int16_t& value4, std::int16_t& flag) override;

private:
    // The scope handlers' steps for one record (game_client_scope.cpp); the session exists.
    GS_RESULT EnterAvatar(const TAvatar& avatar, uint32_t maxID);
    /// Takes a monster into scope, its HP held to its template's maximum (noted in check).
    GS_RESULT EnterMonster(const TMonster& monster, CWireCheck& check);
    GS_RESULT EnterWorldItem(const TWorldItem& worldItem);
    GS_RESULT PlayDropSound(const TWorldItem& worldItem);

    std::map<int16_t, CAvatarEntity*> m_mapMyAvatar;
    std::map<int16_t, std::unique_ptr<CItemEntity>> m_mapItemEntity;
    std::map<int16_t, std::unique_ptr<CSkillEntity>> m_mapSkillEntity;
    int16_t m_nWorldID = 0;
    uint8_t m_bWarpOutFlag = 0;
    uint8_t m_bWarpInFlag = 0;
    /// Read by the receive thread when the connection ends.
    std::atomic<uint8_t> m_bClientDisconnect{0};
    int32_t m_nWarehouseSlots = 2;
    uint8_t m_bPremium = 0;
    COLEDateTime m_PremiumEndDate;
    TItem m_PremiumItem;
    std::string m_strLastAccount;
    std::string m_strLastPassword;
    uint8_t m_bQuickRelog = 0;
    bool m_bKeepAlive = false;
    int32_t m_nKeepAliveStarts = 0;
    std::unique_ptr<CDiscordManager> m_pDiscord;
    CAvtMySM m_MyAvatarSM;
    IQuestEngine* m_pQuestEngine = nullptr;
    std::unique_ptr<CClientSession> m_pClientSession;
    CAvatarEntity* m_pMyAvatarEntity = nullptr;
    CSessionSpawnHost m_SpawnHost;
    CSpawnList m_SpawnList{m_SpawnHost};
    // Chat, notices and events.
    COLEDateTimeSpan m_ServerTimeOffset;
    COLEDateTime m_LastTimeNotice;
};

/// The game client the application's globals built, or a test's own.
CGameClient& GetGameClient();
