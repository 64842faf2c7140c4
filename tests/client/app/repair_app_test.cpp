// The repair tool with the application's wiring: a click on a worn item of the bag in repair mode sends its
// repair, and the repair's answer, through the application's session host, lets the tool send the next.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "client/app/simple_engine.h"
#include "client/gui/info_box.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/patience.h"

namespace repairapp {

constexpr int32_t kSword = 110001;

class RepairAppTest : public clienttest::AppTest {
protected:
    RepairAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        platform::InstallEmbeddedStringTable();
        CAvatarEntity* me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        me->GetTPrivData()->SetMaxInventorySlot(1);
        me->GetTPrivData()->SetGold(1000);
        auto t = std::make_unique<CItemTemplate>();
        t->m_nItemID = kSword;
        t->m_strName = "Sword";
        t->m_nSize = 6;
        t->m_nMaxDurability = 100;
        t->m_nDurabilityFlag = 1;
        t->m_nPrice = 1000;
        GetGameData().m_ItemProp.AddItemTemplate(kSword, std::move(t));
        server = ConnectToTestServer();
        ASSERT_NE(server, nullptr);
        Main().InitWindows();
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }

    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(RepairAppTest, AClickInRepairModeSendsTheRepairAndItsAnswerFreesTheTool) {
    auto* record = new TItem();
    record->SetTempUUID(7);
    record->SetItemID(kSword);
    record->SetItemIndex(1000);
    record->SetItemCount(60);
    ASSERT_TRUE(GetGameClient().AddItemEntity(record));
    CCarryBox* bag = Main().WindowOf<CCarryBox>();
    ASSERT_NE(bag, nullptr);
    bag->ReloadItemList(0);
    Main().OpenWindow(WINDOW_INVENTORY);
    Main().RepairTool().SetRepairMode(true);
    const GUIPoint p = bag->Page(0).GetCellPos(0);
    bag->LButtonUp(p.x + 5, p.y + 5);
    ASSERT_TRUE(ReceivedOnceAllSent(*server, 2022, 1));
    EXPECT_TRUE(Main().RepairTool().IsPending());

    int16_t uuid = 7;
    uint64_t gold = 960;
    ASSERT_EQ(GetGameClient().SC_RepairItem(uuid, gold), GS_SUCCESS);
    EXPECT_FALSE(Main().RepairTool().IsPending()) << "the answer reached the application's window manager";
    EXPECT_EQ(record->GetItemCount(), 100);
    CInfoBox& lines = m_app->GameScreen().GetInfoBox();
    ASSERT_GT(lines.GetLineCount(), 0u);
    EXPECT_EQ(lines.GetLine(lines.GetLineCount() - 1).text, "Sword has been fully repaired for 40 Dien.");
    Main().RepairTool().SetRepairMode(false);
}

// The repair's line tells what the repair took: the Dien the answer's gold is down by, whatever the client
// reckoned from the wear, and for a free repair (the scroll's) that the item is whole again.
TEST_F(RepairAppTest, TheRepairsLineTellsTheDienItTookOrThatItWasFree) {
    struct Case {
        uint64_t goldAfter;
        const char* line;
    } cases[] = {
        {960, "Sword has been fully repaired for 40 Dien."},
        {950, "Sword has been fully repaired for 50 Dien."},
        {1000, "Sword The item has full durability."},
        {1200, "Sword The item has full durability."},  // gold up, never a price wrapped round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto* record = new TItem();
        record->SetTempUUID(8);
        record->SetItemID(kSword);
        record->SetItemIndex(1000);
        record->SetItemCount(60);
        ASSERT_TRUE(GetGameClient().AddItemEntity(record));
        GetGameClient().GetMyAvatarEntity()->GetTPrivData()->SetGold(1000);
        int16_t uuid = 8;
        uint64_t gold = c.goldAfter;
        ASSERT_EQ(GetGameClient().SC_RepairItem(uuid, gold), GS_SUCCESS);
        EXPECT_EQ(record->GetItemCount(), 100);
        EXPECT_EQ(GetGameClient().GetMyAvatarEntity()->GetTPrivData()->GetGold(), c.goldAfter);
        CInfoBox& lines = m_app->GameScreen().GetInfoBox();
        ASSERT_GT(lines.GetLineCount(), 0u);
        EXPECT_EQ(lines.GetLine(lines.GetLineCount() - 1).text, c.line);
        GetGameClient().PopItemEntity(8);
    }
}

}  // namespace repairapp
