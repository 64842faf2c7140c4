// The hot keys with the application's wiring: the scene engine's hot-key actions move the own avatar, ask for
// its vending posture where the market allows it and play the refusal through the sound manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/app/simple_engine.h"
#include "client/base/key_state.h"
#include "client/base/rgba.h"
#include "client/fx/sound_admin.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/windows/character/main_tool_bar.h"
#include "client/windows/community/guild_create.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/state_machine.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/win_messages.h"
#include "tests/client/app/app_fixture.h"
#include "tools/fixtures/sound_writer.h"

namespace hotkeyactionsapp {

constexpr int32_t kSword = 110001;

// Fixture that enters a playing world without a display and feeds keys straight into the key
// table. Level 10 and SP 50 are set before the windows are built. The SP matters to the run
// switch, which is refused once SP is 0.
class HotKeyActionsAppTest : public clienttest::AppTest {
protected:
    HotKeyActionsAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        me->GetTPrivData()->SetLevel(10);
        me->GetTPrivData()->SetSP(50);
        Main().InitWindows();
        // Borrowed from the keyboard handler, so a key recorded here is seen by the same object's
        // Process pass.
        keys = Main().Keyboard().KeyState();
        ASSERT_NE(keys, nullptr);
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    /// A key-down message of the last frame, the hot keys' pass over it, and a frame without it.
    void Press(int32_t key) {
        keys->OnKeyDown(key);
        // A recorded message becomes readable only after the frame turns over, so Process has to
        // come after this call.
        keys->NextFrame();
        Main().Keyboard().Process();
        // Drops the message again. Otherwise a later bare Process call, like the one after the
        // tool bar click, would still find the key and could switch a second time.
        keys->NextFrame();
    }

