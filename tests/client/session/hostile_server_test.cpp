#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "client/engine/collision.h"
#include "client/engine/frustum.h"
#include "client/world/map_services.h"
#include "client/world/map_tile_prop.h"
#include "client/world/world_item_entity.h"
#include "tests/client/session/combat_fixture.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/ring_log_capture.h"
#include "tools/fixtures/map_writer.h"

// What a hostile game server can send after the world entry, through the real dispatcher and handlers: the
// client keeps running (the sanitizers stop the run at the first undefined step) and logs what it refuses.
namespace combattest {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/// The resident memory of the process in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

class HostileServerTest : public SessionOnLoopback {
protected:
    void SetUp() override {
        SessionOnLoopback::SetUp();
        SetMapServices(&services);
        fixtures::MapSpec s;
        s.n = s.m = 8;
        s.cell = 100;
        s.heights.assign(81, 128);
        s.tiles.resize(64);
        ASSERT_TRUE(map.LoadMapBytes(fixtures::WriteMap(s).Data()));
        map.BuildTerrain();
        current.emplace(map);
    }
    void TearDown() override {
        current.reset();
        SetMapServices(nullptr);
        SessionOnLoopback::TearDown();
    }
    /// What a frame asks of every position in view: the ground under it, its tile, and the tiles around
    /// the own avatar.
    void Frame() {
        CFrustum all;
        for (auto& p : all.m_Planes) p = {0, 1, 0, 1e9f};
        auto visit = [&](const CNTVector& p) {
            float y = 0.0f;
            engine::GetCollision().GetHeight(p.x, &y, p.z);
            (void)map.IsTileVisibleAt(p.x, p.z);
            (void)map.GetTileIndex(p.x, p.z);
            (void)engine::GetTileCoordsAt(1.0f, -1.0f, p.x, p.z);
        };
        const CNTVector own = me.GetAvtPos();
        map.CullTiles(own.x, own.z, all);
        visit(own);
        for (const auto& m : Session()->GetMonsters())
            if (m && m->GetTMonster()) visit(m->GetTMonster()->GetDRVector()->GetPos());
        for (const auto& a : Session()->GetAvatars()) {
            if (!a || !a->GetTAvatar()) continue;
            visit(a->GetTAvatar()->GetDRVector()->GetPos());
            a->UpdateMotion();
        }
        for (const auto& w : Session()->GetWorldItems())
            if (w && w->GetWorldItem()) visit(w->GetWorldItem()->GetDRVector()->GetPos());
    }

