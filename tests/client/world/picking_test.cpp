// The ground ray over flat and sloped maps, the hover priority across kinds and the click orders.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "client/engine/frustum.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/picking.h"
#include "client/world/skill_prop.h"
#include "client/world/world_item_entity.h"
#include "client/world/world_math.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/world/avatar_test_support.h"
#include "tests/support/client_folders.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/recording_engine_host.h"
#include "tools/fixtures/fix_writer.h"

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
    }
    void Block(int32_t tile) { m_map.m_Tiles[static_cast<size_t>(tile)].m_nFlags |= CAstar::kTileBlocked; }

    CMapTileProp m_map;
    CScopedCurrentMap m_current{m_map};
};

/// The session as vectors, the keys, the cursor and what a click asked of the windows.
class RecordingPickingHost : public CPickingHost {
public:
    RecordingPickingHost() : m_Install(*this) {}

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
    int32_t GetNpcCount() override { return static_cast<int32_t>(npcs.size()); }
    CNPCEntity* GetNpcAt(int32_t i) override { return npcs[static_cast<size_t>(i)]; }
    CNPCEntity* FindNpc(uint32_t id) override {
        for (CNPCEntity* n : npcs)
            if (n->GetTNPC()->GetID() == id) return n;
        return nullptr;
    }
    bool IsAltDown() override { return alt; }
    bool IsShiftDown() override { return shift; }
    void SetCursorType(int32_t type) override { cursor = type; }
    bool IsBasicAttack() override { return basicAttack; }
    int32_t GetUseSkillAttackType() override { return 0; }
    void CloseClickPopups() override {}
    bool IsPartyMember(uint32_t) override { return false; }
    bool IsAvatarActionsShown() override { return false; }
    void OpenAvatarActions(uint32_t) override {}
    bool CheckUseSkillMP() override { return true; }
    bool HasUseSkillEntity() override { return true; }
    int32_t GetUseSkillTargetFlags() override { return targetFlags; }
    bool IsUseSkillCharged() override { return true; }
    void PlayEffectSound(const std::string& name) override { sounds.push_back(name); }
    void AddInfoLine(const std::string& text, const Rgba& rgba) override {
        refusals.push_back({0, text, rgba});
    }
    void AddChatLine(ChatType chatType, const std::string& text, const Rgba& rgba) override {
        refusals.push_back({static_cast<int32_t>(chatType), text, rgba});
    }
    bool IsDuelOpponent(uint32_t id) override { return id == duelOpponent; }
    void MarkGroundClick(float x, float z) override { marks.push_back({x, z}); }
    void NetTrace(const char* text) override { traces.emplace_back(text); }
    void CloseOtherStore() override { opened.push_back("close store"); }
    void OpenOtherStore(uint32_t id) override { opened.push_back("store " + std::to_string(id)); }
    void OpenNpcService(int32_t id) override { opened.push_back("npc " + std::to_string(id)); }
    void PrintSpawnList(float x, float, float z) override { spawnPrints.push_back({x, z}); }
    bool HasRoomFor(int32_t templateID) override { return templateID != fullTemplate; }
    void ShowErrorText(int32_t textID) override { errorTexts.push_back(textID); }
    void RequestPickup(int32_t id, bool skill) override { pickups.push_back({id, skill}); }

    CAvatarEntity* me = nullptr;
    CAvtMySM* sm = nullptr;
    std::vector<CAvatarEntity*> avatars;
    std::vector<CMonsterEntity*> monsters;
    std::vector<CWorldItemEntity*> items;
    std::vector<CNPCEntity*> npcs;
    bool alt = false, shift = false, basicAttack = true;
    int32_t targetFlags = 0x01;
    int32_t fullTemplate = 0;
    std::vector<std::string> opened;
    std::vector<int32_t> errorTexts;
    std::vector<std::pair<float, float>> spawnPrints;
    std::vector<std::pair<int32_t, bool>> pickups;
    uint32_t duelOpponent = 0xFFFFFFFFu;
    int32_t cursor = -1;
    struct Line {
        /// The chat type; 0 for the system message list.
        int32_t chatType;
        std::string text;
        Rgba rgba;
    };
    std::vector<Line> refusals;
    std::vector<std::string> sounds;
    std::vector<std::pair<float, float>> marks;
    std::vector<std::string> traces;

private:
    CScopedInstall<CPickingHost> m_Install;
};

/// The own machine's session and pick-up, recorded.
class PickupRecordingHost : public testsupport::NeutralMySMHost {
public:
    PickupRecordingHost() : m_Install(*this) {}
    CAvatarEntity* GetMyAvatarEntity() override { return me; }
    bool HasClientSession() override { return true; }
    CMonsterEntity* FindMonster(uint32_t id) override { return picking->FindMonster(id); }
    CAvatarEntity* FindAvatar(uint32_t id) override { return picking->FindAvatar(id); }
    CWorldItemEntity* FindWorldItem(uint32_t id) override { return picking->FindWorldItem(id); }
    void PickupWorldItem(int32_t id) override { pickedUp.push_back(id); }
    float GetFrameTime() override { return frameTime; }
    CAvatarEntity* me = nullptr;
    float frameTime = 0.1f;
    RecordingPickingHost* picking = nullptr;
    std::vector<int32_t> pickedUp;

private:
    CScopedInstall<CMySMHost> m_Install;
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

