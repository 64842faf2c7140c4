// Movement and death messages from the server played through the application's in-game frames: the
// other avatars and monsters glide by dead reckoning, a dead monster stays where it fell.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "client/fx/event_system.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_template.h"
#include "client/world/creature_draw.h"
#include "client/world/game_data.h"
#include "client/world/monster_entity.h"
#include "client/world/monster_template.h"
#include "netlib/nt_vector.h"
#include "netlib/world_records.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/world/creature_test_support.h"
#include "tests/support/patience.h"
#include "tests/support/recording_engine_host.h"
#include "tools/fixtures/state_editor_writer.h"
#include "tools/testserver/test_server.h"

namespace {

// The own id goes into both the client's machine id and the own avatar's record, and differs from
// the walker's 7, so the walker counts as somebody else's avatar.
constexpr uint16_t kMoverOwnID = 42;
constexpr uint32_t kWalkerID = 7;
constexpr uint32_t kBeastID = 101;
// One number ties three things together: the monster template, the character in the style list and
// the template id in the beast's record. Change them together or the beast has no states to play.
constexpr int16_t kBeastTemplate = 5;
constexpr double kMoverFrame = 0.1;

// Fields go into the message in argument order with the type each argument has, so the casts and
// the typed braces at the call sites choose the layout and are not decoration.
template <class... Fields>
CNTPacket MoverMessage(uint16_t type, const Fields&... fields) {
    return testserver::BuildFieldsMessage(type, fields...);
}

CDRVector Heading(float x, float z, float heading, float speed) {
    CDRVector v;
    v.SetPos(CNTVector(x, 0.0f, z));
    v.SetAY(heading);
    v.SetSpeed(speed);
    return v;
}

// Distance on the ground, height left out. For the reported place (30, 40) it is 50, the bound the
// glide checks use to tell a walk from a jump.
float FromOrigin(const CNTVector& p) {
    return std::hypot(p.x, p.z);
}

// Joins a client already in the playing world to a test server, with just enough templates and
// animation for one other avatar and one monster to be created and moved by messages.
class MovementFramesTest : public clienttest::AppTest {
protected:
    MovementFramesTest() : AppTest(Display::kNone) {}

    void SetUp() override {
        clienttest::AppTest::SetUp();
        // A skip or a fatal failure in the base set-up returns only from that function, so it has
        // to be asked for here before the application is used.
        if (IsSkipped() || HasFatalFailure()) return;
        m_server = ConnectToTestServer();
        ASSERT_TRUE(m_server);
        CGameClient& client = GetGameClient();
        client.SetMachineID(kMoverOwnID);
        // The race's template names the skeleton the avatars in view are drawn with.
        auto race = std::make_unique<CAvtTemplate>();
        race->m_nTemplateID = 1;
        race->m_strBoneName = "xena";
        GetGameData().m_AvatarTemplates.AddAvatarTemplate(1, std::move(race));
        auto beast = std::make_unique<CMonsterTemplate>();
        beast->m_nTemplateID = kBeastTemplate;
        GetGameData().m_MonsterTemplates.AddMonsterTemplate(std::move(beast));
        CAvatarEntity* me = EnterPlayingWorld(1);
        me->GetTAvatar()->SetID(kMoverOwnID);
        me->GetTAvatar()->SetAvatarTemplateID(1);
        // A monster leaves the session once its motion ends, and a state without animation has none: the
        // beast stands, walks and falls on a still animation long enough to outlast the test.
        fixtures::StateEditorSpec spec;
        spec.lists = {{creature::kMonsterStyleList, "monsters", {}}};
        {
            // The recording host stands in only while the state file loads; the block ends its
            // scope before the test goes on.
            testsupport::ScopedRecordingEngineHost loadHost;
            ASSERT_TRUE(fx::GetEventSystem().LoadStateEditorBytes(fixtures::WriteStateEditor(spec).Data(),
                                                                  "StateEditor.SEF"));
        }
        // The list exists only once the load above has succeeded, and it arrives without
        // characters, so the beast's is added by hand.
        fx::CStyleListData& list = *fx::GetEventSystem().GetStyleListData(creature::kMonsterStyleList);
        list.m_Characters.push_back(std::make_unique<fx::CCharacter>());
        fx::CCharacter& beastCharacter = *list.m_Characters.back();
        beastCharacter.m_nID = kBeastTemplate;
        m_still = creaturetest::StillAnimation(4000);
        // The beast's record starts in 11, its move message carries 21, and the test waits for 31
        // after the death. All three states share the one animation.
        for (const int32_t code : {11, 21, 31}) {
            fx::CEventData state = creaturetest::Event(code, m_still.get(), 0, 1.0f);
            state.m_nHold = 1;
            creaturetest::Add(beastCharacter, state);
        }
    }
    void TearDown() override {
        // The client disconnects while the server still exists, and both go before the base tears
        // the application down. The globals may be absent after a skipped set-up.
        if (m_globals) GetGameClient().Disconnect();
        m_server.reset();
        clienttest::AppTest::TearDown();
    }

