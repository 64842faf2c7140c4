#pragma once

#include <cstdint>
#include <string>

class CAvatarEntity;
namespace fx {
class CParticle;
}  // namespace fx
class CTexture;

/// The seven attack requests an own avatar's attack motion sends at its hit point.
enum class EAvatarAttackRequest : int32_t {
    AttackMonster,       // CS_Avatar_AttackMonster (target, weapon)
    SkillAttackMonster,  // CS_Avatar_SkillAttackMonster (target, weapon, skill)
    SkillMagicMonster,   // CS_Avatar_SkillMagicMonster (target, weapon, skill)
    AttackAvatar,        // CS_Avatar_AttackAvatar (target, weapon)
    SkillAttackAvatar,   // CS_Avatar_SkillAttackAvatar (target, weapon, skill)
    SkillMagicAvatar,    // CS_Avatar_SkillMagicAvatar (target, weapon, skill)
    SkillBuffAvatar,     // CS_Avatar_SkillBuffAvatar (target)
};

/// How another avatar stands to the own one, for the colour of its name.
enum class EAvatarRelation : int32_t { None, GameMaster, Own, PartyMember, DuelOpponent, Hovered, Vending };

/// What an avatar entity takes from the layers above the world: the session, the game client's request
/// proxy, the skill book, the party and duel state, the options. The application installs the real one;
/// the base class has no session and sends nothing.
class CAvatarHost {
public:
    virtual ~CAvatarHost() = default;

    // The session and its entities (looked up again every time: scope messages delete them at any time).
    virtual bool HasClientSession() { return false; }
    /// The connection's machine id: the own avatar's object id.
    virtual uint32_t GetMachineID() { return 0xFFFFFFFFu; }
    /// 1 present and alive, 0 dead, -1 not in the session.
    virtual int GetMonsterAlive(uint32_t /*id*/) { return -1; }
    virtual bool GetMonsterPos(uint32_t /*id*/, float /*pos*/[3]) { return false; }
    virtual CAvatarEntity* FindAvatarEntity(uint32_t /*id*/) { return nullptr; }

    // The own avatar's skill in use (the skill book).
    virtual bool HasUseSkillEntity() { return false; }
    virtual bool IsUseSkillCharged() { return false; }
    virtual void ResetUseSkillCharge() {}
    /// The inventory's weapon durability.
    virtual void DecWeaponDurability() {}
    /// The time of the latest hit on a player.
    virtual void SetLastPvpTime() {}
    /// The game client's request proxy; the result is not examined.
    virtual void SendAttack(EAvatarAttackRequest /*kind*/, uint32_t /*target*/, int32_t /*weapon*/,
                            int32_t /*skill*/) {}
    /// The network library's trace entry point.
    virtual void NetTrace(const std::string& /*text*/) {}
    /// The particle manager starts an effect script as an entity effect from an avatar to a target
    /// (kind 1 avatar, 2 monster; id -1 none).
    virtual void StartEntityEffect(int32_t /*scriptID*/, uint32_t /*from*/, int32_t /*target*/,
                                   int32_t /*kind*/) {}
    /// A monster's own particle pool, null when it is not in the session.
    virtual fx::CParticle* GetMonsterParticle(uint32_t /*id*/) { return nullptr; }
    /// The picking's attack-started flag, cleared when a motion starts.
    virtual void ClearAttackStarted() {}

    // Options (config.ini SCENE) and the application's state.
    virtual int GetAvatarAttackEffect() { return 1; }
    virtual int GetShadowOption() { return 3; }
    virtual int GetLightOption() { return 2; }
    virtual bool GetStencilOption() { return false; }
    virtual bool GetHPMPBarOption() { return false; }
    virtual bool GetEffectSoundOn() { return false; }
    virtual bool IsInterfaceHidden() { return false; }
    virtual bool IsInGame() { return false; }
    virtual float GetFrameTime() { return 0.0f; }

    // Name plate: how another avatar stands to the own one.
    virtual CAvatarEntity* GetMyAvatarEntity() { return nullptr; }
    virtual bool IsGMNickname(const std::string& /*nickname*/) { return false; }
    virtual bool IsPartyMember(uint32_t /*avatarID*/) { return false; }
    virtual bool IsDuelOpponent(uint32_t /*avatarID*/) { return false; }
    /// The party's or the duel's HP bar of an avatar over its plate.
    virtual void DrawPartyHPBar(uint32_t /*avatarID*/) {}
    virtual void DrawDuelHPBar() {}
    /// The chat box's name filter of a shown name.
    virtual std::string GetChatName(const std::string& name) { return name; }
    /// A helper's level (0: none).
    virtual int GetHelperLevel(const std::string& /*nickname*/) { return 0; }
    /// The own avatar's HP and MP with their maxima (the character window).
    virtual void GetOwnBars(int32_t& hp, int32_t& maxHP, int32_t& mp, int32_t& maxMP) {
        hp = maxHP = mp = maxMP = 0;
    }
    /// A picture of the interface folder ("EmGm.shd" ...), null when it cannot be loaded.
    virtual CTexture* LoadPicture(const std::string& /*name*/) { return nullptr; }
    /// The chat box's display time of a chat type, in seconds.
    virtual float GetBalloonTime(int chatType) {
        return chatType == 4 ? 15.0f : chatType == 5 ? 20.0f : 10.0f;
    }

    // The inventory window (the own avatar's equipment bonuses).
    /// The active weapon's item id and kind (0 none).
    virtual int32_t GetActiveWeaponItem() { return 0; }
    virtual int32_t GetActiveWeaponKind() { return 0; }
    /// The option id of the owned item in an equipment index (0 none).
    virtual int32_t GetEquipmentOptionID(int32_t /*equipIndex*/) { return 0; }
    /// The item ids in the inventory's group of six further cells and its group of two (0 empty).
    virtual void GetBonusCellItems(int32_t six[6], int32_t two[2]) {
        for (int i = 0; i < 6; ++i) six[i] = 0;
        two[0] = two[1] = 0;
    }
    /// The keyboard handler's state is reset when the own avatar (re)enters a map.
    virtual void ResetKeyboard() {}
    // Sounds (the fx sound manager): sources are ids, -1 none.
    virtual void StopSound(int32_t /*source*/) {}
    virtual bool IsAudible(float /*x*/, float /*z*/) { return false; }
    /// A sound by file name: once as an effect sound, or looping at a point as a natural sound.
    virtual void PlayEffectSound(const std::string& /*name*/) {}
    virtual int32_t PlayNaturalSoundAt(const std::string& /*name*/, float /*x*/, float /*y*/, float /*z*/) {
        return -1;
    }
    virtual bool GetNaturalSoundOn() { return false; }
    /// The particle manager's emitter of an id, placed at a point and started.
    virtual void StartEmitterAt(int32_t /*emitterID*/, float /*x*/, float /*y*/, float /*z*/) {}
    /// The game data's texture bank picture of a name (the shadow's), null while it cannot be had.
    virtual CTexture* GetBankTexture(const std::string& /*name*/) { return nullptr; }
    virtual void MoveSound(int32_t /*source*/, float /*x*/, float /*y*/, float /*z*/) {}
    virtual int32_t PlaySoundIndex(int32_t /*index*/, bool /*loop*/, float /*x*/, float /*y*/, float /*z*/) {
        return -1;
    }
};

CAvatarHost& GetAvatarHost();
/// Null puts the built-in base back; the host must outlive its installation.
void SetAvatarHost(CAvatarHost* host);
