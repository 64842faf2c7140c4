/*
 * Hand-filled versions of the effect system's host and owner interfaces. A test puts owners into
 * the map under their kind and id, sets their fields directly, and reads back the requested sounds
 * in call order.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/fx/effect_host.h"

namespace testsupport {

/// An entity effects can follow, moved by hand.
class FakeEffectOwner : public fx::CEffectOwner {
public:
    OPENGLVECTOR3 GetEffectPos() const override { return pos; }
    int32_t GetTargetKind() const override { return targetKind; }
    int32_t GetTargetID() const override { return targetId; }
    int32_t GetTargetAvatarID() const override { return targetAvatarId; }
    int32_t GetTargetMonsterID() const override { return targetMonsterId; }
    bool GetWeaponPoint(OPENGLVECTOR3& out) const override {
        // Written even when the answer is false, so the result alone tells whether the point
        // counts.
        out = weaponPoint;
        return hasWeaponPoint;
    }
    engine::CFixObj* GetWeaponMesh() const override { return weaponMesh; }
    float GetEffectSizeValue() const override { return sizeValue; }

    OPENGLVECTOR3 pos;
    int32_t targetKind = 0, targetId = -1, targetAvatarId = -1, targetMonsterId = -1;
    OPENGLVECTOR3 weaponPoint;
    bool hasWeaponPoint = false;
    // Not owned: the mesh must outlive its use here.
    engine::CFixObj* weaponMesh = nullptr;
    float sizeValue = 0;
};

/// A client session of hand-made entities that records the sounds it is asked to play.
class FakeEffectHost : public fx::CEffectHost {
public:
    bool HasSession() const override { return session; }
    const fx::CEffectOwner* FindOwner(int32_t kind, int32_t id) const override {
        const auto it = owners.find({kind, id});
        // Points into the map, so it stays valid while other owners are added, until this entry is
        // erased. The session flag plays no part in the lookup.
        return it == owners.end() ? nullptr : &it->second;
    }
    void PlayEffectSound(const std::string& name) override { sounds.push_back(name); }
    void PlaySoundAt(const std::string& name, float x, float y, float z) override {
        // Coordinates lose their fraction toward zero: "boom" at 1.9, -2.5, 3 is recorded as
        // "boom@1,-2,3".
        sounds.push_back(name + "@" + std::to_string(static_cast<int>(x)) + "," +
                         std::to_string(static_cast<int>(y)) + "," + std::to_string(static_cast<int>(z)));
    }

    bool session = true;
    std::map<std::pair<int32_t, int32_t>, FakeEffectOwner> owners;
    std::vector<std::string> sounds;
};

}  // namespace testsupport
