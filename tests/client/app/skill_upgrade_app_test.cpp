// The skill harmony window with the application's wiring: the NPC service window of the application's own
// manager opens window 32 for its NPC, a skill from the book and a bag item land in it, a cancelled drag
// comes back through the manager's hot-key actions, and the request goes through the application's game
// client to the test server.
#include <gtest/gtest.h>

#include <memory>

#include "client/app/simple_engine.h"
#include "client/session/game_client.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/skill_upgrade.h"
#include "client/windows/community/npc_interface.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/npc_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "client/world/template_reader.h"
#include "client/world/upgrade_list.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "tests/client/app/app_fixture.h"
#include "tools/fixtures/template_writer.h"
#include "tools/testserver/client_requests.h"

namespace skillupgradeapp {

constexpr int32_t kFlame = 1100001, kFlameHarmony = 1100011, kJewel = 300001;
constexpr int16_t kSage = 1080, kRecipe = 7;

// Builds the smallest world in which the sage can refine one skill: a jewel, the skill before and
// after, the NPC and one recipe that ties them together. The windows are initialised last, when
// the game data and the server connection are in place.
class SkillUpgradeAppTest : public clienttest::AppTest {
protected:
    SkillUpgradeAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        CAvatarEntity* me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        me->GetTPrivData()->SetMaxInventorySlot(2);
        // The starting gold for the price check: the recipe takes 300, and the reply in the test
        // leaves 700.
        me->GetTPrivData()->SetGold(1000);
        auto jewel = std::make_unique<CItemTemplate>();
        jewel->m_nItemID = kJewel;
        jewel->m_nKind = 30;
        jewel->m_nSize = 1;
        jewel->m_strName = "jewel";
        GetGameData().m_ItemProp.AddItemTemplate(kJewel, std::move(jewel));
        // Both ids need a template, since the skill entity starts as kFlame and ends the test as
        // kFlameHarmony.
        for (int32_t id : {kFlame, kFlameHarmony}) {
            auto skill = std::make_unique<CSkillTemplate>();
            skill->m_nSkillID = id;
            skill->m_strName = "Flame";
            GetGameData().m_SkillProp.AddSkillTemplate(id, std::move(skill));
        }
        auto npc = std::make_unique<CNpcTemplate>();
        npc->m_nNpcID = kSage;
        npc->m_strName = "Sage";
        npc->m_strText3 = "npc_sage.shd";  // the picture the record names
        npc->m_bServices[10] = true;       // skill harmony
        ASSERT_TRUE(GetGameData().m_NPCProp.AddNpcTemplate(std::move(npc)));
        // Turns kFlame into kFlameHarmony for 300 gold and one jewel. The group written below is
        // keyed by kSage, the number the window later reports as its group.
        fixtures::UpgradeRecipeSpec recipe{kRecipe, 0, kFlameHarmony, 500, {300, kJewel}, {1}};
        const auto bytes = fixtures::WriteUpgradeTemplate({{kSage, {{kFlame, {kRecipe}}}}}, {recipe});
        // The span does not own the buffer, so bytes must stay a named local until Read has
        // finished.
        CTemplateReader reader(std::span<const uint8_t>(bytes.Data()), "recipes");
        ASSERT_EQ(GetGameData().m_SkillUpgrades.Read(reader), 2u);
        server = ConnectToTestServer();
        ASSERT_NE(server, nullptr);
        Main().InitWindows();
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    // Releases the left button 5 pixels inside the cell's corner. The same click drops what the
    // cursor holds or, with an empty cursor, lifts what lies in the cell.
    void Click(CSkillUpgrade& window, CItemBox& grid, int32_t cell) {
        const GUIPoint p = grid.GetCellPos(cell);
        window.LButtonUp(p.x + 5, p.y + 5);
    }

