// The item windows with the application's wiring: a digit typed into the warehouse's money box reaches
// no hot key of the application's keyboard pass; a repair asked of an NPC ends in the application's
// frame once the player is out of that NPC's reach; and the game scene's set-up after log-on shows the
// worn buff items and the premium marker on the tool bar's strip.
#include <gtest/gtest.h>

#include <memory>

#include "client/app/simple_engine.h"
#include "client/base/key_state.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/community/npc_interface.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/ware_house.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/item_records.h"
#include "netlib/ole_date_time.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/win_messages.h"
#include "tests/client/app/app_fixture.h"

namespace itemwindowsapp {

constexpr int32_t kRing = 210001, kCharm = 250001;
constexpr int16_t kSmith = 1004;
constexpr uint32_t kSmithEntity = 6;

class ItemWindowsAppTest : public clienttest::AppTest {
protected:
    ItemWindowsAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        me->GetTPrivData()->SetMaxInventorySlot(2);
        clienttest::AddPlainItemTemplates({kRing, kCharm}, "icon.shd");
        server = ConnectToTestServer();
        ASSERT_NE(server, nullptr);
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    /// One frame of the keyboard pass with the key pressed in it.
    void Press(int32_t key) {
        CKeyState* keys = Main().Keyboard().KeyState();
        ASSERT_NE(keys, nullptr);
        keys->OnKeyDown(key);
        keys->NextFrame();
        Main().Keyboard().Process();
        keys->NextFrame();
        Main().Keyboard().Process();
    }

    CAvatarEntity* me = nullptr;
    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(ItemWindowsAppTest, DigitsTypedIntoTheWarehouseMoneyBoxOpenAndCloseNothing) {
    Main().InitWindows();
    CWareHouse& house = *Main().WindowOf<CWareHouse>();
    house.SetNpcID(0);
    house.Show();
    house.OpenMoneyInput();
    ASSERT_TRUE(house.MoneyBox().EditBox().HasFocus());
    // '1' would open the character window, '3' close the inventory and with it the warehouse, '0' the
    // exit menu.
    for (int32_t key : {'1', '3', '0'}) Press(key);
    EXPECT_FALSE(Main().IsShown(WINDOW_AVATARINFO));
    EXPECT_TRUE(house.IsShow());
    EXPECT_TRUE(Main().IsShown(WINDOW_INVENTORY));
    EXPECT_FALSE(Main().IsShown(WINDOW_EXIT));
    // With the box closed the same key is the hot key again.
    house.MoneyBox().Close();
    Press('1');
    EXPECT_TRUE(Main().IsShown(WINDOW_AVATARINFO));
}

TEST_F(ItemWindowsAppTest, ARepairAskedOfAnNpcEndsInTheFrameAfterThePlayerLeftItsReach) {
    auto t = std::make_unique<CNpcTemplate>();
    t->m_nNpcID = kSmith;
    t->m_strName = "Smith";
    t->m_nEntityID = static_cast<int32_t>(kSmithEntity);
    t->m_bServices[2] = true;  // repair
    ASSERT_TRUE(GetGameData().m_NPCProp.AddNpcTemplate(std::move(t)));
    auto* npc = new CNPCEntity();
    auto* record = new TNPC();
    record->SetID(kSmithEntity);
    record->SetNpcTemplateID(kSmith);
    npc->SetTNPC(record);
    GetGameClient().GetClientSession()->AddNPCEntity(npc);
    npc->SetNpcPos(100.0f, 0.0f, 0.0f);
    me->SetAvtPos(0.0f, 0.0f, 0.0f);
    Main().InitWindows();

    Main().Families().NpcInterface().Open(kSmith);
    CNpcInterface& window = *Main().WindowOf<CNpcInterface>();
    ASSERT_TRUE(window.IsShow());
    window.RunService(0);
    ASSERT_TRUE(Main().RepairTool().IsRepairing());
    ASSERT_TRUE(Main().IsShown(WINDOW_INVENTORY));
    // The interface pass of the application's window manager, as each drawn frame runs it.
    Main().Drawer().Draw();
    EXPECT_TRUE(Main().RepairTool().IsRepairing()) << "beside the NPC the tool stays on";
    me->SetAvtPos(-420.0f, 0.0f, 0.0f);
    Main().Drawer().Draw();
    EXPECT_FALSE(Main().RepairTool().IsRepairing());
    EXPECT_FALSE(Main().IsShown(WINDOW_INVENTORY));
}

TEST_F(ItemWindowsAppTest, AfterLogOnTheStripShowsTheWornRingTheWornBuffItemAndThePremiumMarker) {
    TItem* ring = OwnItem(1, kRing, 21);
    OwnItem(2, kCharm, 25);
    OwnItem(3, kRing, 1000);
    // The premium status arrives with the log-on, before the game scene's windows are built.
    me->GetTAvatar()->SetUserIndex(3001);
    me->GetTAvatar()->SetAvatarIndex(4);
    GetGameClient().SC_Premium_Status(1, COLEDateTime{});
    Main().InitWindows();

    CUIItemBuffWnd& strip = *Main().WindowOf<CUIItemBuffWnd>();
    EXPECT_EQ(strip.StripEntry(21).item, ring) << "the worn ring itself";
    ASSERT_NE(Main().Families().ItemBuff().GetBuffItem(25), nullptr);
    EXPECT_EQ(Main().Families().ItemBuff().GetBuffItem(25)->GetItemID(), kCharm);
    const CUIItemBuffWnd::Entry premium = strip.StripEntry(32);
    ASSERT_EQ(premium.active, 1);
    EXPECT_EQ(premium.itemID, CGameClient::kPremiumItemID);
    EXPECT_EQ(premium.item->GetUserIndex(), 3001);
    EXPECT_EQ(premium.item->GetAvatarIndex(), 4);
    EXPECT_EQ(strip.Rows().size(), 3u) << "the ring, the charm and the marker take a row each";
}

}  // namespace itemwindowsapp
