#pragma once

#include <array>
#include <cstddef>

#include "client/fx/effect_host.h"
#include "client/world/avatar_entity.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"

class CAvatarEntity;
class CMonsterEntity;
class CNPCEntity;

/// What the effect system takes from the application: the client session and its entities as the owners
/// and targets of effects, and the effect sounds of the game data's sound manager.
class CAppEffectHost : public fx::CEffectHost {
public:
    bool HasSession() const override;
    /// The avatar (the own one included), monster or NPC of that id in the client session, or null. An
    /// answer stays valid until kOwnerViews further look-ups: an emitter holds its owner and its target
    /// at once, never more, and asks again on every move.
    const fx::CEffectOwner* FindOwner(int32_t kind, int32_t id) const override;
    void PlayEffectSound(const std::string& name) override;
    void PlaySoundAt(const std::string& name, float x, float y, float z) override;

    static constexpr size_t kOwnerViews = 8;

private:
    /// One entity of the session seen as an effect owner.
    class COwnerView : public fx::CEffectOwner {
    public:
        OPENGLVECTOR3 GetEffectPos() const override;
        int32_t GetTargetKind() const override;
        int32_t GetTargetID() const override;
        int32_t GetTargetAvatarID() const override;
        int32_t GetTargetMonsterID() const override;
        bool GetWeaponPoint(OPENGLVECTOR3& out) const override;
        engine::CFixObj* GetWeaponMesh() const override;
        float GetEffectSizeValue() const override;

        CAvatarEntity* m_pAvatar = nullptr;
        CMonsterEntity* m_pMonster = nullptr;
        CNPCEntity* m_pNpc = nullptr;
    };

    mutable std::array<COwnerView, kOwnerViews> m_Views;
    mutable size_t m_nNextView = 0;
};