    // Held by the fixture so that the connection's other end lives through the whole test body.
    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(SkillUpgradeAppTest, TheNpcOpensTheApplicationsHarmonyWindowWhichSendsTheRequest) {
    auto* harmony = Main().WindowOf<CSkillUpgrade>();
    ASSERT_NE(harmony, nullptr);
    ASSERT_EQ(&Main().Window(WINDOW_SKILLUPGRADE), harmony);
    // The temporary id 1 finds this entity again after the reply; the index 100 is its place in
    // the book, which HoldItem is given below.
    auto* skill = new TSkill();
    skill->SetTempUUID(1);
    skill->SetSkillID(kFlame);
    skill->SetSkillIndex(100);
    ASSERT_TRUE(GetGameClient().AddSkillEntity(skill));
    auto* item = new TItem();
    item->SetTempUUID(2);
    item->SetItemID(kJewel);
    item->SetItemIndex(1000);
    item->SetItemCount(1);
    ASSERT_TRUE(GetGameClient().AddItemEntity(item));
    // The entities were added straight to the game client, so the bag and book windows are told to
    // rebuild their lists.
    Main().WindowOf<CCarryBox>()->ReloadItemList(0);
    Main().WindowOf<SkillInventory>()->ResetItemList();

    CNpcInterface& npc = *Main().WindowOf<CNpcInterface>();
    npc.Open(kSage);
    ASSERT_TRUE(npc.IsShow());
    // Row 0 is the sage's first service on offer; the template switches on just one, so it is
    // skill harmony.
    npc.RunService(0);
    ASSERT_TRUE(harmony->IsShow());
    EXPECT_EQ(harmony->GroupNumber(), kSage);
    EXPECT_EQ(harmony->Portrait().m_strTexName, "npc_sage.shd");
    EXPECT_TRUE(Main().IsShown(WINDOW_INVENTORY));
    EXPECT_TRUE(Main().IsShown(WINDOW_SKILLINVENTORY));

    GUIItem& cursor = Main().Item();
    // A held skill passes its pointer last and null for the item; the jewel below does the
    // reverse. The index and template id go with the pointer each time.
    ASSERT_TRUE(cursor.HoldItem(GUIItem::kFromSkillBook, 100, kFlame, nullptr, skill));
    // Dropping the skill is what selects the recipe, so it has to come before the jewel: the view
    // then shows the material wanted.
    Click(*harmony, harmony->SkillSlot(), 0);
    EXPECT_EQ(harmony->Views(0).GetCellID(0), kJewel) << "the sage's recipe";
    ASSERT_TRUE(cursor.HoldItem(GUIItem::kFromCarryBox, 1000, kJewel, item, nullptr));
    Click(*harmony, harmony->Materials(0), 0);
    ASSERT_TRUE(harmony->IsReady());

    // A material lifted and cancelled by the manager's own routing lands among the materials again.
    Click(*harmony, harmony->Materials(0), 0);
    // The cursor now names the harmony window as the origin, which is how the cancel knows where
    // the jewel goes back.
    ASSERT_TRUE(cursor.IsHoldFrom(CSkillUpgrade::kBoxID));
    // The result is false even though the jewel is put back, so the return is no sign of failure
    // here; the empty cursor and the ready window show that it worked.
    EXPECT_FALSE(Main().HotKeyActions().CancelHeldItem());
    EXPECT_FALSE(cursor.IsHolding());
    ASSERT_TRUE(harmony->IsReady());

    CSRequest<2039> reply;
    reply.gold = 700;
    reply.status = 0;
    // The answer must be scripted before the button is clicked, because the checks follow the
    // click directly with no step in between.
    testserver::ScriptRequestReply(*server, reply);
    const GUIPoint refine = harmony->RefineButton().GetPos();
    harmony->LButtonUp(refine.x + 3, refine.y + 3);
    EXPECT_EQ(server->CountReceived(2039), 1u);
    EXPECT_EQ(GetGameClient().GetMyAvatarEntity()->GetTPrivData()->GetGold(), 700u);
    // The entity keeps its temporary id 1 and changes its skill id in place, so the old skill is
    // replaced and not joined by a second one.
    EXPECT_EQ(GetGameClient().FindSkillEntity(1)->GetSkill()->GetSkillID(), kFlameHarmony);
    EXPECT_EQ(GetGameClient().FindItemEntity(2), nullptr) << "the jewel was used up";
    EXPECT_TRUE(harmony->Close(false));
}

}  // namespace skillupgradeapp
