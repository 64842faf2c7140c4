/*
 * Test helpers that place an avatar on invented game data, answer its questions from tables and
 * record what it asks for. The random source, the host and the game data are each installed when
 * their object is built, so a test creates them before the avatar acts and keeps them in scope
 * while it runs. A test fills the host's public tables, adds motions and avatars through the world
 * object, drives the avatar, and then compares the recorded lists and counters. Requests and
 * sounds end in those lists rather than leaving the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/base/single_object.h"
#include "client/engine/ani.h"
#include "client/fx/particle.h"
#include "client/fx/sound_host.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/game_random.h"
#include "tests/support/neutral_hosts.h"

namespace avatartest {

/// Hands out the draws a test scripts, then repeats the last one.
class ScriptedRandom : public platform::GameRandom {
public:
    // The previous source is read in the initialiser list, before the body installs this one, so
    // the destructor can put it back. Nested instances must therefore end in reverse order of
    // creation.
    explicit ScriptedRandom(std::vector<int> draws)
        : m_Draws(draws.begin(), draws.end()), m_pPrevious(CSingleObject<platform::GameRandom>::Installed()) {
        CSingleObject<platform::GameRandom>::Install(this);
    }
    ~ScriptedRandom() override { CSingleObject<platform::GameRandom>::Install(m_pPrevious); }
    int Next() override {
        // The last draw is never popped, which is what makes it repeat: {3, 5} yields 3, 5, 5 and
        // so on. An empty script yields 0.
        if (m_Draws.size() > 1) {
            const int v = m_Draws.front();
            m_Draws.pop_front();
            return v;
        }
        return m_Draws.empty() ? 0 : m_Draws.front();
    }

private:
    std::deque<int> m_Draws;
    platform::GameRandom* m_pPrevious;
};

/// A request the own avatar sent.
struct SentAttack {
    EAvatarAttackRequest kind;
    uint32_t target;
    int32_t weapon;
    int32_t skill;
    // Member-wise equality lets a test compare the whole list of sent requests with an expected
    // one.
    bool operator==(const SentAttack&) const = default;
};

/// The session, skill book and request proxy as tables; records what the avatar asks of them.
class RecordingAvatarHost : public testsupport::NeutralAvatarHost {
public:
    RecordingAvatarHost() : m_Install(*this) {}

    bool HasClientSession() override { return session; }
    uint32_t GetMachineID() override { return machineID; }
    // Three answers: -1 for an id missing from the table, 1 for a living monster, 0 for a dead
    // one.
    int GetMonsterAlive(uint32_t id) override {
        const auto it = monsters.find(id);
        return it == monsters.end() ? -1 : it->second ? 1 : 0;
    }
    // Whether the monster exists is decided by `monsters` alone. An unknown id returns false and
    // leaves pos untouched, while a known one without an entry in `monsterPos` stands at the
    // origin.
    bool GetMonsterPos(uint32_t id, float pos[3]) override {
        if (!monsters.count(id)) return false;
        const auto it = monsterPos.find(id);
        for (int i = 0; i < 3; ++i)
            pos[i] = it == monsterPos.end() ? 0.0f : it->second[static_cast<size_t>(i)];
        return true;
    }
    fx::CParticle* GetMonsterParticle(uint32_t id) override {
        const auto it = monsterPools.find(id);
        return it == monsterPools.end() ? nullptr : it->second;
    }
    CAvatarEntity* FindAvatarEntity(uint32_t id) override {
        const auto it = avatars.find(id);
        return it == avatars.end() ? nullptr : it->second;
    }
    bool HasUseSkillEntity() override { return hasSkill; }
    bool IsUseSkillCharged() override { return charged; }
    void ResetUseSkillCharge() override { ++chargeResets; }
    void DecWeaponDurability() override { ++durabilityTaken; }
    void SetLastPvpTime() override { ++pvpStamps; }
    void SendAttack(EAvatarAttackRequest kind, uint32_t target, int32_t weapon, int32_t skill) override {
        sent.push_back({kind, target, weapon, skill});
    }
    void NetTrace(const std::string& text) override { traces.push_back(text); }
    void ClearAttackStarted() override { ++attackStartedCleared; }
    int GetAvatarAttackEffect() override { return attackEffect; }
    float GetFrameTime() override { return frameTime; }
    bool GetEffectSoundOn() override { return effectSound; }
    bool IsAudible(float, float) override { return audible; }
    // A looping sound gets the fixed handle 77, which a test can look for in `stopped`; a one-shot
    // gets -1. The index is recorded in both cases.
    int32_t PlaySoundIndex(int32_t index, bool loop, float, float, float) override {
        played.push_back(index);
        return loop ? 77 : -1;
    }
    void StopSound(int32_t source) override { stopped.push_back(source); }
    // Each call becomes one row in the order script, from, target, kind. The cast lets the
    // unsigned id share the row, so an id above the int32_t range shows as negative.
    void StartEntityEffect(int32_t scriptID, uint32_t from, int32_t target, int32_t kind) override {
        effects.push_back({scriptID, static_cast<int32_t>(from), target, kind});
    }
    void StartEmitterAt(int32_t id, float x, float y, float z) override { emitters.push_back({id, x, y, z}); }
    void PlayEffectSound(const std::string& name) override { namedSounds.push_back(name); }
    int GetShadowOption() override { return shadow; }
    int GetLightOption() override { return light; }

    bool session = true;
    uint32_t machineID = 7;
    std::map<uint32_t, bool> monsters;
    std::map<uint32_t, std::array<float, 3>> monsterPos;
    std::map<uint32_t, fx::CParticle*> monsterPools;
    std::map<uint32_t, CAvatarEntity*> avatars;
    bool hasSkill = false;
    bool charged = false;
    int chargeResets = 0;
    int durabilityTaken = 0;
    int pvpStamps = 0;
    int attackStartedCleared = 0;
    int attackEffect = 1;
    float frameTime = 1.0f / 60.0f;
    bool effectSound = false;
    bool audible = true;
    int shadow = 4;
    int light = 3;
    std::vector<SentAttack> sent;
    std::vector<std::string> traces;
    std::vector<int32_t> played;
    std::vector<int32_t> stopped;
    std::vector<std::vector<int32_t>> effects;
    struct Emitter {
        int32_t id;
        float x, y, z;
    };
    std::vector<Emitter> emitters;
    std::vector<std::string> namedSounds;

private:
    // Declared last, so it is built after the tables above are ready and destroyed before they
    // are.
    CScopedAvatarHost m_Install;
};

/// Game data with synthetic animation sets and templates, installed for the test, and avatars on it.
class AvatarWorld {
public:
    AvatarWorld() : m_Install(m_Data) {}

    /// A set of `frames` frames for `bones` bones under the key; every key is the rest pose.
    CAni& AddSet(int32_t key, int32_t frames, int32_t bones = 1) {
        auto set = std::make_unique<CAni>();
        set->m_nTrackCount = bones;
        set->m_nFrameCount = frames;
        set->m_Tracks.resize(static_cast<size_t>(bones));
        for (AniTrack& t : set->m_Tracks) {
            t.m_Positions.resize(static_cast<size_t>(frames));
            t.m_Rotations.resize(static_cast<size_t>(frames));
            // Only w is set here; the positions and the other rotation parts keep the values that
            // resize gave them.
            for (auto& q : t.m_Rotations) q.w = 1.0f;
        }
        // The reference is taken before the pointer is moved into the map. Adding a set under a
        // key already in use replaces the earlier one.
        CAni& out = *set;
        m_Data.m_AvatarResource.m_Animations[key] = std::move(set);
        return out;
    }
    // The key serves as the template's id and also forms its file name, so key 12 gives
    // "ani12.ani".
    CAniTemplate& AddTemplate(int32_t key, int16_t playOnce = 0) {
        auto t = std::make_unique<CAniTemplate>();
        t->m_nID = key;
        const std::string name = "ani" + std::to_string(key) + ".ani";
        t->m_strName = name;  // the store keeps its own copy
        t->m_nPlayOnce = playOnce;
        CAniTemplate& out = *t;
        m_Data.m_AniTemplates.Add(std::move(t));
        return out;
    }
    /// Set and template together.
    CAniTemplate& AddMotion(int32_t key, int32_t frames, int16_t playOnce = 0, int32_t bones = 1) {
        // Both halves share the key, which is what ties a template to its frames.
        AddSet(key, frames, bones);
        return AddTemplate(key, playOnce);
    }

    /// An avatar of template 1 with object id `id` and a weapon of kind `weapon` (no item template).
    std::unique_ptr<CAvatarEntity> MakeAvatar(uint32_t id, int32_t weapon = 11, bool own = false) {
        // The records made below are handed to the avatar as raw pointers and are not deleted
        // here.
        auto avatar = std::make_unique<CAvatarEntity>();
        auto* record = new TAvatar();
        record->SetID(id);
        record->SetAvatarTemplateID(1);
        record->SetAppearance(std::vector<int32_t>(12, 0));
        // Appearance slot 11 carries the weapon as kind * 10000 + 1, so the default kind 11 is
        // stored as 110001. The other eleven slots stay 0.
        record->SetAppearanceElement(11, weapon * 10000 + 1);
        avatar->SetTAvatar(record);
        // Only the own avatar gets private data, and its weapon index matches the kind written
        // into the appearance.
        if (own) {
            auto* priv = new TPrivData();
            priv->SetUseWeaponIndex(static_cast<int16_t>(weapon));
            avatar->SetTPrivData(priv);
        }
        return avatar;
    }

    CGameData& Data() { return m_Data; }

private:
    // The order of these members matters: the sound host must exist before the game data that is
    // built on it, and the data before its installation. Destruction runs the other way round.
    testsupport::NeutralSoundHost m_SoundHost;
    CGameData m_Data{m_SoundHost};
    CScopedInstall<CGameData> m_Install;
    testsupport::ScopedEventSystem m_Events;
};

}  // namespace avatartest
