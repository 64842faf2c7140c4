#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client/base/single_object.h"
#include "client/engine/ani.h"
#include "client/fx/sound_host.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/monster_template.h"
#include "client/world/state_event_data.h"
#include "platform/game_random.h"

// Monsters and NPCs with the state-event data, game data and host they need, and synthetic animations.
namespace creaturetest {

/// Records what the creatures ask of the layers above them.
class RecordingCreatureHost : public CCreatureHost {
public:
    bool HasClientSession() override { return session; }
    bool IsHoveredOrTarget(int32_t id) override { return id == hovered; }
    void PlayEventOnEntity(uint32_t entity, int32_t list, int32_t character, int32_t code) override {
        events.emplace_back(entity, list, character, code);
    }
    void StartEntityEffect(int32_t script, int32_t source, int32_t target, const float pos[3]) override {
        effects.push_back({script, source, target, pos[0], pos[1], pos[2]});
    }
    bool IsWaveOn() override { return wave; }
    bool IsAudible(int, int, int) override { return audible; }
    int AddMonsterSound(fx::CSoundOwner*, int id, int x, int, int z) override {
        sounds.push_back({id, x, z, true});
        return nextSlot++;
    }
    int AddSound(int id, int x, int, int z) override {
        sounds.push_back({id, x, z, false});
        return nextSlot++;
    }
    void DelSound(int slot) override { freed.push_back(slot); }
    void AddMark(float x, float y, float z, int32_t amount, int32_t type) override {
        marks.push_back({x, y, z, amount, type});
    }
    CTexture* FindShadowTexture() override { return shadow; }
    void DrawPlateText(const char* text, int x, int y, uint8_t, uint8_t, uint8_t, bool) override {
        texts.push_back({text, x, y});
    }

    struct Sound {
        int id, x, z;
        bool loop;
    };
    struct Mark {
        float x, y, z;
        int32_t amount, type;
    };
    struct Effect {
        int32_t script, source, target;
        float x, y, z;
    };
    struct Text {
        std::string text;
        int x, y;
    };
    bool session = true;
    int32_t hovered = -1;
    bool wave = true;
    bool audible = true;
    int nextSlot = 5;
    CTexture* shadow = nullptr;
    std::vector<std::tuple<uint32_t, int32_t, int32_t, int32_t>> events;
    std::vector<Sound> sounds;
    std::vector<int> freed;
    std::vector<Mark> marks;
    std::vector<Effect> effects;
    std::vector<Text> texts;
};

/// A skeletal animation of one bone standing still at the origin.
inline std::unique_ptr<CAniX> StillAnimation(int32_t frames, int32_t bones = 1) {
    auto ani = std::make_unique<CAniX>();
    ani->m_nFrameCount = frames;
    ani->m_nBoneCount = bones;
    ani->m_Keys.assign(static_cast<size_t>(frames), std::vector<AnimKey>(static_cast<size_t>(bones)));
    ani->m_Parents.assign(static_cast<size_t>(bones), -1);
    for (auto& frame : ani->m_Keys)
        for (AnimKey& k : frame) Mat4Identity(k.m_Matrix);
    return ani;
}

/// An event record: a play mode, its length and the follow-up codes.
inline CStateEvent Event(int32_t code, CAniX* ani, int32_t mode, float length,
                         std::vector<int32_t> next = {}) {
    CStateEvent e;
    e.m_nCode = code;
    e.m_pAni = ani;
    e.m_nPlayMode = mode;
    e.m_fPlayLength = length;
    e.m_fFrameRate = 10.0f;
    e.m_FollowUps = std::move(next);
    return e;
}

/// The state-event data, game data, seeded game random and recording host of one test.
class CreatureWorld : public ::testing::Test {
protected:
    static constexpr int16_t kWolf = 7;
    static constexpr int16_t kMerchant = 3;

    CreatureWorld() {
        game_srand(1234);
        auto wolf = std::make_unique<CMonsterTemplate>();
        wolf->m_nTemplateID = kWolf;
        wolf->m_strName = "Grey Wolf";
        wolf->m_nNameColor = 1;
        wolf->m_fMaxHP = 200.0f;
        wolf->m_fMoveCycle = 2.0f;
        m_data.m_MonsterTemplates.AddMonsterTemplate(std::move(wolf));
    }
    ~CreatureWorld() override { game_srand(1); }

    /// The monster character of the wolf, model kind 0, box 20 x 40 x 20.
    CStateCharacter& WolfCharacter() {
        CStateCharacter c;
        c.m_nID = kWolf;
        c.m_fHeight = 40.0f;
        c.m_vBoxMin[0] = -10;
        c.m_vBoxMax[0] = 10;
        c.m_vBoxMax[1] = 40;
        c.m_vBoxMin[2] = -10;
        c.m_vBoxMax[2] = 10;
        return m_events.AddCharacter(CStateEventData::kMonsterList, c);
    }
    CStateCharacter& MerchantCharacter() {
        CStateCharacter c;
        c.m_nID = kMerchant;
        c.m_fHeight = 100.0f;
        c.m_vBoxMin[0] = -20;
        c.m_vBoxMax[0] = 20;
        c.m_vBoxMax[1] = 100;
        c.m_vBoxMin[2] = -10;
        c.m_vBoxMax[2] = 10;
        return m_events.AddCharacter(CStateEventData::kNpcList, c);
    }
    CAniX* Ani(int32_t frames) {
        m_anis.push_back(StillAnimation(frames));
        return m_anis.back().get();
    }

    fx::CSoundHost m_soundHost;
    CGameData m_data{m_soundHost};
    CScopedInstall<CGameData> m_dataScope{m_data};
    CStateEventData m_events;
    CScopedInstall<CStateEventData> m_eventScope{m_events};
    RecordingCreatureHost m_host;
    CScopedCreatureHost m_hostScope{m_host};
    std::vector<std::unique_ptr<CAniX>> m_anis;
};

}  // namespace creaturetest
