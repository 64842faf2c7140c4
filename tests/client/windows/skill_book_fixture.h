#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/base/key_state.h"
#include "client/gui/gui_host.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/skill_pop_list.h"
#include "client/windows/gui_main_game.h"
#include "client/world/skill_index.h"
#include "platform/string_table.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/client/session/priv_fixture.h"
#include "tests/support/client/base/scoped_settings.h"
#include "tests/support/client/windows/stand_in_main_game.h"
#include "tests/support/patience.h"

namespace skillbooktest {

using privtest::MakeSkill;
using skill_index::SkillPlace;

inline constexpr int32_t kSlash = 1100001;     // class 1, sword digit 1: page 0
inline constexpr int32_t kThrust = 1100002;    // page 0
inline constexpr int32_t kSpin = 1200004;      // digit 2: page 1
inline constexpr int32_t kGeneral = 1500001;   // digit 5: the shared page, placed by its index
inline constexpr int32_t kForeign = 2100003;   // class 2: the shared page too
inline constexpr int32_t kLevelled = 1230001;  // levels up to kLevelledNext
inline constexpr int32_t kLevelledNext = 1230002;
inline constexpr int32_t kTenThousands = 1230000;
inline constexpr uint16_t kReLocateSkill = 6001;
inline constexpr uint16_t kChooseSkill = 6002;
inline constexpr uint16_t kDropSkillRequest = 6006;
inline constexpr uint16_t kDropSkillAnswer = 16018;
inline constexpr uint16_t kSkillExp = 13008;

/// The skill book and bar of a real window manager over the game client connected to the loopback
/// server, with an own avatar of class 1 holding a sword (weapon type 11).
class SkillBookTest : public privtest::PrivTest {
protected:
    void SetUp() override {
        PrivTest::SetUp();
        ASSERT_TRUE(platform::InstallEmbeddedStringTable());
        avatarHost.m_pWindows = &main;
        main.Item().SetData(&itemData);
        main.SetKeyState(&keys);
        guiHost.SetScreen(1360, 768);
        Own().SetLevel(20);
        for (int32_t id :
             {kSlash, kThrust, kSpin, kGeneral, kForeign, kLevelled, kLevelledNext, kTenThousands})
            AddSkill(id, "Skill");
        book.Init();
        bar.Create();
        book.Show(false);
        main.Log().clear();
    }
    void TearDown() override {
        platform::UninstallStringTable();
        avatarHost.m_pWindows = nullptr;
        PrivTest::TearDown();
    }
    CSkillTemplate& AddSkill(int32_t id, const char* name) {
        auto t = std::make_unique<CSkillTemplate>();
        t->m_nSkillID = id;
        t->m_strName = name;
        t->m_strIcon = "skill.shd";
        CSkillTemplate& added = *t;
        data.data.m_SkillProp.AddSkillTemplate(id, std::move(t));
        return added;
    }
    CSkillTemplate& Template(int32_t id) {
        return const_cast<CSkillTemplate&>(*data.data.m_SkillProp.GetSkillTemplate(id));
    }
    /// A learned skill, as the server's skill list adds it.
    TSkill* Learn(int16_t uuid, int32_t id, int16_t index) {
        EXPECT_TRUE(Client().AddSkillEntity(new TSkill(MakeSkill(uuid, id, index))));
        return Client().FindSkillEntity(uuid)->GetSkill();
    }
    CSkillEntity& Entity(int16_t uuid) { return *Client().FindSkillEntity(uuid); }
    int32_t CellID(int32_t page, int32_t cell) { return book.Page(page).GetCellID(cell); }
    /// Lifts the skill of a cell and lets it go over another.
    void Drag(SkillPlace from, SkillPlace to) {
        const GUIPoint a = book.CellPoint(from.page, from.cell);
        book.LButtonUp(a.x, a.y);
        ASSERT_TRUE(main.Item().IsHolding());
        const GUIPoint b = book.CellPoint(to.page, to.cell);
        book.LButtonUp(b.x, b.y);
    }
    /// The (TempUUID, index) pairs of the relocations the server received, once everything the client sent
    /// has arrived; the expected number of them at least.
    std::vector<std::pair<int16_t, int16_t>> Relocations(size_t expected) {
        EXPECT_TRUE(AllSentArrived());
        std::vector<std::pair<int16_t, int16_t>> out;
        for (const testserver::ClientMessage& m : server.GetReceived()) {
            if (m.type != kReLocateSkill) continue;
            CNTPacket p = m.ToPacket();
            uint16_t type = 0, size = 0;
            int16_t uuid = 0, index = 0;
            p >> type >> size >> uuid >> index;
            out.emplace_back(uuid, index);
        }
        EXPECT_GE(out.size(), expected) << "a relocation never went out";
        return out;
    }
    size_t Count(uint16_t type) {
        size_t n = 0;
        for (const testserver::ClientMessage& m : server.GetReceived()) n += m.type == type;
        return n;
    }
    size_t ErrorBoxes(int32_t text) {
        size_t n = 0;
        for (const std::string& line : main.Log())
            n += line == "error show " + std::to_string(text) + " box 1";
        return n;
    }
    void PressKey(int32_t key) {
        keys.OnKeyDown(key);
        keys.NextFrame();
    }

    guitest::FakeHost guiHost;
    ScopedGUIHost guiScope{guiHost};
    /// The book's title is drawn blended with the interface blend of new settings.
    testsupport::ScopedSettings settings;
    StandInMainGame main;
    guitest::FakeItemData itemData;
    CKeyState keys;
    SkillInventory& book = *main.WindowOf<SkillInventory>();
    SkillPopList& bar = *main.WindowOf<SkillPopList>();
};

}  // namespace skillbooktest
