// The numbers a hostile game server can send, through the application's own wiring: the test server sends
// the scenarios of a probe that found non-finite and huge numbers reaching float-to-integer conversions,
// the frames dispatch them into the game client the client globals composed, and the world with its name
// plates and monsters and the windows are drawn as the engine draws them. The sanitizer build ends the run
// at the first undefined step; the client must keep running with each value refused or clamped.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "client/app/simple_engine.h"
#include "client/fx/event_system.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/windows/community/party.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_template.h"
#include "client/world/creature_draw.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/monster_template.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/sc_message_table.h"
#include "netlib/small_records.h"
#include "netlib/wire_values.h"
#include "netlib/world_records.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/scene_models.h"
#include "tests/support/patience.h"
#include "tools/testserver/server_message_samples.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/test_server.h"

namespace hostilenumbers {

using namespace std::chrono_literals;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kReach = kWireFloatReach;
// Small ids, as the edge cases of the message table name them too.
constexpr uint16_t kOwnID = 1;
constexpr uint32_t kMonsterID = 2;
constexpr uint32_t kOtherID = 3;
constexpr int32_t kMemberID = 2;
constexpr int16_t kRed = 1;
constexpr int16_t kTribe = 1;
constexpr float kRedMaxHP = 800.0f;

template <class... Fields>
CNTPacket Msg(uint16_t type, const Fields&... fields) {
    return testserver::BuildFieldsMessage(type, fields...);
}

TMonster MonsterRecord(uint32_t id, float hp, float x = 700.0f, float z = -700.0f) {
    TMonster m;
    m.SetID(id);
    m.SetMonsterTemplateID(kRed);
    m.SetAniID(11);
    m.SetCurZoneID(1);
    m.SetMonHP(hp);
    m.GetDRVector()->SetPos(CNTVector(x, 0.0f, z));
    return m;
}

TAvatar AvatarRecord(uint32_t id, float x = 900.0f, float z = -900.0f) {
    TAvatar a;
    a.SetID(id);
    a.SetJoinedSessionID(static_cast<int16_t>(id));
    a.SetAvatarTemplateID(kTribe);
    a.SetAniID(1001);
    a.SetCurZoneID(1);
    a.SetAppearance(std::vector<int32_t>(12, 0));
    a.GetDRVector()->SetPos(CNTVector(x, 0.0f, z));
    return a;
}

CDRVector Movement(float x, float z, float ay, float speed) {
    CDRVector v;
    v.SetPos(CNTVector(x, 0.0f, z));
    v.SetAY(ay);
    v.SetSpeed(speed);
    return v;
}

CPartyMember Member(int32_t id, float hp, float maxHP, CNTVector at) {
    CPartyMember m;
    m.m_nID = static_cast<uint32_t>(id);
    m.m_strName = "Mira";
    m.m_nLevel = 30;
    m.m_fHP = hp;
    m.m_fMaxHP = maxHP;
    m.m_fMP = 50.0f;
    m.m_fMaxMP = 100.0f;
    m.m_nZoneID = 1;
    m.m_vPos = at;
    return m;
}

bool Finite(const CNTVector& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

class HostileNumbersTest : public clienttest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WriteMonsterModel();
        if (HasFatalFailure()) return;
        m_pMe = EnterWorld();
        ASSERT_NE(m_pMe, nullptr);
    }

    /// A red box on its stand motion: a monster drawn as the scene draws it, with its pending damage.
    void WriteMonsterModel() {
        const std::filesystem::path game = m_folders->WorkDir();
        scenemodels::WriteFile(game / "Monster/red.mbx", scenemodels::CreatureBox({30, 30, 30}, {1, 0, 0}));
        scenemodels::WriteFile(game / "Monster/red_stand.abx", scenemodels::StillCreatureAnimation());
        fixtures::StateEditorSpec spec;
        spec.items = {scenemodels::CreatureItem(1, "red.mbx")};
        spec.lists = {{creature::kMonsterStyleList, "monsters", {scenemodels::Creature(kRed, "red", 1)}}};
        ASSERT_TRUE(fx::GetEventSystem().LoadStateEditorBytes(fixtures::WriteStateEditor(spec).Data(),
                                                              "StateEditor.SEF"));
    }