    /// Frames until the condition holds (the server's messages arrive on their own time); false when it did
    /// not within a test's patience.
    bool StepUntil(const std::function<bool()>& done) {
        return testsupport::WaitUntil([&] {
            // The frame runs before the check, so at least one frame passes even when the
            // condition already holds.
            Step(kMoverFrame);
            return done();
        });
    }
    CClientSession& Session() { return *GetGameClient().GetClientSession(); }
    // Null until the server's message has been handled. Look both creatures up again after a frame
    // rather than keeping the pointer, since a frame can remove an entity.
    CAvatarEntity* Walker() { return Session().FindAvatarEntity(kWalkerID); }
    CMonsterEntity* Beast() { return Session().FindMonEntity(kBeastID); }

    std::unique_ptr<testserver::TestServer> m_server;
    // Owns the animation that the beast's states are given as a bare pointer, so it has to outlive
    // their use in the frames.
    std::unique_ptr<CAniX> m_still;
};

TEST_F(MovementFramesTest, OthersGlideFrameByFrameAndADeadMonsterStaysWhereItFell) {
    TAvatar walker;
    walker.SetID(kWalkerID);
    walker.SetAvatarTemplateID(1);
    walker.SetAniID(1001);
    TMonster beast;
    beast.SetID(kBeastID);
    beast.SetMonsterTemplateID(kBeastTemplate);
    beast.SetAniID(11);
    beast.SetMonHP(100.0f);
    ASSERT_TRUE(m_server->Push(MoverMessage(14007, walker)));
    ASSERT_TRUE(m_server->Push(MoverMessage(14009, beast)));
    // The result is left unread because the two checks below name which of the creatures did not
    // appear.
    StepUntil([&] { return Walker() && Beast(); });
    ASSERT_NE(Walker(), nullptr);
    ASSERT_NE(Beast(), nullptr);

    // Both are told to head off toward (30, 40) and beyond at 100 units a second.
    ASSERT_TRUE(m_server->Push(MoverMessage(12003, static_cast<uint16_t>(kWalkerID), Heading(30, 40, 0, 100),
                                            int16_t{2001}, int32_t{-1})));
    ASSERT_TRUE(m_server->Push(MoverMessage(15002, static_cast<int32_t>(kBeastID), Heading(30, 40, 90, 100),
                                            int16_t{21}, int32_t{0})));
    // Both messages report x = 30, so a target x other than zero shows that the move was taken in.
    // Only then do the distances below mean anything.
    ASSERT_TRUE(StepUntil([&] {
        return Walker()->GetTAvatar()->GetDRVector()->GetTargetPos().x != 0.0f &&
               Beast()->GetTMonster()->GetDRVector()->GetTargetPos().x != 0.0f;
    }));
    float walked = FromOrigin(Walker()->GetAvtPos());
    float crept = FromOrigin(Beast()->GetMonPos());
    EXPECT_GT(walked, 0.0f);
    EXPECT_LT(walked, 50.0f) << "no jump to the reported position";
    EXPECT_LT(crept, 50.0f);
    // Each frame is compared with the one before, not with the start, so a creature that halts for
    // a single frame fails the test.
    for (int frame = 0; frame < 4; ++frame) {
        Step(kMoverFrame);
        const float w = FromOrigin(Walker()->GetAvtPos());
        const float c = FromOrigin(Beast()->GetMonPos());
        EXPECT_GT(w, walked) << "frame " << frame;
        EXPECT_GT(c, crept) << "frame " << frame;
        walked = w;
        crept = c;
    }

    ASSERT_TRUE(m_server->Push(MoverMessage(12007, static_cast<int32_t>(kBeastID),
                                            static_cast<int16_t>(kMoverOwnID), 0.0f, uint8_t{0})));
    ASSERT_TRUE(m_server->Push(MoverMessage(15003, static_cast<int32_t>(kBeastID))));
    // Either outcome will do: the beast has reached its fallen state, or it has already left the
    // session.
    ASSERT_TRUE(StepUntil([&] { return !Beast() || Beast()->GetAniState() == 31; }));
    if (CMonsterEntity* fallen = Beast()) {
        EXPECT_EQ(fallen->GetMonHP(), 0.0f);
        const CNTVector where = fallen->GetMonPos();
        // The beast may vanish during any of these frames, hence the second lookup after the step.
        // The comparison is exact because a fallen monster must not drift at all, though it was
        // moving when it died.
        for (int frame = 0; frame < 3 && Beast(); ++frame) {
            Step(kMoverFrame);
            if (!Beast()) break;
            EXPECT_EQ(Beast()->GetMonPos().x, where.x) << "frame " << frame;
            EXPECT_EQ(Beast()->GetMonPos().z, where.z) << "frame " << frame;
        }
    }
    // Measured afresh, since the walker went on gliding during the frames spent on the beast's
    // death.
    const float before = FromOrigin(Walker()->GetAvtPos());
    Step(kMoverFrame);
    EXPECT_GT(FromOrigin(Walker()->GetAvtPos()), before) << "the avatar walks on";
}

}  // namespace
