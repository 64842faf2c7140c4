// Another avatar's stand with the application's wiring: the game client's handlers reach the visiting window
// the application's own manager registers (26) through the window families and the own stand (25).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/simple_engine.h"
#include "client/base/key_state.h"
#include "client/gui/gui_item.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/other_private_store.h"
#include "client/windows/items/private_store.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/win_messages.h"
#include "tests/client/app/app_fixture.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace standapp {

constexpr int32_t kOwner = 31, kVending = 113001, kRing = 210001;

class StandAppTest : public clienttest::AppTest {
protected:
    StandAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(EnterPlayingWorld(1), nullptr);
        auto ring = std::make_unique<CItemTemplate>();
        ring->m_nItemID = kRing;
        ring->m_nKind = 21;
        ring->m_nSize = 1;
        ring->m_strName = "Ring";
        GetGameData().m_ItemProp.AddItemTemplate(kRing, std::move(ring));
        owner = new CAvatarEntity();
        auto* record = new TAvatar();
        record->SetID(kOwner);
        record->SetNickname("Vela");
        record->SetShopName("Odds");
        owner->SetTAvatar(record);
        owner->GetActionState().m_nState = kVending;
        GetGameClient().GetClientSession()->AddAvatarEntity(owner);
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }

    CAvatarEntity* owner = nullptr;
};

TEST_F(StandAppTest, TheShopNameHandlerRetitlesTheVisitedStand) {
    COtherPrivateStore* visited = Main().WindowOf<COtherPrivateStore>();
    ASSERT_NE(visited, nullptr);
    visited->Create();  // the scene's set-up
    visited->Show();
    ASSERT_TRUE(visited->IsShow());
    TGoods goods;
    goods.SetTempUUID(1);
    goods.SetGoodsID(kRing);
    goods.SetGoodsIndex(5000);
    goods.SetPrice(40);
    std::vector<TGoods> catalogue{goods};
    GetGameClient().SC_Get_Catalogue(kOwner, catalogue);
    ASSERT_EQ(visited->GetOwnerID(), kOwner);
    EXPECT_EQ(visited->ShopNameText(), "Odds");

    int32_t id = kOwner;
    CString name("Bargains");
    GetGameClient().SC_OtherAvatar_ShopName(id, name);
    EXPECT_EQ(visited->TitleText(), "Bargains");
    EXPECT_EQ(std::string(owner->GetTAvatar()->GetShopName()), "Bargains");
    // Another avatar's name leaves the title alone.
    int32_t other = 77;
    CString elsewhere("Elsewhere");
    GetGameClient().SC_OtherAvatar_ShopName(other, elsewhere);
    EXPECT_EQ(visited->TitleText(), "Bargains");
    visited->Close(false);
}

// Return that confirms the own stand's price leaves the keyboard as it found it: the chat line does not take
// it, so the next hot key (M) is a hot key again and closes the stand.
TEST_F(StandAppTest, ReturnConfirmsTheOwnStandsPriceAndTheNextHotKeyIsAHotKeyAgain) {
    auto* ring = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(kRing));
    ring->m_nTrade[0] = ring->m_nTrade[2] = ring->m_nTrade[4] = 1;
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    me->GetTPrivData()->SetLevel(10);
    me->GetTPrivData()->SetGold(1000);
    auto* item = new TItem();
    item->SetTempUUID(46);
    item->SetItemID(kRing);
    item->SetItemIndex(1000);
    item->SetItemCount(1);
    ASSERT_TRUE(GetGameClient().AddItemEntity(item));
    Main().InitWindows();
    if (!Main().IsShown(WINDOW_CHATBOX)) Main().OpenWindow(WINDOW_CHATBOX);
    ASSERT_TRUE(Main().IsShown(WINDOW_CHATBOX));
    CPrivateStore& stand = *Main().WindowOf<CPrivateStore>();
    stand.Create();  // the scene's set-up
    Main().OpenWindow(WINDOW_PRIVATESTORE);
    ASSERT_TRUE(stand.IsShow());
    Main().Item().HoldItem(GUIItem::kFromCarryBox, 1000, kRing, item, nullptr);
    const GUIPoint cell = stand.StandBox().GetCellPos(0);
    stand.OnLButtonUp(cell.x + 5, cell.y + 5);
    ASSERT_TRUE(stand.PriceBox().IsShow());
    IChatActions& chat = Main().ChatActions();
    ASSERT_FALSE(chat.IsChatInput());

    stand.PriceBox().EditBox().SetText("120");
    Send(WM_CHAR, '\r');
    EXPECT_FALSE(stand.PriceBox().IsShow());
    EXPECT_FALSE(Main().Item().IsHolding()) << "the price was confirmed and the ring offered";
    EXPECT_FALSE(chat.IsChatInput());
    EXPECT_FALSE(Main().HotKeyActions().IsTextInputActive());

    CKeyState& keys = *Main().Keyboard().KeyState();
    keys.OnKeyDown('M');
    keys.NextFrame();
    Main().Keyboard().Process();
    keys.NextFrame();
    EXPECT_FALSE(stand.IsShow()) << "M closed the stand";
}

}  // namespace standapp
