// The item hot keys and the held item's room questions with the application's wiring: the scene engine's
// hot-key actions and item data reach the bag and the item-window rules of its own window manager.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "client/app/app_gui_item_data.h"
#include "client/app/simple_engine.h"
#include "client/base/key_state.h"
#include "client/base/request_wait.h"
#include "client/gui/mouse_message.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/private_store.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/patience.h"
#include "tests/support/sent_arrived.h"

namespace itemhotkeysapp {

using namespace std::chrono_literals;

constexpr int32_t kHP = 310101, kStack = 320208, kRing = 210001;

class ItemHotKeysAppTest : public clienttest::AppTest {
protected:
    ItemHotKeysAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        CAvatarEntity* me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        me->GetTPrivData()->SetMaxInventorySlot(2);
        clienttest::AddPlainItemTemplates({kHP, kStack, kRing});
        server = ConnectToTestServer();
        ASSERT_NE(server, nullptr);
        Main().InitWindows();
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    TItem* Own(int16_t uuid, int32_t id, int16_t index, int32_t count) {
        auto* item = new TItem();
        item->SetTempUUID(uuid);
        item->SetItemID(id);
        item->SetItemIndex(index);
        item->SetItemCount(count);
        EXPECT_TRUE(GetGameClient().AddItemEntity(item));
        return GetGameClient().FindItemEntity(uuid)->GetItem();
    }

    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(ItemHotKeysAppTest, TheHotKeysReachTheBagAndTheItemWindowRules) {
    CCarryBox* bag = Main().WindowOf<CCarryBox>();
    ASSERT_NE(bag, nullptr);
    IHotKeyActions& keys = Main().HotKeyActions();
    // The character page answers the fullness from the own private data: maximum HP 100 at level 10.
    TPrivData& own = *GetGameClient().GetMyAvatarEntity()->GetTPrivData();
    own.UpdateParamByRing(0, 0, 0, 1, 1);
    own.SetLevel(10);
    own.UpdateMaxHP(1);
    own.UpdateMaxMP(1);
    TItem* ring = Own(1, kRing, 1003, 1);
    Own(2, kHP, 1000, 5);
    bag->ReloadItemList(0);

    // Full HP: nothing is sent; hurt, the potion goes to the server once while the use waits.
    own.SetHP(static_cast<float>(own.GetMaxHP()));
    EXPECT_FALSE(keys.UseHPPotion());
    own.SetHP(10);
    EXPECT_TRUE(keys.UseHPPotion());
    EXPECT_FALSE(keys.UseHPPotion());
    ASSERT_TRUE(ReceivedOnceAllSent(*server, 2014, 1));
    EXPECT_FALSE(keys.UseMPPotion()) << "no MP potion carried";
    EXPECT_EQ(server->CountReceived(2014), 1u);

    // A drag cancelled by Escape goes back into its bag cell.
    ASSERT_TRUE(Main().Item().HoldItem(GUIItem::kFromCarryBox, 0, kRing, ring, nullptr));
    EXPECT_FALSE(keys.CancelHeldItem());
    EXPECT_FALSE(Main().Item().IsHolding());
    EXPECT_EQ(bag->Page(0).GetTempUUIDAt(3), 1);

    // The barter's own flag answers, not its shown window; the menu key closes the exchange windows.
    Main().OpenWindow(WINDOW_BARTER);
    Main().OpenWindow(WINDOW_TREASURE);
    EXPECT_FALSE(keys.IsBarterActive()) << "a shown barter window is no running barter";
    Cbater& barter = *Main().WindowOf<Cbater>();
    barter.OnResponseBarter(31, 1);
    EXPECT_TRUE(keys.IsBarterActive()) << "the partner said yes";
    EXPECT_TRUE(keys.CloseForMenu());
    EXPECT_FALSE(keys.IsBarterActive());
    EXPECT_FALSE(Main().IsShown(WINDOW_TREASURE));
    EXPECT_FALSE(keys.IsTextInputActive());
    EXPECT_FALSE(keys.IsEditInputActive());
}

// A right-click use on the bag whose answer never comes, through the window manager's right-click pass: Z
// sends nothing while the use may still be answered, and uses a potion again once as long has passed on the
// application's clock as a synchronous request waits for its reply.
TEST_F(ItemHotKeysAppTest, AnUnansweredRightClickUseLeavesZUsingPotionsAgainAfterTheReplyPatience) {
    CCarryBox* bag = Main().WindowOf<CCarryBox>();
    ASSERT_NE(bag, nullptr);
    TPrivData& own = *GetGameClient().GetMyAvatarEntity()->GetTPrivData();
    own.UpdateParamByRing(0, 0, 0, 1, 1);
    own.SetLevel(10);
    own.UpdateMaxHP(1);
    own.SetHP(10);
    Own(2, kHP, 1000, 5);
    Main().OpenWindow(WINDOW_INVENTORY);
    ASSERT_TRUE(bag->IsShow());
    bag->ReloadItemList(0);

    const GUIPoint cell = bag->Page(0).GetCellPos(0);
    const int32_t x = cell.x + 5, y = cell.y + 5;
    CMessage& record = GetMouseMessage();
    record.SetMessage(CMessage::kRightPress, x, y);
    record.SetMessage(CMessage::kRightRelease, x, y);
    EXPECT_EQ(Main().Mouse().ProcessRClick(x, y), 1);
    ASSERT_TRUE(ReceivedOnceAllSent(*server, 2014, 1)) << "the right click used no potion";
    ASSERT_TRUE(bag->IsUsePending());

    CKeyState* keys = Main().Keyboard().KeyState();
    ASSERT_NE(keys, nullptr);
    const auto releaseZ = [&] {
        keys->SetReleased('Z');
        Main().Keyboard().Process();
        keys->NextFrame();
    };
    m_clock->Advance(CRequestWait::kPatience - 1ms);
    releaseZ();
    ASSERT_TRUE(testsupport::AllSentArrived(GetGameClient(), *server));
    EXPECT_EQ(server->CountReceived(2014), 1u) << "Z while the use may still be answered";
    m_clock->Advance(1ms);
    releaseZ();
    ASSERT_TRUE(ReceivedOnceAllSent(*server, 2014, 2)) << "Z after the patience used no potion";
    EXPECT_EQ(server->CountReceived(2014), 2u);
}

TEST_F(ItemHotKeysAppTest, TheHeldItemAsksTheBagForRoomAndStacks) {
    CAppGUIItemData data(Main());
    Own(1, kStack, 1000, 98);
    Own(2, kRing, 1001, 1);
    Main().WindowOf<CCarryBox>()->ReloadItemList(0);
    EXPECT_EQ(data.FindCarryBoxSpace(kRing), 1002);
    EXPECT_EQ(data.CanStackItem(kStack), 1);
    EXPECT_EQ(data.CanStackItem(kRing), -1);
    GetGameClient().FindItemEntity(1)->GetItem()->SetItemCount(99);
    EXPECT_EQ(data.CanStackItem(kStack), -1);
    // The own stand's price box keeps the held item from being dropped.
    EXPECT_FALSE(data.IsStorePriceInputOpen());
    CPrivateStore& stand = *Main().WindowOf<CPrivateStore>();
    stand.Create();
    Main().OpenWindow(WINDOW_PRIVATESTORE);
    EXPECT_FALSE(data.IsStorePriceInputOpen());
    stand.PriceBox().Open();
    EXPECT_TRUE(data.IsStorePriceInputOpen());
    stand.PriceBox().Close();
}

}  // namespace itemhotkeysapp
