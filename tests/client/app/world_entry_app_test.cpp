// An avatar's entry into the world through the application's own wiring, against the demo world's script
// and the demo data: an avatar made on the creation screen enters its start world before any other entry,
// and shows after a new logon what it showed at its making; a world the client's list lacks ends in a
// message and the avatar selection instead of a black screen, and a close of the window there ends the
// program by its quit message.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "client/session/avatar_select.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/sdl_messages.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/patience.h"
#include "tools/datagen/demo_data_set.h"
#include "tools/datagen/demo_ids.h"
#include "tools/testserver/world_script.h"

namespace worldentry {

constexpr uint16_t kEnterSession = 1007;
constexpr uint16_t kLeaveSession = 1008;
constexpr int16_t kNewSlot = 3;
/// The creation screen's middle nation, Kanhoa.
constexpr int16_t kNation = demo::kAericanTemplate;

/// What the player sees of an avatar of the account: its gauges, level, tribe and garb.
struct Gauges {
    int level = 0;
    float hp = 0, mp = 0;
    int maxHP = 0, maxMP = 0;
    int tribe = 0;
    std::vector<int32_t> garb;
    bool operator==(const Gauges&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Gauges& g) {
    out << "level " << g.level << ", HP " << g.hp << "/" << g.maxHP << ", MP " << g.mp << "/" << g.maxMP
        << ", tribe " << g.tribe << ", garb";
    for (int32_t item : g.garb) out << " " << item;
    return out;
}

Gauges GaugesOf(CAvatarEntity* avatar) {
    Gauges g;
    if (!avatar || !avatar->GetTPrivData() || !avatar->GetTAvatar()) return g;
    const TPrivData& data = *avatar->GetTPrivData();
    g.level = data.GetLevel();
    g.hp = data.GetHP();
    g.mp = data.GetMP();
    g.maxHP = data.GetMaxHP();
    g.maxMP = data.GetMaxMP();
    g.tribe = avatar->GetTAvatar()->GetAvatarTemplateID();
    g.garb = avatar->GetTAvatar()->GetAppearance();
    return g;
}

class WorldEntryAppTest : public clienttest::AppTest {
protected:
    explicit WorldEntryAppTest(Display display = Display::kNone) : AppTest(display) {}

    void SetUp() override {
        clienttest::AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ServeDemoWorld(m_server, m_script);
        if (HasFatalFailure()) return;
        // Where the start-up loading leaves the stages: the world's come next.
        m_app->m_nLoadState = LOAD_STARTWORLDDATA;
    }
    void TearDown() override {
        if (m_globals) {
            GetGameClient().SetClientDisconnect(true);
            GetGameClient().Disconnect();
        }
        // The server's thread hands its last requests to the script: it ends first.
        m_server.reset();
        m_script.reset();
        clienttest::AppTest::TearDown();
    }

    /// The demo data's template files (the tribes among them), and its world with the lists that name it
    /// when `world` is set, in the game folder; the tribes loaded as the start-up loads them.
    void InstallDemoData(bool world) {
        datagen::DataSet set;
        datagen::AddTemplates(set);
        if (world) datagen::AddWorld(set);
        std::string error;
        ASSERT_TRUE(datagen::WriteDataSet(set, m_folders->WorkDir(), &error)) << error;
        GetGameData().LoadAvatarData();
        ASSERT_NE(GetGameData().GetAvatarTemplate(kNation), nullptr);
    }
    std::vector<int16_t> LogOn() { return AppTest::LogOn("demo", "demo"); }
    /// A new logon of the account, as after a return to the server selection.
    std::vector<int16_t> LogOnAgain() {
        GetGameClient().ClearAvatarList();
        return LogOn();
    }
    /// The name window's OK with the name typed, for the nation and the slot; the avatar the account has
    /// there now.
    CAvatarEntity* Create(int16_t nation, int16_t slot, const std::string& name) {
        CAvatarSelect screen(AppAvatarSelectHost());
        screen.m_nNation = nation;
        screen.m_nSlot = slot;
        screen.CreateAvatar(name);
        return GetGameClient().FindMyAvatar(slot);
    }
    /// The board's enter button on the slot: the application starts to load the avatar's world.
    void Enter(int16_t slot) {
        CAvatarSelect screen(AppAvatarSelectHost());
        screen.m_nSlot = slot;
        screen.RunBoardAction(CAvatarSelect::BoardAction::kEnter);
        ASSERT_EQ(m_app->m_nAppState, GAME_INIT_STATE);
    }
    /// Frames, until the state is one of the given ones; a failure naming where it stopped when a few
    /// hundred did not get there.
    testing::AssertionResult StepUntilState(std::initializer_list<int> states) {
        for (int frame = 0; frame < 400; ++frame) {
            for (int s : states)
                if (m_app->m_nAppState == s) return testing::AssertionSuccess();
            Step();
        }
        return testing::AssertionFailure()
               << "still in state " << m_app->m_nAppState << ", loading stage " << m_app->m_nLoadState;
    }

