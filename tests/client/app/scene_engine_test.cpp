#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/client/app/app_fixture.h"

namespace {

using namespace clienttest;

class SceneEngineTest : public AppTest {
protected:
    /// The playing state on an empty world 1 with a session and the own avatar standing.
    void EnterPlay() {
        auto world = std::make_unique<CWorldData>();
        world->m_nWorldID = 1;
        GetGameData().m_WorldLists.AddWorldData(std::move(world));
        CGameClient& client = GetGameClient();
        client.CreateClientSession(1);
        GetGameData().LoadMap(1);
        if (!client.GetMyAvatarEntity()) {
            auto* avatar = new CAvatarEntity();
            ASSERT_TRUE(client.AddMyAvatar(0, avatar));
            client.SetMyAvatarEntity(avatar);
        }
        m_app->m_nAppState = GAME_PLAY_STATE;
        m_app->m_nLoadState = LOAD_COMPLETE;
    }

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

}  // namespace
