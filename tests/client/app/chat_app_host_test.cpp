#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/app/app_chat_host.h"
#include "client/app/corvane.h"
#include "client/app/globals.h"
#include "client/app/simple_engine.h"
#include "client/base/rgba.h"
#include "client/engine/texture_bank.h"
#include "client/gui/console_input.h"
#include "client/gui/text_render.h"
#include "client/session/chat_host.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/guild_create.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "netlib/cstring.h"
#include "netlib/item_records.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/chat_lines.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/patience.h"
#include "tools/testserver/client_requests.h"

namespace {

constexpr uint16_t kChat = 2002;
constexpr uint16_t kPartyChat = 2027;
constexpr uint16_t kEnvironment = 7001;

/// The application's chat host and the window manager's chat box in a playing world, without a window.
class ChatAppHostTest : public clienttest::AppTest {
protected:
    ChatAppHostTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        AppTest::SetUp();
        platform::InstallEmbeddedStringTable();  // the command words and refusals are its texts
    }

    /// A line typed into the text-input line and finished with Enter.
    void Type(const std::string& line) {
        CConsoleInput& console = *m_app->m_pConsoleInput;
        console.SetString(line);
        Send(WM_CHAR, '\r');
        EXPECT_STREQ(console.GetLastText(), line.c_str()) << "the window procedure feeds the input line";
    }
    std::string LastText() {
        const auto lines = clienttest::ChatMessages(m_app->GameScreen().GetChatBox());
        return lines.empty() ? std::string() : lines.back().text;
    }
};

TEST_F(ChatAppHostTest, HandlersAndTypedLinesMeetInTheWindowManagersChatBox) {
    CAvatarEntity* me = EnterPlayingWorld(1);
    ASSERT_NE(me, nullptr);
    me->GetTAvatar()->SetNickname(CString("Aldric"));
    std::unique_ptr<testserver::TestServer> server = ConnectToTestServer();
    ASSERT_NE(server, nullptr);
    CSimpleEngine& engine = m_app->GameScreen();
    engine.CSimpleEngine::StartScene();
    GUI_MainGame& main = engine.GetMainGame();
    CChatBox& box = engine.GetChatBox();
    EXPECT_EQ(&GetChatHost(), &m_globals->m_ChatHost);
    EXPECT_EQ(&main.ChatActions(), static_cast<IChatActions*>(&box));
    EXPECT_EQ(&main.Hook(FrameHook::ChatFadingList), static_cast<IFrameHook*>(&box));
    EXPECT_EQ(&main.Hook(FrameHook::MarqueeNotice), &engine.GetNoticeWnd())
        << "the window manager's interface pass draws the marquee";
    EXPECT_TRUE(main.IsShown(WINDOW_CHATBOX));

    // The server's lines reach the chat box in their types' colours.
    CGameClient& client = GetGameClient();
    CString name("Bo"), text("hey");
    EXPECT_EQ(client.SC_Shout(name, text), GS_SUCCESS);
    uint8_t kind = 2;
    CString info("Double drops");
    EXPECT_EQ(client.SC_Information(kind, info), GS_SUCCESS);
    EXPECT_EQ(engine.GetNoticeWnd().GetShownText(), "Double drops");
    std::vector<clienttest::SeenChatLine> lines = clienttest::ChatMessages(box);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, 4);
    EXPECT_EQ(lines[0].text, "Bo : hey");
    EXPECT_EQ(lines[0].colour, (Rgba{255, 100, 255, 255}));
    EXPECT_EQ(GetChatHost().GetMessageAreaHeight(), box.ListHeight() + box.HeaderHeight())
        << "the floating notices sit above the chat box's message area and its tab bar";

    // A whisper makes its sender the one Ctrl+L replies to.
    int32_t id = 1;
    CQuvCharString<20> far("Far");
    CQuvCharString<200> line("yo");
    client.SC_Wisper_Chat_Wide(id, far, line);
    EXPECT_EQ(box.m_strLastWhisperPartner, "Far");
    main.ChatActions().ReplyToLastWhisper();
    EXPECT_EQ(box.ChatMode(), 1);
    EXPECT_EQ(box.TypedRecipient(), "Far");
    main.ChatActions().SetChatMode(0);

    // Typed and finished with Enter: the line goes out as chat and comes back as the own line.
    Type("hello");
    ASSERT_TRUE(ReceivedOnceAllSent(*server, kChat, 1));
    EXPECT_EQ(LastText(), "Aldric : hello");

    // Typed key by key, the line takes 180 of 200 bytes; the chat box shows and sends the first 100.
    for (int i = 0; i < 200; ++i) Send(WM_CHAR, 'a');
    EXPECT_EQ(m_app->m_pConsoleInput->GetLength(), 180);
    Send(WM_CHAR, '\r');
    ASSERT_TRUE(ReceivedOnceAllSent(*server, kChat, 2));
    EXPECT_EQ(LastText(), "Aldric : " + std::string(CChatBox::kMaxInput, 'a'));

    // Shouts the player turned off are sent once to the server and no longer shown.
    Type("/shoutoff");
    ASSERT_TRUE(ReceivedOnceAllSent(*server, kEnvironment, 1));
    EXPECT_FALSE(box.m_Environment.shoutOn);
    const size_t before = clienttest::ChatMessages(box).size();
    EXPECT_EQ(client.SC_Shout(name, text), GS_FAILURE);
    EXPECT_EQ(clienttest::ChatMessages(box).size(), before);

    // Party chat outside a party is refused in the chat box, without a request.
    main.ChatActions().SetChatMode(2);
    Type("team up");
    EXPECT_EQ(LastText(), LoadTextStringCopy(340));
    // Everything sent so far has arrived: what is not there was never sent.
    ASSERT_TRUE(testsupport::AllSentArrived(GetGameClient(), *server));
    EXPECT_EQ(server->CountReceived(kPartyChat), 0u);
    EXPECT_EQ(server->CountReceived(kChat), 2u);

    // The application's own switches: the status overlay, the hidden interface, the exit.
    main.ChatActions().SetChatMode(0);
    Type("/fps 0");
    Type("/server_name 1");
    EXPECT_EQ(m_app->m_pTextRender->m_bFPS, 0);
    EXPECT_EQ(m_app->m_pTextRender->m_bPing, 1);
    // The tool bar's clock: shown from the start, "/time" with a 0 hides it and with a 1 shows it again.
    EXPECT_TRUE(main.ToolBar().IsClockShown());
    Type("/time 0");
    EXPECT_FALSE(main.ToolBar().IsClockShown());
    Type("/time 10");
    EXPECT_TRUE(main.ToolBar().IsClockShown());
    Type("/cin");
    EXPECT_EQ(m_app->m_bHideInterface, 1);
    Type("/quit");
    EXPECT_EQ(m_app->m_bHideInterface, 0) << "Enter on the hidden interface only shows it again";
    EXPECT_FALSE(m_app->m_bExit);
    Type("/quit");
    EXPECT_TRUE(m_app->m_bExit);
}