    /// The own avatar's frames while it walks (at most 200), running at 350 units a second.
    void WalkWhileMoving() {
        for (int i = 0; i < 200 && m_Me->GetConceptState().m_nState == 2000; ++i) {
            m_SM.Execute(m_Me.get(), &m_Me->GetMotionState());
            m_SM.GetAction().MoveToTarget(m_Me.get(), 2003, 350.0f);
            m_SM.Tick(m_Me.get());
        }
    }
    /// Whole frames without a press, as the scene runs them: the machine's movement tick while the avatar
    /// runs, its tick, then the click dispatcher, which picks a clicked target again. Stops early, at most
    /// `frames` in, once `done` holds.
    void PlayFrames(
        int frames, const std::function<bool()>& done = [] { return false; }) {
        for (int i = 0; i < frames && !done(); ++i) {
            m_SM.Execute(m_Me.get(), &m_Me->GetMotionState());
            const int motion = m_Me->GetMotionState().m_nState % 100000;
            if (motion == 2003 || motion == 2004) m_SM.GetAction().MoveToTarget(m_Me.get(), 2003, 350.0f);
            m_SM.Tick(m_Me.get());
            m_Picking.ProcessClick();
        }
    }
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
        w->m_fWidth = 20.0f;
        return w;
    }
    /// An NPC of template `npcTemplate` (0: none in the store), 40 x 100 x 40.
    std::unique_ptr<CNPCEntity> Npc(uint32_t id, float x, float z, int16_t npcTemplate) {
        auto n = std::make_unique<CNPCEntity>();
        auto* r = new TNPC();
        r->SetID(id);
        r->SetNpcTemplateID(npcTemplate);
        n->SetTNPC(r);
        n->SetNpcPos(x, 0.0f, z);
        n->SetBoundingBox(-20, 0, -20, 20, 100, 20);
        return n;
    }
    void AddNpcTemplate(int16_t npcID, int16_t talkFlag = 1) {
        auto t = std::make_unique<CNpcTemplate>();
        t->m_nNpcID = npcID;
        t->m_nClickValue = talkFlag;
        t->m_strName = "npc " + std::to_string(npcID);
        ASSERT_TRUE(m_World.Data().m_NPCProp.AddNpcTemplate(std::move(t)));
    }
    /// A press of the left (or right) button over (x, z), after the hover pass there.
    void ClickAt(float x, float z, bool right = false) {
        HoverAt(x, z);
        (right ? g_bRButtonDown : g_bLButtonDown) = 1;
        m_Picking.ProcessClick();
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

// Without a world the game data's map of "no world" is current: nothing under the mouse is hovered, the
// ground ray meets no tile, the hover pass sets no cursor and the pick-up key asks for nothing. The same
// scene on a map finds each of them.
TEST_F(PickingTest, WithoutAWorldNothingIsHoveredPickedOrGathered) {
    auto monster = Monster(5001, 250, -250);
    auto item = Item(900, 250, -250);
    auto other = Avatar(12, 250, -250);
    m_Host.monsters = {monster.get()};
    m_Host.items = {item.get()};
    m_Host.avatars = {other.get()};
    item->GetWorldItem()->SetWorldItemID(110001);
    const OPENGLVECTOR3 orig{250, 1000, -250}, down{0, -2000, 0};
    for (const bool world : {false, true}) {
        SCOPED_TRACE(world ? "on a map" : "no world");
        std::optional<GroundMap> ground;
        if (world) ground.emplace(4, [](float, float) { return 0.0f; });
        EXPECT_EQ(HasCurrentMap(), world);
        m_Picking.m_nPickTile = 99;
        EXPECT_EQ(m_Picking.MapPickingUp(down, orig), world);
        EXPECT_EQ(m_Picking.m_nPickTile, world ? 10 : 99);
        EXPECT_EQ(m_Picking.HoverMonsters(orig, down, 2000.0f), world ? 5001 : -1);
        EXPECT_EQ(m_Picking.HoverWorldItems(orig, down, 2000.0f), world ? 900 : -1);
        EXPECT_EQ(m_Picking.HoverAvatars(orig, down, 2000.0f), world ? other.get() : nullptr);
        m_Host.cursor = -1;
        HoverAt(250, -250);
        EXPECT_EQ(m_Host.cursor, world ? 2 : -1);
        m_Host.pickups.clear();
        EXPECT_EQ(m_Picking.PickupWorldItem(), world);
        using Asked = std::vector<std::pair<int32_t, bool>>;
        const Asked asked = world ? Asked{{900, false}} : Asked();
        EXPECT_EQ(m_Host.pickups, asked);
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
    ASSERT_TRUE(platform::InstallStringTable("282\tChoose a skill first.\n"));
    struct TableScope {
        ~TableScope() { platform::UninstallStringTable(); }
    } tableScope;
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
    EXPECT_EQ(m_Host.refusals[0].text, "Choose a skill first.");
    EXPECT_EQ(m_Host.refusals[0].chatType, 0) << "against a monster: the message list";
    EXPECT_EQ(m_Host.refusals[0].rgba, (Rgba{255, 5, 5, 255}));
    EXPECT_EQ(m_Host.sounds, std::vector<std::string>{"error.wav"});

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
    WalkWhileMoving();
    EXPECT_EQ(m_Me->GetConceptState().m_nState, 3000);
    const CNTVector p = m_Me->GetAvtPos();
    EXPECT_LE(GetMath().GetDistance(p.x, p.z, 550, -550), 100.0f);  // the weapon's reach less 50
}

// At a low frame rate one step can be longer than the way left into the weapon's reach, and a step that
// would reach its point is refused: the chase's last step goes just inside the reach, so the walk still
// ends in the attack however long the frames.
TEST_F(PickingTest, AChaseEndsInTheAttackAtAnyFrameRate) {
    GroundMap ground(8, [](float, float) { return 0.0f; });
    auto sword = std::make_unique<CItemTemplate>();
    sword->m_fRange = 150.0f;
    m_World.Data().m_ItemProp.AddItemTemplate(110001, std::move(sword));
    auto monster = Monster(5001, 550, -550);
    m_Host.monsters = {monster.get()};
    for (const float frameTime : {1.0f / 30.0f, 0.1f, 0.3f, 0.45f, 1.0f}) {
        SCOPED_TRACE(frameTime);
        m_SMHost.frameTime = frameTime;
        m_SM.SetConcept(m_Me.get(), 1000);
        m_Me->SetAvtPos(150.0f, 0.0f, -150.0f);
        HoverAt(550, -550);
        g_bLButtonDown = 1;
        m_Picking.ProcessClick();
        ASSERT_EQ(m_Me->GetConceptState().m_nState, 2000);
        m_Picking.m_nClickMode = 1;
        WalkWhileMoving();
        EXPECT_EQ(m_Me->GetConceptState().m_nState, 3000);
        const CNTVector p = m_Me->GetAvtPos();
        EXPECT_LE(GetMath().GetDistance(p.x, p.z, 550, -550), 100.0f);  // the weapon's reach less 50
    }
}

// A new avatar has nothing in hand: its bare hands still reach the clicked monster, so the walk ends in a
// swing whose hit point sends the blow. An item in hand that the templates lack reaches as far.
TEST_F(PickingTest, AnAvatarWithNothingInHandWalksUpToAClickedMonsterAndStrikesIt) {
    GroundMap ground(8, [](float, float) { return 0.0f; });
    constexpr int32_t kBasicAttack = 1100000;
    auto skill = std::make_unique<CSkillTemplate>();
    skill->m_nSkillID = kBasicAttack;
    skill->m_nAttackMotion = 3001;
    m_World.Data().m_SkillProp.AddSkillTemplate(kBasicAttack, std::move(skill));
    m_World.AddMotion(MakeAniKey(11, 1, 3001), 10).m_fHitPoint = 0.5f;
    auto monster = Monster(5001, 550, -550);
    m_Host.monsters = {monster.get()};
    m_AvatarHost.monsters = {{5001, true}};
    struct Case {
        const char* what;
        int32_t inHand;  // appearance element 11
    };
    const Case cases[] = {{"nothing in hand", 0}, {"an item the templates lack", 110001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_AvatarHost.sent.clear();
        m_Me->InitEntityState();
        m_Me->GetTAvatar()->SetAppearanceElement(11, c.inHand);
        m_Me->GetTAvatar()->SetAppearanceElement(12, kBasicAttack);
        m_SM.SetConcept(m_Me.get(), 1000);
        m_Me->SetAvtPos(150.0f, 0.0f, -150.0f);
        ClickAt(550, -550);
        ASSERT_EQ(m_Me->GetConceptState().m_nState, 2000);
        m_Picking.m_nClickMode = 1;
        WalkWhileMoving();
        ASSERT_EQ(m_Me->GetConceptState().m_nState, 3000) << "the walk ends in the attack";
        const CNTVector p = m_Me->GetAvtPos();
        EXPECT_LE(GetMath().GetDistance(p.x, p.z, 550, -550), 50.0f);  // the bare hands' reach less 50

        // The machine starts the swing and the motion plays up to its hit point.
        for (int i = 0; i < 40 && m_AvatarHost.sent.empty(); ++i) {
            m_SM.Execute(m_Me.get(), &m_Me->GetMotionState());
            m_SM.Tick(m_Me.get());
            m_Me->AddAniTime(1.0f);
            m_Me->UpdateMotion();
        }
        ASSERT_EQ(m_AvatarHost.sent.size(), 1u);
        EXPECT_EQ(m_AvatarHost.sent[0],
                  (avatartest::SentAttack{EAvatarAttackRequest::AttackMonster, 5001, c.inHand, 0}));
        EXPECT_EQ(m_Me->GetConceptState().m_nState, 3000) << "struck from where it stands";
    }
}

// A duel opponent clicked from afar is run up to and struck, as a monster is: the click picks it again every
// frame, which plans the way anew, and the walk still ends in the attack once it is in reach, where the
// attack goes on. Wherever it stands against the tiles, also just past the edge of the avatar's own tile.
TEST_F(PickingTest, AClickedDuelOpponentIsRunUpToAndAttackedWhileTheClickPicksItEveryFrame) {
    GroundMap ground(12, [](float, float) { return 0.0f; });
    auto sword = std::make_unique<CItemTemplate>();
    sword->m_fRange = 150.0f;
    m_World.Data().m_ItemProp.AddItemTemplate(110001, std::move(sword));
    const struct { float x, z; } places[] = {{550, -550}, {860, -150}, {570, -430}, {230, -720}};
    for (const auto& at : places) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.z);
        auto rival = Avatar(300, at.x, at.z);
        m_Host.avatars = {rival.get()};
        m_Host.duelOpponent = 300;
        m_SM.SetConcept(m_Me.get(), 1000);
        m_Me->SetAvtPos(150.0f, 0.0f, -150.0f);
        m_Picking.m_nLastMoveTile = -3;
        HoverAt(at.x, at.z);
        ASSERT_EQ(m_Picking.m_nHoverKind, CPicking::kKindAvatar);
        g_bLButtonDown = 1;
        m_Picking.ProcessClick();
        ASSERT_EQ(m_Me->GetConceptState().m_nState, 2000);
        ASSERT_EQ(m_Me->GetTargetID(), 300);

        PlayFrames(200, [&] { return m_Me->GetConceptState().m_nState == 3000; });
        ASSERT_EQ(m_Me->GetConceptState().m_nState, 3000) << "the avatar never struck";
        const CNTVector p = m_Me->GetAvtPos();
        EXPECT_LE(GetMath().GetDistance(p.x, p.z, at.x, at.z), 100.0f);  // the weapon's reach less 50
        // The attack holds while the click keeps picking the opponent.
        PlayFrames(20);
        EXPECT_EQ(m_Me->GetConceptState().m_nState, 3000);
        EXPECT_EQ(m_Me->GetTargetID(), 300);
        EXPECT_EQ(m_Picking.m_nClickTargetID, 300);
    }
}

// Three frames of the scene's mouse share (the hover pass, then the dispatcher) with the left button pressed
// in the first and held through the others. On the ground every frame gives a walk order to the tile under
// the cursor; on a monster the walk follows the monster and the ground under it gives none.
TEST_F(PickingTest, AButtonHeldOnTheGroundWalksOnEveryFrameAndOneHeldOnAMonsterFollowsIt) {
    GroundMap ground(8, [](float, float) { return 0.0f; });
    auto sword = std::make_unique<CItemTemplate>();
    sword->m_fRange = 150.0f;
    m_World.Data().m_ItemProp.AddItemTemplate(110001, std::move(sword));
    auto monster = Monster(5001, 750, -750);
    m_Host.monsters = {monster.get()};
    struct Frame {
        float x, z;  // under the cursor
        float monsterX, monsterZ;
        float goalX, goalZ;  // the walk's goal: a tile centre
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        size_t marks;  // ground walk orders
    };
    const Case cases[] = {
        {"held on the ground",
         {{250, -250, 750, -750, 250, -250},
          {350, -250, 750, -750, 350, -250},
          {350, -350, 750, -750, 350, -350}},
         3},
        {"held on a moving monster",
         {{550, -550, 550, -550, 550, -550},
          {550, -550, 650, -550, 650, -550},
          {550, -550, 650, -650, 650, -650}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Picking.m_nLastMoveTile = -3;
        m_Picking.m_nClickTargetID = -1;
        m_Picking.m_nClickTargetKind = -1;
        m_Me->GetConceptState().m_nState = 1000;
        m_Me->SetTargetID(0xFFFFFFFFu);
        m_Host.marks.clear();
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE(f);
            const Frame& frame = c.frames[f];
            monster->SetMonPos(frame.monsterX, 0.0f, frame.monsterZ);
            HoverAt(frame.x, frame.z);
            if (f == 0) g_bLButtonDown = g_bLButtonHeld = 1;
            m_Picking.ProcessClick();
            EXPECT_EQ(m_Me->GetConceptState().m_nState, 2000);
            const float* goal = ground.m_map.GetPathEndPos();
            EXPECT_FLOAT_EQ(goal[0], frame.goalX);
            EXPECT_FLOAT_EQ(goal[2], frame.goalZ);
            // The ground keeps the button held for the next frame; a picked target lets it go.
            EXPECT_EQ(g_bLButtonHeld, c.marks ? 1 : 0);
        }
        EXPECT_EQ(m_Host.marks.size(), c.marks);
        EXPECT_EQ(m_Me->GetTargetID(), c.marks ? -1 : 5001);
        g_bLButtonHeld = 0;
    }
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
    WalkWhileMoving();
    EXPECT_EQ(m_SMHost.pickedUp, std::vector<int32_t>{900});
    EXPECT_EQ(m_Me->GetConceptState().m_nState, 1000);
}

/// A camera 600 units south of and 600 above (x, z), looking at it, into a 400 x 300 window.
struct PickCamera {
    static constexpr int kWidth = 400, kHeight = 300;
    double projection[16] = {}, modelview[16] = {};
    int viewport[4] = {0, 0, kWidth, kHeight};

    PickCamera(float x, float z) {
        const double f = 1.0 / std::tan(30.0 * 3.14159265358979 / 180.0);
        const double nearZ = 10.0, farZ = 5000.0;
        projection[0] = f * kHeight / kWidth;
        projection[5] = f;
        projection[10] = (farZ + nearZ) / (nearZ - farZ);
        projection[11] = -1.0;
        projection[14] = 2.0 * farZ * nearZ / (nearZ - farZ);
        // Eye at (x, 600, z + 600) looking at (x, 0, z): the view's back axis is (0, 1, 1) / sqrt 2.
        const double k = std::sqrt(0.5);
        const double eye[3] = {x, 600.0, z + 600.0};
        const double right[3] = {1, 0, 0}, up[3] = {0, k, -k}, back[3] = {0, k, k};
        for (int i = 0; i < 3; ++i) {
            modelview[4 * i + 0] = right[i];
            modelview[4 * i + 1] = up[i];
            modelview[4 * i + 2] = back[i];
        }
        modelview[12] = -(right[0] * eye[0] + right[1] * eye[1] + right[2] * eye[2]);
        modelview[13] = -(up[0] * eye[0] + up[1] * eye[1] + up[2] * eye[2]);
        modelview[14] = -(back[0] * eye[0] + back[1] * eye[1] + back[2] * eye[2]);
        modelview[15] = 1.0;
    }
    /// The cursor (y from the top) over a world point.
    void Cursor(float x, float y, float z, int& cx, int& cy) const {
        double v[4] = {x, y, z, 1.0}, e[4] = {}, c[4] = {};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) e[r] += modelview[4 * k + r] * v[k];
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) c[r] += projection[4 * k + r] * e[k];
        cx = static_cast<int>(std::lround((c[0] / c[3] + 1.0) * 0.5 * kWidth));
        cy = kHeight - static_cast<int>(std::lround((c[1] / c[3] + 1.0) * 0.5 * kHeight));
    }
    /// The frustum with its pick ray under the cursor over a world point.
    CFrustum Over(float x, float y, float z) const {
        int cx = 0, cy = 0;
        Cursor(x, y, z, cx, cy);
        CFrustum f;
        f.UpdateFromMatrices(projection, modelview, viewport, cx, cy, 0.0f);
        return f;
    }
};

