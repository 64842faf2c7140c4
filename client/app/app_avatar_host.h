#pragma once

#include "client/base/chat_type.h"
#include "client/engine/texture.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"

/// Every feature avatar entities take from the layers above (session, combat, scene, plate, equipment,
/// sound): one object answers them all and is installed behind each feature's slot.
class CAppAvatarHost : public CAvatarHost {
public:
    bool HasClientSession() override;
    uint32_t GetMachineID() override;
    CAvatarEntity* FindAvatarEntity(uint32_t id) override;
    int GetMonsterAlive(uint32_t id) override;
    bool GetMonsterPos(uint32_t id, float pos[3]) override;
    fx::CParticle* GetMonsterParticle(uint32_t id) override;
    void StartEntityEffect(int32_t scriptID, uint32_t from, int32_t target, int32_t kind) override;
    CAvatarEntity* GetMyAvatarEntity() override;
    void SendAttack(EAvatarAttackRequest kind, uint32_t target, int32_t weapon, int32_t skill) override;
    void NetTrace(const std::string& text) override;
    int GetAvatarAttackEffect() override;
    int GetShadowOption() override;
    int GetLightOption() override;
    bool GetStencilOption() override;
    bool GetHPMPBarOption() override;
    bool GetEffectSoundOn() override;
    bool IsInterfaceHidden() override;
    bool IsInGame() override;
    float GetFrameTime() override;
    void PlayEffectSound(const std::string& name) override;
    int32_t PlayNaturalSoundAt(const std::string& name, float x, float y, float z) override;
    bool GetNaturalSoundOn() override;
    CTexture* GetBankTexture(const std::string& name) override;
    CTexture* LoadPicture(const std::string& name) override;
    void GetOwnBars(int32_t& hp, int32_t& maxHP, int32_t& mp, int32_t& maxMP) override;
    void StopSound(int32_t source) override;
    void DecWeaponDurability() override;
    void MoveSound(int32_t source, float x, float y, float z) override;
    bool IsAudible(float x, float z) override;
    int32_t PlaySoundIndex(int32_t index, bool loop, float x, float y, float z) override;
    void StartEmitterAt(int32_t emitterID, float x, float y, float z) override;
    void ResetKeyboard() override;

    // The skill book, the inventory, the party and the duel: their windows' families.
    bool HasUseSkillEntity() override;
    bool IsUseSkillCharged() override;
    void ResetUseSkillCharge() override;
    void SetLastPvpTime() override;
    bool IsPartyMember(uint32_t avatarID) override;
    bool IsDuelOpponent(uint32_t avatarID) override;
    void DrawPartyHPBar(uint32_t avatarID) override;
    void DrawDuelHPBar(uint32_t avatarID) override;
    int32_t GetActiveWeaponItem() override;
    int32_t GetActiveWeaponKind() override;
    int32_t GetEquipmentOptionID(int32_t equipIndex) override;
    void GetBonusCellItems(int32_t six[6], int32_t two[2]) override;

    void ClearAttackStarted() override;
    /// The game data's privileged-name set, filled from the texture packs.
    bool IsGMNickname(const std::string& nickname) override;
    int GetHelperLevel(const std::string& nickname) override;
    /// "[GM]" in front of a game master's nickname.
    std::string GetChatName(const std::string& name) override;
    /// 15 s for chat type 4, 20 s for type 5, 10 s for the others.
    float GetBalloonTime(ChatType chatType) override;
};
