// The ground ray over flat and sloped maps, the hover priority across kinds and the click orders.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/picking.h"
#include "client/world/world_item_entity.h"
#include "client/world/world_math.h"
#include "netlib/world_records.h"
#include "tests/client/world/avatar_test_support.h"

namespace {

/// An n x n map of 100-unit tiles whose vertex heights come from a function of (x, z); every tile visible.
class GroundMap {
public:
    GroundMap(int32_t n, const std::function<float(float, float)>& height) {
        constexpr int32_t c = 100;
        m_map.m_nTilesPerRow = n;
        m_map.m_nTileRows = n;
        m_map.m_nVertsPerRow = n + 1;
        m_map.m_nCellSize = c;
        for (int32_t i = 0; i <= n; ++i)
            for (int32_t j = 0; j <= n; ++j) {
                engine::TerrainVertex v;
                v.x = static_cast<float>(j * c);
                v.z = -static_cast<float>(i * c);
                v.y = height(v.x, v.z);
                m_map.m_Vertices.push_back(v);
            }
        m_map.m_Tiles.resize(static_cast<size_t>(n * n));
        m_map.m_TileShapes.resize(static_cast<size_t>(n * n));
        m_map.m_PathRecords.assign(static_cast<size_t>(n * n), engine::PathRecord{});
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j) {
                engine::MapTileShape& s = m_map.m_TileShapes[static_cast<size_t>(i * n + j)];
                s.m_nCorner[0] = i * (n + 1) + j;
                s.m_nCorner[1] = i * (n + 1) + j + 1;
                s.m_nCorner[2] = (i + 1) * (n + 1) + j + 1;
                s.m_nCorner[3] = (i + 1) * (n + 1) + j;
                m_map.m_Tiles[static_cast<size_t>(i * n + j)].m_nVisible = 1;
            }
        SetCurrentMap(&m_map);
    }
    ~GroundMap() { SetCurrentMap(nullptr); }
    void Block(int32_t tile) { m_map.m_Tiles[static_cast<size_t>(tile)].m_nFlags |= CAstar::kTileBlocked; }

    CMapTileProp m_map;
};

/// The session as vectors, the keys, the cursor and what a click asked of the windows.
class RecordingPickingHost : public CPickingHost {
public:
    RecordingPickingHost() { SetPickingHost(this); }
    ~RecordingPickingHost() override { SetPickingHost(nullptr); }

    bool HasClientSession() override { return true; }
    CAvatarEntity* GetMyAvatar() override { return me; }
    CAvtMySM* GetMyAvatarSM() override { return sm; }
    int32_t GetAvatarCount() override { return static_cast<int32_t>(avatars.size()); }
    CAvatarEntity* GetAvatarAt(int32_t i) override { return avatars[static_cast<size_t>(i)]; }
    int32_t GetMonsterCount() override { return static_cast<int32_t>(monsters.size()); }
    CMonsterEntity* GetMonsterAt(int32_t i) override { return monsters[static_cast<size_t>(i)]; }
    int32_t GetWorldItemCount() override { return static_cast<int32_t>(items.size()); }
    CWorldItemEntity* GetWorldItemAt(int32_t i) override { return items[static_cast<size_t>(i)]; }
    CAvatarEntity* FindAvatar(uint32_t id) override {
        for (CAvatarEntity* a : avatars)
            if (a->GetAvatarID() == static_cast<int32_t>(id)) return a;
        return nullptr;
    }
    CMonsterEntity* FindMonster(uint32_t id) override {
        for (CMonsterEntity* m : monsters)
            if (m->GetTMonster()->GetID() == id) return m;
        return nullptr;
    }
    CWorldItemEntity* FindWorldItem(uint32_t id) override {
        for (CWorldItemEntity* w : items)
            if (w->GetWorldItem()->GetID() == id) return w;
        return nullptr;
    }
    bool IsAltDown() override { return alt; }
    bool IsShiftDown() override { return shift; }
    void SetCursorType(int32_t type) override { cursor = type; }
    bool IsBasicAttack() override { return basicAttack; }
    bool CheckUseSkillMP() override { return true; }
    bool HasUseSkillEntity() override { return true; }
    int32_t GetUseSkillTargetFlags() override { return 0x01; }
    bool IsUseSkillCharged() override { return true; }
    void ShowRefusal(int32_t textID, int32_t chatType) override { refusals.push_back({textID, chatType}); }
    bool IsDuelOpponent(uint32_t id) override { return id == duelOpponent; }
    void MarkGroundClick(float x, float z) override { marks.push_back({x, z}); }
    void NetTrace(const char* text) override { traces.emplace_back(text); }