TEST_F(PickingTest, TheCursorsPickRayHoversWhatLiesUnderTheCursor) {
    GroundMap ground(8, [](float, float) { return 0.0f; });
    auto monster = Monster(5001, 250, -250);
    auto item = Item(900, 450, -250);
    auto other = Avatar(12, 650, -250);
    m_Host.monsters = {monster.get()};
    m_Host.items = {item.get()};
    m_Host.avatars = {other.get()};
    const PickCamera camera(450, -250);
    struct Row {
        const char* what;
        OPENGLVECTOR3 under;
        int32_t kind, tile;
    };
    const Row rows[] = {
        {"the monster's body", {250, 30, -250}, CPicking::kKindMonster, 8 * 2 + 2},
        {"the item", {450, 5, -250}, CPicking::kKindItem, 8 * 2 + 4},
        {"the avatar's body, the ground met behind it", {650, 60, -250}, CPicking::kKindAvatar, 8 * 3 + 6},
        {"bare ground", {350, 0, -550}, 0, 8 * 5 + 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_Picking.UpdatePicking(camera.Over(r.under.x, r.under.y, r.under.z), false);
        EXPECT_EQ(m_Picking.m_nHoverKind, r.kind);
        EXPECT_EQ(m_Picking.m_nPickTile, r.tile);
        EXPECT_EQ(m_Me->GetHoverAvatarID(), r.kind == CPicking::kKindAvatar ? 12 : -1);
    }

    // Over a window the world is not hovered, and a press that reached the world this frame is dropped.
    m_Picking.m_nPickTile = -1;
    g_bLButtonDown = g_bRButtonDown = 1;
    m_Picking.UpdatePicking(camera.Over(250, 30, -250), true);
    EXPECT_EQ(m_Picking.m_nHoverKind, 0);
    EXPECT_EQ(m_Picking.m_nPickTile, -1);
    EXPECT_EQ(g_bLButtonDown + g_bRButtonDown, 0);
}

TEST_F(PickingTest, ADroppedItemIsHoveredThroughASphereLiftedOverItsPicture) {
    GroundMap ground(4, [](float, float) { return 0.0f; });
    auto item = Item(900, 250, -250);
    m_Host.items = {item.get()};
    // The sphere is 1.4 x the item's width (28) across its radius, lifted by its radius of the pass before
    // plus 10: the first pass finds it 10 + 21.2 (the box's) above the ground, later ones 10 + 28 above.
    struct Row {
        const char* what;
        float height, side;
        bool hit;
    };
    const Row rows[] = {
        {"level with the lifted centre", 38, 0, true},
        {"at the lifted sphere's top", 62, 0, true},
        {"above it", 70, 0, false},
        {"on the ground below it, beside the item", 5, 20, false},
        {"beside it by more than its radius", 38, 30, false},
    };
    HoverAt(250, -250);  // the first pass leaves the lifted sphere
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A ray along x, passing the item at that height and that far north of it.
        m_Picking.UpdateMouseOver({0, r.height, -250 - r.side}, {1000, 0, 0}, 1000.0f);
        EXPECT_EQ(m_Picking.m_nHoverKind, r.hit ? CPicking::kKindItem : 0);
    }
    // A picture without a template has no width: it cannot be hovered.
    item->m_fWidth = 0.0f;
    HoverAt(250, -250);
    EXPECT_EQ(m_Picking.m_nHoverKind, 0);
}

