#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include "client/app/simple_engine.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/error_msg_wnd.h"
#include "client/windows/character/ki_system.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/gui_main_game.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "netlib/priv_data.h"
#include "tests/client/app/app_fixture.h"

namespace {

using clienttest::AppTest;

TEST_F(AppTest, KeyTablesFollowSyntheticKeyEvents) {
    CKeyState& keys = m_app->m_KeyState;
    platform::SynthesizeKey(VK_LCONTROL, true);
    platform::SynthesizeKey('Q', true);
    platform::SynthesizeKey('Q', false);
    Pump();
    // Releasing Q while Ctrl is held collects both, under the generic and the sided code.
    EXPECT_EQ(keys.KeyMsgNext()['Q'], 1);
    EXPECT_EQ(keys.KeyMsgNext()[VK_CONTROL], 1);
    EXPECT_EQ(keys.KeyMsgNext()[VK_LCONTROL], 1);
    EXPECT_EQ(keys.KeyMsgNext()['W'], 0);
    EXPECT_FALSE(keys.IsKeyMessage('Q'));
    keys.NextFrame();
    EXPECT_TRUE(keys.IsKeyMessage('Q'));
    EXPECT_EQ(keys.KeyMsgNext()['Q'], 0);
    EXPECT_FALSE(keys.GetFlag('Q'));  // flags only in the playing state

    keys.Poll();
    EXPECT_TRUE(keys.IsDown(VK_CONTROL));
    EXPECT_TRUE(keys.IsPressed(VK_CONTROL));
    // Pressed and released between two frames, Q is still read as pressed, once.
    EXPECT_TRUE(keys.IsPressed('Q'));
    keys.Poll();
    EXPECT_TRUE(keys.IsDown(VK_CONTROL));
    EXPECT_FALSE(keys.IsPressed(VK_CONTROL));
    EXPECT_FALSE(keys.IsPressed('Q'));

    platform::SynthesizeKey(VK_LCONTROL, false);
    Pump();
    keys.Poll();
    EXPECT_TRUE(keys.IsReleased(VK_CONTROL));
    EXPECT_FALSE(keys.IsDown(VK_CONTROL));
    EXPECT_TRUE(keys.IsReleased('Q'));
    EXPECT_FALSE(keys.IsDown('Q'));
    keys.ClearReleased(VK_CONTROL);
    EXPECT_FALSE(keys.IsReleased(VK_CONTROL));
    keys.Poll();
    EXPECT_FALSE(keys.IsReleased(VK_CONTROL));
}

TEST_F(AppTest, AClickWithinOneFrameIsSeenByTheScreensOfThatFrame) {
    // The toolkit and the avatar selection read the button state once a frame through the application's
    // host: a quick click, down and up between two frames, still reads as down in the next one.
    PointAt(40, 30);
    const int buttons[] = {1, 3};
    for (int button : buttons) {
        SCOPED_TRACE(button);
        platform::SynthesizeMouseButton(button, true, 40, 30);
        platform::SynthesizeMouseButton(button, false, 40, 30);
        Pump();
        const int vk = button == 1 ? VK_LBUTTON : VK_RBUTTON;
        EXPECT_NE(platform::GetAsyncKeyState(vk) & 0x8000, 0);
        if (button == 1) {
            EXPECT_TRUE(GetGUIHost().State().leftButtonDown);
        }
        Pump();
        EXPECT_EQ(platform::GetAsyncKeyState(vk) & 0x8000, 0);
        if (button == 1) {
            EXPECT_FALSE(GetGUIHost().State().leftButtonDown);
        }
    }
}

TEST_F(AppTest, OnlyAReleaseAfterAKeyDownMessageIsRecorded) {
    CKeyState& keys = m_app->m_KeyState;
    m_app->m_nAppState = GAME_PLAY_STATE;
    Send(WM_KEYDOWN, 'A');
    Send(WM_KEYUP, 'A');
    Send(WM_KEYUP, 'B');
    EXPECT_EQ(keys.KeyMsgNext()['A'], 1);
    EXPECT_EQ(keys.KeyMsgNext()['B'], 0);
    EXPECT_TRUE(keys.GetFlag('A'));
    EXPECT_FALSE(keys.GetFlag('B'));

    // Alt combinations arrive as system keys and are recorded the same way.
    platform::SynthesizeKey(VK_MENU, true);
    platform::SynthesizeKey('X', true);
    platform::SynthesizeKey('X', false);
    Pump();
    EXPECT_EQ(keys.KeyMsgNext()['X'], 1);
    EXPECT_EQ(keys.KeyMsgNext()[VK_MENU], 1);
    EXPECT_TRUE(keys.GetFlag('X'));
    platform::SynthesizeKey(VK_MENU, false);
    Pump();
    keys.ClearMessages();
    EXPECT_EQ(keys.KeyMsgNext()['X'], 0);
    EXPECT_FALSE(keys.GetFlag('X'));
}

TEST_F(AppTest, APressStaysPendingThroughMovesOfLessThanThreePixels) {
    struct Case {
        int dx, dy;
        bool keepsPress;
    } cases[] = {{2, 2, true}, {-2, 0, true}, {0, -2, true}, {3, 0, false}, {0, -3, false}, {-3, 3, false}};
    CMessage& record = GetMouseMessage();
    for (const Case& c : cases) {
        m_app->m_nAppState = GAME_SERVER_SELECT_STATE;
        record.Clear();
        record.m_bLClick = false;
        PointAt(100, 100);
        platform::SynthesizeMouseButton(1, true, 100, 100);
        Pump();
        ASSERT_EQ(record.m_nType, CMessage::kLeftPress);
        ASSERT_TRUE(record.m_bLClick);
        platform::SynthesizeMouseMove(100 + c.dx, 100 + c.dy);
        Pump();
        if (c.keepsPress) {
            EXPECT_EQ(record.m_nType, CMessage::kLeftPress) << c.dx << "," << c.dy;
            EXPECT_EQ(m_app->m_nMouseX, 100);
            EXPECT_EQ(m_app->m_nMouseY, 100);
        } else {
            EXPECT_EQ(record.m_nType, CMessage::kNone) << c.dx << "," << c.dy;
            EXPECT_EQ(m_app->m_nMouseX, 100 + c.dx);
            EXPECT_EQ(m_app->m_nMouseY, 100 + c.dy);
            EXPECT_TRUE(record.m_bLClick);  // the click flags stay
        }
        platform::SynthesizeMouseButton(1, false, 100 + c.dx, 100 + c.dy);
        Pump();
        EXPECT_EQ(record.m_nType, CMessage::kLeftRelease);
    }
}

TEST_F(AppTest, TheWheelMovesTheCameraOneStepWithinItsRange) {
    struct Case {
        float start;
        int notches;
        float expected;
    } cases[] = {{960, 1, 1000},  {960, -5, 920},  {700, -1, 680},  {680, -1, 680},
                 {1380, 1, 1400}, {1400, 3, 1400}, {1370, 1, 1400}, {690, 1, 730}};
    m_app->m_nAppState = GAME_PLAY_STATE;
    CSimpleEngine& engine = m_app->GameScreen();

    engine.m_fCameraDist = 960;
    platform::SynthesizeMouseWheel(1);
    Pump();
    EXPECT_EQ(engine.m_fCameraDist, 960.0f) << "no map: the wheel does nothing";

    auto world = std::make_unique<CWorldData>();
    world->m_nWorldID = 1;
    GetGameData().m_WorldLists.AddWorldData(std::move(world));
    GetGameData().LoadMap(1);
    for (const Case& c : cases) {
        engine.m_fCameraDist = c.start;
        const int stepsBefore = engine.GetDrawTool().GetZoomStep();
        platform::SynthesizeMouseWheel(c.notches);
        Pump();
        const float d = engine.m_fCameraDist;
        EXPECT_EQ(d, c.expected) << c.start << " " << c.notches;
        EXPECT_EQ(engine.GetDrawTool().GetZoomStep(), stepsBefore + (c.notches < 0 ? -1 : 1));
        const float h = std::pow(d - 500.0f, 1.15f);
        EXPECT_EQ(engine.m_fCameraHeight, h);
        EXPECT_EQ(engine.m_fCamRange, std::sqrt(h * h + d * d));
        const CMapTileProp* map = GetGameData().GetMapTileProp();
        EXPECT_EQ(map->m_fViewOffsetX, 500.0f + (960.0f - d) * 0.8f);
        EXPECT_EQ(map->m_fViewOffsetZ, -500.0f - (960.0f - d) * 0.8f);
    }
}

// The playing state with the game's windows, driven as the main loop drives it: the platform hands the
// window procedure what comes before each frame, then the frame runs. The input of a test all arrives
// before one frame, as it does when frames come slowly.
class SlowFrameInputTest : public AppTest {
protected:
    SlowFrameInputTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        AppTest::SetUp();
        CAvatarEntity* me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        TPrivData& own = *me->GetTPrivData();
        own.SetAtkReDivision(2);
        own.SetDefReDivision(4);
        own.SetIntellectReDivision(4);
        Main().InitWindows();
        // The windows' pass runs in the frame, where the drags are followed.
        m_services.engine->renderWorld = true;
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    /// Passes of the main loop until the input is used up and one more frame ran.
    void RunFrames(int frames = 6) {
        for (int i = 0; i < frames; ++i) {
            Pump();
            Step();
        }
    }
    static void Click(int x, int y) {
        platform::SynthesizeMouseButton(1, true, x, y);
        platform::SynthesizeMouseButton(1, false, x, y);
    }
};

TEST_F(SlowFrameInputTest, APressAndReleaseWithinOneFramePressTheKiWindowsButtonOncePerClick) {
    CKiSystem& ki = *Main().WindowOf<CKiSystem>();
    ASSERT_TRUE(ki.IsShow());
    // The ki window's buttons act on the press, which the window manager hands on only while the record
    // holds it: a frame that sees the release already has no press to hand on.
    const GUIPoint attack = ki.Button(CKiSystem::kAttack).GetRectPos();
    const int x = attack.x + 4, y = attack.y + 4;
    platform::SynthesizeMouseMove(x, y);
    RunFrames(2);
    struct Case {
        int clicks;
        int16_t attack;
    } cases[] = {{1, 3}, {2, 5}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.clicks; ++i) Click(x, y);
        RunFrames();
        EXPECT_EQ(ki.Value(CKiSystem::kAttack), c.attack) << c.clicks << " clicks within one frame";
    }
    EXPECT_EQ(ki.Value(CKiSystem::kAttack) + ki.Value(CKiSystem::kDefence) + ki.Value(CKiSystem::kSoul), 10);
}

