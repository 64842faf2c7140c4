#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/app_chat_host.h"
#include "client/app/corvane.h"
#include "client/app/globals.h"
#include "client/app/simple_engine.h"
#include "client/session/chat_host.h"
#include "client/session/game_client.h"
#include "client/session/stand_in_families.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "netlib/cstring.h"
#include "tests/client/app/app_fixture.h"

namespace {

/// The application's chat host in a playing world, without a window.
class ChatAppHostTest : public clienttest::AppTest {
protected:
    ChatAppHostTest() : AppTest(Display::kNone) {}
};

TEST_F(ChatAppHostTest, HandlersReachTheSceneEnginesChatBoxAndMarquee) {
    CAvatarEntity* me = EnterPlayingWorld(1);
    ASSERT_NE(me, nullptr);
    CSimpleEngine& engine = *m_app->m_SimpleEngine;
    engine.StartScene();
    EXPECT_EQ(&engine.GetMainGame().Hook(FrameHook::MarqueeNotice), &engine.GetNoticeWnd())
        << "the window manager's interface pass draws the marquee";
    EXPECT_EQ(&GetChatHost(), &m_globals->m_ChatHost);

    CGameClient& client = GetGameClient();
    CString name("Bo"), text("hey");
    EXPECT_EQ(client.SC_Shout(name, text), GS_SUCCESS);
    uint8_t kind = 2;
    CString info("Double drops");
    EXPECT_EQ(client.SC_Information(kind, info), GS_SUCCESS);
    int32_t id = 1;
    CQuvCharString<20> far("Far");
    CQuvCharString<200> line("yo");
    client.SC_Wisper_Chat_Wide(id, far, line);

    const std::vector<CStandInChatBox::Line>& lines = engine.GetChatBox().m_Lines;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].type, 4);
    EXPECT_EQ(lines[0].text, "Bo : hey");
    EXPECT_EQ(lines[0].speaker, "Bo");
    EXPECT_EQ(engine.GetNoticeWnd().GetState(), 2);
    EXPECT_EQ(engine.GetNoticeWnd().GetShownText(), "Double drops");
    EXPECT_EQ(m_globals->m_ChatHost.GetWhisperTarget(), "Far");

    m_globals->m_ChatHost.m_bAllowShout = 0;
    const size_t before = lines.size();
    EXPECT_EQ(client.SC_Shout(name, text), GS_FAILURE) << "shouts the player turned off are not shown";
    EXPECT_EQ(lines.size(), before);
}

}  // namespace