    std::unique_ptr<testserver::TestServer> m_server;
    std::unique_ptr<testserver::WorldScript> m_script;
};

// Made on the creation screen, the new avatar enters its start world before any other avatar of the logon
// has entered: the village is loaded and played in, and the world has it there.
TEST_F(WorldEntryAppTest, ACreatedAvatarEntersItsStartWorldBeforeAnyOtherEntry) {
    ASSERT_NO_FATAL_FAILURE(InstallDemoData(true));
    LogOn();
    ASSERT_NE(Create(kNation, kNewSlot, "Brannoc"), nullptr);
    ASSERT_NO_FATAL_FAILURE(Enter(kNewSlot));
    ASSERT_TRUE(StepUntilState({GAME_PLAY_STATE, GAME_AVATAR_SELECT_STATE, GAME_SERVER_SELECT_STATE}));
    EXPECT_EQ(m_app->m_nAppState, GAME_PLAY_STATE);
    EXPECT_EQ(GetGameData().GetWorldID(), demo::kWorldID);
    EXPECT_NE(GetGameData().GetMapTileProp(), nullptr);
    EXPECT_FALSE(GetErrorMsgWnd().IsShow()) << GetErrorMsgWnd().GetText();
    ASSERT_TRUE(m_server->WaitForReceived(kEnterSession, 1, testsupport::kPatience));
    EXPECT_EQ(m_script->EnteredSlot(), kNewSlot);
    EXPECT_EQ(m_script->OwnWorld(), demo::kWorldID);
    EXPECT_TRUE(m_script->InWorld());
}

// The avatar shows after a new logon what it showed when it was made: the world lists it as it made it.
TEST_F(WorldEntryAppTest, ACreatedAvatarShowsAfterANewLogonWhatItShowedAtItsMaking) {
    ASSERT_NO_FATAL_FAILURE(InstallDemoData(false));
    LogOn();
    const Gauges made = GaugesOf(Create(kNation, kNewSlot, "Brannoc"));
    // A Kanhoa of level 1: whole HP and MP.
    EXPECT_EQ(made.level, 1);
    EXPECT_EQ(made.tribe, kNation);
    EXPECT_EQ(made.hp, 69.0f);
    EXPECT_EQ(made.maxHP, 69);
    EXPECT_EQ(made.mp, 44.0f);
    EXPECT_EQ(made.maxMP, 44);
    LogOnAgain();
    EXPECT_EQ(GaugesOf(GetGameClient().FindMyAvatar(kNewSlot)), made);
}

/// The same with the application's window: its close request goes through the real message queue.
class WorldEntryWindowAppTest : public WorldEntryAppTest {
protected:
    WorldEntryWindowAppTest() : WorldEntryAppTest(Display::kWindow) { m_services.realScreens = true; }
};

// The world the server placed the avatar in is not in the client's world list: after its load the player
// reads "Failed to bring up the game world." at the avatar selection, the world left behind and never
// entered, and a close of the window there ends the program by its quit message.
TEST_F(WorldEntryWindowAppTest, AWorldTheListLacksEndsInAMessageAtTheAvatarSelectionWhereACloseQuits) {
    // The tribes, but no world: the village the logon names is one the list lacks.
    ASSERT_NO_FATAL_FAILURE(InstallDemoData(false));
    GetErrorMsgWnd().Create();
    const std::vector<int16_t> slots = LogOn();
    ASSERT_FALSE(slots.empty());
    ASSERT_NO_FATAL_FAILURE(Enter(slots[0]));
    ASSERT_TRUE(StepUntilState({GAME_PLAY_STATE, GAME_AVATAR_SELECT_STATE, GAME_SERVER_SELECT_STATE}));
    ASSERT_EQ(m_app->m_nAppState, GAME_AVATAR_SELECT_STATE);
    // The screen stands up in its first frame; the message shows over it.
    Step();
    EXPECT_TRUE(GetErrorMsgWnd().IsShow());
    EXPECT_EQ(GetErrorMsgWnd().GetText(), "Failed to bring up the game world.");
    EXPECT_EQ(GetGameClient().GetClientSession(), nullptr);
    ASSERT_NE(m_app->m_pAvtSelect, nullptr);
    EXPECT_EQ(m_app->m_pAvtSelect->m_nMode, CAvatarSelect::kModeSelect);
    ASSERT_TRUE(m_server->WaitForReceived(kLeaveSession, 1, testsupport::kPatience));
    EXPECT_EQ(m_server->CountReceived(kEnterSession), 0u);

    // Should the close be lost, a stop signal ends the loop instead after a while, and says so.
    platform::InstallCloseSignals(testsupport::kPatience * 2);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::atomic<bool> rescued{false};
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ended.wait_for(lock, testsupport::kPatience, [&] { return done; })) {
            rescued = true;
            std::raise(SIGTERM);
        }
    });
    platform::SynthesizeWindowClose();
    RunMessageLoop();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
    EXPECT_FALSE(rescued) << "the close of the window did not end the program";
}

}  // namespace worldentry
