#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "client/app/app_screen_hosts.h"
#include "client/app/corvane.h"
#include "client/app/globals.h"
#include "client/app/simple_engine.h"
#include "client/gui/mouse_message.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/avatar_select.h"
#include "client/session/game_client.h"
#include "client/session/login.h"
#include "client/session/logon_avatars.h"
#include "client/session/sel_server.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/paths.h"
#include "platform/sdl_messages.h"
#include "platform/string_table.h"
#include "tests/support/client_folders.h"
#include "tests/support/fake_clock.h"
#include "tests/support/patience.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/sent_arrived.h"
#include "tests/support/temp_dir.h"
#include "tools/testserver/test_server.h"
#include "tools/testserver/world_script.h"

namespace clienttest {

/// One-cell item templates for the ids, each of the kind its id's leading digits name as the data files
/// number them, all called "thing"; the icon for windows that draw them. The templates keep views of their
/// texts, so the icon is a literal's.
inline void AddPlainItemTemplates(std::initializer_list<int32_t> ids, std::string_view icon = {}) {
    for (const int32_t id : ids) {
        auto t = std::make_unique<CItemTemplate>();
        t->m_nItemID = id;
        t->m_nKind = id / 10000;
        t->m_nSize = 1;
        t->m_strName = "thing";
        t->m_strIcon = icon;
        GetGameData().m_ItemProp.AddItemTemplate(id, std::move(t));
    }
}

/// Front-end screens a test drives: each hands the state on when the test says so.
class ScriptedSelServer : public CSELSERVER {
public:
    void InitNetwork() override {}
    void Process() override {
        ++processed;
        if (chooseChannel) GetApp().m_nAppState = GAME_LOGIN_STATE;
    }
    bool chooseChannel = false;
    int processed = 0;
};

class ScriptedLogin : public CLOGIN {
public:
    explicit ScriptedLogin(bool* logOn) : m_logOn(logOn) {}
    void OnKeyDown() override {
        if (*m_logOn) GetApp().m_nAppState = GAME_AVATAR_SELECT_STATE;
    }

private:
    bool* m_logOn;
};

class ScriptedAvatarSelect : public CAvatarSelect {
public:
    explicit ScriptedAvatarSelect(bool* enter) : CAvatarSelect(AppAvatarSelectHost()), m_enter(enter) {}
    void Process() override {
        if (*m_enter) GetApp().m_nAppState = GAME_INIT_STATE;
    }

private:
    bool* m_enter;
};

class CountingEngine : public CSimpleEngine {
public:
    void StartScene() override { ++sceneStarts; }
    void RenderWorld() override {
        ++worldFrames;
        if (renderWorld) CSimpleEngine::RenderWorld();
    }
    void RefreshInventory() override { ++inventoryRefreshes; }
    void ClickWorld(bool right, int32_t x, int32_t y) override {
        worldClicks.push_back((right ? "right " : "left ") + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::string> worldClicks;
    /// The scene engine's own drawing, with the windows' pass in it, for the tests that follow the frame
    /// whole.
    bool renderWorld = false;
    int sceneStarts = 0;
    int worldFrames = 0;
    int inventoryRefreshes = 0;
};

class TestServices : public CAppServices {
public:
    std::unique_ptr<CSELSERVER> CreateSelServer() override {
        auto p = std::make_unique<ScriptedSelServer>();
        selServer = p.get();
        return p;
    }
    std::unique_ptr<CLOGIN> CreateLogin() override {
        if (realScreens) return std::make_unique<CLOGIN>();
        return std::make_unique<ScriptedLogin>(&logOn);
    }
    std::unique_ptr<CAvatarSelect> CreateAvatarSelect() override {
        ++avatarSelectsMade;
        if (realScreens) return std::make_unique<CAvatarSelect>(AppAvatarSelectHost());
        return std::make_unique<ScriptedAvatarSelect>(&enterGame);
    }
    std::unique_ptr<CSimpleEngine> CreateSimpleEngine() override {
        auto p = std::make_unique<CountingEngine>();
        engine = p.get();
        return p;
    }

    ScriptedSelServer* selServer = nullptr;
    CountingEngine* engine = nullptr;
    /// The program's own login and avatar screens instead of the scripted ones (set before the set-up).
    bool realScreens = false;
    bool logOn = false;
    bool enterGame = false;
    int avatarSelectsMade = 0;
};

/// The application object in temporary folders, over a clock the test moves: with its window, or without
/// one for tests of game states that draw nothing (these run with no display; textures are recorded).
class AppTest : public ::testing::Test {
protected:
    enum class Display { kWindow, kNone };
    explicit AppTest(Display display = Display::kWindow) : m_display(display) {}

    /// A test server on a free loopback port with the game client connected to it; null (and a failure)
    /// when the connection did not come up.
    std::unique_ptr<testserver::TestServer> ConnectToTestServer() {
        auto server = std::make_unique<testserver::TestServer>();
        CGameClient& client = GetGameClient();
        client.SetServerAddr("127.0.0.1");
        client.SetServerPort(server->GetPort());
        // A reply the server sends comes however loaded the machine; a test of one that never comes sets
        // a short wait itself.
        client.SetReplyTimeout(testsupport::kPatience);
        const bool connected = client.ConnectToServer() && server->WaitForClient(testsupport::kPatience);
        EXPECT_TRUE(connected) << "the game client did not reach the test server";
        return connected ? std::move(server) : nullptr;
    }

    /// A new test server that answers as the world script of the demo account, the game client connected to
    /// it as to a channel of the server selection. The script answers from the first request on.
    void ServeDemoWorld(std::unique_ptr<testserver::TestServer>& server,
                        std::unique_ptr<testserver::WorldScript>& script) {
        server = std::make_unique<testserver::TestServer>();
        script = std::make_unique<testserver::WorldScript>(
            *server, testserver::WorldSettings{"demo", "demo", std::chrono::milliseconds(0)});
        server->SetOnMessage([&script](const testserver::ClientMessage& m) { script->OnRequest(m); });
        CGameClient& client = GetGameClient();
        client.SetServerAddr("127.0.0.1");
        client.SetServerPort(server->GetPort());
        client.SetReplyTimeout(testsupport::kPatience);
        client.SetClientDisconnect(false);
        ASSERT_TRUE(client.ConnectToServer());
        ASSERT_TRUE(server->WaitForClient(testsupport::kPatience));
    }

    /// Logs the account on through the game client and puts its avatars in the account's list, as the login
    /// screen does, with the application at the avatar selection; the avatars' slots in order.
    std::vector<int16_t> LogOn(const std::string& account, const std::string& password) {
        CGameClient& client = GetGameClient();
        uint16_t machineID = 0;
        std::vector<TAvatar> avatars;
        std::vector<TPrivData> privData;
        uint32_t status = 3;
        client.CS_Logon(CString(account.c_str()), CString(password.c_str()), machineID, 1307, avatars,
                        privData, status);
        EXPECT_EQ(status, 0u);
        client.SetMachineID(machineID);
        std::vector<int16_t> slots;
        for (size_t i = 0; i < LogonAvatarCount(avatars, privData); ++i) {
            client.AddMyAvatar(avatars[i].GetAvatarIndex(),
                               GetSessionHost().NewAccountAvatar(avatars[i], privData[i]));
            slots.push_back(avatars[i].GetAvatarIndex());
        }
        GetSessionHost().ResetBankBalance();
        m_app->m_nAppState = GAME_AVATAR_SELECT_STATE;
        return slots;
    }

    /// The server holds at least `count` requests of the type, checked once everything the game client sent
    /// has arrived: a request a fault kept back is missing at once, not after the patience.
    static bool ReceivedOnceAllSent(testserver::TestServer& server, uint16_t type, size_t count) {
        return testsupport::ReceivedOnceAllArrived(GetGameClient(), server, type) >= count;
    }

    /// An own item entity of the application's game client (one piece at the index); its record.
    TItem* OwnItem(int16_t uuid, int32_t id, int16_t index) {
        auto* item = new TItem();
        item->SetTempUUID(uuid);
        item->SetItemID(id);
        item->SetItemIndex(index);
        item->SetItemCount(1);
        EXPECT_TRUE(GetGameClient().AddItemEntity(item));
        CItemEntity* entity = GetGameClient().FindItemEntity(uuid);
        return entity ? entity->GetItem() : nullptr;
    }

    /// The playing state on world 1 with a session and the own avatar; worlds 1 to `worlds` get empty
    /// records (a world a test gave a record of its own keeps it). Returns the own avatar.
    CAvatarEntity* EnterPlayingWorld(int worlds) {
        for (int id = 1; id <= worlds; ++id) {
            auto world = std::make_unique<CWorldData>();
            world->m_nWorldID = id;
            GetGameData().m_WorldLists.AddWorldData(std::move(world));
        }
        // The session comes first: the map places its NPCs through it.
        CGameClient& client = GetGameClient();
        client.CreateClientSession(1);
        GetGameData().LoadMap(1);
        // Avatar selection would have made the own avatar one of the account's.
        if (!client.GetMyAvatarEntity()) {
            auto* avatar = new CAvatarEntity();
            avatar->SetTAvatar(new TAvatar());
            avatar->SetTPrivData(new TPrivData());
            EXPECT_TRUE(client.AddMyAvatar(0, avatar));
            client.SetMyAvatarEntity(avatar);
        }
        m_app->m_nAppState = GAME_PLAY_STATE;
        m_app->m_nLoadState = LOAD_COMPLETE;
        return client.GetMyAvatarEntity();
    }

    void SetUp() override {
        const bool window = m_display == Display::kWindow;
        if (window && !std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the test script starts Xvfb)";
        platform::FlushMessages();
        ResetWindowProcLatches();
        // The program's first step: every text the windows show comes from the table.
        ASSERT_TRUE(platform::InstallEmbeddedStringTable());
        m_folders = std::make_unique<ClientFolders>();
        m_clock = std::make_unique<testsupport::ManualClock>();
        m_scopedClock = std::make_unique<testsupport::ScopedClock>(*m_clock);
        m_globals = std::make_unique<CClientGlobals>();
        m_app = std::make_unique<CCorvane>(m_services);
        m_composition.emplace(m_globals->Compose(*m_app));
        ASSERT_TRUE(window ? m_app->Open() : m_app->OpenWithoutWindow(m_uploads, m_uploads.Context()));
        ASSERT_EQ(&GetApp(), m_app.get());
        ASSERT_EQ(m_app->GetWindow() != nullptr, window);
        m_app->CCorvane::InitGL();
        if (!window) return;
        // What the display sends about the new window (mapping, focus, the pointer entering) comes now,
        // not in the middle of a test's synthetic input.
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Pump();
        }
        GetMouseMessage().Clear();
        m_app->m_bFocus = 1;
    }
    void TearDown() override {
        m_composition.reset();
        m_app.reset();
        m_globals.reset();
        m_scopedClock.reset();
        m_clock.reset();
        m_folders.reset();
        platform::FlushMessages();
        platform::UninstallStringTable();
    }

    /// Moves the clock by the frame's length and runs one frame.
    void Step(double seconds = 1.0 / 60.0) {
        m_clock->Advance(std::chrono::nanoseconds(static_cast<int64_t>(seconds * 1e9)));
        m_app->Frame();
    }
    /// The server ends the connection; frames run until the notice of the lost connection shows, and the
    /// player answers it, which leaves the world at the frame's end.
    void AnswerTheLostConnection(testserver::TestServer& server) {
        server.CloseClient();
        CQuestDlgBox& question = m_app->GameScreen().GetQuestDlgBox();
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
        while (!question.IsShow() || question.GetPurpose() != CQuestDlgBox::kDisconnect) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no notice of the lost connection";
            Step();
        }
        const RectF& yes = question.m_Body.m_Button[0].m_Rect;
        ASSERT_EQ(question.OnClick(static_cast<int32_t>((yes.left + yes.right) / 2),
                                   static_cast<int32_t>((yes.top + yes.bottom) / 2)),
                  CQuestDlgBox::kResultFirst);
    }
    /// Dispatches every queued message to the window procedure, as the loop does between frames.
    void Pump() {
        MSG msg;
        while (platform::PeekMessage(msg))
            if (msg.message != WM_QUIT) StaticWndProc(msg.message, msg.wParam, msg.lParam);
    }
    /// Moves the pointer there and dispatches the move: a button edge waits for the frame that saw the
    /// pointer arrive, so a press made at once after the move would be the next frame's.
    void PointAt(int x, int y) {
        platform::SynthesizeMouseMove(x, y);
        Pump();
    }
    void Send(uint32_t message, WPARAM w = 0, LPARAM l = 0) { StaticWndProc(message, w, l); }

    // A start-up fault's box (a data file the test's folder lacks) is recorded, never shown: a test program
    // run by hand under a display would otherwise wait on it for ever.
    testsupport::RecordingMessageBox m_messageBoxes;
    std::unique_ptr<ClientFolders> m_folders;
    std::unique_ptr<testsupport::ManualClock> m_clock;
    std::unique_ptr<testsupport::ScopedClock> m_scopedClock;
    // Before the application object: it releases its textures here when it goes.
    testsupport::RecordingUploader m_uploads;
    std::unique_ptr<CClientGlobals> m_globals;
    TestServices m_services;
    std::unique_ptr<CCorvane> m_app;
    // Goes before the application object: it hands back what the globals were lent of it.
    std::optional<CClientGlobals::CComposition> m_composition;

private:
    Display m_display;
};

}  // namespace clienttest
