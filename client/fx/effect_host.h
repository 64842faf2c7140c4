#pragma once

#include <cstdint>
#include <string>

#include "client/base/single_object.h"
#include "client/engine/math_lib.h"

namespace engine {
class CFixObj;
}  // namespace engine

namespace fx {

/// The owner kinds of effects and their targets.
inline constexpr int32_t kEffectAvatar = 1;
inline constexpr int32_t kEffectMonster = 2;
inline constexpr int32_t kEffectNpc = 3;

/// An entity that effects follow. Emitters keep only its kind and id and ask for it again on every move,
/// so an entity that leaves scope is simply not found; nothing keeps its address.
class CEffectOwner {
public:
    virtual OPENGLVECTOR3 GetEffectPos() const = 0;
    /// An avatar's target: kind 1 a monster, 2 an avatar, anything else none.
    virtual int32_t GetTargetKind() const { return 0; }
    virtual int32_t GetTargetID() const { return -1; }
    /// A monster's targets: the avatar (-1 none) and the monster it attacks.
    virtual int32_t GetTargetAvatarID() const { return -1; }
    virtual int32_t GetTargetMonsterID() const { return -1; }
    /// An avatar's weapon point (the second point of its newest weapon sample), from its position; false
    /// when it has none.
    virtual bool GetWeaponPoint(OPENGLVECTOR3& /*out*/) const { return false; }
    /// An avatar's weapon mesh, or null.
    virtual engine::CFixObj* GetWeaponMesh() const { return nullptr; }
    /// A monster's size value of its state-event record; 3D effects aim at 0.7 of it above the monster.
    virtual float GetEffectSizeValue() const { return 0; }

protected:
    ~CEffectOwner() = default;
};

/// What the effect system and the 3D emitters take from the game: the client session's entities and the
/// effect sounds. The application installs its own; an emitter or effect system handed none uses it.
class CEffectHost {
public:
    virtual ~CEffectHost() = default;
    virtual bool HasSession() const = 0;
    /// The entity of that kind and id in scope, or null.
    virtual const CEffectOwner* FindOwner(int32_t kind, int32_t id) const = 0;
    /// A one-shot effect sound at the own avatar, when the effect-sound switch is on.
    virtual void PlayEffectSound(const std::string& name) = 0;
    /// A one-shot effect sound at a world position (the sound manager checks the switch itself).
    virtual void PlaySoundAt(const std::string& name, float x, float y, float z) = 0;
};

/// The installed effect host; using it before one was installed is a fault of the start-up order.
inline CEffectHost& GetEffectHost() {
    return CSingleObject<CEffectHost>::Get();
}

}  // namespace fx
