#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/nt_vector.h"
#include "netlib/small_records.h"

class CQuestObject;
class IMinimapCanvas;

// The community and quest windows as the session's handlers see them. Each window class of the windows
// layer implements its interface.

/// The party window (24): the own party's six member slots.
class IParty {
public:
    virtual ~IParty() = default;
    virtual void ClearParty() = 0;
    /// Each frame: the members' HP and MP estimates recover by the frame's seconds until the server's next
    /// gauge message.
    virtual void UpdateGauges(float seconds) = 0;
    /// The avatar occupies one of the six member slots.
    virtual bool IfMyPartyMember(int32_t avatarID) = 0;
    /// A member's HP bar over its name plate, in the model view of the plate.
    virtual void DrawMemberHPBar(int32_t avatarID) = 0;
    virtual bool IsMemberName(const CString& name) = 0;
    /// The member's name; "NULL" for an avatar that is no member.
    virtual CString GetMemberName(int32_t avatarID) = 0;
    virtual void UpdateMemberHP(int32_t avatarID, int32_t monsterID, int32_t damage, float hp) = 0;
    virtual void UpdateMyLevel() = 0;
    virtual void OnPartyResult(int32_t code) = 0;
    virtual void OnInvite(int32_t inviterID) = 0;
    /// The member of the id leaves; an id that is no member changes nothing.
    virtual void OnMemberLeave(int32_t memberID) = 0;
    virtual void BreakParty() = 0;
    virtual void SetMemberList(std::vector<CPartyMember>& members) = 0;
    virtual void AddMember(CPartyMember& member) = 0;
    virtual void OnMemberLevelup(int32_t avatarID, int16_t level) = 0;
    virtual void SetMemberHP(int32_t avatarID, float hp, float maxHP) = 0;
    virtual void SetMemberMP(int32_t avatarID, float mp, float maxMP) = 0;
    virtual void SetMemberPos(int32_t avatarID, CNTVector& position) = 0;
    virtual void SetMemberZone(int32_t avatarID, int16_t zoneID) = 0;
    virtual void SetMemberGuage(CPartyMemberData& data) = 0;
    virtual bool IsInParty() = 0;
    /// Occupied slots, 0 to 6.
    virtual int32_t GetMemberCount() = 0;
    /// The party's own question box asks the question of this id.
    virtual bool IsAsking(int16_t questionID) = 0;
    /// Remembers the invited avatar and sends the invitation.
    virtual bool RequestMakeParty(int32_t avatarID) = 0;
    /// The members on the minimap while it draws.
    virtual void DrawMiniMapMarks(IMinimapCanvas& map) = 0;
};

/// One member of the guild member page, found by name (exact, case-sensitive).
struct CGuildMemberEntry {
    /// Kept, not shown; -1 until the member's information arrives.
    int32_t m_nValue = -1;
    /// The map the member is on; -1 until the member's information arrives.
    int32_t m_nWorldID = -1;
    CString m_strName;
    uint8_t m_bOnline = 0;
    /// 1000 the master, 1 a member.
    int32_t m_nRank = 1;
};

/// The guild window (3) with its member page.
class IGuild {
public:
    virtual ~IGuild() = default;
    /// Resets the guild values.
    virtual void ClearGuild() = 0;
    virtual void SetGuildInfo(std::vector<struct_Guild_Member>& members, struct_Guild_Info& info) = 0;
    virtual void OnInvite(const CString& inviter, const CString& guildName, int32_t guildID) = 0;
    virtual void OnJoin(struct_Guild_Member& member) = 0;
    virtual void OnLeave(const CString& name) = 0;
    virtual void OnMemberPurge(const CString& name) = 0;
    virtual void OnGuildError(int32_t code) = 0;
    /// The guild notice text the window shows.
    virtual void SetNoticeText(const CString& text) = 0;
    // The member page.
    /// Every entry of the name goes online (flag non-zero) or offline.
    virtual void SetMemberState(int16_t flag, const CString& name) = 0;
    /// The entry of the name, or null.
    virtual CGuildMemberEntry* FindMember(const CString& name) = 0;
    /// Every entry of the old name takes the new one.
    virtual void RenameMember(const CString& oldName, const CString& newName) = 0;
    // The answers to the window's questions.
    virtual void RequestLeave() = 0;
    virtual void RequestNotice() = 0;
    /// The invitation accepted or declined.
    virtual void AnswerInvite(bool accept) = 0;
    virtual void RequestMemberPurge() = 0;
    // What the guild chat commands ask and set.
    /// The guild's information arrived.
    virtual bool IsKnown() = 0;
    virtual bool IsMaster() = 0;
    /// The master named by the stored guild information.
    virtual CString GetMasterName() = 0;
    /// Sends the invitation; false (and no request) when the member list is full.
    virtual bool Invite(const CString& name) = 0;
    virtual void SetLastInvited(const CString& name) = 0;
    virtual void SetSelectedMember(const CString& name) = 0;
    /// False (nothing kept) for a notice longer than its field.
    virtual bool SetNoticeToSend(const std::string& text) = 0;
    /// The confirmation question of a purpose (2000 leave, 2001 notice, 2003 removal).
    virtual void AskGuildQuestion(int32_t purpose) = 0;
    /// The stored guild information.
    virtual const struct_Guild_Info& Info() const = 0;
};