    /// World 1 with the red monster's template, a flat 16 x 16 ground, the own avatar in its middle.
    CAvatarEntity* EnterWorld() {
        CGameData& data = GetGameData();
        auto red = std::make_unique<CMonsterTemplate>();
        red->m_nTemplateID = kRed;
        red->m_strName = "Red";
        red->m_fMaxHP = kRedMaxHP;
        data.m_MonsterTemplates.AddMonsterTemplate(std::move(red));
        auto tribe = std::make_unique<CAvtTemplate>();
        tribe->m_strBoneName = "xena";
        data.m_AvatarTemplates.AddAvatarTemplate(kTribe, std::move(tribe));
        auto look = std::make_unique<CAvtClientTemplate>();
        look->m_fHeight = 180.0f;
        data.m_AvatarTemplates.AddAvatarClientTemplate(kTribe, std::move(look));
        auto world = std::make_unique<CWorldData>();
        world->m_nWorldID = 1;
        world->m_MonsterIDs = {kRed};
        data.m_WorldLists.AddWorldData(std::move(world));

        CAvatarEntity* me = EnterPlayingWorld(1);
        if (!me || !HasCurrentMap()) return nullptr;
        if (!scenemodels::LoadFlatGround(GetCurrentMap())) return nullptr;
        GetGameClient().SetMachineID(kOwnID);
        TAvatar& record = *me->GetTAvatar();
        record.SetID(kOwnID);
        record.SetAvatarTemplateID(kTribe);
        record.SetNickname("Aldric");
        record.SetAppearance(std::vector<int32_t>(12, 0));
        me->SetAvtPos(800.0f, 0.0f, -800.0f);
        TPrivData& own = *me->GetTPrivData();
        own.SetLevel(30);
        own.SetHP(100.0f);
        own.SetMP(100.0f);
        own.SetSP(100.0f);
        m_app->GameScreen().CSimpleEngine::StartScene();
        return me;
    }

    CGameClient& Client() { return GetGameClient(); }
    CClientSession& Session() { return *Client().GetClientSession(); }
    CWireValueLog& Log() { return Client().GetMessageValueLog(); }
    CParty& Party() { return *m_app->GameScreen().GetMainGame().WindowOf<CParty>(); }

    /// One frame: the application's own (which dispatches what arrived), then what the engine's world frame
    /// does: the animations, the avatars' poses, the world with its plates and the windows drawn.
    void Frame() {
        Step();
        CSimpleEngine& engine = m_app->GameScreen();
        engine.CSimpleEngine::AdvanceAnimations();
        engine.CSimpleEngine::UpdateAvatars();
        engine.CSimpleEngine::RenderWorld();
        for (int32_t slot = 0; slot < CParty::kSlots; ++slot)
            if (Party().Slot(slot).occupied) (void)Party().LineTooltip(slot);
    }

    /// The test server sends the messages and then a plain one, and frames run until the client has
    /// taken that last one: it is still dispatching, and took everything before it.
    void Replay(std::vector<CNTPacket> messages) {
        const uint32_t sentinel = ++m_nSentinel;
        messages.push_back(Msg(14009, MonsterRecord(sentinel, 10.0f)));
        for (const CNTPacket& m : messages) ASSERT_TRUE(m_pServer->Push(m));
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
        while (!Session().FindMonEntity(sentinel)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the client stopped taking messages";
            Frame();
        }
        for (int i = 0; i < 3; ++i) Frame();
        ASSERT_TRUE(Session().DelMonEntity(sentinel));
    }

    void Connect() {
        m_pServer = ConnectToTestServer();
        ASSERT_NE(m_pServer, nullptr);
    }

    CAvatarEntity* m_pMe = nullptr;
    std::unique_ptr<testserver::TestServer> m_pServer;
    uint32_t m_nSentinel = 90000;
};