TEST_F(ChatAppHostTest, GameMasterMovesAndATakenItemGoThroughTheApplication) {
    CAvatarEntity* me = EnterPlayingWorld(2);
    ASSERT_NE(me, nullptr);
    me->GetTAvatar()->SetNickname(CString("Aldric"));
    GetGameData().GetTextureBank().m_StaffNames["Aldric[GM]"] = {1, "Aldric"};
    std::unique_ptr<testserver::TestServer> server = ConnectToTestServer();
    ASSERT_NE(server, nullptr);
    m_app->GameScreen().CSimpleEngine::StartScene();
    m_app->GameScreen().GetChatBox().StartChatInput("");

    // "/move": the server names where the avatar is; the portal's way back is forgotten, and the own avatar
    // leaves for that world and is placed.
    GUI_MainGame& windows = m_app->GameScreen().GetMainGame();
    StandInLog log;
    CStandInFamilies standIns(log);
    ICashPortal& portal = windows.Families().CashPortal();
    windows.Families().Install<WindowFamily::CashPortal>(&standIns.m_CashPortal);
    CSRequest<9001> found;
    found.status = 0;
    found.zone = 2;
    found.position = CNTVector(900.0f, 0.0f, -300.0f);
    testserver::ScriptRequestReply(*server, found);
    Type("/move Bramwell");
    EXPECT_TRUE(ReceivedOnceAllSent(*server, 1013, 1)) << "no free warp into the world";
    EXPECT_EQ(server->CountReceived(1015), 1u) << "the session out goes first";
    EXPECT_EQ(GetGameData().GetWorldID(), 2);
    EXPECT_EQ(m_app->m_nTargetWorldID, 2);
    EXPECT_FLOAT_EQ(me->GetAvtPos().x, 900.0f);
    EXPECT_EQ(LastText(), "Cheat key - Avatar move [ Bramwell ]");
    EXPECT_NE(std::find(log.begin(), log.end(), "CCashPortal::ResetReturnPoint"), log.end());
    EXPECT_EQ(m_app->m_nBlankFrames, 0) << "no blank frame between ordinary worlds";

    // Into the market world and out of it: one blank frame each way, the transition over once placed.
    auto market = std::make_unique<CWorldData>();
    market->m_nWorldID = 200;
    GetGameData().m_WorldLists.AddWorldData(std::move(market));
    for (int16_t zone : {200, 2}) {
        found.zone = zone;
        testserver::ScriptRequestReply(*server, found);
        const int blanks = m_app->m_nBlankFrames;
        Type("/move Bramwell");
        EXPECT_EQ(m_app->m_nTargetWorldID, zone);
        EXPECT_EQ(m_app->m_nBlankFrames, blanks + 1) << zone;
        EXPECT_FALSE(m_app->m_bMarketTransition);
    }
    windows.Families().Install<WindowFamily::CashPortal>(&portal);

    // "/axismove": into world 1 at the typed place; a refusal ends the game, the world being gone.
    CSRequest<9002> placed;
    placed.status = 0;
    testserver::ScriptRequestReply(*server, placed);
    Type("/axismove 1 70 -65");
    EXPECT_EQ(server->CountReceived(9002), 1u);
    EXPECT_EQ(GetGameData().GetWorldID(), 1);
    EXPECT_FLOAT_EQ(me->GetAvtPos().x, 7000.0f);
    EXPECT_EQ(LastText(), "Cheat key - Position move [ id = 1 , x = 7000 , z = 6500 ]");
    EXPECT_FALSE(m_app->m_bExit);
    Type("/axismove 9 1 1");
    EXPECT_EQ(server->CountReceived(9002), 1u) << "an unknown world is not asked for";
    placed.status = 4;
    testserver::ScriptRequestReply(*server, placed);
    Type("/axismove 2 1 1");
    EXPECT_TRUE(m_app->m_bExit);

    // "/steel": the taken item becomes one of the own items and goes into the bag.
    CSRequest<9012> taken;
    taken.status = 0;
    taken.item.SetItemID(210001);
    taken.item.SetTempUUID(77);
    testserver::ScriptRequestReply(*server, taken);
    Type("/steel Bramwell 3");
    ASSERT_NE(GetGameClient().FindItemEntity(77), nullptr);
    EXPECT_EQ(LastText(), "Cheat key - Item get [ Bramwell, item 3 ]");

    // The status lines the commands turn on and off are the application's own.
    struct Flag {
        const char* command;
        uint8_t CTextRender::*shown;
    };
    for (const Flag& f : {Flag{"/fps", &CTextRender::m_bFPS}, Flag{"/server_name", &CTextRender::m_bPing},
                          Flag{"/version", &CTextRender::m_bVersion}}) {
        Type(std::string(f.command) + " 1");
        EXPECT_EQ((*m_app->m_pTextRender).*f.shown, 1) << f.command;
        Type(std::string(f.command) + " 0");
        EXPECT_EQ((*m_app->m_pTextRender).*f.shown, 0) << f.command;
    }
}