    CAvatarEntity* me = nullptr;
    CKeyState* keys = nullptr;
};

TEST_F(HotKeyActionsAppTest, CSwitchesTheOwnAvatarBetweenWalkingAndRunning) {
    namespace st = avatar_state;
    // Standing, only the move state changes; moving, the action state follows it at once.
    struct Case {
        int32_t top;
        int32_t move;
        int32_t action;
    };
    // The rows depend on their order, because the run mode carries over from one to the next:
    // running at the start, C gives 2001, then 2003, 2001 and 2003.
    const Case cases[] = {
        {st::kIdle, 2001, st::kEntered + 1001},
        {st::kIdle, 2003, st::kEntered + 1001},
        {st::kMove, 2001, 2001},
        {st::kMove, 2003, 2003},
    };
    for (const Case& c : cases) {
        me->GetConceptState().m_nState = c.top;
        // Put back before each press so that a change shows. In the third row the action goes from
        // kEntered + 1001 to 2001, while in the first it must stay at kEntered + 1001.
        me->GetActionState().m_nState = st::kEntered + 1001;
        Press('C');
        EXPECT_EQ(me->GetMoveState().m_nState, c.move) << c.top;
        EXPECT_EQ(me->GetActionState().m_nState, c.action) << c.top;
    }
    // Four presses are an even number, so running is on again and the button below has to turn it
    // off.
    EXPECT_TRUE(Main().Keyboard().IsRunMode());

    // The tool bar's run button asks for the same switch: its picture and the avatar's pace change together.
    CMainToolBar& bar = m_app->GameScreen().m_ToolBar;
    // The window's corner plus two pixels gives a point inside the button.
    const GUIPoint run = bar.WindowButton(CMainToolBar::kRunButton).GetRectPos();
    ASSERT_TRUE(bar.LButtonUp(run.x + 2, run.y + 2));
    // No key is pending here; this pass carries out the switch the click asked for.
    Main().Keyboard().Process();
    EXPECT_EQ(me->GetMoveState().m_nState, 2001);
    EXPECT_EQ(bar.RunButtonImage(), "walk_bt.shd");

    // Without SP the run mode and the avatar stay as they are.
    me->GetTPrivData()->SetSP(0);
    // The button left the avatar walking, so a switch that ignored SP would show as 2003 and run
    // mode on.
    Press('C');
    EXPECT_EQ(me->GetMoveState().m_nState, 2001);
    EXPECT_FALSE(Main().Keyboard().IsRunMode());
}

TEST_F(HotKeyActionsAppTest, VAsksForTheVendingPostureOnlyInsideTheMarketOfWorld200) {
    namespace st = avatar_state;
    struct Case {
        int16_t world;
        // Both limits are strict and both must hold. At x 2300.0 the second row fails although z
        // -7400 is low enough, and at z -7300.0 the third fails although x 2400 is high enough.
        float x, z;
        bool sits;
    };
    // The market lies above x 2300 and below z -7300; other worlds have no such limit.
    const Case cases[] = {
        {200, 2300.5f, -7300.5f, true}, {200, 2300.0f, -7400.0f, false}, {200, 2400.0f, -7300.0f, false},
        {200, 0.0f, 0.0f, false},       {1, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world << " " << c.x << "," << c.z);
        GetGameClient().CreateClientSession(c.world);
        me->SetAvtPos(c.x, 0.0f, c.z);
        // A row that sat down leaves the avatar sitting, so both states go back to standing before
        // the next press.
        me->GetConceptState().m_nState = st::kIdle;
        me->GetActionState().m_nState = st::kEntered + 1001;
        GetErrorMsgWnd().Close();
        // Clears the posture left by the row before: the first row ends with it on, and the second
        // expects it off.
        Main().Keyboard().Init();
        Press('V');
        EXPECT_EQ(me->GetConceptState().m_nState, c.sits ? st::kSitDown : st::kIdle);
        EXPECT_EQ(Main().Keyboard().IsVendingPosture(), c.sits);
        // The message box is the refusal's sign, so it must be open exactly when the posture was
        // not taken.
        EXPECT_EQ(GetErrorMsgWnd().IsShow(), !c.sits);
        if (!c.sits) {
            EXPECT_EQ(GetErrorMsgWnd().GetMsgID(), 82);
        }
    }
}

TEST_F(HotKeyActionsAppTest, ARefusedWeaponSwitchPlaysTheErrorSoundAndNamesTheWornWeapon) {
    std::filesystem::create_directories("Sound/effect");
    std::ofstream("Sound/effect/error.wav", std::ios::binary)
        << fixtures::EncodeWav(fixtures::TonePcm(4000, 1, 22050), {.rate = 22050});
    fx::CSoundAdmin& sound = GetGameData().GetSoundAdmin();
    // Loading comes after the file is written, since the index looked up next must exist.
    sound.LoadSound();
    const int errorSound = sound.FindEffectSound("error.wav");
    ASSERT_GE(errorSound, 0);

    auto sword = std::make_unique<CItemTemplate>();
    sword->m_nItemID = kSword;
    sword->m_nKind = 11;
    sword->m_strName = "Ash Blade";
    sword->m_strIcon = "ash.shd";
    // The template is registered before an item with its ID is added, so that the refusal can find
    // the name to print.
    GetGameData().m_ItemProp.AddItemTemplate(kSword, std::move(sword));
    auto* worn = new TItem();
    worn->SetTempUUID(1);
    worn->SetItemID(kSword);
    // The same index is set as the weapon in use below, which makes this sword the worn one. The
    // 11 in the template is its kind, a different value.
    worn->SetItemIndex(11);
    worn->SetItemCount(1);
    ASSERT_TRUE(GetGameClient().AddItemEntity(worn));
    Main().Families().Inventory().ReloadEquipList();
    me->GetTPrivData()->SetUseWeaponIndex(11);

    // Looks through the sound sources for a busy one holding the error sound. Free slots are
    // skipped, so an index left in one doesn't count as playing.
    const auto playedError = [&] {
        fx::cal_sound& layer = sound.GetEffectSound();
        for (int slot = 0; slot < fx::cal_sound::NUM_SOURCES; ++slot)
            if (!layer.IsSlotFree(slot) && layer.GetSlot(slot).m_nSoundIndex == errorSound) return true;
        return false;
    };
    CInfoBox& messages = m_app->GameScreen().GetInfoBox();
    const size_t linesBefore = messages.GetLineCount();
    Press('A');
    EXPECT_TRUE(playedError());
    // Must hold before the line is read: the count taken before the press is also the index of the
    // new line.
    ASSERT_EQ(messages.GetLineCount(), linesBefore + 1);
    const CInfoBox::Line& line = messages.GetLine(linesBefore);
    EXPECT_NE(line.message.find("Ash Blade"), std::string::npos) << line.message;
    EXPECT_EQ(line.color, (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(me->GetConceptState().m_nState, avatar_state::kIdle) << "no weapon change asked for";
}

TEST_F(HotKeyActionsAppTest, UpZoomsOutOnlyInGameOverALoadedMap) {
    CSimpleEngine& engine = m_app->GameScreen();
    struct Case {
        int32_t appState;
        bool map;
        float distance;
    };
    const Case cases[] = {
        {GAME_PLAY_STATE, true, 1000.0f},
        {GAME_PLAY_STATE, false, 960.0f},
        {GAME_AVATAR_SELECT_STATE, true, 960.0f},
        {GAME_WARP_LOAD_STATE, true, 960.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.appState << " " << c.map);
        // The second row deletes the map, so the third has to load it again.
        if (c.map && !GetGameData().GetMapTileProp()) {
            ASSERT_TRUE(GetGameData().LoadMap(1));
        }
        if (!c.map) GetGameData().DeleteMapTileProp();
        m_app->m_nAppState = c.appState;
        engine.m_fCameraDist = 960.0f;
        // Up is set as a held key, not sent as a message through Press. It is down for one pass,
        // which gives one step of 40, from 960 to 1000.
        keys->SetDown(VK_UP, true);
        Main().Keyboard().Process();
        keys->SetDown(VK_UP, false);
        EXPECT_EQ(engine.m_fCameraDist, c.distance);
    }
}

TEST_F(HotKeyActionsAppTest, LettersAreTextWhileTheGuildsNameIsTyped) {
    CGuildCreate& create = Main().Built<CGuildCreate>();
    create.Create();
    create.Open();
    // Standing in world 1, V would be accepted, so a refusal below can come only from the text
    // input.
    me->GetConceptState().m_nState = avatar_state::kIdle;
    me->GetActionState().m_nState = avatar_state::kEntered + 1001;
    create.FocusName();
    EXPECT_TRUE(Main().HotKeyActions().IsTextInputActive());
    Press('V');
    EXPECT_FALSE(Main().Keyboard().IsVendingPosture()) << "V was a letter of the name";
    create.Close(false);
    EXPECT_FALSE(Main().HotKeyActions().IsTextInputActive());
    // The same key now takes effect with nothing else changed but the closed window.
    Press('V');
    EXPECT_TRUE(Main().Keyboard().IsVendingPosture());
}

}  // namespace hotkeyactionsapp
