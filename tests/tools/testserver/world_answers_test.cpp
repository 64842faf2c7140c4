// The demo world answers every request the client sends as a real server would: each row of the requests
// either is answered with one of the messages the world's table names for it, or is one the table says a
// real server leaves unanswered, and why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tools/datagen/demo_ids.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"
#include "tools/testserver/world_script.h"

namespace {

using testserver::ClientMessage;
using testserver::WorldScript;

const testserver::RequestAnswer* FindAnswer(std::uint16_t type) {
    for (const testserver::RequestAnswer& answer : testserver::WorldAnswers())
        if (answer.type == type) return &answer;
    return nullptr;
}

TEST(WorldAnswers, EveryRequestRowIsListedOnceAndEachUnansweredOneSaysWhy) {
    std::set<std::uint16_t> rows;
    for (const CSRowInfo& row : kCSRequests) {
        rows.insert(row.type);
        const testserver::RequestAnswer* answer = FindAnswer(row.type);
        ASSERT_NE(answer, nullptr) << row.name << " is not in the world's table";
        if (!answer->Answered()) {
            EXPECT_GT(std::string(answer->why).size(), 10u) << row.name;
        }
    }
    std::set<std::uint16_t> listed;
    for (const testserver::RequestAnswer& answer : testserver::WorldAnswers())
        EXPECT_TRUE(listed.insert(answer.type).second) << answer.type << " is listed twice";
    EXPECT_EQ(listed, rows);
}

class WorldAnswersTest : public ::testing::Test {
protected:
    testserver::TestServer m_server;
    testserver::WorldSettings m_settings = [] {
        testserver::WorldSettings s;
        s.step = std::chrono::milliseconds(0);  // the test steps the world itself
        return s;
    }();
    WorldScript m_world{m_server, m_settings};
    testsupport::NetLogCapture m_log;
    testsupport::RecordingClient m_client;

    void SetUp() override {
        m_server.RecordSent();
        m_server.SetOnMessage([this](const ClientMessage& m) { m_world.OnRequest(m); });
        ASSERT_TRUE(m_client.ConnectTo(m_server.GetPort()));
        ASSERT_TRUE(m_server.WaitForClient(testsupport::kPatience));
    }
    void TearDown() override { m_server.SetOnMessage({}); }

    /// Sends a request and returns the types of what the server sent in answer to it. The server answers
    /// in order: once a later request has been handled, every answer to this one has gone out.
    std::vector<std::uint16_t> Answers(const ClientMessage& request) {
        const size_t index = m_server.GetReceived().size();
        Send(request);
        ClientMessage probe = testserver::BuildDefaultClientRequest(kProbe);
        Send(probe);
        std::vector<std::uint16_t> types;
        for (const testserver::SentMessage& sent : m_server.GetSent())
            if (sent.cause == index) types.push_back(sent.type);
        return types;
    }
    void Send(const ClientMessage& request) {
        const size_t count = m_server.CountReceived(request.type);
        CNTPacket packet = request.ToPacket();
        ASSERT_EQ(m_client.SendToServer(packet), 0u) << request.type;
        ASSERT_TRUE(m_server.WaitForReceived(request.type, count + 1, testsupport::kPatience))
            << request.type;
        // What the client hears is not read here: the world's own record of it is.
        m_client.ProcessQueuedMessageFromServer();
    }
    /// A request the world leaves unanswered, so that what follows it answers nothing but the request.
    static constexpr std::uint16_t kProbe = 1018;