TEST_F(PickingTest, AClickOnANpcWithinReachOpensItsServiceWindow) {
    GroundMap ground(16, [](float, float) { return 0.0f; });
    AddNpcTemplate(40);
    AddNpcTemplate(0);
    AddNpcTemplate(42, 0);
    // The own avatar stands at (150, -150).
    auto near = Npc(1200, 350, -150, 40);
    auto far = Npc(1201, 950, -150, 40);
    auto unnamed = Npc(1202, 150, -350, 0);
    auto unknown = Npc(1203, 350, -350, 41);
    auto silent = Npc(1204, 550, -150, 42);
    auto reach = Npc(1205, 150, -650, 40);
    auto slant = Npc(1206, 450, -550, 40);
    auto beyond = Npc(1207, 651, -150, 40);
    m_Host.npcs = {near.get(),   far.get(),   unnamed.get(), unknown.get(),
                   silent.get(), reach.get(), slant.get(),   beyond.get()};
    struct Row {
        const char* what;
        float x, z;
        int32_t ownConcept;
        uint32_t opens;  // the NPC whose window opens; 0: none
    };
    const Row rows[] = {
        {"an NPC 200 away", 350, -150, 1000, 1200},
        {"an NPC 800 away", 950, -150, 1000, 0},
        {"an NPC exactly 500 away", 150, -650, 1000, 1205},
        {"an NPC exactly 500 away on a slant (300 across, 400 along)", 450, -550, 1000, 1206},
        {"an NPC 501 away", 651, -150, 1000, 0},
        {"an NPC whose template has no NPC id", 150, -350, 1000, 0},
        {"an NPC without a template", 350, -350, 1000, 0},
        {"an NPC 400 away whose template's talk flag is 0", 550, -150, 1000, 0},
        {"any NPC while the avatar sits", 350, -150, 12000, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_Me->GetConceptState().m_nState = r.ownConcept;
        m_Host.opened.clear();
        m_Picking.SetCursorMode(CPicking::kClickNone, 1);
        ClickAt(r.x, r.z);
        EXPECT_EQ(m_Host.opened, r.opens ? std::vector<std::string>{"npc 40"} : std::vector<std::string>{});
        if (r.opens) {
            EXPECT_EQ(m_Picking.m_nClickKind, CPicking::kKindNpc);
            EXPECT_EQ(m_Picking.m_nTargetNpcID, static_cast<int32_t>(r.opens));
            EXPECT_EQ(m_Me->GetNpcID(), -1);
            // The NPC's tile is the path goal.
            EXPECT_FLOAT_EQ(GetCurrentMap().GetPathEndPos()[0], r.x);
            EXPECT_FLOAT_EQ(GetCurrentMap().GetPathEndPos()[2], r.z);
        }
    }
    // The silent NPC was the one clicked: only its talk flag kept its window shut.
    m_Me->GetConceptState().m_nState = 1000;
    m_Host.opened.clear();
    m_Picking.SetCursorMode(CPicking::kClickNone, 1);
    ClickAt(550, -150);
    EXPECT_EQ(m_Picking.m_nTargetNpcID, 1204);
    EXPECT_TRUE(m_Host.opened.empty());
}

// A click on an NPC beyond its reach walks the own avatar up to it, and once it is near, the walk ends and
// the NPC's window opens, once. An order given on the way (a click on the ground) ends that walk for good,
// and an NPC that leaves the world on the way opens nothing.
TEST_F(PickingTest, AClickOnAFarNpcWalksUpToItAndOpensItsWindowOnArrival) {
    GroundMap ground(16, [](float, float) { return 0.0f; });
    AddNpcTemplate(40);
    enum class OnTheWay { Nothing, GroundClick, NpcLeaves };
    const struct {
        const char* what;
        float x, z;
        OnTheWay onTheWay;
        bool opens;
    } rows[] = {
        {"800 away along a row", 950, -150, OnTheWay::Nothing, true},
        {"on a slant", 850, -950, OnTheWay::Nothing, true},
        {"just beyond the reach", 651, -150, OnTheWay::Nothing, true},
        {"a ground click on the way", 950, -150, OnTheWay::GroundClick, false},
        {"the NPC leaves on the way", 950, -150, OnTheWay::NpcLeaves, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto npc = Npc(1200, r.x, r.z, 40);
        m_Host.npcs = {npc.get()};
        m_Host.opened.clear();
        m_SM.SetConcept(m_Me.get(), 1000);
        m_Me->SetAvtPos(150.0f, 0.0f, -150.0f);
        m_Picking.m_nLastMoveTile = -3;
        m_Picking.SetCursorMode(CPicking::kClickNone, 1);
        ClickAt(r.x, r.z);
        EXPECT_TRUE(m_Host.opened.empty()) << "opened from afar";
        ASSERT_EQ(m_Me->GetConceptState().m_nState, 2000) << "no walk to the NPC";
        PlayFrames(2);
        if (r.onTheWay == OnTheWay::GroundClick) {
            ClickAt(150, -850);
            EXPECT_EQ(m_Me->GetConceptState().m_nState, 2000);
        } else if (r.onTheWay == OnTheWay::NpcLeaves) {
            m_Host.npcs.clear();
        }
        PlayFrames(300, [&] { return m_Me->GetConceptState().m_nState != 2000; });
        EXPECT_EQ(m_Me->GetConceptState().m_nState, 1000);
        EXPECT_EQ(m_Host.opened, r.opens ? std::vector<std::string>{"npc 40"} : std::vector<std::string>{});
        if (r.opens) {
            const CNTVector p = m_Me->GetAvtPos();
            EXPECT_LE(GetMath().GetDistance(p.x, p.z, r.x, r.z), CPicking::kNpcWalkReach);
            // Standing there, nothing opens it again.
            PlayFrames(10);
            EXPECT_EQ(m_Host.opened.size(), 1u);
        }
    }
}

TEST_F(PickingTest, AShiftClickOnAVendingStallOpensItsStore) {
    // The stall mesh's box centre lies 100 from its origin: that is the stall's pick radius, around a point
    // 160 above the vendor.
    clienttest::ClientFolders folders;
    testsupport::ScopedRecordingEngineHost loadHost;
    fixtures::FixSpec stall = fixtures::CubeFix(10.0f, "stall");
    stall.boxMin = {-50, 0, -50};
    stall.boxMax = {50, 200, 50};
    std::filesystem::create_directories("EFFECT");
    {
        const std::vector<uint8_t> bytes = fixtures::WriteFix(stall).Data();
        std::ofstream("EFFECT/per_market_001.fix", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    m_World.Data().m_EffectMeshes.SetFolder("EFFECT/");
    GroundMap ground(8, [](float, float) { return 0.0f; });
    auto vendor = Avatar(12, 450, -450);
    vendor->GetTAvatar()->SetAvatarState(0x1);
    auto idle = Avatar(13, 150, -650);
    idle->GetTAvatar()->SetAvatarState(0x1);
    m_Host.avatars = {vendor.get(), idle.get()};
    m_Host.shift = true;
    struct Row {
        const char* what;
        uint32_t avatar;
        int32_t action;
        float x, y, z;  // where the ray passes, straight down
        std::vector<std::string> opened;
    };
    const Row rows[] = {
        {"on the stall", 12, 113001, 450, 0, -450, {"close store", "store 12"}},
        {"on the stall's edge", 12, 112001, 540, 0, -450, {"close store", "store 12"}},
        {"beside the stall", 12, 113001, 560, 0, -450, {}},
        {"a stall whose owner does not vend", 13, 1001, 150, 0, -650, {"close store"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_Host.FindAvatar(r.avatar)->GetActionState().m_nState = r.action;
        m_Host.opened.clear();
        m_Picking.m_nClickAvatarID = -1;
        // A ray along z at the height of the stall's pick point.
        m_Picking.UpdateMouseOver({r.x, 160, r.z + 500}, {0, 0, -1000}, 1000.0f);
        g_bLButtonDown = 1;
        m_Picking.ProcessClick();
        EXPECT_EQ(m_Host.opened, r.opened);
        if (r.opened.size() == 2) {
            EXPECT_EQ(m_Picking.m_nClickAvatarID, -1) << "an opened store resets";
        }
    }
}

TEST_F(PickingTest, ARightClickWithASelfSkillOnTheOwnAvatarTargetsIt) {
    GroundMap ground(4, [](float, float) { return 0.0f; });
    m_Me->SetBoundingBox(-20, 0, -20, 20, 120, 20);
    m_Host.avatars = {m_Me.get()};
    m_Host.basicAttack = false;
    m_Host.targetFlags = 0x10;
    HoverAt(150, -150);
    g_bRButtonDown = 1;
    m_Picking.ProcessClick();
    EXPECT_TRUE(m_Picking.m_bSelfPicked);
    EXPECT_EQ(m_Picking.m_nClickTargetKind, 2);
    EXPECT_EQ(m_Picking.m_nTargetAvatarID, 7) << "the skill's target is the own avatar";
    EXPECT_EQ(m_Me->GetTargetID(), 7);
    EXPECT_EQ(m_Host.spawnPrints.size(), 1u) << "a right press also goes to the spawn list";

    // Without the self flag the same press does not pick the own avatar.
    m_Host.targetFlags = 0x01;
    m_Picking.m_nTargetAvatarID = -1;
    HoverAt(150, -150);
    g_bRButtonDown = 1;
    m_Picking.ProcessClick();
    EXPECT_EQ(m_Picking.m_nTargetAvatarID, -1);
}

TEST_F(PickingTest, ThePickUpKeyGathersOwnMoneyFirstThenTheNearestItemInReach) {
    GroundMap ground(8, [](float, float) { return 0.0f; });
    auto money = std::make_unique<CItemTemplate>();
    money->m_nItemID = 20;
    m_World.Data().m_ItemProp.AddItemTemplate(20, std::move(money));
    auto sword = std::make_unique<CItemTemplate>();
    sword->m_nItemID = 110001;
    m_World.Data().m_ItemProp.AddItemTemplate(110001, std::move(sword));
    // Lying item: object id, template id, priority, position.
    struct Lying {
        uint32_t id;
        int32_t templateID;
        uint32_t priority;
        float x, z;
    };
    struct Row {
        const char* what;
        std::vector<Lying> lying;
        int32_t full;
        std::vector<std::pair<int32_t, bool>> asked;
    };
    const Row rows[] = {
        {"own and unclaimed money together, the sword left",
         {{901, 110001, 0, 200, -150},
          {902, 20, 7, 250, -150},
          {903, 20, 0, 150, -250},
          {904, 20, 12, 150, -200}},
         0,
         {{902, false}, {903, false}}},
        {"another's money is taken only as the first item in reach",
         {{904, 20, 12, 150, -200}, {901, 110001, 0, 200, -150}},
         0,
         {{904, false}}},
        {"the first item in reach, whoever it was dropped for",
         {{905, 110001, 12, 800, -150}, {901, 110001, 12, 200, -150}},
         0,
         {{901, false}}},
        {"no room for it", {{901, 110001, 0, 200, -150}}, 110001, {}},
        {"nothing within 300", {{905, 110001, 0, 500, -150}}, 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::unique_ptr<CWorldItemEntity>> items;
        m_Host.items.clear();
        for (const Lying& l : r.lying) {
            items.push_back(Item(l.id, l.x, l.z));
            auto* record = items.back()->GetWorldItem();
            record->SetWorldItemID(l.templateID);
            record->SetPriority(l.priority);
            m_Host.items.push_back(items.back().get());
        }
        m_Host.fullTemplate = r.full;
        m_Host.pickups.clear();
        EXPECT_EQ(m_Picking.PickupWorldItem(), !r.asked.empty());
        EXPECT_EQ(m_Host.pickups, r.asked);
    }

    struct Refusal {
        const char* what;
        int32_t templateID;
        std::vector<int32_t> told;
    };
    auto scroll = std::make_unique<CSkillTemplate>();
    scroll->m_nSkillID = 1000001;
    m_World.Data().m_SkillProp.AddSkillTemplate(1000001, std::move(scroll));
    const Refusal refusals[] = {
        {"an item without room is refused in the error window", 110001, {145}},
        {"a skill without a page of its own is refused quietly", 1000001, {}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        auto item = Item(901, 200, -150);
        item->GetWorldItem()->SetWorldItemID(r.templateID);
        m_Host.items = {item.get()};
        m_Host.fullTemplate = r.templateID;
        m_Host.pickups.clear();
        m_Host.errorTexts.clear();
        EXPECT_FALSE(m_Picking.PickupWorldItem());
        EXPECT_TRUE(m_Host.pickups.empty());
        EXPECT_EQ(m_Host.errorTexts, r.told);
    }
}

}  // namespace