TEST_F(HostileNumbersTest, PositionsHeadingsAndSpeedsOffEveryMapAreRefusedOrClamped) {
    Connect();
    Replay({Msg(14009, MonsterRecord(kMonsterID, 400.0f)), Msg(14007, AvatarRecord(kOtherID))});
    ASSERT_NE(Session().FindMonEntity(kMonsterID), nullptr);
    ASSERT_NE(Session().FindAvatarEntity(kOtherID), nullptr);

    uint32_t next = 500;
    for (const float v : {kNaN, kInf, -kInf, 1e30f, -1e30f, 3.4e38f, -3.4e38f}) {
        SCOPED_TRACE(v);
        const bool refused = !std::isfinite(v);
        const uint32_t monster = ++next, avatar = ++next;
        // The monster and the avatar the moves name are in view again (one moved far off may have left).
        Replay({Msg(14009, MonsterRecord(kMonsterID, 400.0f)), Msg(14007, AvatarRecord(kOtherID))});
        if (HasFatalFailure()) return;
        const CNTVector own = m_pMe->GetAvtPos();
        const CNTVector otherBefore = Session().FindAvatarEntity(kOtherID)->GetAvtPos();
        const size_t refusals = Log().Refused(16013);
        TMonster entering = MonsterRecord(monster, 100.0f);
        *entering.GetDRVector() = Movement(v, v, v, v);
        TAvatar arriving = AvatarRecord(avatar);
        *arriving.GetDRVector() = Movement(v, -500.0f, v, v);
        Replay(
            {Msg(14009, entering), Msg(14007, arriving),
             Msg(15002, static_cast<int32_t>(kMonsterID), Movement(v, v, v, v), int16_t{21}, int32_t{0}),
             Msg(12003, static_cast<uint16_t>(kOtherID), Movement(v, -v, v, v), int16_t{2001}, int32_t{-1}),
             Msg(16013, CNTVector(v, 0.0f, v))});
        if (HasFatalFailure()) return;

        const CMonsterEntity* entered = Session().FindMonEntity(monster);
        EXPECT_EQ(entered != nullptr, !refused);
        EXPECT_EQ(Session().FindAvatarEntity(avatar) != nullptr, !refused);
        if (const CMonsterEntity* moved = Session().FindMonEntity(kMonsterID)) {
            EXPECT_TRUE(Finite(moved->GetMonPos()));
        }
        const CAvatarEntity* other = Session().FindAvatarEntity(kOtherID);
        if (other) {
            EXPECT_TRUE(Finite(other->GetAvtPos()));
        }
        if (refused) {
            EXPECT_EQ(Log().Refused(16013), refusals + 1);
            EXPECT_EQ(m_pMe->GetAvtPos().x, own.x);
            EXPECT_EQ(m_pMe->GetAvtPos().z, own.z);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->GetAvtPos().x, otherBefore.x);
        } else {
            EXPECT_EQ(m_pMe->GetAvtPos().x, std::copysign(kReach, v));
            EXPECT_EQ(m_pMe->GetAvtPos().z, std::copysign(kReach, v));
            if (entered) {
                EXPECT_EQ(entered->GetTMonster()->GetDRVector()->GetAY(), std::copysign(kReach, v));
            }
        }
    }
    EXPECT_GT(Log().Refused(14009), 0u);
    EXPECT_GT(Log().Clamped(14009), 0u);
    EXPECT_GT(Log().Refused(12003), 0u);
    EXPECT_GT(Log().Clamped(15002), 0u);
}