TEST_F(ChatAppHostTest, AnotherWindowsTextFieldKeepsTheChatInputOff) {
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    m_app->GameScreen().CSimpleEngine::StartScene();
    GUI_MainGame& main = m_app->GameScreen().GetMainGame();
    CChatBox& box = m_app->GameScreen().GetChatBox();
    CAvatarInfoWnd* page = main.WindowOf<CAvatarInfoWnd>();
    ASSERT_NE(page, nullptr);
    main.OpenWindow(WINDOW_AVATARINFO);
    page->PointBox().Show();
    ASSERT_TRUE(box.IsOtherInputActive());
    box.StartChatInput("");
    EXPECT_FALSE(box.IsChatInput()) << "the point box keeps the keyboard";
    page->PointBox().Close();
    box.StartChatInput("");
    EXPECT_TRUE(box.IsChatInput());

    // The guild creation window's name field takes Enter: the typed line is no chat line.
    CGuildCreate* create = main.WindowOf<CGuildCreate>();
    ASSERT_NE(create, nullptr);
    create->OpenMode(true, -1);
    create->FocusName();
    box.TakeLine("Ravens");
    EXPECT_TRUE(box.MessageHistory().empty());
    create->Close(false);
    box.StartChatInput("");
    box.TakeLine("Ravens");
    EXPECT_EQ(box.MessageHistory().size(), 1u);
}

TEST_F(ChatAppHostTest, TheChatBoxDoesNotOpenOverTheExitWindow) {
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    m_app->GameScreen().CSimpleEngine::StartScene();
    GUI_MainGame& main = m_app->GameScreen().GetMainGame();
    CChatBox& box = m_app->GameScreen().GetChatBox();
    box.Close(false);
    main.OpenWindow(WINDOW_EXIT);
    ASSERT_TRUE(main.IsShown(WINDOW_EXIT));
    box.Open();
    EXPECT_FALSE(box.IsShow());
    main.Window(WINDOW_EXIT).Close(false);
    box.Open();
    EXPECT_TRUE(box.IsShow());
}

}  // namespace
