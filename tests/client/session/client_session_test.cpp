/*
 * Drives a client session over loopback with packed server messages and checks which avatars,
 * monsters, items and NPCs it then holds, and how they start out. The record builders fill plain
 * records, Message packs them, and Apply pushes the packets and pumps the client until a marker
 * item shows that they were applied. The id lists are then compared in the session's own order.
 * The fixture registers the templates and the own avatar before it creates the session, and takes
 * the session down before its members go. Tests that need a map install a local one as the current
 * terrain and must clear that pointer before the map goes out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/base/client_log.h"
#include "client/engine/collision.h"
#include "client/session/client_session.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/world_item_entity.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/temp_dir.h"

namespace {

using sessiontest::ConnectedTest;
using sessiontest::GameDataScope;
using Ids = std::vector<uint32_t>;

// Serves as both the client's machine id and the id in the own avatar's record; an entry message
// with this id must add nothing to the avatar list.
constexpr uint16_t kOwnID = 42;
// Reserved for the marker item in Apply. A test record with this id would end the wait too early.
constexpr uint32_t kBarrierID = 60000;
constexpr int16_t kWolf = 5;
// The blocking template, 5 columns by 3 rows. kWolf has no blocking set, so it suits tests that
// need no footprint.
constexpr int16_t kBoulder = 6;
constexpr int32_t kHelm = 40001;
constexpr int32_t kSword = 110001;

// The tribe goes in as the template id, and 0 makes a record the session does not take in. The
// animation id becomes the avatar's action state on entry, for example 2001.
TAvatar AvatarRecord(uint32_t id, int16_t tribe = 1, int16_t ani = 1001, int16_t zone = 1) {
    TAvatar a;
    a.SetID(id);
    a.SetAvatarTemplateID(tribe);
    a.SetAniID(ani);
    a.SetCurZoneID(zone);
    return a;
}

// Template 0 is refused on entry, while template 2, which SetUp does not add, still enters. The
// heading is in degrees and also sets which way the monster runs and how its footprint lies.
TMonster MonsterRecord(uint32_t id, int16_t templateID = kWolf, int16_t zone = 1, float x = 0, float z = 0,
                       float heading = 0) {
    TMonster m;
    m.SetID(id);
    m.SetMonsterTemplateID(templateID);
    m.SetAniID(11);
    m.SetCurZoneID(zone);
    m.GetDRVector()->SetPos(CNTVector(x, 0.0f, z));
    m.GetDRVector()->SetAY(heading);
    return m;
}

TWorldItem ItemRecord(uint32_t id, int32_t itemID = kHelm, int16_t zone = 1) {
    TWorldItem w;
    w.SetID(id);
    w.SetWorldItemID(itemID);
    w.SetCurZoneID(zone);
    w.GetDRVector()->SetPos(CNTVector(120.0f, 0.0f, -80.0f));
    return w;
}

// The static type of the value decides the bytes written, so callers spell out int32_t for ids and
// int16_t for zones. A plain literal of another width would shift whatever is read after it.
template <class T>
CNTPacket Message(uint16_t type, const T& value) {
    return testserver::BuildMessage(type, [&](CNTPacket& p) { p << value; });
}

// Keeps the order of the list, so comparing the result also checks the order of entry. Each record
// is dereferenced without a check, so do not call it while a list holds an entity whose record was
// released.
template <class Entity, class Record>
Ids IdsOf(const std::vector<std::unique_ptr<Entity>>& list, Record* (Entity::*record)() const) {
    Ids ids;
    for (const auto& e : list) ids.push_back(((*e).*record)()->GetID());
    return ids;
}

/// A client session over loopback: the test server pushes scope messages, the frame's dispatch applies them.
class ScopeTest : public ConnectedTest {
protected:
    void SetUp() override {
        ConnectedTest::SetUp();
        host.realAvatars = true;
        Client().SetMachineID(kOwnID);
        auto wolf = std::make_unique<CMonsterTemplate>();
        wolf->m_nTemplateID = kWolf;
        data.data.m_MonsterTemplates.AddMonsterTemplate(std::move(wolf));
        auto boulder = std::make_unique<CMonsterTemplate>();
        boulder->m_nTemplateID = kBoulder;
        // Blocking with a 5 by 3 size reaches two columns and one row to each side of the
        // monster's tile; the obstacle test's distances depend on these numbers.
        boulder->m_nBlocking = 1;
        boulder->m_nSizeX = 5;
        boulder->m_nSizeZ = 3;
        data.data.m_MonsterTemplates.AddMonsterTemplate(std::move(boulder));
        // The kind selects the drop sound: 4 gives the leather sound and 11 the weapon sound,
        // while item 20 with kind 0 stands for gold of no listed kind.
        for (const auto& [id, kind] : {std::pair{kHelm, 4}, std::pair{kSword, 11}, std::pair{20, 0}}) {
            auto t = std::make_unique<CItemTemplate>();
            t->m_nItemID = id;
            t->m_nKind = kind;
            data.data.m_ItemProp.AddItemTemplate(id, std::move(t));
        }
        // The first element fixes the pair's type and the second converts to it. 7 and 9 are
        // template ids; the entity ids are handed out from 0 as NPCs are placed.
        for (const auto& [id, name] : {std::pair<int16_t, const char*>{7, "Guard"}, {9, "Smith"}}) {
            auto npc = std::make_unique<CNpcTemplate>();
            npc->m_nNpcID = id;
            npc->m_strName = name;
            data.data.m_NPCProp.AddNpcTemplate(std::move(npc));
        }
        me.SetTAvatar(new TAvatar(AvatarRecord(kOwnID, 1, 1001, 1)));
        Client().SetMyAvatarEntity(&me);
        Client().CreateClientSession(1);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // Session() without checking it first.
        ASSERT_NE(Session(), nullptr);
    }
    // Runs before the fixture's members are destroyed, so the session ends while the templates,
    // the collision object and the own avatar still exist. The client then drops its pointer to
    // the member `me`. One test has already deleted the session by this point.
    void TearDown() override {
        Client().DeleteClientSession();
        Client().SetMyAvatarEntity(nullptr);
    }

    // Asks the client anew each time, so it gives null once the session is deleted instead of a
    // stale pointer.
    CClientSession* Session() { return Client().GetClientSession(); }
    /// Pushes the messages, then a marker item behind them; once the marker is in the session every message
    /// before it has been applied. The marker is taken out again.
    void Apply(const std::vector<CNTPacket>& messages) {
        // A failed ASSERT here leaves Apply but not the calling test, which goes on to its own
        // checks.
        for (const CNTPacket& m : messages) ASSERT_TRUE(server.Push(m));
        ASSERT_TRUE(server.Push(Message(14008, ItemRecord(kBarrierID))));
        ASSERT_TRUE(PumpUntil([&] { return Session()->FindWorldItemEntity(kBarrierID) != nullptr; }));
        // Removing the marker keeps it out of the item lists the tests compare. It also makes the
        // next Apply wait for its own marker; a leftover one would satisfy the wait at once.
        ASSERT_TRUE(Session()->DelWorldItemEntity(kBarrierID));
    }
    Ids Avatars() { return IdsOf(Session()->GetAvatars(), &CAvatarEntity::GetTAvatar); }
    Ids Monsters() { return IdsOf(Session()->GetMonsters(), &CMonsterEntity::GetTMonster); }
    Ids Items() { return IdsOf(Session()->GetWorldItems(), &CWorldItemEntity::GetWorldItem); }
    Ids Npcs() { return IdsOf(Session()->GetNPCs(), &CNPCEntity::GetTNPC); }
    // Places an NPC as the map would, at a fixed spot. The name selects the template, and an
    // unknown name places nothing.
    void Place(const char* name, float heading) {
        CObject placement;
        placement.m_nKind = 6;
        placement.m_strName = name;
        placement.m_fX = 300.0f;
        placement.m_fZ = -300.0f;
        placement.m_fRotY = heading;
        Session()->CreateNPCEntity(placement);
        EXPECT_EQ(placement.m_fRotY, heading) << "the map's placement is left as read";
    }

    GameDataScope data;
    testsupport::ScopedRecordingEngineHost engineHost;
    engine::CCollision collision;
    // Must stay declared after the collision object: members are destroyed in reverse order, so
    // the scope ends while the object it installed still exists.
    CScopedInstall<engine::CCollision> collisionScope{collision};
    CAvatarEntity me;
};

// The steps build on each other: each starts from what the one before left in the session, so
// adding, removing or reordering a step changes the expectations behind it.
TEST_F(ScopeTest, TheSessionHoldsExactlyWhatTheServerPutInViewStepByStep) {
    struct Step {
        const char* what;
        std::function<std::vector<CNTPacket>()> messages;
        std::function<void()> local;  // what the map or the client does itself
        // The complete contents after the step, in list order. Lists a step should not touch are
        // repeated, so a side effect on another kind of object fails too.
        Ids avatars, monsters, items, npcs;
    } steps[] = {
        {"avatars enter one by one and as a list",
         [] {
             // The single entries leave 5 and 1005. From the list, 7 and 6 enter, while 1006 is
             // refused although it lies within the limit for a single entry. The own id and
             // template 0 are dropped both ways.
             return std::vector<CNTPacket>{
                 Message(14007, AvatarRecord(5)),
                 Message(14007, AvatarRecord(1005)),  // a single entry may carry an id up to 1010
                 Message(14007, AvatarRecord(1011)),
                 Message(14007, AvatarRecord(kOwnID)),
                 Message(14007, AvatarRecord(8, 0)),  // no template
                 Message(14002,
                         std::vector<TAvatar>{AvatarRecord(7), AvatarRecord(1006), AvatarRecord(kOwnID),
                                              AvatarRecord(9, 0), AvatarRecord(6)})};
         },
         nullptr, Ids{5, 1005, 7, 6}, Ids{}, Ids{}, Ids{}},
        {"an avatar entering again replaces the one it had",
         [] { return std::vector<CNTPacket>{Message(14007, AvatarRecord(5, 1, 1001, 4))}; }, nullptr,
         Ids{1005, 7, 6, 5}, Ids{}, Ids{}, Ids{}},
        {"monsters enter as a list and again one by one",
         [] {
             // Monster 100 enters first and is replaced by its second entry, which moves it to the
             // end: 101, 103, 100. Template 0 keeps out 102 and 104. Monster 103 enters in zone 0,
             // which the last step relies on.
             return std::vector<CNTPacket>{
                 Message(14005, std::vector<TMonster>{MonsterRecord(100), MonsterRecord(101),
                                                      MonsterRecord(102, 0), MonsterRecord(103, 2, 0)}),
                 Message(14009, MonsterRecord(100, kWolf, 1, 0, 0, 90.0f)),
                 Message(14009, MonsterRecord(104, 0))};
         },
         nullptr, Ids{1005, 7, 6, 5}, Ids{101, 103, 100}, Ids{}, Ids{}},
        {"items enter and drop; a dropped record enters before an item id 0 or an unknown template ends "
         "its list",
         [] {
             // Packs the records followed by one int32, the layout of a drop list.
             const auto drops = [](std::vector<TWorldItem> records) {
                 return testserver::BuildMessage(
                     20002, [&](CNTPacket& p) { p << records << static_cast<int32_t>(0); });
             };
             // In the first drop list 503 enters, then 509 with item id 0 enters and ends it, so
             // 510 is never added. In the second, 504 with an unknown template does the same to
             // 511. Item 505 comes in a message of its own and shows that an ended list does not
             // affect the next one.
             return std::vector<CNTPacket>{
                 Message(14008, ItemRecord(500)),
                 Message(14004, std::vector<TWorldItem>{ItemRecord(501), ItemRecord(502, kSword)}),
                 drops({ItemRecord(503), ItemRecord(509, 0), ItemRecord(510, kSword)}),
                 drops({ItemRecord(504, 77777), ItemRecord(511, kSword)}),
                 drops({ItemRecord(505, kSword)}),
                 testserver::BuildMessage(20001,
                                          [](CNTPacket& p) { p << ItemRecord(506, 20) << int32_t{0}; })};
         },
         nullptr, Ids{1005, 7, 6, 5}, Ids{101, 103, 100}, Ids{500, 501, 502, 503, 509, 504, 505, 506}, Ids{}},
        {"the map places its NPCs; an unknown name is not placed", [] { return std::vector<CNTPacket>{}; },
         [this] {
             Place("Guard", 90.0f);
             // The unknown name uses up no entity id: Guard has 0 and Smith, placed after it,
             // still gets 1.
             Place("Nobody", 0.0f);
             Place("Smith", 270.0f);
         },
         Ids{1005, 7, 6, 5}, Ids{101, 103, 100}, Ids{500, 501, 502, 503, 509, 504, 505, 506}, Ids{0, 1}},
        {"single objects leave by id, an unknown id changes nothing",
         [] {
             // One message type removes any kind of object: 7 is an avatar, 501 an item, 100 a
             // monster and 1 the NPC Smith.
             return std::vector<CNTPacket>{Message(14011, int32_t{7}), Message(14011, int32_t{501}),
                                           Message(14011, int32_t{100}), Message(14011, int32_t{1}),
                                           Message(14011, int32_t{9999})};
         },
         nullptr, Ids{1005, 6, 5}, Ids{101, 103}, Ids{500, 502, 503, 509, 504, 505, 506}, Ids{0}},
        {"an id held by an avatar and a monster leaves the avatar only",
         [] {
             // Avatar 6 is still in view when monster 6 enters. The removal takes a single object
             // and prefers the avatar, so the monster stays.
             return std::vector<CNTPacket>{Message(14009, MonsterRecord(6)), Message(14011, int32_t{6})};
         },
         nullptr, Ids{1005, 5}, Ids{101, 103, 6}, Ids{500, 502, 503, 509, 504, 505, 506}, Ids{0}},
        {"objects change zone, then the zone leaves",
         [] {
             // One object of each kind moves to zone 3, and 8888 matches nothing. When zone 3
             // leaves, those four go. Avatar 5 stays because its second entry put it in zone 4.
             return std::vector<CNTPacket>{
                 testserver::BuildMessage(14013, [](CNTPacket& p) { p << int32_t{1005} << int16_t{3}; }),
                 testserver::BuildMessage(14013, [](CNTPacket& p) { p << int32_t{101} << int16_t{3}; }),
                 testserver::BuildMessage(14013, [](CNTPacket& p) { p << int32_t{500} << int16_t{3}; }),
                 testserver::BuildMessage(14013, [](CNTPacket& p) { p << int32_t{0} << int16_t{3}; }),  // NPC
                 testserver::BuildMessage(14013, [](CNTPacket& p) { p << int32_t{8888} << int16_t{3}; }),
                 Message(14012, std::vector<int16_t>{3})};
         },
         nullptr, Ids{5}, Ids{103, 6}, Ids{502, 503, 509, 504, 505, 506}, Ids{}},
        {"zone 0 leaves: avatars and items of zone 0 go, a monster of zone 0 stays",
         [] {
             // Avatar 5 and item 502 are moved to zone 0 and go with it. Monster 103 has been in
             // zone 0 since it entered, yet it stays: for monsters, zone 0 is not swept.
             return std::vector<CNTPacket>{
                 testserver::BuildMessage(14013, [](CNTPacket& p) { p << int32_t{5} << int16_t{0}; }),
                 testserver::BuildMessage(14013, [](CNTPacket& p) { p << int32_t{502} << int16_t{0}; }),
                 Message(14012, std::vector<int16_t>{0})};
         },
         nullptr, Ids{}, Ids{103, 6}, Ids{503, 509, 504, 505, 506}, Ids{}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Apply(step.messages());
        // Runs after the step's messages have been applied, so the local change acts on the state
        // they produced.
        if (step.local) step.local();
        EXPECT_EQ(Avatars(), step.avatars);
        EXPECT_EQ(Monsters(), step.monsters);
        EXPECT_EQ(Items(), step.items);
        EXPECT_EQ(Npcs(), step.npcs);
        // Every entity is found by its id.
        for (uint32_t id : step.avatars) EXPECT_NE(Session()->FindAvatarEntity(id), nullptr) << id;
        for (uint32_t id : step.monsters) EXPECT_NE(Session()->FindMonEntity(id), nullptr) << id;
        for (uint32_t id : step.items) EXPECT_NE(Session()->FindWorldItemEntity(id), nullptr) << id;
        for (uint32_t id : step.npcs) EXPECT_NE(Session()->FindNPCEntity(id), nullptr) << id;
    }
    // The own avatar is found by the machine id though it is not in the list, and takes a zone like others.
    EXPECT_EQ(Session()->FindAvatarEntity(kOwnID), &me);
    Apply({testserver::BuildMessage(14013, [](CNTPacket& p) { p << int32_t{kOwnID} << int16_t{9}; })});
    EXPECT_EQ(me.GetTAvatar()->GetCurZoneID(), 9);
    EXPECT_EQ(Session()->FindAvatarEntity(1234), nullptr);
}

// Sends everything in one batch, then reads the movement data, the action states and the sounds.
// The sounds are compared in the order of the messages.
TEST_F(ScopeTest, EnteringObjectsStartFromTheServersMovementAndDropsAreHeard) {
    TAvatar walker = AvatarRecord(5, 1, 2001);
    walker.GetDRVector()->SetPos(CNTVector(10, 0, -20));
    walker.GetDRVector()->SetSpeed(200);
    walker.GetDRVector()->SetAY(30);
    // Leaves just the sounds of the batch below in the list that is compared.
    host.sounds.clear();
    Apply({Message(14007, walker), Message(14007, AvatarRecord(6, 1, 5001)),
           Message(14009, MonsterRecord(100, kWolf, 1, 50, -60, 90.0f)),
           testserver::BuildMessage(20002,
                                    [](CNTPacket& p) {
                                        p << std::vector<TWorldItem>{ItemRecord(503), ItemRecord(504, 77777),
                                                                     ItemRecord(505, kSword)}
                                          << int32_t{0};
                                    }),
           testserver::BuildMessage(
               20002,
               [](CNTPacket& p) { p << std::vector<TWorldItem>{ItemRecord(507, kSword)} << int32_t{0}; }),
           testserver::BuildMessage(20001, [](CNTPacket& p) { p << ItemRecord(506, 20) << int32_t{0}; })});

    CAvatarEntity* avatar = Session()->FindAvatarEntity(5);
    ASSERT_NE(avatar, nullptr);
    const CDRVector& dr = *avatar->GetTAvatar()->GetDRVector();
    CNTVector pos, dir;
    float speed = 0, ay = 0;
    dr.GetTarget(pos, dir, speed, ay);
    EXPECT_EQ(dr.GetDRState(), DR_STATE_CHASE);
    EXPECT_EQ(pos.x, 10.0f);
    EXPECT_EQ(pos.z, -20.0f);
    EXPECT_EQ(speed, 200.0f);
    EXPECT_EQ(ay, 30.0f);
    // The follower starts on the target, at x 10 and angle 30, so a new avatar has no distance to
    // catch up.
    dr.GetFollower(pos, dir, speed, ay);
    EXPECT_EQ(pos.x, 10.0f);
    EXPECT_EQ(ay, 30.0f);
    EXPECT_EQ(avatar->GetActionState().m_nState, 2001);
    EXPECT_EQ(Session()->FindAvatarEntity(6)->GetActionState().m_nState, 5001);

    // A monster runs along its heading, whatever velocity the record carried.
    CMonsterEntity* wolf = Session()->FindMonEntity(100);
    ASSERT_NE(wolf, nullptr);
    wolf->GetDRVector()->GetTarget(pos, dir, speed, ay);
    // Heading 90 points along +x, giving the direction (1, 0) within a small tolerance.
    EXPECT_NEAR(dir.x, 1.0f, 1e-6f);
    EXPECT_NEAR(dir.z, 0.0f, 1e-6f);
    EXPECT_EQ(wolf->GetDRVector()->GetDRState(), DR_STATE_CHASE);

    // The unknown item is silent and ends its list; gold of no listed kind rings.
    EXPECT_EQ(host.sounds,
              (std::vector<std::string>{"ItemDrop_Leather.wav", "ItemDrop_Weapon.wav", "dien.wav"}));
    // The three sounds come from 503, 507 and 506. The marker is a helm as well but enters by
    // message 14008, which rings nothing. Item 504 is in the session although it was silent.
    EXPECT_NE(Session()->FindWorldItemEntity(504), nullptr);
    EXPECT_EQ(Session()->FindWorldItemEntity(505), nullptr);

    // What a list of drops answers by how it ended.
    struct Case {
        const char* what;
        std::vector<TWorldItem> records;
        GS_RESULT result;
    } cases[] = {
        {"all dropped", {ItemRecord(520), ItemRecord(521, kSword)}, GS_SUCCESS},
        {"item id 0 ends the list", {ItemRecord(522, 0), ItemRecord(523, 77777)}, GS_SUCCESS},
        {"unknown template ends it with the failure", {ItemRecord(524, 77777), ItemRecord(525)}, GS_FAILURE},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t value = 0;
        // Calls the handler directly, because its return value cannot be seen through a pushed
        // message. In the second case item id 0 ends the list before the unknown 77777 is reached,
        // hence success.
        EXPECT_EQ(Client().SC_Drop_WorldItems(c.records, value), c.result);
    }
}

// Follows the NPC ids through both ways of clearing: one keeps the NPCs and goes on counting, the
// other removes them and starts again at 0.
TEST_F(ScopeTest, NPCsArePlacedFacingTheirPlacementAndClearingKeepsOrRestartsThem) {
    Place("Guard", 90.0f);
    Place("Smith", 270.0f);
    ASSERT_EQ(Npcs(), (Ids{0, 1}));
    CNPCEntity* guard = Session()->FindNPCEntity(0);
    EXPECT_EQ(guard->GetTNPC()->GetNpcTemplateID(), 7);
    // A placement heading of 90 becomes -90 in the movement vector and -270 in the two angles
    // below. Those are equal, so no turn is left to play.
    EXPECT_EQ(guard->GetTNPC()->GetDRVector()->GetAY(), -90.0f);
    EXPECT_EQ(guard->m_fTargetAngle, -270.0f);
    EXPECT_EQ(guard->m_fDrawAngle, -270.0f);
    EXPECT_EQ(guard->GetTNPC()->GetDRVector()->GetPos().x, 300.0f);
    // The template remembers the entity id of the NPC last placed from it: 0 here, and 2 once
    // Guard is placed again further down.
    EXPECT_EQ(GetGameData().m_NPCProp.GetNpcTemplate("Guard")->m_nEntityID, 0);
    EXPECT_EQ(GetGameData().m_NPCProp.GetNpcTemplate("Smith")->m_nEntityID, 1);

    Apply({Message(14007, AvatarRecord(5)), Message(14009, MonsterRecord(100)),
           Message(14008, ItemRecord(500))});
    // Empties the avatars, monsters and items but neither the NPCs nor their id counter, so the
    // next NPC gets 2.
    Session()->ClearScopeEntities();
    EXPECT_EQ(Avatars(), Ids{});
    EXPECT_EQ(Monsters(), Ids{});
    EXPECT_EQ(Items(), Ids{});
    EXPECT_EQ(Npcs(), (Ids{0, 1}));
    Place("Guard", 0.0f);
    EXPECT_EQ(Npcs(), (Ids{0, 1, 2}));
    EXPECT_EQ(GetGameData().m_NPCProp.GetNpcTemplate("Guard")->m_nEntityID, 2);

    // Also resets the id counter, so the NPC placed next gets 0 again.
    Session()->ClearNPCEntities();
    EXPECT_EQ(Session()->GetNextNpcID(), 0);
    Place("Smith", 0.0f);
    EXPECT_EQ(Npcs(), Ids{0});
}

TEST_F(ScopeTest, AnObstacleMonsterMovesTheOwnAvatarStandingUnderItToTheEntrance) {
    CMapTileProp map;
    // Ten by ten tiles of 100 units, with rows counted towards negative z. The point (550, -550)
    // lies in column 5, row 5, which is index 5 * 10 + 5 = 55.
    map.m_nTilesPerRow = 10;
    map.m_nTileRows = 10;
    map.m_nCellSize = 100;
    map.m_Tiles.resize(100);
    // The point a displaced avatar is sent to, well outside the grid so that it cannot be mistaken
    // for a starting position.
    map.m_fStartX = 1234.0f;
    map.m_fStartZ = -4321.0f;
    engine::SetCurrentTerrain(&map);
    struct Case {
        const char* what;
        // Unturned, the footprint covers columns 3 to 7 and rows 4 to 6. So x 750 (column 7) is
        // under it and 850 (column 8) is not; z -450 (row 4) is under it and -350 (row 3) is not.
        float myX, myZ;  // the monster stands on the tile at column 5, row 5 (5 columns x 3 rows)
        // A quarter turn swaps the sides, giving columns 4 to 6 and rows 3 to 7. That brings z
        // -350 (row 3) under the monster and frees x 750 (column 7).
        float heading;
        bool moved;
    } cases[] = {
        {"on its tile", 550, -550, 0, true},
        {"two columns aside", 750, -550, 0, true},
        {"three columns aside", 850, -550, 0, false},
        {"one row up", 550, -450, 0, true},
        {"two rows up", 550, -350, 0, false},
        {"two rows up, turned", 550, -350, 90, true},
        {"two columns aside, turned", 750, -550, 270, false},
    };
    uint32_t id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.chat.clear();
        // The height of 7 must survive a move, since x and z alone are replaced by the entrance.
        me.SetAvtPos(c.myX, 7.0f, c.myZ);
        Apply({Message(14009, MonsterRecord(++id, kBoulder, 1, 550, -550, c.heading))});
        const CNTVector pos = me.GetAvtPos();
        EXPECT_EQ(pos.x == 1234.0f && pos.z == -4321.0f, c.moved);
        EXPECT_EQ(pos.y, 7.0f);
        // Fatal on purpose, since the checks below index the first chat line.
        ASSERT_EQ(host.chat.size(), c.moved ? 1u : 0u);
        if (c.moved) {
            EXPECT_EQ(host.chat[0].type, 7);
            EXPECT_EQ(host.chat[0].text, LoadTextStringCopy(641));
            EXPECT_EQ(host.chat[0].colour, sessiontest::kRed);
        }
        // The monster's own tile is blocked while it stands there.
        EXPECT_EQ(map.m_Tiles[55].m_nFlags & 0xA, 0xA);
        // Lifts the footprint before the next case; a boulder left standing would keep the tile
        // blocked, and the check after the loop would fail.
        Session()->DelMonEntity(id);
    }
    EXPECT_EQ(map.m_Tiles[55].m_nFlags & 0xA, 0);
    // The terrain pointer refers to a local map, so it has to be cleared before the map is
    // destroyed.
    engine::SetCurrentTerrain(nullptr);
}

/// The own avatar's machine asked about the own avatar while a monster is being placed, and failing.
class FailingMySMHost : public testsupport::NeutralMySMHost {
public:
    CAvatarEntity* GetMyAvatarEntity() override { throw std::runtime_error("no memory left"); }
};

// The exception must be caught inside the session: it is logged, the exit flag is set, and the
// dispatch still reaches the marker that Apply waits for.
TEST_F(ScopeTest, AFailureWhileAMonsterIsBuiltIsLoggedAndEndsTheProgram) {
    CMapTileProp map;
    map.m_nTilesPerRow = 10;
    map.m_nTileRows = 10;
    map.m_nCellSize = 100;
    map.m_Tiles.resize(100);
    engine::SetCurrentTerrain(&map);
    testsupport::TempDir dir;
    CClientLog ring;
    CScopedInstall<CClientLog> ringScope{ring};
    FailingMySMHost failing;
    // The throw happens when the own avatar stands under a blocking monster. Monster 302 is a wolf
    // without a footprint, so it can enter while this host is installed.
    CScopedInstall<CMySMHost> failingScope{failing};
    struct Case {
        const char* what;
        CNTPacket message;
    } cases[] = {
        {"one monster", Message(14009, MonsterRecord(300, kBoulder, 1, 550, -550))},
        {"a list of monsters",
         Message(14005,
                 std::vector<TMonster>{MonsterRecord(301, kBoulder, 1, 550, -550), MonsterRecord(302)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has to raise the flag by itself, so the one left by the case before is
        // cleared.
        host.m_bExit = false;
        me.SetAvtPos(550, 0, -550);  // under the boulder: the own machine is asked to stand still
        ring.Close();
        ASSERT_TRUE(ring.Open((dir.path() / "ring.txt").string()));
        Apply({c.message});
        // Closed before it is read back, so that the whole text is in the file.
        ring.Close();
        std::ifstream in(dir.path() / "ring.txt", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(
            log.find("CMonsterEntity*\tCClientSession::CreateMonEntity(TMonster* pMon)throw an exception in"),
            std::string::npos)
            << log;
        EXPECT_TRUE(host.m_bExit) << "the program ends after the frame";
        EXPECT_EQ(Session()->FindMonEntity(300), nullptr);
        EXPECT_EQ(Session()->FindMonEntity(301), nullptr);
        EXPECT_EQ(map.m_Tiles[55].m_nFlags & 0xA, 0) << "the half-built monster leaves no footprint";
    }
    EXPECT_NE(Session()->FindMonEntity(302), nullptr) << "the list carries on behind the failed record";
    engine::SetCurrentTerrain(nullptr);
}

// A released monster stays in the list as an entry without a record until some other monster is
// removed.
TEST_F(ScopeTest, AMonsterThatLostItsRecordIsNoLongerFoundAndIsSweptOutByTheNextRemoval) {
    Apply(
        {Message(14005, std::vector<TMonster>{MonsterRecord(100), MonsterRecord(101), MonsterRecord(102)})});
    Session()->FindMonEntity(101)->Release();
    EXPECT_EQ(Session()->FindMonEntity(101), nullptr);
    // Counts the entries instead of calling Monsters(), which would read the missing record of the
    // released one.
    EXPECT_EQ(Session()->GetMonsters().size(), 3u);
    // Entering again under the id of the released one: found and added like any new monster.
    Apply({Message(14009, MonsterRecord(101))});
    EXPECT_EQ(Session()->GetMonsters().size(), 4u);
    // Removing 100 also drops the released entry, so four entries become two: 102 and the new 101.
    // A second removal of 100 finds nothing and returns false.
    EXPECT_TRUE(Session()->DelMonEntity(100));
    EXPECT_EQ(Monsters(), (Ids{102, 101}));
    EXPECT_FALSE(Session()->DelMonEntity(100));
}

TEST_F(ScopeTest, WithoutASessionScopeMessagesChangeNothing) {
    Client().DeleteClientSession();
    TAvatar avatar = AvatarRecord(5);
    TMonster monster = MonsterRecord(100);
    TWorldItem item = ItemRecord(500);
    std::vector<TAvatar> avatars{avatar};
    std::vector<TMonster> monsters{monster};
    std::vector<TWorldItem> items{item};
    std::vector<int16_t> zones{1};
    int32_t id = 5, value = 0;
    int16_t zone = 1;
    // Every call in the braced list runs before the first result is compared. Each handler must
    // answer 23 when there is no session.
    for (GS_RESULT r :
         {Client().SC_AddScope_Avatar(avatar), Client().SC_GetScope_Avatar(avatars),
          Client().SC_AddScope_Monster(monster), Client().SC_GetScope_Monster(monsters),
          Client().SC_AddScope_WorldItem(item), Client().SC_GetScope_WorldItem(items),
          Client().SC_DelScope_Object(id), Client().SC_DelScope(zones), Client().SC_Object_ZoneID(id, zone),
          Client().SC_Drop_WorldItem(item, value), Client().SC_Drop_WorldItems(items, value)}) {
        EXPECT_EQ(r, 23u);
    }
    EXPECT_EQ(Client().GetClientSession(), nullptr);
    EXPECT_TRUE(host.sounds.empty());
}

TEST_F(ScopeTest, TheChannelListAlwaysEndsTheReceiveThreadsOwnDispatch) {
    struct Case {
        const char* what;
        std::vector<sGS> list;
        GS_RESULT result;
    } cases[] = {
        {"all known", {{101, 40}, {103, 10}}, 0},
        {"an unknown channel stops the list", {{103, 10}, {999, 1}, {101, 5}}, 3},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the known channels back to -1, unavailable, before each case. 999 is not among
        // them, so it ends its list with result 3.
        host.channels = {{101, -1}, {102, -1}, {103, -1}};
        Client().SetDispatchInRecvThread(true);
        std::vector<sGS> list = c.list;
        EXPECT_EQ(Client().SC_GS_List(list), c.result);
        // Holds for the failing and the empty list too: the flag is cleared whatever the handler
        // returns.
        EXPECT_FALSE(Client().GetDispatchInRecvThread());
    }
    // The last list: 101 also sets its partner 102; what was not listed is unavailable.
    EXPECT_EQ(host.channels, (std::map<int16_t, int16_t>{{101, -1}, {102, -1}, {103, -1}}));
    // Channel 102 is not in the list but takes the 40 of its partner 101.
    std::vector<sGS> list{{101, 40}, {103, 10}};
    Client().SC_GS_List(list);
    EXPECT_EQ(host.channels, (std::map<int16_t, int16_t>{{101, 40}, {102, 40}, {103, 10}}));
}

}  // namespace
