#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client/base/single_object.h"
#include "client/engine/ani.h"
#include "client/fx/event_system.h"
#include "client/fx/sound_host.h"
#include "client/world/creature_draw.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/monster_template.h"
#include "platform/game_random.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/recording_engine_host.h"
#include "tools/fixtures/state_editor_writer.h"

// Monsters and NPCs with the event system, game data and host they need, and synthetic animations.
namespace creaturetest {

/// Records what the creatures ask of the layers above them.
class RecordingCreatureHost : public testsupport::NeutralCreatureHost {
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
inline fx::CEventData Event(int32_t code, CAniX* ani, int32_t mode, float length,
                            std::vector<int32_t> next = {}) {
    fx::CEventData e;
    e.m_nKey = code;
    e.m_pAni = ani;
    e.m_nPlayMode = mode;
    e.m_fLengthFactor = length;
    e.m_fSpeed = 10.0f;
    e.m_NextStates = std::move(next);
    return e;
}

/// Appends a copy of the record to the character's states.
inline fx::CEventData& Add(fx::CCharacter& character, const fx::CEventData& event) {
    character.m_Events.push_back(std::make_unique<fx::CEventData>(event));
    return *character.m_Events.back();
}

/// The event system with the monster and NPC style lists, game data, seeded game random and recording host
/// of one test.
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
        // The two style lists come from a state file, as in the client; the tests add their characters.
        m_events.SetCharItemProp(&m_items);
        fixtures::StateEditorSpec spec;
        spec.lists = {{creature::kMonsterStyleList, "monsters", {}}, {creature::kNpcStyleList, "npcs", {}}};
        const std::vector<uint8_t> bytes = fixtures::WriteStateEditor(spec).Data();
        testsupport::ScopedRecordingEngineHost loadHost;
        EXPECT_TRUE(m_events.LoadStateEditorBytes(bytes, "StateEditor.SEF"));
    }
    ~CreatureWorld() override { game_srand(1); }

    /// The character of an id in a style list, added when the list has none.
    fx::CCharacter& AddCharacter(int32_t list, int32_t id) {
        fx::CStyleListData& l = *m_events.GetStyleListData(list);
        if (fx::CCharacter* c = l.GetCharacter(id)) return *c;
        l.m_Characters.push_back(std::make_unique<fx::CCharacter>());
        l.m_Characters.back()->m_nID = id;
        return *l.m_Characters.back();
    }
    /// A model item of these meshes, linked to the character.
    fx::CCharItem& AddItem(fx::CCharacter& character, const std::vector<std::string>& meshes) {
        auto item = std::make_unique<fx::CCharItem>();
        item->m_nID = static_cast<int32_t>(m_items.m_Items.size()) + 1;
        for (const std::string& mesh : meshes) {
            item->m_Parts.push_back(std::make_unique<fx::CCharItemPart>());
            item->m_Parts.back()->m_strMesh = mesh;
        }
        m_items.m_Items.push_back(std::move(item));
        character.m_Links.push_back({"part", m_items.m_Items.back().get()});
        return *m_items.m_Items.back();
    }
    /// The monster character of the wolf, model kind 0, box 20 x 40 x 20.
    fx::CCharacter& WolfCharacter() {
        fx::CCharacter& c = AddCharacter(creature::kMonsterStyleList, kWolf);
        c.m_fSize = 40.0f;
        c.m_fBoxMin[0] = -10;
        c.m_fBoxMax[0] = 10;
        c.m_fBoxMax[1] = 40;
        c.m_fBoxMin[2] = -10;
        c.m_fBoxMax[2] = 10;
        return c;
    }
    fx::CCharacter& MerchantCharacter() {
        fx::CCharacter& c = AddCharacter(creature::kNpcStyleList, kMerchant);
        c.m_fSize = 100.0f;
        c.m_fBoxMin[0] = -20;
        c.m_fBoxMax[0] = 20;
        c.m_fBoxMax[1] = 100;
        c.m_fBoxMin[2] = -10;
        c.m_fBoxMax[2] = 10;
        return c;
    }
    CAniX* Ani(int32_t frames) {
        m_anis.push_back(StillAnimation(frames));
        return m_anis.back().get();
    }

    testsupport::NeutralSoundHost m_soundHost;
    CGameData m_data{m_soundHost};
    CScopedInstall<CGameData> m_dataScope{m_data};
    fx::CCharItemProp m_items;
    fx::CEventSystem m_events;
    CScopedInstall<fx::CEventSystem> m_eventScope{m_events};
    RecordingCreatureHost m_host;
    CScopedCreatureHost m_hostScope{m_host};
    std::vector<std::unique_ptr<CAniX>> m_anis;
};

}  // namespace creaturetest
