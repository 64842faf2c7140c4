// The tool bar's companions with the application's wiring: F1 and U to P through the scene engine's hot-key
// actions, the tool bar's clicks, and the server's answers through the application's game client.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "client/app/simple_engine.h"
#include "client/base/key_state.h"
#include "client/session/game_client.h"
#include "client/windows/character/ki_system.h"
#include "client/windows/character/main_tool_bar.h"
#include "client/windows/character/quick_slot.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/win_messages.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/patience.h"
#include "tools/testserver/test_server.h"

namespace quickslotapp {

using namespace std::chrono_literals;

constexpr int32_t kHaste = 330001;

// Puts one playable item kind into the game data and connects the game client to a test server, so
// that a test can follow a request out to the server and its answer back. A failed ASSERT in SetUp
// makes gtest leave out the test body, which is why the tests use the server without checking it
// again.
class QuickSlotAppTest : public clienttest::AppTest {
protected:
    QuickSlotAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        ASSERT_NE(EnterPlayingWorld(1), nullptr);
        // The two templates are joined by scroll ID 101: item 330001 names that scroll, and the
        // scroll names slot 25, where the first test looks for the buff.
        auto t = std::make_unique<CItemTemplate>();
        t->m_nItemID = kHaste;
        t->m_nKind = 33;
        t->m_nSize = 1;
        t->m_nScrollID = 101;
        t->m_strName = "Haste scroll";
        GetGameData().m_ItemProp.AddItemTemplate(kHaste, std::move(t));
        auto scroll = std::make_unique<CScrollItemTemplate>();
        scroll->m_nScrollID = 101;
        scroll->m_nSlot = 25;
        GetGameData().m_ItemProp.AddScrollItemTemplate(101, std::move(scroll));
        server = ConnectToTestServer();
        ASSERT_NE(server, nullptr);
        Main().InitWindows();
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    // Adds one more item of the haste kind. Each call needs its own uuid and index, since the
    // items share their item ID.
    void Own(int16_t uuid, int16_t index) {
        auto* item = new TItem();
        item->SetTempUUID(uuid);
        item->SetItemID(kHaste);
        item->SetItemIndex(index);
        item->SetItemCount(1);
        EXPECT_TRUE(GetGameClient().AddItemEntity(item));
    }

    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(QuickSlotAppTest, F1AndTheToolBarsCellsUseTheBarAndTheAnswerFillsTheStrip) {
    CQuickSlot* quick = Main().WindowOf<CQuickSlot>();
    ASSERT_NE(quick, nullptr);
    // The cast turns the window's pointer into its interface's address, so this holds only if both
    // ways of asking lead to the same object.
    EXPECT_EQ(&Main().Families().QuickSlot(), static_cast<IQuickSlot*>(quick));
    Own(1, 901);
    Own(2, 902);
    Main().RefreshInventory();
    auto* bar = dynamic_cast<CMainToolBar*>(&Main().ToolBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->SmallButtonTip(CMainToolBar::kFirstQuickSlot), "Haste scroll");

    CKeyState* keys = Main().Keyboard().KeyState();
    ASSERT_NE(keys, nullptr);
    // The press is recorded and the key state moved on a frame before the hot keys are processed,
    // so F1 is handled as that frame's key.
    keys->OnKeyDown(VK_F1);
    keys->NextFrame();
    EXPECT_TRUE(Main().HotKeyActions().ProcessQuickSlotKey());
    // The count runs over the whole test: F1 makes it 1 and the right click at the end makes it 2.
    ASSERT_TRUE(ReceivedOnceAllSent(*server, 3010, 1));
    EXPECT_TRUE(quick->IsWaiting());

    // The server's answer through the application's game client: the buff goes to the strip.
    struct_QuickItemParam answer{1, 0, CNTVector()};
    // The answer names neither slot 25 nor item 330001. Both must come from the owned item and the
    // templates of SetUp.
    ASSERT_TRUE(server->Push(testserver::BuildMessage(16027, [&](CNTPacket& p) { p << answer; })));
    // The answer crosses a real connection, so frames are run until the window stops waiting or
    // the patience runs out.
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            Step();
            return !quick->IsWaiting();
        },
        testsupport::kPatience, 5ms));
    TItem* buff = Main().Families().ItemBuff().GetBuffItem(25);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->GetItemID(), kHaste);

    // The tool bar's right click on the second cell.
    const GUIPoint p = bar->SmallButton(CMainToolBar::kFirstQuickSlot + 1).GetRectPos();
    // Two pixels in from the cell's position, so that the click lands inside the cell and not on
    // its border.
    EXPECT_TRUE(bar->RButtonUp(p.x + 2, p.y + 2));
    ASSERT_TRUE(ReceivedOnceAllSent(*server, 3010, 2));
}

TEST_F(QuickSlotAppTest, TheKiKeysMoveAndApplyTheSplitOfTheKiWindow) {
    CKiSystem* ki = Main().WindowOf<CKiSystem>();
    ASSERT_NE(ki, nullptr);
    TPrivData& own = *GetGameClient().GetMyAvatarEntity()->GetTPrivData();
    // The split has to stand in the avatar's own data before the window opens. It is 4, 4 and 2,
    // ten points in all.
    own.SetAtkReDivision(4);
    own.SetDefReDivision(4);
    own.SetIntellectReDivision(2);
    Main().OpenWindow(WINDOW_KISYSTEM);
    IHotKeyActions& keys = Main().HotKeyActions();
    keys.AddKiPoint(CKiSystem::kSoul);
    keys.AddKiPoint(CKiSystem::kSoul);
    // Each added point is taken from another share: two steps raise soul from 2 to 4 and lower
    // attack from 4 to 2.
    EXPECT_EQ(ki->Value(CKiSystem::kSoul), 4);
    EXPECT_EQ(ki->Value(CKiSystem::kAttack), 2);
    keys.ApplyKi();
    ASSERT_TRUE(ReceivedOnceAllSent(*server, 3002, 1));
    // Nothing moved since the first apply, so this call must leave the count of 3002 at 1.
    keys.ApplyKi();
    // Everything sent so far has arrived: what is not there was never sent.
    ASSERT_TRUE(testsupport::AllSentArrived(GetGameClient(), *server));
    EXPECT_EQ(server->CountReceived(3002), 1u) << "an unchanged split is not sent again";
}

}  // namespace quickslotapp
