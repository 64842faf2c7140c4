#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/world/avatar_host.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/game_data_files.h"
#include "client/world/map_services.h"
#include "client/world/picking.h"
#include "tests/support/neutral_fx_hosts.h"

// Hosts that answer as an empty world: no game, no session, nothing found, nothing played or drawn. Tests
// that need a host but not its answers use them, and fakes that answer a few methods derive from them.
namespace testsupport {

/// The game data's own files without an application above them: no heartbeat, map window or camera to
/// reach, no world the server placed an avatar in, and the camera distance a scene starts with.
class NeutralGameDataFiles : public CGameDataFiles {
public:
    using CGameDataFiles::CGameDataFiles;
    void KeepAlive() override {}
    void SetMapInfo(int) override {}
    int GetEnterWorldID() override { return 0; }
    void OnWorldLoaded() override {}
    float GetCameraDistance() override { return 960.0f; }
};

/// A client session that places no NPC; no effect texture, sound or game-data bank; frame step 0, Light 2,
/// the camera at the origin.
class NeutralMapServices : public CMapServices {
public:
    bool HasClientSession() override { return true; }
    void CreateNPCEntity(const CObject&) override {}
    CTexture* GetEffectTexture(const std::string&) override { return nullptr; }
    CTextureBank* GetGameTextureBank() override { return nullptr; }
    float GetFrameStep() override { return 0.0f; }
    int FindEffectSound(const std::string&) override { return -1; }
    int GetLightSetting() override { return 2; }
    void GetCamera(float eye[3], float lookAt[3]) override {
        for (int i = 0; i < 3; ++i) eye[i] = lookAt[i] = 0.0f;
    }
};

/// No session, nothing hovered, no sound, no effects, Light 2.
class NeutralCreatureHost : public CCreatureHost {
public:
    bool HasClientSession() override { return false; }
    bool IsHoveredOrTarget(int32_t) override { return false; }
    CAvatarEntity* FindAvatarEntity(int32_t) override { return nullptr; }
    CMonsterEntity* FindMonsterEntity(int32_t) override { return nullptr; }
    bool GetAvatarPos(int32_t, float[3]) override { return false; }
    fx::CParticle* GetAvatarParticles(int32_t) override { return nullptr; }
    fx::CParticle* GetWorldParticles() override { return nullptr; }
    const CEffectTemplate* FindParticlePreset(int32_t) override { return nullptr; }
    void PlayEventOnEntity(uint32_t, int32_t, int32_t, int32_t) override {}
    void StartEntityEffect(int32_t, int32_t, int32_t, const float[3]) override {}
    bool IsWaveOn() override { return false; }
    bool IsAudible(int, int, int) override { return false; }
    int AddMonsterSound(fx::CSoundOwner*, int, int, int, int) override { return -1; }
    int AddSound(int, int, int, int) override { return -1; }
    void DelSound(int) override {}
    void AddMark(float, float, float, int32_t, int32_t) override {}
    CTexture* FindEffectTexture(const char*) override { return nullptr; }
    CTexture* FindShadowTexture() override { return nullptr; }
    int GetLightSetting() override { return 2; }
    void DrawPlateText(const char*, int, int, uint8_t, uint8_t, uint8_t, bool) override {}
    void ReportFatal(const char*) override {}
};

/// No session, no skill, no party or duel, nothing sent, played or drawn; the options at their defaults.
class NeutralAvatarHost : public CAvatarHost {
public:
    bool HasClientSession() override { return false; }
    uint32_t GetMachineID() override { return 0xFFFFFFFFu; }
    int GetMonsterAlive(uint32_t /*id*/) override { return -1; }
    bool GetMonsterPos(uint32_t /*id*/, float /*pos*/[3]) override { return false; }
    CAvatarEntity* FindAvatarEntity(uint32_t /*id*/) override { return nullptr; }
    bool HasUseSkillEntity() override { return false; }
    bool IsUseSkillCharged() override { return false; }
    void ResetUseSkillCharge() override {}
    void DecWeaponDurability() override {}
    void SetLastPvpTime() override {}
    void SendAttack(EAvatarAttackRequest /*kind*/, uint32_t /*target*/, int32_t /*weapon*/,
                    int32_t /*skill*/) override {}
    void NetTrace(const std::string& /*text*/) override {}
    void StartEntityEffect(int32_t /*scriptID*/, uint32_t /*from*/, int32_t /*target*/,
                           int32_t /*kind*/) override {}
    fx::CParticle* GetMonsterParticle(uint32_t /*id*/) override { return nullptr; }
    void ClearAttackStarted() override {}
    int GetAvatarAttackEffect() override { return 1; }
    int GetShadowOption() override { return 3; }
    int GetLightOption() override { return 2; }
    bool GetStencilOption() override { return false; }
    bool GetHPMPBarOption() override { return false; }
    bool GetEffectSoundOn() override { return false; }
    bool IsInterfaceHidden() override { return false; }
    bool IsInGame() override { return false; }
    float GetFrameTime() override { return 0.0f; }
    CAvatarEntity* GetMyAvatarEntity() override { return nullptr; }
    bool IsGMNickname(const std::string& /*nickname*/) override { return false; }
    bool IsPartyMember(uint32_t /*avatarID*/) override { return false; }
    bool IsDuelOpponent(uint32_t /*avatarID*/) override { return false; }
    void DrawPartyHPBar(uint32_t /*avatarID*/) override {}
    void DrawDuelHPBar(uint32_t) override {}
    std::string GetChatName(const std::string& name) override { return name; }
    int GetHelperLevel(const std::string& /*nickname*/) override { return 0; }
    void GetOwnBars(int32_t& hp, int32_t& maxHP, int32_t& mp, int32_t& maxMP) override {
        hp = maxHP = mp = maxMP = 0;
    }
    CTexture* LoadPicture(const std::string& /*name*/) override { return nullptr; }
    float GetBalloonTime(ChatType chatType) override {
        return chatType == ChatType::kShout ? 15.0f : chatType == ChatType::kBigShout ? 20.0f : 10.0f;
    }
    int32_t GetActiveWeaponItem() override { return 0; }
    int32_t GetActiveWeaponKind() override { return 0; }
    int32_t GetEquipmentOptionID(int32_t /*equipIndex*/) override { return 0; }
    void GetBonusCellItems(int32_t six[6], int32_t two[2]) override {
        for (int i = 0; i < 6; ++i) six[i] = 0;
        two[0] = two[1] = 0;
    }
    void ResetKeyboard() override {}
    void StopSound(int32_t /*source*/) override {}
    bool IsAudible(float /*x*/, float /*z*/) override { return false; }
    void PlayEffectSound(const std::string& /*name*/) override {}
    int32_t PlayNaturalSoundAt(const std::string& /*name*/, float /*x*/, float /*y*/, float /*z*/) override {
        return -1;
    }
    bool GetNaturalSoundOn() override { return false; }
    void StartEmitterAt(int32_t /*emitterID*/, float /*x*/, float /*y*/, float /*z*/) override {}
    CTexture* GetBankTexture(const std::string& /*name*/) override { return nullptr; }
    void MoveSound(int32_t /*source*/, float /*x*/, float /*y*/, float /*z*/) override {}
    int32_t PlaySoundIndex(int32_t /*index*/, bool /*loop*/, float /*x*/, float /*y*/, float /*z*/) override {
        return -1;
    }
};

/// A neutral avatar host installed for its lifetime, for tests that make avatar entities but look at none
/// of what they ask.
class ScopedNeutralAvatarHost : public NeutralAvatarHost {
public:
    ScopedNeutralAvatarHost() : m_Install(*this) {}

private:
    CScopedAvatarHost m_Install;
};

/// The own avatar's machine with no session, no avatar and no skill in use; nothing is sent and revival
/// answers "no reply".
class NeutralMySMHost : public CMySMHost {
public:
    CAvatarEntity* GetMyAvatarEntity() override { return nullptr; }
    bool HasClientSession() override { return false; }
    CMonsterEntity* FindMonster(uint32_t /*id*/) override { return nullptr; }
    CAvatarEntity* FindAvatar(uint32_t /*id*/) override { return nullptr; }
    CWorldItemEntity* FindWorldItem(uint32_t /*id*/) override { return nullptr; }
    bool CheckUseSkillMP() override { return false; }
    bool HasUseSkillEntity() override { return false; }
    bool IsUseSkillCharged() override { return false; }
    void PickupWorldItem(int32_t /*id*/) override {}
    void CloseAllWindows() override {}
    int32_t TakePendingWeapon() override { return -1; }
    void ChooseWeapon(int32_t /*kind*/) override {}
    float GetFrameTime() override { return 0.0f; }
    GS_RESULT BearAgain(int16_t /*worldID*/, CNTVector& /*position*/) override { return 3; }
    void ClearScopeEntities() override {}
    void BearAndEnterSession() override {}
};

/// A neutral own-machine host installed for its lifetime.
class ScopedNeutralMySMHost : public NeutralMySMHost {
public:
    ScopedNeutralMySMHost() : m_Install(*this) {}

private:
    CScopedInstall<CMySMHost> m_Install;
};

/// No session, nothing picked or opened, no skill in use, room for everything; installed for its lifetime.
class ScopedNeutralPickingHost : public CPickingHost {
public:
    ScopedNeutralPickingHost() : m_Install(*this) {}
    bool HasClientSession() override { return false; }
    CAvatarEntity* GetMyAvatar() override { return nullptr; }
    CAvtMySM* GetMyAvatarSM() override { return nullptr; }
    int32_t GetAvatarCount() override { return 0; }
    CAvatarEntity* GetAvatarAt(int32_t /*i*/) override { return nullptr; }
    int32_t GetMonsterCount() override { return 0; }
    CMonsterEntity* GetMonsterAt(int32_t /*i*/) override { return nullptr; }
    int32_t GetWorldItemCount() override { return 0; }
    CWorldItemEntity* GetWorldItemAt(int32_t /*i*/) override { return nullptr; }
    CAvatarEntity* FindAvatar(uint32_t /*id*/) override { return nullptr; }
    CMonsterEntity* FindMonster(uint32_t /*id*/) override { return nullptr; }
    CWorldItemEntity* FindWorldItem(uint32_t /*id*/) override { return nullptr; }
    int32_t GetNpcCount() override { return 0; }
    CNPCEntity* GetNpcAt(int32_t /*i*/) override { return nullptr; }
    CNPCEntity* FindNpc(uint32_t /*id*/) override { return nullptr; }
    bool IsAltDown() override { return false; }
    bool IsShiftDown() override { return false; }
    void SetCursorType(int32_t /*type*/) override {}
    int32_t GetUseSkillAttackType() override { return 0; }
    int32_t GetUseSkillTargetFlags() override { return 0; }
    bool HasUseSkillEntity() override { return false; }
    bool IsBasicAttack() override { return true; }
    bool CheckUseSkillMP() override { return false; }
    bool IsUseSkillCharged() override { return false; }
    void PlayEffectSound(const std::string& /*name*/) override {}
    void AddInfoLine(const std::string& /*text*/, const Rgba& /*rgba*/) override {}
    void AddChatLine(ChatType /*chatType*/, const std::string& /*text*/, const Rgba& /*rgba*/) override {}
    void CloseOtherStore() override {}
    void OpenOtherStore(uint32_t /*avatarID*/) override {}
    void OpenNpcService(int32_t /*npcTemplateID*/) override {}
    void CloseClickPopups() override {}
    void PrintSpawnList(float /*x*/, float /*y*/, float /*z*/) override {}
    void RequestPickup(int32_t /*objectID*/, bool /*skill*/) override {}
    bool IsPartyMember(uint32_t /*id*/) override { return false; }
    bool IsDuelOpponent(uint32_t /*id*/) override { return false; }
    bool IsAvatarActionsShown() override { return false; }
    void OpenAvatarActions(uint32_t /*id*/) override {}
    bool HasRoomFor(int32_t /*templateID*/) override { return true; }
    void ShowErrorText(int32_t /*textID*/) override {}
    void MarkGroundClick(float /*x*/, float /*z*/) override {}
    void NetTrace(const char* /*text*/) override {}

private:
    CScopedInstall<CPickingHost> m_Install;
};

/// Game data with nothing loaded (no template is found), installed for the scope; a test adds templates by
/// hand.
struct ScopedGameData {
    NeutralSoundHost soundHost;
    CGameData data{soundHost};
    CScopedInstall<CGameData> install{data};
};

}  // namespace testsupport