TEST_F(SlowFrameInputTest, ADragOfTheChatBoxMadeWithinOneFrameEndsWhereItWasLetGo) {
    CChatBox& chat = *Main().WindowOf<CChatBox>();
    ASSERT_TRUE(chat.IsShow());
    const GUIPoint title = chat.TitleBar().GetRectPos();
    const int x = title.x + 6, y = title.y + 3;
    const int left = chat.Left(), bottom = chat.Bottom();
    platform::SynthesizeMouseMove(x, y);
    RunFrames(2);
    // Pressed on the title bar, moved and let go 90 pixels right and 40 up, all before the next frame.
    platform::SynthesizeMouseButton(1, true, x, y);
    platform::SynthesizeMouseMove(x + 45, y - 20);
    platform::SynthesizeMouseButton(1, false, x + 90, y - 40);
    RunFrames();
    EXPECT_EQ(chat.Left(), left + 90);
    EXPECT_EQ(chat.Bottom(), bottom - 40);
    // Let go, the window stays where it was left when the pointer moves on.
    platform::SynthesizeMouseMove(x + 200, y + 100);
    RunFrames();
    EXPECT_EQ(chat.Left(), left + 90);
}

bool QuitQueued() {
    MSG msg;
    bool quit = false;
    while (platform::PeekMessage(msg)) quit = quit || msg.message == WM_QUIT;
    return quit;
}

