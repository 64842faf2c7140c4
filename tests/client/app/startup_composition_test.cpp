// The start checks what the composition root wired in: a window, a window family or a part of the window
// manager left out stops it, named in the ring log, before any window is made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/app/corvane.h"
#include "client/app/globals.h"
#include "client/app/simple_engine.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/ring_log_capture.h"

namespace startupcomposition {

class StartupCompositionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::InstallEmbeddedStringTable()); }
    void TearDown() override { platform::UninstallStringTable(); }

    /// The start-up failures the ring log names.
    static std::vector<std::string> Failures(const testsupport::RingLogCapture& log) {
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines())
            if (line.rfind("start-up failed: ", 0) == 0) lines.push_back(line.substr(17));
        return lines;
    }

    clienttest::ClientFolders m_folders;
};

TEST_F(StartupCompositionTest, APartTheCompositionLeftOutStopsTheStartWithItsName) {
    const auto left = [](const std::string& part) { return part + " was left out of the composition"; };
    struct Case {
        const char* what;
        std::function<void(CCorvane&)> leaveOut;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {"nothing", [](CCorvane&) {}, {}},
        {"the exit window, which the application registers",
         [](CCorvane& app) { app.GameScreen().GetMainGame().Unregister(WINDOW_EXIT); },
         {left("window 17 (WINDOW_EXIT)")}},
        {"the barter window, with the family it fills",
         [](CCorvane& app) { app.GameScreen().GetMainGame().Unregister(WINDOW_BARTER); },
         {left("window 6 (WINDOW_BARTER)"), left("the Barter family")}},
        {"the tool bar and the duel banner",
         [](CCorvane& app) {
             GUI_MainGame& windows = app.GameScreen().GetMainGame();
             windows.SetToolBar(nullptr);
             windows.SetHook(FrameHook::DuelBanner, nullptr);
         },
         {left("the tool bar"), left("the duel banner")}},
        {"the quest engine",
         [](CCorvane&) { GetGameClient().SetQuestEngine(nullptr); },
         {left("the quest engine")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CClientGlobals globals;
        testsupport::RingLogCapture log;
        clienttest::TestServices services;
        testsupport::RecordingUploader uploads;
        CCorvane app(services);
        const auto composition = globals.Compose(app);
        c.leaveOut(app);
        EXPECT_EQ(app.OpenWithoutWindow(uploads, uploads.Context()), c.named.empty());
        EXPECT_EQ(Failures(log), c.named);
        EXPECT_EQ(app.m_pLogin == nullptr, !c.named.empty())
            << "a screen is made only for a whole composition";
    }
}

/// Services that make no game screen: a composition fault the application refuses when it is built.
class NoGameScreenServices : public clienttest::TestServices {
public:
    std::unique_ptr<CSimpleEngine> CreateSimpleEngine() override { return nullptr; }
};

TEST_F(StartupCompositionTest, TheApplicationBuildsItsGameScreenAndEndsTheProgramWhenItsServicesMakeNone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CClientGlobals globals;
    {
        clienttest::TestServices services;
        CCorvane app(services);
        EXPECT_EQ(&app.GameScreen(), services.engine);
        EXPECT_EQ(&app.GameFamilies(), &services.engine->GetMainGame().Families());
        EXPECT_TRUE(GetSessionHost().HasWindows());
        EXPECT_EQ(&GetSessionHost().Windows(), &services.engine->GetMainGame());
    }
    // No host asks whether the screen is there, so an application without one is never made.
    NoGameScreenServices services;
    EXPECT_DEATH(CCorvane app(services), "the services made no game screen for the application");
}

// The start with a window checks first, so a composition that left a part out makes no window.
TEST_F(StartupCompositionTest, TheStartWithAWindowMakesNoneWhenAPartIsLeftOut) {
    CClientGlobals globals;
    testsupport::RingLogCapture log;
    clienttest::TestServices services;
    CCorvane app(services);
    const auto composition = globals.Compose(app);
    app.GameScreen().GetMainGame().Unregister(WINDOW_OPTION);
    EXPECT_FALSE(app.Open());
    EXPECT_EQ(app.GetWindow(), nullptr);
    EXPECT_EQ(app.Missing(), std::vector<std::string>{"window 1 (WINDOW_OPTION)"});
    EXPECT_EQ(Failures(log),
              std::vector<std::string>{"window 1 (WINDOW_OPTION) was left out of the composition"});
}

// The game client forwards to the application's quest engine only while the composition lives: it goes
// before the application, and the client holds what it held before.
TEST_F(StartupCompositionTest, TheCompositionHandsBackTheQuestEngineBeforeTheApplicationGoes) {
    CClientGlobals globals;
    clienttest::TestServices services;
    CCorvane app(services);
    {
        const auto composition = globals.Compose(app);
        ASSERT_TRUE(GetGameClient().HasQuestEngine());
        EXPECT_EQ(&GetGameClient().GetQuestEngine(), &app.GameScreen().m_QuestEngine);
    }
    EXPECT_FALSE(GetGameClient().HasQuestEngine());
    // A composition made over an engine already installed puts that one back.
    clienttest::TestServices otherServices;
    CCorvane other(otherServices);
    {
        const auto first = globals.Compose(app);
        {
            const auto second = globals.Compose(other);
            EXPECT_EQ(&GetGameClient().GetQuestEngine(), &other.GameScreen().m_QuestEngine);
        }
        EXPECT_EQ(&GetGameClient().GetQuestEngine(), &app.GameScreen().m_QuestEngine);
    }
}

}  // namespace startupcomposition
