#pragma once

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/picking.h"

/// Picking with the game client's session and own avatar, the key state, the mouse cursor, the chat box
/// and message list of the scene engine, the windows a click opens and the game client's requests; the
/// skill in use, the party, the duel and the room for a pick-up from their windows' families.
class CAppPickingHost : public CPickingHost {
public:
    bool HasClientSession() override;
    CAvatarEntity* GetMyAvatar() override;
    CAvtMySM* GetMyAvatarSM() override;
    int32_t GetAvatarCount() override;
    CAvatarEntity* GetAvatarAt(int32_t i) override;
    int32_t GetMonsterCount() override;
    CMonsterEntity* GetMonsterAt(int32_t i) override;
    int32_t GetWorldItemCount() override;
    CWorldItemEntity* GetWorldItemAt(int32_t i) override;
    CAvatarEntity* FindAvatar(uint32_t id) override;
    CMonsterEntity* FindMonster(uint32_t id) override;
    CWorldItemEntity* FindWorldItem(uint32_t id) override;
    int32_t GetNpcCount() override;
    CNPCEntity* GetNpcAt(int32_t i) override;
    CNPCEntity* FindNpc(uint32_t id) override;
    bool IsAltDown() override;
    bool IsShiftDown() override;
    void SetCursorType(int32_t type) override;
    void PlayEffectSound(const std::string& name) override;
    void AddInfoLine(const std::string& text, const Rgba& rgba) override;
    void AddChatLine(ChatType chatType, const std::string& text, const Rgba& rgba) override;
    bool IsAvatarActionsShown() override;
    void OpenAvatarActions(uint32_t id) override;
    void CloseOtherStore() override;
    void OpenOtherStore(uint32_t avatarID) override;
    void OpenNpcService(int32_t npcTemplateID) override;
    void CloseClickPopups() override;
    void RequestPickup(int32_t objectID, bool skill) override;
    void PrintSpawnList(float x, float y, float z) override;
    void MarkGroundClick(float x, float z) override;
    int32_t GetUseSkillAttackType() override;
    int32_t GetUseSkillTargetFlags() override;
    bool HasUseSkillEntity() override;
    /// The skill in use is its weapon's basic attack (an id that is a multiple of 100,000; none counts).
    bool IsBasicAttack() override;
    bool CheckUseSkillMP() override;
    bool IsUseSkillCharged() override;
    bool IsPartyMember(uint32_t id) override;
    bool IsDuelOpponent(uint32_t id) override;
    /// An item: the held item goes back to the carry box first, which then needs a place or a stack for it;
    /// a skill: the skill book has a page for it.
    bool HasRoomFor(int32_t templateID) override;
    void ShowErrorText(int32_t textID) override;
    void NetTrace(const char* text) override;
};