/// Hands what is queued to the window procedure as the loop does, frames aside; true once the quit message
/// comes out.
bool QuitsAfterDispatch() {
    MSG msg;
    // A key's or a button's edge asks for a frame of its own: the queue is read on past it.
    for (int round = 0; round < 8; ++round)
        while (platform::PeekMessage(msg)) {
            if (msg.message == WM_QUIT) return true;
            StaticWndProc(msg.message, msg.wParam, msg.lParam);
        }
    return false;
}

// However the player closes the window (the frame's close button, Alt+F4, the desktop asking the program
// to end), in whatever state the game is and under whichever box, the program ends by its quit message.
TEST_F(AppTest, EveryCloseOfTheWindowQuitsInEveryStateAndUnderEveryBox) {
    constexpr int kF4 = VK_F1 + 3;
    struct Close {
        const char* what;
        void (*send)();
    };
    const Close closes[] = {
        {"the close button", [] { platform::SynthesizeWindowClose(); }},
        {"Alt+F4",
         [] {
             platform::SynthesizeKey(VK_LMENU, true);
             platform::SynthesizeKey(kF4, true);
             platform::SynthesizeKey(kF4, false);
             platform::SynthesizeKey(VK_LMENU, false);
         }},
        {"the desktop's quit", [] { platform::SynthesizeQuit(); }},
    };
    enum class Box { kNone, kMessage, kQuestion, kDisconnectNotice };
    CQuestDlgBox& question = m_app->GameScreen().GetQuestDlgBox();
    for (int state = GAME_SERVER_SELECT_STATE; state <= GAME_PORTAL_WARP_IN_STATE; ++state)
        for (Box box : {Box::kNone, Box::kMessage, Box::kQuestion, Box::kDisconnectNotice})
            for (const Close& close : closes) {
                SCOPED_TRACE(std::string(close.what) + " in state " + std::to_string(state) + " under box " +
                             std::to_string(static_cast<int>(box)));
                m_app->m_nAppState = state;
                if (box == Box::kMessage) GetErrorMsgWnd().Show(57, CErrorMsgWnd::kTypeOK);
                if (box == Box::kQuestion) GetErrorMsgWnd().Show(157, CErrorMsgWnd::kTypeQuestion);
                if (box == Box::kDisconnectNotice) question.OpenDlg("gone", 1, CQuestDlgBox::kDisconnect);
                close.send();
                EXPECT_TRUE(QuitsAfterDispatch());
                GetErrorMsgWnd().Reset();
                question.Close();
            }
    // The system menu's other commands stay swallowed.
    Send(WM_SYSCOMMAND, SC_KEYMENU);
    EXPECT_FALSE(QuitQueued());
    // Of the keys only Alt+F4 closes: F4 alone, Alt with the keys beside it and F10 (a system key as
    // well) do not.
    const struct {
        bool alt;
        int vk;
    } keys[] = {{false, kF4}, {true, kF4 - 1}, {true, kF4 + 1}, {false, VK_F1 + 9}, {true, VK_RETURN}};
    for (const auto& k : keys) {
        SCOPED_TRACE(std::string(k.alt ? "Alt+" : "") + std::to_string(k.vk));
        if (k.alt) platform::SynthesizeKey(VK_LMENU, true);
        platform::SynthesizeKey(k.vk, true);
        platform::SynthesizeKey(k.vk, false);
        if (k.alt) platform::SynthesizeKey(VK_LMENU, false);
        EXPECT_FALSE(QuitsAfterDispatch());
    }
    Send(WM_CLOSE);
    EXPECT_TRUE(QuitQueued());
    Send(WM_DESTROY);
    EXPECT_TRUE(QuitQueued());
}

TEST_F(AppTest, SigtermBecomesWmClose) {
    platform::InstallCloseSignals();
    std::raise(SIGTERM);
    std::vector<uint32_t> seen;
    MSG msg;
    while (platform::PeekMessage(msg)) seen.push_back(msg.message);
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_CLOSE), seen.end());
}

TEST_F(AppTest, FocusMessagesSetTheFocusFlag) {
    platform::SynthesizeFocus(false);
    Pump();
    EXPECT_EQ(m_app->m_bFocus, 0);
    platform::SynthesizeFocus(true);
    Pump();
    EXPECT_EQ(m_app->m_bFocus, 1);
}

}  // namespace