    CAvatarEntity* me = nullptr;
    CAvtMySM* sm = nullptr;
    std::vector<CAvatarEntity*> avatars;
    std::vector<CMonsterEntity*> monsters;
    std::vector<CWorldItemEntity*> items;
    bool alt = false, shift = false, basicAttack = true;
    uint32_t duelOpponent = 0xFFFFFFFFu;
    int32_t cursor = -1;
    std::vector<std::pair<int32_t, int32_t>> refusals;
    std::vector<std::pair<float, float>> marks;
    std::vector<std::string> traces;
};

/// The own machine's session and pick-up, recorded.
class PickupRecordingHost : public CMySMHost {
public:
    PickupRecordingHost() { SetMySMHost(this); }
    ~PickupRecordingHost() override { SetMySMHost(nullptr); }
    CAvatarEntity* GetMyAvatarEntity() override { return me; }
    bool HasClientSession() override { return true; }
    CMonsterEntity* FindMonster(uint32_t id) override { return picking->FindMonster(id); }
    CWorldItemEntity* FindWorldItem(uint32_t id) override { return picking->FindWorldItem(id); }
    void PickupWorldItem(int32_t id) override { pickedUp.push_back(id); }
    float GetFrameTime() override { return 0.1f; }
    CAvatarEntity* me = nullptr;
    RecordingPickingHost* picking = nullptr;
    std::vector<int32_t> pickedUp;
};

class PickingTest : public ::testing::Test {
protected:
    PickingTest() : m_Me(m_World.MakeAvatar(7, 11, true)) {
        m_Host.me = m_Me.get();
        m_Host.sm = &m_SM;
        m_SMHost.me = m_Me.get();
        m_SMHost.picking = &m_Host;
        m_Me->SetAvtPos(150.0f, 0.0f, -150.0f);
        g_bLButtonDown = g_bRButtonDown = 0;
        g_bLButtonHeld = 0;
    }
    ~PickingTest() override { g_bLButtonDown = g_bRButtonDown = 0; }

    std::unique_ptr<CMonsterEntity> Monster(uint32_t id, float x, float z, float hp = 50.0f) {
        auto m = std::make_unique<CMonsterEntity>();
        auto* r = new TMonster();
        r->SetID(id);
        r->SetMonHP(hp);
        m->SetTMonster(r);
        m->SetMonPos(x, 0.0f, z);
        m->SetBoundingBox(-20, 0, -20, 20, 60, 20);
        return m;
    }
    std::unique_ptr<CAvatarEntity> Avatar(uint32_t id, float x, float z, bool pvp = false) {
        auto a = m_World.MakeAvatar(id);
        a->SetAvtPos(x, 0.0f, z);
        a->SetBoundingBox(-20, 0, -20, 20, 120, 20);
        if (pvp) a->GetTAvatar()->SetAvatarState(0x2);
        return a;
    }
    std::unique_ptr<CWorldItemEntity> Item(uint32_t id, float x, float z) {
        auto w = std::make_unique<CWorldItemEntity>(m_World.Data().m_ItemProp, m_World.Data().m_SkillProp);
        auto* r = new TWorldItem();
        r->SetID(id);
        w->SetWorldItem(r);
        w->SetPos(x, 0.0f, z);
        w->SetBoundingBox(-15, 0, -15, 15, 30, 15);
        return w;
    }
    /// A hover pass with a ray straight down onto (x, z).
    void HoverAt(float x, float z) {
        m_Picking.UpdateMouseOver({x, 1000.0f, z}, {0.0f, -2000.0f, 0.0f}, 2000.0f);
    }

    avatartest::RecordingAvatarHost m_AvatarHost;
    avatartest::AvatarWorld m_World;
    RecordingPickingHost m_Host;
    PickupRecordingHost m_SMHost;
    std::unique_ptr<CAvatarEntity> m_Me;
    CAvtMySM m_SM;
    CPicking m_Picking;
    CScopedInstall<CPicking> m_PickingInstall{m_Picking};
    CMath m_Math;
    CScopedInstall<CMath> m_MathInstall{m_Math};
    engine::CCollision m_Collision;
    CScopedInstall<engine::CCollision> m_CollisionInstall{m_Collision};
};