    void EnterTheWorld() {
        CSRequest<1002> logon;
        logon.account = "demo";
        logon.password = "demo";
        ASSERT_FALSE(Answers(testserver::BuildClientRequest(logon)).empty());
        CSRequest<1006> tryOn;
        tryOn.value = static_cast<std::int16_t>(demo::kWorldID);
        tryOn.avatarSlot = 1;
        ASSERT_FALSE(Answers(testserver::BuildClientRequest(tryOn)).empty());
        ASSERT_FALSE(Answers(testserver::BuildDefaultClientRequest(1007)).empty());
    }
    /// A duel with the other avatar, agreed and under preparation (one prepared before starts, and a
    /// running one ends first, the other avatar felled).
    void PrepareDuel() {
        for (int step = 0; step < 10; ++step) m_world.Step();
        m_world.FellOtherInDuel();
        CSRequest<5102> accept;
        accept.challengerID = WorldScript::kOtherAvatarID;
        accept.accept = true;
        Answers(testserver::BuildClientRequest(accept));
    }
    void RunDuel() {
        PrepareDuel();
        for (int step = 0; step < WorldScript::kDuelStartSteps; ++step) m_world.Step();
    }
    /// The results of the duels' ends the client has heard, once there are that many.
    std::vector<std::int16_t> DuelEnds(size_t count) {
        std::vector<std::int16_t> results;
        m_client.PumpUntil([&] {
            results.clear();
            for (const testsupport::DispatchEvent& e : m_client.Events()) {
                if (e.type != 11110) continue;
                CNTPacket p;
                std::memcpy(p.GetBuf(), e.bytes.data(), e.bytes.size());
                p.SetBufSize(static_cast<std::uint16_t>(e.bytes.size()));
                p.SetBufPoint(4);
                std::int16_t result = -1;
                p >> result;
                results.push_back(result);
            }
            return results.size() >= count;
        });
        return results;
    }
    /// The other avatar's first move the client heard after the `n`-th duel's end: its animation and speed;
    /// an animation of -1 when none came.
    std::pair<std::int16_t, float> OtherMoveAfterEnd(size_t n) {
        std::pair<std::int16_t, float> move{-1, 0.0f};
        m_client.PumpUntil([&] {
            size_t ends = 0;
            for (const testsupport::DispatchEvent& e : m_client.Events()) {
                if (e.type == 11110) ++ends;
                if (e.type != 12003 || ends < n) continue;
                CNTPacket p;
                std::memcpy(p.GetBuf(), e.bytes.data(), e.bytes.size());
                p.SetBufSize(static_cast<std::uint16_t>(e.bytes.size()));
                p.SetBufPoint(4);
                std::uint16_t who = 0;
                CDRVector movement;
                std::int16_t animation = -1;
                p >> who >> movement >> animation;
                if (who != WorldScript::kOtherAvatarKey) continue;
                move = {animation, movement.GetSpeed()};
                return true;
            }
            return false;
        });
        return move;
    }
    /// The own avatar's reported place.
    void MoveOwnAvatarTo(float x, float z) {
        CSRequest<2003> move;
        CDRVector at;
        at.SetPos(CNTVector(x, 0.0f, z));
        move.movement = at;
        Answers(testserver::BuildClientRequest(move));
    }
};

/// Requests the world can only answer with something to act on, and what that is.
template <std::uint16_t Type>
ClientMessage AtTheWolf() {
    CSRequest<Type> blow;
    blow.targetID = WorldScript::kWolfID;
    return testserver::BuildClientRequest(blow);
}
template <std::uint16_t Type>
ClientMessage AtTheOtherAvatar() {
    CSRequest<Type> blow;
    blow.targetID = WorldScript::kOtherAvatarID;
    return testserver::BuildClientRequest(blow);
}

TEST_F(WorldAnswersTest, EveryRequestOfOrdinaryPlayInTheFirstWorldGetsTheAnswerItsRowNames) {
    EnterTheWorld();
    std::map<std::uint16_t, std::function<ClientMessage()>> prepared = {
        {2012, [] { return AtTheWolf<2012>(); }},
        {2018, [] { return AtTheWolf<2018>(); }},
        {2041, [] { return AtTheWolf<2041>(); }},
        {2036,
         [this] {
             RunDuel();
             return AtTheOtherAvatar<2036>();
         }},
        {2037,
         [this] {
             RunDuel();
             return AtTheOtherAvatar<2037>();
         }},
        {2040,
         [this] {
             RunDuel();
             return AtTheOtherAvatar<2040>();
         }},
        {4002,
         [] {
             CSRequest<4002> yes;
             yes.partnerID = WorldScript::kOtherAvatarID;
             yes.answer = 1;
             return testserver::BuildClientRequest(yes);
         }},
        {5102,
         [] {
             CSRequest<5102> yes;
             yes.challengerID = WorldScript::kOtherAvatarID;
             yes.accept = true;
             return testserver::BuildClientRequest(yes);
         }},
        {5104,
         [this] {
             PrepareDuel();
             return testserver::BuildDefaultClientRequest(5104);
         }},
        {5105,
         [this] {
             PrepareDuel();
             return testserver::BuildDefaultClientRequest(5105);
         }},
        {5106,
         [this] {
             PrepareDuel();
             CSRequest<5106> sixMinutes;
             sixMinutes.duration = 6;
             return testserver::BuildClientRequest(sixMinutes);
         }},
        {7006,
         [this] {
             CSRequest<7004> befriend;
             befriend.avatarName = WorldScript::kOtherName;
             Answers(testserver::BuildClientRequest(befriend));
             return testserver::BuildDefaultClientRequest(7006);
         }},
    };
    int asked = 0;
    for (const CSRowInfo& row : kCSRequests) {
        const testserver::RequestAnswer* answer = FindAnswer(row.type);
        ASSERT_NE(answer, nullptr) << row.name;
        if (!answer->Answered()) continue;
        SCOPED_TRACE(row.name);
        const auto it = prepared.find(row.type);
        const ClientMessage request =
            it != prepared.end() ? it->second() : testserver::BuildDefaultClientRequest(row.type);
        const std::vector<std::uint16_t> types = Answers(request);
        ++asked;
        ASSERT_FALSE(types.empty()) << row.name << " got no answer";
        const auto& named = answer->answers;
        EXPECT_NE(std::find(named.begin(), named.end(), types.front()), named.end())
            << row.name << " was answered with " << types.front();
    }
    EXPECT_GT(asked, 100);
    EXPECT_TRUE(m_world.InWorld());
}

// The portal's warp in and out: the market ground's empty lists answer the arrival there, the first world's
// scope the arrival back, with the monsters in it.
TEST_F(WorldAnswersTest, TheArrivalThroughThePortalIsAnsweredWithTheScopeOfTheWorldArrivedIn) {
    EnterTheWorld();
    CSRequest<1015> out;
    out.value = true;
    CSRequest<1014> ready;
    ready.ready = true;
    EXPECT_TRUE(Answers(testserver::BuildClientRequest(out)).empty());
    EXPECT_EQ(Answers(testserver::BuildClientRequest(ready)),
              (std::vector<std::uint16_t>{14002, 14004, 14005}));
    EXPECT_EQ(m_world.OwnWorld(), WorldScript::kPortalWorldID);
    EXPECT_TRUE(Answers(testserver::BuildClientRequest(out)).empty());
    EXPECT_EQ(m_world.OwnWorld(), -1) << "the avatar is on its way";
    EXPECT_EQ(Answers(testserver::BuildClientRequest(ready)),
              (std::vector<std::uint16_t>{14002, 14004, 14005}));
    EXPECT_EQ(m_world.OwnWorld(), demo::kWorldID);
    EXPECT_GT(m_world.MonsterHP(WorldScript::kWolfID), 0.0f);
}

// A duel runs once it has started: the other avatar walks up to the own one and strikes it, the own
// avatar's blows take the other's HP, and the third one fells it: the duel is won. A blow after it is lost.
TEST_F(WorldAnswersTest, ADuelRunsWithBlowsOnBothSidesUntilTheOtherAvatarFalls) {
    EnterTheWorld();
    RunDuel();
    ASSERT_TRUE(m_world.DuelRunning());
    const float hp = m_world.OwnHP();
    for (int step = 0; step < 10; ++step) m_world.Step();
    EXPECT_TRUE(m_world.DuelRunning()) << "the duel ended by itself";
    EXPECT_LT(m_world.OwnHP(), hp) << "the other avatar struck no blow";
    EXPECT_GE(m_world.OwnHP(), hp - 5 * WorldScript::kOtherDuelDamage);
    EXPECT_EQ(Answers(AtTheOtherAvatar<2036>()), (std::vector<std::uint16_t>{12015, 11116}));
    EXPECT_EQ(m_world.OtherDuelHP(), WorldScript::kDuelMaxHP - WorldScript::kDamage);
    EXPECT_EQ(Answers(AtTheOtherAvatar<2037>()), (std::vector<std::uint16_t>{12015, 11116}));
    EXPECT_TRUE(m_world.DuelRunning());
    EXPECT_EQ(Answers(AtTheOtherAvatar<2040>()), (std::vector<std::uint16_t>{12015, 11116, 11110, 12003}));
    EXPECT_FALSE(m_world.DuelRunning());
    EXPECT_EQ(m_world.OtherDuelHP(), 1.0f) << "a duel takes no life";
    EXPECT_EQ(DuelEnds(1), (std::vector<std::int16_t>{WorldScript::kDuelWon}));
    // The felled avatar lowers its weapon where it stands.
    EXPECT_EQ(OtherMoveAfterEnd(1), (std::pair<std::int16_t, float>{1001, 0.0f}));
    EXPECT_TRUE(Answers(AtTheOtherAvatar<2036>()).empty());
}

// Left to the other avatar's blows, the own avatar falls: the duel is lost, and the own avatar keeps 1 HP.
TEST_F(WorldAnswersTest, ADuelIsLostWhenTheOwnAvatarFalls) {
    EnterTheWorld();
    RunDuel();
    int steps = 0;
    while (m_world.DuelRunning() && steps < 200) {
        m_world.Step();
        ++steps;
    }
    EXPECT_FALSE(m_world.DuelRunning());
    // The own avatar enters the world hurt: a blow every second step takes what it entered with.
    EXPECT_GE(steps, 2 * static_cast<int>(WorldScript::kEntryHP / WorldScript::kOtherDuelDamage) - 2);
    EXPECT_EQ(m_world.OwnHP(), 1.0f);
    EXPECT_EQ(DuelEnds(1), (std::vector<std::int16_t>{WorldScript::kDuelLost}));
    // Its last blow struck, the winner stands: no swing goes on at the fallen.
    EXPECT_EQ(OtherMoveAfterEnd(1), (std::pair<std::int16_t, float>{1001, 0.0f}));
}

// When nobody falls, the time the challenger chose ends the duel (a world stepped by the test counts a step
// as a second): the larger share of HP left wins, equal shares tie. The other avatar, seated at its stand,
// strikes nobody out of its reach.
TEST_F(WorldAnswersTest, ADuelThatNobodyFallsInEndsWhenItsTimeIsUp) {
    EnterTheWorld();
    // The own avatar enters hurt: standing idle it recovers to whole first, so that a whole share of HP
    // meets the other avatar's.
    for (int step = 0; step < 1100; ++step) m_world.Step();
    ASSERT_EQ(m_world.OwnHP(), WorldScript::OwnMaxHP());
    m_world.HoldOtherAvatar(true);
    m_world.OpenOtherStand();
    MoveOwnAvatarTo(demo::kStartX - 1000, demo::kStartZ);
    struct Case {
        bool strike;
        std::int16_t result;
    } cases[] = {{true, WorldScript::kDuelWon}, {false, WorldScript::kDuelTied}};
    size_t ended = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strike ? "struck once" : "no blow");
        PrepareDuel();
        CSRequest<5106> sixMinutes;
        sixMinutes.duration = 6;
        EXPECT_EQ(Answers(testserver::BuildClientRequest(sixMinutes)), (std::vector<std::uint16_t>{11112}));
        CSRequest<5106> fiveMinutes;
        fiveMinutes.duration = 5;
        EXPECT_TRUE(Answers(testserver::BuildClientRequest(fiveMinutes)).empty()) << "no such duration";
        for (int step = 0; step < WorldScript::kDuelStartSteps; ++step) m_world.Step();
        ASSERT_TRUE(m_world.DuelRunning());
        if (c.strike) Answers(AtTheOtherAvatar<2036>());
        for (int step = 1; step < 6 * 60; ++step) m_world.Step();
        EXPECT_TRUE(m_world.DuelRunning()) << "the duel ended before its time";
        m_world.Step();
        EXPECT_FALSE(m_world.DuelRunning());
        EXPECT_EQ(m_world.OwnHP(), WorldScript::OwnMaxHP());
        EXPECT_EQ(DuelEnds(++ended).back(), c.result);
        // The seated vendor sits on at its stand.
        EXPECT_EQ(OtherMoveAfterEnd(ended), (std::pair<std::int16_t, float>{13001, 0.0f}));
    }
}

