// The skill book beside the trading windows, the help window and the chat's party and guild membership
// with the application's wiring: the application's manager, tool bar, key state and chat box, and requests
// through the application's game client to the test server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "client/app/simple_engine.h"
#include "client/base/key_state.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/session/game_client.h"
#include "client/windows/character/main_tool_bar.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/guild.h"
#include "client/windows/community/help_msg.h"
#include "client/windows/community/party.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/store.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "netlib/small_records.h"
#include "netlib/world_records.h"
#include "platform/win_messages.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/patience.h"
#include "tools/testserver/test_server.h"

namespace charactercommunityapp {

using namespace std::chrono_literals;

constexpr int32_t kSlash = 1100001;
constexpr int16_t kSlashUUID = 7, kSlashIndex = 103;

class CharacterCommunityAppTest : public clienttest::AppTest {
protected:
    CharacterCommunityAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        me->GetTAvatar()->SetID(42);
        me->GetTAvatar()->SetNickname("Orla");
        me->GetTAvatar()->SetAvatarTemplateID(1);
        auto skill = std::make_unique<CSkillTemplate>();
        skill->m_nSkillID = kSlash;
        skill->m_strName = "Slash";
        GetGameData().m_SkillProp.AddSkillTemplate(kSlash, std::move(skill));
        server = ConnectToTestServer();
        ASSERT_NE(server, nullptr);
        Main().InitWindows();
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    /// A left click pressed and released at the point, through the manager's click pass: 1 when a window
    /// took it, -1 when it goes to the world.
    int32_t Click(int32_t x, int32_t y) {
        CMessage& record = GetMouseMessage();
        record.OnLButtonDown(x, y);
        record.SetLClick(true);
        return Main().Mouse().ProcessLClick(x, y);
    }