TEST_F(PickingTest, GroundRayFindsTheFirstTileItMeetsOnFlatAndSlopedGround) {
    struct Row {
        const char* what;
        OPENGLVECTOR3 orig, dir;
        int32_t flatTile;   // -1: a miss, the picked tile kept
        int32_t slopeTile;  // the ground rises by half a unit per unit east
    };
    const Row rows[] = {
        {"straight down", {150, 1000, -250}, {0, -2000, 0}, 9, 9},
        {"from the north of the map", {50, 400, 200}, {0, -400, -450}, 8, 8},
        {"westward, the slope is met first", {390, 300, -50}, {-300, -300, 0}, 0, 1},
        {"eastward down the rows", {10, 300, -10}, {300, -300, -300}, 15, 10},
        {"ground met beyond the map's east edge", {350, 100, -350}, {300, -100, 0}, -1, -1},
    };
    for (int slope = 0; slope < 2; ++slope) {
        GroundMap ground(4, [slope](float x, float) { return slope ? 0.5f * x : 0.0f; });
        for (const Row& r : rows) {
            SCOPED_TRACE(::testing::Message() << r.what << (slope ? " (sloped)" : " (flat)"));
            m_Picking.m_nPickTile = 99;
            const int32_t expected = slope ? r.slopeTile : r.flatTile;
            EXPECT_EQ(m_Picking.MapPickingUp(r.dir, r.orig), expected != -1);
            EXPECT_EQ(m_Picking.m_nPickTile, expected == -1 ? 99 : expected);
        }
    }
    // Nothing is picked while the own avatar is dead or appearing.
    GroundMap ground(4, [](float, float) { return 0.0f; });
    m_Me->GetConceptState().m_nState = 6000;
    EXPECT_FALSE(m_Picking.MapPickingUp({0, -2000, 0}, {150, 1000, -250}));
}