/// One entry of the friend list or the block list.
struct CFriendEntry {
    int32_t m_nID = -1;
    /// Kept, not shown.
    int16_t m_nStatus = 0;
    /// Where the friend is; -1 until a status arrives.
    int16_t m_nWorldID = -1;
    int32_t m_nKey1 = 0;
    int32_t m_nKey2 = 0;
    CString m_strName;
    bool m_bOnline = false;
};

/// The friend list (2): list 0 friends, list 1 blocked names.
class IFriendList {
public:
    virtual ~IFriendList() = default;
    /// Empties both lists.
    virtual void ClearList() = 0;
    virtual bool IsBlocked(const CString& name) = 0;
    /// False when that list is full.
    virtual bool AddFriend(const struct_Friend_List& record, int16_t list) = 0;
    virtual CFriendEntry* FindFriend(const CString& name, int16_t list) = 0;
    /// Every friend whose two keys match and whose name differs takes the name.
    virtual void RenameFriend(int32_t key1, int32_t key2, const CString& name) = 0;
    /// The answer to the window's delete question.
    virtual void RequestDelete() = 0;
    /// Asks the server to list the name and waits for its answer; true when it was listed.
    virtual bool RequestInsert(const CString& name, int16_t list) = 0;
    /// The list holds 70 names or more.
    virtual bool IsFull(int16_t list) = 0;
    virtual bool IsShow() = 0;
    /// 1 keeps the inventory open.
    virtual bool Close(bool keep) = 0;
    /// The name the player chose in the list.
    virtual const CString& SelectedName() const = 0;
};

/// The avatar actions window (10).
class IAvatarRelaction {
public:
    virtual ~IAvatarRelaction() = default;
    virtual bool IsShow() = 0;
    virtual void SetTargetAvatar(int32_t avatarID) = 0;
    /// Not while the exit window is shown.
    virtual void Open() = 0;
    /// A coordinate below 0 keeps the old value.
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    /// The hot key of an action on the target avatar.
    virtual void RelationAction(char key) = 0;
};

/// The NPC service window (15).
class INpcInterface {
public:
    virtual ~INpcInterface() = default;
    virtual void Open(int32_t npcTemplateID) = 0;
    virtual void SetEventTradeList(uint8_t value, std::vector<int32_t>& list) = 0;
    /// The own avatar is too far from the NPC, or the NPC is gone.
    virtual bool IsNpcOutOfRange(int16_t npcID) = 0;
    virtual bool IsShow() = 0;
};

/// The quiz window (27).
class IQuiz {
public:
    /// The quiz set an NPC's talk starts with: only the village NPCs talk (two of them follow the player's
    /// quiz state); -1 for any other.
    static int16_t SetForNpc(int16_t npcID, int16_t quizQuest) {
        switch (npcID) {
            case 1004:
                return quizQuest != 0 ? quizQuest : 100;
            case 1001:
                return 104;
            case 1005:
                return 105;
            case 1006:
                return quizQuest != 0 ? quizQuest : 106;
            default:
                return -1;
        }
    }

    virtual ~IQuiz() = default;
    virtual void OnQuizResult(struct_SC_Quiz_Quest& reward) = 0;
    /// The NPC service window's talk: the NPC, its set, and the window open.
    virtual void StartTalk(int16_t npcID, int16_t setID) = 0;
};

/// The quest engine the game client holds: quest objects from the server's blobs and the quest texts.
/// Every blob is read only within its own bytes, and the parallel lists of a quest record (monsters, kills
/// and party flags; reward items and counts) are walked only as far as the shortest of them.
class IQuestEngine {
public:
    virtual ~IQuestEngine() = default;
    /// Removes every quest object; the texts stay.
    virtual void ClearObjects() = 0;
    /// Kind 0 the definitions blob, kind 2 the progress blob.
    virtual void Load(int32_t kind, std::vector<stQuestData> quests, std::vector<uint8_t> blob) = 0;
    /// One object from a blob; empty when the kind or the blob makes none.
    virtual std::shared_ptr<CQuestObject> CreateQuestObject(int32_t kind,
                                                            const std::vector<uint8_t>& bytes) = 0;
    /// Merges the object into the held ones and refreshes the windows; an empty one does nothing.
    virtual void Update(std::shared_ptr<CQuestObject> object) = 0;
};
