// The own item list at the world's entry with the application's wiring: the bag, its potion counts, the
// hot keys and the item-buff strip show what the world sent, whether the list arrives before or after the
// scene's start has filled the windows.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/session/avatar_select.h"
#include "client/session/game_client.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/hot_key_actions.h"
#include "client/windows/items/carry_box.h"
#include "client/world/avatar_entity.h"
#include "netlib/priv_data.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/patience.h"
#include "tools/datagen/demo_ids.h"
#include "tools/testserver/world_script.h"

namespace {

using namespace std::chrono_literals;
using testserver::WorldScript;

constexpr uint16_t kUseItemRequest = 2014;

class EntryItemsAppTest : public clienttest::AppTest {
protected:
    EntryItemsAppTest() : AppTest(Display::kNone) {}

    void SetUp() override {
        clienttest::AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        clienttest::AddPlainItemTemplates(
            {demo::kSwordItem, demo::kHPPotionItem, demo::kMPPotionItem, demo::kRingItem, demo::kScrollItem,
             demo::kRepairScrollItem, demo::kIronOreItem, demo::kFestivalSackItem, demo::kLuckyCloverItem,
             demo::kOldKeyItem, demo::kRenameScrollItem});
        m_server = std::make_unique<testserver::TestServer>();
        m_script = std::make_unique<WorldScript>(*m_server, testserver::WorldSettings{"demo", "demo", 0ms});
        m_server->SetOnMessage([this](const testserver::ClientMessage& m) { m_script->OnRequest(m); });
        CGameClient& client = GetGameClient();
        client.SetServerAddr("127.0.0.1");
        client.SetServerPort(m_server->GetPort());
        ASSERT_TRUE(client.ConnectToServer());
        ASSERT_TRUE(m_server->WaitForClient(testsupport::kPatience));
    }
    void TearDown() override {
        GetGameClient().Disconnect();
        m_script.reset();
        m_server.reset();
        clienttest::AppTest::TearDown();
    }

    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }

    /// The first avatar chosen on the board; the application waits to load its world.
    void ChooseAvatar() {
        const std::vector<int16_t> slots = LogOn("demo", "demo");
        ASSERT_FALSE(slots.empty());
        CAvatarSelect screen(AppAvatarSelectHost());
        screen.m_nSlot = slots[0];
        screen.RunBoardAction(CAvatarSelect::BoardAction::kEnter);
        ASSERT_EQ(m_app->m_nAppState, GAME_INIT_STATE);
        ASSERT_NE(GetGameClient().GetMyAvatarEntity(), nullptr);
    }
    /// The entry request, and the world's answers dispatched until the item list has been applied.
    void EnterAndTakeTheItemList() {
        CGameClient& client = GetGameClient();
        client.CS_EnterSession();
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            client.ProcessQueuedMessageFromServer();
            return client.GetItemEntityCount() != 0;
        })) << "no item list came";
    }

    void EnterAndCheck(bool listFirst);

    std::unique_ptr<testserver::TestServer> m_server;
    std::unique_ptr<WorldScript> m_script;
};

/// The world entered with the list before or after the scene's start; the bag, the strip and Z then.
void EntryItemsAppTest::EnterAndCheck(bool listFirst) {
    ChooseAvatar();
    if (HasFatalFailure()) return;
    if (listFirst) {
        EnterAndTakeTheItemList();
        Main().InitWindows();
    } else {
        Main().InitWindows();
        EnterAndTakeTheItemList();
    }
    if (HasFatalFailure()) return;
    m_app->m_nAppState = GAME_PLAY_STATE;
    CCarryBox* bag = Main().WindowOf<CCarryBox>();
    CUIItemBuffWnd* strip = Main().WindowOf<CUIItemBuffWnd>();
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(strip, nullptr);
    // Nothing was opened: the tool bar's counters and the hot keys read the bag as the list filled it.
    EXPECT_FALSE(bag->IsShow());
    EXPECT_EQ(bag->GetHPPotionCount(), WorldScript::kBagPotionCount);
    EXPECT_EQ(bag->GetMPPotionCount(), WorldScript::kBagMPPotionCount);
    // Every item of the list has a cell of its own: none is hidden under another.
    EXPECT_EQ(bag->HiddenItemCount(), 0);
    const CUIItemBuffWnd::Entry ring = strip->StripEntry(WorldScript::kRingCell);
    EXPECT_TRUE(ring.active) << "the worn ring is not on the strip";
    EXPECT_EQ(ring.tempUUID, WorldScript::kRingUUID);

    // The avatar enters hurt: Z sends a draught to the world.
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    me->UpdateItemOptionParam();
    ASSERT_LT(me->GetTPrivData()->GetHP(), static_cast<float>(me->GetTPrivData()->GetMaxHP()));
    EXPECT_TRUE(Main().HotKeyActions().UseHPPotion());
    EXPECT_TRUE(ReceivedOnceAllSent(*m_server, kUseItemRequest, 1u)) << "Z sent no draught to the world";
}

TEST_F(EntryItemsAppTest, TheBagStripAndHotKeysShowAnItemListThatComesAfterTheScenesStart) {
    EnterAndCheck(false);
}

TEST_F(EntryItemsAppTest, TheBagStripAndHotKeysShowAnItemListThatCameBeforeTheScenesStart) {
    EnterAndCheck(true);
}

}  // namespace