TEST_F(PickingTest, HoverPrefersItemsWithAltAvatarsWithShiftAndMonstersOtherwise) {
    GroundMap ground(4, [](float, float) { return 0.0f; });
    auto monster = Monster(5001, 250, -250);
    auto dead = Monster(5002, 250, -250, 0.0f);
    auto item = Item(900, 250, -250);
    auto friendly = Avatar(12, 250, -250);
    auto hostile = Avatar(13, 250, -250, true);
    m_Me->GetTAvatar()->SetAvatarState(0x2);
    struct Row {
        const char* what;
        bool alt, shift, withMonster, deadOnly, withItem;
        CAvatarEntity* avatar;
        uint32_t duel;
        int32_t kind, cursor;
    };
    const Row rows[] = {
        {"alt: the item wins", true, false, true, false, true, nullptr, 0, 8, 6},
        {"no alt: the monster wins", false, false, true, false, true, nullptr, 0, 1, 2},
        {"the item before an avatar", false, false, false, false, true, friendly.get(), 0, 8, 6},
        {"shift: the avatar over the monster", false, true, true, false, false, friendly.get(), 0, 2, 0},
        {"a dead monster is passed over", false, false, false, true, false, friendly.get(), 0, 2, 0},
        {"attackable avatar", false, false, false, false, false, hostile.get(), 0, 2, 3},
        {"duel opponent only", false, false, false, false, false, friendly.get(), 12, 2, 4},
        {"attackable duel opponent", false, false, false, false, false, hostile.get(), 13, 2, 0},
        {"nothing", false, false, false, false, false, nullptr, 0, 0, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_Host.alt = r.alt;
        m_Host.shift = r.shift;
        m_Host.monsters.clear();
        if (r.withMonster) m_Host.monsters.push_back(monster.get());
        if (r.deadOnly) m_Host.monsters.push_back(dead.get());
        m_Host.items.clear();
        if (r.withItem) m_Host.items.push_back(item.get());
        m_Host.avatars.clear();
        if (r.avatar) m_Host.avatars.push_back(r.avatar);
        m_Host.duelOpponent = r.duel ? r.duel : 0xFFFFFFFFu;
        m_Host.cursor = -1;
        HoverAt(250, -250);
        EXPECT_EQ(m_Picking.m_nHoverKind, r.kind);
        EXPECT_EQ(m_Host.cursor, r.cursor);
        EXPECT_EQ(m_Picking.m_nPickTile, 10);  // the ground under the mouse is refreshed every pass
    }
}

TEST_F(PickingTest, AGroundClickWalksThereOnceAndABlockedTileChangesNothing) {
    GroundMap ground(8, [](float, float) { return 0.0f; });
    ground.Block(8 * 2 + 6);
    struct Row {
        int32_t tile;
        bool walks;
    };
    const Row rows[] = {{8 * 5 + 5, true}, {8 * 5 + 5, false}, {8 * 2 + 6, false}, {8 * 6 + 1, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tile);
        m_Me->GetConceptState().m_nState = 1000;
        const size_t marks = m_Host.marks.size();
        m_Picking.SetCursorMode(CPicking::kClickNone, 0);
        m_Picking.m_nPickTile = r.tile;
        g_bLButtonDown = 1;
        m_Picking.ProcessClick();
        EXPECT_EQ(m_Me->GetConceptState().m_nState, r.walks ? 2000 : 1000);
        EXPECT_EQ(m_Host.marks.size(), marks + (r.walks ? 1u : 0u));
        if (r.walks) {
            EXPECT_EQ(m_Picking.m_nLastMoveTile, r.tile);
            EXPECT_EQ(m_SM.GetPathFollow().m_nState, 1);
            EXPECT_EQ(m_Picking.m_nPickTile, -1);
        }
        EXPECT_EQ(g_bLButtonDown, 0);  // a press is consumed whatever it reached
    }
}

TEST_F(PickingTest, AClickedMonsterIsWalkedToAndAttackedAndASkillClickWithoutASkillIsRefusedOnce) {
    GroundMap ground(8, [](float, float) { return 0.0f; });
    auto sword = std::make_unique<CItemTemplate>();
    sword->m_fRange = 150.0f;
    m_World.Data().m_ItemProp.AddItemTemplate(110001, std::move(sword));
    auto monster = Monster(5001, 550, -550);
    m_Host.monsters = {monster.get()};
    HoverAt(550, -550);
    ASSERT_EQ(m_Picking.m_nHoverKind, CPicking::kKindMonster);

    // A right click with no skill chosen: refused with its message, once per attempt.
    g_bRButtonDown = 1;
    m_Picking.ProcessClick();
    EXPECT_EQ(m_Me->GetConceptState().m_nState, 1000);
    ASSERT_EQ(m_Host.refusals.size(), 1u);
    EXPECT_EQ(m_Host.refusals[0].first, 282);

    // A left click: the avatar targets the monster and walks to it.
    HoverAt(550, -550);
    g_bLButtonDown = 1;
    m_Picking.ProcessClick();
    EXPECT_EQ(m_Me->GetConceptState().m_nState, 2000);
    EXPECT_EQ(m_Me->GetTargetID(), 5001);
    EXPECT_EQ(m_Me->GetTargetKind(), 1);
    EXPECT_EQ(m_Picking.m_bAttackStarted, 1);
    EXPECT_EQ(m_Picking.m_nClickKind, CPicking::kKindMonster);
    EXPECT_EQ(m_Host.refusals.size(), 1u);

    // The walk ends in the attack once the monster is within reach.
    m_Picking.m_nClickMode = 1;
    for (int i = 0; i < 200 && m_Me->GetConceptState().m_nState == 2000; ++i) {
        m_SM.Execute(m_Me.get(), &m_Me->GetMotionState());
        m_SM.GetAction().MoveToTarget(m_Me.get(), 2003, 350.0f);
        m_SM.Tick(m_Me.get());
    }
    EXPECT_EQ(m_Me->GetConceptState().m_nState, 3000);
    const CNTVector p = m_Me->GetAvtPos();
    EXPECT_LE(GetMath().GetDistance(p.x, p.z, 550, -550), 100.0f);  // the weapon's reach less 50
}

TEST_F(PickingTest, AnAltClickedItemIsWalkedToAndPickedUpOnArrival) {
    GroundMap ground(8, [](float, float) { return 0.0f; });
    auto item = Item(900, 450, -350);
    m_Host.items = {item.get()};
    m_Host.alt = true;
    HoverAt(450, -350);
    ASSERT_EQ(m_Picking.m_nHoverKind, CPicking::kKindItem);
    g_bLButtonDown = 1;
    m_Picking.ProcessClick();
    EXPECT_EQ(m_Me->GetConceptState().m_nState, 2000);
    EXPECT_EQ(m_Me->GetPickItemID(), 900);
    EXPECT_EQ(m_Picking.m_nClickKind, CPicking::kKindItem);
    for (int i = 0; i < 200 && m_Me->GetConceptState().m_nState == 2000; ++i) {
        m_SM.Execute(m_Me.get(), &m_Me->GetMotionState());
        m_SM.GetAction().MoveToTarget(m_Me.get(), 2003, 350.0f);
        m_SM.Tick(m_Me.get());
    }
    EXPECT_EQ(m_SMHost.pickedUp, std::vector<int32_t>{900});
    EXPECT_EQ(m_Me->GetConceptState().m_nState, 1000);
}

}  // namespace
