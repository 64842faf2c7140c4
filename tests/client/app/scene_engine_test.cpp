#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/client/app/app_fixture.h"

namespace {

using namespace clienttest;

class SceneEngineTest : public AppTest {
protected:
    // The window manager's routing is followed through its logs, not through the screen.
    SceneEngineTest() : AppTest(Display::kNone) {}

    /// The playing state on an empty world 1 with a session and the own avatar standing.
    CAvatarEntity* EnterPlay() { return EnterPlayingWorld(1); }

    static bool Has(const StandInLog& log, const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

TEST_F(SceneEngineTest, AClickOnAWindowReachesTheWindowAndOneBesideItTheWorld) {
    EnterPlay();
    CountingEngine& engine = *m_services.engine;
    GUI_MainGame& main = engine.GetMainGame();
    CStandInWindow& window = *main.StandIn(WINDOW_AVATARRELATION);
    window.SetRect(100, 100, 200, 150);
    window.m_bTakesPress = true;
    main.OpenWindow(WINDOW_AVATARRELATION);
    ASSERT_TRUE(main.IsShown(WINDOW_AVATARRELATION));
    // The application's host answers for the manager the scene engine holds.
    EXPECT_TRUE(GetGUIHost().IsWindowShown(WINDOW_AVATARRELATION));

    struct Case {
        int x, y;
        bool onWindow;
    } cases[] = {{150, 160, true}, {299, 249, true}, {600, 500, false}, {99, 160, false}};
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        main.Log().clear();
        engine.worldClicks.clear();
        platform::SynthesizeMouseMove(c.x, c.y);
        platform::SynthesizeMouseButton(1, true, c.x, c.y);
        Pump();
        EXPECT_EQ(engine.m_bWorldLPress, 1) << at << ": the record raised the world press";
        Step();
        platform::SynthesizeMouseButton(1, false, c.x, c.y);
        Pump();
        Step();
        if (c.onWindow) {
            EXPECT_TRUE(Has(main.Log(), std::to_string(WINDOW_AVATARRELATION) + " press " + at)) << at;
            EXPECT_TRUE(engine.worldClicks.empty()) << at << ": " << engine.worldClicks.front();
            EXPECT_EQ(engine.m_bWorldLPress, 0) << at << ": the window took the press from the world";
        } else {
            EXPECT_FALSE(Has(main.Log(), std::to_string(WINDOW_AVATARRELATION) + " press " + at)) << at;
            EXPECT_EQ(engine.worldClicks, std::vector<std::string>{"left " + at}) << at;
        }
    }
}

TEST_F(SceneEngineTest, TheManagerWorksWithTheApplicationsKeysCursorQuestionBoxAndHosts) {
    EnterPlay();
    CSimpleEngine& engine = *m_services.engine;
    GUI_MainGame& main = engine.GetMainGame();
    EXPECT_EQ(main.Keyboard().KeyState(), &m_app->m_KeyState);
    EXPECT_EQ(main.Cursor(), m_app->m_pMouse.get());
    EXPECT_EQ(&main.QuestDlgBox(), &engine.GetQuestDlgBox());

    constexpr int kUnboundKey = 0x87;  // F24, which no hot key reads
    // The scene start builds the windows, and the interface pass advances the application's key tables.
    engine.CSimpleEngine::StartScene();
    EXPECT_TRUE(main.IsShown(WINDOW_CHATBOX));
    m_app->m_KeyState.OnKeyDown(kUnboundKey);
    ASSERT_EQ(m_app->m_KeyState.KeyMsgNext()[kUnboundKey], 1);
    engine.CSimpleEngine::RenderWorld();
    EXPECT_TRUE(m_app->m_KeyState.IsKeyMessage(kUnboundKey));
    EXPECT_EQ(m_app->m_KeyState.KeyMsgNext()[kUnboundKey], 0);

    CGUIHost& host = GetGUIHost();
    host.PushMenu(WINDOW_AVATARRELATION);
    EXPECT_EQ(main.MenuProc().Order().back(), WINDOW_AVATARRELATION);
    host.PopMenu(WINDOW_AVATARRELATION);
    const auto& order = main.MenuProc().Order();
    EXPECT_EQ(std::count(order.begin(), order.end(), WINDOW_AVATARRELATION), 0);

    CStandInWindow& names = *main.StandIn(WINDOW_NAMECHANGE);
    EXPECT_FALSE(host.RouteEnteredLine("Aldric")) << "no window waits for a line";
    names.m_bWaitsForLine = true;
    host.RouteEnteredLine("Aldric");
    EXPECT_TRUE(Has(main.Log(), std::to_string(WINDOW_NAMECHANGE) + " line Aldric"));

    // A press on the chat box keeps its input; one elsewhere ends it.
    CStandInWindow& chat = *main.StandIn(WINDOW_CHATBOX);
    chat.SetRect(0, 600, 400, 150);
    for (const bool onChat : {true, false}) {
        main.Log().clear();
        const int y = onChat ? 700 : 300;
        platform::SynthesizeMouseMove(200, y);
        platform::SynthesizeMouseButton(1, true, 200, y);
        Pump();
        platform::SynthesizeMouseButton(1, false, 200, y);
        Pump();
        EXPECT_EQ(Has(main.Log(), "chat input off"), !onChat) << y;
    }
}

TEST_F(SceneEngineTest, AvatarsTheirMachineMarkedLeaveAfterTheWalkAndNothingKeepsTargetingThem) {
    CAvatarEntity* me = EnterPlay();
    CClientSession* session = GetGameClient().GetClientSession();
    ASSERT_NE(session, nullptr);
    auto addAvatar = [&](uint32_t id) {
        auto* a = new CAvatarEntity();
        auto* r = new TAvatar();
        r->SetID(id);
        a->SetTAvatar(r);
        session->AddAvatarEntity(a);
        return a;
    };
    CAvatarEntity* leaving = addAvatar(21);
    addAvatar(22);
    CAvatarEntity* staying = addAvatar(23);
    auto* monster = new CMonsterEntity();
    auto* record = new TMonster();
    record->SetID(5001);
    monster->SetTMonster(record);
    monster->SetTargetAvatarID(21);
    session->AddMonEntity(monster);
    me->SetTargetID(21);
    // The machine of the avatar in the middle marks it once it has lain dead long enough.
    for (CAvatarEntity* dead : {leaving, session->FindAvatarEntity(22)}) {
        dead->GetActionState().m_nState = 106003;
        dead->GetMotionState().m_nState = 6006;
    }

    m_services.engine->UpdateStateMachines();
    EXPECT_EQ(session->FindAvatarEntity(21), nullptr);
    EXPECT_EQ(session->FindAvatarEntity(22), nullptr);
    EXPECT_EQ(session->FindAvatarEntity(23), staying);
    EXPECT_EQ(monster->GetTargetAvatarID(), -1);
    EXPECT_EQ(me->GetTargetID(), -1);
    // The own machine ran too: its idle request became the entered idle with a played motion.
    EXPECT_EQ(me->GetActionState().m_nState, 101001);
}

TEST_F(SceneEngineTest, TheCameraStandsBehindAndAboveTheOwnAvatarTurnedByTheYaw) {
    CAvatarEntity* me = EnterPlay();
    CountingEngine& engine = *m_services.engine;
    EXPECT_NEAR(engine.m_fCamHeight, std::pow(460.0f, 1.15f), 0.01f);
    struct Row {
        float x, y, z, yaw, dist;
        float eyeX, eyeZ;
    };
    // The base yaw of -45 degrees puts the eye to the south-west of the avatar with no player yaw.
    const float h = 960.0f * std::sqrt(0.5f);
    const Row rows[] = {
        {1000, 20, -2000, 0, 960, 1000 - h, -2000 + h},
        {1000, 20, -2000, 45, 960, 1000, -2000 + 960},
        {0, 0, 0, 135, 680, 680, 0},
        {500, 5, -500, -45, 1400, 500 - 1400, -500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "yaw " << r.yaw << " distance " << r.dist);
        me->SetAvtPos(r.x, r.y, r.z);
        engine.m_fCamAngle = r.yaw;
        engine.m_fCamDistance = r.dist;
        engine.m_fCamHeight = std::pow(r.dist - 500.0f, 1.15f);
        engine.PlaceCamera();
        EXPECT_NEAR(engine.m_vEye.x, r.eyeX, 0.05f);
        EXPECT_NEAR(engine.m_vEye.z, r.eyeZ, 0.05f);
        EXPECT_NEAR(engine.m_vEye.y, r.y + 50.0f + engine.m_fCamHeight, 0.01f);
        EXPECT_FLOAT_EQ(engine.m_vLookAt.x, r.x);
        EXPECT_FLOAT_EQ(engine.m_vLookAt.y, r.y + 50.0f);
        EXPECT_FLOAT_EQ(engine.m_vLookAt.z, r.z);
    }
    me->SetAvtPos(7, 8, 9);
    engine.SnapCameraTarget();
    EXPECT_FLOAT_EQ(engine.m_vLookAt.y, 8.0f);
}

}  // namespace