    testsupport::NeutralMapServices services;
    CMapTileProp map;
    std::optional<CScopedCurrentMap> current;
};

TEST_F(HostileServerTest, PositionsThatAreNotNumbersOrOffEveryMapKeepTheClientRunning) {
    const float values[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 3.4e38f, -3.4e38f};
    uint32_t next = 500;
    for (float v : values) {
        SCOPED_TRACE(v);
        for (const CNTVector& at :
             {CNTVector(v, 0.0f, -50.0f), CNTVector(50.0f, 0.0f, v), CNTVector(v, v, v)}) {
            TMonster monster = MakeMonsterRecord(++next, kWolf, 100.0f);
            monster.GetDRVector()->SetPos(at);
            TAvatar avatar = MakeAvatarRecord(++next);
            avatar.GetDRVector()->SetPos(at);
            TWorldItem item;
            item.SetID(++next);
            item.SetWorldItemID(110001);
            item.GetDRVector()->SetPos(at);
            CDRVector movement;
            movement.SetPos(at);
            movement.SetSpeed(100.0f);
            Apply({Msg(14009, monster), Msg(14007, avatar), Msg(14008, item),
                   Msg(15002, static_cast<int32_t>(next - 2), movement, int16_t{21}, int32_t{0}),
                   Msg(12003, static_cast<uint16_t>(next - 1), movement, int16_t{2001}, int32_t{-1}),
                   Msg(16013, at), Msg(11010, int32_t{7}, at), Msg(11114, int32_t{7}, at)});
            for (int f = 0; f < 3; ++f) {
                for (const auto& m : Session()->GetMonsters())
                    if (m && m->GetTMonster()) m->GetTMonster()->GetDRVector()->Move(0.1f, 1.0f);
                Frame();
            }
        }
    }
    // Still dispatching: a plain entry after all of them is taken.
    Apply({Msg(14009, MakeMonsterRecord(9999, kWolf, 100.0f, 50.0f, -50.0f))});
    EXPECT_NE(Session()->FindMonEntity(9999), nullptr);
}

TEST_F(HostileServerTest, WeaponKindsOutsideTheTableChangeNoMotionAndAreLogged) {
    testsupport::RingLogCapture ring;
    CAvatarEntity* other = AddOther(kOtherID);
    ASSERT_NE(other, nullptr);
    other->GetTAvatar()->SetAppearance(std::vector<int32_t>(12, 0));
    // The element-11 item ids at the edges of what an item id holds, and past them.
    const int32_t items[] = {0x7fffffff, static_cast<int32_t>(0x80000000u), 990001, 1000001, -10000, 0};
    for (int32_t item : items) {
        SCOPED_TRACE(item);
        Apply({Msg(12004, static_cast<uint16_t>(kOtherID), int16_t{11}, item)});
        for (int f = 0; f < 3; ++f) Frame();
    }
    // Logged once for each run of refused kinds: 2^31 - 1 and -2^31 in a row, then 1000001 and -10000.
    EXPECT_EQ(ring.Count({"no animation for weapon kind"}), 2u);
    EXPECT_EQ(ring.Count({"avatar 7: no animation for weapon kind 214748"}), 1u);
}

TEST_F(HostileServerTest, EachKindInScopeStopsAtItsCapAndACrowdPastItIsLoggedOnceWithItsCount) {
    testsupport::RingLogCapture ring;
    const long before = ResidentKiB();
    std::vector<TMonster> monsters;
    const size_t cap = CClientSession::kMaxScopeMonsters;
    for (uint32_t id = 1; id <= cap + 50; ++id)
        monsters.push_back(MakeMonsterRecord(1000 + id, kWolf, 100.0f));
    ASSERT_EQ(Client().SC_GetScope_Monster(monsters), 0u);
    const long atCap = ResidentKiB();
    EXPECT_EQ(Session()->GetMonsters().size(), cap);
    EXPECT_EQ(Session()->GetScopeRefusals(CClientSession::ScopeKind::Monster), 50u);
    // The crowd goes on over the next pass: one already in view is still replaced at the cap, a new one
    // is not taken.
    Session()->EndDispatchPass();
    TMonster again = MakeMonsterRecord(1001, kWolf, 55.0f);
    EXPECT_EQ(Client().SC_AddScope_Monster(again), 0u);
    ASSERT_NE(Session()->FindMonEntity(1001), nullptr);
    EXPECT_EQ(Session()->FindMonEntity(1001)->GetTMonster()->GetMonHP(), 55.0f);
    TMonster fresh = MakeMonsterRecord(900000, kWolf, 1.0f);
    EXPECT_NE(Client().SC_AddScope_Monster(fresh), 0u);
    EXPECT_EQ(Session()->FindMonEntity(900000), nullptr);
    Session()->EndDispatchPass();
    EXPECT_EQ(ring.Count({"scope: monster"}), 0u);
    // A pass that refuses none ends the crowd: one line with all it refused.
    Session()->EndDispatchPass();
    EXPECT_EQ(ring.Count({"scope: monster crowd past the cap of 10000 in view: 51 refused"}), 1u);
    Session()->EndDispatchPass();
    EXPECT_EQ(ring.Count({"scope: monster"}), 1u);
    // Room again once one leaves.
    ASSERT_TRUE(Session()->DelMonEntity(1002));
    EXPECT_EQ(Client().SC_AddScope_Monster(fresh), 0u);
    std::printf("[ memory ] %zu monsters in scope: %ld KiB resident more\n", cap, atCap - before);

    // A crowd still open when its kind is cleared is logged then.
    std::vector<TWorldItem> items;
    for (uint32_t id = 1; id <= CClientSession::kMaxScopeWorldItems + 3; ++id) {
        TWorldItem item;
        item.SetID(2000000 + id);
        item.SetWorldItemID(110001);
        items.push_back(item);
    }
    ASSERT_EQ(Client().SC_GetScope_WorldItem(items), 0u);
    EXPECT_EQ(Session()->GetWorldItems().size(), CClientSession::kMaxScopeWorldItems);
    EXPECT_EQ(Session()->GetScopeRefusals(CClientSession::ScopeKind::WorldItem), 3u);
    Session()->EndDispatchPass();
    EXPECT_EQ(ring.Count({"scope: world item"}), 0u);
    Session()->ClearWorldItemEntities();
    EXPECT_EQ(ring.Count({"scope: world item crowd past the cap of 10000 in view: 3 refused"}), 1u);
    EXPECT_EQ(ring.Count({"scope: monster"}), 1u);
}

}  // namespace
}  // namespace combattest