TEST_F(HostileNumbersTest, AMonstersHPThatIsNoNumberIsRefusedAndOneBeyondItsGaugeClamped) {
    Connect();
    Replay({Msg(14009, MonsterRecord(kMonsterID, 400.0f))});
    CMonsterEntity* monster = Session().FindMonEntity(kMonsterID);
    ASSERT_NE(monster, nullptr);
    ASSERT_NE(monster->GetModel(), nullptr) << "the monster is drawn with its pending damage";
    const auto id = static_cast<int32_t>(kMonsterID);
    const auto own = static_cast<int16_t>(kOwnID);
    struct Case {
        float hp;
        float want;
    } const cases[] = {{-kInf, 400.0f},    {kNaN, 400.0f}, {kInf, 400.0f},
                       {1e30f, kRedMaxHP}, {-1e30f, 0.0f}, {300.0f, 300.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        // The monster's own kind of result applies whatever its sign.
        Replay({Msg(12017, id, c.hp, uint8_t{0})});
        if (HasFatalFailure()) return;
        EXPECT_EQ(monster->GetMonHP(), c.want);
        // An avatar's hit, alone and in a list, takes the same way.
        Replay(
            {Msg(12007, id, own, c.hp, uint8_t{1}),
             Msg(12013, own, std::vector<int32_t>{id}, std::vector<float>{c.hp}, std::vector<uint8_t>{1})});
        if (HasFatalFailure()) return;
        EXPECT_TRUE(std::isfinite(monster->GetMonHP()));
        EXPECT_GE(monster->GetMonHP(), 0.0f);
        EXPECT_LE(monster->GetMonHP(), kRedMaxHP);
    }
    // Three refused; each of the two out of range clamped twice: to the reach by the library, to the gauge by
    // the session.
    EXPECT_EQ(Log().Refused(12017), 3u);
    EXPECT_EQ(Log().Clamped(12017), 4u);
}

// The own gauges stand as the server sends them, above the maxima the client works out too (a buff of the
// server's raises them): what holds them is the reach of every wire float, and 0 below.
TEST_F(HostileNumbersTest, TheOwnGaugesAndPrivateDataStayFiniteAndWithinTheWireReach) {
    Connect();
    TPrivData& own = *m_pMe->GetTPrivData();
    auto within = [&](float value) {
        return std::isfinite(value) && value >= 0.0f && value <= kWireFloatReach;
    };
    for (const float v : {kNaN, kInf, -kInf, 1e30f, -1e30f}) {
        SCOPED_TRACE(v);
        const float hpBefore = own.GetHP();
        Replay({Msg(13005, v, 10.0f, 10.0f)});
        if (HasFatalFailure()) return;
        // Refused: the HP stays where it was but for the recovery of the frames since.
        if (!std::isfinite(v)) {
            EXPECT_NEAR(own.GetHP(), hpBefore, 1.0f);
        }
        EXPECT_TRUE(within(own.GetHP()));

        TPrivData sent;
        sent.SetLevel(31);
        for (auto set : {&TPrivData::SetPower, &TPrivData::SetIntellect, &TPrivData::SetStaminar,
                         &TPrivData::SetDexterity, &TPrivData::SetPlyometric, &TPrivData::SetKI})
            (sent.*set)(v);
        sent.SetHP(v);
        sent.SetMP(v);
        sent.SetSP(v);
        Replay({Msg(13002, sent), Msg(17002, int16_t{1}, int16_t{1}, int16_t{1}, v, v, v),
                Msg(13007, int16_t{11}, std::numeric_limits<int32_t>::max()),
                Msg(13007, int16_t{12}, std::numeric_limits<int32_t>::min())});
        if (HasFatalFailure()) return;
        EXPECT_TRUE(std::isfinite(own.GetPower()));
        EXPECT_TRUE(within(own.GetHP()));
        EXPECT_TRUE(within(own.GetMP()));
        EXPECT_TRUE(within(own.GetSP()));
    }
    EXPECT_GT(Log().Refused(13005), 0u);
    EXPECT_GT(Log().Refused(13002), 0u);
    EXPECT_GT(Log().Clamped(13002), 0u);
    EXPECT_GT(Log().Refused(17002), 0u);
}

TEST_F(HostileNumbersTest, APartyMembersGaugesAndPositionStayWithinWhatTheWindowDraws) {
    Connect();
    Replay(
        {Msg(11004, std::vector<CPartyMember>{Member(kMemberID, 100.0f, 500.0f, CNTVector(300, 0, -300))})});
    const int32_t slot = Party().FindMemberSlot(kMemberID);
    ASSERT_GE(slot, 0);
    auto member = [&]() -> const CPartyMember& { return Party().Slot(slot).member; };
    for (const float v : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(v);
        Replay({Msg(11008, kMemberID, v, 500.0f), Msg(11009, kMemberID, 10.0f, v),
                Msg(11010, kMemberID, CNTVector(v, 0.0f, v)), Msg(11012, CPartyMemberData{kMemberID, v, v}),
                Msg(11005, Member(kMemberID, v, 500.0f, CNTVector(v, 0, v)))});
        if (HasFatalFailure()) return;
        EXPECT_EQ(member().m_fHP, 100.0f);
        EXPECT_EQ(member().m_vPos.x, 300.0f);
    }
    EXPECT_EQ(Log().Refused(11008), 3u);
    EXPECT_EQ(Log().Refused(11010), 3u);
    for (const float v : {1.24e32f, -1.24e32f, 3.4e38f}) {
        SCOPED_TRACE(v);
        Replay({Msg(11008, kMemberID, v, 500.0f), Msg(11010, kMemberID, CNTVector(v, 0.0f, v))});
        if (HasFatalFailure()) return;
        EXPECT_EQ(member().m_fHP, v > 0 ? 500.0f : 0.0f);
        EXPECT_EQ(member().m_vPos.x, std::copysign(kReach, v));
        Replay({Msg(11008, kMemberID, 250.0f, v)});
        if (HasFatalFailure()) return;
        EXPECT_EQ(member().m_fMaxHP, v > 0 ? kReach : 0.0f);
        EXPECT_EQ(member().m_fHP, v > 0 ? 250.0f : 0.0f);
    }
    // A member joining with its record off every gauge and map.
    Replay({Msg(11005, Member(kMemberID + 1, 1.24e32f, 500.0f, CNTVector(1e30f, 0, -1e30f)))});
    const int32_t added = Party().FindMemberSlot(kMemberID + 1);
    ASSERT_GE(added, 0);
    EXPECT_EQ(Party().Slot(added).member.m_fHP, 500.0f);
    EXPECT_EQ(Party().Slot(added).member.m_vPos.z, -kReach);
}

TEST_F(HostileNumbersTest, GoldAndExperienceAtTheTopOfTheirRangeStopThere) {
    Connect();
    TPrivData& own = *m_pMe->GetTPrivData();
    constexpr uint64_t kI64 = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    constexpr uint64_t kU64 = std::numeric_limits<uint64_t>::max();
    auto quiz = [](uint64_t exp, int32_t gold) {
        struct_SC_Quiz_Quest reward;
        reward.m_nQuizQuest = 102;
        reward.m_nExp = exp;
        reward.m_nGold = gold;
        return Msg(17009, reward);
    };
    auto gold = [](uint64_t amount) {
        struct_Update_Gold g;
        g.m_nGold = amount;
        return Msg(13006, g);
    };
    struct Case {
        uint64_t purse;
        int32_t reward;
        uint64_t want;
    } const cases[] = {
        {kI64, 1000, kI64 + 1000},
        {kU64, 1000, kU64},
        {kU64 - 1, 1, kU64},
        {kU64 - 2, 1, kU64 - 1},
        {5, -7, 0},
        {kU64, std::numeric_limits<int32_t>::min(), kU64 - 2147483648u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.purse);
        Replay({gold(c.purse), quiz(kI64, c.reward)});
        if (HasFatalFailure()) return;
        EXPECT_EQ(own.GetGold(), c.want);
        EXPECT_EQ(own.GetExp(), kI64);
    }
    Replay({Msg(13003, uint8_t{0}, kU64), Msg(13003, uint8_t{0}, kU64)});
    EXPECT_EQ(own.GetExp(), kU64);
}

TEST_F(HostileNumbersTest, PotionStacksAtTheTopOfTheirRangeAreCountedAndUsed) {
    Connect();
    constexpr int32_t kPotion = 310101;
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    clienttest::AddPlainItemTemplates({kPotion}, "icon.shd");
    auto stack = [](int16_t tempUUID, int32_t count) {
        TItem item;
        item.SetTempUUID(tempUUID);
        item.SetItemID(kPotion);
        item.SetItemIndex(-1);
        item.SetItemCount(count);
        return item;
    };
    // Two full stacks given, one of them used: the bag recounts after each, and the tool bar shows the total.
    Replay({Msg(11121, std::vector<TItem>{stack(40, kMax), stack(41, kMax)}, uint64_t{0}, CString("")),
            Msg(16014, int16_t{40})});
    if (HasFatalFailure()) return;
    CCarryBox& bag = *m_app->GameScreen().GetMainGame().WindowOf<CCarryBox>();
    ASSERT_NE(Client().FindItemEntity(40), nullptr);
    EXPECT_EQ(Client().FindItemEntity(40)->GetItem()->GetItemCount(), kMax - 1);
    EXPECT_EQ(bag.GetHPPotionCount(), kMax);
    m_app->GameScreen().GetMainGame().Drawer().Draw();
}

/// The entities the edge cases' small ids name: monsters and other avatars 1 to 3 (the own avatar is 1),
/// a party member 2.
class EdgeTable : public HostileNumbersTest {
protected:
    void Populate() {
        CGameClient& client = Client();
        if (!client.GetClientSession()) client.CreateClientSession(1);
        for (uint32_t id = 1; id <= 3; ++id) {
            if (!Session().FindMonEntity(id))
                client.ProcessMessageBytes(Bytes(Msg(14009, MonsterRecord(id, 400.0f))));
            if (id != kOwnID && !Session().FindAvatarEntity(id))
                client.ProcessMessageBytes(Bytes(Msg(14007, AvatarRecord(id))));
        }
        if (Party().FindMemberSlot(kMemberID) < 0)
            client.ProcessMessageBytes(Bytes(
                Msg(11004,
                    std::vector<CPartyMember>{Member(kMemberID, 100.0f, 500.0f, CNTVector(300, 0, -300))})));
    }
    static std::vector<uint8_t> Bytes(const CNTPacket& m) { return testserver::WireBytes(m); }
};

// Every message of the table with its numbers at the edges of their types, case after case, through the
// real dispatcher into the game client and its windows: no number the server can send stops the client.
TEST_F(EdgeTable, EveryServerMessageWithNumbersAtTheEdgesOfTheirTypesKeepsTheClientRunning) {
    CSimpleEngine& engine = m_app->GameScreen();
    // Twice the float edges, so each meets the integers' edges and the small ids both.
    constexpr uint32_t kCases = 38;
    for (uint32_t k = 0; k < kCases; ++k) {
        const std::vector<CNTPacket> messages = testserver::EdgeServerMessages(k);
        ASSERT_EQ(messages.size(), kSCMessageTypeCount);
        for (size_t i = 0; i < messages.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "case " << k << ", type " << messages[i].GetType());
            Populate();
            Client().ProcessMessageBytes(Bytes(messages[i]));
            if (!Client().GetMyAvatarEntity()) FAIL() << "the own avatar is gone";
            engine.CSimpleEngine::AdvanceAnimations();
            engine.CSimpleEngine::UpdateAvatars();
            if (i % 25 == 24) engine.CSimpleEngine::RenderWorld();
        }
        engine.CSimpleEngine::RenderWorld();
    }
    // Every non-finite float was refused somewhere, and the client still takes a plain message.
    size_t refused = 0;
    for (uint16_t type : kSCMessageTypes) refused += Log().Refused(type);
    EXPECT_GT(refused, 0u);
    Populate();
    Client().ProcessMessageBytes(Bytes(Msg(14009, MonsterRecord(777, 10.0f))));
    EXPECT_NE(Session().FindMonEntity(777), nullptr);
}

}  // namespace hostilenumbers
