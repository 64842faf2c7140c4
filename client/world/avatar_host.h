#pragma once

#include <cstdint>
#include <string>

#include "client/base/chat_type.h"
#include "client/base/single_object.h"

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

// What an avatar entity takes from the layers above the world, one interface per feature, each behind its
// own installed-or-abort slot: an avatar reaches only the feature it uses, and a test fakes only that one.

/// The session and its entities (looked up again every time: scope messages delete them at any time).
class CAvatarSessionHost {
public:
    virtual ~CAvatarSessionHost() = default;
    virtual bool HasClientSession() = 0;
    /// The connection's machine id: the own avatar's object id.
    virtual uint32_t GetMachineID() = 0;
    /// 1 present and alive, 0 dead, -1 not in the session.
    virtual int GetMonsterAlive(uint32_t id) = 0;
    virtual bool GetMonsterPos(uint32_t id, float pos[3]) = 0;
    virtual CAvatarEntity* FindAvatarEntity(uint32_t id) = 0;
    virtual CAvatarEntity* GetMyAvatarEntity() = 0;
    /// A monster's own particle pool, null when it is not in the session.
    virtual fx::CParticle* GetMonsterParticle(uint32_t id) = 0;
    /// The network library's trace entry point.
    virtual void NetTrace(const std::string& text) = 0;
};

/// The own avatar's attacks: the skill in use (the skill book), the weapon's wear (the inventory), the
/// player-kill time, the requests sent and the attack effects started.
class CAvatarCombatHost {
public:
    virtual ~CAvatarCombatHost() = default;
    virtual bool HasUseSkillEntity() = 0;
    virtual bool IsUseSkillCharged() = 0;
    virtual void ResetUseSkillCharge() = 0;
    /// The inventory's weapon durability.
    virtual void DecWeaponDurability() = 0;
    /// The time of the latest hit on a player.
    virtual void SetLastPvpTime() = 0;
    /// The game client's request proxy; the result is not examined.
    virtual void SendAttack(EAvatarAttackRequest kind, uint32_t target, int32_t weapon, int32_t skill) = 0;
    /// The particle manager starts an effect script as an entity effect from an avatar to a target
    /// (kind 1 avatar, 2 monster; id -1 none).
    virtual void StartEntityEffect(int32_t scriptID, uint32_t from, int32_t target, int32_t kind) = 0;
    /// The picking's attack-started flag, cleared when a motion starts.
    virtual void ClearAttackStarted() = 0;
};

/// How an avatar draws and moves in the scene: the options (config.ini SCENE), the application's state, the
/// frame's step, the keyboard reset on entering a map, the shadow's picture and the splash's emitter.
class CAvatarSceneHost {
public:
    virtual ~CAvatarSceneHost() = default;
    virtual int GetAvatarAttackEffect() = 0;
    virtual int GetShadowOption() = 0;
    virtual int GetLightOption() = 0;
    virtual bool GetStencilOption() = 0;
    virtual bool IsInterfaceHidden() = 0;
    virtual bool IsInGame() = 0;
    virtual float GetFrameTime() = 0;
    /// The keyboard handler's state is reset when the own avatar (re)enters a map.
    virtual void ResetKeyboard() = 0;
    /// The game data's texture bank picture of a name (the shadow's), null while it cannot be had.
    virtual CTexture* GetBankTexture(const std::string& name) = 0;
    /// The particle manager's emitter of an id, placed at a point and started.
    virtual void StartEmitterAt(int32_t emitterID, float x, float y, float z) = 0;
};

/// The name plate: how another avatar stands to the own one, the bars and pictures over it, the balloon.
class CAvatarPlateHost {
public:
    virtual ~CAvatarPlateHost() = default;
    virtual bool GetHPMPBarOption() = 0;
    virtual bool IsGMNickname(const std::string& nickname) = 0;
    virtual bool IsPartyMember(uint32_t avatarID) = 0;
    virtual bool IsDuelOpponent(uint32_t avatarID) = 0;
    /// The party's or the duel's HP bar of an avatar over its plate.
    virtual void DrawPartyHPBar(uint32_t avatarID) = 0;
    virtual void DrawDuelHPBar(uint32_t avatarID) = 0;
    /// The chat box's name filter of a shown name.
    virtual std::string GetChatName(const std::string& name) = 0;
    /// A helper's level (0: none).
    virtual int GetHelperLevel(const std::string& nickname) = 0;
    /// The own avatar's HP and MP with their maxima (the character window).
    virtual void GetOwnBars(int32_t& hp, int32_t& maxHP, int32_t& mp, int32_t& maxMP) = 0;
    /// A picture of the interface folder ("EmGm.shd" ...), null when it cannot be loaded.
    virtual CTexture* LoadPicture(const std::string& name) = 0;
    /// The chat box's display time of a chat type, in seconds.
    virtual float GetBalloonTime(ChatType chatType) = 0;
};