// The duel's question tells the player that the challenge, or its acceptance, takes the own avatar out of
// its party, and the client leaves it: the world breaks the party too, so the two agree and the other
// avatar can be invited again once the duel is over.
TEST_F(WorldAnswersTest, ADuelTakesTheOwnAvatarOutOfItsParty) {
    EnterTheWorld();
    CSRequest<5001> invite;
    invite.avatarID = WorldScript::kOtherAvatarID;
    const struct {
        const char* how;
        bool challenges;
    } ways[] = {{"the own challenge", true}, {"an accepted challenge", false}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_EQ(Answers(testserver::BuildClientRequest(invite)), (std::vector<std::uint16_t>{11004}));
        std::vector<std::uint16_t> answers;
        if (way.challenges) {
            CSRequest<5101> challenge;
            challenge.targetID = WorldScript::kOtherAvatarID;
            answers = Answers(testserver::BuildClientRequest(challenge));
        } else {
            m_world.ChallengeOwnAvatar();
            CSRequest<5102> accept;
            accept.challengerID = WorldScript::kOtherAvatarID;
            accept.accept = true;
            answers = Answers(testserver::BuildClientRequest(accept));
        }
        EXPECT_NE(std::find(answers.begin(), answers.end(), 11003), answers.end()) << "the party holds";
        // The duel runs and ends; the other avatar joins a new party.
        for (int step = 0; step < WorldScript::kDuelStartSteps; ++step) m_world.Step();
        ASSERT_TRUE(m_world.DuelRunning());
        m_world.FellOtherInDuel();
        ASSERT_FALSE(m_world.DuelRunning());
        EXPECT_EQ(Answers(testserver::BuildClientRequest(invite)), (std::vector<std::uint16_t>{11004}));
        Answers(testserver::BuildDefaultClientRequest(5003));
    }
}

}  // namespace
