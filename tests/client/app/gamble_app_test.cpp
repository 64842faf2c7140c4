// The lottery with the application's wiring: the window the application's own manager registers for
// window 30 takes a Ctrl-moved bag item, gets a cancelled drag back through the manager's hot-key actions,
// and claims through the application's game client against the test server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "client/app/simple_engine.h"
#include "client/session/game_client.h"
#include "client/windows/community/npc_interface.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/gamble_gift_interface.h"
#include "client/windows/items/gamble_interface.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/npc_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "tests/client/app/app_fixture.h"
#include "tools/testserver/client_requests.h"

namespace gambleapp {

using namespace std::chrono_literals;

// The sack's last digit matters to the gift window's test, so another id ending differently would
// change the recipe index expected there.
constexpr int32_t kSack = 210002, kJewel = 300001;
constexpr int16_t kChief = 1073, kEventNpc = 1015, kRecipe = 5;

class GambleAppTest : public clienttest::AppTest {
protected:
    GambleAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        CAvatarEntity* me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        me->GetTPrivData()->SetMaxInventorySlot(2);
        // The starting gold differs from the 1500 in the scripted reply, so the later check can
        // tell that the reply was applied.
        me->GetTPrivData()->SetGold(1000);
        clienttest::AddPlainItemTemplates({kSack, kJewel});
        // Both NPCs get the same name, service and recipe list. What differs is the id, so the id
        // decides whether the lottery or the gift window opens.
        for (const int16_t id : {kChief, kEventNpc}) {
            auto npc = std::make_unique<CNpcTemplate>();
            npc->m_nNpcID = id;
            npc->m_strName = "Chieftain";
            npc->m_bServices[9] = true;  // the gamble
            ASSERT_TRUE(GetGameData().m_NPCProp.AddNpcTemplate(std::move(npc)));
        }
        CGambleData& data = GetGameData().m_Gambles;
        CGambleTemplate& recipe = data.NextRecord();
        // The record is filled in place through the reference before KeepRecord stores it. Entry 0
        // of m_nValues7 is the item the offer box asks for, and entry 2 is the jewel that goes
        // into the first material box.
        recipe.m_nID = kRecipe;
        recipe.m_nValues7[0] = kSack;
        recipe.m_nValues7[1] = 0;
        recipe.m_nValues7[2] = kJewel;
        recipe.m_nShorts5[0] = 1;
        for (int32_t& prize : recipe.m_nValues6) prize = 0;
        recipe.m_nValues6[2] = 1;  // Dien prize only
        ASSERT_TRUE(data.KeepRecord());
        // The list has a single entry, at index 0, and the same values are added for both NPCs.
        // The gift window's test depends on there being no entry at index 1.
        std::span<int16_t> list = data.Lists().NewValues(1);
        list[0] = kRecipe;
        ASSERT_TRUE(data.Lists().Add(kChief, list));
        ASSERT_TRUE(data.Lists().Add(kEventNpc, list));
        server = ConnectToTestServer();
        ASSERT_NE(server, nullptr);
        Main().InitWindows();
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    // Clicks 5 pixels inside the cell's corner. The test must have set gamble first, and the grid
    // must be one of that window's boxes, since the click goes to that window.
    void Click(CItemBox& grid, int32_t cell) {
        const GUIPoint p = grid.GetCellPos(cell);
        gamble->LButtonUp(p.x + 5, p.y + 5);
    }