/// The inventory window: the own avatar's weapon and equipment bonuses.
class CAvatarEquipmentHost {
public:
    virtual ~CAvatarEquipmentHost() = default;
    /// The active weapon's item id and kind (0 none).
    virtual int32_t GetActiveWeaponItem() = 0;
    virtual int32_t GetActiveWeaponKind() = 0;
    /// The option id of the owned item in an equipment index (0 none).
    virtual int32_t GetEquipmentOptionID(int32_t equipIndex) = 0;
    /// The item ids in the inventory's group of six further cells and its group of two (0 empty).
    virtual void GetBonusCellItems(int32_t six[6], int32_t two[2]) = 0;
};

/// Sounds (the fx sound manager): sources are ids, -1 none.
class CAvatarSoundHost {
public:
    virtual ~CAvatarSoundHost() = default;
    virtual bool GetEffectSoundOn() = 0;
    virtual bool GetNaturalSoundOn() = 0;
    virtual void StopSound(int32_t source) = 0;
    virtual bool IsAudible(float x, float z) = 0;
    /// A sound by file name: once as an effect sound, or looping at a point as a natural sound.
    virtual void PlayEffectSound(const std::string& name) = 0;
    virtual int32_t PlayNaturalSoundAt(const std::string& name, float x, float y, float z) = 0;
    virtual void MoveSound(int32_t source, float x, float y, float z) = 0;
    virtual int32_t PlaySoundIndex(int32_t index, bool loop, float x, float y, float z) = 0;
};

inline CAvatarSessionHost& GetAvatarSessionHost() {
    return CSingleObject<CAvatarSessionHost>::Get();
}
inline CAvatarCombatHost& GetAvatarCombatHost() {
    return CSingleObject<CAvatarCombatHost>::Get();
}
inline CAvatarSceneHost& GetAvatarSceneHost() {
    return CSingleObject<CAvatarSceneHost>::Get();
}
inline CAvatarPlateHost& GetAvatarPlateHost() {
    return CSingleObject<CAvatarPlateHost>::Get();
}
inline CAvatarEquipmentHost& GetAvatarEquipmentHost() {
    return CSingleObject<CAvatarEquipmentHost>::Get();
}
inline CAvatarSoundHost& GetAvatarSoundHost() {
    return CSingleObject<CAvatarSoundHost>::Get();
}

/// Every feature in one object, for a host (the application's, a test's) that answers them all.
class CAvatarHost : public CAvatarSessionHost,
                    public CAvatarCombatHost,
                    public CAvatarSceneHost,
                    public CAvatarPlateHost,
                    public CAvatarEquipmentHost,
                    public CAvatarSoundHost {};

/// Installs a whole host behind every feature's slot; null uninstalls them all. The host must outlive its
/// installation.
inline void SetAvatarHost(CAvatarHost* host) {
    CSingleObject<CAvatarSessionHost>::Install(host);
    CSingleObject<CAvatarCombatHost>::Install(host);
    CSingleObject<CAvatarSceneHost>::Install(host);
    CSingleObject<CAvatarPlateHost>::Install(host);
    CSingleObject<CAvatarEquipmentHost>::Install(host);
    CSingleObject<CAvatarSoundHost>::Install(host);
}

/// Installs a whole host for the scope and puts every feature's previous one back afterwards.
class CScopedAvatarHost {
public:
    explicit CScopedAvatarHost(CAvatarHost& host)
        : m_Session(host), m_Combat(host), m_Scene(host), m_Plate(host), m_Equipment(host), m_Sound(host) {}

private:
    CScopedInstall<CAvatarSessionHost> m_Session;
    CScopedInstall<CAvatarCombatHost> m_Combat;
    CScopedInstall<CAvatarSceneHost> m_Scene;
    CScopedInstall<CAvatarPlateHost> m_Plate;
    CScopedInstall<CAvatarEquipmentHost> m_Equipment;
    CScopedInstall<CAvatarSoundHost> m_Sound;
};