    CAvatarEntity* me = nullptr;
    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(CharacterCommunityAppTest, TheApplicationsSkillBookSellsWithCtrlAndWaitsWhileTheStandAsksAPrice) {
    auto* book = Main().WindowOf<SkillInventory>();
    auto* store = Main().WindowOf<CStore>();
    auto* stand = Main().WindowOf<CPrivateStore>();
    auto* toolBar = dynamic_cast<CMainToolBar*>(&Main().ToolBar());
    ASSERT_NE(book, nullptr);
    ASSERT_NE(store, nullptr);
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(toolBar, nullptr) << "the application's own tool bar";
    auto* skill = new TSkill();
    skill->SetTempUUID(kSlashUUID);
    skill->SetSkillID(kSlash);
    skill->SetSkillIndex(kSlashIndex);
    ASSERT_TRUE(GetGameClient().AddSkillEntity(skill));

    // The tool bar's skill button follows the book.
    Main().OpenWindow(WINDOW_SKILLINVENTORY);
    ASSERT_TRUE(book->IsShow());
    EXPECT_EQ(toolBar->WindowButtonLook(CMainToolBar::kSkillButton, 5, 5), CLogInButton::kPressed);

    // The stand's price box open: the held skill stays held, the ground takes nothing.
    stand->Show();
    const GUIPoint cell = book->CellPoint(0, 3);
    book->LButtonUp(cell.x, cell.y);
    ASSERT_TRUE(Main().Item().IsHoldFrom(SkillInventory::kBoxID));
    stand->PriceBox().Open();
    EXPECT_FALSE(book->IsOverFreeGround(2, 2));
    book->LButtonUp(2, 2);
    EXPECT_TRUE(Main().Item().IsHolding());
    stand->PriceBox().Close();
    book->CancelHeldSkill();
    EXPECT_FALSE(Main().Item().IsHolding());
    stand->Close(false);

    // Ctrl held on the application's key state: the lifted skill is sold to the open store at once.
    store->Show();
    ASSERT_TRUE(store->IsShow());
    // The stand took the book with it when it closed.
    Main().OpenWindow(WINDOW_SKILLINVENTORY);
    ASSERT_TRUE(book->IsShow());
    CKeyState* keys = Main().Keyboard().KeyState();
    ASSERT_NE(keys, nullptr);
    keys->SetDown(VK_CONTROL, true);
    book->LButtonUp(cell.x, cell.y);
    keys->SetDown(VK_CONTROL, false);
    ASSERT_TRUE(ReceivedOnceAllSent(*server, 6004, 1));
    EXPECT_FALSE(Main().Item().IsHolding());
    EXPECT_TRUE(store->Trade().IsSellRequest());

    // Closing the book forgets a purchase that waits for its answer.
    ASSERT_TRUE(store->Trade().BuySkill(kSlash));
    ASSERT_TRUE(store->Trade().IsBuyRequest());
    ASSERT_TRUE(book->Close(false));
    EXPECT_FALSE(store->Trade().IsBuyRequest());
    EXPECT_EQ(server->CountReceived(6006), 0u) << "nothing was thrown away";
}

TEST_F(CharacterCommunityAppTest, F11OpensTheHelpWindowWhosePicturesTakeTheClicks) {
    auto* help = Main().WindowOf<CHelpMsg>();
    ASSERT_NE(help, nullptr);
    CKeyState* keys = Main().Keyboard().KeyState();
    ASSERT_NE(keys, nullptr);
    // F11, the tenth function key after F1.
    keys->OnKeyDown(VK_F1 + 10);
    keys->NextFrame();
    Main().Keyboard().Process();
    ASSERT_TRUE(help->IsShow());
    EXPECT_EQ(testsupport::Last(Main().MenuProc().Order()), WINDOW_HELPMSG);
    const int32_t bottom = GetGUIHost().State().height <= CHelpMsg::kShortScreen ? 525 : 667;
    EXPECT_EQ(help->Height(), bottom);
    EXPECT_EQ(help->m_Upper.GetRectSize().x, 450);
    // The manager routes a click on the pictures to the window, one beside them to the world.
    EXPECT_EQ(Click(440, bottom - 1), 1);
    EXPECT_EQ(Click(450, 100), -1);
    EXPECT_EQ(Click(440, bottom), -1);
    keys->OnKeyDown(VK_F1 + 10);
    keys->NextFrame();
    Main().Keyboard().Process();
    EXPECT_FALSE(help->IsShow());
}

TEST_F(CharacterCommunityAppTest, ARenamedPlayerKeepsPartyAndGuildChatThroughTheApplicationsChatBox) {
    CChatBox* chat = Main().WindowOf<CChatBox>();
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(&Main().Families().Party(), static_cast<IParty*>(Main().WindowOf<CParty>()));
    ASSERT_EQ(&Main().Families().Guild(), static_cast<IGuild*>(Main().WindowOf<CGuild>()));
    CPartyMember own, other;
    own.m_nID = 42;
    own.m_strName = "Orla";
    other.m_nID = 9;
    other.m_strName = "Ida";
    std::vector<CPartyMember> members{own, other};
    Main().Families().Party().SetMemberList(members);
    struct_Guild_Info info;
    info.m_nGuildID = 5;
    info.m_strGuildName = "Oakhall";
    info.m_strMasterName = "Bram";
    std::vector<struct_Guild_Member> guildMembers(2);
    guildMembers[0].m_strName = "Bram";
    guildMembers[1].m_strName = "Orla";
    Main().Families().Guild().SetGuildInfo(guildMembers, info);
    // The name changed after both lists were sent.
    me->GetTAvatar()->SetNickname("Orlanda");
    Main().OpenWindow(WINDOW_CHATBOX);
    for (int32_t mode : {2, 3}) {
        chat->SetChatMode(mode);
        chat->StartChatInput("");
        chat->TakeLine(mode == 2 ? "to the party" : "to the guild");
    }
    EXPECT_TRUE(ReceivedOnceAllSent(*server, 2027, 1)) << "party chat";
    EXPECT_TRUE(ReceivedOnceAllSent(*server, 5209, 1)) << "guild chat";
}

}  // namespace charactercommunityapp