    std::unique_ptr<testserver::TestServer> server;
    // Stays null until a test looks the window up; the gift window's test leaves it so and sends
    // its clicks to its own window.
    CGambleInterface* gamble = nullptr;
};

TEST_F(GambleAppTest, TheApplicationsLotteryTakesTheItemsGivesADragBackAndClaims) {
    gamble = Main().WindowOf<CGambleInterface>();
    ASSERT_NE(gamble, nullptr);
    // The lookup by type and the lookup by window number must reach the same object.
    ASSERT_EQ(&Main().Window(WINDOW_GAMBLE), gamble);
    CCarryBox* bag = Main().WindowOf<CCarryBox>();
    TItem* sack = OwnItem(1, kSack, 1000);
    TItem* jewel = OwnItem(2, kJewel, 1001);
    bag->ReloadItemList(0);
    // The NPC service window opens the lottery for its NPC.
    CNpcInterface& npc = *Main().WindowOf<CNpcInterface>();
    npc.Open(kChief);
    ASSERT_TRUE(npc.IsShow());
    // The argument is a position among the NPC's services, not the service number: the templates
    // switch on number 9, and position 0 opens it.
    npc.RunService(0);
    ASSERT_TRUE(gamble->IsShow());
    EXPECT_EQ(gamble->RequiredView().GetCellID(0), kSack) << "the chieftain's recipe";

    GUIItem& cursor = Main().Item();
    // The item is put straight on the cursor as if lifted from the bag, and the click that follows
    // drops it into the box.
    ASSERT_TRUE(cursor.HoldItem(GUIItem::kFromCarryBox, 1000, kSack, sack, nullptr));
    Click(gamble->OfferBox(), 0);
    ASSERT_TRUE(cursor.HoldItem(GUIItem::kFromCarryBox, 1001, kJewel, jewel, nullptr));
    Click(gamble->Material(0), 0);
    EXPECT_TRUE(gamble->IsComplete());

    // A material lifted and cancelled by the manager's own routing lands among the materials again.
    Click(gamble->Material(0), 0);
    // The same click that dropped the jewel lifts it again when the cursor is empty, and the hold
    // now names the lottery as its source, which tells the cancel where to return it.
    ASSERT_TRUE(cursor.IsHoldFrom(CGambleInterface::kBoxID));
    // The result is false even though the jewel goes back, so the outcome is read from the cursor
    // and the material cell instead.
    EXPECT_FALSE(Main().HotKeyActions().CancelHeldItem());
    EXPECT_FALSE(cursor.IsHolding());
    EXPECT_EQ(gamble->Material(0).GetCellID(0), kJewel);
    ASSERT_TRUE(gamble->IsComplete());

    CSRequest<2038> reply;
    reply.gold2 = 1500;
    reply.status = 0;
    // The reply must be scripted before the claim is clicked. The checks below follow the click
    // without pumping messages, so the whole exchange has to be over when LButtonUp returns.
    testserver::ScriptRequestReply(*server, reply);
    const GUIPoint choice = gamble->ChoiceButton(0).GetPos();
    gamble->LButtonUp(choice.x + 3, choice.y + 3);
    const GUIPoint claim = gamble->ClaimButton().GetPos();
    gamble->LButtonUp(claim.x + 3, claim.y + 3);
    EXPECT_EQ(server->CountReceived(2038), 1u);
    EXPECT_EQ(GetGameClient().GetMyAvatarEntity()->GetTPrivData()->GetGold(), 1500u);
    EXPECT_EQ(GetGameClient().FindItemEntity(1), nullptr) << "the sack was consumed";
    EXPECT_EQ(GetGameClient().FindItemEntity(2), nullptr);
    EXPECT_TRUE(gamble->Close(false));
}

}  // namespace gambleapp

namespace gambleapp {

TEST_F(GambleAppTest, TheEventNpcOpensTheApplicationsGiftWindowForItsRecipes) {
    auto* gift = Main().WindowOf<CGambleGiftInterface>();
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(&Main().Window(WINDOW_GAMBLEGIFT), gift);
    TItem* sack = OwnItem(1, kSack, 1000);
    Main().WindowOf<CCarryBox>()->ReloadItemList(0);
    CNpcInterface& npc = *Main().WindowOf<CNpcInterface>();
    npc.Open(kEventNpc);
    // The same service position as for the chieftain opens the gift window here, and the lottery
    // must stay hidden.
    npc.RunService(0);
    ASSERT_TRUE(gift->IsShow());
    EXPECT_FALSE(Main().IsShown(WINDOW_GAMBLE));
    ASSERT_TRUE(Main().Item().HoldItem(GUIItem::kFromCarryBox, 1000, kSack, sack, nullptr));
    const GUIPoint p = gift->OfferBox().GetCellPos(0);
    gift->LButtonUp(p.x + 5, p.y + 5);
    // For 210002 the last digit 2 gives index 1, but the one-entry list ends at index 0, so the
    // window cannot be complete even with the sack in place.
    EXPECT_EQ(gift->RecipeIndex(), 1) << "a sack ending in 2 takes the second entry, which this list lacks";
    EXPECT_FALSE(gift->IsComplete());
    EXPECT_TRUE(gift->Close(false));
    // Without a claim the sack is not consumed: after closing, it still exists and is at slot 1.
    EXPECT_EQ(GetGameClient().FindItemEntity(1)->GetSlotPos(), 1);
}

}  // namespace gambleapp
